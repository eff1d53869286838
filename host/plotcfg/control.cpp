#include <algorithm>
#include <charconv>
#include <utility>

#include "control_state.h"
#include "plotcfg/custom.h"

namespace {
std::vector<plotcfg::control::Lookup> lookup_record;
std::vector<plotcfg::control::ItemWrite> item_write_record;
std::vector<plotcfg::control::IoCall> io_record;
std::string spool;
bool open_fails = false;
long byte_limit = -1;

std::u16string widened(const char* first, const char* last) { return std::u16string(first, last); }

// A written value as the record shows it.
std::u16string value_text(const TV_Custom_Data* value) {
  if (!value) return u"";
  char digits[32];
  switch (value->get_type()) {
    case TV_Custom_Data_Type::Long: {
      LONG v = 0;
      value->get_value(v);
      return widened(digits, std::to_chars(digits, std::end(digits), v).ptr);
    }
    case TV_Custom_Data_Type::Double: {
      double v = 0;
      value->get_value(v);
      return widened(digits, std::to_chars(digits, std::end(digits), v).ptr);
    }
    case TV_Custom_Data_Type::Boolean: {
      bool v = false;
      value->get_value(v);
      return v ? u"true" : u"false";
    }
    case TV_Custom_Data_Type::String: {
      TV_String v;
      value->get_value(v);
      return v.str();
    }
    case TV_Custom_Data_Type::Raw: {
      std::vector<BYTE> v;
      value->get_value(v);
      return widened(digits, std::to_chars(digits, std::end(digits), v.size()).ptr) + u" bytes";
    }
  }
  return u"";
}
}  // namespace

void plotcfg_record_item_write(const WCHAR* key, const TV_Custom_Data* value) {
  item_write_record.push_back({key ? key : u"", value_text(value)});
}
void plotcfg_record_lookup(const char16_t* kind, const WCHAR* key) { lookup_record.push_back({kind, key ? key : u""}); }
void plotcfg_record_io(const char16_t* call, long value) { io_record.push_back({call, value}); }

bool plotcfg_take_open_failure() { return std::exchange(open_fails, false); }

long plotcfg_take_write_allowance(long length) {
  if (byte_limit < 0) return length;
  long allowed = std::min(length, byte_limit);
  byte_limit -= allowed;
  return allowed;
}

void plotcfg_spool(const void* data, long length) { spool.append(static_cast<const char*>(data), length); }

namespace plotcfg::control {
const std::vector<Lookup>& lookups() { return lookup_record; }
void clear_lookups() { lookup_record.clear(); }
const std::vector<ItemWrite>& item_writes() { return item_write_record; }
void clear_item_writes() { item_write_record.clear(); }
const std::vector<IoCall>& io_calls() { return io_record; }
const std::string& spooled() { return spool; }
void fail_next_open() { open_fails = true; }
void limit_written_bytes(long bytes) { byte_limit = bytes; }
void reset() {
  lookup_record.clear();
  item_write_record.clear();
  io_record.clear();
  spool.clear();
  open_fails = false;
  byte_limit = -1;
}
}  // namespace plotcfg::control
