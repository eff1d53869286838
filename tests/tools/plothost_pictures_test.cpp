// Pictures of any size: the images a page file names, and the pictures of printed pages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <functional>

#include "config_file.h"
#include "file_identity.h"
#include "image_file.h"
#include "kplx/decode.h"
#include "kplx/stream.h"
#include "page_file.h"
#include "palette_colours.h"
#include "plot_run.h"
#include "plotcfg/smart_pointer.h"
#include "run_folder.h"
#include "run_process.h"
#include "test_support/sanitizer.h"

namespace {

using test_support::TempDir;
using tools_test::ProcessResult;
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

// A PNG of width x height pixels of the colour type and bit depth whose rows (without their filter
// byte) are given, with chunks placed before its pixel data.
std::string png_of(std::uint32_t width, std::uint32_t height, int depth, int colour_type,
                   const std::vector<std::string>& rows, const std::vector<std::pair<std::string, std::string>>& chunks = {}) {
  std::string ihdr;
  for (std::uint32_t v : {width, height}) append_big_endian(ihdr, v);
  ihdr += std::string{static_cast<char>(depth), static_cast<char>(colour_type), 0, 0, 0};
  std::string raw;
  for (const std::string& row : rows) raw += '\0' + row;
  std::string packed(compressBound(raw.size()), '\0');
  uLongf packed_size = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(packed_size);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  append_chunk(png, "IHDR", ihdr);
  for (const auto& [type, data] : chunks) append_chunk(png, type, data);
  append_chunk(png, "IDAT", packed);
  append_chunk(png, "IEND", "");
  return png;
}

std::string bytes_of(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Which pixels of a picture are transparent is read from the file as its kind gives it: alpha 0 of
// an alpha channel (at 16 bits the high byte counts), the colour a grey or RGB picture's
// transparency chunk names, a palette entry its transparency makes alpha 0. A partly transparent
// pixel is opaque. Both readers, whole and rows on demand, find the same.
TEST(PlothostPictures, TransparentPixelsAreReadAsTheFileGivesThem) {
  using Kind = plothost::RasterImage::Kind;
  struct Case {
    const char* name;
    std::string png;
    Kind kind;
    std::vector<bool> transparent;  // of the pixels of the one row
  };
  const Case cases[] = {
      {"rgba", png_of(3, 1, 8, 6, {bytes_of({9, 9, 9, 0, 9, 9, 9, 1, 9, 9, 9, 255})}), Kind::rgba, {true, false, false}},
      {"grey-alpha", png_of(2, 1, 8, 4, {bytes_of({10, 0, 10, 255})}), Kind::rgba, {true, false}},
      {"rgba-16", png_of(3, 1, 16, 6, {bytes_of({1, 2, 3, 4, 5, 6, 0, 0xFF, 1, 2, 3, 4, 5, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF})}),
       Kind::rgba, {true, false, false}},
      {"grey-16-trns", png_of(2, 1, 16, 0, {bytes_of({0x12, 0x34, 0x12, 0x35})}, {{"tRNS", bytes_of({0x12, 0x34})}}),
       Kind::rgba, {true, false}},
      {"rgb-trns", png_of(2, 1, 8, 2, {bytes_of({1, 2, 3, 1, 2, 4})}, {{"tRNS", bytes_of({0, 1, 0, 2, 0, 3})}}), Kind::rgba,
       {true, false}},
      {"one-bit-grey-trns", png_of(2, 1, 1, 0, {bytes_of({0x80})}, {{"tRNS", bytes_of({0, 0})}}), Kind::rgba, {false, true}},
      {"palette-trns",
       png_of(4, 1, 8, 3, {bytes_of({1, 2, 0, 3})}, {{"PLTE", bytes_of({0, 0, 0, 50, 50, 50, 99, 99, 99, 7, 7, 7})},
                                                      {"tRNS", bytes_of({255, 0, 128})}}),
       Kind::index, {true, false, false, false}},
      {"opaque", png_of(2, 1, 8, 6, {bytes_of({0, 0, 0, 1, 42, 78, 87, 255})}), Kind::rgba, {false, false}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / (std::string(c.name) + ".png")).string();
    test_support::write_file(path, c.png);
    for (const plothost::RasterImage& image : {plothost::read_png(path), plothost::read_image(path)}) {
      ASSERT_EQ(image.kind, c.kind);
      std::vector<std::uint8_t> row(static_cast<std::size_t>(image.row_bytes));
      image.copy_rows(0, 1, row.data());
      std::vector<bool> found;
      for (int x = 0; x < image.width; ++x) found.push_back(plothost::is_transparent(image, row.data(), x));
      EXPECT_EQ(found, c.transparent);
      EXPECT_EQ(image.has_transparent, std::find(found.begin(), found.end(), true) != found.end());
    }
  }
}

// A page of 20 x 10 mm at 360 dpi: 283 columns are sent, 142 rows. A device point (x, y) is
// printed at column x, row 142 - y.
constexpr const char* small_page = "media_source = P0\nmedia_size = UserDefined\nuser_size = 20, 10\nresolution = 360\n";
constexpr int page_width = 283;
constexpr int page_height = 142;

using Colour = std::array<std::uint8_t, 4>;
constexpr Colour white = {255, 255, 255, 255};
constexpr Colour black = {0, 0, 0, 255};

// Plots the pages with the colour setting (and what follows it in the configuration) in the folder
// and gives the printed pages in their order.
std::vector<kplx::decode::Page> plot_pages(const TempDir& dir, const std::string& colour, const std::string& pages) {
  test_support::write_file(dir / "c.conf", std::string(small_page) + "color = " + colour + "\n");
  test_support::write_file(dir / "p.pages", pages);
  ProcessResult result = run_plothost({"plot", "c.conf", "p.pages", "-o", "out.prn"}, dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  kplx::decode::Stream stream = kplx::decode::decode(std::string_view(test_support::read_file(dir / "out.prn")));
  EXPECT_TRUE(stream.ok()) << stream.error;
  std::vector<kplx::decode::Page> printed;  // the driver makes each page a job of its own
  for (kplx::decode::Job& job : stream.jobs) printed.insert(printed.end(), job.pages.begin(), job.pages.end());
  return printed;
}

// A picture of 20 x 20 whose left half is red and whose right half is transparent, over a black
// square of 60 x 60. As a shared image its transparent half shows the square beneath, on every
// colour system; as an image it is white (paper), as the image actions write every pixel. A
// palette picture of the same halves prints its red as the RGB picture does, and its transparent
// entry shows the square as well.
TEST(PlothostPictures, ASharedPictureShowsThePageThroughItsTransparentPixels) {
  TempDir dir;
  std::string rgba;
  for (int k = 0; k < 20; ++k)
    for (int c = 0; c < 20; ++c) rgba += c < 10 ? bytes_of({200, 30, 30, 255}) : bytes_of({0, 0, 0, 0});
  plothost::write_png((dir / "half.png").string(), 20, 20, std::vector<std::uint8_t>(rgba.begin(), rgba.end()));
  // The same halves of a palette picture: entry 0, the red, on the left; entry 1, which the
  // palette's transparency makes transparent, on the right.
  const std::string palette_row = std::string(10, '\x00') + std::string(10, '\x01');
  test_support::write_file(dir / "half-palette.png",
                           png_of(20, 20, 8, 3, std::vector<std::string>(20, palette_row),
                                  {{"PLTE", bytes_of({200, 30, 30, 0x7F, 0x7F, 0x7F})}, {"tRNS", bytes_of({255, 0})}}));
  // The square from (80, 40) to (140, 100); the picture's top-left at (100, 80) for either road.
  const std::string square = "  color 0xFF000000\n  index 1\n  polygon 80 40  140 40  140 100  80 100\n";
  const std::string pages = "page\n" + square + "  shared 100 80 half.png\npage\n" + square + "  image 100 80 half.png\n" +
                            "page\n" + square + "  shared 100 80 half-palette.png\n";
  struct Case {
    const char* colour;
    Colour red;  // as the device prints the picture's red
  };
  const Case cases[] = {
      {"\"True Color\"", {200, 30, 30, 255}},
      {"\"256 Colors\"\ncustom RASTER_RGB_Back_Color = 0xFFFFFF", {204, 51, 51, 255}},
      {"Monochrome\ncustom RASTER_RGB_Back_Color = 0xFFFFFF", {}},  // the two roads differ on colours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const std::vector<kplx::decode::Page> printed = plot_pages(dir, c.colour, pages);
    ASSERT_EQ(printed.size(), 3u);
    const auto at = [&](int page, int x, int y) { return printed[static_cast<std::size_t>(page)].picture.at(x, page_height - y); };
    EXPECT_EQ(at(0, 90, 70), black);  // the square beside the picture
    for (int page : {0, 1}) {
      SCOPED_TRACE(page == 0 ? "shared" : "image");
      if (c.red != Colour{}) {
        EXPECT_EQ(at(page, 105, 70), c.red);
      }
      EXPECT_EQ(at(page, 110, 70), page == 0 ? black : white);  // the transparent half
      EXPECT_EQ(at(page, 119, 61), page == 0 ? black : white);
    }
    EXPECT_EQ(at(2, 105, 70), at(0, 105, 70));  // the palette picture's red, as the RGB picture's
    EXPECT_EQ(at(2, 110, 70), black);           // the square, under the transparent entry
  }
}

// A picture is cut to the page before the host hands it over, so the device, which drops an image
// strip whose top-left pixel lies off the page, draws every pixel on the page by either road: the
// same pixels as image and as shared image, at placements across each edge and corner, exactly on
// the edges and fully off the page. Tried with an RGB picture in true colour, and with a bitonal
// picture (cut at columns that are no whole byte) on a black-and-white device. A dot on every page
// has the driver print it: it prints no page on which nothing was drawn.
TEST(PlothostPictures, ImageAndSharedDrawThePictureCutToThePage) {
  struct Road {
    const char* name;
    const char* colour;
    const char* file;
    int width, height;
    std::function<Colour(int c, int k)> colour_at;  // of pixel (c, k), rows from the top down
  };
  const Road roads[] = {
      {"rgb", "\"True Color\"", "p.png", 24, 16,
       [](int c, int k) { return Colour{static_cast<std::uint8_t>(40 + 8 * c), static_cast<std::uint8_t>(40 + 8 * k), 100, 255}; }},
      {"bitonal", "Monochrome\ncustom RASTER_RGB_Back_Color = 0xFFFFFF", "p.pbm", 21, 13,
       [](int c, int k) { return (c * 7 + k * 3) % 5 < 2 ? black : white; }},
  };
  struct Placement {
    const char* name;
    int x, y;  // of the top-left pixel
  };
  const int w = 24, h = 16;  // the larger picture's size: off the page by it, the smaller one is too
  const Placement placements[] = {
      {"inside", 100, 80},
      {"across the left edge", -10, 80},
      {"across the right edge", page_width - 10, 80},
      {"across the top edge", 100, page_height + 5},
      {"across the bottom edge", 100, 8},
      {"across the top-left corner", -11, page_height + 5},
      {"across the top-right corner", page_width - 10, page_height + 5},
      {"across the bottom-left corner", -13, 8},
      {"across the bottom-right corner", page_width - 10, 8},
      {"on the top-left corner", 0, page_height},
      {"one beyond the top-left corner", -1, page_height + 1},
      {"on the bottom-right corner", page_width - w, h},
      {"off the left", -w, 80},
      {"off the right", page_width + 5, 80},
      {"off the top", 100, page_height + h + 1},
      {"off the bottom", 100, -1},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    TempDir dir;
    if (road.file == std::string("p.png")) {
      std::vector<std::uint8_t> rgba;
      for (int k = 0; k < road.height; ++k)
        for (int c = 0; c < road.width; ++c) {
          const Colour pixel = road.colour_at(c, k);
          rgba.insert(rgba.end(), pixel.begin(), pixel.end());
        }
      plothost::write_png((dir / road.file).string(), road.width, road.height, rgba);
    } else {
      std::string pbm = "P4 " + std::to_string(road.width) + " " + std::to_string(road.height) + "\n";
      for (int k = 0; k < road.height; ++k)
        for (int byte = 0; byte < (road.width + 7) / 8; ++byte) {
          int bits = 0;
          for (int c = byte * 8; c < std::min(byte * 8 + 8, road.width); ++c)
            if (road.colour_at(c, k) == black) bits |= 0x80 >> (c % 8);
          pbm += static_cast<char>(bits);
        }
      test_support::write_file(dir / road.file, pbm);
    }
    std::string pages;
    for (const Placement& at : placements)
      for (const char* command : {"image", "shared"})
        pages += "page\n  dot 200 40 0xFF000000\n  " + std::string(command) + " " + std::to_string(at.x) + " " +
                 std::to_string(at.y) + " " + road.file + "\n";
    const std::vector<kplx::decode::Page> printed = plot_pages(dir, road.colour, pages);
    ASSERT_EQ(printed.size(), 2 * std::size(placements));
    for (std::size_t i = 0; i < printed.size(); ++i) {
      const Placement& at = placements[i / 2];
      SCOPED_TRACE(std::string(at.name) + (i % 2 ? ", shared" : ", image"));
      const kplx::decode::Picture& picture = printed[i].picture;
      ASSERT_EQ(picture.width, page_width);
      ASSERT_EQ(picture.height, page_height);
      int wrong = 0;
      for (int row = 0; row < page_height; ++row)
        for (int column = 0; column < page_width; ++column) {
          const int c = column - at.x, k = at.y - (page_height - row);
          const bool on_picture = c >= 0 && c < road.width && k >= 0 && k < road.height;
          const bool on_mark = column == 200 && row == page_height - 40;
          const Colour want = on_picture ? road.colour_at(c, k) : on_mark ? black : white;
          if (picture.at(column, row) != want && ++wrong <= 3)
            ADD_FAILURE() << "column " << column << ", row " << row << (on_picture ? ": a pixel of the picture" : ": not");
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// What `image` and `shared` print of a picture of each kind, pixel by pixel, on each colour system.
// A palette picture prints its own colours: here greys 10, 100, 200 and 250, as the device prints
// those greys. The two commands differ only where the black-and-white device's own rules do: its image actions ink the black pixels on a white background and all but the black ones on
// a black background (the default), while its shared-image renderer takes each pixel's nearest of
// black and white and inks the black ones on either background.
TEST(PlothostPictures, ImageAndSharedPrintEachKindOfPictureAlike) {
  constexpr Colour red = {255, 0, 0, 255};
  constexpr Colour yellow = {255, 255, 0, 255};
  struct Picture {
    const char* file;
    std::vector<Colour> image;   // its pixels, left to right, as `image` prints them
    std::vector<Colour> shared;  // as `shared` prints them; empty: as `image`
  };
  struct Setting {
    const char* colour;
    std::vector<Picture> pictures;  // palette.png, colours.png, picture.pbm, one-bit.png
  };
  const Setting settings[] = {
      {"\"256 Colors\"",
       {{"palette.png", {{7, 7, 7, 255}, {102, 102, 102, 255}, {203, 203, 203, 255}, {252, 252, 252, 255}}, {}},
        {"colours.png", {red, yellow, white, black}, {}},
        {"picture.pbm", {black, white}, {}},
        {"one-bit.png", {black, white}, {}}}},
      {"\"True Color\"",
       {{"palette.png", {{10, 10, 10, 255}, {100, 100, 100, 255}, {200, 200, 200, 255}, {250, 250, 250, 255}}, {}},
        {"colours.png", {red, yellow, white, black}, {}},
        {"picture.pbm", {black, white}, {}},
        {"one-bit.png", {black, white}, {}}}},
      {"Monochrome\ncustom RASTER_RGB_Back_Color = 0xFFFFFF",
       {{"palette.png", {white, white, white, white}, {black, black, white, white}},
        {"colours.png", {white, white, white, black}, {black, white, white, black}},
        {"picture.pbm", {black, white}, {}},
        {"one-bit.png", {black, white}, {}}}},
      {"Monochrome",
       {{"palette.png", {black, black, black, black}, {black, black, white, white}},
        {"colours.png", {black, black, black, white}, {black, white, white, black}},
        {"picture.pbm", {white, black}, {black, white}},
        {"one-bit.png", {white, black}, {black, white}}}},
  };
  TempDir dir;
  // Indices 10, 100, 200 and 250 of a palette of greys, entry i grey i.
  std::string grey_palette;
  for (int i = 0; i < 256; ++i) grey_palette += std::string(3, static_cast<char>(i));
  test_support::write_file(dir / "palette.png", png_of(4, 2, 8, 3, {bytes_of({10, 100, 200, 250}), bytes_of({10, 100, 200, 250})},
                                                       {{"PLTE", grey_palette}}));
  test_support::write_file(dir / "colours.png", png_of(4, 2, 8, 2, std::vector<std::string>(2, bytes_of({255, 0, 0, 255, 255, 0,
                                                                                                         255, 255, 255, 0, 0, 0}))));
  test_support::write_file(dir / "picture.pbm", "P1 2 2\n1 0\n1 0\n");
  test_support::write_file(dir / "one-bit.png", png_of(2, 2, 1, 0, {bytes_of({0x40}), bytes_of({0x40})}));  // PNG: 0 is black
  // Each picture at x 20 + 20 i, by `image` with its top row at y 60 and by `shared` at y 40.
  std::string pages = "page\n";
  for (std::size_t i = 0; i < std::size(settings[0].pictures); ++i)
    for (const auto& [command, y] : {std::pair{"image", 60}, std::pair{"shared", 40}})
      pages += "  " + std::string(command) + " " + std::to_string(20 + 20 * i) + " " + std::to_string(y) + " " +
               settings[0].pictures[i].file + "\n";
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.colour);
    const std::vector<kplx::decode::Page> printed = plot_pages(dir, setting.colour, pages);
    ASSERT_EQ(printed.size(), 1u);
    const auto row_at = [&](int x, int y, std::size_t count) {
      std::vector<Colour> row;
      for (std::size_t c = 0; c < count; ++c) row.push_back(printed[0].picture.at(x + static_cast<int>(c), page_height - y));
      return row;
    };
    for (std::size_t i = 0; i < setting.pictures.size(); ++i) {
      const Picture& picture = setting.pictures[i];
      SCOPED_TRACE(picture.file);
      const int x = 20 + 20 * static_cast<int>(i);
      EXPECT_EQ(row_at(x, 60, picture.image.size()), picture.image) << "image";
      EXPECT_EQ(row_at(x, 40, picture.image.size()), picture.shared.empty() ? picture.image : picture.shared) << "shared";
    }
  }
}

// A palette picture prints its own colours, as the same picture saved in RGB does, by `image` and by
// `shared`, on each colour system of the examples (and True Color Grays): pixel by pixel, over a
// black square that a transparent entry shows by `shared` (and prints as paper by `image`).
TEST(PlothostPictures, APalettePicturePrintsAsTheSamePictureInRgb) {
  struct Picture {
    const char* name;
    std::vector<Colour> entries;  // red, green, blue, alpha; alpha 0 is a transparent entry
    std::vector<std::string> rows;  // of indices, 8 a row
  };
  const std::string bands = bytes_of({0, 0, 1, 1, 2, 2, 3, 3});
  const std::vector<Colour> device_entries = {{0, 0, 51, 255}, {102, 204, 153, 255}, {255, 153, 51, 255}, {231, 231, 231, 255}};
  const Picture pictures[] = {
      {"bands", {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}, std::vector<std::string>(8, bands)},
      {"transparent", {{10, 200, 10, 0}, {255, 128, 0, 255}, {20, 20, 120, 128}},
       std::vector<std::string>(8, bytes_of({0, 1, 2, 0, 1, 2, 0, 0}))},
      {"greys", {{0, 0, 0, 255}, {64, 64, 64, 255}, {128, 128, 128, 255}, {240, 240, 240, 255}},
       std::vector<std::string>(8, bytes_of({3, 2, 1, 0, 0, 1, 2, 3}))},
  };
  TempDir dir;
  std::string pages = "page\n  color 0xFF000000\n  index 1\n  polygon 10 20  200 20  200 135  10 135\n";
  for (std::size_t i = 0; i < std::size(pictures); ++i) {
    const Picture& picture = pictures[i];
    std::string plte, trns;
    std::vector<std::uint8_t> rgba;
    for (const Colour& e : picture.entries) {
      plte += bytes_of({e[0], e[1], e[2]});
      trns += static_cast<char>(e[3]);
    }
    for (const std::string& row : picture.rows)
      for (char index : row) {
        const Colour& e = picture.entries[static_cast<std::uint8_t>(index)];
        rgba.insert(rgba.end(), {e[0], e[1], e[2], static_cast<std::uint8_t>(e[3] == 0 ? 0 : 255)});
      }
    const std::string name = picture.name;
    test_support::write_file(dir / (name + "-palette.png"), png_of(8, 8, 8, 3, picture.rows, {{"PLTE", plte}, {"tRNS", trns}}));
    plothost::write_png((dir / (name + "-rgb.png")).string(), 8, 8, rgba);
    // Column 20 + 40 i: by image the palette picture at y 130, the RGB one at y 110; by shared at 80
    // and 60.
    const std::string x = " " + std::to_string(20 + 40 * i) + " ";
    pages += "  image" + x + "130 " + name + "-palette.png\n  image" + x + "110 " + name + "-rgb.png\n" + "  shared" + x +
             "80 " + name + "-palette.png\n  shared" + x + "60 " + name + "-rgb.png\n";
  }
  const char* settings[] = {
      "\"True Color\"",                                               // rgb-roll, borderless-roll, userdefined-roll
      "\"256 Colors\"\ncustom RASTER_RGB_Back_Color = 0xFFFFFF",      // palette-save-roll
      "\"256 Shades of Gray\"\ncustom RASTER_RGB_Back_Color = 0xFFFFFF",  // gray-paper-tray
      "Monochrome",                                                   // bitonal-manual-feed
      "\"True Color Grays\"",
  };
  for (const char* setting : settings) {
    SCOPED_TRACE(setting);
    const std::vector<kplx::decode::Page> printed = plot_pages(dir, setting, pages);
    ASSERT_EQ(printed.size(), 1u);
    const auto block = [&](int x, int y) {
      std::vector<Colour> pixels;
      for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 8; ++c) pixels.push_back(printed[0].picture.at(x + c, page_height - (y - k)));
      return pixels;
    };
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
      SCOPED_TRACE(pictures[i].name);
      const int x = 20 + 40 * static_cast<int>(i);
      EXPECT_EQ(block(x, 130), block(x, 110)) << "image";
      EXPECT_EQ(block(x, 80), block(x, 60)) << "shared";
    }
  }
}

// Where the device draws palette indices, each entry of a palette picture goes to the device's
// index of its colour: its own index where the device's entry there has that colour, else the
// nearest entry (ties to the lower index); a transparent entry to the entry nearest white. Where
// the device draws colours, each entry is its colour, alpha 0 when transparent.
TEST(PlothostPictures, APalettePicturesEntriesGoToTheDevicesIndexOfTheirColour) {
  TV_Palette device_palette;  // every entry black but these
  device_palette.set_entry(0, 255, 255, 255);
  device_palette.set_entry(1, 255, 0, 0);
  device_palette.set_entry(2, 255, 0, 0);
  device_palette.set_entry(3, 0, 255, 0);
  struct Entry {
    std::uint32_t colour;  // 0xRRGGBB
    bool transparent;
    int device_index;
  };
  const Entry entries[] = {
      {0xFAFAFA, false, 0},  // nearest: white
      {0xFF0000, false, 1},  // the device's own entry
      {0xFF0000, false, 2},  // the device's own entry, though entry 1 has the colour too
      {0xFF0000, false, 1},  // entry 3 is green: the nearest, the lower of two
      {0x00FF00, true, 0},   // transparent: the paper's white
      {0x10F010, false, 3},  // entry 5 is black: the nearest
  };
  plothost::RasterImage image;
  image.kind = plothost::RasterImage::Kind::index;
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    image.palette[i] = entries[i].colour;
    image.transparent_indices[i] = entries[i].transparent;
  }
  TV_Smart_Pointer<TV_Renderer_Data> device = new TV_Renderer_Data;
  device->device_options().set_palette(device_palette);
  for (TV_Color_System system : {TV_Color_System_Palette, TV_Color_System_RGB, TV_Color_System_Bitonal}) {
    SCOPED_TRACE(system);
    device->current_options().set_color_system(system);
    const plothost::EntryColours colours = plothost::entry_colours(image, *device);
    EXPECT_EQ(colours.device_indices, system == TV_Color_System_Palette);
    for (std::size_t i = 0; i < std::size(entries); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(colours.colour[i], (entries[i].transparent ? 0u : 0xFF000000u) | entries[i].colour);
      if (colours.device_indices) {
        EXPECT_EQ(colours.index[i], entries[i].device_index);
      }
    }
  }
}

// Waits until a change made from now on gets a later change time than the file has: the system may
// keep times in ticks of a few milliseconds, and a change within the file's tick would keep its time.
void until_a_later_change_time_than(const test_support::fs::path& file) {
  const std::int64_t then = plothost::file_identity(file.string()).value().changed;
  const test_support::fs::path probe = file.string() + ".probe";
  test_support::write_file(probe, "");
  do {
    ASSERT_EQ(::utimensat(AT_FDCWD, probe.c_str(), nullptr, 0), 0);  // now, and so a change of it
  } while (plothost::file_identity(probe.string()).value().changed <= then);
  test_support::fs::remove(probe);
}

// A page's PNG pictures are read again while the page is drawn. One that is no longer the file that
// was read (cut short, another file put in its place, removed, or rewritten in place with another
// picture of the same size, also with its modification time put back) fails the plot once the page
// is done, each named with the reason, and the plot goes no further; a picture that stayed is not
// named. The files change between reading the page file and plotting, as a user could change them.
TEST(PlothostPictures, APictureThatChangesDuringThePlotFailsIt) {
  namespace fs = test_support::fs;
  TempDir dir;
  const auto write_picture = [&](const std::string& name, int width, std::uint8_t level) {
    plothost::write_png((dir / name).string(), width, 40, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 160, level));
  };
  for (const char* name : {"kept.png", "cut.png", "swapped.png", "resized.png", "gone.png", "rewritten.png", "restamped.png"})
    write_picture(name, 30, 0x40);
  write_picture("other.png", 30, 0xC0);
  ASSERT_EQ(fs::file_size(dir / "other.png"), fs::file_size(dir / "rewritten.png"));
  // Modified long ago, so that a rewrite gets another modification time, and one put back is the same.
  const fs::file_time_type long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const char* name : {"rewritten.png", "restamped.png"}) fs::last_write_time(dir / name, long_ago);
  test_support::write_file(dir / "c.conf", std::string(small_page) + "color = \"True Color\"\n");
  test_support::write_file(dir / "p.pages", "page\n  image 10 100 kept.png\n  image 50 100 cut.png\n  shared 90 100 swapped.png\n"
                                            "  image 130 100 resized.png\n  shared 170 100 gone.png\n  image 210 100 kept.png\n"
                                            "  image 10 50 rewritten.png\n  shared 50 50 restamped.png\n"
                                            "page\n  image 10 100 kept.png\n");
  plothost::PlotInputs inputs;
  inputs.config = plothost::read_config((dir / "c.conf").string());
  inputs.pages = plothost::read_pages((dir / "p.pages").string());

