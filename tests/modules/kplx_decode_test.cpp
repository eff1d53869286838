// The decoder: the row and checksum coding, streams of several copies, damaged streams, and the
// pictures' size and memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <limits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <string>
#include <vector>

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

TEST(KplxCoding, TheChecksumOfARepeatIsTheChecksumOfItsPixels) {
  const std::uint8_t pixel[4] = {0x12, 0xA4, 0x07, 0x00};
  for (int count : {0, 1, 255, 256, stream::run_limit, stream::run_limit + 1, 70001}) {
    SCOPED_TRACE(count);
    std::vector<std::uint8_t> written(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) std::copy_n(pixel, 4, &written[static_cast<std::size_t>(i) * 4]);
    EXPECT_EQ(stream::crc32_of_repeat(0x0BADF00Du, pixel, count), stream::crc32(0x0BADF00Du, written));
  }
}

TEST(KplxCoding, TheRowCodersChecksumIsTheChecksumOfTheRowBytes) {
  // Long runs take a shortcut through the checksum; their lengths around the shortcut's threshold,
  // odd lengths and runs longer than one control word must all give the plain checksum.
  const int run_lengths[] = {2, 63, 64, 65, 255, 256, 257, 1001, 0x7FFF, 0x8000, 0x8001, 70001};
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

// A row's runs as the format's rule gives them, found a pixel at a time: a pixel that repeats
// starts a run of its copies, any other a stretch of pixels as they are up to the next pixel that
// repeats; neither holds more than run_limit pixels.
std::vector<std::uint8_t> plain_runs(const std::vector<std::uint8_t>& row) {
  const int width = static_cast<int>(row.size() / 4);
  auto pixel = [&](int x) { return std::vector<std::uint8_t>(row.begin() + 4 * x, row.begin() + 4 * x + 4); };
  auto repeats = [&](int x) { return x + 1 < width && pixel(x) == pixel(x + 1); };
  std::vector<std::uint8_t> runs;
  auto put = [&](int control, int from, int count) {
    runs.push_back(static_cast<std::uint8_t>(control));
    runs.push_back(static_cast<std::uint8_t>(control >> 8));
    runs.insert(runs.end(), row.begin() + 4 * from, row.begin() + 4 * (from + count));
  };
  for (int x = 0; x < width;) {
    int n = 1;
    if (repeats(x)) {
      while (x + n < width && n < stream::run_limit && pixel(x + n) == pixel(x)) ++n;
      put(0x8000 | (n - 1), x, 1);
    } else {
      while (x + n < width && n < stream::run_limit && !repeats(x + n)) ++n;
      put(n - 1, x, n);
    }
    x += n;
  }
  return runs;
}

// The encoder looks at many pixels at once; its runs must be the plain ones wherever a run starts
// or ends against the pixels it takes together, in rows shorter than those, and at the run limit.
TEST(KplxCoding, RunsAreThePlainRunsWhereverTheyLie) {
  struct RowCase {
    std::string name;
    std::vector<std::uint8_t> row;
  };
  std::vector<RowCase> cases;
  auto distinct = [](int x) { return 0x10000u + static_cast<std::uint32_t>(x); };
  // One stretch of each kind at every place and length in rows up to past two groups of 64.
  for (int width : {1, 2, 3, 4, 5, 8, 15, 16, 17, 63, 64, 65, 66, 129, 130})
    for (int start = 0; start < width; ++start)
      for (int length = 1; start + length <= width; ++length) {
        const std::string place = std::to_string(width) + " pixels, " + std::to_string(start) + "+" + std::to_string(length);
        auto inside = [=](int x) { return x >= start && x < start + length; };
        cases.push_back({"repeat in " + place, row_of(width, [=](int x) { return inside(x) ? 0xABCDEFu : distinct(x); })});
        cases.push_back({"distinct in " + place, row_of(width, [=](int x) { return inside(x) ? distinct(x) : 0xABCDEFu; })});
      }
  // Short runs of two colours, as on a hatched or dithered row.
  std::uint32_t state = 2024;
  for (int width = 1; width <= 300; ++width)
    cases.push_back({"two colours, " + std::to_string(width) + " pixels",
                     row_of(width, [&](int) { return ((state = state * 1103515245u + 12345u) >> 16) & 1 ? 0xFFFFFFu : 0u; })});
  // Runs at the limit of one control word, and beyond it.
  for (int length : {stream::run_limit - 1, stream::run_limit, stream::run_limit + 1, 2 * stream::run_limit + 3}) {
    const std::string size = std::to_string(length) + " pixels";
    cases.push_back({"one colour, " + size, row_of(length, [](int) { return 0xFFFFFFu; })});
    cases.push_back({"no two alike, " + size, row_of(length, distinct)});
    cases.push_back({"a repeat of " + size + " after a stretch",
                     row_of(length + 70, [&](int x) { return x < 70 ? distinct(x) : 0x123456u; })});
  }
  // A row of whole groups of 64, longer than the encoder keeps without allocating, that ends in a
  // stretch of one pixel: the stretch looks past the row's last group.
  const int whole_groups = 64 * (stream::run_limit / 64 + 1);
  cases.push_back({"a repeat up to a last pixel of its own, " + std::to_string(whole_groups) + " pixels",
                   row_of(whole_groups, [&](int x) { return x + 1 < whole_groups ? 0x123456u : distinct(x); })});
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = static_cast<int>(c.row.size() / 4);
    std::vector<std::uint8_t> runs = {0xEE};  // runs are added after what the vector holds
    const std::uint32_t crc = stream::encode_row(runs, c.row.data(), width, 0x0BADF00Du);
    std::vector<std::uint8_t> expected = {0xEE};
    const std::vector<std::uint8_t> plain = plain_runs(c.row);
    expected.insert(expected.end(), plain.begin(), plain.end());
    ASSERT_EQ(runs, expected);
    ASSERT_EQ(crc, stream::crc32(0x0BADF00Du, c.row));
    // Written into room of exactly the limit (the sanitizer build sees a write past it).
    const auto room = std::make_unique<std::uint8_t[]>(stream::row_runs_limit(width));
    std::uint32_t carried = 0x0BADF00Du;
    const std::uint8_t* end = stream::encode_row_into(room.get(), c.row.data(), width, carried);
    ASSERT_EQ(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(room.get()), end), plain);
  }
}

