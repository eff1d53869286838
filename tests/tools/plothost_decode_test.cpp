// plothost decode as a process, on a stream built here block by block.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "image_file.h"
#include "kplx/decode.h"
#include "kplx/stream.h"
#include "run_process.h"
#include "test_support/sanitizer.h"

namespace {

using test_support::TempDir;
using tools_test::run_plothost;

std::vector<std::uint8_t> text_payload(const std::string& text) { return {text.begin(), text.end()}; }

// A band of rows of width pixels given by their runs, whose top-left pixel lands at (left, top) of
// the page; crc is the CRC-32 of the rows' pixels.
std::vector<std::uint8_t> band_of_runs(int index, int left, int top, int width, const std::vector<std::vector<std::uint8_t>>& runs,
                                       std::uint32_t crc) {
  std::vector<std::uint8_t> out;
  kplx::stream::append_i32(out, index);
  int height = static_cast<int>(runs.size());
  for (int v : {0, 0, width, height, left, top, left + width, top + height}) kplx::stream::append_i32(out, v);
  kplx::stream::append_i32(out, 4 * width);
  for (const auto& row : runs) {
    kplx::stream::append_u32(out, static_cast<std::uint32_t>(row.size()));
    out.insert(out.end(), row.begin(), row.end());
  }
  kplx::stream::append_u32(out, crc);
  return out;
}

// A band of rows of width pixels (red, green, blue, 0 each).
std::vector<std::uint8_t> band(int index, int top, const std::vector<std::vector<std::uint8_t>>& rows, int width, int left = 0) {
  std::vector<std::vector<std::uint8_t>> runs(rows.size());
  std::uint32_t crc = 0;
  for (std::size_t y = 0; y < rows.size(); ++y) crc = kplx::stream::encode_row(runs[y], rows[y].data(), width, crc);
  return band_of_runs(index, left, top, width, runs, crc);
}

// A band of one row of width pixels of one colour, coded as the module codes it, but never held
// whole: the runs of the longest repeat are coded once and written again.
std::vector<std::uint8_t> one_colour_band(int width, const std::vector<std::uint8_t>& pixel) {
  const int longest = kplx::stream::run_limit;
  std::vector<std::uint8_t> pixels;
  for (int x = 0; x < longest; ++x) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  std::vector<std::uint8_t> repeat, runs;
  kplx::stream::encode_row(repeat, pixels.data(), longest);
  for (int x = 0; x + longest <= width; x += longest) runs.insert(runs.end(), repeat.begin(), repeat.end());
  kplx::stream::encode_row(runs, pixels.data(), width % longest);
  return band_of_runs(0, 0, 0, width, {runs}, kplx::stream::crc32_of_repeat(0, pixel.data(), width));
}

// One job of one page, 3 pixels wide and 3 rows high: a band of two rows and a band of one.
std::string one_page_stream() {
  JobParameters job;
  ModuleSet modules;
  PageParameters page;
  job.value_00 = 8;
  std::vector<std::uint8_t> s;
  kplx::stream::append_block(s, "KJOB", text_payload("format 1\n" + kplx::stream::dump_job(job, modules)));
  kplx::stream::append_block(s, "KPAG", text_payload("page 1\n" + kplx::stream::dump_page(page)));
  std::vector<std::uint8_t> red = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  std::vector<std::uint8_t> mixed = {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0};
  kplx::stream::append_block(s, "KBND", band(0, 0, {red, mixed}, 3));
  kplx::stream::append_block(s, "KBND", band(1, 2, {mixed}, 3));
  kplx::stream::append_block(s, "KPGT", text_payload("page 1\nbands 2\nrows 3\n" + kplx::stream::dump_page(page)));
  kplx::stream::append_block(s, "KJBT", text_payload("pages 1\n" + kplx::stream::dump_job(job, modules)));
  return {s.begin(), s.end()};
}

TEST(PlothostDecode, PrintsTheRecordsAndWritesAPictureOfEachPage) {
  TempDir dir;
  test_support::write_file(dir / "job.prn", one_page_stream());
  auto result = run_plothost({"decode", "job.prn", "--png"}, dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("job 1\n  format 1\n  JobParameters+0x00 8\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  page 1\n    PageParameters+0x00 0\n"), std::string::npos);
  EXPECT_NE(result.out.find("    band 1 source 0 0 3 1 destination 0 2 3 3 stride 12"), std::string::npos);
  EXPECT_NE(result.out.find("  end of page 1: bands 2 rows 3\n"), std::string::npos);
  EXPECT_NE(result.out.find("end of job 1: pages 1\n"), std::string::npos);

  plothost::RasterImage picture = plothost::read_png((dir / "job-1-1.png").string());
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 3);
  const std::vector<std::uint8_t> expected = {
      255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,      // row 0: red
      0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255,    // row 1
      0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255,    // row 2
  };
  EXPECT_EQ(picture.pixels, expected);
}

