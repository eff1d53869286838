// A library for the loader tests. Its start-up entry tells the test program what happened and
// asks it whether to succeed.
#include <dlfcn.h>

#include <cstring>

#include "win/types.h"

namespace {
template <typename F>
F program_function(const char* name) {
  void* symbol = ::dlsym(RTLD_DEFAULT, name);
  F f = nullptr;
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (auto record = program_function<void (*)(DWORD)>("test_library_event")) record(reason);
  auto answer = program_function<BOOL (*)()>("test_library_attach_result");
  return (reason == 1 && answer) ? answer() : TRUE;
}

extern "C" __attribute__((visibility("default"))) int test_library_answer() { return 42; }
