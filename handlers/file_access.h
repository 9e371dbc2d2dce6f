// The files the presenters read and write (the report saved, the catalogue
// exported as CSV, a CSV file imported), as one value each presenter is
// given: the platform's file calls for a front end on a file system, none for
// the browser page, whose saves are downloads and whose CSV comes in through
// its file input. A program that gives none links none of the platform's
// file calls through the presenters, so the page's module stays without them.
//
//   ReportOutput out(form, view);                  // PlatformFiles(): the file replaced
//                                                  // whole (os::ReplaceFile)
//   ReportOutput page(form, page_view, os::LocalNow, NoFiles());
//   NoFiles().write("r.txt", "x");                 // throws std::logic_error
#pragma once

#include <string>
#include <string_view>

namespace diz {

struct FileAccess {
  // Replaces the file at path (UTF-8) whole by bytes; throws IoError.
  void (*write)(const std::string& path, std::string_view bytes);
  // The bytes of the CSV file at path, as ReadCsvFile reads them; throws IoError.
  std::string (*read_csv)(const std::string& path);
};

// The platform's file calls (platform/file.h, catalogue/catalogue_csv.h).
FileAccess PlatformFiles();

// No files: each call throws std::logic_error (a front end without files
// never makes one: it saves by download and reads its own file input).
FileAccess NoFiles();

}  // namespace diz
