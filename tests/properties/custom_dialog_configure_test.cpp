// The host's way into the Custom Properties dialog: CustomConfigure of the driver's plotter
// definition.
#include <gtest/gtest.h>

#include "custom_dialog_fixture.h"
#include "entry/rasterpldef.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using zwin::control::user::click;
using zwin::control::user::select;

// The driver's definition, made from the loaded copy, with the host's custom items in its plot
// configuration.
struct ConfigureTest : CustomDialogTest {
  TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;
  TV_Smart_Pointer<TV_RASTER_Plotter_Definition> definition;
  // Held by pointer so TearDown can drop the host items before the definition's reference is
  // released.
  std::unique_ptr<HostDefinition> items;

  void SetUp() override {
    CustomDialogTest::SetUp();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    definition = new TV_RASTER_Plotter_Definition(handler);
    items = std::make_unique<HostDefinition>(definition);
  }
  void TearDown() override {
    items.reset();
    definition = nullptr;
    CustomDialogTest::TearDown();
  }
  HostDefinition& host() { return *items; }
  // Reads the count that SPMP() keeps for the definition, so each test can check that a dialog
  // leaves it unchanged.
  long references() const { return SPMP()->reference_count(definition.get()); }
};

TEST_F(ConfigureTest, OKIsTrueAndTheNextOpeningShowsWhatItWrote) {
  long before = references();
  // The script is queued before CustomConfigure and played by the dialog it opens: choice 4 of
  // control 1002 and choice 2 of control 1012 become PaperKindMode_mk 4 and GammaMode_360 2.
  zwin::control::script({select(1002, 4), select(1012, 2), click(IDOK)});
  EXPECT_TRUE(definition->CustomConfigure(host_window()));
  EXPECT_EQ(host().get(u"GammaMode_360"), 2);
  EXPECT_EQ(host().get(u"PaperKindMode_mk"), 4);
  EXPECT_EQ(references(), before);
  // Opened again and confirmed without a change: the same values go back.
  zwin::control::script({click(IDOK)});
  EXPECT_TRUE(definition->CustomConfigure(host_window()));
  EXPECT_EQ(host().get(u"GammaMode_360"), 2);
  EXPECT_EQ(host().get(u"PaperKindMode_mk"), 4);
}

TEST_F(ConfigureTest, CancelIsFalseAndLeavesTheItemsAndTheHostsWindowAlone) {
  long before = references();
  auto items = host().values();
  zwin::control::script({select(1012, 2), click(IDCANCEL)});
  EXPECT_FALSE(definition->CustomConfigure(host_window()));
  EXPECT_EQ(host().values(), items);
  EXPECT_EQ(references(), before);
  // The host window survives the dialog and is not left attached to a permanent CWnd; it is the
  // only live window left.
  EXPECT_TRUE(IsWindow(host_window()));
  EXPECT_EQ(CWnd::FromHandlePermanent(host_window()), nullptr);
  EXPECT_EQ(zwin::control::live_windows(), 1u);
}

TEST_F(ConfigureTest, ADialogThatCannotBeCreatedIsFalse) {
  // Resources without dialog 101: the companion library's.
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  HINSTANCE own = state->m_hCurrentResourceHandle;
  // The library named by the variant plus "Res.dll" in the test folder becomes the resource
  // handle, so creating the dialog fails; the own handle is put back right after the call.
  state->m_hCurrentResourceHandle = GetModuleHandleW(test_support::wide(folder() / (variant + "Res.dll")).c_str());
  zwin::control::script({});
  EXPECT_FALSE(definition->CustomConfigure(host_window()));
  state->m_hCurrentResourceHandle = own;
  // A dialog that was never created writes nothing, so the item keeps its 0.
  EXPECT_EQ(host().get(u"GammaMode_360"), 0);
}

TEST_F(ConfigureTest, TheDialogHoldsOneReferenceWhileItLives) {
  long before = references();
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Constructing the dialog takes one reference to the definition, and its destruction at the
    // end of the block gives it back.
    CDlgCustomSettings dialog(definition, nullptr);
    EXPECT_EQ(references(), before + 1);
    // Each of the six colour slots starts as "White", colour 0, with no picked colour (-1).
    for (const ColorSlot* slot : {&dialog.m_compare1, &dialog.m_compare2, &dialog.m_compare3, &dialog.m_swap1,
                                  &dialog.m_swap2, &dialog.m_swap3}) {
      EXPECT_EQ(slot->text.str(), u"White");
      EXPECT_EQ(slot->color, 0);
      EXPECT_EQ(slot->combo.m_other_color, -1);
    }
    EXPECT_EQ(dialog.m_color_mode, 1);
    EXPECT_EQ(dialog.m_change_color, 0);
    EXPECT_FALSE(dialog.m_item_ChangeColor);
    EXPECT_FALSE(dialog.m_item_EjectRollerMode);
  }
  EXPECT_EQ(references(), before);
}

TEST_F(ConfigureTest, TheHelpFileNamesTheBuildsFamilyAndLanguage) {
  // Both strings start as "old" to show that the call overwrites them.
  TV_String file = u"old", topic = u"old";
  EXPECT_TRUE(definition->get_driver_hints_helpfile(file, topic));
  EXPECT_EQ(std::u16string(file.c_str()), u"drv_zarvo_qa100_en.chm");
  EXPECT_EQ(std::u16string(topic.c_str()), u"html/menu01");
  EXPECT_TRUE(definition->Custom_Config_UI_Available());
}

}  // namespace
