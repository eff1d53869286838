// The text blocks: their "label value" lines, and the records the job's and page's dumps give.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "kplx/decode.h"

namespace kplx::decode {

// The "label value" lines of a text block. Every line must be used by the record it belongs to.
class Lines {
 public:
  bool parse(std::span<const std::uint8_t> payload, std::string& error);
  const std::string* take(const std::string& label);
  // The dump lines: every line but the block's own numbers.
  std::vector<Field> dump_fields() const;
  bool all_used(std::string& error) const;

 private:
  std::vector<Field> fields_;
  std::map<std::string, std::string> values_;
  std::set<std::string> used_;
};

// A block's own number ("page 1"), taken from its lines.
bool block_number(Lines& lines, const char* key, int& value, std::string& error);

// The records of a job's or a page's dump, taken from its lines; the first fault goes to error.
std::unique_ptr<JobRecords> load_job(Lines& lines, std::string& error);
PageRecords load_page(Lines& lines, std::string& error);

}  // namespace kplx::decode
