// The plotter capabilities and configuration containers, the plotter definition that carries them,
// and the caps loader interface.
//
// Ownership: the area setters and set_shoebox copy what they are given (a failed copy throws the
// host's TV_Error 100, what "copy"); set_meta_capabilities, set_plotter_capabilities and
// set_plotter_configuration take the object over. Getters hand out counted pointers to the held
// objects, null when absent. clone() is deep.
#pragma once
#include "plotcfg/areas.h"
#include "plotcfg/custom.h"
#include "plotcfg/media.h"
#include "plotcfg/meta.h"
#include "plotcfg/plotter_io.h"
#include "plotcfg/rescolormem.h"
#include "plotcfg/shoebox.h"

class TV_Plotter_Class_Factory;
class TV_Palette;  // the graphics toolkit's palette (host/tovik)

// The areas of the capabilities and of the configuration, in slot order: X(name, area type). Each
// area has get_<name> (a counted pointer to the held area, null when absent) and set_<name>
// (keeps a copy).
#define TV_PLOTCFG_CAPABILITY_AREAS(X)                        \
  X(media_capabilities, TV_Media_Capabilities)                \
  X(io_capabilities, TV_Plotter_IO_Capabilities)              \
  X(phys_pen_capabilities, TV_Pen_Capabilities)               \
  X(raster_capabilities, TV_Raster_Capabilities)              \
  X(linetype_capabilities, TV_Linetype_Capabilities)          \
  X(res_color_mem_capabilities, TV_ResColorMem_Capabilities)  \
  X(init_term_capabilities, TV_InitTerm_Capabilities)         \
  X(custom_capabilities, TV_Custom_Capabilities)
#define TV_PLOTCFG_CONFIGURATION_AREAS(X)                       \
  X(media_configuration, TV_Media_Configuration)                \
  X(io_configuration, TV_Plotter_IO_Configuration)              \
  X(res_color_mem_configuration, TV_ResColorMem_Configuration)  \
  X(init_term_configuration, TV_InitTerm_Configuration)         \
  X(phys_pen_configuration, TV_Pen_Configuration)               \
  X(custom_configuration, TV_Custom_Configurations)

#define TV_PLOTCFG_AREA_GETTER(name, Area) virtual TV_Smart_Pointer<Area> get_##name() const = 0;
#define TV_PLOTCFG_AREA_SETTER(name, Area) virtual void set_##name(const Area* area) = 0;
#define TV_PLOTCFG_AREA_OVERRIDES(name, Area)                                        \
  TV_Smart_Pointer<Area> get_##name() const override { return name##_.get(); }        \
  void set_##name(const Area* area) override { name##_.set_copy(area, where_##name); }
#define TV_PLOTCFG_AREA_MEMBER(name, Area) \
  TV_Deep_Pointer<Area> name##_;           \
  static const WCHAR* const where_##name;

class TV_Plotter_Capabilities : public TV_Cloneable {
 public:
  TV_PLOTCFG_CAPABILITY_AREAS(TV_PLOTCFG_AREA_GETTER)
  TV_PLOTCFG_CAPABILITY_AREAS(TV_PLOTCFG_AREA_SETTER)
  TV_Plotter_Capabilities* clone() const { return static_cast<TV_Plotter_Capabilities*>(clone_object()); }
};

class TV_Std_Plotter_Capabilities : public TV_Clone_Of<TV_Std_Plotter_Capabilities, TV_Plotter_Capabilities> {
 public:
  TV_PLOTCFG_CAPABILITY_AREAS(TV_PLOTCFG_AREA_OVERRIDES)

 private:
  TV_PLOTCFG_CAPABILITY_AREAS(TV_PLOTCFG_AREA_MEMBER)
};

class TV_Plotter_Configuration : public TV_Cloneable {
 public:
  TV_PLOTCFG_CONFIGURATION_AREAS(TV_PLOTCFG_AREA_GETTER)
  // Whether the host validated the configuration, and whether it is the default one.
  virtual bool get_validated() const = 0;
  virtual bool get_default() const = 0;
  TV_PLOTCFG_CONFIGURATION_AREAS(TV_PLOTCFG_AREA_SETTER)
  TV_Plotter_Configuration* clone() const { return static_cast<TV_Plotter_Configuration*>(clone_object()); }
};

class TV_Std_Plotter_Configuration : public TV_Clone_Of<TV_Std_Plotter_Configuration, TV_Plotter_Configuration> {
 public:
  TV_PLOTCFG_CONFIGURATION_AREAS(TV_PLOTCFG_AREA_OVERRIDES)
  bool get_validated() const override { return validated_; }
  bool get_default() const override { return default_; }
  void set_validated(bool on) { validated_ = on; }
  void set_default(bool on) { default_ = on; }

 private:
  TV_PLOTCFG_CONFIGURATION_AREAS(TV_PLOTCFG_AREA_MEMBER)
  bool validated_ = false;
  bool default_ = true;
};

#undef TV_PLOTCFG_AREA_GETTER
#undef TV_PLOTCFG_AREA_SETTER
#undef TV_PLOTCFG_AREA_OVERRIDES
#undef TV_PLOTCFG_AREA_MEMBER

class TV_Plotter_Validator : public TV_Clone_Of<TV_Plotter_Validator, TV_Cloneable> {
 public:
  // True when the media and the resolution-colour-memory choice fit the capabilities.
  bool validate(const TV_Plotter_Capabilities& capabilities, const TV_Plotter_Configuration& configuration) const;
};

