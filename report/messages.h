// Texts of the error message box.
//
//   ApplicationTitle("/opt/calc/Diz.Main.bin")          == "Diz"
//   ApplicationTitle("C:\\Tools\\DIZEL.EXE")            == "Dizel"
//   MessageBoxText("'abc' is not a valid integer value") == "'abc' is not a valid integer value."
//   MessageBoxText("Done.")                              == "Done."
#pragma once

#include <string>
#include <string_view>

namespace diz {

// The program file's name without its folder and without everything from its
// first "." on; the first character unchanged, the others in lower case.
std::string ApplicationTitle(std::string_view program_path);

// The message with "." appended when it is not empty and its last character's
// code (a Windows-1251 byte) is greater than that of ".".
std::string MessageBoxText(std::string_view message);

}  // namespace diz
