// The module's printer data: what a job writes, how it decodes, and how it leaves the module.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kplx/decode.h"
#include "kplx/stream.h"
#include "kplx_fixture.h"

namespace kplx_test {
namespace {

using kplx::decode::Picture;

// The decoded picture is compared with 255 in the fourth place, although the band lines carry 0
// there.
std::array<std::uint8_t, 4> image_pixel(const Image& image, int x, int y) {
  const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2], 255};
}

// The ASSERTs leave only this helper, not the calling test.
void expect_picture_is(const Picture& picture, const Image& image) {
  ASSERT_EQ(picture.width, image.width);
  ASSERT_EQ(picture.height, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) EXPECT_EQ(picture.at(x, y), image_pixel(image, x, y)) << x << "," << y;
}

// The decoded records give back the HandBuiltJob values. Their pointers point at the decoded
// copy's own members, and the paths appear as file names without the folder.
TEST(KplxStream, APageDecodesBackToTheRecordsBandsAndPicture) {
  Scenario s;
  ASSERT_EQ(s.run(s.page_script()), std::make_pair(-1, 0));

  auto stream = kplx::decode::decode(capture().stream);
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 1u);
  const auto& job = stream.jobs[0];
  EXPECT_TRUE(job.complete_and_unchanged());
  const auto& r = *job.header;
  EXPECT_EQ(r.job.paper_width, 3060);
  EXPECT_EQ(r.job.printable_height_again, 3876);
  EXPECT_EQ(static_cast<std::uint32_t>(r.job.source_flags), 0x80000020u);
  EXPECT_EQ(r.job.value_5c, 0xFFFF);
  EXPECT_EQ(r.job.borderless, nullptr);
  ASSERT_EQ(r.job.adjustments, &r.adjustments);
  EXPECT_EQ(r.adjustments.ink_density_factor, 1280);
  EXPECT_EQ(r.adjustments.feed_offset, -3);
  EXPECT_EQ(r.adjustments.suction, 30);
  EXPECT_EQ(r.adjustments.platen_gap, 3);
  ASSERT_EQ(r.job.ink_set, &r.ink_set);
  EXPECT_EQ(r.ink_codes, (std::vector<std::uint16_t>{11, 11, 0}));
  EXPECT_STREQ(r.job.module_path, "Z_KPLX01.DLL");
  EXPECT_STREQ(r.modules.first_path, "Z_KPLX02.DLL");
  EXPECT_STREQ(r.modules.second_path, "Z_KPLX03.DLL");
  ASSERT_EQ(r.path_list.size(), 2u);
  EXPECT_STREQ(r.path_list[0], "Z_KPLX05.DLL");
  EXPECT_EQ(r.path_list[1], nullptr);
  EXPECT_NE(r.modules.write_callback, nullptr);
  EXPECT_EQ(r.modules.value_0c, 1);

  // The dump's own words, by the original offsets.
  const std::pair<const char*, const char*> lines[] = {
      {"JobParameters+0x00", "8"},           {"JobParameters+0x1C", "3060"},
      {"JobParameters+0x4C", "0x80000020"},  {"JobParameters+0x5C", "65535"},
      {"JobParameters+0x68", "absent"},      {"JobParameters+0x74", "present"},
      {"JobParameters+0x88", "0"},           {"JobParameters+0x8C", "Z_KPLX01.DLL"},
      {"PaperAdjustments+0x0C", "-3"},       {"InkSet+0x04[0]", "11"},
      {"InkSet+0x04[2]", "0"},               {"ModuleSet+0x08[0]", "Z_KPLX05.DLL"},
      {"ModuleSet+0x08[1]", "absent"},       {"ModuleSet+0x10", "present"}};
  // value() gives null for an unknown label, so the check comes before the dereference.
  for (auto [label, value] : lines) {
    ASSERT_NE(r.value(label), nullptr) << label;
    EXPECT_EQ(*r.value(label), value) << label;
  }

  ASSERT_EQ(job.pages.size(), 1u);
  const auto& page = job.pages[0];
  EXPECT_EQ(page.number, 1);
  EXPECT_EQ(page.header.page.gamma, 180);
  EXPECT_EQ(page.header.page.colour_mode, 2);
  ASSERT_EQ(page.bands.size(), 3u);
  // Each source starts at row 0 because every band buffer holds only its own rows, while the
  // destinations carry the page rows 0–2, 2–4 and 4–5.
  const BandRect sources[] = {{0, 0, 3, 2}, {0, 0, 3, 2}, {0, 0, 3, 1}};
  const BandRect destinations[] = {{0, 0, 3, 2}, {0, 2, 3, 4}, {0, 4, 3, 5}};
  for (int i = 0; i < 3; ++i) {
    const auto& b = page.bands[i];
    EXPECT_EQ(b.index, i);
    EXPECT_EQ(std::memcmp(&b.source, &sources[i], sizeof(BandRect)), 0) << i;
    EXPECT_EQ(std::memcmp(&b.destination, &destinations[i], sizeof(BandRect)), 0) << i;
    // Four bytes for each of the 3 pixels.
    EXPECT_EQ(b.stride, 12);
  }
  expect_picture_is(page.picture, s.image);
  ASSERT_TRUE(page.trailer.has_value());
  EXPECT_EQ(page.trailer->bands, 3);
  EXPECT_EQ(page.trailer->rows, 5);
  EXPECT_EQ(job.trailer->pages, 1);
}

