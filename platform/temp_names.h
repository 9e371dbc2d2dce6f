// The temporary files a save writes beside the file it replaces, shared by the
// file layer's sources of every system. A name holds the target's name, the
// saving process's id and a count of the process's temporary files, so that no
// two saves use one at the same time and a later save can tell whose it was:
//
//   TempName("/d", "/d/DVI.Tex", 4711)  == "/d/.DVI.Tex.4711.0.tmp", the next
//                                          one ".DVI.Tex.4711.1.tmp", and so on
//   LeftoverOwner(".DVI.Tex.4711.0.tmp", "DVI.Tex") == 4711
//   LeftoverOwner(".DVI.Tex.x.0.tmp", "DVI.Tex")    == std::nullopt (not a name TempName gives)
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace diz::os {

std::filesystem::path TempName(const std::filesystem::path& dir,
                               const std::filesystem::path& target, unsigned long pid);

// The process id in a file name that TempName gave for target, else nullopt.
std::optional<unsigned long> LeftoverOwner(std::string_view file_name,
                                           const std::filesystem::path& target);

// Removes what saves of target killed between naming their temporary file and
// the rename left in dir: the regular files whose names TempName gives, of
// processes that have ended (ProcessEnded). Anything else, and any failure, is
// left alone.
void SweepLeftovers(const std::filesystem::path& dir, const std::filesystem::path& target);

// Per system: the calling process's id, and whether process pid has ended
// (false while it runs, and whenever that cannot be told).
unsigned long CurrentProcessId();
bool ProcessEnded(unsigned long pid);

}  // namespace diz::os
