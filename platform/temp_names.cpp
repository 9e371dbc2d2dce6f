/*
 * Names a save's temporary file and recognises such names later. TempName and LeftoverOwner spell
 * out the same pattern, so a change to one must be made in the other. SweepLeftovers puts the
 * directory's entries through LeftoverOwner, then checks type and owner before it deletes.
 */
#include "platform/temp_names.h"

#include <atomic>
#include <string>

namespace diz::os {

namespace fs = std::filesystem;

namespace {

// A path's last part as bytes: UTF-8 on Windows, the name's own bytes elsewhere.
std::string NameBytes(const fs::path& p) {
  const std::u8string name = p.filename().u8string();
  return std::string(name.begin(), name.end());
}

bool AllDigits(std::string_view s) {
  // Nine digits at most keep the value below 2^32, so stoul in LeftoverOwner cannot throw.
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

fs::path TempName(const fs::path& dir, const fs::path& target, unsigned long pid) {
  // Atomic, so saves on several threads get different numbers.
  static std::atomic<unsigned> counter{0};
  // Built piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + string&&.
  std::string name = ".";
  name.append(NameBytes(target)).append(".").append(std::to_string(pid));
  name.append(".").append(std::to_string(counter++)).append(".tmp");
  return dir / std::u8string(name.begin(), name.end());
}

std::optional<unsigned long> LeftoverOwner(std::string_view name, const fs::path& target) {
  std::string prefix = ".";
  prefix.append(NameBytes(target)).append(".");
  constexpr std::string_view suffix = ".tmp";
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix)) {
    return std::nullopt;
  }
  const std::string_view middle =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // For target DVI.Tex, ".DVI.Tex.4711.0.tmp" has the middle "4711.0", split at index 4. A middle
  // of "12.5.0" is refused, as its second half holds a dot.
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos || !AllDigits(middle.substr(0, dot)) ||
      !AllDigits(middle.substr(dot + 1))) {
    return std::nullopt;
  }
  return std::stoul(std::string(middle.substr(0, dot)));
}

void SweepLeftovers(const fs::path& dir, const fs::path& target) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::optional<unsigned long> pid = LeftoverOwner(NameBytes(it->path()), target);
    if (!pid) continue;
    std::error_code type_ec;
    // This does not follow links, so a symbolic link is kept; a failed query gives another type
    // and skips the entry too.
    if (it->symlink_status(type_ec).type() != fs::file_type::regular) continue;
    if (*pid > 0 && ProcessEnded(*pid)) fs::remove(it->path(), type_ec);
  }
}

}  // namespace diz::os
