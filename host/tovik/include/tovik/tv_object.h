// The base of every host object, with the host's own allocation.
#pragma once
#include <cstddef>

class TV_Object {
 public:
  TV_Object() = default;
  TV_Object(const TV_Object&) = default;
  TV_Object& operator=(const TV_Object&) = default;
  virtual ~TV_Object() = default;

  // Returns null when memory is exhausted (or a failure was asked for); every caller tests.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
};

// Allocation control of the host library: the live count of objects made with TV_Object's
// operator new, and injected failures.
namespace TV_Allocation_Control {
// Objects made with operator new and not yet deleted.
long live_objects();
// Allocations made since the last reset.
long allocations();
// The nth allocation from now (1 is the next one) returns null; the others succeed.
void fail_nth(long n);
// Every allocation from the nth on returns null.
void fail_from(long n);
// Clears the failure plan and the allocation count (the live count stays).
void reset();
}  // namespace TV_Allocation_Control
