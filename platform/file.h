// The operating-system file calls the program needs: reading a file, replacing
// it whole, locking its folder. One header, one source per family of systems
// (file_posix.cpp, file_win32.cpp), so a port to another system adds a source
// and changes nothing above this folder.
//
//   std::array<std::byte, 5040> buf;
//   std::size_t got = 0;
//   ReadFile("DVI.Tex", buf.data(), buf.size(), got);   // a named pipe: IoError
//                                                        // "DVI.Tex: open: not a regular file"
//   {
//     FolderLock lock("DVI.Tex");        // another program's save in this folder waits
//     ReadFile(...);                     // what the file holds now
//     ReplaceFile("DVI.Tex", chunks);    // a whole new content, or the old one untouched
//   }
//
// Files are read and written as bytes, never translated. A failure is an
// IoError "file: operation: reason" with the system's own reason: strerror's
// text on POSIX ("DVI.Tex: create: Permission denied"), the system's message on
// Windows, without its final period ("DVI.Tex: create: Access is denied").
//
// On Windows the names given and the texts given back are UTF-8; a name that is
// not valid UTF-8 is read in the system's ANSI code page, as the C run-time
// gives the command line. A file or a sharing of it there: every open lets
// other programs read, write, rename and delete the file, as on POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// windows.h names ReplaceFileA or ReplaceFileW through the macro ReplaceFile;
// this layer's function keeps its name wherever windows.h came first.
#ifdef ReplaceFile
#undef ReplaceFile
#endif

namespace diz::os {

// The reason of the IoError for a name that is a pipe, a device, a socket or a
// directory. Such a name is opened without blocking and refused at once.
inline constexpr const char* kNotRegular = "not a regular file";

// Opens an existing file for reading and writing and reads up to size bytes of
// it into buf, stopping early only at its end; got receives the count. Returns
// false, having read nothing, when the file cannot be opened that way: absent,
// no permission, or read-only (no write permission bit set, or on Windows the
// read-only attribute; either counts even for a user who could override it).
// Throws IoError when the name is not a regular file (kNotRegular), or when a
// read or the close fails.
bool ReadWritableFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got);

// Reads up to size bytes of an existing regular file opened for reading only;
// throws IoError when it cannot be opened or read, or is not a regular file.
void ReadFile(const std::string& name, std::byte* buf, std::size_t size, std::size_t& got);

// Replaces the content of the file name by the chunks, never leaving a
// half-written file.
// Writes: one write per chunk, bytes as given, to a temporary file in the same
//   directory (never the system's temporary folder, which may lie on another
//   file system), flushed to disk and renamed over name (on Windows MoveFileExW,
//   replace existing, write through). Where name is a symbolic link the file it
//   points to is replaced and the link stays.
// Keeps: the file's permission bits; a new file gets those of any new file
//   under the umask (0644 under umask 022). On Windows the hidden, system,
//   archive and not-indexed attributes; the security descriptor becomes the one
//   any new file in its folder gets. On failure the old file is untouched and no
//   temporary file remains; where the system offers unnamed temporary files a
//   process killed before the rename leaves nothing behind, and what a killed
//   save still left (it died between naming its file and the rename) the next
//   save removes.
// Fails: an existing file that may not be written, or that is not a regular
//   file, is left alone; a read-only one with PermissionDeniedReason(). Throws
//   IoError naming the file, the operation and the system's reason. A failure to
//   sync the folder after the rename (POSIX) fails too, though the new file is
//   then in place: it may not outlast a crash.
void ReplaceFile(const std::string& name, std::span<const std::string_view> chunks);

// The reason of the IoError for a file that may not be written: strerror(EACCES)
// on POSIX, the message of ERROR_ACCESS_DENIED on Windows.
std::string PermissionDeniedReason();

// Makes standard output and standard error write every byte as given, so that
// a line ends in the one byte "\n" on every system (Windows' C run-time would
// write CR LF in its text mode) and a program's output is the same file
// everywhere.
void UseBinaryStdio();

// An exclusive advisory lock on the folder that holds the file name (after
// symbolic links), from construction to destruction. Two processes that each
// hold one around reading and replacing a file of that folder take turns; no
// file is created for it. On POSIX it is flock on the folder; on Windows a
// named mutex of the folder's identity, which excludes the processes of one
// machine only (not those of another machine sharing the folder over the
// network), and which the thread that made the lock must also end it. Where no
// lock can be had (a folder that cannot be opened, a file system without
// locks) or another holder keeps it for more than ten seconds, the holder goes
// on without it rather than hang.
class FolderLock {
 public:
  explicit FolderLock(const std::string& name);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return handle_ != kNone; }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

}  // namespace diz::os
