#include "plotcfg/plotter_io.h"

#include <algorithm>
#include <cerrno>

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
  plot_path_.clear();  // a new plot: its first open creates the output again
  if (!definition) return;
  if (TV_Smart_Pointer<TV_Shoebox> shoebox = definition->get_shoebox()) shoebox_ = shoebox->get_app_shoebox();
}

bool TV_Plotter_IO::open() {
  plotcfg_record_io(u"open", 0);
  if (open_) return true;
  if (plotcfg_take_open_failure()) return false;
  const WCHAR* name = shoebox_ ? shoebox_->get_plot_file_name() : nullptr;
  target_ = name ? name : u"";
  std::u16string path = target_.empty() ? plotcfg_spool_file() : target_;
  if (!path.empty() && !open_file(path)) return false;
  open_ = true;
  return true;
}

// The driver opens and closes the stream for every page, but a plot is one output: its first open
// creates the file, and the later pages of the same plot are added to its end.
bool TV_Plotter_IO::open_file(const std::u16string& path) {
  const bool later_page = path == plot_path_;
  file_ = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, later_page ? OPEN_EXISTING : CREATE_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) {
    file_ = nullptr;
    plotcfg_note_output_failure(path, errno);
    return false;
  }
  LONG high = 0;
  if (later_page && SetFilePointer(file_, 0, &high, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    plotcfg_note_output_failure(path, errno);
    CloseHandle(file_);
    file_ = nullptr;
    return false;
  }
  plot_path_ = path;
  failed_ = false;
  return true;
}

void TV_Plotter_IO::close() {
  plotcfg_record_io(u"close", 0);
  if (file_) {
    if (!failed_) flush();
    CloseHandle(file_);
  }
  buffer_.clear();
  file_ = nullptr;
  open_ = false;
}

int TV_Plotter_IO::write(const void* data, int length) {
  plotcfg_record_io(u"write", length);
  if (!open_ || !data || length <= 0) return 0;
  const long allowed = plotcfg_take_write_allowance(length);
  if (!file_) {
    plotcfg_spool(data, allowed);
  } else {
    if (failed_) return 0;
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.capacity() < buffer_size) buffer_.reserve(buffer_size);
    for (long left = allowed; left > 0;) {
      const long n = std::min<long>(left, static_cast<long>(buffer_size - buffer_.size()));
      buffer_.insert(buffer_.end(), bytes, bytes + n);
      bytes += n;
      left -= n;
      // Bytes an earlier write handed over may be among those lost: the caller learns it here.
      if (buffer_.size() == buffer_size && !flush()) return 0;
    }
  }
  if (allowed < length) plotcfg_note_output_failure(file_ ? plot_path_ : std::u16string(), 0);
  return static_cast<int>(allowed);
}

bool TV_Plotter_IO::flush() {
  if (buffer_.empty()) return true;
  DWORD done = 0;
  int error = 0;
  // The file layer keeps the system's error number; it names the reason better than the Windows
  // code it maps to.
  if (!WriteFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &done, nullptr)) error = errno;
  const bool whole = done == buffer_.size();
  buffer_.clear();
  if (!whole) {
    failed_ = true;
    plotcfg_note_output_failure(plot_path_, error);
  }
  return whole;
}

void TV_Plotter_IO::set_document_info(TV_Document_Info* info) {
  plotcfg_record_io(u"set_document_info", info ? 1 : 0);
}
