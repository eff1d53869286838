// The module's view of a whole job: the records it received, over media sources and settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotcfg/control.h"
#include "print_fixture.h"

namespace {

// One row of the job table: the plot and page inputs come first, then every value that the decoded
// job, adjustment, ink, module-path and page records must hold for those inputs.
struct Job_Case {
  const char* name;
  std::u16string source, size;
  // Written to both dpi_x and dpi_y. It also picks which of the _360 or _720 custom items apply,
  // and it is the value expected back in job.column5.
  float dpi;
  // Passed straight to Plot_Setup::color_count. The grey-page case uses -256.
  int color_count;
  int media_flag;
  // Custom settings given to the plot. An empty list expects the defaults: factor 1024, suction
  // 100, zero adjustments and gamma 150.
  std::vector<Custom_Item> items;
  // JobParameters
  int paper_width, paper_height, printable_width, printable_height, top, bottom, size_code;
  // Compared with job.source_flags after a cast to 32-bit unsigned, so values with the top bit set
  // compare as written.
  std::uint32_t flags;
  int source_code;
  // Only whether job.borderless is non-null is checked, not what it points to.
  bool borderless;
  // first_resolution is checked against job.column5.
  int media_code, column3, column4, column9, column10, first_resolution;
  // PaperAdjustments
  int ink_factor, suction, feed, drying, thickness, cut, platen, eject;
  // InkSet and ModuleSet
  std::vector<int> ink_codes;
  // Expected as the first entry of the path list. The second entry must be null.
  std::string cartridge_module;
  // PageParameters
  int colour_mode, draft, gamma;
};

// Photo-black settings at 720 dpi. At that resolution only the _720 items reach the adjustments:
// InkDensity_720 25 gives factor 1280 and VacuumIndex_720 2 gives suction 30. InkDensity_360 99
// must be ignored. Color8Mode with CartrigeOpt selects inks {1, 11, 11, 0} and Z_KPLX04.DLL.
const std::vector<Custom_Item> photo_black_at_720 = {
    item(u"Color8Mode", 1),        item(u"CartrigeOpt", 1),       item(u"PaperKindMode_pk", 9),
    item(u"InkDensity_720", 25),   item(u"VacuumIndex_720", 2),   item(u"BothSideProcess_720", 1),
    item(u"GammaMode_720", 1),     item(u"ColorCorrectMode", 1),  item(u"CutAdjustMode_720", 3),
    item(u"PlatenGapMode_720", 4), item(u"EjectRollerMode_720", 2), item(u"FeedOffset_720", -3),
    item(u"PathDelayTime_720", 7), item(u"PaperThick_720", 12),   item(u"InkDensity_360", 99)};

// Indexes outside their tables fall back to the defaults. In the manual-feed case, VacuumIndex_360
// 9 still gives suction 100. In the paper-tray case, gamma 7, cut -1, platen 5 and eject 4 give
// gamma 150 and zero adjustments.
const Job_Case job_cases[] = {
    {"roll A4 portrait, defaults", u"P0", u"A4_Roll_Paper_Portrait", 360, 256, 0, {},
     2976, 4209, 2892, 4125, 42, 0, 9, 0x80000000u, 530, false,
     1, 1, 1, 3, 2, 360,
     1024, 100, 0, 0, 0, 0, 0, 0,
     {11, 0}, "Z_KPLX06.DLL",
     0, 1, 150},
    {"borderless A3 landscape at 720, photo black", u"P2", u"A3_Roll_Borderless_Landscape", 720, 256, 1,
     photo_black_at_720,
     11906, 8476, 12074, 8476, 0, 84, 256, 0x80000421u, 256, true,
     307, 9, 9, 7, 2, 720,
     1280, 30, -3, 7, 12, 3, 4, 2,
     {1, 11, 11, 0}, "Z_KPLX04.DLL",
     2, 1, 180},
    {"user size on manual feed, grey, matte black draft", u"P3", u"User-12", 360, -256, 1,
     {item(u"Color8Mode", 1), item(u"PaperKindMode_mk", 2), item(u"PaperKindMode_pk", 5),
      item(u"VacuumIndex_360", 9)},
     126, 282, 42, 42, 42, 0, 256, 0x80000010u, 4, false,
     1, 0, 0, 0, 1, 360,
     1024, 100, 0, 0, 0, 0, 0, 0,
     {11, 11, 0}, "Z_KPLX05.DLL",
     0, 3, 150},
    {"paper tray, indexes outside their tables", u"P4", u"ANSI_C_Paper_Tray", 360, 256, 0,
     {item(u"PaperKindMode_mk", 20), item(u"PaperKindMode_pk", 2), item(u"GammaMode_360", 7),
      item(u"CutAdjustMode_360", -1), item(u"PlatenGapMode_360", 5), item(u"EjectRollerMode_360", 4),
      item(u"ColorCorrectMode", 2)},
     6120, 7920, 6036, 7680, 42, 0, 261, 0x80000010u, 7, false,
     1, 1, 1, 3, 2, 360,
     1024, 100, 0, 0, 0, 0, 0, 0,
     {11, 0}, "Z_KPLX06.DLL",
     0, 3, 150},
    {"save roll ARCH B", u"P1", u"ARCH_B_Save_Roll_Paper", 360, 4, 0, {item(u"PaperKindMode_mk", 4)},
     4320, 6480, 4236, 6480, 0, 0, 256, 0x80000801u, 256, false,
     318, 1, 1, 3, 2, 360,
     1024, 100, 0, 0, 0, 0, 0, 0,
     {11, 0}, "Z_KPLX06.DLL",
     0, 1, 150},
};

TEST_F(Print_Test, TheModuleSeesTheJobOfEachSourceAndSetting) {
  for (const Job_Case& c : job_cases) {
    // Each failure message then names the case that produced it.
    SCOPED_TRACE(c.name);
    Plot_Setup plot;
    plot.bounds[0] = 0, plot.bounds[1] = 2, plot.bounds[2] = 0, plot.bounds[3] = 2;  // a small page
    plot.dpi_x = plot.dpi_y = c.dpi;
    plot.color_count = c.color_count;
    plot.items = c.items;
    Page_Setup page;
    page.source = c.source;
    page.size = c.size;
    page.media_flag = c.media_flag;
    // A single black dot at the origin gives the page one drawn pixel before it goes to the
    // module.
    print_page(page_device(plot, page), [](RASTER_Driver& d) { put_rgb(d, 0, 0, 0, 0, 0); });

    // Decodes what the module wrote. When decoding fails, ok() is false and error carries the
    // reason.
    const auto stream = spooled();
    ASSERT_TRUE(stream.ok()) << stream.error;
    // Exactly one job is expected on every pass, so this relies on the reset at the end of the
    // previous pass leaving an empty spool.
    ASSERT_EQ(stream.jobs.size(), 1u);
    EXPECT_TRUE(stream.jobs[0].complete_and_unchanged());
    const auto& records = *stream.jobs[0].header;
    const JobParameters& job = records.job;
    EXPECT_EQ(job.paper_width, c.paper_width);
    EXPECT_EQ(job.paper_height, c.paper_height);
    EXPECT_EQ(job.printable_width, c.printable_width);
    EXPECT_EQ(job.printable_height, c.printable_height);
    // The job record holds the printable size twice, and both copies must equal the case's values.
    EXPECT_EQ(job.printable_width_again, c.printable_width);
    EXPECT_EQ(job.printable_height_again, c.printable_height);
    EXPECT_EQ(job.top_margin, c.top);
    EXPECT_EQ(job.bottom_margin, c.bottom);
    EXPECT_EQ(job.paper_size_code, c.size_code);
    EXPECT_EQ(static_cast<std::uint32_t>(job.source_flags), c.flags);
    EXPECT_EQ(job.source_code, c.source_code);
    EXPECT_EQ(job.borderless != nullptr, c.borderless);
    EXPECT_EQ(job.media_code, c.media_code);
    EXPECT_EQ(job.column3, c.column3);
    EXPECT_EQ(job.column4, c.column4);
    EXPECT_EQ(job.column9, c.column9);
    EXPECT_EQ(job.column10, c.column10);
    // For a 720 dpi plot this is 720, for the others 360.
    EXPECT_EQ(job.column5, c.first_resolution);
    // The job module path is the same file in every case, unlike the cartridge module.
    EXPECT_EQ(std::string(job.module_path), "Z_KPLX01.DLL");

    const PaperAdjustments& adjustments = records.adjustments;
    EXPECT_EQ(adjustments.ink_density_factor, c.ink_factor);
    EXPECT_EQ(adjustments.suction, c.suction);
    EXPECT_EQ(adjustments.feed_offset, c.feed);
    EXPECT_EQ(adjustments.drying_time, c.drying);
    EXPECT_EQ(adjustments.paper_thickness, c.thickness);
    EXPECT_EQ(adjustments.cut_method, c.cut);
    EXPECT_EQ(adjustments.platen_gap, c.platen);
    EXPECT_EQ(adjustments.eject_roller, c.eject);

    // The ink codes are copied out including the trailing 0 that ends the list, so the case
    // vectors end in 0 too.
    EXPECT_EQ(std::vector<int>(records.ink_codes.begin(), records.ink_codes.end()), c.ink_codes);
    // Two entries are expected: the cartridge module, then a null that ends the list.
    ASSERT_EQ(records.path_list.size(), 2u);
    EXPECT_EQ(std::string(records.path_list[0]), c.cartridge_module);
    EXPECT_EQ(records.path_list[1], nullptr);
    // These two module paths do not depend on the settings.
    EXPECT_EQ(std::string(records.modules.first_path), "Z_KPLX02.DLL");
    EXPECT_EQ(std::string(records.modules.second_path), "Z_KPLX03.DLL");

    // The page record of the first page. at() throws if no page was decoded.
    const PageParameters& page_parameters = stream.jobs[0].pages.at(0).header.page;
    EXPECT_EQ(page_parameters.colour_mode, c.colour_mode);
    EXPECT_EQ(page_parameters.draft_code, c.draft);
    EXPECT_EQ(page_parameters.gamma, c.gamma);
    // The configuration is reset so the next case starts from defaults instead of this case's
    // items.
    plotcfg::control::reset();
  }
}

}  // namespace