  const std::string cut = test_support::read_file(dir / "cut.png");
  test_support::write_file(dir / "cut.png", cut.substr(0, cut.size() / 2));
  write_picture("swapped.new", 30, 0x40);  // the same picture, another file
  fs::rename(dir / "swapped.new", dir / "swapped.png");
  write_picture("resized.png", 31, 0x40);
  fs::remove(dir / "gone.png");
  // As cp does: the same file, the same size; as cp -p does, the old modification time besides.
  until_a_later_change_time_than(dir / "restamped.png");
  for (const char* name : {"rewritten.png", "restamped.png"})
    fs::copy_file(dir / "other.png", dir / name, fs::copy_options::overwrite_existing);
  fs::last_write_time(dir / "restamped.png", long_ago);

  testing::internal::CaptureStderr();
  plothost::Outcome outcome;
  std::size_t pages_plotted = 0;
  {
    plothost::RunFolder folder(test_support::build_path("drv").string());
    plothost::PlotRun run(inputs, (dir / "out.prn").string(), false);
    outcome = run.run(test_support::driver_plugin("zarvo_qa100_en11_32_10").string());
    pages_plotted = run.timings().size();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome, plothost::Outcome::failed);
  EXPECT_EQ(pages_plotted, 1u);
  const auto named = [&](const std::string& name, const std::string& reason) {
    return "plothost: " + (dir / name).string() + ": " + reason + "\n";
  };
  EXPECT_EQ(err, named("cut.png", "its IDAT chunk at byte 33 declares " + std::to_string(cut.size() - 57) +
                                      " bytes, more than the " + std::to_string(cut.size() / 2 - 45) + " left in the file") +
                     named("swapped.png", "the file changed after it was read") +
                     named("resized.png", "the file changed after it was read") +
                     named("gone.png", "cannot be read: No such file or directory") +
                     named("rewritten.png", "the file changed after it was read") +
                     named("restamped.png", "the file changed after it was read"));
}

