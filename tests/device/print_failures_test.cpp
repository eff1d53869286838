// How a page ends when the module or the output stream fails, and when the user cancels.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/copy_file.h"
#include "device/spool_status.h"
#include "plotcfg/control.h"
#include "print_fixture.h"
#include "win/control.h"
#include "win/gui_control.h"

namespace {

// Six rows at 8 pixels wide, so the page is sent as three bands of two rows.
Plot_Setup small_page() {
  Plot_Setup plot;
  plot.units_mm = false;
  plot.bounds[0] = 0, plot.bounds[1] = 7, plot.bounds[2] = 0, plot.bounds[3] = 5;  // 6 rows
  plot.color_system = 1;
  return plot;
}

void draw_dot(RASTER_Driver& device) { put_rgb(device, 2, 1, 0, 0, 0); }

// Searches the whole spooled output as text for the block tag.
bool has_block(const char* tag) { return plotcfg::control::spooled().find(tag) != std::string::npos; }

// What every failed page leaves: no dialog, the stream closed, the page image released, no plot
// status, no copy-file state and the module freed.
void expect_page_cleared(RASTER_Driver& device, std::size_t modules_before, std::size_t windows_before) {
  EXPECT_EQ(spool_status.dialog, nullptr);
  // The window count must return to the value taken before the page, so every window the page
  // opened has been destroyed.
  EXPECT_EQ(zwin::control::live_windows(), windows_before);
  EXPECT_FALSE(device.m_plotter_io->is_open());
  EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
  EXPECT_EQ(device.m_plot_status, nullptr);
  EXPECT_FALSE(copy_file.has_table());
  EXPECT_FALSE(copy_file.is_open());
  // The count taken in each test already includes any module the test holds itself, so equality
  // means the driver's own load was undone.
  EXPECT_EQ(zwin::control::loaded_module_count(), modules_before);
}

// One failure case: which module entry point fails, on which call, the result it returns, the
// error text expected, the block tags that should reach the stream before the failure, and whether
// the dialog had been opened.
struct Module_Failure {
  const char* entry_point;
  int nth_call;
  int result;
  std::u16string text;
  std::vector<const char*> blocks_sent;
  bool dialog_opened;  // the job and page had started
};

// The spool status state as no page has left it: opening the dialog overwrites the range.
constexpr int untouched_rows_range = -1;

TEST_F(Print_Test, AModuleErrorEndsThePageWithItsTextAndEndsNoJob) {
  const Module_Failure cases[] = {
      {"InitJob", 1, -5, u"Incorrect handle used.", {}, false},
      {"InitPage", 1, -2, u"API Call Procedure Violation", {"KJOB"}, false},
      {"BandOut", 1, -10, u"An error has occurred. The cause cannot be identified.", {"KJOB", "KPAG"}, true},
      {"BandOut", 3, -7, u"Other Error", {"KJOB", "KPAG", "KBND"}, true},
      {"BandOut", 2, -15, u"Spooler Error", {"KJOB", "KPAG", "KBND"}, true},
  };
  test_support::TempDir here;
  const auto old_folder = std::filesystem::current_path();
  // Two copies make the driver keep a copy file in the current folder, so the test switches to a
  // temporary folder and switches back at the end.
  std::filesystem::current_path(here.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry_point << " " << c.nth_call);
    // The spooled output is cleared between cases so has_block sees only this case's blocks.
    plotcfg::control::reset();
    Page_Setup page;
    page.copies = 2;
    RASTER_Driver& device = page_device(small_page(), page);
    // The fault is armed before the counts are taken, so the module handle held by the test is
    // part of the baseline.
    arm_fault(c.entry_point, c.nth_call, c.result);
    const std::size_t modules = zwin::control::loaded_module_count();
    const std::size_t windows = zwin::control::live_windows();
    TV_Document_Info info;
    device.begin_picture(&info);
    device.set_current_output_device(&device);
    draw_dot(device);
    // The status is reset and the rows range set to the sentinel, so any other value afterwards
    // proves the dialog was opened.
    spool_status = SpoolStatus{};
    spool_status.rows_range = untouched_rows_range;
    expect_host_error<TV_Error>([&] { device.end_picture(); }, 104, u"RASTER_Driver::end_picture", c.text,
                                raster_revision);
    expect_page_cleared(device, modules, windows);
    // A dialog that was opened and closed again would have left the page's rows.
    EXPECT_EQ(spool_status.rows_range, c.dialog_opened ? device.m_height : untouched_rows_range);
    // The driver gave back its reference to the module; only the test's own is left.
    EXPECT_EQ(zwin::control::module_references(held_module_), 1);
    // Each tag must be present exactly when the case lists it: a BandOut fault on the first call
    // stops before any KBND, while a fault on the second or third call leaves at least one band in
    // the stream.
    for (const char* tag : {"KJOB", "KPAG", "KBND"})
      EXPECT_EQ(has_block(tag), std::find(c.blocks_sent.begin(), c.blocks_sent.end(), std::string(tag)) !=
                                    c.blocks_sent.end())
          << tag;
    EXPECT_FALSE(has_block("KPGT"));  // no TerminatePage
    EXPECT_FALSE(has_block("KJBT"));  // no DestroyJob
  }
  std::filesystem::current_path(old_folder);
}

