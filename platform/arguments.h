// A program's command-line words as UTF-8 text. On Windows the C run-time's
// argv holds them in the ANSI code page, which turns every letter that page
// lacks into "?"; the words are read from the process's Unicode command line
// instead. Elsewhere argv is given back as it is, the bytes the caller passed.
//
//   diztable --find Ёл        (on Windows, whatever the ANSI code page)
//   ProgramArguments(argc, argv) == {"diztable", "--find", "Ёл"}
#pragma once

#include <string>
#include <vector>

namespace diz::os {

std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace diz::os
