// The smaller areas of the capabilities and configuration: I/O, pens, raster, line types and the
// initialisation and termination strings. The driver creates them empty and leaves them to the host.
#pragma once
#include <utility>
#include <vector>

#include "plotcfg/object_base.h"
#include "plotcfg/rescolormem.h"

// A record of set_capability_flag calls, in call order; copies keep it.
class TV_Capability_Flags {
 public:
  // Every call appends one pair, duplicates included, so setting (5, 3) twice leaves two entries.
  void set_capability_flag(int group, int flag) { flags_.emplace_back(group, flag); }
  const std::vector<std::pair<int, int>>& get_capability_flags() const { return flags_; }
  bool has_capability_flag(int group, int flag) const;

 private:
  std::vector<std::pair<int, int>> flags_;
};

// I/O: ports, methods and line settings.
class TV_Baud_Rate : public TV_Clone_Of<TV_Baud_Rate, TV_Named_Object> {};
class TV_Baud_Rate_List : public TV_Clone_Of<TV_Baud_Rate_List, TV_Named_Object_List<TV_Baud_Rate>> {};
class TV_Parity_List : public TV_Clone_Of<TV_Parity_List, TV_Named_Object_List<TV_Baud_Rate>> {};
class TV_Handshake_List : public TV_Clone_Of<TV_Handshake_List, TV_Named_Object_List<TV_Baud_Rate>> {};
class TV_Protocol : public TV_Clone_Of<TV_Protocol, TV_Named_Object> {};
class TV_Protocol_List : public TV_Clone_Of<TV_Protocol_List, TV_Named_Object_List<TV_Protocol>> {};
class TV_IO_Method : public TV_Clone_Of<TV_IO_Method, TV_Named_Object> {};
class TV_IO_Method_List : public TV_Clone_Of<TV_IO_Method_List, TV_Named_Object_List<TV_IO_Method>> {};
class TV_IO_Port : public TV_Clone_Of<TV_IO_Port, TV_Named_Object> {};
class TV_IO_Port_List : public TV_Clone_Of<TV_IO_Port_List, TV_Named_Object_List<TV_IO_Port>> {};

// Combines cloning through TV_Clone_Of with the flag record, so set_capability_flag is callable on
// the I/O capabilities directly.
class TV_Plotter_IO_Capabilities : public TV_Clone_Of<TV_Plotter_IO_Capabilities, TV_Cloneable>,
                                   public TV_Capability_Flags {
 public:
  const TV_IO_Method_List& get_io_method_list() const { return methods_; }
  // Methods and ports go into separate lists, each through that list's own add.
  void add_io_method(const TV_IO_Method* method) { methods_.add(method); }
  const TV_IO_Port_List& get_io_port_list() const { return ports_; }
  void add_io_port(const TV_IO_Port* port) { ports_.add(port); }

 private:
  TV_IO_Method_List methods_;
  TV_IO_Port_List ports_;
};

// Port and method are chosen by name only; nothing here checks them against the capabilities'
// lists.
class TV_Plotter_IO_Configuration : public TV_Clone_Of<TV_Plotter_IO_Configuration, TV_Cloneable> {
 public:
  const WCHAR* get_port_name() const { return port_; }
  void set_port_name(const WCHAR* port) { port_ = port; }
  const WCHAR* get_method_name() const { return method_; }
  void set_method_name(const WCHAR* method) { method_ = method; }

 private:
  TV_String port_;
  TV_String method_;
};
// The validators of each area declare no members of their own.
class TV_Plotter_IO_Validator : public TV_Clone_Of<TV_Plotter_IO_Validator, TV_Cloneable> {};

// Pens.
class TV_Pen : public TV_Clone_Of<TV_Pen, TV_Named_Object> {
 public:
  float get_width() const { return width_; }
  void set_width(float width) { width_ = width; }

 private:
  // A pen is 0.25 wide until set_width; this class puts no bound on the value.
  float width_ = 0.25f;
};
class TV_Pen_List : public TV_Clone_Of<TV_Pen_List, TV_Named_Object_List<TV_Pen>> {};
class TV_Pen_Capabilities : public TV_Clone_Of<TV_Pen_Capabilities, TV_Cloneable> {
 public:
  int get_max_pens() const { return max_pens_; }
  void set_max_pens(int count) { max_pens_ = count; }

 private:
  // Zero until set; the count is not compared with any pen list.
  int max_pens_ = 0;
};
class TV_Pen_Configuration : public TV_Clone_Of<TV_Pen_Configuration, TV_Cloneable> {
 public:
  const TV_Pen_List& get_pen_list() const { return pens_; }
  void add_pen(const TV_Pen* pen) { pens_.add(pen); }

 private:
  TV_Pen_List pens_;
};
class TV_Pen_Validator : public TV_Clone_Of<TV_Pen_Validator, TV_Cloneable> {};

// Raster and line types.
class TV_Raster_Capabilities : public TV_Clone_Of<TV_Raster_Capabilities, TV_Cloneable> {
 public:
  const TV_Dithering_List& get_dithering_list() const { return dithering_; }
  void add_dithering_method(const TV_Dithering_Method* method) { dithering_.add(method); }

 private:
  TV_Dithering_List dithering_;
};
class TV_Linetype_Capabilities : public TV_Clone_Of<TV_Linetype_Capabilities, TV_Cloneable> {
 public:
  bool get_hardware_linetypes() const { return hardware_; }
  void set_hardware_linetypes(bool on) { hardware_ = on; }

 private:
  // Hardware line types are off until turned on.
  bool hardware_ = false;
};

// Initialisation and termination strings sent around a plot.
class TV_InitTerm_Capabilities : public TV_Clone_Of<TV_InitTerm_Capabilities, TV_Cloneable> {
 public:
  bool get_editable() const { return editable_; }
  void set_editable(bool on) { editable_ = on; }

 private:
  // Not editable until set_editable(true).
  bool editable_ = false;
};
class TV_InitTerm_Configuration : public TV_Clone_Of<TV_InitTerm_Configuration, TV_Cloneable> {
 public:
  const WCHAR* get_init_string() const { return init_; }
  void set_init_string(const WCHAR* text) { init_ = text; }
  const WCHAR* get_term_string() const { return term_; }
  void set_term_string(const WCHAR* text) { term_ = text; }

 private:
  // Both strings start empty-constructed until the setters replace them.
  TV_String init_;
  TV_String term_;
};
class TV_InitTerm_Validator : public TV_Clone_Of<TV_InitTerm_Validator, TV_Cloneable> {};
