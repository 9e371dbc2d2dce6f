/*
 * Moves a catalogue between memory and a file that is simply its records back to back, with no
 * conversion. The ways in share TakeRecords, which insists on every record being complete. On the
 * way out CatalogueSave sets up its lock first; its Write then reads the file again, merges this
 * run's stored slots into what it finds and replaces the file.
 */
#include "catalogue/catalogue_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "errors/errors.h"
#include "platform/file.h"

namespace diz {

namespace {

// Fills the slots from a file image of got bytes, record by record; the first
// incomplete record is an error.
void TakeRecords(Catalogue& cat, const std::string& path, const std::byte* image, std::size_t got) {
  // Throwing at the first short record keeps begin from passing got. The slots before it are
  // already overwritten by then: an image of two and a half records changes slots 1 and 2 and part
  // of 3.
  for (int k = 1; k <= SAM40; ++k) {
    const std::size_t begin = static_cast<std::size_t>(k - 1) * sizeof(tdvidiz);
    const std::size_t have = got > begin ? std::min(got - begin, sizeof(tdvidiz)) : 0;
    std::memcpy(&cat.slot(k), image + begin, have);
    if (have < sizeof(tdvidiz)) {
      throw IoError(path, "read",
                    "the file ends before record " + std::to_string(k) + " of " +
                        std::to_string(SAM40) + " is complete (" + std::to_string(got) + " of " +
                        std::to_string(Catalogue::kBytes) + " bytes)");
    }
  }
}

}  // namespace

// A false from ReadWritableFile means the built-in table is used; a file that is read but too
// short still throws.
void LoadCatalogue(Catalogue& cat, const std::string& path) {
  std::array<std::byte, Catalogue::kBytes> image;
  std::size_t got = 0;
  if (!os::ReadWritableFile(path, image.data(), image.size(), got)) {
    cat = dvi_;
    return;
  }
  TakeRecords(cat, path, image.data(), got);
}

void ReadCatalogueFile(Catalogue& cat, const std::string& path) {
  std::array<std::byte, Catalogue::kBytes> image;
  std::size_t got = 0;
  os::ReadFile(path, image.data(), image.size(), got);
  TakeRecords(cat, path, image.data(), got);
}

Catalogue CatalogueFromImage(std::string_view image, const std::string& name) {
  Catalogue cat;
  // Bytes beyond a whole catalogue are ignored.
  TakeRecords(cat, name, reinterpret_cast<const std::byte*>(image.data()),
              std::min(image.size(), Catalogue::kBytes));
  return cat;
}

void SaveCatalogue(const Catalogue& cat, const std::string& path) {
  std::array<std::string_view, SAM40> records;
  for (int k = 1; k <= SAM40; ++k) {
    // Views into cat, not copies, so cat must stay unchanged until ReplaceFile returns.
    records[static_cast<std::size_t>(k - 1)] =
        std::string_view(reinterpret_cast<const char*>(&cat.slot(k)), sizeof(tdvidiz));
  }
  os::ReplaceFile(path, records);
}

Catalogue MergeStoredSlots(const Catalogue& loaded, const Catalogue& ours,
                           const StoredSlots& stored, const Catalogue* now,
                           std::vector<int>& gave_way) {
  gave_way.clear();
  // With nothing to merge, ours goes out whole, including slots not marked as stored.
  if (now == nullptr || *now == loaded) return ours;
  Catalogue merged = *now;
  for (int k = 1; k <= SAM40; ++k) {
    if (!stored.Contains(k)) continue;
    const auto same = [](const tdvidiz& a, const tdvidiz& b) {
      return std::memcmp(&a, &b, sizeof(tdvidiz)) == 0;
    };
    // A slot is listed only when the file's version differs from both others: loaded A, now B,
    // ours C is listed, but ours B is not. Ours wins either way, while slots not stored keep the
    // file's version.
    if (!same(now->slot(k), loaded.slot(k)) && !same(now->slot(k), ours.slot(k))) {
      gave_way.push_back(k);
    }
    merged.slot(k) = ours.slot(k);
  }
  return merged;
}

// The lock is built from path_ because path has been moved from; path_ must therefore be declared
// before lock_.
CatalogueSave::CatalogueSave(std::string path) : path_(std::move(path)), lock_(path_) {}

std::vector<int> CatalogueSave::Write(Catalogue& cat, const Catalogue& loaded,
                                      const StoredSlots& stored) {
  // What the file holds now; anything but a whole catalogue counts as none.
  Catalogue now;
  std::size_t got = 0;
  try {
    os::ReadFile(path_, now.bytes(), Catalogue::kBytes, got);
  } catch (const IoError&) {
    // Drops the count of a read that failed partway, so its bytes are not merged.
    got = 0;
  }
  std::vector<int> gave_way;
  const Catalogue merged =
      MergeStoredSlots(loaded, cat, stored, got == Catalogue::kBytes ? &now : nullptr, gave_way);
  SaveCatalogue(merged, path_);
  // Set only after the save: if that throws, the caller's catalogue is unchanged.
  cat = merged;
  return gave_way;
}

std::string GaveWayLine(const std::string& program, const std::string& path,
                        const std::vector<int>& slots) {
  std::string list;
  for (int k : slots) list += (list.empty() ? "" : ", ") + std::to_string(k);
  return program + ": " + path + ": " + (slots.size() == 1 ? "slot " : "slots ") + list +
         (slots.size() == 1 ? " was" : " were") +
         " also changed by another program; this run's version is saved";
}

}  // namespace diz
