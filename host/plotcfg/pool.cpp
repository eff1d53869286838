#include <unordered_map>

#include "plotcfg/smart_pointer.h"

namespace {
struct Counts {
  std::unordered_map<const void*, long> table;
  // The object asked about last and its count in the table: a drawing takes and drops a counted
  // pointer to the same clip contour for every pixel. The table's entries stay where they are
  // until erased.
  const void* last = nullptr;
  long* last_count = nullptr;

  long& of(const void* object) {
    if (object != last || !last_count) {
      last = object;
      last_count = &table[object];
    }
    return *last_count;
  }
  void erase(const void* object) {
    table.erase(object);
    if (object == last) last_count = nullptr;
  }
};

Counts& counts() {
  static Counts counts;
  return counts;
}
}  // namespace

void TV_SPMem_Pool::add_reference(const void* object) { ++counts().of(object); }

long TV_SPMem_Pool::release_reference(const void* object) {
  Counts& c = counts();
  if (object != c.last || !c.last_count) {
    auto it = c.table.find(object);
    if (it == c.table.end()) return 0;
    c.last = object;
    c.last_count = &it->second;
  }
  long left = --*c.last_count;
  if (left <= 0) {
    c.erase(object);
    return 0;
  }
  return left;
}

long TV_SPMem_Pool::reference_count(const void* object) const {
  auto it = counts().table.find(object);
  return it == counts().table.end() ? 0 : it->second;
}

std::size_t TV_SPMem_Pool::size() const { return counts().table.size(); }

TV_SPMem_Pool* SPMP() {
  static TV_SPMem_Pool pool;
  return &pool;
}
