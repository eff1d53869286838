// A library that another one needs, for the tests of a library's dependencies: one entry, named by
// the build.
extern "C" __attribute__((visibility("default"))) int DEPENDENCY_ENTRY() { return 1; }
