// The fatal error report: what the operator sees when a start-up or end step
// (loading or saving the catalogue, writing the export) fails. The message
// box text is fixed; the error's own message goes to standard error only.
//
//   FatalErrorText()       == "Runtime error 217 at 00000000"
//   FatalErrorText(0x4A2F) == "Runtime error 217 at 00004A2F"
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace diz {

inline constexpr int kFatalExitCode = 217;
inline constexpr const char* kFatalCaption = "Error";

std::string FatalErrorText(std::uint32_t address = 0);

// One line for standard error naming the real cause:
// "diz: fatal: DVI.Tex: read: the file ends before record 3 of 90 is complete (120 of 5040 bytes)".
std::string FatalCauseLine(const std::string& program, const std::exception& e);

}  // namespace diz
