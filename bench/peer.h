// The benchmark's measuring peer: Ghostscript, when it is installed, renders a PostScript page to
// a raw raster device, which throws the pixels away or writes them to a file. Nothing else in the
// tree uses it.
#pragma once
#include <sys/resource.h>

#include <string>

namespace bench {

// User and system processor time of a finished child.
double cpu_seconds(const struct rusage& usage);

// A private folder under the temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool peer_installed();
std::string peer_version();

struct PeerRun {
  bool ok = false;
  double seconds = 0;
  double cpu = 0;
  long peak = 0;  // peak resident bytes of the peer's process
};

// How the peer renders a page: holding it as one bitmap or in bands, and where its raster goes.
enum class PeerMode { whole, banded, whole_to_file };

// Renders the program at dpi. whole: the page is held as one bitmap (its limit set above
// page_bytes); banded: in bands. The raster goes to /dev/null, or for whole_to_file to a file in
// folder, removed after the run. The program may read files in folder.
PeerRun run_peer(const std::string& program, const std::string& folder, double dpi, double page_bytes, PeerMode mode);

}  // namespace bench
