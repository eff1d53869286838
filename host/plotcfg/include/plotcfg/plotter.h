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

class TV_Plotter_Capabilities : public TV_Cloneable {
 public:
  virtual TV_Smart_Pointer<TV_Media_Capabilities> get_media_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_IO_Capabilities> get_io_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Pen_Capabilities> get_phys_pen_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Raster_Capabilities> get_raster_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Linetype_Capabilities> get_linetype_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_ResColorMem_Capabilities> get_res_color_mem_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_InitTerm_Capabilities> get_init_term_capabilities() const = 0;
  virtual TV_Smart_Pointer<TV_Custom_Capabilities> get_custom_capabilities() const = 0;
  virtual void set_media_capabilities(const TV_Media_Capabilities* area) = 0;
  virtual void set_io_capabilities(const TV_Plotter_IO_Capabilities* area) = 0;
  virtual void set_phys_pen_capabilities(const TV_Pen_Capabilities* area) = 0;
  virtual void set_raster_capabilities(const TV_Raster_Capabilities* area) = 0;
  virtual void set_linetype_capabilities(const TV_Linetype_Capabilities* area) = 0;
  virtual void set_res_color_mem_capabilities(const TV_ResColorMem_Capabilities* area) = 0;
  virtual void set_init_term_capabilities(const TV_InitTerm_Capabilities* area) = 0;
  virtual void set_custom_capabilities(const TV_Custom_Capabilities* area) = 0;
  TV_Plotter_Capabilities* clone() const { return static_cast<TV_Plotter_Capabilities*>(clone_object()); }
};

class TV_Std_Plotter_Capabilities : public TV_Clone_Of<TV_Std_Plotter_Capabilities, TV_Plotter_Capabilities> {
 public:
  TV_Smart_Pointer<TV_Media_Capabilities> get_media_capabilities() const override { return media_.get(); }
  TV_Smart_Pointer<TV_Plotter_IO_Capabilities> get_io_capabilities() const override { return io_.get(); }
  TV_Smart_Pointer<TV_Pen_Capabilities> get_phys_pen_capabilities() const override { return pen_.get(); }
  TV_Smart_Pointer<TV_Raster_Capabilities> get_raster_capabilities() const override { return raster_.get(); }
  TV_Smart_Pointer<TV_Linetype_Capabilities> get_linetype_capabilities() const override { return linetype_.get(); }
  TV_Smart_Pointer<TV_ResColorMem_Capabilities> get_res_color_mem_capabilities() const override { return rcm_.get(); }
  TV_Smart_Pointer<TV_InitTerm_Capabilities> get_init_term_capabilities() const override { return init_term_.get(); }
  TV_Smart_Pointer<TV_Custom_Capabilities> get_custom_capabilities() const override { return custom_.get(); }
  void set_media_capabilities(const TV_Media_Capabilities* area) override;
  void set_io_capabilities(const TV_Plotter_IO_Capabilities* area) override;
  void set_phys_pen_capabilities(const TV_Pen_Capabilities* area) override;
  void set_raster_capabilities(const TV_Raster_Capabilities* area) override;
  void set_linetype_capabilities(const TV_Linetype_Capabilities* area) override;
  void set_res_color_mem_capabilities(const TV_ResColorMem_Capabilities* area) override;
  void set_init_term_capabilities(const TV_InitTerm_Capabilities* area) override;
  void set_custom_capabilities(const TV_Custom_Capabilities* area) override;

 private:
  TV_Deep_Pointer<TV_Media_Capabilities> media_;
  TV_Deep_Pointer<TV_Plotter_IO_Capabilities> io_;
  TV_Deep_Pointer<TV_Pen_Capabilities> pen_;
  TV_Deep_Pointer<TV_Raster_Capabilities> raster_;
  TV_Deep_Pointer<TV_Linetype_Capabilities> linetype_;
  TV_Deep_Pointer<TV_ResColorMem_Capabilities> rcm_;
  TV_Deep_Pointer<TV_InitTerm_Capabilities> init_term_;
  TV_Deep_Pointer<TV_Custom_Capabilities> custom_;
};

