#include "errors/fatal.h"

namespace diz {

std::string FatalErrorText(std::uint32_t address) {
  std::string text = "Runtime error     at 00000000";
  const std::string code = std::to_string(kFatalExitCode);
  text.replace(14, code.size(), code);  // the second to fourth of the five blanks
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = text.size(); address != 0; address >>= 4) text[--i] = kHex[address & 0xF];
  return text;
}

std::string FatalCauseLine(const std::string& program, const std::exception& e) {
  return program + ": fatal: " + e.what();
}

}  // namespace diz