// The ends of a pipe, closed on exec, so that a child has only the end it is given.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int end : ends)
      if (end >= 0) ::close(end);
  }
  // The end handed to a child; the child's runner closes it.
  int give(int which) { return std::exchange(ends[which], -1); }
  void close_end(int which) { ::close(std::exchange(ends[which], -1)); }
  int ends[2] = {-1, -1};
};

// What comes out of a descriptor until the text holds the marker, or until the descriptor ends.
std::string read_until(int fd, const std::string& marker) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; text.find(marker) == std::string::npos && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Each job's records are printed as soon as the job ends: the first job's come out while its writer
// still holds the pipe open, and the whole output is what the same bytes in a file give.
TEST(PlothostDecode, EachJobIsPrintedAsSoonAsItEnds) {
  TempDir dir;
  const std::string job = one_page_stream();
  test_support::write_file(dir / "job.prn", job);
  Pipe input, output;
  tools_test::ChildSetup setup;
  setup.input = input.give(0);
  setup.output = output.give(1);
  setup.alarm_seconds = 60;  // a child that waits for the rest of its input ends instead of hanging the test
  tools_test::ProcessResult result;
  std::thread child([&] { result = run_plothost({"decode", "/dev/stdin"}, dir.path(), setup); });
  ASSERT_EQ(::write(input.ends[1], job.data(), job.size()), static_cast<ssize_t>(job.size()));
  const std::string end_of_job = "end of job 1: pages 1\n";
  std::string printed = read_until(output.ends[0], end_of_job);
  const bool printed_while_open = printed.find(end_of_job) != std::string::npos;
  input.close_end(1);  // the data end between jobs
  printed += read_until(output.ends[0], "(never printed)");
  child.join();
  EXPECT_TRUE(printed_while_open) << printed;
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(printed, run_plothost({"decode", "job.prn"}, dir.path()).out);
}

// A band that claims 4 GiB, read from a pipe with zeros for ever after its length, is refused at its
// head in little memory (under an address-space limit of 1 GiB), as the same bytes from a file are.
TEST(PlothostDecode, ABandThatClaims4GiBOnAPipeIsRefusedAtItsHead) {
  TempDir dir;
  const std::string stream = one_page_stream();
  const std::size_t band_at = stream.find("KBND");
  std::string claim = stream.substr(0, band_at + 4);
  for (int i = 0; i < 4; ++i) claim += static_cast<char>(i == 0 ? 0xF0 : 0xFF);
  Pipe input;
  tools_test::ChildSetup setup;
  setup.input = input.give(0);
  setup.address_space = test_support::under_address_sanitizer ? 0 : 1ul << 30;
  setup.alarm_seconds = 60;  // a child that reads on for ever ends instead of hanging the test
  std::thread writer([&] {
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);  // the child stops reading long before the zeros end
    const std::string zeros(1 << 16, '\0');
    if (::write(input.ends[1], claim.data(), claim.size()) != static_cast<ssize_t>(claim.size())) return;
    while (::write(input.ends[1], zeros.data(), zeros.size()) > 0) {
    }
  });
  const auto result = run_plothost({"decode", "/dev/stdin"}, dir.path(), setup);
  writer.join();
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(result.err, "plothost: /dev/stdin: a band with unusable rectangles (block at byte " + std::to_string(band_at) + ")\n");
}

