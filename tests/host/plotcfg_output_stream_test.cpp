// The host's output stream across the pages of a plot: the driver opens and closes it for every
// page, and the plot's output holds every page; failed writes are noted for the host.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "plotcfg/class_factory.h"
#include "plotcfg/control.h"
#include "test_support/sanitizer.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = test_support::fs;

class OutputStream : public ::testing::Test {
 protected:
  OutputStream() {
    plotcfg::control::reset();
    shoebox_.set_app_shoebox(&app_);
    definition_.set_shoebox(&shoebox_);
  }
  ~OutputStream() override { plotcfg::control::reset(); }

  void set_plot_file(const fs::path& path) {
    definition_.get_shoebox()->get_app_shoebox()->set_plot_file_name(test_support::wide(path).c_str());
  }
  // One page as the driver sends it: open, the bytes, close.
  static void page(TV_Plotter_IO& io, const std::string& bytes) {
    ASSERT_TRUE(io.open());
    EXPECT_EQ(io.write(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    io.close();
  }

  test_support::TempDir dir_;
  TV_Std_Plotter_Definition definition_;
  TV_Shoebox shoebox_;
  TV_Draftix_Shoebox app_;
};

TEST_F(OutputStream, APlotIsOneOutputAndTheNextPlotStartsItAgain) {
  struct Case {
    const char* name;
    bool plot_file;  // else the host's spool file
  };
  for (const Case c : {Case{"plot file", true}, Case{"spool file", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / (std::string(c.name) + ".prn");
    test_support::write_file(out, "an older plot");
    if (c.plot_file)
      set_plot_file(out);
    else
      plotcfg::control::spool_to_file(test_support::wide(out));
    TV_Plotter_IO io;
    io.configure(&definition_);
    for (const char* bytes : {"page 1;", "page 2;", "page 3;"}) page(io, bytes);
    EXPECT_EQ(test_support::read_file(out), "page 1;page 2;page 3;");
    io.configure(&definition_);  // the next plot
    page(io, "again;");
    EXPECT_EQ(test_support::read_file(out), "again;");
    EXPECT_EQ(plotcfg::control::spooled(), "");
    EXPECT_FALSE(plotcfg::control::output_failure().failed);
    set_plot_file("");
    plotcfg::control::spool_to_file(u"");
  }
}

TEST_F(OutputStream, APageAfterTheOutputWentAwayFailsToOpen) {
  const fs::path out = dir_ / "out.prn";
  set_plot_file(out);
  TV_Plotter_IO io;
  io.configure(&definition_);
  page(io, "page 1;");
  fs::remove(out);
  EXPECT_FALSE(io.open());  // not a fresh file that would hold the later pages only
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(plotcfg::control::output_failure().failed);
  EXPECT_EQ(plotcfg::control::output_failure().error, ENOENT);
}

TEST_F(OutputStream, AFailedOrShortWriteIsNotedWithItsFileAndReason) {
  const fs::path out = dir_ / "out.prn";
  set_plot_file(out);
  TV_Plotter_IO io;
  io.configure(&definition_);
  // The stream gathers bytes before they reach the file: a refusal shows at the write that fills
  // its buffer, or else at close; either way it is noted.
  struct Case {
    const char* name;
    std::size_t bytes;
    bool refused_at_write;
  };
  for (const Case c : {Case{"a few bytes, refused at close", 6, false},
                       Case{"more than the stream gathers, refused at the write", std::size_t{3} << 20, true}}) {
    SCOPED_TRACE(c.name);
    plotcfg::control::reset();
    ASSERT_TRUE(io.open());
    const std::string bytes(c.bytes, 'x');
    // A file-size limit makes the system refuse the write, as a full disk does.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int written = io.write(bytes.data(), static_cast<int>(bytes.size()));
    const bool failed_at_write = plotcfg::control::output_failure().failed;
    if (c.refused_at_write) {
      EXPECT_EQ(io.write("y", 1), 0);  // nothing more goes to a file that refused bytes
    }
    io.close();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(failed_at_write, c.refused_at_write);
    if (c.refused_at_write) {
      EXPECT_LT(written, static_cast<int>(bytes.size()));
    }
    const auto& failure = plotcfg::control::output_failure();
    ASSERT_TRUE(failure.failed);
    EXPECT_EQ(failure.file, test_support::wide(out));
    EXPECT_EQ(failure.error, EFBIG);
    EXPECT_LE(fs::file_size(out), 4u);
  }

  // A short write without a system error (injected) is noted too, the first failure kept.
  plotcfg::control::reset();
  set_plot_file("");
  io.configure(&definition_);
  ASSERT_TRUE(io.open());
  plotcfg::control::limit_written_bytes(2);
  EXPECT_EQ(io.write("abc", 3), 2);
  EXPECT_EQ(io.write("d", 1), 0);
  io.close();
  EXPECT_TRUE(plotcfg::control::output_failure().failed);
  EXPECT_EQ(plotcfg::control::output_failure().file, u"");
  EXPECT_EQ(plotcfg::control::output_failure().error, 0);
}

// The driver closes the stream on its clean-up paths and the stream's destructor closes it: a close
// that finds no memory for its record must not end the program. Tried in a child whose address
// space is limited so that the record of the close cannot grow.
TEST_F(OutputStream, AClosingStreamSurvivesAnAllocationFailure) {
  if (test_support::under_address_sanitizer) GTEST_SKIP() << test_support::address_limit_skip_reason;
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      TV_Plotter_IO io;
      io.configure(&definition_);
      if (!io.open()) std::_Exit(2);
      // The record is full: the next call needs a block twice its size. (Equal calls in a row are
      // one record, so the lengths alternate.)
      const auto& calls = plotcfg::control::io_calls();
      while (calls.size() < (std::size_t{1} << 20) || calls.size() < calls.capacity())
        io.write(nullptr, static_cast<int>(calls.size() % 2));
      long pages = 0;
      std::FILE* statm = std::fopen("/proc/self/statm", "r");
      if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::_Exit(3);
      std::fclose(statm);
      const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
      struct rlimit limit = {now + (rlim_t{16} << 20), now + (rlim_t{16} << 20)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(4);
    }  // the destructor closes the stream
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
