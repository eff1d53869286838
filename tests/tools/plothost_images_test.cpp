// Pictures read for a page's images, and written for decoded pages.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>

#include "image_file.h"
#include "output_file.h"
#include "page_file.h"
#include "test_support/temp_dir.h"

namespace {

using namespace plothost;
using test_support::TempDir;

// Every row of an image, however it keeps them.
std::vector<std::uint8_t> all_rows(const RasterImage& image) {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(image.row_bytes) * image.height);
  image.copy_rows(0, image.height, rows.data());
  return rows;
}

TEST(PlothostImages, PngKeepsItsKindAndPixels) {
  RasterImage rgb = read_image(test_support::source_path("examples/gradient.png").string());
  EXPECT_EQ(rgb.kind, RasterImage::Kind::rgba);
  EXPECT_EQ(rgb.width, 96);
  EXPECT_EQ(rgb.row_bytes, 96 * 4);
  const std::vector<std::uint8_t> rgb_rows = all_rows(rgb);
  const std::uint8_t* patch = &rgb_rows[(30 * 96 + 40) * 4];
  EXPECT_EQ((std::vector<int>{patch[0], patch[1], patch[2], patch[3]}), (std::vector<int>{255, 0, 255, 255}));

  RasterImage index = read_image(test_support::source_path("examples/stripes.png").string());
  EXPECT_EQ(index.kind, RasterImage::Kind::index);
  EXPECT_EQ(index.row_bytes, 64);
  EXPECT_EQ(all_rows(index)[63], 15);  // the index itself, not its palette colour
  EXPECT_EQ(index.palette[15], 0xF0F0F0u);  // with the picture's own palette

  RasterImage bits = read_image(test_support::source_path("tests/tools/data/one-bit.png").string());
  EXPECT_EQ(bits.kind, RasterImage::Kind::bitonal);
  EXPECT_EQ(bits.row_bytes, 2);
  const std::vector<std::uint8_t> bit_rows = all_rows(bits);
  EXPECT_EQ(bit_rows[0], 0x80);  // black pixels become set bits
  EXPECT_EQ(bit_rows[1], 0x40);
  EXPECT_EQ(bit_rows[2], 0x00);
}

// A page's PNG picture is not held: its rows are read from the file as they are asked for, in any
// order, and come out as the whole picture has them.
TEST(PlothostImages, APagesPngIsReadRowsAtATime) {
  TempDir dir;
  const int width = 40, height = 300;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 7 / 5);
  write_png((dir / "p.png").string(), width, height, rgba);
  RasterImage image = read_image((dir / "p.png").string());
  EXPECT_TRUE(image.pixels.empty());
  const int row_bytes = width * 4;
  for (int first : {0, 250, 3, 299, 120}) {  // on, back to an earlier row, on to the last
    SCOPED_TRACE(first);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(row_bytes) * 2);
    const int count = std::min(2, height - first);
    image.copy_rows(first, count, rows.data());
    EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + count * row_bytes, rgba.begin() + first * row_bytes));
  }
}

