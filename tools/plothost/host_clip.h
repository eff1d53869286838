// The host's contour set of the clip in force, kept from primitive to primitive.
#pragma once
#include <memory>
#include <vector>

#include "page_file.h"
#include "plotcfg/smart_pointer.h"
#include "tovik/tv_rendition.h"

namespace plothost {

// Made once for a region, and extended by the one contour of a `clip add` while nothing but this
// holds the set (the device holds it only while an action runs). The set always has the region's
// contours in the region's order.
class HostClip {
 public:
  // Null for no clip. The set stays valid until the next call. It keeps the rows of the window
  // (the page the device draws on) once worked out, for every primitive it clips, as long as
  // the window stays the same.
  TV_Contour_Set_Data* of(const std::shared_ptr<const ClipRegion>& region, const TV_Drawing_Window& window);

 private:
  void add(const Contour& contour);

  std::shared_ptr<const ClipRegion> region_;  // held, so that no other region can take its address
  TV_Smart_Pointer<TV_Contour_Set_Data> set_;
  std::vector<TV_Point> points_;
};

}  // namespace plothost
