// The host's error handler and output stream.
//
// TV_Plotter_IO writes a plot's data: to the plot file named by the bound definition's shoebox
// (configure), or, when there is none, to the host's spool: the spool file the host named through
// plotcfg::control, else a memory sink that plotcfg::control reads. The driver opens and closes
// the stream for every page; one plot (from configure on) is one output: its first open creates
// the file, later opens add to its end. The bytes for a file are gathered in a buffer and reach the
// file when it is full and at close, so a failed write of the file may show at a later write (which
// then returns less than its length) or at close; either way it is noted. Every call is recorded
// (plotcfg::control::io_calls); an open failure and a short write can be injected there, and a
// failed open or write is noted there for the host.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "plotcfg/object_base.h"
#include "plotcfg/shoebox.h"

class TV_Plotter_Definition;
class TV_Document_Info;

// Takes the errors a plot reports to the host; here they are kept.
class TV_Error_Handler : public TV_Object {
 public:
  virtual void report(const TV_Exception& error);
  struct Report {
    int message_id;
    std::u16string where;
    std::u16string what;
  };
  const std::vector<Report>& get_reports() const { return reports_; }

 private:
  std::vector<Report> reports_;
};

class TV_Plotter_IO : public TV_Object {
 public:
  explicit TV_Plotter_IO(TV_Smart_Pointer<TV_Error_Handler> handler = nullptr) : handler_(handler) {}
  ~TV_Plotter_IO() override;
  // Binds the stream to a definition: the stream keeps the definition's application shoebox, whose
  // plot file name (read when the stream opens) is the target. No reference to the definition is
  // kept.
  virtual void configure(TV_Plotter_Definition* definition);
  // Opens the plot file or, without a plot file name, the spool (a file is not followed when it
  // is a link and is made with mode 0600; created at the plot's first open, appended to later).
  // False when the file cannot be opened or a failure was injected.
  virtual bool open();
  // Never throws: the driver closes the stream on its clean-up paths. Writes out what is gathered.
  virtual void close();
  // Writes up to length bytes; returns the number taken (less when the output failed, 0 when closed).
  virtual int write(const void* data, int length);
  // The document record of the next page; only recorded.
  virtual void set_document_info(TV_Document_Info* info);

  bool is_open() const { return open_; }
  TV_Smart_Pointer<TV_Error_Handler> get_error_handler() const { return handler_; }
  // The file this stream writes to; empty for the spool.
  const std::u16string& get_target() const { return target_; }

 private:
  bool open_file(const std::u16string& path);
  // Writes the gathered bytes to the file; false (noted) when the file took fewer.
  bool flush();

  // A plot's data come in pieces of a kilobyte: the file gets them a quarter of a megabyte at a
  // time, a system call each. (A whole megabyte a call measured slower on a large page.)
  static constexpr std::size_t buffer_size = std::size_t{1} << 18;

  TV_Smart_Pointer<TV_Error_Handler> handler_;
  TV_Smart_Pointer<TV_Draftix_Shoebox> shoebox_;
  std::u16string target_;
  std::u16string plot_path_;  // the file this plot's first open created; empty before
  HANDLE file_ = nullptr;
  std::vector<char> buffer_;  // the bytes not yet in the file; its capacity kept between pages
  bool failed_ = false;       // the file refused bytes: nothing more is written to it
  bool open_ = false;
};
