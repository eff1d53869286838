// The plot device: the object through which the host's renderer draws a plot and which turns each
// finished page into printer data.
#pragma once
#include <cstdint>

#include "common/settings_keys.h"
#include "device/raster_buffer.h"
#include "device/raster_state.h"
#include "kplx/records.h"
#include "plotcfg/plotter_device.h"
#include "tovik/tv_palette.h"

class TV_RASTER_Plotter_Definition;

// A colour system the device draws in; the host's entry may hold any number.
constexpr bool is_color_system(std::int32_t value) {
  return value == TV_Color_System_Palette || value == TV_Color_System_RGB || value == TV_Color_System_Bitonal;
}

class RASTER_Driver : public TV_Plotter_Device_Data {
 public:
  RASTER_Driver();
  ~RASTER_Driver() override;
  RASTER_Driver(const RASTER_Driver&) = delete;
  RASTER_Driver& operator=(const RASTER_Driver&) = delete;

  // The host's interface.
  int get_device_kind() override;
  TV_Renderer_Options& get_options() override;
  TV_Renderer_Options& get_default_options() override;
  TV_Option_Table& get_option_table() override;
  int establish_configuration() override;
  void update(const TV_Int_Rectangle& area) override;
  void reset_device() override;
  void set_error_handler(TV_Plotter_Definition* definition) override;
  void init_plotter_io(TV_Smart_Pointer<TV_Error_Handler> error_handler) override;
  TV_Plotter_Definition* get_plotter_definition() override;
  void begin_picture(TV_Document_Info* info) override;
  void end_picture() override;

  // The device's own operations.
  virtual void spd_initialize_palette();
  virtual bool is_cancelled();
  virtual void set_current_output_device(RASTER_Driver* device);
  virtual int write_output(const void* data, int length);
  virtual void establish_quality_mode();
  virtual void establish_media_source();
  virtual void establish_media_index();
  virtual void establish_copies();
  virtual void fill_job_parameters(JobParameters& job);
  virtual void fill_media_geometry(int resolution_row, float width, float height, bool media_flag, JobParameters& job);
  virtual void fill_paper_adjustments(PaperAdjustments& adjustments);
  virtual void fill_ink_set(InkSet& ink);
  virtual void fill_module_set(ModuleSet& modules);
  virtual void fill_page_parameters(PageParameters& page);

  TV_Smart_Pointer<TV_Plotter_IO> m_plotter_io;
  TV_Plot_Status* m_plot_status = nullptr;  // not owned
  std::int32_t m_serial = 1;
  bool m_extents_in_mm = false;
  std::int32_t m_dpi = 0;
  std::uint32_t m_background = 0;
  std::int32_t m_plane_codes[3] = {3, 3, 3};  // Vexo bits-a-pixel code twice, then data type
  std::int32_t m_color_system = 0;            // a TV_Color_System, as the host's entry gives it
  TV_Palette m_palette;
  float m_extents[4] = {};
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_margin_x = 0;
  std::int32_t m_margin_y = 0;
  std::int32_t m_band_width = 0;
  bool m_write_failed = false;
  std::int32_t m_quality = 0;
  std::int32_t m_copies = 0;
  std::int32_t m_color_correct_mode = 0;
  std::int32_t m_paper_kind_mk = 0;
  std::int32_t m_paper_kind_pk = 0;
  std::int32_t m_cartridge_opt = 0;
  std::int32_t m_color8_mode = 0;
  std::int32_t m_media_source = 0;
  std::int32_t m_media_index = 0;
  std::int32_t m_paper_type_index = 0;
  std::int32_t m_active_tuning[Tuning_Count] = {};
  std::int32_t m_tuning_pairs[Tuning_Count][resolution_family_count] = {};
  std::int32_t m_change_color = 0;
  std::int32_t m_draw_to_black = 0;
  std::int32_t m_convert_color[3] = {};
  std::uint8_t m_compare_rgb[3][3] = {};
  std::uint8_t m_swap_rgb[3][3] = {};
  std::int32_t m_compare_index[3] = {};
  std::int32_t m_swap_index[3] = {};
  std::int32_t m_black_index = 0;
  Raster_Buffer m_raster_buffer;

  // The definition the device built for itself (null before set_error_handler).
  TV_Plotter_Definition* definition() const { return m_definition; }
  TV_Smart_Pointer<TV_Error_Handler> error_handler() const { return m_error_handler; }

 private:
  void replace_definition(const TV_Plotter_Definition& host_definition);
  void read_custom_settings();
  void read_colour_settings(const TV_Custom_Configurations* items);
  void read_substitution_pair(const TV_Custom_Configurations* items, int pair);
  void read_long_settings(const TV_Custom_Configurations* items);
  void set_printer_module_folder();
  void set_background_entry();
  void build_grey_ramp();
  void configure_renderer();
};

// The plug-in's creator of the plot device: a new device, or null when memory runs out.
extern "C" __attribute__((visibility("default"))) TV_Plotter_Device_Data* TD_Create_Plotter_Device();

// The image serial steps on through the unsigned range and never takes the value 0.
inline void advance_serial(std::int32_t& serial) {
  serial = static_cast<std::int32_t>(static_cast<std::uint32_t>(serial) + 1u);
  if (serial == 0) serial = 1;
}

// The revision text that the device's exceptions carry.
inline constexpr const WCHAR* raster_revision = u"$Workfile: raster $ $Revision: 37 $";

// Both are asked at every dot drawn: defined here, so that the draw actions can have them inline.
[[gnu::always_inline]] inline bool RASTER_Driver::is_cancelled() {
  return m_plot_status && m_plot_status->query(0) != 0;
}

[[gnu::always_inline]] inline void RASTER_Driver::set_current_output_device(RASTER_Driver* device) {
  select_output_device(device);
}

// The draw actions and the shared-image renderer ask both through these two, which call them by
// name rather than through the virtual table: a call by name is made inline, and the dot actions
// ask both for every dot a fill hands them. No class derives from RASTER_Driver, so the call by
// name reaches the same function as a virtual call would.
[[gnu::always_inline]] inline void become_output_device(RASTER_Driver& device) {
  device.RASTER_Driver::set_current_output_device(&device);
}
[[gnu::always_inline]] inline bool drawing_cancelled(RASTER_Driver& device) { return device.RASTER_Driver::is_cancelled(); }
