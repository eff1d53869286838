/*
 * Records each input by the file itself rather than its name, so an output path can be checked
 * against every input whatever spelling or link reaches it. add and add_running_files feed keep,
 * which drops a file already held, so the first name given to it stays; named looks a path's file
 * up in that list and refuse turns a match into an error. Inputs must be added before refuse is
 * asked, since it sees only files kept so far.
 */
#include "input_files.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "library_listing.h"

namespace plothost {

void InputFiles::add(const std::string& what, const std::string& path) {
  if (const std::optional<FileIdentity> file = file_identity(path)) keep(what + " " + path, *file);
}

void InputFiles::keep(const std::string& name, const FileIdentity& file) {
  // A file already kept is dropped, not renamed: a page file added by add before add_running_files
  // stays "the page file".
  if (std::none_of(inputs_.begin(), inputs_.end(), [&](const Input& input) { return input.file.same_file(file); }))
    inputs_.push_back({name, file});
}

void InputFiles::add_running_files(const std::string& plugin) {
  // When the program's own file cannot be identified, every mapped file is named as a library.
  const std::optional<FileIdentity> program = file_identity("/proc/self/exe");
  for (const zwin::MappedFile& mapped : zwin::mapped_files())
    keep(program && program->same_file(mapped.file) ? "the program " + mapped.path
                                                    : "the library " + mapped.path + " that the program runs",
         mapped.file);
  const LibraryListing listing = list_libraries(plugin);
  switch (listing.outcome) {
    case LibraryListing::Outcome::listed:
      for (const std::string& path : listing.libraries)
        if (const std::optional<FileIdentity> file = file_identity(path))
          keep("the library " + path + " that the plug-in runs", *file);
      return;
    case LibraryListing::Outcome::not_a_library:
      return;  // it does not load either, and loading it says why
    case LibraryListing::Outcome::unsupported:
      std::fprintf(stderr, "plothost: %s: the libraries that the plug-in %s runs are not kept from being written over\n",
                   listing.failure.c_str(), plugin.c_str());
      return;
    case LibraryListing::Outcome::failed:
    case LibraryListing::Outcome::stopped:
      // Without the list a plot could write over a library that its next run needs, so both
      // outcomes stop it.
      throw std::runtime_error("cannot list the libraries that the plug-in " + plugin +
                               " runs, which a plot must not write over: " + listing.failure);
  }
}

std::string InputFiles::named(const std::string& path) const {
  const std::optional<FileIdentity> file = file_identity(path);
  // A path that names no file yet cannot be an input, so it is never refused.
  if (!file) return {};
  for (const Input& input : inputs_)
    if (input.file.same_file(*file)) return input.name;
  return {};
}

void InputFiles::refuse(const std::string& description, const std::string& path) const {
  const std::string input = named(path);
  if (!input.empty())
    throw std::runtime_error("cannot write " + description + path + ": it is " + input + ", an input");
}

}  // namespace plothost