// The pictures of an input that is not named as a regular file itself (a pipe, a device, a link
// such as /dev/stdin) take its last name in the current folder; a regular file's lie beside it.
TEST(PlothostDecode, PicturesOfAPipeOrALinkLieInTheCurrentFolder) {
  const std::string job = one_page_stream();
  const struct {
    const char* name;
    std::string file;
    std::function<int(const test_support::fs::path& dir)> input;  // the child's stdin, or -1
    const char* picture;
  } cases[] = {
      {"/dev/stdin from a pipe", "/dev/stdin",
       [&](const test_support::fs::path&) {
         Pipe pipe;  // the job fits in the pipe, so it is written whole before the child reads
         EXPECT_EQ(::write(pipe.ends[1], job.data(), job.size()), static_cast<ssize_t>(job.size()));
         return pipe.give(0);
       },
       "stdin-1-1.png"},
      {"/dev/stdin from a regular file", "/dev/stdin",
       [](const test_support::fs::path& dir) { return ::open((dir / "sub" / "job.prn").c_str(), O_RDONLY | O_CLOEXEC); },
       "stdin-1-1.png"},
      {"a link in another folder", "sub/link.prn", [](const test_support::fs::path&) { return -1; }, "link-1-1.png"},
      {"a regular file in another folder", "sub/job.prn", [](const test_support::fs::path&) { return -1; }, "sub/job-1-1.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test_support::fs::create_directory(dir / "sub");
    test_support::write_file(dir / "sub" / "job.prn", job);
    test_support::fs::create_symlink("job.prn", dir / "sub" / "link.prn");
    tools_test::ChildSetup setup;
    setup.input = c.input(dir.path());
    const auto result = run_plothost({"decode", c.file, "--png"}, dir.path(), setup);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_NE(result.out.find(std::string("\npicture ") + c.picture + "\n"), std::string::npos) << result.out;
    EXPECT_TRUE(test_support::fs::exists(dir / c.picture));
    EXPECT_FALSE(test_support::fs::exists("/dev/stdin-1-1.png")) << "written into the device folder";
    test_support::fs::remove("/dev/stdin-1-1.png");  // what a failure left behind
  }
}

// A picture never takes the name of the file being decoded, which would be lost: here the name a
// link's or /dev/stdin's pictures take in the current folder, that of the file itself.
TEST(PlothostDecode, APictureNeverReplacesTheFileDecoded) {
  const std::string job = one_page_stream();
  const struct {
    const char* name;
    std::string file;
    const char* picture;
    bool from_stdin;
  } cases[] = {
      {"a link to it", "link", "link-1-1.png", false},
      {"/dev/stdin from it", "/dev/stdin", "stdin-1-1.png", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test_support::write_file(dir / c.picture, job);
    test_support::fs::create_symlink(c.picture, dir / "link");
    tools_test::ChildSetup setup;
    if (c.from_stdin) setup.input = ::open((dir / c.picture).c_str(), O_RDONLY | O_CLOEXEC);
    const auto result = run_plothost({"decode", c.file, "--png"}, dir.path(), setup);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, std::string("plothost: cannot write ") + c.picture + ": it is the file being decoded\n");
    EXPECT_TRUE(test_support::read_file(dir / c.picture) == job) << "the file decoded was replaced";
  }
}

// A place that takes no picture is refused before the file is decoded, with nothing printed: here a
// name one picture's temporary file cannot have.
TEST(PlothostDecode, APlaceThatTakesNoPictureIsRefusedBeforeDecoding) {
  TempDir dir;
  const std::string stem(240, 'j');
  test_support::write_file(dir / (stem + ".prn"), one_page_stream());
  const auto result = run_plothost({"decode", stem + ".prn", "--png"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "plothost: cannot make a temporary file beside " + stem + "-1-1.png: File name too long\n");
}

// Pages whose pictures at their own size would be far too large: one band 300 million pixels to
// the right, and one row as wide as a band's stride may say (536,870,911 pixels in 100 KB). Their
// records print, and their pictures are made smaller within memory that follows the stream and the
// picture (the child's address space is limited where the sanitizer lets it be).
TEST(PlothostDecode, PagesBeyondThePictureBudgetDecodeInLittleMemory) {
  TempDir dir;
  JobParameters job;
  ModuleSet modules;
  PageParameters page;
  const int widest = std::numeric_limits<std::int32_t>::max() / 4;
  const struct {
    const char* name;
    std::vector<std::uint8_t> band;
    std::string band_line;
    const char* picture_line;
  } cases[] = {
      {"far", band(0, 0, {{255, 0, 0, 0}}, 1, 300'000'000), "band 0 source 0 0 1 1 destination 300000000 0 300000001 1",
       "picture far-1-1.png (scale 1:9156,"},
      {"wide", one_colour_band(widest, {0, 128, 255, 0}),
       "band 0 source 0 0 " + std::to_string(widest) + " 1 destination 0 0 " + std::to_string(widest) + " 1",
       "picture wide-1-1.png (scale 1:16384,"},
  };
  tools_test::ChildSetup small;
  small.address_space = test_support::under_address_sanitizer ? 0 : 256ul << 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> s;
    kplx::stream::append_block(s, "KJOB", text_payload("format 1\n" + kplx::stream::dump_job(job, modules)));
    kplx::stream::append_block(s, "KPAG", text_payload("page 1\n" + kplx::stream::dump_page(page)));
    kplx::stream::append_block(s, "KBND", c.band);
    kplx::stream::append_block(s, "KPGT", text_payload("page 1\nbands 1\nrows 1\n" + kplx::stream::dump_page(page)));
    kplx::stream::append_block(s, "KJBT", text_payload("pages 1\n" + kplx::stream::dump_job(job, modules)));
    const std::string file = std::string(c.name) + ".prn";
    test_support::write_file(dir / file, std::string(s.begin(), s.end()));
    for (bool png : {false, true}) {
      SCOPED_TRACE(png);
      auto result = run_plothost(png ? std::vector<std::string>{"decode", file, "--png"} : std::vector<std::string>{"decode", file},
                                 dir.path(), small);
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_NE(result.out.find(c.band_line), std::string::npos) << result.out;
      if (png) {
        EXPECT_NE(result.out.find(c.picture_line), std::string::npos) << result.out;
      }
    }
  }
  plothost::RasterImage wide = plothost::read_png((dir / "wide-1-1.png").string());
  ASSERT_EQ(wide.width, 32768);
  ASSERT_EQ(wide.height, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(wide.pixels.end() - 4, wide.pixels.end()), (std::vector<std::uint8_t>{0, 128, 255, 255}));
}

TEST(PlothostDecode, AStreamCutShortIsReportedAfterWhatDecoded) {
  TempDir dir;
  std::string stream = one_page_stream();
  test_support::write_file(dir / "cut.prn", stream.substr(0, stream.size() - 5));
  auto result = run_plothost({"decode", "cut.prn"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("  end of page 1: bands 2 rows 3\n"), std::string::npos);
  EXPECT_NE(result.out.find("job 1 not ended"), std::string::npos);
  EXPECT_NE(result.err.find("plothost: cut.prn: "), std::string::npos) << result.err;

  auto missing = run_plothost({"decode", "none.prn"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "plothost: none.prn: cannot be read: No such file or directory\n");
}

// A real plot of two pages in two copies, cut at every block boundary. Cut inside a job, it lacks
// the end of that job (and of the page it is in): damaged data, named by its place. Cut between
// jobs, it holds whole jobs, as a shorter plot would; whole, it decodes.
TEST(PlothostDecode, EveryCutOfARealPlotInsideAJobIsDamage) {
  TempDir dir;
  test_support::write_file(dir / "c.conf", "media_size = UserDefined\nuser_size = 20, 10\ncopies = 2\n");
  test_support::write_file(dir / "p.pages", "page\n  polygon 10 10  100 10  100 60\npage\n  dot 200 100\n  polygon 0 0  9 0  9 9\n");
  const auto plotted = run_plothost({"plot", "c.conf", "p.pages", "-o", "out.prn"}, dir.path());
  ASSERT_EQ(plotted.status, 0) << plotted.err;
  const std::string bytes = test_support::read_file(dir / "out.prn");
  ASSERT_TRUE(kplx::decode::decode(bytes).ok());

  struct Cut {
    std::size_t at = 0;
    std::string error;
  } inside_a_page, between_jobs;
  int job = 0, page = 0;  // the last job and page begun
  bool in_job = false, in_page = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::string tag = bytes.substr(at, 4);
    at += 8 + kplx::stream::load_u32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 4);
    if (tag == "KJOB") ++job, page = 0, in_job = true;
    if (tag == "KPAG") ++page, in_page = true;
    if (tag == "KPGT") in_page = false;
    if (tag == "KJBT") in_job = false;
    const std::string where = " not ended: the stream ends at byte " + std::to_string(at);
    const Cut cut = {at, !in_job   ? std::string()
                         : in_page ? "page " + std::to_string(page) + " of job " + std::to_string(job) + where
                                   : "job " + std::to_string(job) + where};
    EXPECT_EQ(kplx::decode::decode(std::string_view(bytes).substr(0, at)).error, cut.error) << "cut after " << tag;
    if (in_page) inside_a_page = cut;
    if (!in_job && at < bytes.size()) between_jobs = cut;
  }
  ASSERT_EQ(job, 4);

  // The command: exit 1 with the fault for a cut inside a page, and the pictures of what came before
  // it (the page's bands so far) still written; exit 0 for a cut between jobs.
  for (const Cut& cut : {inside_a_page, between_jobs}) {
    SCOPED_TRACE(cut.at);
    TempDir folder;
    test_support::write_file(folder / "cut.prn", bytes.substr(0, cut.at));
    const auto result = run_plothost({"decode", "cut.prn", "--png"}, folder.path());
    EXPECT_EQ(result.status, cut.error.empty() ? 0 : 1);
    EXPECT_EQ(result.err, cut.error.empty() ? "" : "plothost: cut.prn: " + cut.error + "\n");
    EXPECT_TRUE(test_support::fs::exists(folder / "cut-3-1.png"));
    EXPECT_EQ(test_support::fs::exists(folder / "cut-4-1.png"), cut.at == inside_a_page.at);
  }
}

// A band taken out of a page: the page's end counts one more, or the next band comes in its place.
// The fault names the band and where it shows, and is all that is said; the picture of what came is
// still written.
TEST(PlothostDecode, ABandMissingIsDamageButThePictureIsWritten) {
  const std::string stream = one_page_stream();
  const std::size_t first_band = stream.find("KBND"), second_band = stream.find("KBND", first_band + 1),
                    page_end = stream.find("KPGT");
  const struct {
    const char* name;
    std::size_t from, to;  // the bytes taken out
    std::string fault;
    int picture_height;  // 0: no picture
  } cases[] = {
      {"the last", second_band, page_end,
       "band 1 of page 1 missing: the end of page 1 counts 2 bands (block at byte " + std::to_string(second_band) + ")", 2},
      {"the first", first_band, second_band,
       "band 0 of page 1 missing (band 1 comes in its place) (block at byte " + std::to_string(first_band) + ")", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test_support::write_file(dir / "cut.prn", std::string(stream).erase(c.from, c.to - c.from));
    auto result = run_plothost({"decode", "cut.prn", "--png"}, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "plothost: cut.prn: " + c.fault + "\n");
    EXPECT_EQ(result.out.find("picture cut-1-1.png") != std::string::npos, c.picture_height > 0) << result.out;
    if (c.picture_height == 0) {
      EXPECT_FALSE(test_support::fs::exists(dir / "cut-1-1.png"));
      continue;
    }
    plothost::RasterImage picture = plothost::read_png((dir / "cut-1-1.png").string());
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, c.picture_height);
  }
}

// One job of one page of width x height pixels of one colour, in one band.
std::string one_colour_page(int width, int height) {
  JobParameters job;
  ModuleSet modules;
  PageParameters page;
  const std::vector<std::uint8_t> pixel = {51, 102, 153, 0};
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4), runs;
  for (std::size_t at = 0; at < row.size(); at += 4) std::copy(pixel.begin(), pixel.end(), row.begin() + static_cast<std::ptrdiff_t>(at));
  kplx::stream::encode_row(runs, row.data(), width);
  const std::uint32_t crc = kplx::stream::crc32_of_repeat(0, pixel.data(), width * height);
  std::vector<std::uint8_t> s;
  kplx::stream::append_block(s, "KJOB", text_payload("format 1\n" + kplx::stream::dump_job(job, modules)));
  kplx::stream::append_block(s, "KPAG", text_payload("page 1\n" + kplx::stream::dump_page(page)));
  kplx::stream::append_block(s, "KBND", band_of_runs(0, 0, 0, width, std::vector<std::vector<std::uint8_t>>(height, runs), crc));
  kplx::stream::append_block(s, "KPGT", text_payload("page 1\nbands 1\nrows " + std::to_string(height) + "\n" +
                                                     kplx::stream::dump_page(page)));
  kplx::stream::append_block(s, "KJBT", text_payload("pages 1\n" + kplx::stream::dump_job(job, modules)));
  return {s.begin(), s.end()};
}

