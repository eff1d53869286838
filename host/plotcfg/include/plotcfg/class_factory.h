// The plotter class factory: the host creates every object of a plotter driver through it, and a
// driver derives its own factory to make its own definition, capabilities and configuration.
//
// Every creator is const and returns a new object made with TV_Object's operator new, owned by the
// caller; null when that allocation fails. An exception of the product's constructor reaches the
// caller (the memory is released). The standard factory's products are the host's default objects.
#pragma once
#include "plotcfg/plotter.h"

// The creators in slot order: X(name, result type, standard product, parameters, arguments).
// TD_Create_<name> returns <result type>*.
#define TV_PLOTCFG_CREATORS(X)                                                                              \
  X(Caps_Loader, TV_Caps_Loader, TV_Caps_Loader, (TV_Smart_Pointer<TV_Error_Handler> handler), (handler))  \
  X(Long_Custom_Data, TV_Custom_Data, TV_Std_Long_Custom_Data, (), ())                                     \
  X(Double_Custom_Data, TV_Custom_Data, TV_Std_Double_Custom_Data, (), ())                                 \
  X(Boolean_Custom_Data, TV_Custom_Data, TV_Std_Boolean_Custom_Data, (), ())                               \
  X(String_Custom_Data, TV_Custom_Data, TV_Std_String_Custom_Data, (), ())                                 \
  X(Raw_Custom_Data, TV_Custom_Data, TV_Std_Raw_Custom_Data, (), ())                                       \
  X(Custom_Capability_Value, TV_Custom_Capability_Value, TV_Custom_Capability_Value, (), ())               \
  X(Custom_Capability_Value_List, TV_Custom_Capability_Value_List, TV_Custom_Capability_Value_List, (), ()) \
  X(Custom_Capability, TV_Custom_Capability, TV_Custom_Capability, (), ())                                 \
  X(Custom_Capability_List, TV_Custom_Capability_List, TV_Custom_Capability_List, (), ())                  \
  X(Custom_Capabilities, TV_Custom_Capabilities, TV_Custom_Capabilities, (), ())                           \
  X(Custom_Config_Item, TV_Custom_Config_Item, TV_Custom_Config_Item, (), ())                              \
  X(Custom_Config_Item_List, TV_Custom_Config_Item_List, TV_Custom_Config_Item_List, (), ())               \
  X(Custom_Configurations, TV_Custom_Configurations, TV_Custom_Configurations, (), ())                     \
  X(Custom_Validator, TV_Custom_Validator, TV_Custom_Validator, (), ())                                    \
  X(InitTerm_Capabilities, TV_InitTerm_Capabilities, TV_InitTerm_Capabilities, (), ())                    \
  X(InitTerm_Configuration, TV_InitTerm_Configuration, TV_InitTerm_Configuration, (), ())                  \
  X(InitTerm_Validator, TV_InitTerm_Validator, TV_InitTerm_Validator, (), ())                              \
  X(Baud_Rate, TV_Baud_Rate, TV_Baud_Rate, (), ())                                                         \
  X(Baud_Rate_List, TV_Baud_Rate_List, TV_Baud_Rate_List, (), ())                                          \
  X(Parity_List, TV_Parity_List, TV_Parity_List, (), ())                                                   \
  X(Handshake_List, TV_Handshake_List, TV_Handshake_List, (), ())                                          \
  X(Protocol, TV_Protocol, TV_Protocol, (), ())                                                            \
  X(Protocol_List, TV_Protocol_List, TV_Protocol_List, (), ())                                             \
  X(IO_Method, TV_IO_Method, TV_IO_Method, (), ())                                                         \
  X(IO_Method_List, TV_IO_Method_List, TV_IO_Method_List, (), ())                                          \
  X(IO_Port, TV_IO_Port, TV_IO_Port, (), ())                                                               \
  X(IO_Port_List, TV_IO_Port_List, TV_IO_Port_List, (), ())                                                \
  X(Plotter_IO_Configuration, TV_Plotter_IO_Configuration, TV_Plotter_IO_Configuration, (), ())            \
  X(Plotter_IO_Capabilities, TV_Plotter_IO_Capabilities, TV_Plotter_IO_Capabilities, (), ())              \
  X(Plotter_IO_Validator, TV_Plotter_IO_Validator, TV_Plotter_IO_Validator, (), ())                        \
  X(Plotter_IO, TV_Plotter_IO, TV_Plotter_IO, (TV_Smart_Pointer<TV_Error_Handler> handler), (handler))     \
  X(Linetype_Capabilities, TV_Linetype_Capabilities, TV_Linetype_Capabilities, (), ())                     \
  X(Media_Capabilities, TV_Media_Capabilities, TV_Media_Capabilities, (), ())                              \
  X(Media_Configuration, TV_Media_Configuration, TV_Media_Configuration, (), ())                           \
  X(Media_Description, TV_Media_Description, TV_Media_Description, (), ())                                 \
  X(Media_Description_List, TV_Media_Description_List, TV_Media_Description_List, (), ())                 \
  X(Media_Destination, TV_Media_Destination, TV_Media_Destination, (), ())                                 \
  X(Media_Collating, TV_Media_Collating, TV_Media_Collating, (), ())                                       \
  X(Media_Stapling, TV_Media_Stapling, TV_Media_Stapling, (), ())                                          \
  X(Media_Cutting, TV_Media_Cutting, TV_Media_Cutting, (), ())                                             \
  X(Media_Folding, TV_Media_Folding, TV_Media_Folding, (), ())                                             \
  X(Media_Settings, TV_Media_Settings, TV_Media_Settings, (), ())                                          \
  X(Media_Collating_List, TV_Media_Collating_List, TV_Media_Collating_List, (), ())                        \
  X(Media_Stapling_List, TV_Media_Stapling_List, TV_Media_Stapling_List, (), ())                           \
  X(Media_Cutting_List, TV_Media_Cutting_List, TV_Media_Cutting_List, (), ())                              \
  X(Media_Folding_List, TV_Media_Folding_List, TV_Media_Folding_List, (), ())                              \
  X(Media_Destination_List, TV_Media_Destination_List, TV_Media_Destination_List, (), ())                  \
  X(Media_Size, TV_Media_Size, TV_Media_Size, (), ())                                                      \
  X(Media_Size_List, TV_Media_Size_List, TV_Media_Size_List, (), ())                                       \
  X(Media_Size_In_Source, TV_Media_Size_In_Source, TV_Media_Size_In_Source, (), ())                        \
  X(Media_Size_Name_List, TV_Media_Size_Name_List, TV_Media_Size_Name_List, (), ())                        \
  X(Media_Source, TV_Media_Source, TV_Media_Source, (), ())                                                \
  X(Media_Source_Entry, TV_Media_Source_Entry, TV_Media_Source_Entry, (), ())                              \
  X(Media_Source_Entry_List, TV_Media_Source_Entry_List, TV_Media_Source_Entry_List, (), ())               \
  X(Media_Source_List, TV_Media_Source_List, TV_Media_Source_List, (), ())                                 \
  X(Media_Validator, TV_Media_Validator, TV_Media_Validator, (), ())                                       \
  X(Media_Type, TV_Media_Type, TV_Media_Type, (), ())                                                      \
  X(Media_Type_List, TV_Media_Type_List, TV_Media_Type_List, (), ())                                       \
  X(Model, TV_Model, TV_Model, (), ())                                                                     \
  X(Model_List, TV_Model_List, TV_Model_List, (), ())                                                      \
  X(Family, TV_Family, TV_Family, (), ())                                                                  \
  X(Family_List, TV_Family_List, TV_Family_List, (), ())                                                   \
  X(Meta_Capabilities, TV_Meta_Capabilities, TV_Meta_Capabilities, (), ())                                 \
  X(Pen_Capabilities, TV_Pen_Capabilities, TV_Pen_Capabilities, (), ())                                   \
  X(Pen_Configuration, TV_Pen_Configuration, TV_Pen_Configuration, (), ())                                 \
  X(Pen, TV_Pen, TV_Pen, (), ())                                                                           \
  X(Pen_List, TV_Pen_List, TV_Pen_List, (), ())                                                            \
  X(Pen_Validator, TV_Pen_Validator, TV_Pen_Validator, (), ())                                             \
  X(Raster_Capabilities, TV_Raster_Capabilities, TV_Raster_Capabilities, (), ())                           \
  X(Mem_Area, TV_Mem_Area, TV_Mem_Area, (), ())                                                            \
  X(Mem_Area_List, TV_Mem_Area_List, TV_Mem_Area_List, (), ())                                             \
  X(Dither_Matrix, TV_Dither_Matrix, TV_Dither_Matrix, (), ())                                             \
  X(Dither_Matrix_List, TV_Dither_Matrix_List, TV_Dither_Matrix_List, (), ())                              \
  X(Dithering_Method, TV_Dithering_Method, TV_Dithering_Method, (), ())                                    \
  X(Dithering_List, TV_Dithering_List, TV_Dithering_List, (), ())                                          \
  X(Resolution, TV_Resolution, TV_Resolution, (), ())                                                      \
  X(Resolution_List, TV_Resolution_List, TV_Resolution_List, (), ())                                       \
  X(ResColorMem, TV_ResColorMem, TV_ResColorMem, (), ())                                                   \
  X(ResColorMem_List, TV_ResColorMem_List, TV_ResColorMem_List, (), ())                                    \
  X(ResColorMem_Settings, TV_ResColorMem_Settings, TV_ResColorMem_Settings, (), ())                        \
  X(ResColorMem_Capabilities, TV_ResColorMem_Capabilities, TV_ResColorMem_Capabilities, (), ())            \
  X(ResColorMem_Configuration, TV_ResColorMem_Configuration, TV_ResColorMem_Configuration, (), ())         \
  X(ResColorMem_Validator, TV_ResColorMem_Validator, TV_ResColorMem_Validator, (), ())                     \
  X(Plotter_Validator, TV_Plotter_Validator, TV_Plotter_Validator, (), ())                                 \
  X(Plotter_Capabilities, TV_Plotter_Capabilities, TV_Std_Plotter_Capabilities,                            \
    (const WCHAR* a, const WCHAR* b, const WCHAR* c), ())                                                  \
  X(Caps_Name_List_Object, TV_Caps_Name_List_Object, TV_Caps_Name_List_Object, (), ())                     \
  X(Caps_Name_List, TV_Caps_Name_List, TV_Caps_Name_List, (), ())                                          \
  X(Plotter_Configuration, TV_Plotter_Configuration, TV_Std_Plotter_Configuration,                         \
    (const WCHAR* a, const WCHAR* b, const WCHAR* c), ())                                                  \
  X(Plotter_Definition, TV_Plotter_Definition, TV_Std_Plotter_Definition,                                  \
    (TV_Smart_Pointer<TV_Error_Handler> handler), (handler))                                               \
  X(Shoebox, TV_Shoebox, TV_Shoebox, (), ())                                                               \
  X(Draftix_Shoebox, TV_Draftix_Shoebox, TV_Draftix_Shoebox, (), ())

