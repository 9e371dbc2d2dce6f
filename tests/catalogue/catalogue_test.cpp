#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "catalogue/catalogue_file.h"
#include "catalogue/record.h"
#include "errors/errors.h"

namespace diz {
namespace {

TEST(Catalogue, HeaderExampleHolds) {
  Catalogue cat = dvi_;
  EXPECT_EQ(SlotName(cat.slot(6)), "RND90");
  SetSlotName(cat.slot(6), "ABCDEFGHIJKL");
  EXPECT_EQ(SlotName(cat.slot(6)), "ABCDEFGHIJ");
  EXPECT_EQ(cat.slot(6).nazv_len, 10);
  EXPECT_THROW(cat.slot(91), std::out_of_range);

  StoredSlots stored;
  EXPECT_TRUE(stored.empty());
  stored.Mark(3);
  stored.Mark(90);
  EXPECT_TRUE(stored.Contains(3));
  EXPECT_FALSE(stored.Contains(4));
  EXPECT_TRUE(stored.Contains(90));
  EXPECT_FALSE(stored.empty());
}

TEST(Catalogue, SlotsOutsideOneToNinetyFailClearly) {
  Catalogue cat;
  StoredSlots stored;
  for (int k : {-1, 0, 91, 1000}) {
    EXPECT_THROW(cat.slot(k), std::out_of_range) << k;
    EXPECT_THROW(dvi_.slot(k), std::out_of_range) << k;
    EXPECT_THROW(stored.Mark(k), std::out_of_range) << k;
    EXPECT_THROW(stored.Contains(k), std::out_of_range) << k;
  }
  EXPECT_NO_THROW(cat.slot(1));
  EXPECT_NO_THROW(cat.slot(90));
}

TEST(Catalogue, BuiltinTableRows) {
  struct Row {
    int slot;
    const char* name;
    double obor0, moch0, DD, SS;
  };
  const Row rows[] = {
      {1, "K84EF", 121, 2750, 84, 180},       {6, "RND90", 122, 2900, 90, 155},
      {10, "KSZ90/160A", 122, 3210, 90, 160}, {17, "8U50", 322, 691, 50, 62},
      {22, "L-V40/54A", 450, 1000, 40, 54},   {31, "10SSF", 118, 2900, 160, 90},
      {32, "K84EF", 121, 13750, 180, 84},     {40, "K84EF", 121, 13750, 180, 84},
      {41, "K84EF", 121, 2750, 84, 180},      {90, "K84EF", 121, 2750, 84, 180},
  };
  for (const Row& r : rows) {
    const tdvidiz& rec = dvi_.slot(r.slot);
    EXPECT_EQ(SlotName(rec), r.name) << r.slot;
    EXPECT_EQ(rec.obor0, r.obor0) << r.slot;
    EXPECT_EQ(rec.moch0, r.moch0) << r.slot;
    EXPECT_EQ(rec.DD, r.DD) << r.slot;
    EXPECT_EQ(rec.SS, r.SS) << r.slot;
  }
  // Every row: mat 0, bb 1, and zero in every byte without meaning.
  for (int k = 1; k <= SAM40; ++k) {
    const tdvidiz& rec = dvi_.slot(k);
    EXPECT_EQ(rec.mat, 0);
    EXPECT_EQ(rec.bb, 1);
    for (int i = rec.nazv_len; i < kNameMax; ++i) EXPECT_EQ(rec.nazv[i], 0) << k;
    for (auto b : rec.gap1) EXPECT_EQ(b, 0);
    for (auto b : rec.gap2) EXPECT_EQ(b, 0);
  }
}

TEST(Catalogue, StoringANameKeepsTheBytesAfterIt) {
  tdvidiz rec = dvi_.slot(10);  // "KSZ90/160A", 10 characters
  SetSlotName(rec, "AB");
  EXPECT_EQ(SlotName(rec), "AB");
  EXPECT_EQ(std::string(rec.nazv, 10), "ABZ90/160A");
  SetSlotName(rec, "");
  EXPECT_EQ(rec.nazv_len, 0);
  EXPECT_EQ(std::string(rec.nazv, 10), "ABZ90/160A");
  SetSlotName(rec, "0123456789X");
  EXPECT_EQ(SlotName(rec), "0123456789");

  // A damaged length byte never reads past the ten characters.
  rec.nazv_len = 200;
  EXPECT_EQ(SlotName(rec), "0123456789");
}

// An uploaded image reads as the file does: 90 whole records, the rest ignored;
// a short one is refused with the file's message, naming the upload.
TEST(Catalogue, ImageReadsAsTheFileDoes) {
  Catalogue dirty = dvi_;
  dirty.slot(3).gap1[1] = 0xAB;
  dirty.slot(90).nazv[9] = 'Z';
  const std::string image(reinterpret_cast<const char*>(dirty.bytes()), Catalogue::kBytes);
  EXPECT_EQ(CatalogueFromImage(image, "up.bin"), dirty);
  EXPECT_EQ(CatalogueFromImage(image + "more bytes", "up.bin"), dirty);

  struct Case {
    std::size_t size;
    const char* message;
  };
  const Case cases[] = {
      {5039, "up.bin: read: the file ends before record 90 of 90 is complete (5039 of 5040 bytes)"},
      {0, "up.bin: read: the file ends before record 1 of 90 is complete (0 of 5040 bytes)"},
      {112, "up.bin: read: the file ends before record 3 of 90 is complete (112 of 5040 bytes)"},
  };
  for (const Case& c : cases) {
    try {
      CatalogueFromImage(image.substr(0, c.size), "up.bin");
      ADD_FAILURE() << c.size << ": no error";
    } catch (const IoError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace diz
