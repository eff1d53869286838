/*
 * Keeps each registered kernel object in one table keyed by the object's own address, which serves
 * as its handle; lookups of unknown or closed handles give null, and closing destroys the object.
 */
#include "handles.h"

#include <map>

namespace zwin::detail {

namespace {
std::map<HANDLE, std::unique_ptr<KernelObject>>& table() {
  static std::map<HANDLE, std::unique_ptr<KernelObject>> objects;
  return objects;
}
}  // namespace

HANDLE register_object(std::unique_ptr<KernelObject> object) {
  HANDLE h = object.get();
  table()[h] = std::move(object);
  return h;
}

KernelObject* lookup_object(HANDLE handle) {
  auto it = table().find(handle);
  return it == table().end() ? nullptr : it->second.get();
}

bool close_object(HANDLE handle) { return table().erase(handle) == 1; }

}  // namespace zwin::detail
