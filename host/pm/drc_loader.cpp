/*
 * Fills a plotter definition's media, colour/resolution and custom capability areas from the
 * driver's DRC property file. Load finds the file from the driver path, loads it with PM_Object,
 * creates any missing area, empties the areas under Replace, then runs the three section readers
 * in order. Each reader walks a section with Section::each and converts text with number. A row
 * that has too few values or a value that is not a number throws TV_Error 103.
 */
#include <cstdlib>
#include <functional>

#include "pm/pm.h"
#include "tvreg/tvreg.h"
#include "win/file.h"
#include "win/path.h"
#include "win/wcrt.h"

namespace {

// Used as the where of errors the loader raises itself.
const WCHAR* const loader_where = u"PM_DRC_Caps_Loader::Load";

// The DRC file of a driver: in the language subfolder first, then beside the driver.
std::u16string find_drc_file(const std::u16string& driver_path) {
  zwin::PathParts parts = zwin::split_path(driver_path);
  // Only the extension changes: C:\drv\pen.dll becomes C:\drv\pen.DRC, and
  // C:\drv\<language>\pen.DRC is tried before it.
  parts.ext = u".DRC";
  zwin::PathParts in_language = parts;
  in_language.dir += GetLanguage();
  in_language.dir += u"\\";
  for (const zwin::PathParts& candidate : {in_language, parts}) {
    std::u16string path = zwin::make_path(candidate);
    DWORD attributes = GetFileAttributesW(path.c_str());
    // A directory with that name is passed over.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return path;
  }
  // Empty when neither candidate exists; Load then returns false.
  return {};
}

// Reads the rows of one section: each child of the node at path, with its values.
class Section {
 public:
  Section(const PM_Object& file, const std::u16string& path) : file_(file), path_(path) {}

  // Calls row(name, values) for every property child; nodes are passed to node(name).
  void each(const std::function<void(const std::u16string&, const std::vector<std::u16string>&)>& row,
            const std::function<void(const std::u16string&)>& node = nullptr) const {
    // Mode 1 lists only direct children; the unique_ptr owns the returned iterator.
    std::unique_ptr<PM_Iterator> it(file_.newIterator(path_.c_str(), 1));
    // A missing section gives no rows and is not an error.
    if (!it) return;
    int type = 0;
    while (const WCHAR* name = it->nextNode(type)) {
      std::u16string child = name;
      if (type == PM_NODE) {
        // Nodes without a node callback are skipped.
        if (node) node(child);
        continue;
      }
      std::vector<std::u16string> values;
      std::u16string value;
      // Collects the values by index from 0 until get_text fails, so a one-value property gives
      // one element.
      for (int i = 0; file_.get_text((path_ + u"\\" + child).c_str(), i, value); ++i) values.push_back(value);
      row(child, values);
    }
  }