// A picture that is no regular file is refused at once, at its place in the page file, by check
// and by plot: a FIFO without a writer is not waited for (a child that would wait is stopped by an
// alarm instead of hanging the test).
TEST(PlothostPictures, APictureThatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "f.png").c_str(), 0600), 0);
  test_support::write_file(dir / "p.pages", "page\n  dot 1 1\n  image 100 500 f.png\n");
  tools_test::ChildSetup setup;
  setup.alarm_seconds = 60;
  for (const char* command : {"check", "plot"}) {
    SCOPED_TRACE(command);
    const ProcessResult result =
        run_plothost({command, test_support::source_path("examples/rgb-roll.conf").string(), "p.pages"}, dir.path(), setup);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "plothost: p.pages:3:17: f.png: is a FIFO, not a regular file\n");
  }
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


// A file whose header claims more than it holds is refused at its place in the page file with what
// is wrong, before anything is allocated for the claim: PNG chunks besides the picture's own that
// declare 2 GiB in a file of a few dozen bytes, and PBM sides too long to be a number of any side.
// Where the sanitizer allows it, under an address-space limit that such a claim would pass.
TEST(PlothostPictures, AHeaderThatClaimsTooMuchIsAFaultAtItsPlace) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  const auto chunk_claiming_2_gib = [](const char* type) {
    std::string png = png_header_only(1, 1, 0).substr(0, 33);  // the signature and IHDR
    append_big_endian(png, 0x7FFFFFFF);
    return png + type + "text";
  };
  const std::string two_gib_left_nothing = " declares 2147483647 bytes, more than the 0 left in the file";
  const Case cases[] = {
      {"text.png", chunk_claiming_2_gib("tEXt"), "text.png: its tEXt chunk at byte 33" + two_gib_left_nothing},
      {"ztext.png", chunk_claiming_2_gib("zTXt"), "ztext.png: its zTXt chunk at byte 33" + two_gib_left_nothing},
      {"itext.png", chunk_claiming_2_gib("iTXt"), "itext.png: its iTXt chunk at byte 33" + two_gib_left_nothing},
      {"palette.png", chunk_claiming_2_gib("sPLT"), "palette.png: its sPLT chunk at byte 33" + two_gib_left_nothing},
      {"wide.pbm", "P1 99999999999999999999999 2\n",
       "wide.pbm: PBM width 99999999999999999999999 is too long a number; a side is 1 to 32768"},
      {"high.pbm", "P4 8 000000123456789012345678901234567890\n",
       "high.pbm: PBM height 123456789012345678901234... (30 digits) is too long a number; a side is 1 to 32768"},
  };
  TempDir dir;
  tools_test::ChildSetup setup;
  setup.address_space = test_support::under_address_sanitizer ? 0 : 512ul << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::write_file(dir / c.name, c.bytes);
    test_support::write_file(dir / "p.pages", std::string("page\n  dot 1 1\n  image 0 10  ") + c.name + "\n");
    ProcessResult result =
        run_plothost({"check", test_support::source_path("examples/rgb-roll.conf").string(), "p.pages"}, dir.path(), setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "plothost: p.pages:3:15: " + c.message + "\n");
  }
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
