// The values of the adjustment and ink records, the module paths and the result texts.
#include <gtest/gtest.h>

#include <string>

#include "device/printer_module.h"

namespace {

TEST(PrinterModuleValues, InkDensityFactorAndSuction) {
  const std::pair<int, int> factors[] = {{25, 1280}, {0, 1024}, {10, 1126}, {-10, 921}, {-100, 0},
                                         {2147483647, 2147483647}, {-2147483647 - 1, -2147483647 - 1}};
  // 0 gives 1024, 25 gives 1280, 10 gives 1126, -10 gives 921 and -100 gives 0. The two int
  // extremes come back unchanged.
  for (auto [density, factor] : factors) EXPECT_EQ(ink_density_factor(density), factor) << density;
  // Indexes 1 to 4 map to 50, 30, 10 and 6. Index 0 and any index outside the table, such as 5 or
  // -1, give 100.
  const std::pair<int, int> suction[] = {{0, 100}, {1, 50}, {2, 30}, {3, 10}, {4, 6}, {5, 100}, {-1, 100}};
  for (auto [index, value] : suction) EXPECT_EQ(suction_of_index(index), value) << index;
}

TEST(PrinterModuleValues, CartridgeChoosesInkCodesAndModuleFile) {
  const struct {
    bool color8, photo_black;
    std::vector<int> codes;
    std::string file;
  } cases[] = {{true, true, {1, 11, 11, 0}, "Z_KPLX04.DLL"},
               {true, false, {11, 11, 0}, "Z_KPLX05.DLL"},
               {false, true, {11, 0}, "Z_KPLX06.DLL"},
               {false, false, {11, 0}, "Z_KPLX06.DLL"}};
  for (const auto& c : cases) {
    std::vector<int> codes;
    // The list ends with a 0. The loop copies up to and including that 0.
    for (const std::uint16_t* p = ink_codes_for(c.color8, c.photo_black);; ++p) {
      codes.push_back(*p);
      if (*p == 0) break;
    }
    // Photo black changes the result only together with Color8Mode. Without Color8Mode both
    // choices give {11, 0} and Z_KPLX06.DLL.
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(cartridge_module_file(c.color8, c.photo_black), c.file);
  }
}

TEST(PrinterModuleValues, ModulePathsAreCodePage1252AndNeverCut) {
  char buffer[module_path_size];
  ASSERT_TRUE(make_module_path(u"C:\\Caf\u00e9 \u20ac\\drv\\", "Z_KPLX02.DLL", buffer));
  // The folder is converted to code page 1252: é becomes byte 0xE9 and € becomes byte 0x80.
  EXPECT_EQ(std::string(buffer), "C:\\Caf\xe9 \x80\\drv\\Z_KPLX02.DLL");

  // The longest folder that still fits with the file name and its zero, then one character more.
  std::u16string folder(module_path_size - 13, u'a');
  ASSERT_TRUE(make_module_path(folder.c_str(), "Z_KPLX01.DLL", buffer));
  EXPECT_EQ(std::string(buffer).size(), module_path_size - 1u);
  folder += u'a';
  // One character more is refused rather than cut, and the buffer is left as an empty string.
  EXPECT_FALSE(make_module_path(folder.c_str(), "Z_KPLX01.DLL", buffer));
  EXPECT_EQ(buffer[0], 0);
}

TEST(PrinterModuleValues, ResultTexts) {
  const std::pair<int, std::u16string> cases[] = {
      {-2, u"API Call Procedure Violation"},
      {-4, u"Failed to write to memory."},
      {-5, u"Incorrect handle used."},
      {-10, u"An error has occurred. The cause cannot be identified."},
      {-15, u"Spooler Error"},
      {-7, u"Other Error"},
      {1, u"Other Error"}};
  // Codes outside the known set, such as -7 and 1, get "Other Error".
  for (const auto& [code, text] : cases) EXPECT_EQ(std::u16string(printer_module_result_text(code)), text) << code;
}

}  // namespace
