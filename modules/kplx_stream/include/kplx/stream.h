// The printer-data stream that the stand-in module writes (docs/printer-stream.md): blocks, the
// labelled record dumps, run-length rows and CRC-32.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kplx/records.h"

namespace kplx::stream {

// Block tags, in the order a job writes them.
inline constexpr char job_header_tag[] = "KJOB";
inline constexpr char page_header_tag[] = "KPAG";
inline constexpr char band_tag[] = "KBND";
inline constexpr char page_trailer_tag[] = "KPGT";
inline constexpr char job_trailer_tag[] = "KJBT";
inline constexpr std::size_t block_header_size = 8;  // tag, then the payload length (32 bits)

inline constexpr int format_version = 1;
// The most bytes the module hands to the write callback at once.
inline constexpr std::size_t chunk_limit = 1024;
// How far the module reads lists and paths that the records address.
inline constexpr int ink_code_limit = 4;
inline constexpr int path_list_limit = 8;
inline constexpr std::size_t path_limit = 1024;

// The labels of the dump: the record's name and the field's offset in the original layout.
template <class Record> inline constexpr const char* record_name = nullptr;
template <> inline constexpr const char* record_name<JobParameters> = "JobParameters";
template <> inline constexpr const char* record_name<PaperAdjustments> = "PaperAdjustments";
template <> inline constexpr const char* record_name<InkSet> = "InkSet";
template <> inline constexpr const char* record_name<BorderlessParameters> = "BorderlessParameters";
template <> inline constexpr const char* record_name<ModuleSet> = "ModuleSet";
template <> inline constexpr const char* record_name<PageParameters> = "PageParameters";

std::string label(const char* record, std::uint32_t offset);

template <class R, class Plain>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, Plain>;

// Each visit_fields calls the visitor once for every field of a record, in field order, with the
// field's original offset. The visitor's operations by kind of field:
//   number(offset, field)    an integer of 16 or 32 bits, shown in decimal
//   flags(offset, field)     a 32-bit set of flags, shown in hexadecimal
//   address(offset, field)   the address of a record or of a list, shown as present or absent
//   path(offset, field)      the address of a path, shown by its base name
//   callback(offset, field)  a function address, shown as present or absent
template <class V, class T, std::size_t N>
void visit_array(V& v, std::uint32_t offset, T (&values)[N]) {
  for (std::size_t i = 0; i < N; ++i) v.number(offset + 4 * static_cast<std::uint32_t>(i), values[i]);
}

template <class R, class V> requires RecordOf<R, JobParameters>
void visit_fields(R& r, V& v) {
  v.number(0x00, r.value_00);
  v.number(0x02, r.reserved_02);
  v.number(0x04, r.column2);
  v.number(0x08, r.column3);
  v.number(0x0C, r.column5);
  v.number(0x10, r.column6);
  v.number(0x14, r.column7);
  v.number(0x18, r.column8);
  v.number(0x1C, r.paper_width);
  v.number(0x20, r.paper_height);
  v.number(0x24, r.printable_width);
  v.number(0x28, r.printable_height);
  v.number(0x2C, r.printable_width_again);
  v.number(0x30, r.printable_height_again);
  v.number(0x34, r.value_34);
  v.number(0x38, r.top_margin);
  v.number(0x3C, r.media_code);
  v.number(0x40, r.column10);
  v.number(0x44, r.value_44);
  v.number(0x48, r.column9);
  v.flags(0x4C, r.source_flags);
  v.number(0x50, r.value_50);
  v.number(0x54, r.source_code);
  v.number(0x58, r.paper_size_code);
  v.number(0x5C, r.value_5c);
  v.number(0x5E, r.reserved_5e);
  v.number(0x60, r.value_60);
  v.number(0x64, r.column4);
  v.address(0x68, r.borderless);
  v.number(0x6C, r.bottom_margin);
  v.number(0x70, r.value_70);
  v.address(0x74, r.adjustments);
  v.address(0x78, r.ink_set);
  visit_array(v, 0x7C, r.value_7c);
  v.path(0x8C, r.module_path);
}

template <class R, class V> requires RecordOf<R, PaperAdjustments>
void visit_fields(R& r, V& v) {
  v.number(0x00, r.value_00);
  v.number(0x02, r.reserved_02);
  v.number(0x04, r.value_04);
  v.number(0x08, r.ink_density_factor);
  v.number(0x0C, r.feed_offset);
  v.number(0x0E, r.drying_time);
  v.number(0x10, r.paper_thickness);
  v.number(0x12, r.suction);
  v.number(0x14, r.cut_method);
  v.number(0x18, r.reserved_18);
  v.number(0x1A, r.platen_gap);
  v.number(0x1C, r.eject_roller);
  v.number(0x1E, r.value_1e);
}

template <class R, class V> requires RecordOf<R, InkSet>
void visit_fields(R& r, V& v) {
  v.number(0x00, r.value_00);
  v.number(0x02, r.reserved_02);
  v.address(0x04, r.ink_codes);
  v.number(0x08, r.value_08);
  visit_array(v, 0x0C, r.value_0c);
}

template <class R, class V> requires RecordOf<R, BorderlessParameters>
void visit_fields(R& r, V& v) {
  v.number(0x00, r.value_00);
  v.number(0x02, r.value_02);
  v.number(0x04, r.value_04);
  v.number(0x08, r.value_08);
}

template <class R, class V> requires RecordOf<R, ModuleSet>
void visit_fields(R& r, V& v) {
  v.path(0x00, r.first_path);
  v.path(0x04, r.second_path);
  v.address(0x08, r.path_list);
  v.number(0x0C, r.value_0c);
  v.callback(0x10, r.write_callback);
  v.number(0x14, r.value_14);
}

template <class R, class V> requires RecordOf<R, PageParameters>
void visit_fields(R& r, V& v) {
  v.number(0x00, r.value_00);
  v.number(0x02, r.reserved_02);
  v.number(0x04, r.colour_mode);
  v.number(0x08, r.value_08);
  v.number(0x0C, r.draft_code);
  visit_array(v, 0x10, r.value_10);
  v.number(0x28, r.gamma);
  visit_array(v, 0x2C, r.value_2c);
}

// The dumps: one line a field, "label value". A job dump holds JobParameters, then the records it
// addresses (BorderlessParameters when present, PaperAdjustments, InkSet with its ink codes), then
// ModuleSet with its path list. Lists and paths are read no further than the limits above.
std::string dump_job(const JobParameters& job, const ModuleSet& modules);
std::string dump_page(const PageParameters& page);

// The base name of a Windows-form path ('\' or '/'), read at most path_limit bytes far. Bytes
// below 0x20 show as '?', so a dump line never breaks.
std::string base_name(const char* path);

// A block: tag, payload length, payload.
void append_block(std::vector<std::uint8_t>& out, const char* tag, std::span<const std::uint8_t> payload);
void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value);
// Sets the little-endian 32-bit value appended earlier at offset at (a length known only later).
void set_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);
// Writes the little-endian 32-bit value at at; returns the place after it.
std::uint8_t* store_u32(std::uint8_t* at, std::uint32_t value);
// The little-endian 32-bit and 64-bit words at p (any alignment).
inline std::uint32_t load_u32(const std::uint8_t* p) {
  static_assert(std::endian::native == std::endian::little, "words are loaded in the stream's byte order");
  std::uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}