TEST(KplxStream, ABorderlessJobShowsItsRecord) {
  Scenario s;
  // Linking the filled record into the job is what makes it appear in the decoded header.
  s.records.job.borderless = &s.records.borderless;
  ASSERT_EQ(s.run(s.page_script()), std::make_pair(-1, 0));
  auto stream = kplx::decode::decode(capture().stream);
  ASSERT_TRUE(stream.ok()) << stream.error;
  const auto& r = *stream.jobs[0].header;
  ASSERT_EQ(r.job.borderless, &r.borderless);
  EXPECT_EQ(r.borderless.value_00, 1);
  EXPECT_EQ(r.borderless.value_02, 2);
  EXPECT_EQ(*r.value("BorderlessParameters+0x08"), "0");
}

// The same job from module copies in two folders, with records at other addresses, gives the
// same bytes: no address, folder or time goes into the stream.
TEST(KplxStream, IsTheSameFromAnyFolderAndAddress) {
  std::string first, second;
  std::string folder;
  {
    Scenario s;
    // Taken so the stream can be searched for this run's folder name.
    folder = s.module.folder().string();
    ASSERT_EQ(s.run(s.page_script()), std::make_pair(-1, 0));
    first = capture().stream;
  }
  {
    auto padding = std::make_unique<char[]>(4096);  // the records of this run lie elsewhere
    // Held on the heap, unlike the first Scenario on the stack, so its records sit at other
    // addresses. Its constructor empties the capture again.
    auto s = std::make_unique<Scenario>();
    ASSERT_EQ(s->run(s->page_script()), std::make_pair(-1, 0));
    second = capture().stream;
  }
  EXPECT_EQ(first, second);
  // Neither the folder path nor that fixed string appears anywhere in the bytes.
  EXPECT_EQ(first.find(folder), std::string::npos);
  EXPECT_EQ(first.find("zarvo-test"), std::string::npos);
}

TEST(KplxStream, LeavesInBoundedPiecesFromOneBufferOverwrittenAfterEachCall) {
  Scenario s;
  // Two rows of 700 pixels at four bytes are 5600 bytes, more than the 1024-byte limit checked
  // below.
  s.image = Image::pattern(700, 3);  // a band larger than a piece
  std::size_t before = 0;
  for (char call : s.page_script()) {
    // Calls one step at a time, so the capture can be checked right after each call returns.
    ASSERT_EQ(s.step(call), 0) << call;
    ASSERT_GT(capture().pieces.size(), before) << "every call writes: " << call;
    EXPECT_TRUE(capture().last_piece_overwritten()) << call;
    if (call == 'J') {
      EXPECT_GE(capture().pieces.size(), 2u) << "the job header comes in several pieces";
    }
    before = capture().pieces.size();
  }
  for (const Piece& piece : capture().pieces) {
    // Every piece comes from the address of the first, so the module writes from a single buffer.
    EXPECT_EQ(piece.address, capture().pieces[0].address);
    EXPECT_GT(piece.bytes.size(), 0u);
    EXPECT_LE(piece.bytes.size(), 1024u);
  }
  auto stream = kplx::decode::decode(capture().stream);
  ASSERT_TRUE(stream.ok()) << stream.error;
  expect_picture_is(stream.jobs[0].pages[0].picture, s.image);
}

TEST(KplxStream, AJobOfTwoPagesGivesTwoPictures) {
  Scenario s;
  ASSERT_EQ(s.run("JPBBBT"), std::make_pair(-1, 0));
  // The second page sends a new 4x2 image as one band. P resets the counters without a new J.
  s.image = Image::pattern(4, 2);
  ASSERT_EQ(s.run("PBTD"), std::make_pair(-1, 0));
  auto stream = kplx::decode::decode(capture().stream);
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.pictures().size(), 2u);
  EXPECT_EQ(stream.jobs[0].pages[1].number, 2);
  expect_picture_is(*stream.pictures()[1], s.image);
  EXPECT_EQ(stream.jobs[0].trailer->pages, 2);
  EXPECT_TRUE(stream.jobs[0].complete_and_unchanged());
}

