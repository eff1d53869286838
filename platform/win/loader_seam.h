// A seam of the loader for its tests, outside the platform's public headers: neither the driver nor
// the host program can reach it.
#pragma once
#include <functional>

namespace zwin::detail {

// Called after LoadLibraryW has checked a library file and before it maps the library by its path;
// an empty function for none. A test puts another file in the path's place there.
void set_between_check_and_map(std::function<void()> step);

}  // namespace zwin::detail