// Expands each list entry into a pure virtual const creator using only its name, result and
// parameter columns. The Plotter_Capabilities entry becomes virtual TV_Plotter_Capabilities*
// TD_Create_Plotter_Capabilities(const WCHAR* a, const WCHAR* b, const WCHAR* c) const = 0. The
// macro is undefined right after use so the same name can carry the overriding form below.
#define TV_PLOTCFG_DECLARE_CREATOR(name, result, product, params, args) virtual result* TD_Create_##name params const = 0;
// Declares no data of its own and leaves every creator pure virtual, so a factory is only usable
// through a class that implements all of them.
class TV_Plotter_Class_Factory : public TV_Object {
 public:
  // The creators are declared in list order, so adding, removing or moving an entry of
  // TV_PLOTCFG_CREATORS changes the position of every later creator in each factory's virtual
  // functions.
  TV_PLOTCFG_CREATORS(TV_PLOTCFG_DECLARE_CREATOR)
};
#undef TV_PLOTCFG_DECLARE_CREATOR

// The same list redeclared with override, so each standard creator matches its slot's result and
// parameters exactly. The definitions build new product args. Caps_Loader, Plotter_IO and
// Plotter_Definition pass the error handler on. Plotter_Capabilities and Plotter_Configuration
// accept three texts but build their product with no arguments.
#define TV_PLOTCFG_DECLARE_CREATOR(name, result, product, params, args) result* TD_Create_##name params const override;
// Eight entries make a product of a type other than the declared result. They are the five custom
// data creators, which make TV_Std_*_Custom_Data behind TV_Custom_Data, plus Plotter_Capabilities,
// Plotter_Configuration and Plotter_Definition, which make their TV_Std_ classes. Every other
// creator makes exactly its result type.
class TV_Std_Plotter_Class_Factory : public TV_Plotter_Class_Factory {
 public:
  // Both expansions read one list, so a new entry gets its pure virtual slot and its standard
  // override together.
  TV_PLOTCFG_CREATORS(TV_PLOTCFG_DECLARE_CREATOR)
};
#undef TV_PLOTCFG_DECLARE_CREATOR
