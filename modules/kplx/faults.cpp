/*
 * Keeps one fault per entry point, indexed by Entry, so entry_names must list the names in Entry's
 * order. KplxSetFault arms a fault by name and resets its count. take_fault counts only calls made
 * while armed and fires once.
 */
#include <array>
#include <string_view>

#include "kplx/control.h"
#include "module.h"

namespace kplx::module {

namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(Entry::count)> entry_names = {
    init_job_name, init_page_name, band_out_name, terminate_page_name, destroy_job_name};

struct Fault {
  std::int32_t calls = 0;     // calls since the fault was armed
  std::int32_t nth_call = 0;  // 0: not armed
  std::int32_t result = 0;
};

std::array<Fault, entry_names.size()> faults;

}  // namespace

std::optional<std::int32_t> take_fault(Entry entry) {
  Fault& fault = faults[static_cast<std::size_t>(entry)];
  // Example: with nth_call 2, the first call makes the count 1 and passes; the second makes it 2,
  // returns result and disarms.
  if (fault.nth_call == 0 || ++fault.calls != fault.nth_call) return std::nullopt;
  fault.nth_call = 0;
  return fault.result;
}

}  // namespace kplx::module

using kplx::module::entry_names;
using kplx::module::faults;

KPLX_EXPORT std::int32_t KplxSetFault(const char* entry_point, std::int32_t nth_call, std::int32_t result) {
  if (!entry_point || nth_call < 1) return 0;
  for (std::size_t i = 0; i < entry_names.size(); ++i) {
    if (entry_names[i] == entry_point) {
      faults[i] = {0, nth_call, result};
      return 1;
    }
  }
  return 0;
}

KPLX_EXPORT void KplxClearFaults() { faults = {}; }