// Each form of the marks the processor may run (the encoder takes the widest) gives the plain
// form's bits: a pair of equal pixels at every place, and pixels that differ in one byte only.
TEST(KplxCoding, EveryFormOfThePixelMarksIsThePlainOne) {
  struct MarksCase {
    std::string name;
    std::vector<std::uint8_t> pixels;  // 65 pixels
  };
  std::vector<MarksCase> cases = {{"no two alike", row_of(65, [](int x) { return 0x10000u + static_cast<std::uint32_t>(x); })},
                                  {"all alike", row_of(65, [](int) { return 0x808080u; })}};
  for (int j = 0; j < 64; ++j) {
    auto pair = row_of(65, [](int x) { return 0x10000u + static_cast<std::uint32_t>(x); });
    std::copy_n(&pair[4 * j], 4, &pair[4 * (j + 1)]);
    cases.push_back({"one pair at " + std::to_string(j), pair});
    for (int byte = 0; byte < 4; ++byte) {
      auto alike = row_of(65, [](int) { return 0x808080u; });
      alike[4 * j + byte] ^= 0x01;
      cases.push_back({"byte " + std::to_string(byte) + " of pixel " + std::to_string(j) + " differs", alike});
    }
  }
  const std::vector<stream::PixelMarks> forms = stream::pixel_marks_forms();
  ASSERT_GE(forms.size(), 2u);
  for (const MarksCase& c : cases)
    for (std::size_t form = 1; form < forms.size(); ++form)
      EXPECT_EQ(forms[form](c.pixels.data()), forms[0](c.pixels.data())) << c.name << ", form " << form;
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

struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
  const char* error;
  std::size_t jobs_kept;
};

void replace_first(std::string& text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
}

// The two ways a stream decodes: making each page's picture, and only reading and checking the
// bands. Both find the same faults, jobs, pages and bands.
struct Way {
  const char* name;
  kplx::decode::PictureOptions options;
};
std::vector<Way> both_ways() {
  kplx::decode::PictureOptions without;
  without.make_pictures = false;
  return {{"with pictures", {}}, {"without pictures", without}};
}

TEST(KplxDecode, ADamagedStreamGivesItsFirstFaultAndKeepsWhatCameBefore) {
  const Damage damages[] = {
      {"cut inside a block", [](std::string& b) { b.resize(b.size() - 3); }, "cut short", 1},
      {"cut inside a block header", [](std::string& b) { b += "KJO"; }, "cut short", 1},
      {"cut inside the first band's rows", [](std::string& b) { b.resize(b.find("KBND") + 60); }, "cut short", 1},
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
      {"not printer data", [](std::string& b) { b = "format 1\n" + b; }, "not printer data", 0},
      // Bytes of the stream in a message are shown escaped, so the byte offset after them stays.
      {"a NUL in a tag", [](std::string& b) { replace_first(b, "KPAG", std::string("KP\0G", 4)); },
       "an unknown block KP\\x00G (block at byte", 1},
      {"a control byte in a line",
       [](std::string& b) { replace_first(b, "PageParameters+0x08 0", "PageParameters+0x08\x1b" "0"); },
       "a line without a value: PageParameters+0x08\\x1b0 (block at byte", 1},
  };
  const std::string good = record_page().bytes;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::string bytes = good;
    d.apply(bytes);
    for (const Way& way : both_ways()) {
      SCOPED_TRACE(way.name);
      auto stream = kplx::decode::decode(bytes, way.options);
      EXPECT_NE(stream.error.find(d.error), std::string::npos) << stream.error;
      EXPECT_EQ(stream.jobs.size(), d.jobs_kept);
    }
  }
}

// The blocks of a recorded page, one for each call: the job, the page, three bands (rows 0 to 1, 2
// to 3 and 4), the page's end and the job's end.
std::vector<std::string> blocks_of(const Recorded& recorded) {
  std::vector<std::string> blocks;
  for (std::size_t i = 0; i < recorded.call_starts.size(); ++i) {
    const std::size_t end = i + 1 < recorded.call_starts.size() ? recorded.call_starts[i + 1] : recorded.bytes.size();
    blocks.push_back(recorded.bytes.substr(recorded.call_starts[i], end - recorded.call_starts[i]));
  }
  return blocks;
}

