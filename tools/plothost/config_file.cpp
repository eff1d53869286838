/*
 * Parses configuration text line by line into a PlotConfig: each line is a key, "=", then the
 * key's value words, read through WordReader so each fault carries its line and column. Fixed keys
 * are looked up in a static table of setters and may each appear once. "custom" keys go to a list
 * that is checked for repeats by name. Values naming DRC entries keep their place so they can be
 * reported later. Sizes are range-checked in single precision. After the last line a media size
 * must be present, and a UserDefined size also needs user_size.
 */
#include "config_file.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "resolved_path.h"

namespace plothost {

namespace {

namespace fs = std::filesystem;

// A relative path is taken from the configuration file's folder.
std::string relative_to(const std::string& file, const std::string& path) {
  // Under fs::path's operator/, an absolute path replaces the folder, so only relative paths are
  // taken from the configuration's folder.
  return resolved_path((fs::path(file).parent_path() / path).string());
}

template <typename T>
Placed<T> placed(const WordReader& in, const Word& w, T value) {
  // The place is the current line's number and the word's own column.
  return {std::move(value), in.line().number, w.column};
}

// Sizes and bounds are held in single precision, as the host holds them, in mm or plot units.
// Within these ranges every page is one the driver can lay out at each of its resolutions; beyond
// them it refuses the page only when the plot starts.
constexpr int largest_length = 100000;
constexpr int smallest_size = 1;

// A size or bound as the host holds it, within low to high.
float held_length(WordReader& in, const char* what, const char* name, int low, int high) {
  // The word is peeked before number() consumes it, so a range fault points at the number itself.
  const Word* at = in.peek();
  const float held = static_cast<float>(in.number(what));
  // The negated test also fails NaN, which compares false both ways.
  if (!(held >= low && held <= high))
    in.fail(*at, std::string(name) + " " + at->text + " out of range " + std::to_string(low) + " to " + std::to_string(high));
  return held;
}

// A name of the DRC file: an empty one (a quoted "") would stand for none given.
Placed<std::string> name(WordReader& in, const char* what) {
  const Word& w = in.word(what);
  if (w.text.empty()) in.fail(w, std::string("expected ") + what + ", found \"\"");
  return placed(in, w, w.text);
}

using Setter = std::function<void(WordReader&, PlotConfig&)>;

// One entry a key; each reads the words after "=".
const std::map<std::string, Setter>& setters() {
  // Built on the first call; each lambda consumes the words after "=" and writes straight into the
  // config.
  static const std::map<std::string, Setter> table = {
      {"plugin", [](WordReader& in, PlotConfig& c) { c.plugin = relative_to(c.file, in.word("a path").text); }},
      {"media_source",
       [](WordReader& in, PlotConfig& c) {
         const Word& w = in.word("a media source (P0 to P4)");
         // Exactly two characters, P then a digit 0 to 4: "P5" and "P04" fail.
         if (w.text.size() != 2 || w.text[0] != 'P' || w.text[1] < '0' || w.text[1] > '4')
           in.fail(w, "media source \"" + w.text + "\" is not one of P0 to P4");
         c.media_source = placed(in, w, w.text);
       }},
      {"media_size", [](WordReader& in, PlotConfig& c) { c.media_size = name(in, "a media size name"); }},
      {"user_size",
       [](WordReader& in, PlotConfig& c) {
         c.user_size = std::array<float, 2>{held_length(in, "a width", "width", smallest_size, largest_length),
                                            held_length(in, "a height", "height", smallest_size, largest_length)};
       }},
      {"printable_bounds",
       [](WordReader& in, PlotConfig& c) {
         const Word* first = in.peek();
         std::array<float, 4> b{};
         const char* names[] = {"x0", "x1", "y0", "y1"};
         for (int i = 0; i < 4; ++i) b[i] = held_length(in, "four bounds x0, x1, y0, y1", names[i], -largest_length, largest_length);
         // For example, x0 = 0 and x1 = 0.5 fail, because the width of 0.5 is below smallest_size.
         if (b[1] - b[0] < smallest_size || b[3] - b[2] < smallest_size)
           in.fail(*first, "printable bounds need x0 < x1 and y0 < y1, at least " + std::to_string(smallest_size) + " apart");
         c.printable_bounds = b;
       }},
      {"units",
       [](WordReader& in, PlotConfig& c) {
         const Word& w = in.word("mm or plot");
         if (w.text != "mm" && w.text != "plot") in.fail(w, "units are mm or plot, not \"" + w.text + "\"");
         c.units_mm = w.text == "mm";
       }},
      {"media_flag",
       [](WordReader& in, PlotConfig& c) { c.media_flag = static_cast<int>(in.integer("a media flag", INT_MIN, INT_MAX)); }},
      {"resolution",
       [](WordReader& in, PlotConfig& c) {
         const Word* at = in.peek();
         double dpi = in.number("a resolution in dots per inch");
         const Word& w = *at;
         const float held = held_resolution(dpi);
         // The float is checked, not the double: 1e-50 rounds to 0 and fails here, though the
         // double is what gets stored.
         if (!(held > 0) || held > 100000) in.fail(w, "resolution out of range");
         c.resolution = placed(in, w, dpi);
       }},
      {"color", [](WordReader& in, PlotConfig& c) { c.color = name(in, "a colour setting name"); }},
      {"copies", [](WordReader& in, PlotConfig& c) { c.copies = static_cast<int>(in.integer("a number of copies", 1, 999)); }},
      {"plot_file_name", [](WordReader& in, PlotConfig& c) { c.plot_file_name = in.word("a file name").text; }},
  };
  return table;
}

void expect_equals(WordReader& in) {
  const Word& equals = in.word("\"=\"");
  if (equals.text != "=") in.fail(equals, "expected \"=\", found \"" + equals.text + "\"");
}

void read_custom(WordReader& in, PlotConfig& config) {
  const Word& key = in.word("a custom configuration key");
  for (const CustomSetting& other : config.custom)
    if (other.key.value == key.text) in.fail(key, "custom key " + key.text + " given twice");
  expect_equals(in);
  CustomSetting setting;
  setting.key = placed(in, key, key.text);
  if (in.at_end()) in.fail_here("expected a value");
  const Word& value = *in.peek();
  setting.written_as_boolean = value.text == "true" || value.text == "false";
  // true/false become 1/0; any other value must be an integer from INT_MIN to UINT_MAX, so both
  // signed and unsigned 32-bit values fit.
  std::int64_t v = setting.written_as_boolean ? in.boolean("a value") : in.integer("an integer or true/false", INT_MIN, UINT_MAX);
  setting.value = placed(in, value, v);
  config.custom.push_back(std::move(setting));
}

}  // namespace

float held_resolution(double dpi) { return static_cast<float>(dpi); }

PlotConfig parse_config(const std::string& file, const std::string& text) {
  PlotConfig config;
  config.file = file;
  std::set<std::string> seen;
  const std::vector<Line> lines = split_lines(file, text);
  // No key is called "page", the word a page file starts with: the two files were given the wrong
  // way round.
  if (!lines.empty() && lines.front().words.front().text == "page")
    throw InputError(file, "looks like a page file; CONFIG comes first");
  for (const Line& line : lines) {
    WordReader in(file, line);
    const Word& key = in.word("a key");
    if (key.text == "custom") {
      read_custom(in, config);
    } else {
      auto setter = setters().find(key.text);
      if (setter == setters().end()) in.fail(key, "unknown key \"" + key.text + "\"");
      // Only table keys go into seen; custom keys are checked against config.custom instead.
      if (!seen.insert(key.text).second) in.fail(key, "key \"" + key.text + "\" given twice");
      expect_equals(in);
      setter->second(in, config);
    }
    in.end();
  }
  // media_size has no default and name() rejects "", so empty means the key was never given.
  if (config.media_size.value.empty()) throw InputError(file, "no media_size given");
  if (config.media_size.value == "UserDefined" && !config.user_size)
    throw InputError(file, config.media_size.line, config.media_size.column, "a UserDefined size needs user_size");
  return config;
}

PlotConfig read_config(const std::string& file) { return parse_config(file, read_text(file)); }

}  // namespace plothost
