// The decoder: the row and checksum coding, streams of several copies, and damaged streams.
#include <gtest/gtest.h>

#include "kplx/decode.h"
#include "kplx/stream.h"
#include "kplx_fixture.h"

namespace kplx_test {
namespace {

namespace stream = kplx::stream;

std::vector<std::uint8_t> row_of(int width, std::function<std::uint32_t(int)> colour) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  for (int x = 0; x < width; ++x) {
    std::uint32_t c = colour(x);
    for (int i = 0; i < 3; ++i) row[4 * x + i] = static_cast<std::uint8_t>(c >> (8 * i));
  }
  return row;
}

TEST(KplxCoding, Crc32OfTheCheckText) {
  const std::string text = "123456789";
  EXPECT_EQ(stream::crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0xCBF43926u);
  EXPECT_EQ(stream::crc32(stream::crc32({reinterpret_cast<const std::uint8_t*>(text.data()), 4}),
                          {reinterpret_cast<const std::uint8_t*>(text.data()) + 4, 5}),
            0xCBF43926u);
}

TEST(KplxCoding, RowsComeBackAsTheyWent) {
  struct RowCase {
    const char* name;
    int width;
    std::function<std::uint32_t(int)> colour;
    std::size_t most_bytes;
  };
  const RowCase cases[] = {
      {"one pixel", 1, [](int) { return 0x123456u; }, 6},
      {"white beyond one run", 70000, [](int) { return 0xFFFFFFu; }, 18},
      {"no two alike beyond one run", 40000, [](int x) { return static_cast<std::uint32_t>(x); }, 160004},
      {"runs and single pixels", 1000, [](int x) { return x % 7 < 3 ? 0u : static_cast<std::uint32_t>(x); }, 4000},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = row_of(c.width, c.colour);
    std::vector<std::uint8_t> runs;
    stream::encode_row(runs, row.data(), c.width);
    EXPECT_LE(runs.size(), c.most_bytes);
    std::vector<std::uint8_t> back(row.size());
    ASSERT_TRUE(stream::decode_row(runs, c.width, back.data()));
    EXPECT_EQ(back, row);
    EXPECT_FALSE(stream::decode_row(runs, c.width - 1, back.data())) << "runs beyond the row";
    EXPECT_FALSE(stream::decode_row({runs.data(), runs.size() - 1}, c.width, back.data())) << "runs cut short";
  }
}

TEST(KplxCoding, TheRowCodersChecksumIsTheChecksumOfTheRowBytes) {
  // Long runs take a shortcut through the checksum; their lengths around the shortcut's threshold,
  // odd lengths and runs longer than one control word must all give the plain checksum.
  const int run_lengths[] = {2, 63, 64, 65, 1001, 0x7FFF, 0x8000, 0x8001, 70001};
  for (int length : run_lengths) {
    SCOPED_TRACE(length);
    const int width = length + 5;
    auto row = row_of(width, [&](int x) { return x < 3 ? 0x010203u * static_cast<std::uint32_t>(x) : 0xA0B0C0u; });
    row[4 * (width - 1)] = 0x55;  // one different pixel closes the run
    const std::uint32_t carried = 0x12345678u;
    std::vector<std::uint8_t> runs;
    EXPECT_EQ(stream::encode_row(runs, row.data(), width, carried), stream::crc32(carried, row));
  }
}

// Byte offsets of the stream where each call's data begin.
struct Recorded {
  std::string bytes;
  std::vector<std::size_t> call_starts;
};

Recorded record_page() {
  Scenario s;
  Recorded r;
  for (char call : s.page_script()) {
    r.call_starts.push_back(capture().stream.size());
    EXPECT_EQ(s.step(call), 0);
  }
  r.bytes = capture().stream;
  return r;
}

TEST(KplxDecode, CopiesReplayedGiveOneJobAndPictureEach) {
  Recorded page = record_page();
  auto stream = kplx::decode::decode(page.bytes + page.bytes + page.bytes);
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 3u);
  for (const auto& job : stream.jobs) EXPECT_TRUE(job.complete_and_unchanged());
  auto pictures = stream.pictures();
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0]->rgba, pictures[2]->rgba);
}

// A copy whose replay was cancelled: the start and the first band, then the closing data again.
TEST(KplxDecode, ACutReplayFollowedByTheClosingDataDecodes) {
  Recorded page = record_page();
  std::size_t after_first_band = page.call_starts[3];
  std::size_t closing = page.call_starts[5];
  auto stream = kplx::decode::decode(page.bytes + page.bytes.substr(0, after_first_band) + page.bytes.substr(closing));
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 2u);
  const auto& cut = stream.jobs[1];
  EXPECT_FALSE(cut.complete_and_unchanged());
  ASSERT_TRUE(cut.trailer.has_value());
  EXPECT_EQ(cut.pages[0].bands.size(), 1u);
  EXPECT_EQ(cut.pages[0].picture.height, 2);
}

struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
  const char* error;
  std::size_t jobs_kept;
};

void replace_first(std::string& text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
}

TEST(KplxDecode, ADamagedStreamGivesItsFirstFaultAndKeepsWhatCameBefore) {
  const Damage damages[] = {
      {"cut inside a block", [](std::string& b) { b.resize(b.size() - 3); }, "cut short", 1},
      {"cut inside a block header", [](std::string& b) { b += "KJO"; }, "cut short", 1},
      {"unknown tag", [](std::string& b) { replace_first(b, "KPAG", "KPAX"); }, "unknown block KPAX", 1},
      {"band changed", [](std::string& b) { b[b.find("KBND") + 60] ^= 0x01; }, "CRC-32", 1},
      {"bad number", [](std::string& b) { replace_first(b, "+0x1C 3060", "+0x1C 30x0"); },
       "a bad number at JobParameters+0x1C", 0},
      {"bad presence", [](std::string& b) { replace_first(b, "+0x74 present", "+0x74 prisent"); },
       "neither present nor absent at JobParameters+0x74", 0},
      {"label twice", [](std::string& b) { replace_first(b, "PageParameters+0x08", "PageParameters+0x04"); },
       "a label twice", 1},
      {"unknown label", [](std::string& b) { replace_first(b, "PageParameters+0x08", "PageParameters+0x09"); },
       "a missing line at PageParameters+0x08", 1},
      {"page outside a job", [](std::string& b) { b.erase(0, b.find("KPAG")); }, "a page outside a job", 0},
      {"wrong format", [](std::string& b) { replace_first(b, "format 1", "format 2"); }, "format 2", 0},
  };
  const std::string good = record_page().bytes;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::string bytes = good;
    d.apply(bytes);
    auto stream = kplx::decode::decode(bytes);
    EXPECT_NE(stream.error.find(d.error), std::string::npos) << stream.error;
    EXPECT_EQ(stream.jobs.size(), d.jobs_kept);
  }
}

}  // namespace
}  // namespace kplx_test
