// Copies: recorded once from the module, replayed from the copy file; one copy for a named file;
// a cancel during the replay.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/band_output.h"
#include "device/copy_file.h"
#include "plotcfg/control.h"
#include "print_fixture.h"
#include "win/gui_control.h"

namespace {

Plot_Setup small_page() {
  Plot_Setup plot;
  plot.units_mm = false;
  plot.bounds[0] = 0, plot.bounds[1] = 7, plot.bounds[2] = 0, plot.bounds[3] = 3;  // 4 rows
  plot.color_system = 1;
  return plot;
}

void draw_dot(RASTER_Driver& device) { put_rgb(device, 2, 1, 0, 0, 0); }

// The process's current folder, where a plot to a device keeps its copy file.
class In_Folder {
 public:
  explicit In_Folder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~In_Folder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Print_Test, FurtherCopiesToADeviceAreTheFirstCopyAgainFromTheCopyFile) {
  test_support::TempDir here;
  In_Folder in(here.path());
  Page_Setup page;
  page.copies = 3;
  RASTER_Driver& device = page_device(small_page(), page);
  print_page(device, draw_dot);

  const std::string& out = plotcfg::control::spooled();
  ASSERT_EQ(out.size() % 3, 0u);
  const std::string first = out.substr(0, out.size() / 3);
  EXPECT_EQ(out, first + first + first);
  const auto stream = spooled();
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 3u);
  for (const auto& job : stream.jobs) EXPECT_TRUE(job.complete_and_unchanged());
  // The copy file holds the first copy and stays; the module ran the job once.
  EXPECT_EQ(test_support::read_file(here / "zarvo.cpy"), first);
  EXPECT_EQ(device.m_copies, 3);
  EXPECT_FALSE(copy_file.has_table());
  EXPECT_FALSE(copy_file.is_open());
}

TEST_F(Print_Test, APlotToANamedFileGetsOneCopyAndNoCopyFile) {
  test_support::TempDir out;
  Page_Setup page;
  page.copies = 3;
  page.plot_file = test_support::wide(out / "plot.prn");
  RASTER_Driver& device = page_device(small_page(), page);
  print_page(device, draw_dot);
  EXPECT_EQ(device.m_copies, 1);
  const auto stream = kplx::decode::decode(test_support::read_file(out / "plot.prn"));
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_EQ(stream.jobs.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(out / "zarvo.cpy"));
}

TEST_F(Print_Test, ACancelDuringTheReplayStopsItAfterTheClosingData) {
  test_support::TempDir here;
  In_Folder in(here.path());
  Page_Setup page;
  page.copies = 3;
  RASTER_Driver& device = page_device(small_page(), page);
  // Queries: one at the start, one a row (4), then one a chunk of the replay; the 8th falls on the
  // third chunk of the second copy.
  status_->cancel_at_query(8);
  EXPECT_NO_THROW(print_page(device, draw_dot));

  const std::string out = plotcfg::control::spooled();
  const std::string first = test_support::read_file(here / "zarvo.cpy");
  const std::string closing = first.substr(first.find("KPGT"));
  ASSERT_GT(out.size(), first.size());
  EXPECT_EQ(out.substr(0, first.size()), first);
  EXPECT_EQ(out.substr(out.size() - closing.size()), closing);
  EXPECT_LT(out.size(), 2 * first.size());
  EXPECT_EQ(count_of(out, "KJOB"), 2u);
  EXPECT_EQ(count_of(out, "KJBT"), 2u);
  EXPECT_EQ(zwin::control::find_dialog(112), nullptr);
  EXPECT_EQ(device.m_plot_status, nullptr);
}

TEST_F(Print_Test, ACopyFileThatCannotBeMadeFailsThePageBeforeTheModuleRuns) {
  test_support::TempDir here;
  In_Folder in(here.path());
  std::filesystem::create_directory(here / "zarvo.cpy");
  Page_Setup page;
  page.copies = 2;
  RASTER_Driver& device = page_device(small_page(), page);
  TV_Document_Info info;
  device.begin_picture(&info);
  device.set_current_output_device(&device);
  expect_host_error<TV_Error>([&] { device.end_picture(); }, 114, u"RASTER_Driver::end_picture", u"zarvo.cpy",
                              raster_revision);
  EXPECT_TRUE(plotcfg::control::spooled().empty());
  EXPECT_FALSE(device.m_plotter_io->is_open());
  EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
  EXPECT_FALSE(copy_file.has_table());
}

TEST_F(Print_Test, ACopyFileThatCannotBeReadBackIsNeverReplayed) {
  test_support::TempDir here;
  In_Folder in(here.path());
  Page_Setup page;
  page.copies = 2;
  RASTER_Driver& device = page_device(small_page(), page);
  status_->on_query = [&](int) { std::filesystem::remove(here / "zarvo.cpy"); };
  TV_Document_Info info;
  device.begin_picture(&info);
  device.set_current_output_device(&device);
  draw_dot(device);
  expect_host_error<TV_Error>([&] { device.end_picture(); }, 114, u"RASTER_Driver::end_picture", u"zarvo.cpy",
                              raster_revision);
  EXPECT_EQ(count_of(plotcfg::control::spooled(), "KJOB"), 1u);  // the first copy only
  EXPECT_FALSE(device.m_plotter_io->is_open());
  EXPECT_EQ(zwin::control::find_dialog(112), nullptr);
  EXPECT_FALSE(copy_file.has_table());
}

TEST_F(Print_Test, TheWriteCallbackRefusesANegativeLength) {
  RASTER_Driver& device = page_device(small_page());
  TV_Document_Info info;
  device.begin_picture(&info);
  device.set_current_output_device(&device);
  device.m_plotter_io->open();
  EXPECT_EQ(write_print_data(0, "abc", -1), 0);
  EXPECT_EQ(write_print_data(0, nullptr, 3), 0);
  EXPECT_EQ(write_print_data(0, "abc", 3), 1);
  EXPECT_EQ(plotcfg::control::spooled(), "abc");
  device.m_plotter_io->close();
}

}  // namespace
