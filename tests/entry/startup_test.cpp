// The driver's start-up, with the built plug-ins loaded from disk.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "afx/afxwin.h"
#include "test_support/temp_dir.h"
#include "tvreg/tvreg.h"
#include "win/control.h"
#include "win/loader.h"
#include "win/msgbox.h"
#include "win/wcrt.h"

using namespace test_support;

namespace {

const std::string kGen10 = "zarvo_qa100_en11_32_10";
// The generation 11 build is the one the tests below expect to try a language subfolder before the
// folder beside the plug-in.
const std::string kGen11 = "zarvo_qa100_en13_32_11";

fs::path companion_of(const std::string& variant) {
  fs::path beside = driver_folder(variant) / (variant + "Res.dll");
  // Takes the companion beside the built plug-in if there is one; otherwise it takes the one in
  // the en subfolder of the build's folder.
  return fs::exists(beside) ? beside : driver_folder(variant) / "en" / (variant + "Res.dll");
}

// Places a variant's plug-in (under another name if asked) and, optionally, its companion.
fs::path install(const TempDir& dir, const std::string& variant, const std::string& folder,
                 const std::string& plugin_name, const std::string& companion_at) {
  fs::path plugin = dir / folder / plugin_name;
  copy_into(driver_plugin(variant), plugin);
  // An empty companion_at copies no companion, which the refusal tests rely on.
  if (!companion_at.empty()) copy_into(companion_of(variant), dir / folder / companion_at);
  return plugin;
}

std::u16string file_name_of(HMODULE module) {
  WCHAR buffer[4096];
  // GetModuleFileNameW returns the number of characters written, without the terminator, and that
  // count sets the string's length.
  DWORD n = GetModuleFileNameW(module, buffer, 4096);
  return std::u16string(buffer, n);
}

void expect_refused_with_message(const fs::path& plugin, const std::u16string& text) {
  // Taken before the load, so the last check proves the refused load left neither the driver nor a
  // companion loaded.
  std::size_t modules = zwin::control::loaded_module_count();
  EXPECT_EQ(LoadLibraryW(wide(plugin).c_str()), nullptr);
  // A refusal during the driver's start-up shows as ERROR_DLL_INIT_FAILED, not as a missing-file
  // error.
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  const auto& boxes = zwin::control::message_boxes();
  // There must be exactly one box: a plain OK box with no help id.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_EQ(boxes[0].help_id, 0u);
  // The exit routine reports 0 after a refused start, while a normal unload reports 1.
  EXPECT_EQ(afx::control::last_exit_instance_result(), 0);
  EXPECT_EQ(zwin::control::loaded_module_count(), modules);
}

// The message names the variant's companion with a capital first letter, although the installed
// files are lower case; the comparison is exact, case included.
const std::u16string kMissingText = u"DLL not found: Zarvo_qa100_en11_32_10Res.dll";

}  // namespace

TEST(Startup, LoadsTheCompanionBesideTheDriverForItsWholeLife) {
  TempDir dir;
  fs::path plugin = install(dir, kGen10, "host", kGen10 + ".tvk", kGen10 + "Res.dll");
  // Counted before loading, so the final check shows that freeing the driver also unloads its
  // companion.
  std::size_t modules = zwin::control::loaded_module_count();
  HMODULE driver = LoadLibraryW(wide(plugin).c_str());
  ASSERT_NE(driver, nullptr);
  HMODULE companion = resource_module_of(driver);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(file_name_of(companion), wide(dir / "host" / (kGen10 + "Res.dll")));
  // A second call returns the same handle, so the companion is loaded once and kept.
  EXPECT_EQ(resource_module_of(driver), companion);
  WCHAR text[128];
  ASSERT_GT(LoadStringW(companion, 117, text, 128), 0);
  EXPECT_EQ(std::u16string(text), u"Virtual Memry Low - Free Space on System Drive");
  EXPECT_TRUE(zwin::control::message_boxes().empty());
  EXPECT_TRUE(FreeLibrary(driver));
  EXPECT_EQ(afx::control::last_exit_instance_result(), 1);
  EXPECT_EQ(zwin::control::loaded_module_count(), modules);
}

