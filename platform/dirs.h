// The per-user data folder, where a program started from the desktop's menu
// keeps its files, and the calls that make it the working directory. One
// header, one source per family of systems (dirs_posix.cpp, dirs_win32.cpp).
//
//   XDG_DATA_HOME=/x/data           UserDataDir("dizel") == "/x/data/dizel"
//   XDG_DATA_HOME unset, HOME=/home/ann
//                                   UserDataDir("dizel") == "/home/ann/.local/share/dizel"
//   EnterDir("/x/data/dizel")       creates data/ and dizel/ as needed; then the
//                                   name "DVI.Tex" means /x/data/dizel/DVI.Tex
// On Windows:
//   APPDATA=C:\Users\ann\AppData\Roaming
//                                   UserDataDir("dizel") == "C:\Users\ann\AppData\Roaming\dizel"
//   APPDATA unset, USERPROFILE=C:\Users\ann
//                                   UserDataDir("dizel") == "C:\Users\ann\AppData\Roaming\dizel"
#pragma once

#include <string>
#include <string_view>

namespace diz::os {

// $XDG_DATA_HOME/name when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/name (a relative or empty XDG_DATA_HOME is ignored, as the
// XDG base directory rules say). Throws IoError when neither gives an absolute
// folder. On Windows: %APPDATA%\name when APPDATA is an absolute path (a drive
// and a separator, or a UNC name), else %USERPROFILE%\AppData\Roaming\name.
std::string UserDataDir(std::string_view name);

// Creates the folder path and its missing parents and makes it the working
// directory. New folders get mode 0700, narrowed further by the umask; on
// Windows, where "\" and "/" both separate, the permissions their parent passes
// on. An existing folder, or a symbolic link to one, is used as it is. Throws
// IoError naming the folder that could not be created or entered, and the
// system's reason; the working directory is then unchanged.
void EnterDir(const std::string& path);

}  // namespace diz::os
