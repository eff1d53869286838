// plothost: plays the CAD host's part for a driver plug-in.
#include <cstdio>
#include <cstring>
#include <string>

#include "info.h"
#include "tvreg/tvreg.h"
#include "win/win32.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: plothost info PLUGIN [LANGUAGE]\n"
               "  info   load the plug-in as the host does and print what it reports; LANGUAGE is\n"
               "         the host's language folder name (default en)\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::string command = argv[1];
  if (command == "info" && (argc == 3 || argc == 4)) {
    if (argc == 4) tvreg::control::set_language(zwin::from_utf8(argv[3]));
    return plothost::run_info(argv[2]);
  }
  usage();
  return 2;
}
