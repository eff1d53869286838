// Kernel object handles of the stand-in: every handle is checked against the table before use.
#pragma once
#include <memory>

#include "win/types.h"

namespace zwin::detail {

struct KernelObject {
  virtual ~KernelObject() = default;
};

HANDLE register_object(std::unique_ptr<KernelObject> object);
KernelObject* lookup_object(HANDLE handle);
bool close_object(HANDLE handle);

template <typename T>
T* lookup(HANDLE handle) {
  return dynamic_cast<T*>(lookup_object(handle));
}

}  // namespace zwin::detail
