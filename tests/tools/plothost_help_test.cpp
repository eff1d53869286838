// plothost's help as a process: each command's usage with every option it takes on a line of its
// own, and where the manual is.
#include <gtest/gtest.h>

#include <sstream>

#include "run_process.h"

namespace {

using test_support::TempDir;
using tools_test::ProcessResult;
using tools_test::run_plothost;

// A line of the help that tells of an option: the option first, after the indent.
bool has_option_line(const std::string& help, const std::string& option) {
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  " + option + " ")) return true;
  return false;
}

TEST(PlothostHelp, EachCommandShowsItsUsageAndEveryOptionOnALine) {
  const struct {
    const char* command;
    std::vector<std::string> options;
  } commands[] = {
      {"info", {"LANGUAGE", "--language LANGUAGE"}},
      {"decode", {"--png"}},
      {"check", {"--plugin PLUGIN", "--language LANGUAGE"}},
      {"plot",
       {"-o OUTPUT", "--plugin PLUGIN", "--language LANGUAGE", "--modules FOLDER", "--png", "--progress",
        "--interrupt-at-query N[:SIGNAL]", "--interrupt-at-picture N[:SIGNAL]"}},
  };
  TempDir dir;
  for (const auto& c : commands) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{c.command, "--help"},
                                                 std::vector<std::string>{"help", c.command}}) {
      SCOPED_TRACE(args[0] + " " + args[1]);
      ProcessResult result = run_plothost(args, dir.path());
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(result.out.starts_with(std::string("usage: plothost ") + c.command + " ")) << result.out;
      for (const std::string& option : c.options) EXPECT_TRUE(has_option_line(result.out, option)) << option << "\n" << result.out;
      EXPECT_TRUE(has_option_line(result.out, "-h, --help")) << result.out;
      EXPECT_TRUE(result.out.ends_with("More in docs/plothost.md.\n")) << result.out;
    }
  }
}

TEST(PlothostHelp, TheOverviewNamesEveryCommandAndWhereToLookFurther) {
  TempDir dir;
  ProcessResult result = run_plothost({"help"}, dir.path());
  EXPECT_EQ(result.status, 0);
  for (const char* command : {"info", "decode", "check", "plot"})
    EXPECT_NE(result.out.find(std::string("plothost ") + command + " "), std::string::npos) << result.out;
  EXPECT_TRUE(result.out.ends_with("plothost COMMAND --help shows the command's options; docs/plothost.md tells all.\n"))
      << result.out;
  // A command that does not exist is no help.
  ProcessResult unknown = run_plothost({"help", "plott"}, dir.path());
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.starts_with("plothost: unknown command 'plott'\nusage: plothost info ")) << unknown.err;
  EXPECT_EQ(unknown.out, "");
}

}  // namespace
