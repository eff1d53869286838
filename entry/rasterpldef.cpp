/*
 * Builds the raster driver's plotter definition for the host. The constructor makes the driver's
 * class factory. It then fills the meta capabilities from three sources: the driver file's own
 * path, its version resource and the DRC text file found from that path. After that it sets new
 * capabilities, configuration and shoebox objects. Failures in these steps go through fail, which
 * throws with this file's revision text. The other methods answer the host later: the help file,
 * the custom settings dialog and the device colors of a bitonal setting.
 */
#include "entry/rasterpldef.h"

#include <memory>
#include <string>

#include "entry/rasterplcaps.h"
#include "entry/rasterplcf.h"
#include "pm/pm.h"
#include "properties/dlg_custom_settings.h"
#include "tovik/tv_palette.h"
#include "tvreg/tvreg.h"
#include "win/win32.h"
#include "zarvo_variant.h"

namespace {

const WCHAR* const revision = u"$Workfile: rasterpldef $ $Revision: 24 $";
const WCHAR* const source_file = u".\\rasterpldef";
const WCHAR* const init_meta_caps = u"TV_RASTER_Plotter_Definition::initMetaCaps";
constexpr UINT maker_word_format = 2;  // the companion library's " - by %s"

// Declared noreturn because each caller writes if (bad) fail(...) and carries on as if the check
// passed.
[[noreturn]] void fail(MessageId message, const WCHAR* where, const WCHAR* what) {
  throw_tv_error(message, where, what, revision);
}

const WCHAR* driver_version() {
  // Generations up to 11.0 report "1.01" and later ones "1.00". For example 10.4 and 11.0 give
  // true, while 11.1 and 12.0 give false.
  bool older = zarvo_variant::generation_major < 11 ||
               (zarvo_variant::generation_major == 11 && zarvo_variant::generation_minor == 0);
  return older ? u"1.01" : u"1.00";
}

// " - by %s" from the companion resource library with the maker word in place of its %s. Only
// the first %s is filled: the text comes from a resource file, so any other conversion in it is
// taken literally rather than handed to a formatter without its argument.
std::u16string driver_description() {
  std::u16string text = resource_text(maker_word_format);
  // Text with no %s in it is returned unchanged.
  std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, u"ZARVO");
  return text;
}

std::u16string os_version() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  GetVersionExW(&info);
  // Platform id, major and minor version as unpadded decimals joined by commas, so fields 2, 6 and
  // 1 give "2,6,1".
  return zwin::format(u"%d,%d,%d", static_cast<int>(info.dwPlatformId), static_cast<int>(info.dwMajorVersion),
                      static_cast<int>(info.dwMinorVersion));
}

// The DRC file bears the driver's name and lies beside it, or from generation 11 on in its
// language subfolder (only there).
std::u16string drc_path(const WCHAR* driver_path) {
  WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME];
  // Only drive, folder and base name are asked for, so the driver's extension is dropped for .DRC.
  // The folder keeps its trailing backslash, which lets the parts join directly. C:\drv\rast.dll
  // gives C:\drv\rast.DRC, or C:\drv\<language>\rast.DRC from generation 11 on.
  _wsplitpath_s(driver_path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, nullptr, 0);
  std::u16string folder = dir;
  if (zarvo_variant::generation_major >= 11) folder += std::u16string(GetLanguage()) + u"\\";
  return std::u16string(drive) + folder + fname + u".DRC";
}

bool file_opens(const std::u16string& path) {
  // Opened for reading only to prove the file exists and can be read before PM_Object loads it;
  // the handle is closed at once.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// A compound property of the DRC file split into its two parts. A missing property (or one whose
// size the library cannot give) fails like one that does not split: the size is never used to
// index a buffer unless it is a real size.
void read_compound(const PM_Object& file, const std::u16string& path, TV_String& first, TV_String& second) {
  // The size counts bytes of wide text. A size of 10 gives a buffer of 6 characters, with the
  // terminator set at index 5 before the read.
  long size = file.getPropertySize(path.c_str(), -1);
  if (size < 0) fail(MessageId::driver_initialization, init_meta_caps, u"descriptor");
  std::unique_ptr<WCHAR, HostMemory> buffer(allocate_text(size / 2 + 1));
  if (!buffer) fail(MessageId::driver_initialization, init_meta_caps, u"descriptor");
  buffer.get()[size / 2] = 0;
  file.GetProperty(path.c_str(), buffer.get(), size, -1);
  if (!extract_compound_str_ex(buffer.get(), first, second)) fail(MessageId::driver_initialization, init_meta_caps, u"descriptor");
}

}  // namespace