// Without --png the bands are read and checked, and no picture is made: a page whose picture takes
// 128 MiB decodes in 64 MiB of address space (where the sanitizer lets it be limited). Either way the
// same records are printed and damaged data give the same fault.
TEST(PlothostDecode, WithoutPicturesTheBandsAreOnlyReadAndChecked) {
  const std::string good = one_page_stream();
  const std::size_t band = good.find("KBND");
  const std::size_t count = band + 52, red = band + 54;  // the first row's repeat: its count and its red
  const std::string at_the_band = " (block at byte " + std::to_string(band) + ")";
  const struct {
    const char* name;
    std::string bytes;
    std::string fault;
  } cases[] = {
      {"a page whose picture takes 128 MiB", one_colour_page(8192, 4096), ""},
      {"a pixel changed", std::string(good).replace(red, 1, 1, '\x01'), "a band whose CRC-32 does not match" + at_the_band},
      {"runs that do not fill a row", std::string(good).replace(count, 1, 1, '\x01'),
       "a band row whose runs do not fill it" + at_the_band},
      {"runs that do not fill a row, cut inside the band", std::string(good).replace(count, 1, 1, '\x01').substr(0, band + 60),
       "a block cut short at byte " + std::to_string(band)},
  };
  tools_test::ChildSetup small;
  small.address_space = test_support::under_address_sanitizer ? 0 : 64ul << 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test_support::write_file(dir / "s.prn", c.bytes);
    const auto plain = run_plothost({"decode", "s.prn"}, dir.path(), small);
    EXPECT_EQ(plain.status, c.fault.empty() ? 0 : 1) << plain;
    EXPECT_EQ(plain.err, c.fault.empty() ? "" : "plothost: s.prn: " + c.fault + "\n");
    EXPECT_NE(plain.out.find("  page 1\n"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("picture"), std::string::npos) << plain.out;
    // --png adds the picture lines after the records, and the faults of the pictures after the
    // stream's (a page whose first band is damaged has no picture to write).
    const auto pictured = run_plothost({"decode", "s.prn", "--png"}, dir.path());
    EXPECT_EQ(pictured.status, plain.status);
    EXPECT_EQ(pictured.err.substr(0, plain.err.size()), plain.err);
    EXPECT_EQ(pictured.out.substr(0, plain.out.size()), plain.out);
  }
}

