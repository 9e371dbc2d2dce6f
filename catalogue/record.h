// The engine catalogue: one 56-byte record per engine type, 90 slots numbered
// 1 to 90, the working catalogue dvi and the built-in table dvi_. Needs the
// standard library alone (the target diz::record), so the engine model can
// take a record without anything that reads or writes a file.
//
// The record's bytes are also the record layout of the catalogue file, so the
// struct is standard layout with every byte accounted for:
//
//   offset  0  nazv_len   name length, 0..10 (a damaged file may hold more)
//   offset  1  nazv[10]   Windows-1251 characters; bytes past the length kept as they are
//   offset 11  gap1[5]
//   offset 16  obor0      crankshaft speed, rev/min
//   offset 24  moch0      power per cylinder, kW
//   offset 32  DD         cylinder bore, cm
//   offset 40  SS         piston stroke, cm
//   offset 48  mat        material code (0 cast iron, 1 silumin)
//   offset 49  bb         number of cylinder cavities
//   offset 50  gap2[6]
//
// Example:
//   Catalogue cat = dvi_;
//   SlotName(cat.slot(6))        == "RND90"
//   SetSlotName(cat.slot(6), "ABCDEFGHIJKL");   // keeps "ABCDEFGHIJ", length 10
//   cat.slot(91)                 throws std::out_of_range
//
//   StoredSlots stored;  stored.Mark(3);  stored.Mark(90);
//   stored.Contains(3) == true,  stored.Contains(4) == false,  stored.Mark(0) throws
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace diz {

constexpr int SAM40 = 90;          // number of catalogue slots
constexpr int kNameMax = 10;       // characters a slot keeps of a name
constexpr int kReferenceSlot = 6;  // the reference engine the model calibrates on

struct tdvidiz {
  std::uint8_t nazv_len;
  char nazv[kNameMax];
  std::uint8_t gap1[5];
  double obor0;
  double moch0;
  double DD;
  double SS;
  std::uint8_t mat;
  std::uint8_t bb;
  std::uint8_t gap2[6];
};

static_assert(std::is_standard_layout_v<tdvidiz> && std::is_trivially_copyable_v<tdvidiz>);
static_assert(sizeof(tdvidiz) == 56);
static_assert(offsetof(tdvidiz, nazv_len) == 0);
static_assert(offsetof(tdvidiz, nazv) == 1);
static_assert(offsetof(tdvidiz, obor0) == 16);
static_assert(offsetof(tdvidiz, moch0) == 24);
static_assert(offsetof(tdvidiz, DD) == 32);
static_assert(offsetof(tdvidiz, SS) == 40);
static_assert(offsetof(tdvidiz, mat) == 48);
static_assert(offsetof(tdvidiz, bb) == 49);
static_assert(sizeof(double) == 8, "the record holds IEEE 754 doubles");

// An engine's seven inputs as values, the name whole (a slot keeps 10
// characters of it): what the window's edits hold, the model takes and a slot
// stores. catalogue/engine_inputs.h has the table that says, for each, where
// it goes.
struct EngineInputs {
  std::string nazv;
  double obor0 = 0, moch0 = 0, DD = 0, SS = 0;
  std::uint8_t mat = 0, bb = 0;
};

// The name as stored: as many characters as the length byte says, at most 10
// (a length byte above 10 in a damaged record yields the 10 stored characters).
std::string SlotName(const tdvidiz& rec);
std::string_view SlotNameView(const tdvidiz& rec);  // the same, without a copy

// Stores the first 10 characters of name, sets the length byte and leaves the
// bytes after the new length as they were.
void SetSlotName(tdvidiz& rec, std::string_view name);

// 90 records addressed by slot number 1..90; any other number throws
// std::out_of_range. The records lie one after the other with no padding, so
// bytes() is the exact image of the catalogue file.
class Catalogue {
 public:
  constexpr Catalogue() = default;  // all zero bytes
  constexpr explicit Catalogue(const std::array<tdvidiz, SAM40>& records) : records_(records) {}

  tdvidiz& slot(int k);
  const tdvidiz& slot(int k) const;

  std::byte* bytes() { return reinterpret_cast<std::byte*>(records_.data()); }
  const std::byte* bytes() const { return reinterpret_cast<const std::byte*>(records_.data()); }
  static constexpr std::size_t kBytes = SAM40 * sizeof(tdvidiz);

  friend bool operator==(const Catalogue& a, const Catalogue& b);

  // The record index 0..89 of slot k.
  static std::size_t Index(int k);

 private:
  std::array<tdvidiz, SAM40> records_{};
};
static_assert(sizeof(Catalogue) == Catalogue::kBytes);

// The built-in table, generated at build time from catalogue/diz0.PAS and
// constant-initialised, so it is complete before any code runs (defined in
// diz::catalogue).
extern const Catalogue dvi_;

// The desktop program's working catalogue: zero until loaded, alive until the
// end of the program. Its run (RunCatalogue, catalogue/run_catalogue.h) works on it.
extern Catalogue dvi;

// A set of slot numbers: the slots a run stored into. Any number outside 1..90
// throws std::out_of_range.
class StoredSlots {
 public:
  void Mark(int k);
  bool Contains(int k) const;
  bool empty() const { return bits_.none(); }

 private:
  std::bitset<SAM40> bits_;
};

}  // namespace diz
