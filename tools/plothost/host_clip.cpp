#include "host_clip.h"

#include <new>

namespace plothost {

TV_Contour_Set_Data* HostClip::of(const std::shared_ptr<const ClipRegion>& region, const TV_Drawing_Window& window) {
  if (!region) return nullptr;
  if (region != region_) {
    if (set_ && region_ && region->before() == region_.get() && SPMP()->reference_count(set_.get()) == 1) {
      add(region->added());
    } else {
      set_ = new TV_Contour_Set_Data;
      if (!set_) throw std::bad_alloc();  // the host's allocation answers null when it fails
      for (const Contour* contour : region->contours()) add(*contour);
    }
    region_ = region;
  }
  // The rows already kept stay while the window does, for every primitive of every page alike.
  set_->keep_rows_within(window);
  return set_.get();
}

void HostClip::add(const Contour& contour) {
  points_.clear();
  for (DevicePoint p : contour) points_.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
  set_->add_contour(points_);
}

}  // namespace plothost