// The trailers read the records again, so a record that changed before the job ended shows.
TEST(KplxStream, TrailersShowRecordsThatChangedDuringTheJob) {
  Scenario s;
  ASSERT_EQ(s.run("JPBBB"), std::make_pair(-1, 0));
  s.records.page.gamma = 220;
  // size() - 5 is the '5' of "05.DLL", so the path becomes Z_KPLX06.DLL. The length is unchanged,
  // so path_list[0] still points at the same buffer.
  s.records.listed_path.replace(s.records.listed_path.size() - 5, 1, "6");
  ASSERT_EQ(s.run("TD"), std::make_pair(-1, 0));
  auto stream = kplx::decode::decode(capture().stream);
  ASSERT_TRUE(stream.ok()) << stream.error;
  const auto& job = stream.jobs[0];
  EXPECT_FALSE(job.complete_and_unchanged());
  // The page header keeps the gamma read at P, while the page trailer shows the new value.
  EXPECT_EQ(job.pages[0].header.page.gamma, 180);
  EXPECT_EQ(job.pages[0].trailer->records.page.gamma, 220);
  EXPECT_STREQ(job.header->path_list[0], "Z_KPLX05.DLL");
  EXPECT_STREQ(job.trailer->records->path_list[0], "Z_KPLX06.DLL");
}

// The CRC-32 bit by bit, as the polynomial defines it.
std::uint32_t crc_bit_by_bit(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
  // Inverting before and after lets a previous result be passed in to continue the CRC over more
  // bytes.
  crc = ~crc;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

std::vector<std::uint8_t> noise(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // A fixed seed makes the bytes the same on every run, and each byte is taken from bits 16 to 23
  // of the state.
  std::uint32_t state = 12345;
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 16);
  return bytes;
}

// Long runs of bytes take a faster road than short ones; every length, start and carried-on value
// gives the same CRC.
TEST(KplxStream, TheCrcIsTheSameForEveryLengthAndStart) {
  // The standard CRC-32 check value for the nine ASCII digits.
  EXPECT_EQ(kplx::stream::crc32({reinterpret_cast<const std::uint8_t*>("123456789"), 9}), 0xCBF43926u);
  const std::vector<std::uint8_t> bytes = noise(70000);
  // The starts are 0, 5, 10 and 15, so the data is read from offsets of differing alignment.
  for (std::size_t start = 0; start < 16; start += 5)
    for (std::size_t count : {0, 1, 7, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 191, 255, 256, 1000, 1023, 1024, 1040,
                              1087, 1279, 1280, 1296, 1535, 4099, 65536}) {
      // Gives each count its own starting value, so carrying on from a previous CRC is tested too.
      const std::uint32_t before = static_cast<std::uint32_t>(count * 2654435761u);
      EXPECT_EQ(kplx::stream::crc32(before, {bytes.data() + start, count}), crc_bit_by_bit(before, bytes.data() + start, count))
          << "start " << start << ", " << count << " bytes";
    }
}

// A row's CRC is got while its runs are found, with long repeats taken in a few steps: it is the CRC
// of the row's bytes whatever the runs.
TEST(KplxStream, ARowsCrcIsTheCrcOfItsBytes) {
  struct Case {
    const char* name;
    int repeat;  // pixels in each run of one value (1: every pixel differs)
  };
  for (const Case c : {Case{"no repeats", 1}, Case{"short repeats", 3}, Case{"repeats below the jump", 63},
                       Case{"long repeats", 64}, Case{"repeats just below the jump", 255}, Case{"repeats at the jump", 256},
                       Case{"longer repeats", 1000}, Case{"longer than a run", 40000}}) {
    SCOPED_TRACE(c.name);
    const int width = 70000;
    const std::vector<std::uint8_t> colours = noise(4 * static_cast<std::size_t>(width));
    std::vector<std::uint8_t> row(4 * static_cast<std::size_t>(width));
    // Each run holds repeat identical pixels, and at the row's end the last run may be shorter.
    for (int x = 0; x < width; ++x) std::memcpy(&row[4 * static_cast<std::size_t>(x)], &colours[4 * static_cast<std::size_t>(x / c.repeat)], 4);
    std::vector<std::uint8_t> runs;
    // encode_row returns the CRC carried on from the given seed, and decode_row must then rebuild
    // the exact row from the runs.
    EXPECT_EQ(kplx::stream::encode_row(runs, row.data(), width, 0x5A5A5A5Au), crc_bit_by_bit(0x5A5A5A5Au, row.data(), row.size()));
    std::vector<std::uint8_t> back(row.size());
    ASSERT_TRUE(kplx::stream::decode_row(runs, width, back.data()));
    EXPECT_EQ(back, row);
  }
}

}  // namespace
}  // namespace kplx_test
