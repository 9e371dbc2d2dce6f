/*
 * Builds the two sets of file calls a presenter can be given, one over the platform and one that
 * throws.
 */
#include "handlers/file_access.h"

#include <stdexcept>

#include "catalogue/catalogue_csv.h"
#include "platform/file.h"

namespace diz {

FileAccess PlatformFiles() {
  // The lambdas capture nothing, as conversion to FileAccess's plain function pointers requires.
  return {[](const std::string& path, std::string_view bytes) {
            const std::string_view chunks[] = {bytes};
            os::ReplaceFile(path, chunks);
          },
          [](const std::string& path) { return ReadCsvFile(path); }};
}

FileAccess NoFiles() {
  return {[](const std::string&, std::string_view) -> void {
            throw std::logic_error("this front end has no files");
          },
          [](const std::string&) -> std::string {
            throw std::logic_error("this front end has no files");
          }};
}

}  // namespace diz