// Bands and pages come one after another as their ends count them; a band or page missing,
// repeated or out of order, and an end whose count disagrees, stop decoding at the block where it
// shows, and the bands before it are kept.
TEST(KplxDecode, BandsAndPagesOutOfStepAreDamage) {
  enum { job, page, band0, band1, band2, page_end, job_end };
  struct StepCase {
    const char* name;
    std::function<void(std::vector<std::string>&)> change;
    const char* error;
    std::size_t fault_block;  // the block the error names, among the changed blocks
    std::size_t bands_kept;   // in the last job's page
  };
  auto erase = [](std::size_t at) { return [=](std::vector<std::string>& b) { b.erase(b.begin() + at); }; };
  auto edit = [](std::size_t at, const char* from, const char* to) {
    return [=](std::vector<std::string>& b) { replace_first(b[at], from, to); };
  };
  const StepCase cases[] = {
      {"a band missing", erase(band1), "band 1 of page 1 missing (band 2 comes in its place)", band1, 1},
      {"the last band missing", erase(band2), "band 2 of page 1 missing: the end of page 1 counts 3 bands", band2, 2},
      {"a band twice", [](auto& b) { b.insert(b.begin() + band2, b[band1]); }, "band 1 of page 1 twice", band2, 2},
      {"an earlier band again", [](auto& b) { b.insert(b.begin() + page_end, b[band0]); }, "band 0 of page 1 out of order",
       page_end, 3},
      {"a band at another row",
       [](auto& b) {  // its destination moved one row down: top and bottom, its pixels unchanged
         for (std::size_t at : {8 + 4 + 16 + 4, 8 + 4 + 16 + 12}) ++b[band1][at];
       },
       "band 1 of page 1 starts at row 3, not at row 2 where the bands before it end", band1, 1},
      {"a page end that counts fewer bands", edit(page_end, "bands 3", "bands 2"), "the end of page 1 counts 2 bands, but 3 came",
       page_end, 3},
      {"a page end that counts other rows", edit(page_end, "rows 5", "rows 6"),
       "the end of page 1 counts 6 rows, but its bands end at row 5", page_end, 3},
      {"a page missing", edit(page, "page 1\n", "page 2\n"), "page 1 of job 1 missing (page 2 comes in its place)", page, 0},
      {"a job end that counts more pages", edit(job_end, "pages 1", "pages 2"),
       "page 2 of job 1 missing: the end of job 1 counts 2 pages", job_end, 3},
      // A copy whose replay was cancelled: the start and the first band, then the closing data of
      // the whole copy once more. What the printer got of it is cut short, and shows as such.
      {"a replay cut after its first band",
       [](auto& b) {
         const std::vector<std::string> copy = b;
         b.insert(b.end(), copy.begin(), copy.begin() + band1);
         b.insert(b.end(), copy.begin() + page_end, copy.end());
       },
       "band 1 of page 1 missing: the end of page 1 counts 3 bands", job_end + 1 + band1, 1},
  };
  const Recorded recorded = record_page();
  ASSERT_EQ(recorded.call_starts.size(), job_end + 1u);
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> blocks = blocks_of(recorded);
    c.change(blocks);
    std::string bytes;
    std::size_t fault_at = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (i == c.fault_block) fault_at = bytes.size();
      bytes += blocks[i];
    }
    for (const Way& way : both_ways()) {
      SCOPED_TRACE(way.name);
      auto stream = kplx::decode::decode(bytes, way.options);
      EXPECT_EQ(stream.error, std::string(c.error) + " (block at byte " + std::to_string(fault_at) + ")");
      ASSERT_FALSE(stream.jobs.empty());
      const auto& pages = stream.jobs.back().pages;
      EXPECT_EQ(pages.empty() ? 0 : pages[0].bands.size(), c.bands_kept);
    }
  }
}

// Streams built block by block, for what the module itself never writes.
class Blocks {
 public:
  using Colour = std::function<std::uint32_t(int x, int y)>;  // 0x00BBGGRR at a place of the page

  Blocks& job() { return text(stream::job_header_tag, "format 1\n" + stream::dump_job(job_, modules_)); }
  Blocks& page(int number) {
    next_band_ = 0;
    return text(stream::page_header_tag, "page " + std::to_string(number) + "\n" + stream::dump_page(page_));
  }
  // The page's next band, of width x rows pixels whose top-left pixel lands at (left, top) of the
  // page.
  Blocks& band(int left, int top, int width, int rows, const Colour& colour = [](int, int) { return 0u; }) {
    std::vector<std::uint8_t> payload;
    stream::append_i32(payload, next_band_++);
    for (int v : {0, 0, width, rows, left, top, left + width, top + rows}) stream::append_i32(payload, v);
    stream::append_i32(payload, 4 * width);
    std::uint32_t crc = 0;
    std::vector<std::uint8_t> runs;
    for (int y = top; y < top + rows; ++y) {
      auto row = row_of(width, [&](int x) { return colour(left + x, y); });
      runs.clear();
      crc = stream::encode_row(runs, row.data(), width, crc);
      stream::append_u32(payload, static_cast<std::uint32_t>(runs.size()));
      payload.insert(payload.end(), runs.begin(), runs.end());
    }
    stream::append_u32(payload, crc);
    return raw(stream::band_tag, payload);
  }
  // The page's next band: one row of width pixels of one colour from (0, top) of the page, in
  // repeats of the most pixels a run holds.
  Blocks& one_colour_band(int top, int width, std::uint32_t colour) {
    const auto pixel = row_of(1, [&](int) { return colour; });
    std::vector<std::uint8_t> payload, runs;
    stream::append_i32(payload, next_band_++);
    for (int v : {0, 0, width, 1, 0, top, width, top + 1}) stream::append_i32(payload, v);
    stream::append_i32(payload, 4 * width);
    for (int left = width; left > 0; left -= stream::run_limit) {
      const int count = std::min(left, stream::run_limit);
      runs.push_back(static_cast<std::uint8_t>(count - 1));
      runs.push_back(static_cast<std::uint8_t>(0x80 | (count - 1) >> 8));
      runs.insert(runs.end(), pixel.begin(), pixel.end());
    }
    stream::append_u32(payload, static_cast<std::uint32_t>(runs.size()));
    payload.insert(payload.end(), runs.begin(), runs.end());
    stream::append_u32(payload, stream::crc32_of_repeat(0, pixel.data(), width));
    return raw(stream::band_tag, payload);
  }
  Blocks& page_end(int number, int bands, int rows) {
    return text(stream::page_trailer_tag, "page " + std::to_string(number) + "\nbands " + std::to_string(bands) + "\nrows " +
                                              std::to_string(rows) + "\n" + stream::dump_page(page_));
  }
  Blocks& job_end(int pages) { return text(stream::job_trailer_tag, "pages " + std::to_string(pages) + "\n" + stream::dump_job(job_, modules_)); }
  Blocks& raw(const char* tag, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> block;
    stream::append_block(block, tag, payload);
    bytes.append(block.begin(), block.end());
    return *this;
  }
  std::string bytes;