TEST_F(Print_Test, AModuleWithoutBandOutIsAnErrorNotACall) {
  // The alternative module set replaces the host folder before the device is made, so the driver
  // loads the module without BandOut.
  use_module_set("drv-without-bandout");
  RASTER_Driver& device = page_device(small_page());
  const std::size_t modules = zwin::control::loaded_module_count();
  const std::size_t windows = zwin::control::live_windows();
  TV_Document_Info info;
  device.begin_picture(&info);
  device.set_current_output_device(&device);
  // The error names the missing entry point, and the empty spooled output shows nothing was
  // written before the lookup failed.
  expect_host_error<TV_Error>([&] { device.end_picture(); }, 104, u"RASTER_Driver::end_picture", u"BandOut",
                              raster_revision);
  expect_page_cleared(device, modules, windows);
  EXPECT_TRUE(plotcfg::control::spooled().empty());
}

TEST_F(Print_Test, AMissingModuleIsReportedAtThePageStart) {
  // Deleting the module from the host's drv folder makes the page start fail as a severe error
  // with empty text, reported through one message box with no owner.
  std::filesystem::remove(host_->path() / "drv" / "Z_KPLX01.DLL");
  RASTER_Driver& device = page_device(small_page());
  TV_Document_Info info;
  expect_host_error<TV_Severe_Error>([&] { device.begin_picture(&info); }, 102, u"RASTER_Driver::begin_picture",
                                     u"", raster_revision);
  const auto& boxes = zwin::control::message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Z_KPLX01.DLL has not been installed.");
  EXPECT_EQ(boxes[0].caption, u"Serious Draftix error");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(boxes[0].owner, nullptr);
  // The failed page start leaves its image in place.
  EXPECT_NE(device.m_raster_buffer.m_image, nullptr);  // released by the next page or the device
}

TEST_F(Print_Test, AnOutputStreamThatDoesNotOpenEndsThePage) {
  RASTER_Driver& device = page_device(small_page());
  TV_Document_Info info;
  device.begin_picture(&info);
  // Only the next open is made to fail, so the error comes from end_picture and names the stream
  // member; no drawing step is needed.
  plotcfg::control::fail_next_open();
  expect_host_error<TV_Error>([&] { device.end_picture(); }, 104, u"RASTER_Driver::end_picture", u"m_plotter_io",
                              raster_revision);
  EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
  EXPECT_EQ(device.m_plot_status, nullptr);
  EXPECT_EQ(spool_status.dialog, nullptr);
}

