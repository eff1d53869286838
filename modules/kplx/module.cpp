// The stand-in of the maker's printer-output module Z_KPLX01.DLL. It checks every call as a real
// module would and writes a deterministic, tagged printer-data stream (docs/printer-stream.md)
// through the job's write callback.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kplx/stream.h"
#include "module.h"

namespace kplx::module {

namespace {

// The one job the module runs. InitJob always starts a new one, dropping whatever was there.
struct Job {
  std::uint32_t handle = 0;
  const JobParameters* parameters = nullptr;
  const ModuleSet* modules = nullptr;
  const PageParameters* page = nullptr;  // the open page, kept from InitPage to TerminatePage
  int pages = 0;
  int bands = 0;       // bands of the open page
  int rows = 0;        // rows of the open page so far: the next band's top
  int band_width = 0;  // set by the page's first band
};

std::optional<Job> current;
std::uint32_t last_handle = 0;
Output output;

std::uint32_t next_handle() {
  if (++last_handle == 0) ++last_handle;
  return last_handle;
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Sends one whole block; the job ends when the spooler refuses it.
std::int32_t send_block(std::span<const std::uint8_t> block) {
  output.begin(current->modules->write_callback, current->handle);
  if (output.put(block) && output.finish()) return result_ok;
  current.reset();
  return result_spooler;
}

std::int32_t send(const char* tag, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> block;
  stream::append_block(block, tag, payload);
  return send_block(block);
}

std::int32_t send_text(const char* tag, const std::string& text) { return send(tag, bytes_of(text)); }

// Runs an entry point: an armed fault answers first; a failed allocation gives the memory code.
template <class Body>
std::int32_t run(Entry entry, Body body) {
  if (auto fault = take_fault(entry)) return *fault;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return result_memory;
  }
}

// The job of a handle, or the result code for a call that cannot go on.
std::int32_t job_state(std::uint32_t handle, bool page_open) {
  if (!current || current->handle != handle) return result_handle;
  if ((current->page != nullptr) != page_open) return result_call_order;
  return result_ok;
}

bool rect_valid(const BandRect& r) { return r.left == 0 && r.right > r.left && r.bottom > r.top; }

// The band's rectangles follow on the page's earlier bands without gaps, at the same width.
bool band_place_valid(const BandRect& source, const BandRect& destination) {
  if (!rect_valid(source) || source.top != 0 || !rect_valid(destination)) return false;
  if (destination.top != current->rows || destination.right != source.right) return false;
  if (current->bands > 0 && source.right != current->band_width) return false;
  return destination.bottom - destination.top == source.bottom;
}

bool band_lines_valid(const BandRect& source, const BandData& data) {
  const std::int64_t line_bytes = 4 * static_cast<std::int64_t>(source.right);
  if (!data.lines || data.stride != line_bytes) return false;
  // The stride is the lines' length, so the band's lines are one stretch of pixels: its bytes are
  // or-ed together 32 at a time, and the fourth byte of every pixel (of both pixels in a
  // little-endian 64-bit word) must stay 0.
  const std::uint8_t* bytes = data.lines;
  const std::size_t size = static_cast<std::size_t>(line_bytes) * static_cast<std::size_t>(source.bottom);
  std::uint64_t seen[4] = {};
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32)
    for (std::size_t k = 0; k < 4; ++k) seen[k] |= stream::load_u64(bytes + at + 8 * k);
  for (; at + 4 <= size; at += 4) seen[0] |= stream::load_u32(bytes + at);
  return ((seen[0] | seen[1] | seen[2] | seen[3]) & 0xFF000000FF000000u) == 0;
}

// The room band blocks are built in, kept from band to band: a page sends thousands of bands of
// one size, and each would otherwise ask for (and page in) memory of its own.
std::vector<std::uint8_t> band_space;

constexpr std::size_t band_header_size = 4 + 2 * 16 + 4;  // index, both rectangles, stride

// The band's whole block, its rows encoded in place (a page's bands are most of its data: no
// copy of them is made on the way out).
std::span<const std::uint8_t> band_block(const BandRect& source, const BandData& data, const BandRect& destination) {
  const std::size_t rows = static_cast<std::size_t>(source.bottom);
  const std::size_t most = stream::block_header_size + band_header_size + rows * (4 + stream::row_runs_limit(source.right)) + 4;
  if (band_space.size() < most) band_space.resize(most);
  std::uint8_t* const block = band_space.data();
  std::memcpy(block, stream::band_tag, 4);
  std::uint8_t* at = block + stream::block_header_size;  // the payload's size is set at the end
  at = stream::store_u32(at, static_cast<std::uint32_t>(current->bands));
  for (const BandRect* r : {&source, &destination})
    for (std::int32_t value : {r->left, r->top, r->right, r->bottom}) at = stream::store_u32(at, static_cast<std::uint32_t>(value));
  at = stream::store_u32(at, static_cast<std::uint32_t>(data.stride));
  std::uint32_t crc = 0;
  for (int y = 0; y < source.bottom; ++y) {
    const std::uint8_t* line = data.lines + static_cast<std::ptrdiff_t>(y) * data.stride;
    std::uint8_t* const runs = at + 4;
    at = stream::encode_row_into(runs, line, source.right, crc);  // the stride is 4 x right (checked)
    stream::store_u32(runs - 4, static_cast<std::uint32_t>(at - runs));
  }
  at = stream::store_u32(at, crc);
  const std::size_t size = static_cast<std::size_t>(at - block);
  stream::store_u32(block + 4, static_cast<std::uint32_t>(size - stream::block_header_size));
  return {block, size};
}

std::string numbered(const char* name, int value) { return std::string(name) + ' ' + std::to_string(value) + '\n'; }

}  // namespace

}  // namespace kplx::module

