/*
 * Gives the dialog tests a host plotter definition, a dialog that records itself, and a fixture
 * that runs it inside a loaded copy of the driver. HostDefinition declares a capability for each
 * of the 37 keys and then builds items from those defaults, so every key starts with an item of
 * value 0; set, get and values read and write those items. SetUp copies the plug-in, its Res.dll
 * and its DRC file into the temporary folder, loads the copy and points MFC's module state at it;
 * TearDown undoes this in reverse. run queues the user steps, then shows the dialog modally over
 * the host window, and ObservedDialog takes a Snapshot when OK or Cancel arrives.
 */
#include "custom_dialog_fixture.h"

#include "entry/mfcdll1.h"
#include "plotcfg/control.h"
#include "win/control.h"

// The test program's own application object of the driver (entry/mfcdll1.cpp).
extern CMfcdll1App theApp;

namespace custom_dialog_test {

using namespace test_support;

namespace {
// The order of these ten bases is the order family_keys gives, which the OK test's lookup record
// is compared against: gamma, bothway, then the rest.
const std::vector<std::u16string> family_bases = {u"GammaMode",   u"BothSideProcess", u"CutAdjustMode", u"FeedOffset",
                                                  u"InkDensity",  u"PathDelayTime",   u"PaperThick",    u"VacuumIndex",
                                                  u"PlatenGapMode", u"EjectRollerMode"};
}  // namespace

std::vector<std::u16string> family_keys(const std::u16string& suffix) {
  std::vector<std::u16string> keys;
  for (const auto& base : family_bases) keys.push_back(base + suffix);
  return keys;
}

// Order: six colour Longs, five Booleans, six plain Longs, then the ten _360 keys and the ten _720
// keys, 37 in all.
std::vector<Key> all_keys() {
  std::vector<Key> keys;
  for (const char16_t* name : {u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Compare2_IndexColor",
                               u"RASTER_RGB_Compare3_IndexColor", u"RASTER_RGB_Swap1_IndexColor",
                               u"RASTER_RGB_Swap2_IndexColor", u"RASTER_RGB_Swap3_IndexColor"})
    keys.push_back({name, Kind::Long});
  for (const char16_t* name : {u"RASTER_ChangeColor", u"RASTER_Draw2Black", u"RASTER_ConvertColor1",
                               u"RASTER_ConvertColor2", u"RASTER_ConvertColor3"})
    keys.push_back({name, Kind::Boolean});
  for (const char16_t* name :
       {u"Device_ID", u"ColorCorrectMode", u"CartrigeOpt", u"Color8Mode", u"PaperKindMode_mk", u"PaperKindMode_pk"})
    keys.push_back({name, Kind::Long});
  for (const char16_t* suffix : {u"_360", u"_720"})
    for (const auto& key : family_keys(suffix)) keys.push_back({key, Kind::Long});
  return keys;
}

// ---- HostDefinition ----

namespace {
std::unique_ptr<TV_Custom_Data> value_of(Kind kind, long value) {
  std::unique_ptr<TV_Custom_Data> data(TD_New_Custom_Data(kind == Kind::Long ? TV_Custom_Data_Type::Long
                                                                           : TV_Custom_Data_Type::Boolean));
  if (kind == Kind::Long)
    data->set_value(static_cast<LONG>(value));
  else
    data->set_value(value != 0);
  return data;
}
Kind kind_of(const std::u16string& key) {
  // all_keys is rebuilt for each lookup; a key not in it is treated as a Long.
  for (const Key& k : all_keys())
    if (k.name == key) return k.kind;
  return Kind::Long;
}
}  // namespace

HostDefinition::HostDefinition(TV_Smart_Pointer<TV_Plotter_Definition> definition) : definition_(definition) {
  TV_Custom_Capabilities capabilities;
  for (const Key& key : all_keys()) {
    TV_Custom_Capability capability(key.name.c_str());
    capability.set_data_type(key.kind == Kind::Long ? TV_Custom_Data_Type::Long : TV_Custom_Data_Type::Boolean);
    // Each capability's default is 0 or false, so the items add_defaults makes below all start at
    // 0.
    capability.set_default_value(value_of(key.kind, 0).get());
    capabilities.add_custom_capability(&capability);
  }
  auto* plotter_capabilities = new TV_Std_Plotter_Capabilities;
  plotter_capabilities->set_custom_capabilities(&capabilities);
  definition_->set_plotter_capabilities(plotter_capabilities);

  TV_Custom_Configurations items;
  // The items are made from the capabilities, which must therefore be complete first.
  items.add_defaults(capabilities);
  auto* configuration = new TV_Std_Plotter_Configuration;
  configuration->set_custom_configuration(&items);
  definition_->set_plotter_configuration(configuration);
  set_resolution(360.0f);
}

TV_Smart_Pointer<TV_Custom_Configurations> HostDefinition::items() const {
  // The configuration is fetched on each call, so set, get and remove_item always act on the items
  // the dialog last wrote.
  return definition_->get_plotter_configuration()->get_custom_configuration();
}

void HostDefinition::set(const std::u16string& key, long value) {
  items()->find_custom_config_item(key.c_str())->set_config_value(value_of(kind_of(key), value).get());
}

long HostDefinition::get(const std::u16string& key) const {
  auto item = items()->find_custom_config_item(key.c_str());
  auto data = item ? item->get_config_value() : nullptr;
  // -999 marks an item that is missing or holds no value; values() never reports a missing item at
  // all.
  if (!data) return -999;
  LONG l = 0;
  bool b = false;
  // A Long is tried first, so only a Boolean value reaches the second read, as 1 or 0.
  if (data->get_value(l)) return l;
  if (data->get_value(b)) return b ? 1 : 0;
  return -999;
}

bool HostDefinition::has_item(const std::u16string& key) const {
  return static_cast<bool>(items()->find_custom_config_item(key.c_str()));
}

void HostDefinition::remove_item(const std::u16string& key) { items()->remove_custom_config_item(key.c_str()); }

void HostDefinition::remove_capability(const std::u16string& key) {
  auto custom = definition_->get_plotter_capabilities()->get_custom_capabilities();
  TV_Custom_Capabilities kept;
  for (int i = 0; i < custom->get_capability_list().get_count(); ++i) {
    auto capability = custom->get_capability_list().get(i);
    // Builds a new capability set from every capability whose key differs and replaces the old set
    // with it, so all capabilities with that key are dropped.
    if (std::u16string(capability->get_key().c_str()) != key) kept.add_custom_capability(capability.get());
  }
  definition_->get_plotter_capabilities()->set_custom_capabilities(&kept);
}

void HostDefinition::set_resolution(float x, int color_count) {
  TV_Resolution resolution;
  // The same value is used for x and y, and the whole resolution and colour configuration is
  // replaced.
  resolution.set_resolution_xy(x, x);
  TV_ResColorMem_Settings settings;
  settings.set_color_count(color_count);
  settings.set_resolution(&resolution);
  TV_ResColorMem_Configuration area;
  area.set_rescolormem_settings(&settings);
  definition_->get_plotter_configuration()->set_res_color_mem_configuration(&area);
}

std::map<std::u16string, long> HostDefinition::values() const {
  std::map<std::u16string, long> values;
  for (const Key& key : all_keys())
    if (has_item(key.name)) values[key.name] = get(key.name);
  return values;
}

// ---- ObservedDialog ----

Snapshot ObservedDialog::take() {
  Snapshot s;
  s.dump = zwin::control::dump_window(m_hWnd);
  s.change_color = m_change_color;
  s.draw_to_black = m_draw_to_black;
  s.convert[0] = m_convert_color1;
  s.convert[1] = m_convert_color2;
  s.convert[2] = m_convert_color3;
  s.color_mode = m_color_mode;
  s.color_correct_mode = m_color_correct_mode;
  s.gamma_mode = m_gamma_mode;
  s.paper_kind_mk = m_paper_kind_mk;
  s.paper_kind_pk = m_paper_kind_pk;
  s.both_side = m_both_side;
  s.cartridge_opt = m_cartridge_opt;
  s.color8_mode = m_color8_mode;
  s.device_id = m_device_id;
  s.resolution = m_resolution;
  // The same order as the six colour keys in all_keys: the three compare slots, then the three
  // swap slots.
  ColorSlot* slots[6] = {&m_compare1, &m_compare2, &m_compare3, &m_swap1, &m_swap2, &m_swap3};
  for (int k = 0; k < 6; ++k) {
    s.slot_color[k] = slots[k]->color;
    s.slot_other_index[k] = slots[k]->other_index;
    s.other_color[k] = static_cast<int>(slots[k]->combo.m_other_color);
    s.slot_text[k] = slots[k]->text.str();
  }
  s.tuning = current_tuning;
  s.row = current_row;
  s.confirmed = settings_confirmed;
  for (int id : {1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1021, 1022, 1023, 1028, 1031, 1037,
                 1038}) {
    CWnd* control = GetDlgItem(id);
    // An id with no control gets no entry in the map.
    if (!control) continue;
    Snapshot::Control& c = s.controls[id];
    c.enabled = control->IsWindowEnabled();
    c.visible = (GetWindowLongW(control->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    CString text;
    control->GetWindowText(text);
    c.text = text.str();
    // Every listed control gets both the button and the list queries whatever its kind, so only
    // the fields that fit the control are meaningful.
    c.checked = static_cast<int>(control->SendMessage(BM_GETCHECK));
    c.selection = static_cast<int>(control->SendMessage(CB_GETCURSEL));
    int count = static_cast<int>(control->SendMessage(CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
      WCHAR item[256] = {};
      control->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      c.items.push_back(item);
    }
  }
  return s;
}

void ObservedDialog::OnOK() {
  ok_seen = true;
  at_ok = take();
  // The snapshot is taken before before_end, so a test step that changes a control affects what OK
  // writes but not at_ok.
  if (before_end) before_end(*this);
  CDlgCustomSettings::OnOK();
}

void ObservedDialog::OnCancel() {
  cancel_seen = true;
  at_cancel = take();
  if (before_end) before_end(*this);
  CDlgCustomSettings::OnCancel();
}

// ---- CustomDialogTest ----

void CustomDialogTest::SetUp() {
  reset_definitions_state();
  reset_custom_settings_state();
  // Each test works on fresh copies in its own folder.
  copy_into(driver_plugin(variant), plugin());
  copy_into(driver_folder(variant) / (variant + "Res.dll"), folder() / (variant + "Res.dll"));
  copy_into(driver_folder(variant) / (variant + ".DRC"), folder() / (variant + ".DRC"));
  module_ = LoadLibraryW(wide(plugin()).c_str());
  ASSERT_NE(module_, nullptr);
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  saved_state_ = *state;
  // Pointing the instance and resource handles at the loaded copy makes the dialog template and
  // strings come from it; saved_state_ lets TearDown restore them.
  state->m_hCurrentInstanceHandle = module_;
  state->m_hCurrentResourceHandle = module_;
  theApp.m_resource_module = GetModuleHandleW(wide(folder() / (variant + "Res.dll")).c_str());
  host_window_ = zwin::control::create_host_window(u"Host");
}

void CustomDialogTest::TearDown() {
  // The dialog is destroyed before the module state is restored and the copy is unloaded.
  dialog_.reset();
  *AfxGetStaticModuleState() = saved_state_;
  theApp.m_resource_module = nullptr;
  if (module_) FreeLibrary(module_);
  reset_custom_settings_state();
  reset_definitions_state();
}

INT_PTR CustomDialogTest::run(HostDefinition& host, const std::vector<UserAction>& steps,
                              std::function<void(ObservedDialog&)> before_end) {
  // The steps are queued before DoModal so they play inside the dialog's modal loop.
  zwin::control::script(steps);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWnd parent;
  // The host window is attached only for this run and detached afterwards, so the temporary CWnd's
  // destruction leaves the host's window alone.
  parent.Attach(host_window_);
  // Each run replaces the previous dialog, so dialog() gives the last run's snapshots.
  dialog_ = std::make_unique<ObservedDialog>(host.definition(), &parent);
  dialog_->before_end = std::move(before_end);
  INT_PTR result = dialog_->DoModal();
  parent.Detach();
  return result;
}

}  // namespace custom_dialog_test