class TV_Plotter_Configuration : public TV_Cloneable {
 public:
  virtual TV_Smart_Pointer<TV_Media_Configuration> get_media_configuration() const = 0;
  virtual TV_Smart_Pointer<TV_Plotter_IO_Configuration> get_io_configuration() const = 0;
  virtual TV_Smart_Pointer<TV_ResColorMem_Configuration> get_res_color_mem_configuration() const = 0;
  virtual TV_Smart_Pointer<TV_InitTerm_Configuration> get_init_term_configuration() const = 0;
  virtual TV_Smart_Pointer<TV_Pen_Configuration> get_phys_pen_configuration() const = 0;
  virtual TV_Smart_Pointer<TV_Custom_Configurations> get_custom_configuration() const = 0;
  // Whether the host validated the configuration, and whether it is the default one.
  virtual bool get_validated() const = 0;
  virtual bool get_default() const = 0;
  virtual void set_media_configuration(const TV_Media_Configuration* area) = 0;
  virtual void set_io_configuration(const TV_Plotter_IO_Configuration* area) = 0;
  virtual void set_res_color_mem_configuration(const TV_ResColorMem_Configuration* area) = 0;
  virtual void set_init_term_configuration(const TV_InitTerm_Configuration* area) = 0;
  virtual void set_phys_pen_configuration(const TV_Pen_Configuration* area) = 0;
  virtual void set_custom_configuration(const TV_Custom_Configurations* area) = 0;
  TV_Plotter_Configuration* clone() const { return static_cast<TV_Plotter_Configuration*>(clone_object()); }
};

class TV_Std_Plotter_Configuration : public TV_Clone_Of<TV_Std_Plotter_Configuration, TV_Plotter_Configuration> {
 public:
  TV_Smart_Pointer<TV_Media_Configuration> get_media_configuration() const override { return media_.get(); }
  TV_Smart_Pointer<TV_Plotter_IO_Configuration> get_io_configuration() const override { return io_.get(); }
  TV_Smart_Pointer<TV_ResColorMem_Configuration> get_res_color_mem_configuration() const override { return rcm_.get(); }
  TV_Smart_Pointer<TV_InitTerm_Configuration> get_init_term_configuration() const override { return init_term_.get(); }
  TV_Smart_Pointer<TV_Pen_Configuration> get_phys_pen_configuration() const override { return pen_.get(); }
  TV_Smart_Pointer<TV_Custom_Configurations> get_custom_configuration() const override { return custom_.get(); }
  bool get_validated() const override { return validated_; }
  bool get_default() const override { return default_; }
  void set_validated(bool on) { validated_ = on; }
  void set_default(bool on) { default_ = on; }
  void set_media_configuration(const TV_Media_Configuration* area) override;
  void set_io_configuration(const TV_Plotter_IO_Configuration* area) override;
  void set_res_color_mem_configuration(const TV_ResColorMem_Configuration* area) override;
  void set_init_term_configuration(const TV_InitTerm_Configuration* area) override;
  void set_phys_pen_configuration(const TV_Pen_Configuration* area) override;
  void set_custom_configuration(const TV_Custom_Configurations* area) override;

 private:
  TV_Deep_Pointer<TV_Media_Configuration> media_;
  TV_Deep_Pointer<TV_Plotter_IO_Configuration> io_;
  TV_Deep_Pointer<TV_ResColorMem_Configuration> rcm_;
  TV_Deep_Pointer<TV_InitTerm_Configuration> init_term_;
  TV_Deep_Pointer<TV_Pen_Configuration> pen_;
  TV_Deep_Pointer<TV_Custom_Configurations> custom_;
  bool validated_ = false;
  bool default_ = true;
};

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