TV_RASTER_Plotter_Definition::TV_RASTER_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler> handler)
    : TV_Std_Plotter_Definition(handler) {
  // The factory comes first because initMetaCaps, initPlotterConfig and initShoebox all create
  // their objects through m_cf.
  m_cf = new TV_RASTER_Plotter_Class_Factory;
  if (!m_cf) fail(MessageId::memory_allocation, source_file, u"m_cf");
  // An exception from any step leaves the constructor, so a finished definition has been through
  // all four steps.
  initMetaCaps();
  initPlotterCaps();
  initPlotterConfig();
  initShoebox();
}

TV_RASTER_Plotter_Definition::~TV_RASTER_Plotter_Definition() = default;

void TV_RASTER_Plotter_Definition::initMetaCaps() {
  // Held by unique_ptr so every fail below frees what was made; only meta is handed on at the end.
  std::unique_ptr<TV_Meta_Capabilities> meta(m_cf->TD_Create_Meta_Capabilities());
  std::unique_ptr<TV_Model> model(m_cf->TD_Create_Model());
  std::unique_ptr<TV_Family> family(m_cf->TD_Create_Family());
  if (!meta || !model || !family) fail(MessageId::memory_allocation, init_meta_caps, u"pmeta_pmodel_pfamily");

  meta->set_driver_version(driver_version());
  meta->set_value_a(0);
  TV_String path;
  // The path is needed three times: as a meta value, to read the version resource for the locale
  // and to find the DRC file. An empty path fails the same as none.
  if (!getDriverPathName(path) || path.is_empty()) fail(MessageId::driver_initialization, init_meta_caps, u"driverPathName");
  meta->set_driver_path(path);
  meta->set_driver_description(driver_description().c_str());

  family->set_value_a(0);
  model->set_value_c(0);
  model->set_value_b(0);
  // Six text fields of the model are set to empty strings, in this order, through pointers to
  // member functions.
  for (void (TV_Model::*set_text)(const WCHAR*) : {&TV_Model::set_text_a, &TV_Model::set_text_b, &TV_Model::set_text_e,
                                                  &TV_Model::set_text_c, &TV_Model::set_text_d, &TV_Model::set_text_f})
    (model.get()->*set_text)(u"");
  model->set_os_version(os_version().c_str());
  TV_String locale;
  if (!getDriverLocale(path, locale)) fail(MessageId::driver_initialization, init_meta_caps, u"driverlocale");
  model->set_locale(locale);
  model->set_value_d(1);
  model->set_value_a(0);
  // Four calls, each with group 5, made in this order.
  for (int flag : {3, 4, 7, 8}) model->set_capability_flag(5, flag);

  std::u16string drc = drc_path(path);
  if (!file_opens(drc)) fail(MessageId::driver_initialization, init_meta_caps, u"DRC File");
  PM_Object file(get_error_handler());
  // The load runs inside with_trace under this method's name; the DRC's property paths use
  // backslashes.
  with_trace(init_meta_caps, [&] { file.load(drc.c_str(), PM_FILE_TYPE_TEXT, u"\\"); });
  // Only the first child of \DPIA_directory is read, and any further children are ignored. It
  // needs a non-empty name and must not be a text property, since descriptor and info are read
  // below it.
  std::unique_ptr<PM_Iterator> children(file.newIterator(u"\\DPIA_directory", 1));
  if (!children) fail(MessageId::memory_allocation, source_file, u"pIter");
  int node_type = 0;
  const WCHAR* child = children->nextNode(node_type);
  if (!child || !*child || node_type == PM_TEXT_PROPERTY) fail(MessageId::driver_initialization, init_meta_caps, u"node_name");

  TV_String family_part, model_part;
  // For a child named N the paths are \DPIA_directory\N\descriptor and \DPIA_directory\N\info.
  // Each splits into a family half and a model half.
  read_compound(file, zwin::format(u"\\DPIA_directory\\%s\\descriptor", child), family_part, model_part);
  TV_String family_info, model_info;
  read_compound(file, zwin::format(u"\\DPIA_directory\\%s\\info", child), family_info, model_info);
  family->set_descriptor(family_part);
  model->set_descriptor(model_part);
  family->set_info(family_info);
  model->set_info(model_info);

  meta->set_family(family.get());
  meta->set_model(model.get());
  // Meta reaches the definition only after every step above succeeded, so a failure never sets a
  // partly filled meta.
  set_meta_capabilities(meta.release());
}

