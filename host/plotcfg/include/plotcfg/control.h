// Controls of the plot-configuration stand-in for the host program and the tests: the records of
// lookups, item writes and output-stream calls, the spool, and injected output failures. Driver
// code never includes this header.
#pragma once
#include <string>
#include <vector>

namespace plotcfg::control {

// Lookups by key, in call order: kind is u"item" (find_custom_config_item) or u"capability"
// (find_custom_capability).
struct Lookup {
  std::u16string kind;
  std::u16string key;
};
const std::vector<Lookup>& lookups();
void clear_lookups();

// Writes of custom configuration items' values (set_config_value), in call order: the item's key and
// the value written as text: a Long or a Double in decimal, a Boolean "true" or "false", a String
// as it is, Raw data as its byte count followed by " bytes", and "" when no value was given.
struct ItemWrite {
  std::u16string key;
  std::u16string value;
};
const std::vector<ItemWrite>& item_writes();
void clear_item_writes();

// Output-stream calls, in call order: call is u"configure", u"open", u"close", u"write" (value: the
// length asked) or u"set_document_info".
struct IoCall {
  std::u16string call;
  long value;
};
const std::vector<IoCall>& io_calls();
// Bytes written to the spool (plots without a plot file) since the last reset, while the spool is
// memory.
const std::string& spooled();
// From now on the spool is this file (made as a plot file is); empty: memory again.
void spool_to_file(const std::u16string& path);
// The first output-stream open or write that failed or was short since the last reset: the file
// (the plot file or the spool file; empty for the memory spool) and the system's error number (0
// for a short write without one, such as an injected one).
struct OutputFailure {
  bool failed = false;
  std::u16string file;
  int error = 0;
};
const OutputFailure& output_failure();
// The next open fails.
void fail_next_open();
// From now on a stream accepts only this many more bytes in all; a write that reaches the limit is
// short. A negative value lifts the limit.
void limit_written_bytes(long bytes);

// Clears every record and injection.
void reset();

}  // namespace plotcfg::control