// Bytes of damaged data are shown escaped, in the records and in the fault, so that they never
// reach the terminal as they are (a screen cleared) and the fault keeps its byte offset after them.
TEST(PlothostDecode, DamagedBytesAreShownEscaped) {
  const std::string stream = one_page_stream();
  std::string escape_in_a_path = stream;  // the same length as "absent", in the header and the trailer
  for (std::size_t at; (at = escape_in_a_path.find("JobParameters+0x8C absent")) != std::string::npos;)
    escape_in_a_path.replace(at + 19, 6, "\x1b[2J\\!");
  const std::string at_the_end = " (block at byte " + std::to_string(stream.size()) + ")\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string printed;  // a line of the records
    std::string fault;
  } cases[] = {
      {"an escape sequence after the data", stream + "\x1b[2J\x1b[31mXXXX", "end of job 1: pages 1\n",
       "plothost: s.prn: an unknown block \\x1b[2J" + at_the_end},
      {"a NUL in a tag", stream + std::string("KJ\0B\0\0\0\0", 8), "end of job 1: pages 1\n",
       "plothost: s.prn: an unknown block KJ\\x00B" + at_the_end},
      {"an escape sequence in a path", escape_in_a_path, "  JobParameters+0x8C \\x1b[2J\\\\!\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test_support::write_file(dir / "s.prn", c.bytes);
    const auto result = run_plothost({"decode", "s.prn"}, dir.path());
    EXPECT_EQ(result.status, c.fault.empty() ? 0 : 1);
    EXPECT_EQ(result.err, c.fault);
    EXPECT_NE(result.out.find(c.printed), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find_first_of(std::string("\x1b\0", 2)), std::string::npos) << "a raw byte printed";
  }
}

