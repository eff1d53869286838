// A library that needs two others, each by one of its entries.
extern "C" int named_dependency_entry();
extern "C" int path_dependency_entry();

extern "C" __attribute__((visibility("default"))) int dependent_library_entry() {
  return named_dependency_entry() + path_dependency_entry();
}
