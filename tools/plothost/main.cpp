// plothost: plays the CAD host's part for a driver plug-in.
#include <cstdio>
#include <cstring>
#include <string>

#include "info.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: plothost info PLUGIN\n"
               "  info   load the plug-in as the host does and print what it reports\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::string command = argv[1];
  if (command == "info" && argc == 3) return plothost::run_info(argv[2]);
  usage();
  return 2;
}
