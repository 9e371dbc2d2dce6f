/*
 * Catalogue::Index is the one range check here: the record accessors and the StoredSlots bits all
 * go through it, so both refuse the same slot numbers.
 */
#include "catalogue/record.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace diz {

Catalogue dvi;

std::string_view SlotNameView(const tdvidiz& rec) {
  return std::string_view(rec.nazv, std::min<std::size_t>(rec.nazv_len, kNameMax));
}

std::string SlotName(const tdvidiz& rec) {
  return std::string(SlotNameView(rec));
}

void SetSlotName(tdvidiz& rec, std::string_view name) {
  const std::size_t len = std::min<std::size_t>(name.size(), kNameMax);
  std::memcpy(rec.nazv, name.data(), len);
  // The cast loses nothing, since len is at most 10.
  rec.nazv_len = static_cast<std::uint8_t>(len);
}

std::size_t Catalogue::Index(int k) {
  if (k < 1 || k > SAM40) {
    throw std::out_of_range("catalogue slot " + std::to_string(k) + " is outside 1..90");
  }
  return static_cast<std::size_t>(k - 1);
}

tdvidiz& Catalogue::slot(int k) {
  return records_[Index(k)];
}
const tdvidiz& Catalogue::slot(int k) const {
  return records_[Index(k)];
}

void StoredSlots::Mark(int k) {
  bits_.set(Catalogue::Index(k));
}

bool StoredSlots::Contains(int k) const {
  return bits_.test(Catalogue::Index(k));
}

bool operator==(const Catalogue& a, const Catalogue& b) {
  // Compares bytes, not values: 0.0 and -0.0 differ, a NaN equals its own copy, and leftover name
  // bytes past the length count.
  return std::memcmp(a.bytes(), b.bytes(), Catalogue::kBytes) == 0;
}

}  // namespace diz
