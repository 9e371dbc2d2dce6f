// The catalogue as a list: its rows, the filter by name and the sort by any
// column, over a small catalogue of names in both alphabets, equal values and
// a damaged name.
#include "handlers/catalogue_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text/cp1251.h"

namespace diz {
namespace {

class List : public testing::Test {
 protected:
  List() {
    // Slots 1..8 as below; the rest of the catalogue is empty (zero bytes).
    const struct {
      const char* name;
      double obor0, moch0;
      std::uint8_t mat;
    } slots[] = {
        {"RND90", 122, 2900, 0},     // 1
        {"ёлка", 500, 100, 1},       // 2
        {"Елена", 500, 100.5, 0},    // 3
        {"6ЧН25/34", 750, 2750, 0},  // 4
        {"Жук", 121, 2750, 1},       // 5
        {"rnd76", 6, 1, 0},          // 6
        {"Ель", 500, 2750, 0},       // 7
        {"BAD", 400, 12, 0},         // 8, damaged below
    };
    for (int k = 1; k <= 8; ++k) {
      tdvidiz& rec = cat.slot(k);
      SetSlotName(rec, Utf8ToCp1251(slots[k - 1].name));
      rec.obor0 = slots[k - 1].obor0;
      rec.moch0 = slots[k - 1].moch0;
      rec.mat = slots[k - 1].mat;
    }
    cat.slot(8).nazv[1] = '\n';  // a control byte in a name
    cat.slot(9).obor0 = std::numeric_limits<double>::quiet_NaN();
    run.Start(cat);
    run.Store(3, run.slot(3));
  }

  // The slots the list shows, in its order.
  std::vector<int> Slots(const std::string& filter, ListSort sort = {}) {
    const std::vector<CatalogueRow> rows = CatalogueRows(run, '.');
    std::vector<int> slots;
    for (std::size_t i : ListOrder(rows, Utf8ToCp1251(filter), sort)) slots.push_back(rows[i].slot);
    return slots;
  }

