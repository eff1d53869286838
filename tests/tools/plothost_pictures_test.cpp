// Pictures of any size: the images a page file names, and the pictures of printed pages.
#include <gtest/gtest.h>

#include "image_file.h"
#include "kplx/stream.h"
#include "run_process.h"

namespace {

using test_support::TempDir;
using tools_test::run_plothost;

void append_big_endian(std::string& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

// A PNG chunk: length, type, data, CRC-32 of type and data.
void append_chunk(std::string& png, const std::string& type, const std::string& data) {
  append_big_endian(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = type + data;
  png += typed;
  append_big_endian(png, kplx::stream::crc32({reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()}));
}

// The header of a PNG of width x height pixels at 8 bits of the colour type, and pixel data that
// hold nothing.
std::string png_header_only(std::uint32_t width, std::uint32_t height, char colour_type) {
  std::string ihdr;
  for (std::uint32_t v : {width, height}) append_big_endian(ihdr, v);
  ihdr += std::string{8, colour_type, 0, 0, 0};
  std::string png("\x89PNG\r\n\x1a\n", 8);
  append_chunk(png, "IHDR", ihdr);
  append_chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  append_chunk(png, "IEND", "");
  return png;
}

// A picture's size is checked from its header against the budget before any of it is kept, and a
// picture beyond it is a fault of the page file at the image's place.
TEST(PlothostPictures, AnImageBeyondTheBudgetIsAFaultAtItsPlace) {
  TempDir dir;
  test_support::write_file(dir / "huge.png", png_header_only(32768, 32768, 6));  // 4 GiB of RGBA
  test_support::write_file(dir / "p.pages", "page\n  dot 1 1\n  image 0 10  huge.png\n");
  auto result = run_plothost({"check", test_support::source_path("examples/rgb-roll.conf").string(), "p.pages"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("p.pages:3:15: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("huge.png: image of 32768 x 32768 pixels needs 4096 MiB, more than the 2048 MiB"),
            std::string::npos) << result.err;
}


// The largest shipped example, a 594 x 841 mm page at 720 dpi (16,838 x 23,839 pixels), gets a
// picture made smaller by a whole factor, which the program says, and which keeps the colours.
TEST(PlothostPictures, TheLargestExampleGetsAPictureMadeSmaller) {
  TempDir dir;
  auto result = run_plothost({"plot", test_support::source_path("examples/userdefined-roll.conf").string(),
                              test_support::source_path("examples/chart.pages").string(), "-o", "out.prn", "--png"},
                             dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("out-1-1.png (scale 1:4, each pixel the mean of 4 x 4 printed pixels)"), std::string::npos)
      << result.out;
  plothost::RasterImage picture = plothost::read_png((dir / "out-1-1.png").string());
  EXPECT_EQ(picture.width, (16838 + 3) / 4);
  EXPECT_EQ(picture.height, (23839 + 3) / 4);
  // The middle of the chart's red rectangle (x 100 to 900, y 1500 to 2000 dots, y upward).
  const std::size_t x = 500 / 4, y = (23839 - 1750) / 4;
  const std::uint8_t* pixel = &picture.pixels[(y * picture.width + x) * 4];
  EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<int>{220, 30, 30, 255}));
}

}  // namespace
