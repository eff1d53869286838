/*
 * Gives the base renderer device its default behaviour: most hooks do nothing or return 0, and the
 * "_all" variants forward to their single-device forms. It also keeps a table of standard drawing
 * actions indexed by action number. Construction fills that table with the host's routines for
 * polytriangles, images and bitonal images. The device data part stores bounds and a transparency
 * flag, and by default declines banding, preplot passes, alpha blending and text tessellation.
 */
#include "tovik/tv_renderer.h"
#include "tovik/tv_standard_draw.h"

TV_Renderer_Data::TV_Renderer_Data() { set_standard_actions(true); }

TV_Renderer_Data::~TV_Renderer_Data() = default;

int TV_Renderer_Data::get_device_kind() { return 1; }
TV_Renderer_Options& TV_Renderer_Data::get_options() { return m_device_options; }
// Both accessors return the same m_device_options, so a change through either is seen through the
// other.
TV_Renderer_Options& TV_Renderer_Data::get_default_options() { return m_device_options; }
int TV_Renderer_Data::optimize_current_options() { return 0; }
int TV_Renderer_Data::optimize_current_renderer_options() { return 0; }
TV_Option_Table& TV_Renderer_Data::get_option_table() { return m_option_table; }
int TV_Renderer_Data::establish_configuration() { return 0; }
int TV_Renderer_Data::establish_all() { return establish_configuration(); }
void TV_Renderer_Data::begin_picture(TV_Document_Info*) {}
void TV_Renderer_Data::begin_picture_all(TV_Document_Info* info) { begin_picture(info); }
void TV_Renderer_Data::end_picture() {}
void TV_Renderer_Data::end_picture_all() { end_picture(); }
void TV_Renderer_Data::update(const TV_Int_Rectangle&) {}

void TV_Renderer_Data::update_all() {
  // Uses the current options, not m_device_options. For an origin of (10,20) and a size of
  // (100,50), the inclusive rectangle is x 10..109 and y 20..69.
  const TV_Int_XY origin = m_current_options.window_origin();
  const TV_Int_XY size = m_current_options.window_size();
  update({origin.x, origin.x + size.x - 1, origin.y, origin.y + size.y - 1});
}

void TV_Renderer_Data::reset_device() {}

void TV_Renderer_Data::set_standard_actions(bool host_actions) {
  // Every slot is cleared first, so passing false leaves no standard action set.
  actions_.fill(TV_Standard_Action{});
  if (!host_actions) return;
  set_standard_action<TV_Action_DCI_Polytriangle>(this, &TD_Standard_Draw_DCI_Polytriangle);
  set_standard_action<TV_Action_DCI_Image>(this, &TD_Standard_Draw_DCI_Image);
  set_standard_action<TV_Action_DCI_Bitonal_Image>(this, &TD_Standard_Draw_DCI_Bitonal_Image);
}

const TV_Standard_Action& TV_Renderer_Data::standard_action(int number) const {
  // An out-of-range number yields this default, empty action rather than reading past the table.
  static const TV_Standard_Action none;
  return (number >= 0 && number < TV_Standard_Action_Count) ? actions_[static_cast<std::size_t>(number)] : none;
}

void TV_Renderer_Data::store_action(int number, TV_Standard_Action entry) {
  // The number is not range-checked here; callers must pass a value from 0 to
  // TV_Standard_Action_Count - 1.
  actions_[static_cast<std::size_t>(number)] = std::move(entry);
}

TV_Device_Data::~TV_Device_Data() = default;

int TV_Device_Data::get_banding_requirements() { return 0; }
bool TV_Device_Data::get_banding_rectangle(int, TV_Int_Rectangle&) { return false; }
bool TV_Device_Data::is_preplot_pass() { return false; }
bool TV_Device_Data::can_alpha_blend() { return false; }
int TV_Device_Data::truetype_text_info() { return 0; }
void TV_Device_Data::set_true_bounds(const TV_Int_Rectangle& bounds) { m_true_bounds = bounds; }
void TV_Device_Data::set_current_viewport_bounds(const TV_Int_Rectangle& bounds) { m_viewport_bounds = bounds; }
bool TV_Device_Data::get_tessellate_text_to_triangles() { return false; }
void TV_Device_Data::set_plot_transparency(bool on) { m_plot_transparency = on; }
bool TV_Device_Data::get_plot_transparency() { return m_plot_transparency; }