 private:
  Blocks& text(const char* tag, const std::string& text) {
    return raw(tag, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  JobParameters job_;
  ModuleSet modules_;
  PageParameters page_;
  int next_band_ = 0;
};

// A page of bands 8 pixels wide and 5 rows high, complete.
Blocks& forty_pixel_page(Blocks& b, int number) { return b.page(number).band(0, 0, 8, 5).page_end(number, 1, 5); }

TEST(KplxDecodePictures, PicturesTogetherStayWithinTheBudget) {
  struct BudgetCase {
    const char* name;
    std::string bytes;
    bool take_pictures;   // the caller takes each picture away when its page is done
    const char* error;    // nullptr: the stream decodes
    std::size_t pictures_kept;
  };
  Blocks three_pages;
  three_pages.job();
  for (int n = 1; n <= 3; ++n) forty_pixel_page(three_pages, n);
  three_pages.job_end(3);
  Blocks far_band;
  far_band.job().page(1).band(1000, 0, 1, 1);
  const BudgetCase cases[] = {
      {"pages that pass it together", three_pages.bytes, false, "a picture too large: the bands of page 3 reach 8 x 5", 2},
      {"pages taken away as they end", three_pages.bytes, true, nullptr, 0},
      {"one band far down the page", far_band.bytes, false, "reach 1001 x 1 pixels", 0},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.name);
    kplx::decode::PictureOptions options;
    options.budget = 100;
    if (c.take_pictures) options.page_done = [](int, kplx::decode::Page& page) { page.picture = {}; };
    auto stream = kplx::decode::decode(c.bytes, options);
    if (c.error) EXPECT_NE(stream.error.find(c.error), std::string::npos) << stream.error;
    else EXPECT_TRUE(stream.ok()) << stream.error;
    std::size_t kept = 0;
    for (const auto* picture : stream.pictures()) kept += picture->rgba.empty() ? 0 : 1;
    EXPECT_EQ(kept, c.pictures_kept);
  }
}

// Every byte the program asks of operator new, so that a test can see how much a decode allocates.
std::atomic<std::size_t> allocated_bytes{0};
// The bytes from operator new not given back yet, as the allocator counts them, so that a test can
// see what a decode holds at a moment.
std::atomic<std::int64_t> bytes_held{0};

TEST(KplxDecodePictures, MemoryIsInProportionToThePictureAndTheInput) {
  struct MemoryCase {
    const char* name;
    std::string bytes;
    std::size_t picture_bytes;
    std::int64_t fit_pixels;
    bool make_pictures = true;
  };
  Blocks widening;  // every band one pixel wider than the one above
  widening.job().page(1);
  for (int n = 1; n <= 1000; ++n) widening.band(0, n - 1, n, 1);
  std::vector<std::uint8_t> claim;  // a row of 16 Mi pixels said to follow, and none there
  for (int v : {0, 0, 0, 1 << 24, 1, 0, 0, 1 << 24, 1, 1 << 26}) stream::append_i32(claim, v);
  Blocks empty_band;
  empty_band.job().page(1).raw(stream::band_tag, claim);
  Blocks claim_after_a_band;  // a band, then one that claims a large picture and carries nothing
  claim_after_a_band.job().page(1).band(0, 0, 1, 1);
  claim[0] = 1, claim[24] = 1, claim[32] = 2;  // band 1, from row 1
  claim_after_a_band.raw(stream::band_tag, claim);
  Blocks wide;  // one row as wide as a stride may say, in 100 KB of runs, made 1:16,384
  wide.job().page(1).one_colour_band(0, std::numeric_limits<std::int32_t>::max() / 4, 0xFFFFFF);
  Blocks large;  // 4,096 x 1,024 pixels of one colour, a picture of 16 MiB in 64 KB of bands
  large.job().page(1);
  for (int row = 0; row < 1024; ++row) large.one_colour_band(row, 4096, 0x336699);
  const MemoryCase cases[] = {
      {"a large page without its picture", large.bytes, 0, 0, false},
      {"bands that each widen the picture", widening.bytes, 1000 * 1000 * 4, 0},
      {"a band that claims rows it does not carry", empty_band.bytes, 0, 0},
      {"a band that claims rows it does not carry, after one that does", claim_after_a_band.bytes, 4, 0},
      {"a band half a gigapixel wide", wide.bytes, 32768 * 4, std::int64_t{1} << 25},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    kplx::decode::PictureOptions options;
    options.fit_pixels = c.fit_pixels;
    options.make_pictures = c.make_pictures;
    const std::size_t before = allocated_bytes;
    auto stream = kplx::decode::decode(c.bytes, options);
    const std::size_t used = allocated_bytes - before;
    EXPECT_LE(used, 2 * c.picture_bytes + 100 * c.bytes.size());
  }
}

TEST(KplxDecodePictures, ALargePageIsMadeSmallerByAWholeFactor) {
  // 10 x 7 pixels, columns 0 to 4 of rows 2 to 6 never sent; red is 10 x, green 10 y, blue 7.
  const Blocks::Colour colour = [](int x, int y) { return static_cast<std::uint32_t>(0x070000 | (10 * y) << 8 | 10 * x); };
  Blocks b;
  b.job().page(1).band(0, 0, 10, 2, colour).band(5, 2, 5, 5, colour).page_end(1, 2, 7).job_end(1);
  kplx::decode::PictureOptions options;
  options.fit_pixels = 20;
  auto stream = kplx::decode::decode(b.bytes, options);
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_TRUE(stream.jobs[0].complete_and_unchanged());
  const auto& page = stream.jobs[0].pages[0];
  EXPECT_EQ(page.width, 10);
  EXPECT_EQ(page.height, 7);
  const auto& picture = page.picture;
  EXPECT_EQ(picture.scale, 2);
  ASSERT_EQ(picture.width, 5);
  ASSERT_EQ(picture.height, 4);
  using Pixel = std::array<std::uint8_t, 4>;
  EXPECT_EQ(picture.at(0, 0), (Pixel{5, 5, 7, 255})) << "the mean of a whole block";
  EXPECT_EQ(picture.at(4, 2), (Pixel{85, 45, 7, 255}));
  EXPECT_EQ(picture.at(4, 3), (Pixel{85, 60, 7, 255})) << "a block cut by the page's last row";
  EXPECT_EQ(picture.at(2, 1), (Pixel{50, 25, 7, 255})) << "a block a band reached in part";
  EXPECT_EQ(picture.at(0, 1), (Pixel{0, 0, 0, 0})) << "a block no band reached";

  Blocks far;  // a band whose right edge is the largest a rectangle can have
  far.job().page(1).band(std::numeric_limits<std::int32_t>::max() - 1, 0, 1, 1).page_end(1, 1, 1).job_end(1);
  auto far_stream = kplx::decode::decode(far.bytes, options);
  ASSERT_TRUE(far_stream.ok()) << far_stream.error;
  const auto& far_picture = far_stream.jobs[0].pages[0].picture;
  EXPECT_LE(static_cast<std::int64_t>(far_picture.width) * far_picture.height, options.fit_pixels);

  Blocks wide;  // few pixels, but wider than a picture reader takes
  wide.job().page(1).band(0, 0, 40000, 1).page_end(1, 1, 1).job_end(1);
  options.fit_pixels = std::int64_t{1} << 25;
  auto wide_stream = kplx::decode::decode(wide.bytes, options);
  ASSERT_TRUE(wide_stream.ok()) << wide_stream.error;
  EXPECT_EQ(wide_stream.jobs[0].pages[0].picture.scale, 2);
  EXPECT_EQ(wide_stream.jobs[0].pages[0].picture.width, 20000);
}

// A picture made smaller holds, for each block of the page, the mean of the pixels the full-size
// picture has there. The rows mix long repeats (taken in whole blocks at once), short ones and
// stretches of single pixels, each starting anywhere against the blocks, and bands that reach only
// part of the page's width.
TEST(KplxDecodePictures, APictureMadeSmallerHoldsTheMeansOfThePagesBlocks) {
  const Blocks::Colour colour = [](int x, int y) -> std::uint32_t {
    const int stretch = (x + 37 * y) / 301 % 4;  // stretches of 301 pixels, shifted on every row
    if (stretch == 0) return 0x102030u * static_cast<std::uint32_t>(1 + y % 5);
    if (stretch == 1) return static_cast<std::uint32_t>(x * 2654435761u + y) & 0xFFFFFF;  // no two alike
    if (stretch == 2) return (x / 3) % 2 ? 0xFFFFFFu : 0x000080u;                         // short repeats
    return 0xE0C0A0u - static_cast<std::uint32_t>(y);
  };
  Blocks b;
  b.job().page(1).band(0, 0, 2000, 3, colour).band(0, 3, 1213, 4, colour).band(0, 7, 2000, 2, colour);
  b.one_colour_band(9, 70001, 0x3366CC).band(400, 10, 1500, 3, colour).page_end(1, 5, 13).job_end(1);
  const auto full_stream = kplx::decode::decode(b.bytes);
  ASSERT_TRUE(full_stream.ok()) << full_stream.error;
  const kplx::decode::Picture& full = full_stream.jobs[0].pages[0].picture;
  ASSERT_EQ(full.width, 70001);
  for (std::int64_t fit_pixels : {300000, 50000, 2000, 10}) {
    kplx::decode::PictureOptions options;
    options.fit_pixels = fit_pixels;
    const auto stream = kplx::decode::decode(b.bytes, options);
    ASSERT_TRUE(stream.ok()) << stream.error;
    const kplx::decode::Picture& small = stream.jobs[0].pages[0].picture;
    SCOPED_TRACE("scale " + std::to_string(small.scale));
    ASSERT_GT(small.scale, 1);
    for (int y = 0; y < small.height; ++y)
      for (int x = 0; x < small.width; ++x) {
        std::uint64_t sum[3] = {}, reached = 0;
        for (int v = y * small.scale; v < std::min((y + 1) * small.scale, full.height); ++v)
          for (int u = x * small.scale; u < std::min((x + 1) * small.scale, full.width); ++u) {
            const auto pixel = full.at(u, v);
            if (pixel[3] == 0) continue;
            for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
            ++reached;
          }
        std::array<std::uint8_t, 4> mean{};
        for (int c = 0; c < 3 && reached; ++c) mean[c] = static_cast<std::uint8_t>((sum[c] + reached / 2) / reached);
        mean[3] = reached ? 255 : 0;
        ASSERT_EQ(small.at(x, y), mean) << "block " << x << ", " << y;
      }
  }
}

// A page is handed over when it ends, and where decoding stops inside it: at the end of the stream,
// or at a job that starts while it is open. Both leave a page without its end: damaged data.
TEST(KplxDecodePictures, EveryPageWithAPictureIsHandedOverOnceWhenDone) {
  Blocks cut_by_a_job;
  cut_by_a_job.job().page(1).band(0, 0, 2, 2).page_end(1, 1, 2).page(2).band(0, 0, 3, 1);  // page 2 never ends
  const std::size_t next_job = cut_by_a_job.bytes.size();
  cut_by_a_job.job().page(1).band(0, 0, 4, 1);
  Blocks cut_by_the_end;
  cut_by_the_end.job().page(1).band(0, 0, 4, 1).band(0, 1, 4, 1);
  Blocks cut_in_its_band;
  cut_in_its_band.job().page(1);
  const std::size_t first_band = cut_in_its_band.bytes.size();
  cut_in_its_band.band(0, 0, 4, 1);
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::array<int, 3>> done;  // job, page, picture width
    std::string error;
  } cases[] = {
      {"a page cut by a job", cut_by_a_job.bytes, {{1, 1, 2}, {1, 2, 3}},
       "page 2 of job 1 not ended: a new job starts (block at byte " + std::to_string(next_job) + ")"},
      {"a page cut by the end", cut_by_the_end.bytes, {{1, 1, 4}},
       "page 1 of job 1 not ended: the stream ends at byte " + std::to_string(cut_by_the_end.bytes.size())},
      {"a page cut inside its first band", cut_in_its_band.bytes.substr(0, cut_in_its_band.bytes.size() - 5), {},
       "a block cut short at byte " + std::to_string(first_band)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<int, 3>> done;
    kplx::decode::PictureOptions options;
    options.page_done = [&](int job, kplx::decode::Page& page) { done.push_back({job, page.number, page.picture.width}); };
    auto stream = kplx::decode::decode(c.bytes, options);
    EXPECT_EQ(stream.error, c.error);
    EXPECT_EQ(done, c.done);
  }
}

// A job or page that the stream does not end never reached the printer whole, wherever the stream
// stops or the next job starts; the fault names it and the byte where that shows.
TEST(KplxDecode, AJobOrPageWithoutItsEndIsDamage) {
  Blocks two_pages;
  two_pages.job();
  forty_pixel_page(two_pages, 1);
  const std::size_t after_page = two_pages.bytes.size();
  two_pages.page(2);
  const std::size_t after_page_start = two_pages.bytes.size();
  two_pages.band(0, 0, 8, 5).page_end(2, 1, 5);
  const std::string whole = two_pages.bytes;
  two_pages.job_end(2);
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"ended inside a page before its bands", whole.substr(0, after_page_start),
       "page 2 of job 1 not ended: the stream ends at byte " + std::to_string(after_page_start)},
      {"ended between pages", whole.substr(0, after_page), "job 1 not ended: the stream ends at byte " + std::to_string(after_page)},
      {"a job started between pages", whole.substr(0, after_page) + Blocks().job().bytes,
       "job 1 not ended: a new job starts (block at byte " + std::to_string(after_page) + ")"},
      {"a job ended", two_pages.bytes, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = kplx::decode::decode(c.bytes);
    EXPECT_EQ(stream.error, c.error);
    ASSERT_FALSE(stream.jobs.empty());
    EXPECT_EQ(stream.jobs.size(), 1u) << "a job that starts inside another is not taken";
  }
}

