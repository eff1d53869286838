/*
 * Walks the loaded objects with dl_iterate_phdr and takes the PT_INTERP path of the first one
 * reported, the program itself.
 */
#include "program_interpreter.h"

#include <link.h>

namespace plothost {

std::string program_interpreter() {
  std::string loader;
  ::dl_iterate_phdr(
      [](dl_phdr_info* program, std::size_t, void* found) {
        for (int i = 0; i < program->dlpi_phnum; ++i)
          if (program->dlpi_phdr[i].p_type == PT_INTERP)
            *static_cast<std::string*>(found) = reinterpret_cast<const char*>(program->dlpi_addr + program->dlpi_phdr[i].p_vaddr);
        // Returning 1 ends the walk after that first object.
        return 1;
      },
      &loader);
  return loader;
}

}  // namespace plothost
