// The shoebox: what the host tells a plot besides its configuration. The application shoebox
// (TV_Draftix_Shoebox) carries the temporary folder, the plot status and the plot file name.
//
// Copies of an application shoebox (set_app_shoebox, set_shoebox and clone all copy) share one
// plot status and one plot-file-name source with the original: a cancel request or a plot file
// name set on any of them is seen through all of them.
#pragma once
#include <memory>
#include <vector>

#include "plotcfg/object_base.h"

// The state of a running plot. query(0) asks whether the user cancelled (non-zero: cancel);
// query(2) reports a failed write to the output. Every query is recorded.
class TV_Plot_Status : public TV_Object {
 public:
  // Inline: the driver asks query(0) at every dot it draws.
  virtual int query(int code) {
    if (!query_runs_.empty() && query_runs_.back().code == code)
      ++query_runs_.back().count;
    else
      start_run(code);
    if (code != 0) return 0;
    ++cancel_queries_;
    return (cancel_at_ > 0 && cancel_queries_ >= cancel_at_) ? 1 : 0;
  }
  // Every query's code, in order.
  std::vector<int> get_queries() const;
  // Scripting: query(0) answers non-zero from the nth query(0) on (1: at once); 0 never.
  void cancel_at_query(int n) { cancel_at_ = n; }
  void request_cancel() { cancel_at_query(1); }
  // Number of query(2) calls so far.
  int write_failures_reported() const;
  // Number of query(0) calls (the cancel questions) so far.
  long long cancel_queries() const { return cancel_queries_; }

 private:
  // The record as runs of one code: a plot asks query(0) for every dot it draws, and a list of
  // every call would grow by gigabytes on a large page.
  struct Query_Run {
    int code;
    std::size_t count;
  };
  void start_run(int code);
  std::vector<Query_Run> query_runs_;
  long long cancel_at_ = 0;
  long long cancel_queries_ = 0;
};

class TV_Draftix_Shoebox : public TV_Clone_Of<TV_Draftix_Shoebox, TV_Cloneable> {
 public:
  TV_Draftix_Shoebox();
  const WCHAR* get_temp_directory() const { return temp_directory_; }
  void set_temp_directory(const WCHAR* folder) { temp_directory_ = folder; }
  // The plot status shared by all copies; not owned by the caller of get (no reference taken);
  // the shoebox holds one reference.
  TV_Plot_Status* get_plot_status() const;
  void set_plot_status(TV_Plot_Status* status);
  // The plot's output file; null when the plot does not go to a file.
  const WCHAR* get_plot_file_name() const;
  // Null or empty clears it.
  void set_plot_file_name(const WCHAR* name);

 private:
  struct Shared {
    TV_Smart_Pointer<TV_Plot_Status> status;
    std::u16string plot_file_name;
  };
  TV_String temp_directory_;
  std::shared_ptr<Shared> shared_;
};

class TV_Shoebox : public TV_Clone_Of<TV_Shoebox, TV_Cloneable> {
 public:
  // The application shoebox (shared with the caller), or null.
  TV_Smart_Pointer<TV_Draftix_Shoebox> get_app_shoebox() const { return app_.get(); }
  // Keeps a copy (which shares plot status and plot file name with the one given).
  void set_app_shoebox(const TV_Draftix_Shoebox* app) { app_.set_copy(app, u"TV_Shoebox::set_app_shoebox"); }

 private:
  TV_Deep_Pointer<TV_Draftix_Shoebox> app_;
};