// Bytes in memory, read as a stream that may go on with zeros for ever; it notes the furthest byte
// the decoder has asked for.
class Watched : public kplx::decode::Source {
 public:
  explicit Watched(std::string bytes, bool endless_zeros = false) : bytes_(std::move(bytes)), endless_(endless_zeros) {}
  std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t size) override {
    furthest = std::max(furthest, offset + size);
    const std::uint64_t end = endless_ ? offset + size : std::min<std::uint64_t>(offset + size, bytes_.size());
    last_.assign(static_cast<std::size_t>(end - std::min(offset, end)), 0);
    for (std::uint64_t at = offset; at < std::min<std::uint64_t>(end, bytes_.size()); ++at)
      last_[static_cast<std::size_t>(at - offset)] = static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(at)]);
    return last_;
  }
  std::uint64_t furthest = 0;

 private:
  std::string bytes_;
  bool endless_;
  std::vector<std::uint8_t> last_;
};

// Each job goes to the caller as soon as it ends, before the decoder reads on: the first job here is
// handed over before a byte of the second, damaged one is read; the second where the fault stops
// decoding.
TEST(KplxDecode, EachJobIsHandedOverAsItEnds) {
  Blocks b;
  b.job();
  forty_pixel_page(b, 1).job_end(1);
  const std::uint64_t second_job = b.bytes.size();
  b.job();
  const std::size_t damage = b.bytes.size();
  b.raw("KPAX", {});
  Watched source(b.bytes);
  std::vector<std::string> handed;  // each job as it was handed over, and how far the decoder had read
  const kplx::decode::Decoded decoded = kplx::decode::decode(source, {}, [&](int number, kplx::decode::Job& job) {
    handed.push_back("job " + std::to_string(number) + (job.complete_and_unchanged() ? " complete" : " cut short") +
                     ", read to byte " + std::to_string(source.furthest));
  });
  EXPECT_EQ(decoded.error, "an unknown block KPAX (block at byte " + std::to_string(damage) + ")");
  EXPECT_EQ(decoded.jobs, 2);
  EXPECT_EQ(handed, (std::vector<std::string>{"job 1 complete, read to byte " + std::to_string(second_job),
                                              "job 2 cut short, read to byte " + std::to_string(damage + 8)}));
}