TEST_F(Print_Test, AShortWriteIsReportedOnceAndNothingMoreReachesTheStream) {
  RASTER_Driver& device = page_device(small_page());
  // The stream accepts 300 bytes in total, and the write that crosses that limit is the short one.
  plotcfg::control::limit_written_bytes(300);
  print_page(device, draw_dot);
  EXPECT_EQ(status_->write_failures_reported(), 1);
  EXPECT_TRUE(device.m_write_failed);
  const auto& calls = plotcfg::control::io_calls();
  long written = 0;
  bool short_seen = false;
  for (const auto& call : calls) {
    if (call.call != u"write") continue;
    // Running total: once 300 bytes have been counted, any further write call fails this check.
    EXPECT_FALSE(short_seen) << "a write after the short one";
    written += call.value;
    short_seen = written >= 300;
  }
  EXPECT_TRUE(short_seen);
  EXPECT_EQ(plotcfg::control::spooled().size(), 300u);
  // After the latch is set, a direct write returns 0 and is not reported a second time.
  EXPECT_EQ(device.write_output("x", 1), 0);  // the latch holds for the rest of the page
  EXPECT_EQ(status_->write_failures_reported(), 1);
}

TEST_F(Print_Test, ACancelAtTheStartSendsNothing) {
  RASTER_Driver& device = page_device(small_page());
  TV_Document_Info info;
  device.begin_picture(&info);
  status_->request_cancel();
  // With the cancel already requested, end_picture returns normally and never opens the stream.
  device.end_picture();
  for (const auto& call : plotcfg::control::io_calls()) EXPECT_NE(call.call, u"open");
  EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
  EXPECT_EQ(device.m_plot_status, nullptr);
}

TEST_F(Print_Test, ACancelDuringTheRowsStillEndsPageAndJobAndReplaysNothing) {
  test_support::TempDir here;
  const auto old_folder = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  Page_Setup page;
  page.copies = 3;
  RASTER_Driver& device = page_device(small_page(), page);
  // Queries come one at the start and then one per row, so the fifth query falls on the fourth
  // row.
  status_->cancel_at_query(5);  // the fourth row
  EXPECT_NO_THROW(print_page(device, draw_dot));
  std::filesystem::current_path(old_folder);
  // The cancel cuts the three requested copies down to one, so no replay follows and the stream
  // holds one job.
  EXPECT_EQ(device.m_copies, 1);
  const auto stream = spooled();
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 1u);
  const auto& job = stream.jobs[0];
  EXPECT_TRUE(job.trailer.has_value());
  ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_TRUE(job.pages[0].trailer.has_value());
  EXPECT_EQ(job.pages[0].bands.size(), 1u);  // rows 0 and 1; rows 2 and 3 never paired
}

TEST_F(Print_Test, APageWithNothingDrawnGoesToTheModuleButNotToTheStream) {
  test_support::TempDir here;
  const auto old_folder = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  Page_Setup page;
  page.copies = 2;
  RASTER_Driver& device = page_device(small_page(), page);
  UINT shown = 0;
  // The hook checks at every query whether the dialog for a page with nothing drawn is showing.
  status_->on_query = [&](int) {
    if (zwin::control::find_dialog(117)) shown = 117;
  };
  print_page(device);
  std::filesystem::current_path(old_folder);
  EXPECT_EQ(shown, 117u);
  // Nothing reaches the stream, yet the copy file still holds a whole job recorded by the module.
  EXPECT_TRUE(plotcfg::control::spooled().empty());
  const auto recorded = kplx::decode::decode(test_support::read_file(here / "zarvo.cpy"));
  ASSERT_TRUE(recorded.ok()) << recorded.error;
  // Six rows paired two by two give three bands, even though nothing was drawn.
  EXPECT_EQ(recorded.jobs.at(0).pages.at(0).bands.size(), 3u);
}

}  // namespace
