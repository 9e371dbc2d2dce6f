// Texts of the error message box.
//
//   ApplicationTitle("/opt/calc/Diz.Main.bin")          == "Diz"
//   ApplicationTitle("C:\\Tools\\DIZEL.EXE")            == "Dizel"
//   MessageBoxText("'abc' is not a valid integer value") == "'abc' is not a valid integer value."
//   MessageBoxText("Done.")                              == "Done."
//   ErrorMessage(ConvertError("'abc' is not a valid integer value"))
//                                                        == "'abc' is not a valid integer value"
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace diz {

// The program file's name without its folder and without everything from its
// first "." on; the first character unchanged, the others in lower case.
std::string ApplicationTitle(std::string_view program_path);

// The message with "." appended when it is not empty and its last character's
// code (a Windows-1251 byte) is greater than that of ".".
std::string MessageBoxText(std::string_view message);

// The message of an error that ended a handler: the program's own errors
// (errors/errors.h) whole, a NUL byte included; any other by its what().
std::string ErrorMessage(const std::exception& e);

}  // namespace diz