TEST(PlothostImages, PbmTextAndBinaryGiveTheSameBits) {
  TempDir dir;
  test_support::write_file(dir / "a.pbm", "P1\n# a comment\n10 2\n1 0 0 0 0 0 0 0 0 1\n0000000001\n");
  test_support::write_file(dir / "b.pbm", std::string("P4\n10 2\n\x80\x40\x00\x40", 12));
  RasterImage a = read_image((dir / "a.pbm").string());
  RasterImage b = read_image((dir / "b.pbm").string());
  EXPECT_EQ(a.kind, RasterImage::Kind::bitonal);
  EXPECT_EQ(a.row_bytes, 2);
  EXPECT_EQ(a.pixels, (std::vector<std::uint8_t>{0x80, 0x40, 0x00, 0x40}));
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(PlothostImages, BadFilesAreRefusedWithTheirName) {
  TempDir dir;
  // A good picture whose pixel data end halfway: found when the picture is read, not when drawn.
  write_png((dir / "whole.png").string(), 64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 0x5A));
  std::string rows_cut_short = test_support::read_file(dir / "whole.png");
  rows_cut_short.resize(rows_cut_short.size() / 2);
  const std::pair<const char*, std::string> cases[] = {
      {"short.pbm", "P4\n10 2\n\x80"},
      {"digit.pbm", "P1\n2 1\n1 2\n"},
      {"huge.pbm", "P4\n99999999 1\n"},
      {"text.png", "not a png at all"},
      {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)},
      {"rows-cut.png", rows_cut_short},
      {"picture.bmp", "BM"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    test_support::write_file(dir / name, bytes);
    try {
      read_image((dir / name).string());
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

// A PNG signature and header chunk of a width x height RGBA picture, and nothing after them.
std::string png_header(std::uint32_t width, std::uint32_t height) {
  std::string chunk = "IHDR";
  for (std::uint32_t v : {width, height})
    for (int i = 3; i >= 0; --i) chunk += static_cast<char>(v >> (8 * i));
  chunk += std::string{8, 6, 0, 0, 0};
  const auto big_endian = [](uLong v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
  return std::string("\x89PNG\r\n\x1a\n", 8) + big_endian(13) + chunk + big_endian(crc);
}

// What read_image says of a file, asked in a child that has given up every power, among them root's
// power to read any file, so that a file's mode counts as for any user: the message it refuses the
// file with, "accepted" when it reads it. A child that would wait for ever is stopped by an alarm.
std::string refusal_as_a_user(const std::string& path) {
  int said[2];
  if (::pipe(said) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(said[0]);
    ::alarm(60);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2] = {};
    std::string message = ::syscall(SYS_capset, &header, none) == 0 ? "accepted" : "powers kept";
    try {
      read_image(path);
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    const bool written = ::write(said[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(said[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  ::close(said[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : message;
}

// A picture that cannot be opened gives the system's reason, as a text file does, and a side
// beyond the limit names the limit, for PNG as for PBM. A picture must be a regular file: a FIFO
// (without a writer, which would be waited for) or a device is refused at once, saying what it is.
TEST(PlothostImages, WhyAPictureIsRefusedIsSaidInWords) {
  TempDir dir;
  test_support::write_file(dir / "file.png", "");
  test_support::fs::create_directory(dir / "folder.png");
  test_support::write_file(dir / "locked.pbm", "P1 1 1\n1\n");
  test_support::fs::permissions(dir / "locked.pbm", test_support::fs::perms::none);
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  test_support::fs::create_symlink("/dev/zero", dir / "zero.pbm");
  const std::string side_limit = " is not supported; a side is 1 to 32768";
  struct Case {
    const char* name;
    std::string bytes;  // written under the name, when not empty
    std::string message;
  };
  const Case cases[] = {
      {"missing.png", "", "missing.png: cannot be read: No such file or directory"},
      {"missing.pbm", "", "missing.pbm: cannot be read: No such file or directory"},
      {"file.png/inner.png", "", "file.png/inner.png: cannot be read: Not a directory"},
      {"folder.png", "", "folder.png: is a folder"},
      {"locked.pbm", "", "locked.pbm: cannot be read: Permission denied"},
      {"fifo.png", "", "fifo.png: is a FIFO, not a regular file"},
      {"zero.pbm", "", "zero.pbm: is a device, not a regular file"},
      {"wide.png", png_header(32769, 1), "wide.png: image size 32769 x 1" + side_limit},
      {"high.png", png_header(1, 4000000000u), "high.png: image size 1 x 4000000000" + side_limit},
      {"wide.pbm", "P4 32769 1\n", "wide.pbm: image size 32769 x 1" + side_limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    if (!c.bytes.empty()) test_support::write_file(path, c.bytes);
    EXPECT_EQ(refusal_as_a_user(path), (dir / c.message).string());
  }
}

// A picture that cannot be written is put down to the system only when a write failed: a full
// device gives its reason, libpng's refusal its own, whatever errno held before.
TEST(PlothostImages, AFailedWriteOfAPictureGivesWhatFailed) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string path;
    int width;
    std::string message;
  };
  const Case cases[] = {
      {"a full device", "/dev/full", 4, "cannot write /dev/full: No space left on device"},
      {"no width", (dir / "p.png").string(), 0, (dir / "p.png").string() + ": cannot be written (Invalid IHDR data)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errno = EACCES;  // stale: from some call before
    try {
      write_png(c.path, c.width, 2, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * 8, 0x80));
      ADD_FAILURE() << "written";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), ENOSPC);
      EXPECT_EQ(e.what(), c.message);
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// A picture is held once by the file it is, whichever name reaches it; another file with the same
// bytes is another picture.
TEST(PlothostImages, APictureNamedSeveralWaysIsHeldOnce) {
  TempDir dir;
  write_png((dir / "x.png").string(), 2, 2, std::vector<std::uint8_t>(16, 0x7F));
  test_support::fs::copy_file(dir / "x.png", dir / "copy.png");
  test_support::fs::create_directory(dir / "sub");
  test_support::fs::create_symlink("x.png", dir / "link.png");
  test_support::write_file(dir / "p.pages", "page\n  image 0 10 x.png\n  image 0 10 ./x.png\n  shared 0 10 link.png\n"
                                            "  image 0 10 sub/../x.png\n  image 0 10 " + (dir / "x.png").string() +
                                            "\n  image 0 10 copy.png\n");
  const std::vector<Page> pages = read_pages((dir / "p.pages").string());
  const std::vector<Primitive>& images = pages.at(0).primitives;
  ASSERT_EQ(images.size(), 6u);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(images[i].image, images[0].image) << "image " << i;
  EXPECT_NE(images[5].image, images[0].image);
}

TEST(PlothostImages, WrittenPngReadsBack) {
  TempDir dir;
  std::vector<std::uint8_t> rgba = {1, 2, 3, 255, 250, 0, 7, 255, 0, 0, 0, 255, 9, 9, 9, 255, 200, 100, 50, 255, 0, 255, 0, 255};
  write_png((dir / "p.png").string(), 3, 2, rgba);
  RasterImage back = read_png((dir / "p.png").string());
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, rgba);
}

TEST(PlothostOutputFile, AppearsOnlyWhenCommitted) {
  TempDir dir;
  std::string target = (dir / "out.prn").string();
  std::string temporary;
  {
    PendingFile file(target);
    temporary = file.temporary();
    file.write("half");
    struct stat info {};
    ASSERT_EQ(::stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(test_support::fs::path(temporary).parent_path(), dir.path());
  }
  EXPECT_FALSE(test_support::fs::exists(temporary));
  EXPECT_FALSE(test_support::fs::exists(target));

  test_support::write_file(target, "old");
  {
    PendingFile file(target);
    file.write("new data");
    EXPECT_EQ(test_support::read_file(target), "old");  // the old file stays until the commit
    file.commit();
  }
  EXPECT_EQ(test_support::read_file(target), "new data");
  EXPECT_EQ(std::distance(test_support::fs::directory_iterator(dir.path()), test_support::fs::directory_iterator()), 1);
}

}  // namespace
