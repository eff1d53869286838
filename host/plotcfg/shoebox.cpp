/*
 * Records a plot's status queries as runs of (code, count), and keeps a shoebox's plot status and
 * plot file name in a Shared block reached through shared_ptr.
 */
#include "plotcfg/shoebox.h"

#include <algorithm>

// Each call opens a new run of count 1. get_queries expands the runs, so {2,3} and {5,1} give 2,
// 2, 2, 5.
void TV_Plot_Status::start_run(int code) { query_runs_.push_back({code, 1}); }

int TV_Plot_Status::write_failures_reported() const {
  std::size_t count = 0;
  for (const Query_Run& run : query_runs_)
    if (run.code == 2) count += run.count;
  return static_cast<int>(count);
}

std::vector<int> TV_Plot_Status::get_queries() const {
  std::vector<int> codes;
  for (const Query_Run& run : query_runs_) codes.insert(codes.end(), run.count, run.code);
  return codes;
}

TV_Draftix_Shoebox::TV_Draftix_Shoebox() : shared_(std::make_shared<Shared>()) {}

TV_Plot_Status* TV_Draftix_Shoebox::get_plot_status() const { return shared_->status.get(); }

void TV_Draftix_Shoebox::set_plot_status(TV_Plot_Status* status) { shared_->status = status; }

const WCHAR* TV_Draftix_Shoebox::get_plot_file_name() const {
  // An empty name is returned as null, so the plotter IO falls back to its spool file.
  return shared_->plot_file_name.empty() ? nullptr : shared_->plot_file_name.c_str();
}

// A null name is stored as empty.
void TV_Draftix_Shoebox::set_plot_file_name(const WCHAR* name) { shared_->plot_file_name = name ? name : u""; }
