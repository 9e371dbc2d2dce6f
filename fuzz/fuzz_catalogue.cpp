// Loading any catalogue file and saving it: 5,040 bytes and more load and save
// byte for byte (the first 5,040); anything shorter is an input/output error
// that leaves the file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "catalogue/catalogue_file.h"
#include "errors/errors.h"

namespace {

namespace fs = std::filesystem;

// A private folder, in memory where the system offers one, so flushing to disk
// is cheap; removed with its content when the run exits.
class WorkFolder {
 public:
  WorkFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path_ = base / ("diz-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(path_);
  }
  ~WorkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& WorkDir() {
  static const WorkFolder folder;
  return folder.path();
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string file = (WorkDir() / "DVI.Tex").string();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << input;

  diz::Catalogue cat;
  try {
    diz::LoadCatalogue(cat, file);
  } catch (const diz::IoError&) {
    if (size >= diz::Catalogue::kBytes || Read(file) != input) std::abort();
    return 0;
  }
  if (size < diz::Catalogue::kBytes) std::abort();
  const std::string image = input.substr(0, diz::Catalogue::kBytes);
  if (std::memcmp(cat.bytes(), image.data(), image.size()) != 0) std::abort();
  diz::SaveCatalogue(cat, file);
  if (Read(file) != image) std::abort();
  return 0;
}
