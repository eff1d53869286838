// The Custom Properties dialog as the host opens it: from the plug-in loaded from disk, through the
// definition its exported class factory makes, with the items the host makes from the DRC file's
// custom capabilities.
#include <gtest/gtest.h>

#include <memory>

#include "custom_dialog_fixture.h"
#include "plotcfg/class_factory.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using zwin::control::user::click;
using zwin::control::user::select;

struct HostOpensTest : CustomDialogTest {
  std::unique_ptr<TV_Plotter_Class_Factory> factory;
  TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;

  void SetUp() override {
    CustomDialogTest::SetUp();
    auto construct = reinterpret_cast<void (*)(void*)>(GetProcAddress(module(), "_ZN31TV_RASTER_Plotter_Class_FactoryC1Ev"));
    ASSERT_NE(construct, nullptr);
    void* memory = TV_Object::operator new(sizeof(TV_Std_Plotter_Class_Factory));
    construct(memory);
    factory.reset(static_cast<TV_Plotter_Class_Factory*>(memory));
  }
  void TearDown() override {
    factory.reset();
    CustomDialogTest::TearDown();
  }

  // A definition as the host prepares it: capabilities from the DRC file, a default item for each
  // custom capability, and the first colour setting at its first resolution.
  TV_Smart_Pointer<TV_Plotter_Definition> prepared_definition() {
    TV_Smart_Pointer<TV_Plotter_Definition> definition = factory->TD_Create_Plotter_Definition(handler);
    std::unique_ptr<TV_Caps_Loader> loader(factory->TD_Create_Caps_Loader(handler));
    EXPECT_TRUE(loader->Load(definition, TV_Caps_Loader::Replace));
    auto capabilities = definition->get_plotter_capabilities();
    auto configuration = definition->get_plotter_configuration();
    configuration->get_custom_configuration()->add_defaults(*capabilities->get_custom_capabilities());
    configuration->get_res_color_mem_configuration()->select(*capabilities->get_res_color_mem_capabilities(), 0, 0);
    return definition;
  }
};

TEST_F(HostOpensTest, TheLoadedPlugInRunsTheDialogAndWritesTheItemsOnOK) {
  TV_Smart_Pointer<TV_Plotter_Definition> definition = prepared_definition();
  auto settings = definition->get_plotter_configuration()->get_res_color_mem_configuration()->get_rescolormem_settings();
  const std::u16string gamma_key =
      settings->get_resolution_xy()->get_resolution_xy()[0] == 360.0f ? u"GammaMode_360" : u"GammaMode_720";
  auto gamma = [&] {
    LONG value = -1;
    definition->get_plotter_configuration()
        ->get_custom_configuration()
        ->find_custom_config_item(gamma_key.c_str())
        ->get_config_value()
        ->get_value(value);
    return value;
  };

  zwin::control::script({select(1012, 2), click(IDCANCEL)});
  EXPECT_FALSE(definition->CustomConfigure(host_window()));
  EXPECT_EQ(gamma(), 0);

  zwin::control::script({select(1012, 2), click(IDOK)});
  EXPECT_TRUE(definition->CustomConfigure(host_window()));
  EXPECT_EQ(gamma(), 2);
  EXPECT_TRUE(fs::exists(definitions_file()));
  EXPECT_EQ(zwin::control::script_left(), 0u);
}

}  // namespace
