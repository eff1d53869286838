/*
 * Counts references per object address in one process-wide pool, and caches the last address
 * touched together with a pointer to its count.
 */
#include "plotcfg/smart_pointer.h"

void TV_SPMem_Pool::add_looked_up(const void* object) {
  last_ = object;
  // operator[] inserts a zero count for a new address before it is incremented.
  last_count_ = &counts_[object];
  ++*last_count_;
}

long TV_SPMem_Pool::release_looked_up(const void* object) {
  auto it = counts_.find(object);
  if (it == counts_.end()) return 0;
  long left = --it->second;
  if (left <= 0) {
    counts_.erase(it);
    // The erased entry's count pointer is no longer valid, so the cache is cleared.
    if (object == last_) last_count_ = nullptr;
    return 0;
  }
  last_ = object;
  last_count_ = &it->second;
  return left;
}

long TV_SPMem_Pool::reference_count(const void* object) const {
  auto it = counts_.find(object);
  return it == counts_.end() ? 0 : it->second;
}

std::size_t TV_SPMem_Pool::size() const { return counts_.size(); }

TV_SPMem_Pool* SPMP() {
  static TV_SPMem_Pool pool;
  return &pool;
}
