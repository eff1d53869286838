/*
 * Loads a driver plug-in's definition and prints what it holds. construct_driver_factory builds
 * the factory in raw host memory through the plug-in's exported constructor. load_definition then
 * makes, in order, an error handler, a plotter definition and a caps loader from that factory, and
 * has the loader fill the definition; each step needs what the one before made. The print
 * functions walk the definition's meta data, its media and colour capability lists, and a host
 * exception, turning each wide string into UTF-8 for the output stream.
 */
#include "definition.h"

#include <new>
#include <stdexcept>
#include <string>

#include "win/wcrt.h"

namespace plothost {

namespace {

// A null WCHAR pointer prints as empty text instead of being passed on to the conversion.
std::string text(const WCHAR* s) { return zwin::to_utf8(s ? s : u""); }
std::string text(const TV_String& s) { return zwin::to_utf8(s.str()); }

void print_media(std::FILE* out, const TV_Media_Capabilities& media) {
  TV_Smart_Pointer<TV_Media_Description_List> descriptions = media.get_media_description_list();
  const TV_Media_Source_List& sources = media.get_media_source_list();
  for (int s = 0; s < sources.get_count(); ++s) {
    TV_Smart_Pointer<TV_Media_Source> source = sources.get(s);
    std::fprintf(out, "media source %s (%s):\n", text(source->get_name()).c_str(), text(source->get_display_name()).c_str());
    const TV_Media_Source_Entry_List& entries = source->get_entries();
    for (int i = 0; i < entries.get_count(); ++i) {
      std::string name = text(entries.get(i)->get_name());
      TV_Smart_Pointer<TV_Media_Size> size = media.get_media_size(entries.get(i)->get_name());
      // A size reaches its description only when both the entry's media size and the description
      // list exist; if either is missing, the entry prints as "(no description)".
      TV_Smart_Pointer<TV_Media_Description> d =
          (size && descriptions) ? descriptions->find(size->get_media_description()) : nullptr;
      if (!d) {
        std::fprintf(out, "  %s (no description)\n", name.c_str());
        continue;
      }
      // Both arrays are read by fixed index: xy holds width then height, and the four bounds print
      // as two ranges, b[0]..b[1] by b[2]..b[3].
      const float* xy = d->get_size_xy();
      const float* b = d->get_printable_bounds();
      std::fprintf(out, "  %s: %.3f x %.3f %s, printable %.3f..%.3f x %.3f..%.3f\n", name.c_str(), xy[0], xy[1],
                   d->get_units_mm() ? "mm" : "units", b[0], b[1], b[2], b[3]);
    }
  }
}

void print_res_color_mem(std::FILE* out, const TV_ResColorMem_Capabilities& rcm) {
  const TV_ResColorMem_List& entries = rcm.get_res_color_mem_list();
  for (int i = 0; i < entries.get_count(); ++i) {
    TV_Smart_Pointer<TV_ResColorMem> entry = entries.get(i);
    std::string resolutions;
    for (int r = 0; r < entry->get_resolution_list().get_count(); ++r) {
      const float* xy = entry->get_resolution(r)->get_resolution_xy();
      // Each resolution is cut to whole numbers and joined with ", ", with no separator before the
      // first (r is 0), giving for example "600x600, 300x300".
      resolutions += (r ? ", " : "") + std::to_string(static_cast<int>(xy[0])) + "x" + std::to_string(static_cast<int>(xy[1]));
    }
    std::fprintf(out, "color setting \"%s\": colors %d, color system %d, resolutions %s\n", text(entry->get_name()).c_str(),
                 entry->get_color_count(), entry->get_color_system(), resolutions.c_str());
  }
}

}  // namespace

TV_Plotter_Class_Factory* construct_driver_factory(const Plugin& plugin) {
  using Constructor = void (*)(void*);
  auto construct = plugin.entry<Constructor>(class_factory_constructor);
  if (!construct) return nullptr;
  // The exported constructor runs in place on this raw block, so the block must be as large as the
  // object it builds; it comes from TV_Object's operator new.
  void* memory = TV_Object::operator new(sizeof(TV_Std_Plotter_Class_Factory));
  if (!memory) return nullptr;
  construct(memory);
  return static_cast<TV_Plotter_Class_Factory*>(memory);
}

DriverDefinition load_definition(const Plugin& plugin) {
  DriverDefinition driver;
  // The factory is owned at once, so that if a later step throws, the partly filled
  // DriverDefinition still releases what was already made.
  driver.factory.reset(construct_driver_factory(plugin));
  if (!driver.factory) throw std::runtime_error("the plug-in exports no class factory");
  // The one handler goes to both the definition and the caps loader, so it is made before either.
  driver.handler = new TV_Error_Handler;
  if (!driver.handler) throw std::bad_alloc();
  driver.definition = driver.factory->TD_Create_Plotter_Definition(driver.handler);
  if (!driver.definition) throw std::bad_alloc();
  driver.loader.reset(driver.factory->TD_Create_Caps_Loader(driver.handler));
  // A loader that could not be made and a load that failed give the same error; Replace is the
  // mode the loader fills the definition with.
  if (!driver.loader || !driver.loader->Load(driver.definition, TV_Caps_Loader::Replace))
    throw std::runtime_error("the driver's caps loader did not read its DRC file");
  return driver;
}

void print_definition(std::FILE* out, const TV_Plotter_Definition& definition) {
  TV_Smart_Pointer<TV_Meta_Capabilities> meta = definition.get_meta_capabilities();
  if (!meta) {
    std::fprintf(out, "meta capabilities: (none)\n");
    return;
  }
  std::fprintf(out, "driver version: %s\n", text(meta->get_driver_version()).c_str());
  std::fprintf(out, "driver description: \"%s\"\n", text(meta->get_driver_description()).c_str());
  if (TV_Smart_Pointer<TV_Family> family = meta->get_family())
    std::fprintf(out, "family: \"%s\" / \"%s\"\n", text(family->get_descriptor()).c_str(), text(family->get_info()).c_str());
  if (TV_Smart_Pointer<TV_Model> model = meta->get_model()) {
    std::fprintf(out, "model: \"%s\" / \"%s\"\n", text(model->get_descriptor()).c_str(), text(model->get_info()).c_str());
    std::fprintf(out, "locale: %s\n", text(model->get_locale()).c_str());
    std::fprintf(out, "os version: %s\n", text(model->get_os_version()).c_str());
  }
}

void print_capabilities(std::FILE* out, const TV_Plotter_Capabilities& caps) {
  if (TV_Smart_Pointer<TV_Media_Capabilities> media = caps.get_media_capabilities()) print_media(out, *media);
  if (TV_Smart_Pointer<TV_ResColorMem_Capabilities> rcm = caps.get_res_color_mem_capabilities()) print_res_color_mem(out, *rcm);
  if (TV_Smart_Pointer<TV_Custom_Capabilities> custom = caps.get_custom_capabilities())
    std::fprintf(out, "custom capabilities: %d\n", custom->get_capability_list().get_count());
}

void print_exception(std::FILE* out, const TV_Exception& e) {
  WCHAR message[4096];
  // LoadStringW counts in characters and returns zero or less when the id has no string; the text
  // is then emptied, so an unset buffer is never printed.
  if (LoadStringW(e.get_module(), static_cast<UINT>(e.get_message_id()), message, 4096) <= 0) message[0] = 0;
  std::fprintf(out, "error %d \"%s\" where \"%s\" what \"%s\"\n", e.get_message_id(), text(message).c_str(),
               text(e.get_where()).c_str(), text(e.get_what()).c_str());
  // Each trace entry the exception holds gets an indented line of its own, in index order.
  for (int i = 0; i < e.get_trace_count(); ++i) std::fprintf(out, "  trace: %s\n", text(e.get_trace(i)).c_str());
}

}  // namespace plothost
