/*
 * Counts the host objects' allocations and frees, and makes chosen allocations fail: after
 * fail_nth(n) only the nth next allocation returns null, after fail_from(n) that one and every
 * later one.
 */
#include <cstdlib>

#include "tovik/tv_object.h"

namespace {
long live = 0;
long made = 0;
long fail_at = 0;
bool fail_onwards = false;
}  // namespace

void* TV_Object::operator new(std::size_t size) noexcept {
  ++made;
  if (fail_at > 0 && (made == fail_at || (fail_onwards && made > fail_at))) return nullptr;
  void* p = std::malloc(size ? size : 1);
  if (p) ++live;
  return p;
}

void TV_Object::operator delete(void* p) noexcept {
  if (!p) return;
  --live;
  std::free(p);
}

namespace TV_Allocation_Control {
long live_objects() { return live; }
long allocations() { return made; }
void fail_nth(long n) {
  // n of 1 fails the very next allocation.
  fail_at = made + n;
  fail_onwards = false;
}
void fail_from(long n) {
  fail_at = made + n;
  fail_onwards = true;
}
void reset() {
  made = 0;
  fail_at = 0;
  fail_onwards = false;
}
}  // namespace TV_Allocation_Control
