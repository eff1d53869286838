#include "input_files.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace plothost {

void InputFiles::add(const std::string& what, const std::string& path) {
  if (const std::optional<FileIdentity> file = file_identity(path)) keep(what + " " + path, *file);
}

void InputFiles::keep(const std::string& name, const FileIdentity& file) {
  if (std::none_of(inputs_.begin(), inputs_.end(), [&](const Input& input) { return input.file.same_file(file); }))
    inputs_.push_back({name, file});
}

std::string InputFiles::named(const std::string& path) const {
  const std::optional<FileIdentity> file = file_identity(path);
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