inline std::uint64_t load_u64(const std::uint8_t* p) {
  std::uint64_t value;
  std::memcpy(&value, p, 8);
  return value;
}
void append_i32(std::vector<std::uint8_t>& out, std::int32_t value);

// Run-length rows of 4-byte pixels. Each run starts with a 16-bit little-endian control word:
// with bit 15 set, one pixel follows that repeats (control & 0x7FFF) + 1 times; with bit 15 clear,
// control + 1 pixels follow as they are.
inline constexpr int run_limit = 0x8000;  // the most pixels one run holds
// Returns the CRC-32 (below) of the row's 4 x width bytes carried on from crc, got from the same
// scan of the row.
std::uint32_t encode_row(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, int width, std::uint32_t crc = 0);
// The most bytes a row's runs take: a run costs its control word and at most one pixel for each
// pixel it stands for, so at most six bytes a pixel.
constexpr std::size_t row_runs_limit(int width) { return 6 * static_cast<std::size_t>(width > 0 ? width : 0); }
// The same runs written at out, which has room for row_runs_limit(width) bytes; returns the end of
// the runs and carries crc on. Bytes of the room after the runs may have been written as well.
std::uint8_t* encode_row_into(std::uint8_t* out, const std::uint8_t* pixels, int width, std::uint32_t& crc);
// The marks the encoder finds runs by, 64 pixels at once (65 read): bit j is set when pixel j equals
// pixel j + 1. Every form this processor runs, the plain one first, so that each can be held to it.
using PixelMarks = std::uint64_t (*)(const std::uint8_t* pixels);
std::vector<PixelMarks> pixel_marks_forms();
// Reads a row's runs one by one, calling take(pixels, count, repeat) for each: pixels holds the
// run's count pixels as they are or, for a repeat, the one pixel it repeats. next(n) hands over the
// next n bytes of the runs (valid until it is called again), or null where they end sooner. False
// when the runs do not give exactly width pixels (take has then had the runs before the fault).
template <class Next, class Take>
bool for_each_run_from(Next&& next, int width, Take&& take) {
  int x = 0;
  while (x < width) {
    const std::uint8_t* control_bytes = next(std::size_t{2});
    if (!control_bytes) return false;
    const unsigned control = control_bytes[0] | (control_bytes[1] << 8);
    const int count = static_cast<int>(control & 0x7FFF) + 1;
    const bool repeat = (control & 0x8000) != 0;
    if (count > width - x) return false;
    const std::uint8_t* pixels = next(repeat ? std::size_t{4} : 4 * static_cast<std::size_t>(count));
    if (!pixels) return false;
    take(pixels, count, repeat);
    x += count;
  }
  return true;
}
// The same over runs in memory, which must give exactly width pixels with no byte left over.
template <class Take>
bool for_each_run(std::span<const std::uint8_t> runs, int width, Take&& take) {
  std::size_t at = 0;
  auto next = [&](std::size_t n) -> const std::uint8_t* {
    if (runs.size() - at < n) return nullptr;
    at += n;
    return runs.data() + at - n;
  };
  return for_each_run_from(next, width, take) && at == runs.size();
}
// Decodes runs until width pixels are out; false when the runs do not give exactly width pixels
// within the bytes given.
bool decode_row(std::span<const std::uint8_t> runs, int width, std::uint8_t* pixels);

// CRC-32 (the polynomial 0xEDB88320, reflected, starting from and ending with all bits inverted).
std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);
inline std::uint32_t crc32(std::span<const std::uint8_t> bytes) { return crc32(0, bytes); }
// The CRC-32 carried on from crc over count copies of the 4-byte pixel: a few table look-ups for
// each run_limit pixels instead of one for each byte.
std::uint32_t crc32_of_repeat(std::uint32_t crc, const std::uint8_t* pixel, int count);
// The shortest repeat worth taking into the CRC that way. Shorter repeats are cheaper taken with
// the bytes around them: crc32 over a long piece is fast, and a row of many short runs would
// otherwise break its CRC into many short pieces.
inline constexpr int repeat_shortcut_minimum = 256;

}  // namespace kplx::stream
