#include <unordered_map>

#include "plotcfg/smart_pointer.h"

namespace {
std::unordered_map<const void*, long>& counts() {
  static std::unordered_map<const void*, long> table;
  return table;
}
}  // namespace

void TV_SPMem_Pool::add_reference(const void* object) { ++counts()[object]; }

long TV_SPMem_Pool::release_reference(const void* object) {
  auto it = counts().find(object);
  if (it == counts().end()) return 0;
  long left = --it->second;
  if (left <= 0) {
    counts().erase(it);
    return 0;
  }
  return left;
}

long TV_SPMem_Pool::reference_count(const void* object) const {
  auto it = counts().find(object);
  return it == counts().end() ? 0 : it->second;
}

std::size_t TV_SPMem_Pool::size() const { return counts().size(); }

TV_SPMem_Pool* SPMP() {
  static TV_SPMem_Pool pool;
  return &pool;
}
