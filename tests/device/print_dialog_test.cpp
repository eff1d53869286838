// The spool status dialog while a page prints: its template, title, texts and bars.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/spool_status.h"
#include "print_fixture.h"
#include "win/gui_control.h"

namespace {

Plot_Setup page_of_rows(int rows) {
  Plot_Setup plot;
  plot.units_mm = false;
  plot.bounds[0] = 0, plot.bounds[1] = 3, plot.bounds[2] = 0, plot.bounds[3] = static_cast<float>(rows - 1);
  plot.color_system = 1;
  return plot;
}

void draw_dot(RASTER_Driver& device) { put_rgb(device, 1, 1, 0, 0, 0); }

std::u16string text_of(HWND window) {
  WCHAR text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// The dialog as the host would see it when the plot status is asked.
struct Dialog_View {
  UINT template_id = 0;
  std::u16string title, copies_text, page_text;
  bool copies_bar = false;
  long copies_position = -1, copies_range = -1, rows_position = -1, rows_range = -1;
};

Dialog_View view() {
  Dialog_View v;
  for (UINT id : {112u, 116u, 117u})
    if (HWND dialog = zwin::control::find_dialog(id)) {
      v.template_id = id;
      v.title = text_of(dialog);
      v.copies_text = text_of(GetDlgItem(dialog, 1041));
      v.page_text = text_of(GetDlgItem(dialog, 1042));
    }
  v.copies_bar = spool_status.copies_bar != nullptr;
  if (v.copies_bar) {
    v.copies_position = static_cast<long>(SendMessageW(spool_status.copies_bar, PBM_GETPOS, 0, 0));
    v.copies_range = static_cast<long>(SendMessageW(spool_status.copies_bar, PBM_GETRANGE, 0, 0));
  }
  v.rows_position = static_cast<long>(SendMessageW(spool_status.rows_bar, PBM_GETPOS, 0, 0));
  v.rows_range = static_cast<long>(SendMessageW(spool_status.rows_bar, PBM_GETRANGE, 0, 0));
  return v;
}

class Print_Dialog_Test : public Print_Test {
 protected:
  // Every view at a cancel test (the first, before the dialog, is left out).
  std::vector<Dialog_View> views;
  void watch() {
    status_->on_query = [this](int code) {
      if (code == 0 && spool_status.dialog) views.push_back(view());
    };
  }
};

TEST_F(Print_Dialog_Test, APlotToThePrinterWithCopiesShowsBothBarsAndTheCopies) {
  test_support::TempDir here;
  const auto old_folder = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  Page_Setup page;
  page.copies = 3;
  RASTER_Driver& device = page_device(page_of_rows(1000), page);
  watch();
  print_page(device, draw_dot);
  std::filesystem::current_path(old_folder);

  // One view a row, then one a chunk of each replayed copy (chunks 0 to 1001).
  ASSERT_EQ(views.size(), 1000u + 2 * 1002u);
  const Dialog_View& first = views.front();
  EXPECT_EQ(first.template_id, 112u);
  EXPECT_EQ(first.title, u"Print Spool Status (3 Copies)");
  EXPECT_EQ(first.copies_text, u"Number of Copies");
  EXPECT_TRUE(first.copies_bar);
  EXPECT_EQ(first.copies_range, 100);
  EXPECT_EQ(first.rows_range, 1000);
  // Threshold 30: the copies bar stepped once before the rows, then once every 30 rows.
  const std::pair<int, long> copies_at_row[] = {{0, 1}, {28, 1}, {29, 2}, {59, 3}, {999, 34}};
  for (auto [row, position] : copies_at_row) {
    EXPECT_EQ(views[row].copies_position, position) << row;
    EXPECT_EQ(views[row].rows_position, row + 1) << row;
  }
  // The replay counts chunks on the rows bar and goes on with the copies bar.
  const Dialog_View& replay_start = views[1000];
  EXPECT_EQ(replay_start.rows_range, 1001);
  EXPECT_EQ(replay_start.rows_position, 0);
  EXPECT_EQ(replay_start.copies_position, 34);
  EXPECT_EQ(views[1000 + 30].copies_position, 35);
  EXPECT_EQ(views.back().rows_position, 1001);
  EXPECT_EQ(views.back().copies_position, 34 + 33 + 33);
  EXPECT_EQ(spool_status.dialog, nullptr);
}

TEST_F(Print_Dialog_Test, TheTemplateTellsPrinterFileOrNothingDrawn) {
  test_support::TempDir out;
  const struct {
    const char* name;
    bool drawn;
    bool to_file;
    UINT template_id;
  } cases[] = {{"printer", true, false, 112}, {"named file", true, true, 116}, {"nothing drawn", false, false, 117}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    views.clear();
    Page_Setup page;
    page.copies = 3;  // a named file still gets one copy
    if (c.to_file) page.plot_file = test_support::wide(out / "plot.prn");
    else page.copies = 1;
    RASTER_Driver& device = page_device(page_of_rows(4), page);
    watch();
    print_page(device, c.drawn ? std::function<void(RASTER_Driver&)>(draw_dot) : nullptr);
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0].template_id, c.template_id);
    EXPECT_EQ(views[0].title, u"Print Spool Status");
    EXPECT_EQ(views[0].copies_text, u"Current Page");
    EXPECT_EQ(views[0].page_text, u"");
    EXPECT_FALSE(views[0].copies_bar);
    EXPECT_EQ(views[0].rows_range, 4);
    EXPECT_EQ(views[3].rows_position, 4);
  }
}

TEST_F(Print_Dialog_Test, ARowCountBeyondSixteenBitsStillEndsWithAFullBar) {
  RASTER_Driver& device = page_device(page_of_rows(70000));
  watch();
  print_page(device, draw_dot);
  ASSERT_EQ(views.size(), 70000u);
  EXPECT_EQ(views.front().rows_range, 70000);
  EXPECT_EQ(views[35000 - 1].rows_position, 35000);
  EXPECT_EQ(views.back().rows_position, 70000);
}

}  // namespace
