/*
 * Formats the two fatal-error texts, one from an address and one from an exception.
 */
#include "errors/fatal.h"

#include <cstdio>

namespace diz {

std::string FatalErrorText(std::uint32_t address) {
  // The text takes 29 characters and a NUL.
  char text[32];
  std::snprintf(text, sizeof text, "Runtime error %d at %08X", kFatalExitCode,
                static_cast<unsigned>(address));
  return text;
}

std::string FatalCauseLine(const std::string& program, const std::exception& e) {
  return program + ": fatal: " + e.what();
}

}  // namespace diz
