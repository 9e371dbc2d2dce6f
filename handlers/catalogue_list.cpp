#include "handlers/catalogue_list.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "report/report.h"
#include "text/numtext.h"

namespace diz {

namespace {

constexpr ListColumn kName = ListColumnOf(EditField::nazv);
constexpr unsigned char kYo = 0xA8, kYoSmall = 0xB8;  // Ё, ё
constexpr unsigned char kIe = 0xC5;                   // Е

// A byte as the filter compares it: letters in upper case, "Ё" as "Е".
unsigned char Folded(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 0xE0) return static_cast<unsigned char>(c - 0x20);  // а..я
  if (c == kYo || c == kYoSmall) return kIe;
  return c;
}

std::string FoldedText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Folded(static_cast<unsigned char>(c)));
  return out;
}

// A name's place in Russian alphabetical order, byte by byte: blanks and
// signs, then digits, Latin letters, Cyrillic letters (Ё right after Е), then
// the rest; within a letter the capital first.
struct CollationKey {
  std::vector<int> primary;    // the letter, case and Ё/Е aside
  std::vector<int> secondary;  // Е before Ё
  std::vector<int> tertiary;   // the capital before the small letter

  friend bool operator<(const CollationKey& a, const CollationKey& b) {
    return std::tie(a.primary, a.secondary, a.tertiary) <
           std::tie(b.primary, b.secondary, b.tertiary);
  }
};

CollationKey KeyOf(std::string_view name) {
  CollationKey key;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    const unsigned char f = Folded(c);
    int klass = 0;
    if (f >= '0' && f <= '9') {
      klass = 1;
    } else if (f >= 'A' && f <= 'Z') {
      klass = 2;
    } else if (f >= 0xC0) {
      klass = 3;
    } else if (f >= 0x80) {
      klass = 4;
    }
    key.primary.push_back(klass * 256 + f);
    key.secondary.push_back(c == kYo || c == kYoSmall ? 1 : 0);
    key.tertiary.push_back(f != c && c != kYo ? 1 : 0);
  }
  return key;
}

}  // namespace

std::vector<CatalogueRow> CatalogueRows(const RunCatalogue& run, char sep) {
  std::vector<CatalogueRow> rows;
  rows.reserve(SAM40);
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& rec = run.slot(k);
    CatalogueRow row;
    row.slot = k;
    row.stored = run.stored().Contains(k);
    row.values[0] = static_cast<double>(k);
    row.texts[0] = FormatInt(k);
    const EngineInputs inputs = InputsOf(rec);
    for (std::size_t i = 0; i < kEngineInputs.size(); ++i) {
      const EngineInput& input = kEngineInputs[i];
      row.texts[i + 1] = InputText(inputs, input, sep);
      row.values[i + 1] = input.kind == InputKind::kReal   ? inputs.*input.real
                          : input.kind == InputKind::kCode ? inputs.*input.code
                                                           : 0;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::size_t> ListOrder(const std::vector<CatalogueRow>& rows, std::string_view filter,
                                   const ListSort& sort) {
  while (!filter.empty() && filter.front() == ' ') filter.remove_prefix(1);
  while (!filter.empty() && filter.back() == ' ') filter.remove_suffix(1);
  const std::string wanted = FoldedText(filter);
  const bool digits_only =
      !filter.empty() && filter.size() <= 2 &&
      std::all_of(filter.begin(), filter.end(), [](char c) { return c >= '0' && c <= '9'; });
  int named_slot = 0;
  if (digits_only) {
    for (char c : filter) named_slot = named_slot * 10 + (c - '0');
  }

  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CatalogueRow& row = rows[i];
    const std::string& name = row.texts[static_cast<std::size_t>(kName)];
    if (wanted.empty() || FoldedText(name).find(wanted) != std::string::npos ||
        row.slot == named_slot) {
      order.push_back(i);
    }
  }

  const auto column = static_cast<std::size_t>(sort.column);
  std::vector<CollationKey> keys;
  if (sort.column == kName) {
    keys.resize(rows.size());
    for (std::size_t i : order) keys[i] = KeyOf(rows[i].texts[column]);
  }
  // Less by the column in the order asked for; a NaN after every number.
  const auto before = [&](std::size_t a, std::size_t b) {
    if (sort.column == kName) {
      return sort.ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    }
    const double x = rows[a].values[column], y = rows[b].values[column];
    if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
    return sort.ascending ? x < y : y < x;
  };
  // The slot settles every tie: one order, as a stable sort would give it.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (before(a, b)) return true;
    if (before(b, a)) return false;
    return rows[a].slot < rows[b].slot;
  });
  return order;
}

std::string PickedSlotText(const CatalogueRow& row) {
  return FormatInt(row.slot);
}

}  // namespace diz
