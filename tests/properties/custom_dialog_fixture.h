// Shared pieces of the Custom Properties dialog tests: the driver's code of this test program
// placed at a loaded copy of the built driver (so the dialog, its strings and the advanced
// definitions file come from and go to that copy's folder), a host plot configuration with the
// driver's custom items, and a dialog that takes a picture of its state when it ends.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "afx/afxwin.h"
#include "plotcfg/plotter.h"
#include "properties/definitions_file.h"
#include "properties/dlg_custom_settings.h"
#include "test_support/temp_dir.h"
#include "win/gui_control.h"

namespace custom_dialog_test {

namespace fs = std::filesystem;
using zwin::control::UserAction;

inline const std::string variant = "zarvo_qa100_en11_32_10";

// The keys of the items the dialog reads and writes, with their types.
enum class Kind { Long, Boolean };
struct Key {
  std::u16string name;
  Kind kind;
};
// All 37: the six colours, the five Booleans, the six plain Longs, the ten per-resolution keys of
// both families.
std::vector<Key> all_keys();
// The ten per-resolution keys of one family ("_360" or "_720").
std::vector<std::u16string> family_keys(const std::u16string& suffix);

// A host plotter definition whose plot configuration carries the driver's custom items.
class HostDefinition {
 public:
  // Every key gets its capability and an item with value 0 (false); colour count 256, 360 dpi.
  // The definition is the host's standard one unless another is given.
  explicit HostDefinition(TV_Smart_Pointer<TV_Plotter_Definition> definition = new TV_Std_Plotter_Definition);
  TV_Smart_Pointer<TV_Plotter_Definition> definition() const { return definition_; }

  void set(const std::u16string& key, long value);  // a Long, or a Boolean (non-zero is true)
  long get(const std::u16string& key) const;        // the item's value; -999 when it has none
  bool has_item(const std::u16string& key) const;
  void remove_item(const std::u16string& key);
  void remove_capability(const std::u16string& key);
  void set_resolution(float x, int color_count = 256);
  // Every item's value, by key.
  std::map<std::u16string, long> values() const;

 private:
  TV_Smart_Pointer<TV_Custom_Configurations> items() const;
  TV_Smart_Pointer<TV_Plotter_Definition> definition_;
};

// The state of the dialog's controls and members when it ends, taken by ObservedDialog.
struct Snapshot {
  std::string dump;  // dump_window of the dialog
  int change_color = 0, draw_to_black = 0, convert[3] = {0, 0, 0};
  int color_mode = 0, color_correct_mode = 0, gamma_mode = 0, paper_kind_mk = 0, paper_kind_pk = 0;
  int both_side = 0, cartridge_opt = 0, color8_mode = 0, device_id = 0;
  float resolution = 0;
  int slot_color[6] = {}, slot_other_index[6] = {}, other_color[6] = {};
  std::u16string slot_text[6];
  PaperConfigTuning tuning{};
  int row = 0;
  int confirmed = 0;
  // Per control id: enabled, visible, checked (buttons), selection and item texts (lists).
  struct Control {
    bool enabled = false, visible = false;
    int checked = 0, selection = -1;
    std::vector<std::u16string> items;
    std::u16string text;
  };
  std::map<int, Control> controls;
};

// The dialog under test: records its state when OK or Cancel arrives, before either runs, and can
// run a step of the test's own at that moment.
class ObservedDialog : public CDlgCustomSettings {
 public:
  using CDlgCustomSettings::CDlgCustomSettings;
  Snapshot at_ok, at_cancel;
  bool ok_seen = false, cancel_seen = false;
  std::function<void(ObservedDialog&)> before_end;
  Snapshot take();

 protected:
  void OnOK() override;
  void OnCancel() override;
};

// Every test starts with the driver as it is loaded: a copy of the built driver in a folder of its
// own, loaded, and the driver's code of this program placed at it.
class CustomDialogTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  fs::path folder() const { return temp_.path() / "drv"; }
  fs::path definitions_file() const { return folder() / "zarvo100.px_"; }
  fs::path plugin() const { return folder() / (variant + ".tvk"); }

  // Runs the dialog on the host definition with the given user steps, as CustomConfigure does
  // (the driver's module state, the host's window as parent); the dialog's DoModal result.
  // before_end runs when OK or Cancel arrives, before the dialog's own work.
  INT_PTR run(HostDefinition& host, const std::vector<UserAction>& steps,
              std::function<void(ObservedDialog&)> before_end = {});
  // The last dialog run by run().
  ObservedDialog& dialog() { return *dialog_; }

  // The host's main window.
  HWND host_window() const { return host_window_; }
  HMODULE module() const { return module_; }

 private:
  test_support::TempDir temp_;
  HMODULE module_ = nullptr;
  AFX_MODULE_STATE saved_state_{};
  HWND host_window_ = nullptr;
  std::unique_ptr<ObservedDialog> dialog_;
};

}  // namespace custom_dialog_test
