// The files a command reads, known by the files themselves, so that an output is never written
// over one of them.
#pragma once
#include <string>
#include <vector>

#include "file_identity.h"

namespace plothost {

// The files a command reads, each known by the file itself (device and inode, links followed), so
// that another spelling of its name or a link to it is the same input.
class InputFiles {
 public:
  // what names the input for a message ("the page file"); a path that names no file is passed over.
  void add(const std::string& what, const std::string& path);
  // The files a plot runs, which its next run needs as well: every file mapped into the process
  // now, as the system lists them, which are the program itself and the libraries it runs; and the
  // libraries the plug-in runs once it is loaded, as the system's dynamic loader finds them now
  // (list_libraries). A file added before keeps its name. A plug-in that the platform loader
  // refuses is not listed (its load says why); where the system's loader cannot list, that is said
  // on stderr and the plug-in's libraries are not added. Throws std::runtime_error, with the
  // loader's words, when the listing failed: the plot cannot know what it must not write over.
  void add_running_files(const std::string& plugin);
  // "the page file p.pages" when path names (through links too) one of the inputs, else empty.
  std::string named(const std::string& path) const;
  // Throws std::runtime_error ("cannot write DESCRIPTION PATH: it is the page file p.pages, an input")
  // when path names one of the inputs.
  void refuse(const std::string& description, const std::string& path) const;

 private:
  struct Input {
    std::string name;
    FileIdentity file;
  };
  void keep(const std::string& name, const FileIdentity& file);
  std::vector<Input> inputs_;
};

}  // namespace plothost
