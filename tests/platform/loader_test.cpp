#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "test_support/temp_dir.h"
#include "win/control.h"
#include "win/loader.h"
#include "win/msgbox.h"
#include "win/version.h"
#include "win/wcrt.h"

using namespace test_support;

namespace {
std::vector<DWORD> library_events;
BOOL attach_result = TRUE;
}  // namespace

// Called by the test library's start-up entry.
extern "C" __attribute__((visibility("default"))) void test_library_event(DWORD reason) {
  library_events.push_back(reason);
}
extern "C" __attribute__((visibility("default"))) BOOL test_library_attach_result() { return attach_result; }

class Loader : public testing::Test {
 protected:
  void SetUp() override {
    library_events.clear();
    attach_result = TRUE;
    copy_into(build_path("testlibs/test_library.dll"), dir / "test_library.dll");
    path = wide(dir / "test_library.dll");
  }
  TempDir dir;
  std::u16string path;
};

TEST_F(Loader, RefusesNamesThatWouldBeSearchedFor) {
  for (const char16_t* name : {u"test_library.dll", u"Res.dll", u"./test_library.dll", u""}) {
    EXPECT_EQ(LoadLibraryW(name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
  EXPECT_TRUE(library_events.empty());
}

TEST_F(Loader, RunsTheStartUpAndExitEntries) {
  HMODULE a = LoadLibraryW(path.c_str());
  ASSERT_NE(a, nullptr);
  HMODULE b = LoadLibraryW(path.c_str());
  EXPECT_EQ(a, b);
  EXPECT_EQ(library_events, (std::vector<DWORD>{DLL_PROCESS_ATTACH}));
  using Answer = int (*)();
  auto answer = reinterpret_cast<Answer>(GetProcAddress(a, "test_library_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(a, "no_such_entry"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(zwin::control::module_references(a), 2);
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(library_events.size(), 1u);
  EXPECT_EQ(zwin::control::module_references(a), 1);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(library_events, (std::vector<DWORD>{DLL_PROCESS_ATTACH, DLL_PROCESS_DETACH}));
  EXPECT_EQ(zwin::control::module_references(a), 0);
  EXPECT_EQ(zwin::control::module_references(nullptr), 0);  // the program itself
  EXPECT_FALSE(FreeLibrary(a));
}

TEST_F(Loader, AFailedStartUpRunsTheExitEntryAndUnloads) {
  std::size_t before = zwin::control::loaded_module_count();
  attach_result = FALSE;
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  EXPECT_EQ(library_events, (std::vector<DWORD>{DLL_PROCESS_ATTACH, DLL_PROCESS_DETACH}));
  EXPECT_EQ(zwin::control::loaded_module_count(), before);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST_F(Loader, AFileThatIsNoLibraryFailsCleanly) {
  write_file(dir / "garbage.dll", "this is not a library");
  EXPECT_EQ(LoadLibraryW(wide(dir / "garbage.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  EXPECT_EQ(LoadLibraryW(wide(dir / "missing.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(Loader, ModuleFileNameFollowsTheShortBufferRule) {
  HMODULE m = LoadLibraryW(path.c_str());
  ASSERT_NE(m, nullptr);
  const DWORD length = static_cast<DWORD>(path.size());
  struct {
    DWORD count, result, error;
    std::size_t kept;
  } cases[] = {
      {length + 1, length, ERROR_SUCCESS, length},
      {length, length, ERROR_INSUFFICIENT_BUFFER, length - 1},
      {5, 5, ERROR_INSUFFICIENT_BUFFER, 4},
  };
  for (const auto& c : cases) {
    std::u16string buffer(c.count, u'#');
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleFileNameW(m, buffer.data(), c.count), c.result) << c.count;
    EXPECT_EQ(GetLastError(), c.error) << c.count;
    EXPECT_EQ(std::u16string(buffer.c_str()), path.substr(0, c.kept)) << c.count;
  }
  FreeLibrary(m);
}

TEST_F(Loader, ExecutablePathCanBeSet) {
  zwin::control::set_executable_path(u"/opt/draftix/draftix.exe");
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 24u);
  EXPECT_EQ(std::u16string(buffer), u"/opt/draftix/draftix.exe");
  zwin::control::set_executable_path({});
  ASSERT_GT(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 0u);
  EXPECT_NE(std::u16string(buffer), u"/opt/draftix/draftix.exe");
}

TEST_F(Loader, LoadsStringsFromTheLibrary) {
  HMODULE m = LoadLibraryW(path.c_str());
  ASSERT_NE(m, nullptr);
  WCHAR buffer[64];
  EXPECT_EQ(LoadStringW(m, 7, buffer, 64), 5);
  EXPECT_EQ(std::u16string(buffer), u"Seven");
  EXPECT_EQ(LoadStringW(m, 8, buffer, 64), 14);
  EXPECT_EQ(std::u16string(buffer), u"Ünïcode ∑ text");
  EXPECT_EQ(LoadStringW(m, 7, buffer, 3), 2);
  EXPECT_EQ(std::u16string(buffer), u"Se");
  EXPECT_EQ(LoadStringW(m, 9, buffer, 64), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(LoadStringW(nullptr, 7, buffer, 64), 0);
  FreeLibrary(m);
}

TEST_F(Loader, ReadsTheTranslationListFromTheFileWithoutLoadingIt) {
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<DWORD> block((size + 3) / 4);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 8u);
  const DWORD* words = static_cast<const DWORD*>(value);
  EXPECT_EQ(LOWORD(words[0]), 0x0409);
  EXPECT_EQ(HIWORD(words[0]), 0x04B0);
  EXPECT_EQ(LOWORD(words[1]), 0x0407);
  EXPECT_EQ(HIWORD(words[1]), 0x04E4);
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo", &value, &length));
  EXPECT_TRUE(library_events.empty());
  write_file(dir / "plain.dll", "no resources here");
  EXPECT_EQ(GetFileVersionInfoSizeW(wide(dir / "plain.dll").c_str(), &handle), 0u);
}

TEST_F(Loader, RefusesTheVersionOfACutShortModuleFile) {
  std::ifstream in(dir / "test_library.dll", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 4096u);
  // The section table lies at the end of the file: any cut loses it or the header.
  for (std::size_t cut : {std::size_t{4}, std::size_t{63}, std::size_t{64}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    write_file(dir / "cut.dll", whole.substr(0, cut));
    DWORD handle = 1;
    EXPECT_EQ(GetFileVersionInfoSizeW(wide(dir / "cut.dll").c_str(), &handle), 0u);
  }
}

TEST(OsVersion, RequiresTheStructureSize) {
  OSVERSIONINFOW info{};
  EXPECT_FALSE(GetVersionExW(&info));
  info.dwOSVersionInfoSize = 276;
  zwin::control::set_os_version({2, 10, 0, 19045});
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwPlatformId, 2u);
  EXPECT_EQ(info.dwMajorVersion, 10u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
}

TEST(MessageBoxes, AreRecordedAndAnsweredFromTheScript) {
  EXPECT_EQ(MessageBoxW(nullptr, u"Saved.", u"Note", MB_OK), IDOK);
  zwin::control::queue_message_box_answer(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Replace?", u"Custom Properties Error", MB_YESNO | MB_ICONERROR), IDNO);
  // Nobody answers a question that the script did not foresee.
  EXPECT_EQ(MessageBoxW(nullptr, u"Again?", u"Q", MB_YESNO), 0);
  const auto& boxes = zwin::control::message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, u"Replace?");
  EXPECT_EQ(boxes[1].caption, u"Custom Properties Error");
  EXPECT_EQ(boxes[1].type, MB_YESNO | MB_ICONERROR);
}
