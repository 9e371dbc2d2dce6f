// The catalogue CSV both ways. The first byte chooses the options and the
// direction:
// - reading (bit 7 clear): any bytes import without a crash; every message
//   names the file; a file with faults changes nothing; a good one changes only
//   the slots it names, and its catalogue exported and imported again over
//   itself comes back byte for byte;
// - writing (bit 7 set): the other bytes, as a catalogue image, export and
//   import back byte for byte (after the three things a file cannot carry are
//   made as a store leaves them: the NaN, a length byte above 10, a zero byte
//   in a name).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "catalogue/catalogue_csv.h"

namespace {

using diz::Catalogue;
using diz::CsvEncoding;

void Check(bool ok) {
  if (!ok) std::abort();
}

diz::CsvWriteOptions WriteOptions(std::uint8_t choice) {
  return {(choice & 1) ? CsvEncoding::kCp1251 : CsvEncoding::kUtf8, (choice & 2) != 0};
}

diz::CsvReadOptions ReadOptions(std::uint8_t choice, bool given) {
  diz::CsvReadOptions options;
  if (given || (choice & 4)) options.encoding = WriteOptions(choice).encoding;
  if (given || (choice & 8)) options.decimal_mark = WriteOptions(choice).decimal_comma ? ',' : '.';
  return options;
}

// Export, then import over the same catalogue: the same bytes.
void CheckThereAndBack(const Catalogue& cat, std::uint8_t choice) {
  const std::string text = diz::CatalogueCsv(cat, WriteOptions(choice));
  const diz::CsvImport back =
      diz::ImportCatalogueCsv(text, "back.csv", cat, ReadOptions(choice, true));
  Check(back.errors.empty());
  Check(back.catalogue == cat);
}

void Reading(std::string_view bytes, std::uint8_t choice) {
  const diz::CsvImport in =
      diz::ImportCatalogueCsv(bytes, "f.csv", diz::dvi_, ReadOptions(choice, false));
  if (!in.errors.empty()) {
    for (const std::string& e : in.errors) Check(e.rfind("f.csv:", 0) == 0);
    Check(in.catalogue == diz::dvi_ && in.stored.empty());
    return;
  }
  for (int k = 1; k <= diz::SAM40; ++k) {
    if (!in.stored.Contains(k)) {
      Check(std::memcmp(&in.catalogue.slot(k), &diz::dvi_.slot(k), sizeof(diz::tdvidiz)) == 0);
    }
  }
  CheckThereAndBack(in.catalogue, choice);
}

void Writing(std::string_view bytes, std::uint8_t choice) {
  Catalogue cat;
  std::memcpy(cat.bytes(), bytes.data(), std::min(bytes.size(), Catalogue::kBytes));
  for (int k = 1; k <= diz::SAM40; ++k) {
    diz::tdvidiz& r = cat.slot(k);
    r.nazv_len = static_cast<std::uint8_t>(r.nazv_len % (diz::kNameMax + 1));
    for (char& c : r.nazv) {
      if (c == '\0') c = ' ';
    }
    for (double* v : {&r.obor0, &r.moch0, &r.DD, &r.SS}) {
      if (std::isnan(*v)) *v = std::numeric_limits<double>::quiet_NaN();
    }
  }
  CheckThereAndBack(cat, choice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (choice & 0x80) {
    Writing(rest, choice);
  } else {
    Reading(rest, choice);
  }
  return 0;
}