// A decode lets each job go once it has handed it over, whatever the caller leaves in it: what it
// holds when the last of many jobs is handed over is what it held at the second, both ways.
TEST(KplxDecode, EachJobIsLetGoOnceHandedOver) {
  constexpr int jobs = 50;
  Blocks b;
  for (int n = 0; n < jobs; ++n) {
    b.job().page(1);
    for (int row = 0; row < 20; ++row) b.band(0, row, 8, 1);
    b.page_end(1, 20, 20).job_end(1);
  }
  for (const Way& way : both_ways()) {
    SCOPED_TRACE(way.name);
    std::vector<std::int64_t> held;  // at each job's hand-over
    held.reserve(jobs);
    kplx::decode::MemorySource source({reinterpret_cast<const std::uint8_t*>(b.bytes.data()), b.bytes.size()});
    const auto decoded = kplx::decode::decode(source, way.options, [&](int, kplx::decode::Job&) { held.push_back(bytes_held); });
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(held.size(), std::size_t{jobs});
    EXPECT_EQ(held.back(), held[1]);
  }
}

// A block's header that claims a payload of the length given, with nothing after it.
std::string block_head(const char* tag, std::uint32_t length) {
  std::vector<std::uint8_t> bytes(tag, tag + 4);
  stream::append_u32(bytes, length);
  return {bytes.begin(), bytes.end()};
}