TEST(Startup, CompanionStringsMatchTheMessageTable) {
  TempDir dir;
  HMODULE driver = LoadLibraryW(wide(install(dir, kGen10, "h", kGen10 + ".tvk", kGen10 + "Res.dll")).c_str());
  ASSERT_NE(driver, nullptr);
  HMODULE companion = resource_module_of(driver);
  ASSERT_NE(companion, nullptr);
  // Every text the driver loads from its companion, letter for letter; the misspelling in 117 is
  // the message's own.
  const std::pair<UINT, std::u16string> expected[] = {
      {2, u" - by %s"},
      {100, u"INTERNAL ERROR - Memory allocation"},
      {101, u"INTERNAL ERROR - Unexpected NULL pointer"},
      {102, u"INTERNAL ERROR - Device initialization failure"},
      {103, u"INTERNAL ERROR - Driver initialization failure"},
      {104, u"Image Engine File Writer DLL load failure"},
      {105, u"Failure enabling Image Engine checkpointing"},
      {106, u"Image Engine memory available failure"},
      {107, u"Image Engine main image creation failure"},
      {108, u"Image Engine: Image is invalid"},
      {109, u"Image Engine make write context failure"},
      {110, u"Image Engine store file failure"},
      {111, u"Image Engine image not compatible"},
      {112, u"Failure setting Image Engine compression"},
      {113, u"Error opening output stream."},
      {114, u"Failure opening temporary file"},
      {115, u"Tovik palette install failure"},
      {116, u"Invalid color system or palette depth"},
      {117, u"Virtual Memry Low - Free Space on System Drive"},
  };
  for (const auto& [id, text] : expected) {
    WCHAR buffer[4096];
    int length = LoadStringW(companion, id, buffer, 4096);
    // When LoadStringW fails, the length is 0 and the buffer is not read, so a missing id shows as
    // an empty text next to the expected one.
    EXPECT_EQ(std::u16string(buffer, length > 0 ? length : 0), text) << id;
  }
  FreeLibrary(driver);
}

TEST(Startup, MissingCompanionShowsOneMessageAndRefusesTheLoad) {
  TempDir dir;
  expect_refused_with_message(install(dir, kGen10, "host", kGen10 + ".tvk", ""), kMissingText);
}

TEST(Startup, CompanionThatIsNoLibraryIsTreatedAsMissing) {
  TempDir dir;
  fs::path plugin = install(dir, kGen10, "host", kGen10 + ".tvk", "");
  // A file with the companion's name but no library inside is refused with the same message as no
  // file at all.
  write_file(dir / "host" / (kGen10 + "Res.dll"), "not a library");
  expect_refused_with_message(plugin, kMissingText);
}

TEST(Startup, OnlyTheExtensionIsReplacedWhenTheFolderHasAFullStop) {
  TempDir dir;
  // The folder v1.5 has a full stop, and the companion name comes from the file's own extension:
  // v1.5/driver.tvk gives v1.5/driverRes.dll, not a name cut at the folder's dot.
  fs::path plugin = install(dir, kGen10, "v1.5", "driver.tvk", "driverRes.dll");
  HMODULE driver = LoadLibraryW(wide(plugin).c_str());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(file_name_of(resource_module_of(driver)), wide(dir / "v1.5" / "driverRes.dll"));
  FreeLibrary(driver);
}

TEST(Startup, ADriverPathWithoutFullStopHasNoCompanion) {
  TempDir dir;
  // The bare name "Res.dll" beside the driver must not be taken either.
  fs::path plugin = install(dir, kGen10, "host", "driver", "Res.dll");
  // The message still names the variant's companion, so its text does not come from the plug-in's
  // file name.
  expect_refused_with_message(plugin, kMissingText);
}

TEST(Startup, Generation11PrefersTheLanguageSubfolder) {
  TempDir dir;
  // The language setting picks the subfolder; with en it matches the copy placed under host/en.
  tvreg::control::set_language(u"en");
  fs::path plugin = install(dir, kGen11, "host", kGen11 + ".tvk", kGen11 + "Res.dll");
  copy_into(companion_of(kGen11), dir / "host" / "en" / (kGen11 + "Res.dll"));
  HMODULE driver = LoadLibraryW(wide(plugin).c_str());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(zwin::native_path(file_name_of(resource_module_of(driver))),
            (dir / "host" / "en" / (kGen11 + "Res.dll")).string());
  FreeLibrary(driver);
}

TEST(Startup, Generation11FallsBackToTheCompanionBesideTheDriverSilently) {
  TempDir dir;
  // With fr there is no matching subfolder, so the en copy is ignored and the one beside the
  // driver is used.
  tvreg::control::set_language(u"fr");
  fs::path plugin = install(dir, kGen11, "host", kGen11 + ".tvk", kGen11 + "Res.dll");
  copy_into(companion_of(kGen11), dir / "host" / "en" / (kGen11 + "Res.dll"));
  HMODULE driver = LoadLibraryW(wide(plugin).c_str());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(file_name_of(resource_module_of(driver)), wide(dir / "host" / (kGen11 + "Res.dll")));
  EXPECT_TRUE(zwin::control::message_boxes().empty());
  FreeLibrary(driver);
}

TEST(Startup, Generation11WithoutAnyCompanionNamesItsOwnLibrary) {
  TempDir dir;
  // The message names this variant's own companion, not the generation 10 one.
  expect_refused_with_message(install(dir, kGen11, "host", kGen11 + ".tvk", ""),
                              u"DLL not found: Zarvo_qa100_en13_32_11Res.dll");
}
