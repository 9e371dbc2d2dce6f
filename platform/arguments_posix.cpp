// ProgramArguments (arguments.h) on POSIX systems: argv as it is.
#include "platform/arguments.h"

namespace diz::os {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace diz::os