class TV_Plotter_Definition : public TV_Object {
 public:
  virtual TV_Smart_Pointer<TV_Meta_Capabilities> get_meta_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_Capabilities> get_plotter_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_Capabilities> get_bidi_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_Configuration> get_plotter_configuration() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_Configuration> get_bidi_configuration() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_Validator> get_plotter_validator() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_Class_Factory> get_class_factory() const = 0;
  virtual TV_Smart_Pointer<TV_Shoebox> get_shoebox() const = 0;
  virtual TV_Smart_Pointer<TV_Error_Handler> get_error_handler() const = 0;
  virtual void set_meta_capabilities(TV_Meta_Capabilities* meta) = 0;
  virtual void set_plotter_capabilities(TV_Plotter_Capabilities* capabilities) = 0;
  virtual void set_plotter_configuration(TV_Plotter_Configuration* configuration) = 0;
  virtual void set_shoebox(const TV_Shoebox* shoebox) = 0;
  virtual bool DevmodeConfigure(HWND parent) = 0;
  virtual bool Custom_Config_UI_Available() = 0;
  virtual bool CustomConfigure(HWND parent) = 0;
  virtual bool Longplot_UI_Available() = 0;
  virtual bool LongplotUI(HWND parent) = 0;
  virtual bool get_driver_hints_helpfile(TV_String& help_file, TV_String& topic) = 0;
  // Adjusts the palette to the device's true colours; true when it changed something.
  virtual bool get_true_device_colors(TV_Smart_Pointer<TV_Palette> palette) const = 0;
};

// The host's standard definition. It offers no dialogs of its own (the UI operations answer
// false) and no help file.
class TV_Std_Plotter_Definition : public TV_Plotter_Definition {
 public:
  explicit TV_Std_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler> handler = nullptr);
  ~TV_Std_Plotter_Definition() override;
  TV_Std_Plotter_Definition(const TV_Std_Plotter_Definition&) = delete;
  TV_Std_Plotter_Definition& operator=(const TV_Std_Plotter_Definition&) = delete;
  TV_Smart_Pointer<TV_Meta_Capabilities> get_meta_capabilities() const override { return meta_; }
  TV_Smart_Pointer<TV_Plotter_Capabilities> get_plotter_capabilities() const override { return capabilities_; }
  TV_Smart_Pointer<TV_Plotter_Capabilities> get_bidi_capabilities() const override { return nullptr; }
  TV_Smart_Pointer<TV_Plotter_Configuration> get_plotter_configuration() const override { return configuration_; }
  TV_Smart_Pointer<TV_Plotter_Configuration> get_bidi_configuration() const override { return nullptr; }
  TV_Smart_Pointer<TV_Plotter_Validator> get_plotter_validator() const override { return nullptr; }
  TV_Smart_Pointer<TV_Plotter_Class_Factory> get_class_factory() const override;
  TV_Smart_Pointer<TV_Shoebox> get_shoebox() const override { return shoebox_.get(); }
  TV_Smart_Pointer<TV_Error_Handler> get_error_handler() const override { return handler_; }
  void set_meta_capabilities(TV_Meta_Capabilities* meta) override { meta_ = meta; }
  void set_plotter_capabilities(TV_Plotter_Capabilities* capabilities) override { capabilities_ = capabilities; }
  void set_plotter_configuration(TV_Plotter_Configuration* configuration) override { configuration_ = configuration; }
  void set_shoebox(const TV_Shoebox* shoebox) override { shoebox_.set_copy(shoebox, u"TV_Std_Plotter_Definition::set_shoebox"); }
  bool DevmodeConfigure(HWND) override { return false; }
  bool Custom_Config_UI_Available() override { return false; }
  bool CustomConfigure(HWND) override { return false; }
  bool Longplot_UI_Available() override { return false; }
  bool LongplotUI(HWND) override { return false; }
  bool get_driver_hints_helpfile(TV_String&, TV_String&) override { return false; }
  // Leaves the palette as it is.
  bool get_true_device_colors(TV_Smart_Pointer<TV_Palette> palette) const override;

 protected:
  // The definition's class factory; null until a derived definition sets one.
  TV_Smart_Pointer<TV_Plotter_Class_Factory> m_cf;

 private:
  TV_Smart_Pointer<TV_Error_Handler> handler_;
  TV_Smart_Pointer<TV_Meta_Capabilities> meta_;
  TV_Smart_Pointer<TV_Plotter_Capabilities> capabilities_;
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration_;
  TV_Deep_Pointer<TV_Shoebox> shoebox_;
};

// Reads a driver's capabilities from its data into a definition.
class TV_Caps_Loader : public TV_Object {
 public:
  // Replace: the lists filled by the load are emptied first; Merge: what is read is added.
  enum Load_Policy { Replace = 0, Merge = 1 };
  explicit TV_Caps_Loader(TV_Smart_Pointer<TV_Error_Handler> handler = nullptr) : handler_(handler) {}
  // The standard loader has no data to read: false.
  virtual bool Load(TV_Smart_Pointer<TV_Plotter_Definition> definition, Load_Policy policy);
  TV_Smart_Pointer<TV_Error_Handler> get_error_handler() const { return handler_; }

 private:
  TV_Smart_Pointer<TV_Error_Handler> handler_;
};
