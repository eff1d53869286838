#include "plotcfg/plotter_io.h"

#include "control_state.h"
#include "plotcfg/plotter.h"
#include "win/file.h"

void TV_Error_Handler::report(const TV_Exception& error) {
  reports_.push_back({error.get_message_id(), error.get_where(), error.get_what()});
}

TV_Plotter_IO::~TV_Plotter_IO() {
  if (open_) close();
}

void TV_Plotter_IO::configure(TV_Plotter_Definition* definition) {
  plotcfg_record_io(u"configure", 0);
  shoebox_ = nullptr;
  if (!definition) return;
  if (TV_Smart_Pointer<TV_Shoebox> shoebox = definition->get_shoebox()) shoebox_ = shoebox->get_app_shoebox();
}

bool TV_Plotter_IO::open() {
  plotcfg_record_io(u"open", 0);
  if (open_) return true;
  if (plotcfg_take_open_failure()) return false;
  const WCHAR* name = shoebox_ ? shoebox_->get_plot_file_name() : nullptr;
  target_ = name ? name : u"";
  if (!target_.empty()) {
    file_ = CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
      file_ = nullptr;
      return false;
    }
  }
  open_ = true;
  return true;
}

void TV_Plotter_IO::close() {
  plotcfg_record_io(u"close", 0);
  if (file_) CloseHandle(file_);
  file_ = nullptr;
  open_ = false;
}

int TV_Plotter_IO::write(const void* data, int length) {
  plotcfg_record_io(u"write", length);
  if (!open_ || !data || length <= 0) return 0;
  long allowed = plotcfg_take_write_allowance(length);
  if (!file_) {
    plotcfg_spool(data, allowed);
    return static_cast<int>(allowed);
  }
  DWORD written = 0;
  if (!WriteFile(file_, data, static_cast<DWORD>(allowed), &written, nullptr)) return 0;
  return static_cast<int>(written);
}

void TV_Plotter_IO::set_document_info(TV_Document_Info* info) {
  plotcfg_record_io(u"set_document_info", info ? 1 : 0);
}
