/*
 * Fills a plotter definition's configuration from the configuration file after the caps loader has
 * read the DRC file. with_own_names first turns the paper size and the missing colour into the
 * plug-in's own names. select_media, select_resolution_and_color and set_custom_items then each
 * fill one area of the configuration, made empty first by area() when the definition has none.
 * Every refusal goes through fail_at as an InputError, with a hint from own_name_for, choices or
 * the offered list.
 */
#include "plot_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "shipped_sizes.h"
#include "tovik/tv_types.h"
#include "win/win32.h"

namespace plothost {

namespace {

std::u16string wide(const std::string& text) { return zwin::from_utf8(text); }

// The fewest letters put in, left out or changed that turn one name into the other.
std::size_t edit_distance(const std::string& a, const std::string& b) {
  // One row of the classic dynamic table: before row i is rebuilt, row[j] holds the distance from
  // the first i-1 letters of a to the first j letters of b; "cat" and "cut" give 1.
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The previous row's value at j-1, which is lost when row[j-1] is overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before row[j] is replaced, it becomes the diagonal for the next column.
      const std::size_t above = row[j];
      // Dropping a letter of a (from above), putting in a letter of b (from the left), or changing
      // one letter, which costs nothing when the two letters match.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Items are separated by ", " and each is wrapped in quote; an empty quote gives bare items such
// as 300, 600.
std::string joined(const std::vector<std::string>& items, const char* quote) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + (quote + item + quote);
  return text;
}

// What follows a name the driver does not offer: a short list of choices whole; from a long one
// the nearest name, when it is near enough to be a slip of the keyboard.
constexpr std::size_t short_list = 8;
std::string choices(const std::string& name, const std::vector<std::string>& offered) {
  if (offered.empty()) return {};
  if (offered.size() <= short_list) return "; it offers " + joined(offered, "\"");
  auto distance = [&name](const std::string& other) { return edit_distance(name, other); };
  auto nearest = std::min_element(offered.begin(), offered.end(),
                                  [&](const std::string& a, const std::string& b) { return distance(a) < distance(b); });
  // The slip limit is the larger of 2 and a third of the name's length: "Letterr" (7 letters)
  // allows 2, so "Letter" at distance 1 is offered, while a 12-letter name allows 4.
  if (distance(*nearest) > std::max<std::size_t>(2, name.size() / 3)) return {};
  return "; did you mean \"" + *nearest + "\"?";
}

std::string name_of(const TV_Named_Object& object) { return zwin::to_utf8(object.get_name().str()); }

template <typename List>
std::vector<std::string> names_of(const List& list) {
  std::vector<std::string> names;
  // Each item of the list is read through get_name, so every list passed here must hold named
  // objects.
  for (int i = 0; i < list.get_count(); ++i) names.push_back(name_of(*list.get(i)));
  return names;
}

std::string number_text(double value) {
  char text[32];
  // %g drops trailing zeros: 600 gives "600" and 215.9 gives "215.9".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A value the file gives is reported at its place; one it leaves out has no place, and its
// message says that it is the default (if_default).
template <typename T>
[[noreturn]] void fail_at(const PlotConfig& config, const Placed<T>& at, const std::string& message) {
  // A line of 0 marks a value the file left out, so the error carries the file but no place.
  if (at.line == 0) throw InputError(config.file, message);
  throw InputError(config.file, at.line, at.column, message);
}
template <typename T>
std::string if_default(const Placed<T>& value) {
  return value.line ? "" : " (the default)";
}

// The size of that paper in mm that the source offers (within half a millimetre, as the DRC files
// give a paper's size to three decimals), or null.
TV_Smart_Pointer<TV_Media_Size> size_of_paper(const TV_Media_Capabilities* media, const PaperOfSource& paper) {
  // A null media or a missing description list gives null, because the loop condition checks
  // descriptions before each step.
  TV_Smart_Pointer<TV_Media_Description_List> descriptions = media ? media->get_media_description_list() : nullptr;
  const TV_String source(wide(paper.source).c_str());
  for (int i = 0; descriptions && i < media->get_media_size_list().get_count(); ++i) {
    TV_Smart_Pointer<TV_Media_Size> size = media->get_media_size_list().get(i);
    TV_Smart_Pointer<TV_Media_Description> d = descriptions->find(size->get_media_description());
    // A size counts only when its source matches and its description exists and is given in mm.
    if (TV_String(size->get_media_source()) != source || !d || !d->get_units_mm()) continue;
    // Both sides must match in the given order: 210 x 297 finds a 210.000 x 297.000 paper, but 297
    // x 210 does not.
    if (std::abs(d->get_size_xy()[0] - paper.width_mm) <= 0.5f && std::abs(d->get_size_xy()[1] - paper.height_mm) <= 0.5f)
      return size;
  }
  return nullptr;
}

// The plug-in's name for the configuration's paper.
std::string own_size_name(const TV_Media_Capabilities* media, const PlotConfig& config) {
  // Only called when paper_mm is set, so the dereference has a value; the error is reported at
  // media_size because that is the name this replaces.
  const PaperOfSource paper{config.media_source.value, (*config.paper_mm)[0], (*config.paper_mm)[1]};
  TV_Smart_Pointer<TV_Media_Size> size = size_of_paper(media, paper);
  if (!size)
    fail_at(config, config.media_size, "the driver offers no paper of " + number_text(paper.width_mm) + " x " +
                                           number_text(paper.height_mm) + " mm from source " + paper.source);
  return name_of(*size);
}

// The plug-in's own true-colour setting: of the RGB colour system, in colours (a negative count is
// one of greys).
std::string own_true_colour(const TV_ResColorMem_Capabilities* rcm, const PlotConfig& config) {
  // The first RGB setting with a positive colour count wins; fail_at never returns, so no return
  // follows the loop.
  const TV_ResColorMem_List* settings = rcm ? &rcm->get_res_color_mem_list() : nullptr;
  for (int i = 0; settings && i < settings->get_count(); ++i)
    if (settings->get(i)->get_color_system() == TV_Color_System_RGB && settings->get(i)->get_color_count() > 0)
      return name_of(*settings->get(i));
  fail_at(config, config.color,
          "the driver offers no true-colour setting (the default colour)" + (settings ? choices("", names_of(*settings)) : ""));
}

// What the configuration takes by what it is, by the plug-in's own names.
PlotConfig with_own_names(const TV_Plotter_Capabilities& caps, PlotConfig config) {
  // config is a copy, so the caller's configuration keeps its own names; a paper given in mm
  // replaces any media size name, and a colour is chosen only when none was given.
  if (config.paper_mm) config.media_size.value = own_size_name(caps.get_media_capabilities().get(), config);
  if (config.color.value.empty()) config.color.value = own_true_colour(caps.get_res_color_mem_capabilities().get(), config);
  return config;
}

// For a size name the plug-in does not know but a shipped plug-in of another language does: the
// plug-in's own name for the same size (its source and paper).
std::string own_name_for(const TV_Media_Capabilities& media, const std::string& name) {
  const std::optional<PaperOfSource> paper = shipped_size_named(name);
  // Without a shipped size of that name, or without a match by source and paper, the hint is empty
  // and the caller falls back to choices.
  TV_Smart_Pointer<TV_Media_Size> size = paper ? size_of_paper(&media, *paper) : nullptr;
  return size ? "; its own name for that size is \"" + name_of(*size) + "\"" : "";
}

// The area a getter gives, made empty through the setter when the definition has none yet.
template <typename Holder, typename Area>
TV_Smart_Pointer<Area> area(Holder& holder, TV_Smart_Pointer<Area> (Holder::*get)() const, void (Holder::*set)(const Area*)) {
  // When the getter gives null, the setter is handed a local empty area, and the result is what
  // the getter gives afterwards, not the local object.
  if (!(holder.*get)()) {
    Area empty;
    (holder.*set)(&empty);
  }
  return (holder.*get)();
}

void add_user_size(TV_Media_Capabilities& media, const PlotConfig& config) {
  // The description and the size share the one name and are linked through it; the whole page is
  // printable, from 0 to w and from 0 to h.
  const std::u16string name = u"UserDefined";
  TV_Media_Description description(name.c_str());
  description.set_units_mm(config.units_mm);
  auto [w, h] = *config.user_size;
  description.set_size_xy(w, h);
  description.set_printable_bounds(0, w, 0, h);
  media.add_media_description(&description);
  TV_Media_Size size(name.c_str());
  size.set_media_description(name.c_str());
  std::u16string source = wide(config.media_source.value);
  size.set_media_source(source.c_str());
  media.add_media_size(&size);
}

void select_media(TV_Plotter_Capabilities& caps, TV_Plotter_Configuration& configuration, const PlotConfig& config) {
  TV_Smart_Pointer<TV_Media_Capabilities> media =
      area(caps, &TV_Plotter_Capabilities::get_media_capabilities, &TV_Plotter_Capabilities::set_media_capabilities);
  // The user size is added to the capabilities before the lookup below, so a size name that
  // matches it is found there.
  if (config.user_size) add_user_size(*media, config);
  std::u16string size_name = wide(config.media_size.value);
  TV_Smart_Pointer<TV_Media_Size> size = media->get_media_size(size_name.c_str());
  if (!size) {
    // A shipped plug-in's name for the same size is the better hint; only without one are the
    // offered names or the nearest of them given.
    std::string hint = own_name_for(*media, config.media_size.value);
    if (hint.empty()) hint = choices(config.media_size.value, names_of(media->get_media_size_list()));
    fail_at(config, config.media_size, "the driver offers no media size \"" + config.media_size.value + "\"" + hint);
  }
  std::u16string source = wide(config.media_source.value);
  // The size exists but belongs to another source; the message says when the source was the
  // default.
  if (TV_String(size->get_media_source()) != TV_String(source.c_str()))
    fail_at(config, config.media_size,
            "media size \"" + config.media_size.value + "\" is not offered by source " + config.media_source.value +
                if_default(config.media_source) + " but by " + zwin::to_utf8(TV_String(size->get_media_source()).str()));
  TV_Smart_Pointer<TV_Media_Configuration> chosen = area(configuration, &TV_Plotter_Configuration::get_media_configuration,
                                                         &TV_Plotter_Configuration::set_media_configuration);
  if (!chosen->select_media(*media, size_name.c_str()))
    fail_at(config, config.media_size, "media size \"" + config.media_size.value + "\" has no description");
  chosen->set_media_source(source.c_str());
  chosen->set_number_of_copies(config.copies);
  // Printable bounds from the file replace whatever select_media set; without them that setting is
  // kept.
  if (config.printable_bounds) {
    auto [x0, x1, y0, y1] = *config.printable_bounds;
    chosen->set_actual_printable_bounds(x0, x1, y0, y1);
  }
  TV_Media_Settings settings;
  settings.set_media_flag(config.media_flag);
  chosen->set_media_settings(&settings);
}

void select_resolution_and_color(TV_Plotter_Capabilities& caps, TV_Plotter_Configuration& configuration,
                                 const PlotConfig& config) {
  TV_Smart_Pointer<TV_ResColorMem_Capabilities> rcm = caps.get_res_color_mem_capabilities();
  std::u16string color = wide(config.color.value);
  // A missing colour area and an unknown name both give -1; since fail_at does not return, rcm is
  // not null from here on.
  int entry = rcm ? rcm->get_res_color_mem_list().index_of(color.c_str()) : -1;
  if (entry < 0)
    fail_at(config, config.color, "the driver offers no colour setting \"" + config.color.value + "\"" +
                                      (rcm ? choices(config.color.value, names_of(rcm->get_res_color_mem_list())) : ""));
  const TV_Resolution_List& resolutions = rcm->get_res_color_mem(entry)->get_resolution_list();
  int resolution = -1;
  std::vector<std::string> offered;
  for (int i = 0; i < resolutions.get_count(); ++i) {
    const float dpi = resolutions.get(i)->get_resolution_xy()[0];
    // Only the x resolution is compared, and the first match is kept while every value is still
    // collected for the message: asking 600 of 300, 600 selects index 1.
    if (dpi == held_resolution(config.resolution.value) && resolution < 0) resolution = i;
    offered.push_back(number_text(dpi));
  }
  if (resolution < 0)
    fail_at(config, config.resolution, "the colour setting offers no resolution of " + number_text(config.resolution.value) +
                                           " dpi" + if_default(config.resolution) + (offered.empty() ? "" : "; it offers " + joined(offered, "") + " dpi"));
  TV_Smart_Pointer<TV_ResColorMem_Configuration> chosen = area(
      configuration, &TV_Plotter_Configuration::get_res_color_mem_configuration, &TV_Plotter_Configuration::set_res_color_mem_configuration);
  // Both indexes were checked above: entry in the colour list and resolution in that entry's list.
  chosen->select(*rcm, entry, resolution);
}

void set_custom_items(const TV_Plotter_Class_Factory& factory, TV_Plotter_Capabilities& caps,
                      TV_Plotter_Configuration& configuration, const PlotConfig& config) {
  TV_Smart_Pointer<TV_Custom_Capabilities> capabilities = caps.get_custom_capabilities();
  TV_Smart_Pointer<TV_Custom_Configurations> items = area(configuration, &TV_Plotter_Configuration::get_custom_configuration,
                                                          &TV_Plotter_Configuration::set_custom_configuration);
  // The capabilities' defaults go in first; the file's items are added after them.
  if (capabilities) items->add_defaults(*capabilities);
  for (const CustomSetting& setting : config.custom) {
    std::u16string key = wide(setting.key.value);
    TV_Smart_Pointer<TV_Custom_Capability> capability = capabilities ? capabilities->find_custom_capability(key.c_str()) : nullptr;
    if (!capability)
      fail_at(config, setting.key, "the driver has no custom key \"" + setting.key.value + "\"" +
                                       (capabilities ? choices(setting.key.value, names_of(capabilities->get_capability_list())) : ""));
    bool boolean = capability->get_data_type() == TV_Custom_Data_Type::Boolean;
    // A boolean key takes only 0 or 1, and a numeric key refuses a value written as true or false.
    if (boolean && setting.value.value != 0 && setting.value.value != 1)
      fail_at(config, setting.value, setting.key.value + " takes true or false");
    if (!boolean && setting.written_as_boolean) fail_at(config, setting.value, setting.key.value + " takes a number");
    std::unique_ptr<TV_Custom_Data> data(boolean ? factory.TD_Create_Boolean_Custom_Data() : factory.TD_Create_Long_Custom_Data());
    // A null from the factory is treated as running out of memory; otherwise unique_ptr frees the
    // data when this turn of the loop ends.
    if (!data) throw std::bad_alloc();
    if (boolean)
      data->set_value(setting.value.value != 0);
    else
      data->set_value(static_cast<LONG>(static_cast<std::uint32_t>(setting.value.value)));
    TV_Custom_Config_Item item(key.c_str());
    item.set_config_value(data.get());
    items->add_custom_config_item(&item);
  }
}

void set_shoebox(TV_Plotter_Definition& definition, const ShoeboxSettings& settings) {
  // The plot status, the plot file name (empty for the printer) and the temporary folder go into
  // the application's shoebox, which the definition gets wrapped in a TV_Shoebox.
  TV_Draftix_Shoebox app;
  app.set_plot_status(settings.status);
  app.set_plot_file_name(settings.plot_file_name.c_str());
  app.set_temp_directory(settings.temp_folder.c_str());
  TV_Shoebox shoebox;
  shoebox.set_app_shoebox(&app);
  definition.set_shoebox(&shoebox);
}

}  // namespace

PlotConfig apply_configuration(const TV_Plotter_Class_Factory& factory, TV_Plotter_Definition& definition,
                               const PlotConfig& given) {
  // Both areas are read from the definition the caps loader filled; without either, nothing can be
  // selected.
  TV_Smart_Pointer<TV_Plotter_Capabilities> caps = definition.get_plotter_capabilities();
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration = definition.get_plotter_configuration();
  if (!caps || !configuration) throw std::runtime_error("the driver's definition has no capabilities or configuration");
  // The names must be the plug-in's own before the steps below look them up.
  const PlotConfig config = with_own_names(*caps, given);
  select_media(*caps, *configuration, config);
  select_resolution_and_color(*caps, *configuration, config);
  set_custom_items(factory, *caps, *configuration, config);
  return config;
}

void configure_definition(const TV_Plotter_Class_Factory& factory, TV_Plotter_Definition& definition,
                          const PlotConfig& config, const ShoeboxSettings& shoebox) {
  // The configuration with the plug-in's names is not needed here; the shoebox is set once the
  // configuration is complete.
  apply_configuration(factory, definition, config);
  set_shoebox(definition, shoebox);
}

}  // namespace plothost
