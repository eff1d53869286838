// A plug-in reached through a symbolic link in another folder is loaded from where it lies: it finds
// its companion library and its DRC file beside it, or from generation 11 on in its language folder.
#include <gtest/gtest.h>

#include "run_process.h"

namespace {

namespace fs = test_support::fs;

TEST(PlothostPluginLink, APluginReachedThroughALinkFindsItsCompanionAndDrcFile) {
  const struct {
    std::string variant;
    std::string language;
    fs::path files;  // where its companion library and DRC file lie, beside the plug-in
    std::string companion;  // the companion's path from the plug-in's folder, as info shows it
  } cases[] = {
      {"zarvo_qa100_en11_32_10", "en", "", "zarvo_qa100_en11_32_10Res.dll"},
      {"zarvo_qa200_tc14_32_11", "tc", "tc", "tc/zarvo_qa200_tc14_32_11Res.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    test_support::TempDir dir;
    const fs::path drivers = dir / "drivers";
    test_support::copy_into(test_support::driver_plugin(c.variant), drivers / (c.variant + ".tvk"));
    for (const std::string suffix : {"Res.dll", ".DRC"})
      test_support::copy_into(test_support::driver_folder(c.variant) / c.files / (c.variant + suffix),
                              drivers / c.files / (c.variant + suffix));
    fs::create_directory(dir / "links");
    fs::create_symlink(drivers / (c.variant + ".tvk"), dir / "links" / "plugin.tvk");
    const tools_test::ProcessResult result = tools_test::run_plothost({"info", "links/plugin.tvk", c.language}, dir.path());
    EXPECT_EQ(result.status, 0) << result;
    const std::string folder = fs::canonical(drivers).string() + "/";
    EXPECT_NE(result.out.find("driver path: " + folder + c.variant + ".tvk\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("companion library: " + folder + c.companion + "\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("caps loader: ok\n"), std::string::npos) << result.out;
  }
}

}  // namespace
