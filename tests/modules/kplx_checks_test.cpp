// What the module refuses, and with which result code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kplx/decode.h"
#include "kplx_fixture.h"

namespace kplx_test {
namespace {

constexpr std::int32_t call_order = -2;
constexpr std::int32_t handle_code = -5;
constexpr std::int32_t unidentified = -10;
constexpr std::int32_t spooler = -15;

struct CheckCase {
  const char* name;
  std::function<void(Scenario&)> change;
  int failing_step;  // in the page script J P B B B T D
  std::int32_t code;
};

void on_band(Scenario& s, int band, std::function<void(BandCall&)> change) {
  s.band_hook = [band, change](int index, BandCall& call) {
    if (index == band) change(call);
  };
}

// Points ModuleSet's listed path at another file name in the module folder.
void list_file(Scenario& s, const std::string& name) {
  s.records.listed_path = s.module.windows_folder() + name;
  s.records.path_list[0] = s.records.listed_path.c_str();
}

const CheckCase check_cases[] = {
    {"job version", [](Scenario& s) { s.records.job.value_00 = 7; }, 0, unidentified},
    {"job reserved field", [](Scenario& s) { s.records.job.reserved_02 = 1; }, 0, unidentified},
    {"job column 2", [](Scenario& s) { s.records.job.column2 = 6; }, 0, unidentified},
    {"job +0x44", [](Scenario& s) { s.records.job.value_44 = 0; }, 0, unidentified},
    {"job +0x5C", [](Scenario& s) { s.records.job.value_5c = 0; }, 0, unidentified},
    {"job +0x88", [](Scenario& s) { s.records.job.value_7c[3] = 1; }, 0, unidentified},
    {"no adjustments", [](Scenario& s) { s.records.job.adjustments = nullptr; }, 0, unidentified},
    {"no ink set", [](Scenario& s) { s.records.job.ink_set = nullptr; }, 0, unidentified},
    {"no module path", [](Scenario& s) { s.records.job.module_path = nullptr; }, 0, unidentified},
    {"borderless values",
     [](Scenario& s) {
       s.records.borderless.value_08 = 1;
       s.records.job.borderless = &s.records.borderless;
     },
     0, unidentified},
    {"adjustments +0x04", [](Scenario& s) { s.records.adjustments.value_04 = 958; }, 0, unidentified},
    {"adjustments +0x1E", [](Scenario& s) { s.records.adjustments.value_1e = 1; }, 0, unidentified},
    {"ink set +0x08", [](Scenario& s) { s.records.ink.value_08 = 0; }, 0, unidentified},
    {"no ink codes", [](Scenario& s) { s.records.ink.ink_codes = nullptr; }, 0, unidentified},
    {"ink codes without end",
     [](Scenario& s) {
       static const std::uint16_t endless[4] = {1, 11, 11, 11};
       s.records.ink.ink_codes = endless;
     },
     0, unidentified},
    {"module set +0x0C", [](Scenario& s) { s.records.modules.value_0c = 0; }, 0, unidentified},
    {"no write callback", [](Scenario& s) { s.records.modules.write_callback = nullptr; }, 0, unidentified},
    {"empty path list", [](Scenario& s) { s.records.path_list[0] = nullptr; }, 0, unidentified},
    {"no handle address", [](Scenario& s) { s.handle_address = nullptr; }, 0, unidentified},
    {"listed module file missing",
     [](Scenario& s) { std::filesystem::remove(s.module.folder() / "Z_KPLX05.DLL"); }, 0, unidentified},
    {"listed file of another name", [](Scenario& s) { list_file(s, "Z_KPLX02.DLL"); }, 0, unidentified},
    {"module file without its signature",
     [](Scenario& s) { test_support::write_file(s.module.folder() / "Z_KPLX03.DLL", "MZ"); }, 0, unidentified},
    {"module file in another folder",
     [](Scenario& s) {
       auto other = s.module.folder().parent_path() / "other";
       test_support::copy_into(s.module.folder() / "Z_KPLX02.DLL", other / "Z_KPLX02.DLL");
       s.records.first_path = other.string() + "\\Z_KPLX02.DLL";
       s.records.modules.first_path = s.records.first_path.c_str();
     },
     0, unidentified},
    {"module path of another module",
     [](Scenario& s) {
       s.records.module_path = s.module.windows_folder() + "Z_KPLX04.DLL";
       s.records.job.module_path = s.records.module_path.c_str();
     },
     0, unidentified},
    {"page version", [](Scenario& s) { s.records.page.value_00 = 2; }, 1, unidentified},
    {"page +0x24", [](Scenario& s) { s.records.page.value_10[5] = 1; }, 1, unidentified},
    {"stride", [](Scenario& s) { on_band(s, 0, [](BandCall& c) { c.data.stride += 4; }); }, 2, unidentified},
    {"fourth byte of a pixel",
     [](Scenario& s) { on_band(s, 1, [](BandCall& c) { c.lines[2 * 12 - 1] = 1; }); }, 3, unidentified},
    {"gap between bands",
     [](Scenario& s) { on_band(s, 1, [](BandCall& c) { c.destination.top += 1, c.destination.bottom += 1; }); }, 3,
     unidentified},
    {"band over the one before",
     [](Scenario& s) { on_band(s, 2, [](BandCall& c) { c.destination.top -= 1, c.destination.bottom -= 1; }); }, 4,
     unidentified},
    {"first band not at the top",
     [](Scenario& s) { on_band(s, 0, [](BandCall& c) { c.destination.top = 1, c.destination.bottom = 3; }); }, 2,
     unidentified},
    {"destination of another height",
     [](Scenario& s) { on_band(s, 0, [](BandCall& c) { c.destination.bottom = 1; }); }, 2, unidentified},
    {"band of another width",
     [](Scenario& s) {
       on_band(s, 1, [](BandCall& c) { c.source.right = c.destination.right = 2, c.data.stride = 8; });
     },
     3, unidentified},
    {"source not at the band's start",
     [](Scenario& s) { on_band(s, 0, [](BandCall& c) { c.source.top = 1, c.source.bottom = 3; }); }, 2,
     unidentified},
    {"no band lines", [](Scenario& s) { on_band(s, 0, [](BandCall& c) { c.data.lines = nullptr; }); }, 2,
     unidentified},
    {"band extra", [](Scenario& s) { on_band(s, 2, [](BandCall& c) { c.extra.value_04 = 1; }); }, 4, unidentified},
    {"fourth argument", [](Scenario& s) { on_band(s, 0, [](BandCall& c) { c.reserved = &c; }); }, 2,
     unidentified},
    {"spooler refuses the data", [](Scenario&) { capture().answer = 0; }, 0, spooler},
};

TEST(KplxChecks, EachFaultyRecordIsRefusedWithItsCode) {
  for (const CheckCase& c : check_cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    c.change(s);
    EXPECT_EQ(s.run(s.page_script()), std::make_pair(c.failing_step, c.code));
  }
}

// The band lines are checked many bytes at a time: a fourth byte that is not 0 is found wherever
// its pixel lies, and the band is refused before any of it leaves.
TEST(KplxChecks, ABandWithAFourthByteAnywhereIsRefused) {
  const int width = 13;  // two lines of 52 bytes: whole steps of the check and a rest
  for (int pixel = 0; pixel < 2 * width; ++pixel)
    for (std::uint8_t value : {0x01, 0x80}) {
      SCOPED_TRACE("pixel " + std::to_string(pixel) + ", value " + std::to_string(value));
      Scenario s;
      s.image = Image::pattern(width, 2);
      on_band(s, 0, [=](BandCall& c) { c.lines[4 * static_cast<std::size_t>(pixel) + 3] = value; });
      ASSERT_EQ(s.run("JP"), std::make_pair(-1, 0));
      const std::size_t sent = capture().stream.size();
      EXPECT_EQ(s.run("B"), std::make_pair(0, unidentified));
      EXPECT_EQ(capture().stream.size(), sent);
    }
}

// A refused call leaves the job as it was: the same call done right goes on.
TEST(KplxChecks, ARefusedBandLeavesThePageOpen) {
  Scenario s;
  bool broken = true;
  s.band_hook = [&broken](int, BandCall& c) {
    if (broken) c.data.stride += 4;
    broken = false;
  };
  EXPECT_EQ(s.run("JPB"), std::make_pair(2, unidentified));
  EXPECT_EQ(s.run("BBBTD"), std::make_pair(-1, 0));
  auto stream = kplx::decode::decode(capture().stream);
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_TRUE(stream.jobs[0].complete_and_unchanged());
}

// After the spooler refused data the job is over: its handle is unknown.
TEST(KplxChecks, ASpoolerErrorEndsTheJob) {
  Scenario s;
  ASSERT_EQ(s.run("JP"), std::make_pair(-1, 0));
  capture().answer = 0;
  EXPECT_EQ(s.run("B"), std::make_pair(0, spooler));
  capture().answer = 1;
  EXPECT_EQ(s.run("T"), std::make_pair(0, handle_code));
}

// The driver passes its folder in code page 1252; the module finds its files from that text.
TEST(KplxChecks, ReadsPathsInCodePage1252) {
  Scenario s("drv", "Caf\xC3\xA9 \xE2\x82\xAC/drv");  // "Café €" in UTF-8
  const std::string above = s.module.folder().parent_path().parent_path().string();
  s.records.set_folder(above + "\\Caf\xE9 \x80\\drv\\");
  EXPECT_EQ(s.run("J"), std::make_pair(-1, 0));
  s.records.set_folder(s.module.windows_folder());  // UTF-8 read as code page 1252 names no file
  EXPECT_EQ(s.run("J"), std::make_pair(0, unidentified));
}

struct OrderCase {
  const char* script;
  std::pair<int, std::int32_t> result;
};

TEST(KplxChecks, CallsOutOfOrderAndUnknownHandles) {
  const OrderCase cases[] = {
      {"P", {0, handle_code}},          // no job yet
      {"JPP", {2, call_order}},         // a page inside a page
      {"JB", {1, call_order}},          // a band before the page
      {"JT", {1, call_order}},          // a page end without a page
      {"JPD", {2, call_order}},         // the job ends while a page is open
      {"JPBBBTDT", {7, handle_code}},   // after the job ended
      {"JPBBBTPBBBTD", {-1, 0}},        // two pages in one job
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.script);
    Scenario s;
    EXPECT_EQ(s.run(c.script), c.result);
  }
}

TEST(KplxChecks, AHandleOtherThanTheJobsIsUnknown) {
  Scenario s;
  ASSERT_EQ(s.run("J"), std::make_pair(-1, 0));
  EXPECT_NE(s.handle, 0u);
  s.handle += 1;
  EXPECT_EQ(s.run("P"), std::make_pair(0, handle_code));
}

// InitJob starts afresh: the job before it is gone with its handle and its open page.
TEST(KplxChecks, EveryInitJobResetsTheModule) {
  Scenario s;
  ASSERT_EQ(s.run("JPB"), std::make_pair(-1, 0));
  std::uint32_t first = s.handle;
  const std::size_t second_job_at = capture().stream.size();
  ASSERT_EQ(s.run("J"), std::make_pair(-1, 0));
  std::uint32_t second = s.handle;
  EXPECT_NE(first, second);
  s.handle = first;
  EXPECT_EQ(s.run("T"), std::make_pair(0, handle_code));
  s.handle = second;
  EXPECT_EQ(s.run("PBBBTD"), std::make_pair(-1, 0));

  // The dropped job never ended: the data hold it cut short where the next one starts, and the next
  // one whole.
  auto stream = kplx::decode::decode(capture().stream);
  EXPECT_EQ(stream.error, "page 1 of job 1 not ended: a new job starts (block at byte " + std::to_string(second_job_at) + ")");
  ASSERT_EQ(stream.jobs.size(), 1u);
  EXPECT_FALSE(stream.jobs[0].trailer.has_value());
  auto next = kplx::decode::decode(std::string_view(capture().stream).substr(second_job_at));
  ASSERT_TRUE(next.ok()) << next.error;
  ASSERT_EQ(next.jobs.size(), 1u);
  EXPECT_TRUE(next.jobs[0].complete_and_unchanged());
  EXPECT_EQ(next.jobs[0].pages[0].number, 1);
}

// A failed InitJob also drops the job that ran before it.
TEST(KplxChecks, AFailedInitJobLeavesNoJob) {
  Scenario s;
  ASSERT_EQ(s.run("J"), std::make_pair(-1, 0));
  s.records.job.value_00 = 0;
  EXPECT_EQ(s.run("J"), std::make_pair(0, unidentified));
  EXPECT_EQ(s.run("P"), std::make_pair(0, handle_code));
}

}  // namespace
}  // namespace kplx_test
