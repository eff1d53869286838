// Copies: recorded once from the module, replayed from the copy file; one copy for a named file;
// a cancel during the replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// The stream's blocks (tag, 32-bit little-endian payload length, payload), whole.
std::vector<std::string> blocks_of(const std::string& stream) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at + 8 <= stream.size();) {
    std::uint32_t length = 0;
    for (int k = 3; k >= 0; --k) length = length << 8 | static_cast<std::uint8_t>(stream[at + 4 + k]);
    blocks.push_back(stream.substr(at, 8 + std::size_t{length}));
    at += 8 + std::size_t{length};
  }
  return blocks;
}

// The lengths of the stream writes that came after the first count bytes.
std::vector<long> writes_after(std::size_t count) {
  std::vector<long> lengths;
  long before = static_cast<long>(count);
  for (const auto& call : plotcfg::control::io_calls()) {
    if (call.call != u"write") continue;
    for (long k = 0; k < call.count; ++k) {
      if (before > 0)
        before -= call.value;
      else
        lengths.push_back(call.value);
    }
  }
  return lengths;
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

  // The first copy's chunks: job and page start, the four rows (a band every second row), and the
  // closing data.
  const std::string first = test_support::read_file(here / "zarvo.cpy");
  const std::vector<std::string> blocks = blocks_of(first);
  std::vector<std::string> tags;
  for (const std::string& block : blocks) tags.push_back(block.substr(0, 4));
  ASSERT_EQ(tags, (std::vector<std::string>{"KJOB", "KPAG", "KBND", "KBND", "KPGT", "KJBT"}));
  const std::string start = blocks[0] + blocks[1], closing = blocks[4] + blocks[5];
  // The second copy sends chunk 0, the empty chunk of row 0, then at the cancel the closing data
  // once more, each chunk in one write.
  EXPECT_EQ(plotcfg::control::spooled(), first + start + closing);
  EXPECT_EQ(writes_after(first.size()),
            (std::vector<long>{static_cast<long>(start.size()), 0, static_cast<long>(closing.size())}));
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
