#include "plotcfg/shoebox.h"

#include <algorithm>

int TV_Plot_Status::query(int code) {
  queries_.push_back(code);
  if (code != 0) return 0;
  ++cancel_queries_;
  return (cancel_at_ > 0 && cancel_queries_ >= cancel_at_) ? 1 : 0;
}

int TV_Plot_Status::write_failures_reported() const {
  return static_cast<int>(std::count(queries_.begin(), queries_.end(), 2));
}

TV_Draftix_Shoebox::TV_Draftix_Shoebox() : shared_(std::make_shared<Shared>()) {}

TV_Plot_Status* TV_Draftix_Shoebox::get_plot_status() const { return shared_->status.get(); }

void TV_Draftix_Shoebox::set_plot_status(TV_Plot_Status* status) { shared_->status = status; }

const WCHAR* TV_Draftix_Shoebox::get_plot_file_name() const {
  return shared_->plot_file_name.empty() ? nullptr : shared_->plot_file_name.c_str();
}

void TV_Draftix_Shoebox::set_plot_file_name(const WCHAR* name) { shared_->plot_file_name = name ? name : u""; }
