// The libraries a library needs, as the system's dynamic loader finds them now, listed by the
// loader itself in a child process without running any of their code.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "program_interpreter.h"

namespace plothost {

struct LibraryListing {
  enum class Outcome {
    listed,         // libraries holds every library the loader listed (by path)
    not_a_library,  // the platform loader's check refuses the file: it is not listed at all
    failed,         // the loader did not list it: failure says why, in its words or by its exit status
    stopped,        // the loader was killed, held up past the time limit or not started: failure says how
    unsupported,    // the system's loader cannot list (glibc before 2.33)
  };
  Outcome outcome = Outcome::failed;
  std::vector<std::string> libraries;
  std::string failure;
};

// The loader to run and how long it may take: a listing takes milliseconds; a loader held up (by a
// FIFO put where a library should be, say) is stopped after the time limit.
struct ListingLoader {
  std::string program = program_interpreter();
  std::chrono::milliseconds time_limit = std::chrono::seconds(5);
};

// Lists the libraries the library at path needs, and those they need. Only a file that the
// platform loader's check would map is given to the system's loader, which maps what a file's
// headers say (a cut-short file would kill it with SIGBUS). The loader runs as "PROGRAM --list
// PATH" with core dumps off and the time limit; what it prints on stderr is its failure's words.
LibraryListing list_libraries(const std::string& path, const ListingLoader& loader = {});

// Whether the system's loader of the C library version given (as "2.36") has --list.
bool loader_lists_libraries(const std::string& c_library_version);

}  // namespace plothost
