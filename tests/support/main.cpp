// Test main: every test starts with the stand-ins in their start state.
#include <gtest/gtest.h>

#include "afx/afxwin.h"
#include "tovik/tv_object.h"
#include "tovik/tv_palette.h"
#include "tovik/tv_standard_draw.h"
#include "plotcfg/control.h"
#include "pm/pm.h"
#include "tvreg/tvreg.h"
#include "vexo/vexo.h"
#include "win/control.h"

namespace {

// Runs before each test's body and puts every control object back in its start state, so that what
// one test sets up or records never reaches the next one.
class ResetStandIns : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    zwin::control::reset();
    afx::control::reset();
    tvreg::control::reset();
    TV_Allocation_Control::reset();
    TV_Standard_Draw_Control::reset();
    // This comes after the reset, so call recording is on when each test starts, whatever the
    // reset left it as.
    TV_Standard_Draw_Control::record_calls(true);
    plotcfg::control::reset();
    pm::control::reset();
    Vexo::control::reset();
    TV_Palette_Control::reset();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Appended after InitGoogleTest; the listener list then owns the listener made with new.
  testing::UnitTest::GetInstance()->listeners().Append(new ResetStandIns);
  return RUN_ALL_TESTS();
}