// What is no stream at all is refused at once, with nothing printed as records.
TEST(PlothostDecode, WhatIsNotPrinterDataIsRefused) {
  TempDir dir;
  test_support::fs::create_directory(dir / "folder.prn");
  test_support::write_file(dir / "empty.prn", "");
  test_support::write_file(dir / "notes.txt", "KPLX notes\nnothing to print\n");
  test_support::write_file(dir / "short.prn", "KP");  // a tag's start, cut short
  const std::pair<const char*, const char*> cases[] = {
      {"folder.prn", "plothost: folder.prn: is a folder\n"},
      {"empty.prn", "plothost: empty.prn: not printer data\n"},
      {"notes.txt", "plothost: notes.txt: not printer data\n"},
      {"short.prn", "plothost: short.prn: a block cut short at byte 0\n"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    auto result = run_plothost({"decode", file, "--png"}, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, message);
    EXPECT_EQ(result.out, "");
  }
}

// Endless inputs are looked at before they are read on: each is refused at its first bytes, under an
// address-space limit of 1 GiB, with no "out of memory".
TEST(PlothostFiles, EndlessInputsAreRefusedAtTheirFirstBytes) {
  TempDir dir;
  test_support::write_file(dir / "good.conf", "media_size = A4_Roll_Paper_Portrait\n");
  test_support::write_file(dir / "good.pages", "page\n  dot 1 1\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"decode", "/dev/urandom"}, "plothost: /dev/urandom: not printer data\n"},
      {{"decode", "/dev/zero", "--png"}, "plothost: /dev/zero: not printer data\n"},
      {{"check", "/dev/zero", "good.pages"}, "plothost: /dev/zero:1:1: byte 0 in a text file\n"},
      {{"check", "good.conf", "/dev/zero"}, "plothost: /dev/zero:1:1: byte 0 in a text file\n"},
  };
  tools_test::ChildSetup limited;
  limited.address_space = test_support::under_address_sanitizer ? 0 : 1ul << 30;
  limited.alarm_seconds = 60;  // a child that reads on for ever ends instead of hanging the test
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const auto result = run_plothost(c.args, dir.path(), limited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.message);
  }
}

