/*
 * Keeps process-wide records and injected faults behind plotcfg::control. Library code calls the
 * plotcfg_ functions to log lookups, item writes and stream calls, and to spool written bytes. It
 * also calls them to learn whether an open should fail and how many bytes a write may take. The
 * control side reads these records and sets the injections. reset returns every record and
 * injection to its starting state.
 */
#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

#include "control_state.h"
#include "plotcfg/custom.h"

namespace {
std::vector<plotcfg::control::Lookup> lookup_record;
std::vector<plotcfg::control::ItemWrite> item_write_record;
std::vector<plotcfg::control::IoCall> io_record;
std::string spool;
std::u16string spool_file;
plotcfg::control::OutputFailure failure;
bool open_fails = false;
// -1 means no limit; any other value is the number of bytes still allowed.
long byte_limit = -1;

template <typename T>
std::u16string decimal(T number) {
  char digits[32];
  // to_chars writes no terminator, so the string is built from digits up to the end it returns,
  // each char widened on its own.
  return std::u16string(digits, std::to_chars(digits, std::end(digits), number).ptr);
}

template <typename T>
T value_of(const TV_Custom_Data& data) {
  T value{};
  data.get_value(value);
  return value;
}

// A written value as the record shows it.
std::u16string value_text(const TV_Custom_Data* value) {
  if (!value) return u"";
  switch (value->get_type()) {
    case TV_Custom_Data_Type::Long: return decimal(value_of<LONG>(*value));
    case TV_Custom_Data_Type::Double: return decimal(value_of<double>(*value));
    case TV_Custom_Data_Type::Boolean: return value_of<bool>(*value) ? u"true" : u"false";
    case TV_Custom_Data_Type::String: return value_of<TV_String>(*value).str();
    // Raw data shows only its size, such as "12 bytes".
    case TV_Custom_Data_Type::Raw: return decimal(value_of<std::vector<BYTE>>(*value).size()) + u" bytes";
  }
  // A type outside the switch records an empty text.
  return u"";
}
}  // namespace

void plotcfg_record_item_write(const WCHAR* key, const TV_Custom_Data* value) {
  item_write_record.push_back({key ? key : u"", value_text(value)});
}
void plotcfg_record_lookup(const char16_t* kind, const WCHAR* key) { lookup_record.push_back({kind, key ? key : u""}); }
// The output stream records from its clean-up paths: a record that finds no memory is dropped.
void plotcfg_record_io(const char16_t* call, long value) noexcept {
  try {
    io_record.push_back({call, value});
  } catch (const std::bad_alloc&) {
  }
}

bool plotcfg_take_open_failure() { return std::exchange(open_fails, false); }

long plotcfg_take_write_allowance(long length) {
  if (byte_limit < 0) return length;
  // With a limit of 10, writes of 6 and then 6 get 6 and 4, and every later write gets 0.
  long allowed = std::min(length, byte_limit);
  byte_limit -= allowed;
  return allowed;
}

void plotcfg_spool(const void* data, long length) { spool.append(static_cast<const char*>(data), length); }

const std::u16string& plotcfg_spool_file() { return spool_file; }

void plotcfg_note_output_failure(const std::u16string& file, int error) noexcept {
  // Only the first failure is kept until reset; later ones change nothing.
  if (failure.failed) return;
  failure.failed = true;
  failure.error = error;
  try {
    // If copying the name runs out of memory, failed and error are still set.
    failure.file = file;
  } catch (const std::bad_alloc&) {
  }
}

namespace plotcfg::control {
const std::vector<Lookup>& lookups() { return lookup_record; }
void clear_lookups() { lookup_record.clear(); }
const std::vector<ItemWrite>& item_writes() { return item_write_record; }
void clear_item_writes() { item_write_record.clear(); }
const std::vector<IoCall>& io_calls() { return io_record; }
const std::string& spooled() { return spool; }
void spool_to_file(const std::u16string& path) { spool_file = path; }
const OutputFailure& output_failure() { return failure; }
void fail_next_open() { open_fails = true; }
void limit_written_bytes(long bytes) { byte_limit = bytes; }
void reset() {
  lookup_record.clear();
  item_write_record.clear();
  io_record.clear();
  spool.clear();
  spool_file.clear();
  failure = {};
  open_fails = false;
  byte_limit = -1;
}
}  // namespace plotcfg::control
