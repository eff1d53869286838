// Internals of the stand-in printer-output module.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "kplx/records.h"

#define KPLX_EXPORT extern "C" __attribute__((visibility("default")))

namespace kplx::module {

enum class Entry { init_job, init_page, band_out, terminate_page, destroy_job, count };

// A fault armed for this call of the entry point, if any (control.h).
std::optional<std::int32_t> take_fault(Entry entry);

// The module's printer data go out through the job's write callback in pieces of at most
// stream::chunk_limit bytes, all from one buffer that is overwritten after every call, so a
// caller that keeps the address instead of the bytes reads garbage.
class Output {
 public:
  void begin(WritePrintData callback, std::uint32_t value);
  // False once the callback has refused a piece.
  bool put(std::span<const std::uint8_t> bytes);
  // Hands over what is left; every entry point ends with it, so its data leave during the call.
  bool finish();

 private:
  bool flush();
  WritePrintData callback_ = nullptr;
  std::uint32_t value_ = 0;
  std::size_t used_ = 0;
  bool failed_ = false;
};

// The checks a real module makes before it accepts a call.
bool job_records_valid(const JobParameters* job, const ModuleSet* modules);
// The module files (and the module's own path) name the expected files, which lie in this
// module's folder.
bool module_files_present(const JobParameters& job, const ModuleSet& modules);
bool page_record_valid(const PageParameters* page);
bool band_extra_valid(const BandExtra* extra);

}  // namespace kplx::module
