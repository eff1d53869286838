// The paper-type row of a job: a paper index from the settings that lies outside its list, up to
// the ends of the 32-bit range, prints as the list's first paper at the page's own resolution.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "plotcfg/control.h"
#include "print_fixture.h"

namespace {

constexpr long largest = std::numeric_limits<std::int32_t>::max();
constexpr long smallest = std::numeric_limits<std::int32_t>::min();

// What the paper-type row gives the records: the job's media code and columns 2 to 10, the page's
// colour mode and draft code.
using PaperColumns = std::array<int, 12>;

class PaperTypeRowTest : public Print_Test {
 protected:
  PaperColumns printed(float dpi, const std::vector<Custom_Item>& items) {
    Plot_Setup plot;
    plot.bounds[0] = 0, plot.bounds[1] = 2, plot.bounds[2] = 0, plot.bounds[3] = 2;  // a small page
    plot.dpi_x = plot.dpi_y = dpi;
    plot.items = items;
    print_page(page_device(plot), [](RASTER_Driver& d) { put_rgb(d, 0, 0, 0, 0, 0); });
    const auto stream = spooled();
    plotcfg::control::reset();
    EXPECT_TRUE(stream.ok()) << stream.error;
    if (!stream.ok() || stream.jobs.empty() || !stream.jobs[0].header || stream.jobs[0].pages.empty()) return {};
    const JobParameters& job = stream.jobs[0].header->job;
    const PageParameters& page = stream.jobs[0].pages[0].header.page;
    return {job.media_code, job.column2, job.column3, job.column4, job.column5, job.column6,
            job.column7,    job.column8, job.column9, job.column10, page.colour_mode, page.draft_code};
  }
};

TEST_F(PaperTypeRowTest, AnIndexOutsideItsListPrintsAsTheFirstPaperAtThePagesResolution) {
  const std::vector<Custom_Item> photo_black = {item(u"Color8Mode", 1), item(u"CartrigeOpt", 1)};
  auto with = [](std::vector<Custom_Item> items, Custom_Item more) {
    items.push_back(more);
    return items;
  };
  struct Case {
    const char* what;
    float dpi;
    std::vector<Custom_Item> outside;
    std::vector<Custom_Item> first_paper;
  } cases[] = {
      {"matte black at 720, one list further", 720, {item(u"PaperKindMode_mk", 8)}, {}},
      {"matte black at 720, negative", 720, {item(u"PaperKindMode_mk", -1)}, {}},
      {"matte black at 720, largest", 720, {item(u"PaperKindMode_mk", largest)}, {}},
      {"matte black at 360, largest", 360, {item(u"PaperKindMode_mk", largest)}, {}},
      {"matte black at 720, smallest", 720, {item(u"PaperKindMode_mk", smallest)}, {}},
      {"photo black at 720, one list further", 720, with(photo_black, item(u"PaperKindMode_pk", 11)), photo_black},
      {"photo black at 720, largest", 720, with(photo_black, item(u"PaperKindMode_pk", largest)), photo_black},
      {"photo black at 720, smallest", 720, with(photo_black, item(u"PaperKindMode_pk", smallest)), photo_black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PaperColumns first = printed(c.dpi, c.first_paper);
    EXPECT_EQ(first[4], static_cast<int>(c.dpi));  // the first resolution column is the page's
    EXPECT_EQ(printed(c.dpi, c.outside), first);
  }
}

}  // namespace
