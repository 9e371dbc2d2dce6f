// The catalogue as a list to find an engine in, once for every front end: its
// rows and columns, the filter by name, the sort by any column, and what
// picking a row does. Texts in Windows-1251 (shown here as UTF-8).
//
//   std::vector<CatalogueRow> rows = CatalogueRows(run, '.');
//   rows[5].slot == 6    rows[5].texts == {"6", "RND90", "122", "2900", "90", "155", "0", "1"}
//   rows[5].stored == run.stored().Contains(6)
//   ListOrder(rows, "rnd", {ListColumn::kSlot, true})   // the slots whose names hold
//                                                        // "RND", "rnd", "Rnd"... in slot order
//   ListOrder(rows, "ё", {ListColumnOf(EditField::nazv), true})   // names with "Е", "е", "Ё"
//                                                        // or "ё", in Russian alphabetical order
//   ListOrder(rows, "6", {ListColumnOf(EditField::obor0), false})  // names holding "6", and slot
//   6,
//                                                        // the fastest engine first
//   PickedSlotText(rows[5]) == "6"   // typed into the slot chooser: its change handler runs
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/engine_inputs.h"
#include "catalogue/run_catalogue.h"
#include "text/cp1251_literal.h"

namespace diz {

// The list's columns: the slot's number, then the engine's inputs in the order
// of their table (catalogue/engine_inputs.h), each under its list header.
enum class ListColumn : int { kSlot = 0 };
inline constexpr int kListColumns = 1 + kInputCount;

// The column of an input: ListColumnOf(EditField::SS) is the list's sixth.
constexpr ListColumn ListColumnOf(EditField field) {
  return static_cast<ListColumn>(1 + static_cast<int>(field));
}

namespace catalogue_list {
inline constexpr Cp1251Literal kSlot = "№";
inline constexpr Cp1251Literal kTitle = "Каталог двигателей";
inline constexpr Cp1251Literal kFilterName = "Найти по названию или номеру";
inline constexpr Cp1251Literal kOpenEntry = "Каталог…";
inline constexpr Cp1251Literal kStoredMark = "*";
}  // namespace catalogue_list

// The column headers, in the columns' order.
inline constexpr std::array<std::string_view, kListColumns> kListHeaders = [] {
  std::array<std::string_view, kListColumns> headers{catalogue_list::kSlot.view()};
  for (std::size_t i = 0; i < kEngineInputs.size(); ++i)
    headers[i + 1] = kEngineInputs[i].list_header;
  return headers;
}();

// Where a column's texts stand in their cells: names to the left, numbers
// (the slot's among them) to the right.
enum class CellAlignment { kLeft, kRight };
constexpr CellAlignment ListColumnAlignment(ListColumn column) {
  return column != ListColumn::kSlot &&
                 kEngineInputs[static_cast<std::size_t>(column) - 1].kind == InputKind::kName
             ? CellAlignment::kLeft
             : CellAlignment::kRight;
}

// The list window's title, its filter field's name, the entry that opens it in
// the slot chooser's menu, and the mark of a slot this run stored into.
inline constexpr std::string_view kListTitle = catalogue_list::kTitle.view();
inline constexpr std::string_view kListFilterName = catalogue_list::kFilterName.view();
inline constexpr std::string_view kListOpenEntry = catalogue_list::kOpenEntry.view();
inline constexpr std::string_view kListStoredMark = catalogue_list::kStoredMark.view();

// One slot as the list shows it: the texts of its columns as the window's
// edits show its values (FormatNum with the separator in force, FormatInt;
// the name through ShownName), and the values they sort by.
struct CatalogueRow {
  int slot = 0;
  std::array<std::string, kListColumns> texts;
  std::array<double, kListColumns> values{};  // the numbers; the name's is unused
  bool stored = false;                        // this run stored into the slot
};

// The 90 slots of the run's working catalogue, in slot order.
std::vector<CatalogueRow> CatalogueRows(const RunCatalogue& run, char sep);

struct ListSort {
  ListColumn column = ListColumn::kSlot;
  bool ascending = true;
};

// The rows to show, as indexes into rows: those whose name holds the filter
// anywhere, Latin and Cyrillic letters matched whatever their case and "Ё"
// as "Е" (blanks around the filter ignored; an empty filter shows every row),
// and the row of the slot the filter names when it is a slot number; sorted by
// the column (numbers by value, names in Russian alphabetical order with "Ё"
// beside "Е", Latin before Cyrillic), ties by slot, ascending or descending.
std::vector<std::size_t> ListOrder(const std::vector<CatalogueRow>& rows, std::string_view filter,
                                   const ListSort& sort);

// What picking a row types into the slot chooser.
std::string PickedSlotText(const CatalogueRow& row);

}  // namespace diz
