#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "loader_seam.h"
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

// A library needs two others, one found through its run path relative to its own folder. In place
// it loads; copied elsewhere alone, the one it needs is not found: the module is not found (not
// damaged), and the system loader's words name it, until the next load.
TEST_F(Loader, ALibraryWhoseDependencyIsNotFoundIsNamed) {
  HMODULE in_place = LoadLibraryW(wide(build_path("testlibs/dependent_library.dll")).c_str());
  ASSERT_NE(in_place, nullptr);
  EXPECT_EQ(zwin::load_failure_words(), "");
  FreeLibrary(in_place);
  copy_into(build_path("testlibs/dependent_library.dll"), dir / "copied.dll");
  EXPECT_EQ(LoadLibraryW(wide(dir / "copied.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(zwin::load_failure_words(), "named_dependency.dll: cannot open shared object file: No such file or directory");
  HMODULE next = LoadLibraryW(path.c_str());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(zwin::load_failure_words(), "");
  FreeLibrary(next);
}

namespace {

// The name the system gives for the library that holds an address (the one dladdr reports).
std::string system_name_of(void* address) {
  Dl_info info{};
  return ::dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

// As root a file's mode does not keep the file from being read: while this lives, this thread
// gives up its power over file modes, and takes it back afterwards.
class WithoutPowerOverFileModes {
 public:
  WithoutPowerOverFileModes() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutPowerOverFileModes() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

}  // namespace

TEST_F(Loader, AFileThatMayNotBeReadIsDeniedNotTakenForDamage) {
  ASSERT_EQ(::chmod((dir / "test_library.dll").c_str(), 0), 0);
  WithoutPowerOverFileModes ordinary_user;
  if (const int readable = ::open((dir / "test_library.dll").c_str(), O_RDONLY); readable >= 0) {
    ::close(readable);
    GTEST_SKIP() << "this process reads files whatever their mode";
  }
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(library_events.empty());
}

// A library is known everywhere by its path: to the system (dladdr, by which a module finds its
// folder) as well as to GetModuleFileNameW. The same file by another path is the same library; a
// file at another path is always its own, also when an earlier library stays mapped after its
// unload.
TEST_F(Loader, ALibraryIsItsOwnFileKnownByItsPath) {
  const auto answer_of = [](HMODULE m) { return reinterpret_cast<void*>(GetProcAddress(m, "test_library_answer")); };
  HMODULE a = LoadLibraryW(path.c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(system_name_of(answer_of(a)), (dir / "test_library.dll").string());
  fs::create_symlink(dir / "test_library.dll", dir / "link.dll");
  EXPECT_EQ(LoadLibraryW(wide(dir / "link.dll").c_str()), a);
  EXPECT_EQ(zwin::control::module_references(a), 2);
  FreeLibrary(a);

  // Someone else keeps the library mapped past its last unload here.
  void* kept = ::dlopen((dir / "test_library.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(FreeLibrary(a));
  copy_into(build_path("testlibs/test_library.dll"), dir / "other.dll");
  for (int round = 0; round < 3; ++round) {
    HMODULE other = LoadLibraryW(wide(dir / "other.dll").c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(system_name_of(answer_of(other)), (dir / "other.dll").string());
    EXPECT_NE(answer_of(other), ::dlsym(kept, "test_library_answer"));
    EXPECT_TRUE(FreeLibrary(other));
  }
  ::dlclose(kept);
}

namespace {

// While this lives, the loader takes the step between its check of a library file and its mapping.
class BetweenCheckAndMap {
 public:
  explicit BetweenCheckAndMap(std::function<void()> step) { zwin::detail::set_between_check_and_map(std::move(step)); }
  ~BetweenCheckAndMap() { zwin::detail::set_between_check_and_map({}); }
};

// The number of descriptors this process has open.
std::size_t open_descriptors() {
  const fs::directory_iterator entries("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(fs::begin(entries), fs::end(entries)));
}

}  // namespace

// What is mapped must be the file that was checked. Another file put in the path's place between
// the check and the mapping is refused before its start-up entry runs and is not left mapped. So is
// another file put in the place of a library that is loaded: the system gives back the library it
// has under that path without opening the file. The same file reached by a link put in its place
// is the file checked.
TEST_F(Loader, ALibraryThatIsNotTheFileCheckedIsRefused) {
  enum class Put { between_check_and_map, while_loaded };
  const struct {
    const char* name;
    const char* put_in_place;
    Put when;
    bool refused;
    std::vector<DWORD> events;
  } cases[] = {
      {"another file, between check and map", "another.dll", Put::between_check_and_map, true, {}},
      {"another file, while the library is loaded", "another.dll", Put::while_loaded, true, {DLL_PROCESS_ATTACH}},
      {"a link to the same file, between check and map", "link.dll", Put::between_check_and_map, false, {DLL_PROCESS_ATTACH}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / "case", library = folder / "test_library.dll";
    fs::remove_all(folder);
    copy_into(build_path("testlibs/test_library.dll"), library);
    copy_into(build_path("testlibs/test_library.dll"), folder / "another.dll");
    fs::create_hard_link(library, folder / "same.dll");
    fs::create_symlink(folder / "same.dll", folder / "link.dll");
    const std::u16string name = wide(library);
    const auto put_in_place = [&] { fs::rename(folder / c.put_in_place, library); };
    library_events.clear();
    HMODULE held = nullptr;
    if (c.when == Put::while_loaded) {
      held = LoadLibraryW(name.c_str());
      put_in_place();
    }
    const std::size_t before = zwin::control::loaded_module_count();
    HMODULE loaded = nullptr;
    {
      BetweenCheckAndMap step(c.when == Put::between_check_and_map ? put_in_place : std::function<void()>());
      loaded = LoadLibraryW(name.c_str());
    }
    EXPECT_EQ(library_events, c.events);
    if (c.refused) {
      EXPECT_EQ(loaded, nullptr);
      EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
      EXPECT_EQ(zwin::control::loaded_module_count(), before);
      EXPECT_EQ(zwin::control::module_references(held), held ? 1 : 0);
    } else {
      EXPECT_NE(loaded, nullptr);
    }
    if (loaded) FreeLibrary(loaded);
    if (held) FreeLibrary(held);
    // Mapped under any name, the file at the path would be found.
    void* left = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(left, nullptr);
    if (left) ::dlclose(left);
  }
}

// The loader keeps no descriptor of a library it checked, neither while the library is loaded
// (by one path or two) nor after it is unloaded or refused.
TEST_F(Loader, KeepsNoDescriptorOfALibrary) {
  fs::create_symlink(dir / "test_library.dll", dir / "link.dll");
  write_file(dir / "garbage.dll", "this is not a library");
  const std::size_t before = open_descriptors();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HMODULE a = LoadLibraryW(path.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LoadLibraryW(wide(dir / "link.dll").c_str()), a);
    EXPECT_EQ(LoadLibraryW(wide(dir / "garbage.dll").c_str()), nullptr);
    EXPECT_EQ(open_descriptors(), before) << "while the library is loaded";
    FreeLibrary(a);
    FreeLibrary(a);
    EXPECT_EQ(open_descriptors(), before) << "after the library is unloaded";
  }
}

namespace {

// A library's bytes with its ELF header and program headers at hand, for damaging them.
struct LibraryBytes {
  std::string bytes;

  template <typename T>
  T get(std::uint64_t at) const {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  }
  template <typename T>
  void put(std::uint64_t at, const T& value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
  }
  ElfW(Ehdr) header() const { return get<ElfW(Ehdr)>(0); }
  void edit_header(const std::function<void(ElfW(Ehdr)&)>& edit) {
    ElfW(Ehdr) h = header();
    edit(h);
    put(0, h);
  }
  std::uint64_t segment_at(int i) const { return header().e_phoff + static_cast<std::uint64_t>(i) * sizeof(ElfW(Phdr)); }
  std::vector<int> loaded_segments() const {
    std::vector<int> found;
    for (int i = 0; i < header().e_phnum; ++i)
      if (get<ElfW(Phdr)>(segment_at(i)).p_type == PT_LOAD) found.push_back(i);
    return found;
  }
  void edit_segment(int i, const std::function<void(ElfW(Phdr)&)>& edit) {
    ElfW(Phdr) p = get<ElfW(Phdr)>(segment_at(i));
    edit(p);
    put(segment_at(i), p);
  }
  // Where the bytes of the segment that reaches furthest into the file end.
  std::uint64_t loaded_end() const {
    std::uint64_t end = 0;
    for (int i = 0; i < header().e_phnum; ++i) {
      auto p = get<ElfW(Phdr)>(segment_at(i));
      end = std::max<std::uint64_t>(end, p.p_offset + p.p_filesz);
    }
    return end;
  }
};

}  // namespace

TEST_F(Loader, ADamagedLibraryIsRefusedBeforeItIsMapped) {
  std::ifstream in(dir / "test_library.dll", std::ios::binary);
  const LibraryBytes whole{std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
  ASSERT_FALSE(whole.loaded_segments().empty());
  const int last_loaded = whole.loaded_segments().back();
  const std::uint64_t size = whole.bytes.size(), loaded_end = whole.loaded_end();
  ASSERT_GT(loaded_end, 4096u);
  constexpr auto most = std::numeric_limits<std::uint64_t>::max();
  const std::uint16_t other_machine = whole.header().e_machine == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
  using Edit = std::function<void(LibraryBytes&)>;
  auto cut = [](std::uint64_t length) -> Edit { return [length](LibraryBytes& l) { l.bytes.resize(length); }; };
  auto header = [](std::function<void(ElfW(Ehdr)&)> edit) -> Edit { return [edit](LibraryBytes& l) { l.edit_header(edit); }; };
  // The last loaded segment (the program's data), moved by whole pages so that it stays aligned.
  auto segment = [&](std::function<void(ElfW(Phdr)&)> edit) -> Edit {
    return [edit, last_loaded](LibraryBytes& l) { l.edit_segment(last_loaded, edit); };
  };
  constexpr std::uint64_t page = 0x10000;
  const struct {
    const char* name;
    Edit damage;
  } cases[] = {
      {"cut inside the ELF header", cut(40)},
      {"cut after the ELF header", cut(sizeof(ElfW(Ehdr)))},
      {"cut inside the program headers", cut(whole.segment_at(1) + 1)},
      {"cut at 5000 bytes", cut(5000)},
      {"cut halfway through the loaded bytes", cut(loaded_end / 2)},
      {"cut one byte short of the loaded bytes", cut(loaded_end - 1)},
      {"a segment that starts past the end", segment([&](ElfW(Phdr)& p) { p.p_offset += page; })},
      {"a segment that ends past the end", segment([&](ElfW(Phdr)& p) { p.p_filesz = p.p_memsz = size - p.p_offset + 1; })},
      {"a segment whose end overflows", segment([&](ElfW(Phdr)& p) { p.p_filesz = p.p_memsz = most - p.p_offset + 2; })},
      {"program headers past the end", header([&](ElfW(Ehdr)& h) { h.e_phoff = size - 8; })},
      {"program headers whose end overflows", header([](ElfW(Ehdr)& h) { h.e_phoff = most - 16; })},
      {"no ELF magic", header([](ElfW(Ehdr)& h) { h.e_ident[EI_MAG1] = 'X'; })},
      {"another class", header([](ElfW(Ehdr)& h) { h.e_ident[EI_CLASS] ^= 3; })},
      {"another byte order", header([](ElfW(Ehdr)& h) { h.e_ident[EI_DATA] ^= 3; })},
      {"another machine", header([&](ElfW(Ehdr)& h) { h.e_machine = other_machine; })},
      {"a program, not a shared library", header([](ElfW(Ehdr)& h) { h.e_type = ET_EXEC; })},
      {"another ELF header size", header([](ElfW(Ehdr)& h) { h.e_ehsize = 52; })},
      {"another program header size", header([](ElfW(Ehdr)& h) { h.e_phentsize = 32; })},
      {"no program headers", header([](ElfW(Ehdr)& h) { h.e_phnum = 0; })},
      {"no loaded segment", [](LibraryBytes& l) {
         for (int i : l.loaded_segments()) l.edit_segment(i, [](ElfW(Phdr)& p) { p.p_type = PT_NULL; });
       }},
  };
  const std::size_t before = zwin::control::loaded_module_count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryBytes damaged = whole;
    c.damage(damaged);
    write_file(dir / "damaged.dll", damaged.bytes);
    EXPECT_EQ(LoadLibraryW(wide(dir / "damaged.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_TRUE(library_events.empty());
    EXPECT_EQ(zwin::control::loaded_module_count(), before);
  }
}

TEST_F(Loader, OnlyARegularFileIsTakenForALibrary) {
  fs::create_directory(dir / "folder.dll");
  ASSERT_EQ(::mkfifo((dir / "fifo.dll").c_str(), 0600), 0);
  for (const char* name : {"folder.dll", "fifo.dll"}) {
    SCOPED_TRACE(name);
    // A FIFO that no one writes to must not hold the loader up.
    EXPECT_EQ(LoadLibraryW(wide(dir / name).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  }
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