// A band's head and length are checked before its rows are read, where it is decoded and where its
// page's picture is sized ahead of it: a band that claims 4 GiB, followed by zeros for ever, stops
// decoding at its head with a few of its bytes read.
TEST(KplxDecode, ABandIsCheckedBeforeItsRowsAreRead) {
  Blocks page, band_before;
  page.job().page(1);
  band_before.job().page(1).band(0, 0, 8, 5);
  const std::string sound_head = Blocks().band(0, 0, 8, 5).bytes.substr(stream::block_header_size, 40);  // 8 x 5 pixels
  const std::string claim = block_head(stream::band_tag, 0xFFFFFFF0);
  const struct {
    const char* name;
    std::string before;
    std::string band;
    std::string error;
  } cases[] = {
      {"zeros for a head", page.bytes, claim, "a band with unusable rectangles"},
      {"a sound head", page.bytes, claim + sound_head,
       "a band of 4294967280 bytes, more than the " + std::to_string(40 + 5 * (4 + 6 * 8) + 4) + " its rows can take"},
      {"after a band, read ahead", band_before.bytes, claim, "a band with unusable rectangles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watched source(c.before + c.band, true);
    EXPECT_EQ(kplx::decode::decode(source).error, c.error + " (block at byte " + std::to_string(c.before.size()) + ")");
    EXPECT_LT(source.furthest, c.before.size() + (1 << 17));
  }
}

// Adds bytes of zeros at the end of the block at `at`, its length grown with them.
void grow_block(std::string& bytes, std::size_t at, std::size_t extra) {
  const auto length = stream::load_u32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 4);
  std::vector<std::uint8_t> header;
  stream::append_u32(header, static_cast<std::uint32_t>(length + extra));
  std::copy(header.begin(), header.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
  bytes.insert(at + stream::block_header_size + length, extra, '\0');
}

// A damaged band gives the same fault whether pictures are made or not, also where the stream ends
// inside a band whose rows show a fault too: the band is cut short, as from a picture that leaves
// out the bands the stream does not hold.
TEST(KplxDecode, ADamagedBandGivesTheSameFaultWithOrWithoutPictures) {
  Blocks page;
  page.job().page(1);
  const std::size_t first = page.bytes.size();
  page.band(0, 0, 4, 2);  // two rows of one repeat of 4 pixels each: 6 bytes of runs a row
  const std::size_t second = page.bytes.size();
  page.band(0, 2, 4, 1).page_end(1, 2, 3).job_end(1);
  // Places in the first band: its source rectangle's right, its stride, its first row's length,
  // that row's first control byte (the count of its repeat) and the red of its pixel.
  const std::size_t source_right = first + 20, stride = first + 44, row_length = first + 48, count = first + 52,
                    red = first + 54;
  const auto set = [](std::size_t at, char value) { return [=](std::string& b) { b[at] = value; }; };
  const auto cut = [](std::size_t at) { return [=](std::string& b) { b.resize(at); }; };
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
    std::string error;
    std::size_t bands_kept;
  } cases[] = {
      {"unusable rectangles", set(source_right, 0), "a band with unusable rectangles", 0},
      {"a stride other than 4 x width", set(stride, 17), "a band whose stride is not 4 x width", 0},
      {"more bytes than its rows can take", [&](std::string& b) { grow_block(b, first, 40); },
       "a band of 104 bytes, more than the 100 its rows can take", 0},
      {"bytes after its CRC-32", [&](std::string& b) { grow_block(b, first, 4); }, "a band with a bad end", 0},
      {"a row longer than the band", set(row_length, 100), "a band row cut short", 0},
      {"runs that do not fill a row", set(count, 2), "a band row whose runs do not fill it", 0},
      {"a pixel changed", set(red, 1), "a band whose CRC-32 does not match", 0},
      {"cut inside its rows", cut(first + 60), "a block cut short at byte " + std::to_string(first), 0},
      {"cut inside rows whose runs do not fill them",
       [&](std::string& b) {
         b[count] = 2;
         b.resize(first + 60);
       },
       "a block cut short at byte " + std::to_string(first), 0},
      {"cut inside the next band", cut(second + 50), "a block cut short at byte " + std::to_string(second), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = page.bytes;
    c.damage(bytes);
    const std::string error = c.error.starts_with("a block cut short") ? c.error : c.error + " (block at byte " + std::to_string(first) + ")";
    for (const Way& way : both_ways()) {
      SCOPED_TRACE(way.name);
      auto stream = kplx::decode::decode(bytes, way.options);
      EXPECT_EQ(stream.error, error);
      ASSERT_EQ(stream.jobs.size(), 1u);
      ASSERT_EQ(stream.jobs[0].pages.size(), 1u);
      EXPECT_EQ(stream.jobs[0].pages[0].bands.size(), c.bands_kept);
    }
  }
}

// A text block may have 64 KiB; a longer one is damage, found from its length before a byte of it is
// read, also where it claims 4 GiB that never come.
TEST(KplxDecode, ATextBlockOverItsLimitIsDamageFoundBeforeItIsRead) {
  const std::string job = Blocks().job().bytes;
  const auto page_of = [](std::size_t size) {  // a page's header padded with a line of its own
    std::string text = "page 1\n" + stream::dump_page(PageParameters{}) + "Padding+0x00 ";
    text.append(size - text.size() - 1, 'x');
    return block_head(stream::page_header_tag, static_cast<std::uint32_t>(size)) + text + "\n";
  };
  const std::string too_long = " more than the 65536 a text block may have";
  const std::pair<std::string, std::string> cases[] = {
      {page_of(kplx::decode::text_block_limit), "an unexpected line: Padding+0x00"},
      {page_of(kplx::decode::text_block_limit + 1), "a text block of 65537 bytes," + too_long},
      {block_head(stream::page_header_tag, 0xFFFFFFF0), "a text block of 4294967280 bytes," + too_long},
  };
  for (const auto& [page, error] : cases) {
    SCOPED_TRACE(error);
    Watched source(job + page);
    EXPECT_EQ(kplx::decode::decode(source).error, error + " (block at byte " + std::to_string(job.size()) + ")");
    EXPECT_LE(source.furthest, job.size() + stream::block_header_size + kplx::decode::text_block_limit);
  }
}

// Rows of pixels no two alike: their runs hold the pixels as they are, up to 128 KiB in one run.
const Blocks::Colour all_different = [](int x, int y) { return static_cast<std::uint32_t>(x * 7 + y * 131) & 0xFFFFFF; };

// Decodes bytes read from a file.
kplx::decode::Stream decode_file(const std::string& bytes, const kplx::decode::PictureOptions& options = {}) {
  test_support::TempDir dir;
  test_support::write_file(dir / "stream.prn", bytes);
  const int fd = ::open((dir / "stream.prn").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  kplx::decode::FileSource source(fd);
  kplx::decode::Stream stream = kplx::decode::decode(source, options);
  ::close(fd);
  return stream;
}

// Decodes bytes read from a pipe, which a writer of its own fills as the decoder reads.
kplx::decode::Stream decode_pipe(const std::string& bytes) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);  // a decoder that stops early closes its end
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(ends[1], bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  });
  kplx::decode::PipeSource source(ends[0]);
  kplx::decode::Stream stream = kplx::decode::decode(source);
  ::close(ends[0]);
  writer.join();
  return stream;
}

