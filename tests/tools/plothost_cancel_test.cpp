// The host's own loops ask the renderer's cancel check between parts of their work, with no
// question to the driver in between: the page's primitives, a line's strips, a fill's scan lines
// and the simple cutter's pieces. A Ctrl-C that comes at such a check has to stop the loop there,
// not at the driver's next question nor at the loop's end.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "pending_paths.h"
#include "plot_run.h"
#include "plot_status.h"
#include "run_folder.h"
#include "test_options.h"
#include "test_support/temp_dir.h"

namespace {

using namespace plothost;

Primitive primitive(Primitive::Kind kind, std::vector<DevicePoint> points, double line_width = 1.0) {
  Primitive p;
  p.kind = kind;
  p.points = std::move(points);
  p.line_width = line_width;
  return p;
}

// Dots at distinct places, row by row across the page.
Page dots(int count) {
  Page page;
  for (int i = 0; i < count; ++i) page.primitives.push_back(primitive(Primitive::Kind::dot, {{i % 250, i / 250}}));
  return page;
}

// A thin line zigzagging across the page: a strip for each of its segments, each drawn by
// the driver's polytriangle action.
Page zigzag_line(int segments) {
  std::vector<DevicePoint> points;
  for (int i = 0; i <= segments; ++i) points.push_back({i % 2 ? 250 : 10, 10 + i / 20});
  Page page;
  page.primitives.push_back(primitive(Primitive::Kind::line, std::move(points)));
  return page;
}

// A triangle over the whole page: few pieces to cut, a long fill.
Page page_triangle() {
  Page page;
  page.primitives.push_back(primitive(Primitive::Kind::polygon, {{0, 0}, {282, 0}, {141, 141}}));
  return page;
}

// A simple polygon whose lower side is a comb of teeth pointing down: the cutter splits it into a
// piece for each tooth, each cut into a few triangles.
Page comb(int teeth) {
  std::vector<DevicePoint> points = {{0, 140}};
  for (int i = 0; i < teeth; ++i) points.insert(points.end(), {{i * 2, 0}, {i * 2 + 1, 100}});
  points.push_back({teeth * 2, 140});
  Page page;
  page.primitives.push_back(primitive(Primitive::Kind::polygon, std::move(points)));
  return page;
}

struct Stop {
  Outcome outcome = Outcome::failed;
  long long driver_questions = 0;  // while the page was drawn
  long long host_checks = 0;       // the renderer's cancel check, asked by the host's loops
};

class PlothostCancel : public ::testing::Test {
 protected:
  // Ctrl-C takes the path it takes in the program: plothost's own handler counts it.
  static void SetUpTestSuite() { take_over_stop_signals(); }
  static void TearDownTestSuite() {
    sigset_t stops;
    stop_signal_set(stops);
    for (int signal = 1; signal < NSIG; ++signal)
      if (sigismember(&stops, signal) == 1) std::signal(signal, SIG_DFL);
  }

  // Plots the page (20 x 10 mm at 360 dpi, 283 x 142 dots) with a Ctrl-C at the host's
  // at_check-th own cancel check.
  static Stop plot_with_ctrl_c_at_check(const Page& page, int at_check) {
    interrupts_seen = 0;
    install_interrupt_handler();
    signal_at_checks({{at_check, SIGINT}});
    RunFolder folder(executable_folder() + "/../drv");
    PlotInputs inputs;
    inputs.config.file = "(test)";
    inputs.config.media_size.value = "UserDefined";
    inputs.config.user_size = std::array<float, 2>{20, 10};
    inputs.config.plot_file_name = "out.prn";
    inputs.pages = {page};
    PlotRun run(inputs, folder.path() + "/out.prn", false);
    Stop stop;
    stop.outcome = run.run(test_support::driver_plugin("zarvo_qa100_en11_32_10").string());
    stop.driver_questions = run.timings().empty() ? -1 : run.timings().front().drawing_asks;
    stop.host_checks = cancel_checks();
    signal_at_checks({});
    return stop;
  }
};

// Each page's work lies in one loop. The page's primitives are asked about every 4,096; the
// others at every strip, scan line or piece, and a batch of triangles before it is drawn. The
// Ctrl-C comes at a check of the loop itself: the loop stops there, so the driver is asked no
// more than the work before that check took, and the host's checks end with the one that said yes.
TEST_F(PlothostCancel, TheHostsOwnLoopsStopAtTheCheckThatSeesACtrlC) {
  const struct {
    const char* loop;
    Page page;
    int ctrl_c_at_check;
    long long most_driver_questions;
    long long most_host_checks;
  } cases[] = {
      // Checks before primitives 0, 4,096 and 8,192; each dot is one question. A loop that went on
      // asks 12,000.
      {"the page's primitives", dots(12000), 2, 4096, 2},
      // The primitives' check, then the strips': the Ctrl-C comes before the first strip. A loop
      // that went on would ask once a strip, 3,000 times.
      {"a line's strips", zigzag_line(3000), 2, 0, 2},
      // The primitives', the one piece's, the batch's, then the fill's scan lines: the Ctrl-C
      // comes before the third line, after two lines of at most 283 dots and the action's own
      // question. The whole triangle asks some 20,000.
      {"a fill's scan lines", page_triangle(), 6, 2 * 283 + 1, 6},
      // The primitives', then the first piece's: nothing is cut, nothing drawn. A cutter that went
      // on would make 40,000 triangles, asking before each batch of them.
      {"the simple cutter's pieces", comb(20000), 2, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loop);
    const Stop stop = plot_with_ctrl_c_at_check(c.page, c.ctrl_c_at_check);
    EXPECT_EQ(stop.outcome, Outcome::cancelled);
    EXPECT_LE(stop.driver_questions, c.most_driver_questions);
    EXPECT_LE(stop.host_checks, c.most_host_checks);
  }
}

// The signals of --interrupt-at-query and the others go at their events, whatever the order they
// were given in; two at one event go one after the other, in the order given.
TEST(PlothostSignalSchedule, SendsEachSignalAtItsEventInTheOrderGiven) {
  static std::vector<std::pair<long long, int>> sent;
  static SignalSchedule schedule;
  const auto note = [](int signal) { sent.emplace_back(schedule.count(), signal); };
  std::signal(SIGUSR1, note);
  std::signal(SIGUSR2, note);
  schedule.set({{5, SIGUSR2}, {3, SIGUSR1}, {3, SIGUSR2}, {9, SIGUSR1}});
  for (int event = 1; event <= 7; ++event) schedule.next();
  std::signal(SIGUSR1, SIG_DFL);
  std::signal(SIGUSR2, SIG_DFL);
  EXPECT_EQ(sent, (std::vector<std::pair<long long, int>>{{3, SIGUSR1}, {3, SIGUSR2}, {5, SIGUSR2}}));
}

}  // namespace
