// The system's dynamic loader that runs this program.
#pragma once
#include <string>

namespace plothost {

// The interpreter this program names in its own headers (the program is the first object the
// system reports); empty when it names none.
std::string program_interpreter();

}  // namespace plothost