TEST(PlothostFiles, FaultsStopThePlotBeforeThePluginLoads) {
  TempDir dir;
  test_support::write_file(dir / "bad.conf", "media_size = A4_Roll_Paper_Portrait\nresolution = fast\n");
  test_support::write_file(dir / "good.conf", "media_size = A4_Roll_Paper_Portrait\n");
  test_support::write_file(dir / "bad.pages", "page\n  polygon 0 0 10 0\n");
  // A plug-in that cannot be loaded at all shows that nothing got as far as loading it.
  const std::vector<std::string> no_plugin = {"--plugin", "/nonexistent/x.tvk", "-o", "out.prn"};
  auto bad_config = run_plothost({"plot", "bad.conf", "bad.pages", "--plugin", "/nonexistent/x.tvk", "-o", "out.prn"}, dir.path());
  EXPECT_EQ(bad_config.status, 1);
  EXPECT_EQ(bad_config.err, "plothost: bad.conf:2:14: expected a resolution in dots per inch, found \"fast\"\n");
  auto bad_pages = run_plothost({"plot", "good.conf", "bad.pages", "--plugin", "/nonexistent/x.tvk", "-o", "out.prn"}, dir.path());
  EXPECT_EQ(bad_pages.status, 1);
  EXPECT_EQ(bad_pages.err, "plothost: bad.pages:2:11: a polygon needs at least 3 points\n");
  EXPECT_FALSE(test_support::fs::exists(dir / "out.prn"));
}

}  // namespace