  Catalogue cat;
  RunCatalogue run;
};

TEST_F(List, RowsShowTheSlotsAsTheWindowShowsThem) {
  const std::vector<CatalogueRow> rows = CatalogueRows(run, ',');
  ASSERT_EQ(rows.size(), 90u);
  const CatalogueRow& elena = rows[2];
  EXPECT_EQ(elena.slot, 3);
  EXPECT_EQ(Cp1251ToUtf8(elena.texts[1]), "Елена");
  EXPECT_EQ(elena.texts[2], "500");
  EXPECT_EQ(elena.texts[3], "100,5");  // the separator in force
  EXPECT_EQ(elena.texts[6], "0");
  EXPECT_TRUE(elena.stored);
  EXPECT_FALSE(rows[1].stored);
  EXPECT_EQ(rows[7].texts[1], "B?D");  // a damaged name never breaks a row
  EXPECT_EQ(PickedSlotText(elena), "3");
  const std::vector<CatalogueRow> dvi_rows = CatalogueRows(
      [] {
        static RunCatalogue built_in;
        built_in.Start(dvi_);
        return std::cref(built_in);
      }(),
      '.');
  EXPECT_EQ(dvi_rows[5].texts, (std::array<std::string, kListColumns>{"6", "RND90", "122", "2900",
                                                                      "90", "155", "0", "1"}));
}

TEST_F(List, FilterMatchesNamesWhateverTheirCaseAndYo) {
  struct Case {
    const char* filter;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {"rnd", {1, 6}},    // Latin, either case
      {"RnD9", {1}},      // anywhere in the name
      {"ел", {2, 3, 7}},  // Cyrillic, either case, "ё" found by "е"
      {"Ё", {2, 3, 7}},   // and "е" by "ё"
      {"ЁЛК", {2}},       //
      {"жук", {5}},       //
      {"25/3", {4}},      // digits and signs as they are
      {"6", {4, 6}},      // names holding "6", and slot 6 itself
      {"  5 ", {4, 5}},   // blanks around ignored: "6ЧН25/34", and slot 5
      {"xyz", {}},        // nothing found
      {"b?d", {8}},       // the damaged name as it is shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(Slots(c.filter), c.slots);
  }
  EXPECT_EQ(Slots("").size(), 90u);  // an empty filter: every slot
}

TEST_F(List, SortsByAnyColumnTiesBySlot) {
  constexpr ListColumn kName = ListColumnOf(EditField::nazv);
  constexpr ListColumn kObor0 = ListColumnOf(EditField::obor0);
  constexpr ListColumn kMoch0 = ListColumnOf(EditField::moch0);
  constexpr ListColumn kSlot = ListColumn::kSlot;
  struct Case {
    const char* filter;
    ListSort sort;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {"е", {kName, true}, {3, 2, 7}},     // Елена, ёлка, Ель: Ё beside Е
      {"е", {kName, false}, {7, 2, 3}},    //
      {"5", {kObor0, true}, {5, 4}},       // 121 before 750: by value, not as texts
      {"ел", {kObor0, true}, {2, 3, 7}},   // equal speeds: by slot
      {"ел", {kObor0, false}, {2, 3, 7}},  // also descending
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(Slots(c.filter, c.sort), c.slots);
  }
  // Names: digits, then Latin, then Cyrillic; a NaN speed last either way.
  const std::vector<int> by_name = Slots("", {kName, true});
  const std::vector<int> named(by_name.end() - 8, by_name.end());
  EXPECT_EQ(named, (std::vector<int>{4, 8, 6, 1, 3, 2, 7, 5}));  // rnd76 before RND90
  EXPECT_EQ(Slots("", {kObor0, true}).back(), 9);
  EXPECT_EQ(Slots("", {kObor0, false}).back(), 9);
  EXPECT_EQ(Slots("", {kSlot, false}).front(), 90);
  EXPECT_EQ(Slots("", {kMoch0, false}).front(), 1);  // 2900
}

// Each column sorts by its own values: over five engines whose every column
// stands in another order, each column's order is the one worked out here by
// hand, and the other way round when asked.
TEST(ListColumns, EachSortsByItsOwnValues) {
  struct Engine {
    const char* name;
    double obor0, moch0, DD, SS;
    std::uint8_t mat, bb;
  };
  const Engine engines[] = {
      {"Д", 300, 20, 50, 40, 2, 3},  // 1
      {"Б", 100, 50, 10, 30, 4, 1},  // 2
      {"A", 200, 10, 40, 50, 0, 5},  // 3 (Latin)
      {"Г", 500, 40, 30, 10, 1, 2},  // 4
      {"В", 400, 30, 20, 20, 3, 4},  // 5
  };
  const std::array<std::vector<int>, kListColumns> ascending = {{
      {1, 2, 3, 4, 5},  // slot
      {3, 2, 5, 4, 1},  // name: Latin first, then А Б В Г Д
      {2, 3, 1, 5, 4},  // speed
      {3, 1, 5, 4, 2},  // power
      {2, 5, 4, 3, 1},  // bore
      {4, 5, 2, 1, 3},  // stroke
      {3, 4, 1, 5, 2},  // material
      {2, 4, 1, 5, 3},  // cavities
  }};
  Catalogue cat;
  for (int k = 1; k <= 5; ++k) {
    const Engine& e = engines[k - 1];
    tdvidiz& rec = cat.slot(k);
    SetSlotName(rec, Utf8ToCp1251(e.name));
    rec.obor0 = e.obor0;
    rec.moch0 = e.moch0;
    rec.DD = e.DD;
    rec.SS = e.SS;
    rec.mat = e.mat;
    rec.bb = e.bb;
  }
  RunCatalogue run;
  run.Start(cat);
  const std::vector<CatalogueRow> rows = CatalogueRows(run, '.');
  for (int c = 0; c < kListColumns; ++c) {
    SCOPED_TRACE(Cp1251ToUtf8(kListHeaders[static_cast<std::size_t>(c)]));
    for (const bool up : {true, false}) {
      std::vector<int> slots;  // the five engines' slots in the list's order
      for (std::size_t i : ListOrder(rows, "", {static_cast<ListColumn>(c), up})) {
        if (rows[i].slot <= 5) slots.push_back(rows[i].slot);
      }
      std::vector<int> expected = ascending[static_cast<std::size_t>(c)];
      if (!up) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(slots, expected) << (up ? "ascending" : "descending");
    }
  }
}

// Every letter of both alphabets: a name holding it is found by the letter in
// the other case ("Ё" by "е" and "ё", "Е" by "ё"), and names of one letter
// each sort in the alphabet's order, Ё right after Е.
TEST(ListLetters, EveryLetterFoldsAndSortsInItsAlphabet) {
  const std::vector<std::vector<std::string>> alphabets = {
      {"А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
       "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"},
      {"а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",
       "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"},
      {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
       "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"},
      {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
       "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"},
  };
  for (std::size_t a = 0; a < alphabets.size(); ++a) {
    const std::vector<std::string>& letters = alphabets[a];
    const std::vector<std::string>& other_case = alphabets[a ^ 1];
    SCOPED_TRACE("names in " + letters.front() + ".." + letters.back());
    // The letters into the slots backwards, so that the alphabet's order is
    // not the slots' order.
    const int n = static_cast<int>(letters.size());
    Catalogue cat;
    for (int i = 0; i < n; ++i) SetSlotName(cat.slot(n - i), Utf8ToCp1251("#" + letters[i]));
    RunCatalogue run;
    run.Start(cat);
    const std::vector<CatalogueRow> rows = CatalogueRows(run, '.');
    for (int i = 0; i < n; ++i) {
      std::vector<int> expected = {n - i};
      const std::string& letter = letters[i];
      if (letter == "Е" || letter == "е") expected = {n - i - 1, n - i};  // Ё too
      if (letter == "Ё" || letter == "ё") expected = {n - i, n - i + 1};  // Е too
      std::vector<int> found;
      for (std::size_t r : ListOrder(rows, Utf8ToCp1251(other_case[i]), {})) {
        found.push_back(rows[r].slot);
      }
      EXPECT_EQ(found, expected) << "found by " << other_case[i];
    }
    std::vector<int> by_name;
    for (std::size_t r : ListOrder(rows, "#", {ListColumnOf(EditField::nazv), true})) {
      by_name.push_back(rows[r].slot);
    }
    std::vector<int> alphabetical;
    for (int i = 0; i < n; ++i) alphabetical.push_back(n - i);
    EXPECT_EQ(by_name, alphabetical);
  }
}

}  // namespace
}  // namespace diz
