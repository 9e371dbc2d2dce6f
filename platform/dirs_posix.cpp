// POSIX implementation of the per-user data folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "errors/errors.h"
#include "platform/dirs.h"

namespace diz::os {

namespace {

// The value of an environment variable when it is an absolute path, else "".
std::string AbsoluteEnv(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : "";
}

}  // namespace

std::string UserDataDir(std::string_view name) {
  if (std::string base = AbsoluteEnv("XDG_DATA_HOME"); !base.empty()) {
    return base + "/" + std::string(name);
  }
  if (std::string home = AbsoluteEnv("HOME"); !home.empty()) {
    return home + "/.local/share/" + std::string(name);
  }
  throw IoError(std::string(name), "find the data folder",
                "neither XDG_DATA_HOME nor HOME is an absolute path");
}

void EnterDir(const std::string& path) {
  // Each prefix ending before a '/', then the whole path.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0) {
      const int err = errno;
      struct stat st {};
      if (err != EEXIST) throw IoError(part, "create folder", std::strerror(err));
      if (::stat(part.c_str(), &st) != 0)
        throw IoError(part, "create folder", std::strerror(errno));
      if (!S_ISDIR(st.st_mode)) throw IoError(part, "create folder", std::strerror(ENOTDIR));
    }
    if (end == std::string::npos) break;
  }
  if (::chdir(path.c_str()) != 0) throw IoError(path, "enter folder", std::strerror(errno));
}

}  // namespace diz::os
