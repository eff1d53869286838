// Shared pieces of the dialog tests of the custom properties: the driver's own resources made
// current (dialog templates and colour names), a host window, and the definitions state as the
// driver has it when it is loaded.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "afx/afxwin.h"
#include "properties/definitions_file.h"
#include "test_support/temp_dir.h"
#include "win/control.h"

namespace paper_dialogs_test {

inline const std::string driver_variant = "zarvo_qa100_en11_32_10";

inline std::string text_of(HWND dialog, int id) {
  WCHAR buffer[256];
  GetDlgItemTextW(dialog, id, buffer, 256);
  return zwin::to_utf8(buffer);
}

// The built plug-in lends its resources while the object lives. The instance handle stays the
// test program's, so the driver's folder is the folder the test program reports.
class DriverResources {
 public:
  DriverResources()
      : plugin_(LoadLibraryW(test_support::wide(test_support::driver_plugin(driver_variant)).c_str())) {
    state_.m_hCurrentResourceHandle = plugin_;
    switched_.emplace(&state_);
  }
  ~DriverResources() {
    switched_.reset();
    if (plugin_) FreeLibrary(plugin_);
  }
  DriverResources(const DriverResources&) = delete;
  DriverResources& operator=(const DriverResources&) = delete;
  HMODULE plugin() const { return plugin_; }

 private:
  HMODULE plugin_;
  AFX_MODULE_STATE state_;
  std::optional<AFX_MAINTAIN_STATE2> switched_;
};

class DriverDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(resources_.plugin(), nullptr);
    reset_definitions_state();
  }
  void TearDown() override { reset_definitions_state(); }

  DriverResources resources_;
  HWND host_ = zwin::control::create_host_window(u"Draftix");
};

}  // namespace paper_dialogs_test
