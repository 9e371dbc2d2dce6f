// The few operating-system file calls the program needs, in one place: the
// whole platform layer. One header, one source per family of systems
// (file_posix.cpp here), so a port to another system adds a source and changes
// nothing above this folder.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace diz::os {

// Opens an existing file for reading and writing and reads up to size bytes of
// it into buf, stopping early only at its end; got receives the count. Returns
// false, having read nothing, when the file cannot be opened that way: absent,
// a directory, no permission, or read-only (no write permission bit set, which
// counts even for a user who could override it). Throws IoError when a read or
// the close fails.
bool ReadWritableFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got);

// Reads up to size bytes of an existing file opened for reading only; throws
// IoError when it cannot be opened or read.
void ReadFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got);

// Replaces the content of the file name by the chunks, one write per chunk,
// without ever leaving a half-written file: the data goes to a temporary file
// in the same directory, is flushed to disk, takes the old file's permission
// bits and is renamed over it. Where name is a symbolic link the file it points
// to is replaced and the link stays. An existing file that may not be written,
// or that is not a regular file, is left alone and the call fails. Throws
// IoError naming the file, the operation and the system's reason; on failure
// the old file is untouched and no temporary file remains.
void ReplaceFile(const std::string& name, std::span<const std::string_view> chunks);

}  // namespace diz::os
