// Host objects that are shared through counted pointers. The counts themselves live in the
// host's pool, keyed by the object's address, so the object carries none.
#pragma once
#include "tovik/tv_object.h"

class TV_Counted : public TV_Object {
 public:
  TV_Counted() = default;
  ~TV_Counted() override = default;
};