bool TV_RASTER_Plotter_Definition::getDriverPathName(TV_String& path) {
  // Cleared first so the path is empty whenever false comes back.
  path = u"";
  // Switches to this module's MFC state so AfxGetInstanceHandle gives the driver's own module
  // rather than the host's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  HINSTANCE module = AfxGetInstanceHandle();
  if (!module) fail(MessageId::memory_allocation, source_file, u"procmodule");
  std::unique_ptr<WCHAR, HostMemory> buffer;
  DWORD size = 32;
  DWORD length = 0;
  // The buffer doubles from 64 characters until the name fits with room to spare, since a
  // truncated name fills the whole buffer. A 70-character path returns 64 from the 64 buffer (65
  // >= 64, so it loops again) and 70 from the 128 buffer, which ends the loop.
  do {
    size *= 2;
    buffer.reset(allocate_text(size));
    if (!buffer) fail(MessageId::memory_allocation, source_file, u"buffer");
    length = GetModuleFileNameW(module, buffer.get(), size);
  } while (length != 0 && length + 1 >= size);
  // Zero means the call failed; initMetaCaps treats that and an empty path alike.
  if (length == 0) return false;
  path = buffer.get();
  return true;
}

bool TV_RASTER_Plotter_Definition::getDriverLocale(const WCHAR* driver_path, TV_String& locale) {
  DWORD handle = 0;
  // A size of 0 means there is no readable version resource. That is a plain false here, which
  // initMetaCaps turns into an error.
  DWORD size = GetFileVersionInfoSizeW(driver_path, &handle);
  if (size == 0) return false;
  std::unique_ptr<void, HostMemory> data(TV_Object::operator new(size));
  if (!data || !GetFileVersionInfoW(driver_path, handle, size, data.get())) return false;
  void* list = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.get(), u"\\VarFileInfo\\Translation", &list, &length)) return false;
  std::u16string text;
  const DWORD* entries = static_cast<const DWORD*>(list);
  // length is in bytes and each entry is four, so 8 bytes give two entries written as "A,B" in
  // unpadded upper-case hex. An empty list gives an empty locale and still returns true.
  for (UINT i = 0; i < length / 4; ++i) text += zwin::format(i == 0 ? u"%X" : u",%X", static_cast<unsigned>(entries[i]));
  locale = text.c_str();
  return true;
}

void TV_RASTER_Plotter_Definition::initPlotterCaps() {
  // The capabilities are the driver's own class, made directly rather than through m_cf.
  TV_RASTER_Plotter_Capabilities* caps = new TV_RASTER_Plotter_Capabilities;
  if (!caps) fail(MessageId::memory_allocation, source_file, u"initPlotterCaps");
  set_plotter_capabilities(caps);
}

void TV_RASTER_Plotter_Definition::initPlotterConfig() {
  if (!m_cf) fail(MessageId::memory_allocation, source_file, u"pCF");
  // The factory's configuration creator is given three empty texts.
  TV_Plotter_Configuration* config = m_cf->TD_Create_Plotter_Configuration(u"", u"", u"");
  if (!config) fail(MessageId::memory_allocation, source_file, u"plotter_config");
  set_plotter_configuration(config);
}

