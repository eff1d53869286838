// The renderer and device bases of the host's graphics toolkit. A device derives from them and
// overrides what it does itself; the rest keeps the host's plain behaviour: no banding, no
// pre-plot pass, no alpha blending, no text of its own.
#pragma once
#include <array>
#include <functional>

#include "tovik/tv_counted.h"
#include "tovik/tv_renderer_options.h"
#include "tovik/tv_standard_actions.h"

class TV_Plotter_Definition;
class TV_Error_Handler;
template <typename T>
class TV_Smart_Pointer;

class TV_Renderer_Data : public TV_Counted {
 public:
  // The host's own standard actions are in force.
  TV_Renderer_Data();
  ~TV_Renderer_Data() override;

  // The renderer interface, in slot order.
  virtual int get_device_kind();
  virtual TV_Renderer_Options& get_options();
  virtual TV_Renderer_Options& get_default_options();
  // The host has nothing to optimise for a plain device: both return 0 and change nothing.
  virtual int optimize_current_options();
  virtual int optimize_current_renderer_options();
  virtual TV_Option_Table& get_option_table();
  virtual int establish_configuration();
  // Establishes the configuration of this device.
  virtual int establish_all();
  virtual void begin_picture(TV_Document_Info* info);
  virtual void begin_picture_all(TV_Document_Info* info);
  virtual void end_picture();
  virtual void end_picture_all();
  virtual void update(const TV_Int_Rectangle& area);
  // Updates the whole window of the current options.
  virtual void update_all();
  virtual void reset_device();

  // The two option records: the device's own and the one the renderer currently draws with.
  TV_Renderer_Options& device_options() { return m_device_options; }
  TV_Renderer_Options& current_options() { return m_current_options; }
  TV_Option_Table& option_table() { return m_option_table; }

  // true puts the host's own standard actions in force (owned by this renderer): the
  // polytriangle, the image and the bitonal image routines. false empties the whole table.
  void set_standard_actions(bool host_actions);

  // The host's own knowledge that the plot was cancelled (for example its cancel button was pressed
  // and the device was told). The host's long drawing routines ask it between scan lines and stop
  // walking once it says yes; unset, nothing stops them.
  void set_cancel_check(std::function<bool()> check) { cancel_check_ = std::move(check); }
  const std::function<bool()>& cancel_check() const { return cancel_check_; }

  template <int Number, class Owner>
  void set_standard_action(Owner* owner,
                           typename TV_Action_Types<Owner, typename TV_Action_Signature<Number>::Arguments>::Function function,
                           int enabled = 1) {
    static_assert(std::is_base_of_v<TV_Renderer_Data, Owner>, "the owner of an action is a renderer");
    static_assert(Number >= 0 && Number < TV_Standard_Action_Count);
    using Bound = typename TV_Action_Types<Owner, typename TV_Action_Signature<Number>::Arguments>::Bound;
    store_action(Number, {owner, std::make_shared<const Bound>(function), 0, enabled});
  }

  // The entry of an action number; an empty entry for a number outside the table.
  const TV_Standard_Action& standard_action(int number) const;

  template <int Number>
  TV_Action_Handle<Number> action() const {
    return TV_Action_Handle<Number>(standard_action(Number));
  }
  // Calls an enabled entry; false when the action is not in force.
  template <int Number, class... A>
  bool call_standard_action(A&&... args) const {
    const auto handle = action<Number>();
    if (!handle) return false;
    handle(std::forward<A>(args)...);
    return true;
  }

 protected:
  TV_Renderer_Options m_device_options;
  TV_Renderer_Options m_current_options;
  TV_Option_Table m_option_table;

 private:
  void store_action(int number, TV_Standard_Action entry);
  std::array<TV_Standard_Action, TV_Standard_Action_Count> actions_;
  std::function<bool()> cancel_check_;
};

class TV_Device_Data : public TV_Renderer_Data {
 public:
  TV_Device_Data() = default;
  ~TV_Device_Data() override;

  // The plotter device interface, which the plot-configuration library's plotter device base
  // provides (it knows definitions and error handlers).
  virtual void set_error_handler(TV_Plotter_Definition* definition) = 0;
  virtual void init_plotter_io(TV_Smart_Pointer<TV_Error_Handler> error_handler) = 0;
  virtual TV_Plotter_Definition* get_plotter_definition() = 0;

  // Banding: the number of bands the device wants (0: the whole page at once) and the rectangle
  // of a band (false: there is none).
  virtual int get_banding_requirements();
  virtual bool get_banding_rectangle(int band, TV_Int_Rectangle& rectangle);
  virtual bool is_preplot_pass();
  virtual bool can_alpha_blend();
  // 0: the device draws no text of its own; the host tessellates it.
  virtual int truetype_text_info();
  virtual void set_true_bounds(const TV_Int_Rectangle& bounds);
  virtual void set_current_viewport_bounds(const TV_Int_Rectangle& bounds);
  virtual bool get_tessellate_text_to_triangles();
  virtual void set_plot_transparency(bool on);
  virtual bool get_plot_transparency();

  TV_Plotter_Options& plotter_options() { return m_plotter_options; }
  const TV_Int_Rectangle& true_bounds() const { return m_true_bounds; }
  const TV_Int_Rectangle& viewport_bounds() const { return m_viewport_bounds; }

 protected:
  TV_Plotter_Options m_plotter_options;

 private:
  TV_Int_Rectangle m_true_bounds;
  TV_Int_Rectangle m_viewport_bounds;
  bool m_plot_transparency = false;
};
