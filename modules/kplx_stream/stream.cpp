#include "kplx/stream.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace kplx::stream {

namespace {

// Writes "label value" lines for one record.
class Dumper {
 public:
  Dumper(std::string& out, const char* record) : out_(out), record_(record) {}

  template <class T>
  void number(std::uint32_t offset, const T& value) {
    line(offset, std::to_string(value));
  }
  void flags(std::uint32_t offset, const std::int32_t& value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(value));
    line(offset, text);
  }
  template <class T>
  void address(std::uint32_t offset, T* const& record) {
    line(offset, presence(record));
  }
  void address(std::uint32_t offset, const std::uint16_t* const& codes) {
    line(offset, presence(codes));
    for (int i = 0; codes && i < ink_code_limit; ++i) {
      entry(offset, i, std::to_string(codes[i]));
      if (codes[i] == 0) break;
    }
  }
  void address(std::uint32_t offset, const char* const* const& list) {
    line(offset, presence(list));
    for (int i = 0; list && i < path_list_limit; ++i) {
      entry(offset, i, list[i] ? base_name(list[i]) : "absent");
      if (!list[i]) break;
    }
  }
  void path(std::uint32_t offset, const char* const& path) { line(offset, path ? base_name(path) : "absent"); }
  void callback(std::uint32_t offset, const WritePrintData& callback) { line(offset, presence(callback)); }

 private:
  template <class P>
  static const char* presence(const P& pointer) {
    return pointer ? "present" : "absent";
  }
  void line(std::uint32_t offset, const std::string& value) {
    out_ += label(record_, offset);
    out_ += ' ';
    out_ += value;
    out_ += '\n';
  }
  void entry(std::uint32_t offset, int index, const std::string& value) {
    out_ += label(record_, offset) + '[' + std::to_string(index) + "] " + value + '\n';
  }

  std::string& out_;
  const char* record_;
};

template <class Record>
void dump(std::string& out, const Record* record) {
  if (!record) return;
  Dumper dumper(out, record_name<Record>);
  visit_fields(*record, dumper);
}

constexpr std::array<std::uint32_t, 256> crc_table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

constexpr int run_limit = 0x8000;

bool same_pixel(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 4) == 0; }

// The length of the run of equal pixels that starts at x.
int repeat_length(const std::uint8_t* pixels, int x, int width) {
  int n = 1;
  while (x + n < width && n < run_limit && same_pixel(pixels + 4 * x, pixels + 4 * (x + n))) ++n;
  return n;
}

void append_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

std::string label(const char* record, std::uint32_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "%s+0x%02X", record, offset);
  return text;
}

std::string base_name(const char* path) {
  std::size_t length = strnlen(path, path_limit);
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  std::string name(path + start, length - start);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return name;
}

std::string dump_job(const JobParameters& job, const ModuleSet& modules) {
  std::string out;
  dump(out, &job);
  dump(out, job.borderless);
  dump(out, job.adjustments);
  dump(out, job.ink_set);
  dump(out, &modules);
  return out;
}

std::string dump_page(const PageParameters& page) {
  std::string out;
  dump(out, &page);
  return out;
}

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append_i32(std::vector<std::uint8_t>& out, std::int32_t value) { append_u32(out, static_cast<std::uint32_t>(value)); }

void append_block(std::vector<std::uint8_t>& out, const char* tag, std::span<const std::uint8_t> payload) {
  out.insert(out.end(), tag, tag + 4);
  append_u32(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

void encode_row(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, int width) {
  int x = 0;
  while (x < width) {
    int repeat = repeat_length(pixels, x, width);
    if (repeat >= 2) {
      append_u16(out, static_cast<std::uint16_t>(0x8000 | (repeat - 1)));
      out.insert(out.end(), pixels + 4 * x, pixels + 4 * x + 4);
      x += repeat;
      continue;
    }
    int start = x;
    while (x < width && x - start < run_limit && repeat_length(pixels, x, width) < 2) ++x;
    append_u16(out, static_cast<std::uint16_t>(x - start - 1));
    out.insert(out.end(), pixels + 4 * start, pixels + 4 * x);
  }
}

bool decode_row(std::span<const std::uint8_t> runs, int width, std::uint8_t* pixels) {
  std::size_t at = 0;
  int x = 0;
  while (x < width) {
    if (runs.size() - at < 2) return false;
    unsigned control = runs[at] | (runs[at + 1] << 8);
    at += 2;
    int count = static_cast<int>(control & 0x7FFF) + 1;
    bool repeat = (control & 0x8000) != 0;
    std::size_t bytes = repeat ? 4 : 4 * static_cast<std::size_t>(count);
    if (count > width - x || runs.size() - at < bytes) return false;
    for (int i = 0; i < count; ++i)
      std::memcpy(pixels + 4 * (x + i), runs.data() + at + (repeat ? 0 : 4 * i), 4);
    at += bytes;
    x += count;
  }
  return at == runs.size();
}

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  crc = ~crc;
  for (std::uint8_t b : bytes) crc = crc_table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace kplx::stream