 private:
  const PM_Object& file_;
  std::u16string path_;
};

[[noreturn]] void bad_entry(const std::u16string& name) {
  throw TV_Error(nullptr, 103, loader_where, (u"bad entry " + name).c_str(), u"$Workfile: pm $");
}

double number(const std::u16string& name, const std::u16string& text) {
  std::string narrow = zwin::to_utf8(text);
  char* end = nullptr;
  double v = std::strtod(narrow.c_str(), &end);
  // The whole text must parse: "210" gives 210.0, while "" or "210mm" throws.
  if (narrow.empty() || *end) bad_entry(name);
  return v;
}

void need(const std::u16string& name, const std::vector<std::u16string>& values, std::size_t count) {
  // Extra values are allowed; only too few are rejected.
  if (values.size() < count) bad_entry(name);
}

// media { <source code> { name = "<display>"  <size name> = mm, w, h, x0, x1, y0, y1 ... } ... }
void load_media(const PM_Object& file, TV_Media_Capabilities& media) {
  // Properties directly under media are ignored; each child node is one source, and its name is
  // the source code.
  Section(file, u"\\media").each([](const auto&, const auto&) {}, [&](const std::u16string& code) {
    TV_Media_Source source(code.c_str());
    Section(file, u"\\media\\" + code).each([&](const std::u16string& name, const std::vector<std::u16string>& v) {
      // The "name" row sets the display name; every other row is a size.
      if (name == u"name") {
        need(name, v, 1);
        source.set_display_name(v[0].c_str());
        return;
      }
      need(name, v, 7);
      TV_Media_Description description(name.c_str());
      // Any unit word other than "mm" counts as not millimetres.
      description.set_units_mm(v[0] == u"mm");
      description.set_size_xy(number(name, v[1]), number(name, v[2]));
      description.set_printable_bounds(number(name, v[3]), number(name, v[4]), number(name, v[5]), number(name, v[6]));
      // Each size row adds a description, a size and a source entry under the same name;
      // select_media later finds the description through the size's description name.
      media.add_media_description(&description);
      TV_Media_Size size(name.c_str());
      size.set_media_description(name.c_str());
      size.set_media_source(code.c_str());
      media.add_media_size(&size);
      source.add_entry(name.c_str());
    });
    // The source is added only after all of its rows are read.
    media.add_media_source(&source);
  });
}

// resolutions { <name> = x, y ... }  color_settings { <name> = "<display>", count, system ... }
void load_res_color_mem(const PM_Object& file, TV_ResColorMem_Capabilities& rcm) {
  // Resolutions are read before colour settings because every colour entry receives all of them.
  std::vector<TV_Resolution> resolutions;
  Section(file, u"\\resolutions").each([&](const std::u16string& name, const std::vector<std::u16string>& v) {
    need(name, v, 2);
    resolutions.emplace_back(name.c_str());
    resolutions.back().set_resolution_xy(number(name, v[0]), number(name, v[1]));
  });
  Section(file, u"\\color_settings").each([&](const std::u16string& name, const std::vector<std::u16string>& v) {
    need(name, v, 3);
    // The display value v[0] names the entry; the row key appears only in errors.
    TV_ResColorMem entry(v[0].c_str());
    // The number is truncated: "3.9" gives 3.
    entry.set_color_count(static_cast<int>(number(name, v[1])));
    entry.set_color_system(static_cast<int>(number(name, v[2])));
    // Every entry gets the same list in the same order, so a resolution index means the same
    // resolution in each entry.
    for (const TV_Resolution& r : resolutions) entry.add_resolution(&r);
    rcm.add_res_color_mem(&entry);
  });
}

// custom { <key> = Long|Boolean, <default>[, <allowed value>...] ... }
void load_custom(const PM_Object& file, TV_Custom_Capabilities& custom) {
  Section(file, u"\\custom").each([&](const std::u16string& key, const std::vector<std::u16string>& v) {
    need(key, v, 2);
    // The type word must match exactly; any other word throws.
    bool boolean = v[0] == u"Boolean";
    if (!boolean && v[0] != u"Long") bad_entry(key);
    TV_Custom_Capability capability(key.c_str());
    capability.set_data_type(boolean ? TV_Custom_Data_Type::Boolean : TV_Custom_Data_Type::Long);
    auto value_of = [&](const std::u16string& text) {
      // A fresh data object for each value, freed when the lambda's result goes out of scope; a
      // null result throws TV_Error 100.
      std::unique_ptr<TV_Custom_Data> data(TD_New_Custom_Data(capability.get_data_type()));
      if (!data) plotcfg_copy_failed(loader_where);
      if (boolean)
        data->set_value(number(key, text) != 0);
      else
        data->set_value(static_cast<LONG>(number(key, text)));
      return data;
    };
    capability.set_default_value(value_of(v[1]).get());
    // Values from the third on are the allowed values, each parsed as the capability's type; for
    // Boolean, any non-zero number such as "2" is true.
    for (std::size_t i = 2; i < v.size(); ++i) {
      TV_Custom_Capability_Value allowed(v[i].c_str());
      allowed.set_value(value_of(v[i]).get());
      capability.add_value(&allowed);
    }
    custom.add_custom_capability(&capability);
  });
}

// The area of the capabilities, made (empty) when there is none.
template <typename Area>
TV_Smart_Pointer<Area> area_of(TV_Plotter_Capabilities& caps, TV_Smart_Pointer<Area> (TV_Plotter_Capabilities::*get)() const,
                               void (TV_Plotter_Capabilities::*set)(const Area*)) {
  // Calls through member pointers; an empty area is set so that the second get returns an object.
  if (!(caps.*get)()) {
    Area empty;
    (caps.*set)(&empty);
  }
  return (caps.*get)();
}

}  // namespace

bool PM_DRC_Caps_Loader::Load(TV_Smart_Pointer<TV_Plotter_Definition> definition, Load_Policy policy) {
  if (!definition) return false;
  TV_Smart_Pointer<TV_Meta_Capabilities> meta = definition->get_meta_capabilities();
  TV_Smart_Pointer<TV_Plotter_Capabilities> caps = definition->get_plotter_capabilities();
  // Missing parts return false with the capabilities untouched.
  if (!meta || !caps || !meta->get_driver_path() || !*meta->get_driver_path()) return false;
  std::u16string drc = find_drc_file(meta->get_driver_path());
  if (drc.empty()) return false;
  PM_Object file(get_error_handler());
  // Load returns false only for a wrong file type or a null path; read and format errors throw and
  // pass through.
  if (!file.load(drc.c_str(), PM_FILE_TYPE_TEXT, u"\\")) return false;

  auto media = area_of(*caps, &TV_Plotter_Capabilities::get_media_capabilities, &TV_Plotter_Capabilities::set_media_capabilities);
  auto rcm = area_of(*caps, &TV_Plotter_Capabilities::get_res_color_mem_capabilities,
                     &TV_Plotter_Capabilities::set_res_color_mem_capabilities);
  auto custom = area_of(*caps, &TV_Plotter_Capabilities::get_custom_capabilities, &TV_Plotter_Capabilities::set_custom_capabilities);
  // Runs after the areas exist, so clear always has an object. Merge keeps existing entries and
  // appends.
  if (policy == Replace) {
    media->clear();
    rcm->clear();
    custom->clear();
  }
  // An exception in a later reader leaves the earlier areas already filled.
  load_media(file, *media);
  load_res_color_mem(file, *rcm);
  load_custom(file, *custom);
  return true;
}