// A file and a pipe decode as the same bytes in memory do: whole, cut short and damaged, with rows
// far longer than one read of the file.
TEST(KplxDecodeSources, AFileOrAPipeDecodesAsMemoryDoes) {
  Blocks job;
  job.job().page(1).band(0, 0, 40000, 2, all_different).band(0, 2, 40000, 2, all_different).page_end(1, 2, 4).job_end(1);
  const std::string two_jobs = job.bytes + job.bytes;
  const std::size_t last_band = two_jobs.rfind(stream::band_tag);
  std::string damaged = two_jobs;
  damaged[last_band + 200000] ^= 0x40;
  const std::pair<const char*, std::string> cases[] = {
      {"whole", two_jobs},
      {"cut inside a band", two_jobs.substr(0, last_band + 200000)},
      {"cut before a band", two_jobs.substr(0, last_band)},
      {"a band damaged", damaged},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const kplx::decode::Stream expected = kplx::decode::decode(bytes);
    ASSERT_EQ(expected.jobs.size(), 2u);
    for (const auto& [source, decoded] : {std::pair{"file", decode_file(bytes)}, std::pair{"pipe", decode_pipe(bytes)}}) {
      SCOPED_TRACE(source);
      EXPECT_EQ(decoded.error, expected.error);
      ASSERT_EQ(decoded.jobs.size(), expected.jobs.size());
      for (std::size_t j = 0; j < expected.jobs.size(); ++j) {
        ASSERT_EQ(decoded.jobs[j].pages.size(), 1u);
        EXPECT_EQ(decoded.jobs[j].pages[0].bands.size(), expected.jobs[j].pages[0].bands.size());
        EXPECT_EQ(decoded.jobs[j].pages[0].picture.rgba, expected.jobs[j].pages[0].picture.rgba);
      }
    }
  }
}

// Read from a file, a decode holds a window of it and the picture, not the stream: 16 MiB of bands
// made into a picture of 4,096 pixels take well under a megabyte.
TEST(KplxDecodeSources, AFileIsReadAWindowAtATime) {
  Blocks b;
  b.job().page(1);
  for (int row = 0; row < 256; ++row) b.band(0, row, 16384, 1, all_different);
  b.page_end(1, 256, 256).job_end(1);
  ASSERT_GT(b.bytes.size(), std::size_t{16} << 20);
  kplx::decode::PictureOptions options;
  options.fit_pixels = 4096;
  const std::size_t before = allocated_bytes;
  const kplx::decode::Stream stream = decode_file(b.bytes, options);
  EXPECT_LT(allocated_bytes - before, std::size_t{1} << 20);
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_EQ(stream.jobs[0].pages[0].picture.scale, 32);
}

}  // namespace
}  // namespace kplx_test

// The replacement pairs malloc with free throughout; the compiler cannot see that. Each block
// starts with the size asked for, so that delete takes from bytes_held what new added.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
constexpr std::size_t size_prefix = alignof(std::max_align_t);
}
void* operator new(std::size_t size) {
  kplx_test::allocated_bytes += size;
  if (auto* p = static_cast<unsigned char*>(std::malloc(size_prefix + size))) {
    std::memcpy(p, &size, sizeof size);
    kplx_test::bytes_held += static_cast<std::int64_t>(size);
    return p + size_prefix;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - size_prefix;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  kplx_test::bytes_held -= static_cast<std::int64_t>(size);
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
