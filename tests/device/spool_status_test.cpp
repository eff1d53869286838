// The spool status dialog: its bars by template and copies, and its end.
#include <gtest/gtest.h>

#include <string>

#include "device/spool_status.h"
#include "test_support/temp_dir.h"
#include "win/gui_control.h"
#include "win/win32.h"

namespace {

// The driver variant whose resource library SetUp copies into the temporary folder and loads.
const std::string variant = "zarvo_qa100_en11_32_10";

struct SpoolStatusTest : testing::Test {
  test_support::TempDir dir;
  HMODULE resources = nullptr;

  // The library is loaded from the copy in the temporary folder, so the test never loads the one
  // in the driver folder; the ASSERT stops the test when loading fails.
  void SetUp() override {
    const std::string file = variant + "Res.dll";
    test_support::copy_into(test_support::driver_folder(variant) / file, dir / file);
    resources = LoadLibraryW(test_support::wide(dir / file).c_str());
    ASSERT_NE(resources, nullptr);
  }
  // Any open status dialog is closed before its resource library is freed.
  void TearDown() override {
    close_spool_status();
    FreeLibrary(resources);
  }
};

RECT place_of(HWND bar) {
  RECT r{};
  GetWindowRect(bar, &r);
  return r;
}

// With wParam 0 (FALSE), PBM_GETRANGE returns the high limit, so this reads the upper end of the
// bar's range.
long range_of(HWND bar) { return static_cast<long>(SendMessageW(bar, PBM_GETRANGE, 0, 0)); }

TEST_F(SpoolStatusTest, WithCopiesTheCopiesBarLiesAboveTheRowsBar) {
  // The window count taken before the host window exists lets the last check prove that both the
  // dialog and the host are destroyed.
  const std::size_t windows_before = zwin::control::live_windows();
  HWND owner = zwin::control::create_host_window(u"host");
  ASSERT_TRUE(open_spool_status(resources, spool_status_to_printer, 1000, 100));
  HWND dialog = spool_status.dialog;
  EXPECT_EQ(zwin::control::find_dialog(112), dialog);
  // open_spool_status takes no owner, yet the dialog is expected to be parented to the host window
  // created just before.
  EXPECT_EQ(GetParent(dialog), owner);
  ASSERT_NE(spool_status.copies_bar, nullptr);
  ASSERT_NE(spool_status.rows_bar, nullptr);
  WCHAR name[32] = {};
  GetClassNameW(spool_status.rows_bar, name, 32);
  EXPECT_EQ(std::u16string(name), u"msctls_progress32");
  EXPECT_EQ(GetParent(spool_status.rows_bar), dialog);
  // The positions are in screen coordinates. The copies bar sits at (15,25) and is 300 by 20, and
  // the rows bar is 50 pixels lower, at 75.
  const RECT copies = place_of(spool_status.copies_bar), rows = place_of(spool_status.rows_bar);
  EXPECT_EQ(copies.left, 15);
  EXPECT_EQ(copies.top, 25);
  EXPECT_EQ(copies.right - copies.left, 300);
  EXPECT_EQ(copies.bottom - copies.top, 20);
  EXPECT_EQ(rows.left, 15);
  EXPECT_EQ(rows.top, 75);
  // The copies bar's range is the fourth argument (100) and the rows bar's range is the third
  // (1000).
  EXPECT_EQ(range_of(spool_status.copies_bar), 100);
  EXPECT_EQ(range_of(spool_status.rows_bar), 1000);
  // One step moves the rows bar from 0 to 1, so the step size is 1.
  step_progress(spool_status.rows_bar);
  EXPECT_EQ(SendMessageW(spool_status.rows_bar, PBM_GETPOS, 0, 0), 1);

  close_spool_status();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(spool_status.dialog, nullptr);
  DestroyWindow(owner);
  EXPECT_EQ(zwin::control::live_windows(), windows_before);
}

TEST_F(SpoolStatusTest, WithoutCopiesOnlyTheRowsBarAtTheTop) {
  // A copies count of 0 leaves no copies bar, and the rows bar takes the top position of 25 that
  // the copies bar has otherwise.
  for (int template_id : {spool_status_to_file, spool_status_nothing_drawn}) {
    SCOPED_TRACE(template_id);
    ASSERT_TRUE(open_spool_status(resources, template_id, 5, 0));
    EXPECT_EQ(zwin::control::find_dialog(template_id), spool_status.dialog);
    EXPECT_EQ(spool_status.copies_bar, nullptr);
    EXPECT_EQ(place_of(spool_status.rows_bar).top, 25);
    EXPECT_EQ(range_of(spool_status.rows_bar), 5);
    close_spool_status();
  }
}

// 70000 is more than the 65535 that a 16-bit range holds, so reading back 70000 as both range and
// final position shows that the full 32-bit range is used.
TEST_F(SpoolStatusTest, RowsBeyondSixteenBitsStillFillTheBarOnce) {
  ASSERT_TRUE(open_spool_status(resources, spool_status_to_printer, 70000, 0));
  EXPECT_EQ(range_of(spool_status.rows_bar), 70000);
  for (int row = 0; row < 70000; ++row) step_progress(spool_status.rows_bar);
  EXPECT_EQ(SendMessageW(spool_status.rows_bar, PBM_GETPOS, 0, 0), 70000);
}

}  // namespace
