// A path as the system means it at the moment it is given. The program makes a run folder its
// current folder while it plots, and the driver opens the names it is handed then: a relative name,
// and one that goes through /proc/self/cwd, would then mean another file.
#pragma once
#include <string>

namespace plothost {

// The path absolute, with its folder resolved through the system now (realpath: links, "..",
// /proc/self/cwd) and its last name kept as given, so that a link there stays a link to refuse.
// Nothing is tidied as text: of a folder that does not exist yet, the part that exists is resolved
// and the rest kept as given, to mean what the system makes of it once it exists. An empty path,
// or one of which nothing resolves (the current folder removed), stays as given.
std::string resolved_path(const std::string& given);

// The driver and the platform's library loader take a path as wide text, in which "\" is a folder
// separator and bytes that are not UTF-8 stand for U+FFFD: such a path would mean one file to the
// program and another to them. Throws std::runtime_error ("cannot use WHAT PATH: why") for a path
// that holds either; what names it ("the output").
void refuse_read_otherwise(const std::string& what, const std::string& path);

}  // namespace plothost