using namespace kplx;
using namespace kplx::module;

KPLX_EXPORT std::int32_t InitJob(std::uint32_t* job_handle, const JobParameters* job, const ModuleSet* modules) {
  return run(Entry::init_job, [&] {
    current.reset();
    if (!job_handle || !job_records_valid(job, modules)) return result_unidentified;
    if (!module_files_present(*job, *modules)) return result_unidentified;
    std::string header = numbered("format", stream::format_version) + stream::dump_job(*job, *modules);
    current = Job{next_handle(), job, modules};
    std::int32_t result = send_text(stream::job_header_tag, header);
    if (result == result_ok) *job_handle = current->handle;
    return result;
  });
}

KPLX_EXPORT std::int32_t InitPage(std::uint32_t job_handle, const PageParameters* page) {
  return run(Entry::init_page, [&] {
    if (std::int32_t state = job_state(job_handle, false)) return state;
    if (!page_record_valid(page)) return result_unidentified;
    std::string header = numbered("page", current->pages + 1) + stream::dump_page(*page);
    current->page = page;
    current->bands = current->rows = current->band_width = 0;
    ++current->pages;
    return send_text(stream::page_header_tag, header);
  });
}

// One build leaves BandOut out of the exports, as a module that lacks the entry point.
#ifdef KPLX_WITHOUT_BAND_OUT
#define KPLX_BAND_OUT_EXPORT [[maybe_unused]] static
#else
#define KPLX_BAND_OUT_EXPORT KPLX_EXPORT
#endif

KPLX_BAND_OUT_EXPORT std::int32_t BandOut(std::uint32_t job_handle, const BandRect* source, const BandData* data,
                                          const void* reserved, const BandRect* destination,
                                          const BandExtra* extra) {
  return run(Entry::band_out, [&] {
    if (std::int32_t state = job_state(job_handle, true)) return state;
    if (!source || !data || reserved || !destination || !band_extra_valid(extra)) return result_unidentified;
    if (!band_place_valid(*source, *destination) || !band_lines_valid(*source, *data)) return result_unidentified;
    std::int32_t result = send_block(band_block(*source, *data, *destination));
    if (result != result_ok) return result;
    current->band_width = source->right;
    current->rows = destination->bottom;
    ++current->bands;
    return result_ok;
  });
}

KPLX_EXPORT std::int32_t TerminatePage(std::uint32_t job_handle) {
  return run(Entry::terminate_page, [&] {
    if (std::int32_t state = job_state(job_handle, true)) return state;
    std::string text = numbered("page", current->pages) + numbered("bands", current->bands) +
                       numbered("rows", current->rows) + stream::dump_page(*current->page);
    current->page = nullptr;
    return send_text(stream::page_trailer_tag, text);
  });
}

KPLX_EXPORT std::int32_t DestroyJob(std::uint32_t job_handle) {
  return run(Entry::destroy_job, [&] {
    if (std::int32_t state = job_state(job_handle, false)) return state;
    std::string text = numbered("pages", current->pages) + stream::dump_job(*current->parameters, *current->modules);
    std::int32_t result = send_text(stream::job_trailer_tag, text);
    current.reset();
    return result;
  });
}