void TV_RASTER_Plotter_Definition::initShoebox() {
  std::unique_ptr<TV_Draftix_Shoebox> app(m_cf->TD_Create_Draftix_Shoebox());
  if (!app) fail(MessageId::memory_allocation, source_file, u"shoebox");
  // The temporary directory is fixed to the root of drive C.
  app->set_temp_directory(u"c:\\");
  std::unique_ptr<TV_Shoebox> shoebox(m_cf->TD_Create_Shoebox());
  if (!shoebox) fail(MessageId::memory_allocation, source_file, u"shoebox");
  // The application shoebox is linked into the shoebox before the shoebox is set on the
  // definition.
  shoebox->set_app_shoebox(app.get());
  set_shoebox(shoebox.get());
}

bool TV_RASTER_Plotter_Definition::Custom_Config_UI_Available() { return true; }

// The family is lower case in the build's name already ("qa100").
std::u16string driver_help_file() {
  // Family qa100 with language code L gives the fixed prefix followed by qa100_L.chm.
  return u"drv_zarvo_" + std::u16string(zarvo_variant::family) + u"_" + zarvo_variant::language + u".chm";
}

bool TV_RASTER_Plotter_Definition::get_driver_hints_helpfile(TV_String& help_file, TV_String& topic) {
  help_file = driver_help_file().c_str();
  // The topic is a fixed path inside the help file, the same for every family and language.
  topic = u"html/menu01";
  return true;
}

namespace {

// A counted reference to the definition that is dropped without ever deleting it: the caller's
// own reference keeps the definition alive.
class HeldReference {
 public:
  // Keyed like the counted pointers: by the whole object's address.
  explicit HeldReference(const TV_Object* object) : object_(dynamic_cast<const void*>(object)) {
    // One reference is added here and at most one released, by drop.
    SPMP()->add_reference(object_);
  }
  ~HeldReference() { drop(); }
  HeldReference(const HeldReference&) = delete;
  HeldReference& operator=(const HeldReference&) = delete;
  void drop() {
    // object_ is cleared after the release, so an explicit drop followed by the destructor
    // releases only once.
    if (object_) SPMP()->release_reference(object_);
    object_ = nullptr;
  }

 private:
  const void* object_;
};

}  // namespace

bool TV_RASTER_Plotter_Definition::CustomConfigure(HWND parent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWnd parent_window;  // the host's window is detached again on every way out
  parent_window.Attach(parent);
  // Taken before the dialog gets a counted pointer to this and dropped only after DoModal returns,
  // so the dialog's references come and go while this one is in place.
  HeldReference held(this);
  CDlgCustomSettings dialog(TV_Smart_Pointer<TV_Plotter_Definition>(this), &parent_window);
  // Cancel or any result other than IDOK gives false.
  bool confirmed = dialog.DoModal() == IDOK;
  held.drop();
  // Detached so that parent_window's destructor leaves the host's window alone.
  parent_window.Detach();
  return confirmed;
}

bool TV_RASTER_Plotter_Definition::get_true_device_colors(TV_Smart_Pointer<TV_Palette> palette) const {
  // Each link from the definition down to the selected entry is checked. A missing one returns
  // false and leaves the palette as it was.
  if (!palette) return false;
  TV_Smart_Pointer<TV_Plotter_Capabilities> capabilities = get_plotter_capabilities();
  TV_Smart_Pointer<TV_ResColorMem_Capabilities> entries =
      capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
  if (!entries) return false;
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration = get_plotter_configuration();
  TV_Smart_Pointer<TV_ResColorMem_Configuration> selection =
      configuration ? configuration->get_res_color_mem_configuration() : nullptr;
  if (!selection) return false;
  // The configuration holds only an index; the entry itself is looked up in the capabilities'
  // list.
  TV_Smart_Pointer<TV_ResColorMem> entry = entries->get_res_color_mem(selection->get_res_color_mem_index());
  // Only a bitonal color system sets the entry; any other color system returns false.
  if (!entry || entry->get_color_system() != TV_Color_System_Bitonal) return false;
  palette->set_entry(0, 0, 0, 0, 255);
  return true;
}
