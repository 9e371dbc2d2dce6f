// The identifiers of the window's child windows, so that a program driving the
// window (its tests) finds a control by its name in the design with GetDlgItem:
// each control's id is kFirstControlId plus its row in the design table
// (handlers/form_design.h); the up-down halves of the two choosers and the
// report menu's commands follow, then the command that opens the catalogue
// list (Ctrl+F, F4, "Каталог…"), the list window's own controls, the
// explanation window's text and class, and the catalogue's actions in the
// list window's menus.
//
//   ControlId("Memo1") == 101      ControlId("grup_SE") == 113
//   UpDownId(Chooser::kSlot) == 201
//   ReportCommandId(ReportAction::kSave) == 302
//   CatalogueCommandId(CatalogueAction::kRedo) == 602
//   ListViewColumn(ListColumnOf(EditField::nazv)) == 2
//   DesignRowOf(113)->name == "grup_SE"    DesignRowOf(7) == nullptr
#pragma once

#include "handlers/form_design.h"
// (after form_design.h: see tests/win32/replay_test.cpp)
#include "handlers/catalogue_list_presenter.h"
#include "handlers/report_menu.h"

namespace diz::win32 {

inline constexpr int kFirstControlId = 101;
inline constexpr int kFirstUpDownId = 201;
inline constexpr int kFirstReportCommandId = 301;
inline constexpr int kOpenListCommandId = 401;
inline constexpr int kListFilterId = 501;  // in the list window
inline constexpr int kListViewId = 502;
inline constexpr int kExplanationTextId = 503;  // in the explanation's window
inline constexpr wchar_t kExplanationWindowClass[] = L"ExplanationWindow";
inline constexpr int kFirstCatalogueCommandId = 601;

constexpr int ControlId(const FormControl& c) {
  return kFirstControlId + static_cast<int>(&c - kMaindizForm.controls.data());
}
constexpr int ControlId(std::string_view name) {
  return ControlId(kMaindizForm.Control(name));
}
constexpr int UpDownId(Chooser chooser) {
  return kFirstUpDownId + static_cast<int>(chooser);
}
constexpr int ReportCommandId(ReportAction action) {
  return kFirstReportCommandId + static_cast<int>(action);
}

constexpr int CatalogueCommandId(CatalogueAction action) {
  return kFirstCatalogueCommandId + static_cast<int>(action);
}

// The list's column of the ListView: after a placeholder of no width (the
// ListView draws its first column's texts to the left whatever the column's
// format), which holds the slot as each item's own text, a screen reader's
// name for the row.
constexpr int ListViewColumn(ListColumn column) {
  return 1 + static_cast<int>(column);
}

// The design's row of a control's id; nullptr for any other id.
constexpr const FormControl* DesignRowOf(int id) {
  const int row = id - kFirstControlId;
  if (row < 0 || row >= static_cast<int>(kMaindizForm.controls.size())) return nullptr;
  return &kMaindizForm.controls[static_cast<std::size_t>(row)];
}

static_assert(ControlId("Memo1") == 101 && ControlId("grup_SE") == 113);
static_assert(DesignRowOf(113)->name == "grup_SE" && DesignRowOf(7) == nullptr);
static_assert(UpDownId(Chooser::kSlot) == 201 && UpDownId(Chooser::kGroup) == 202);
static_assert(ReportCommandId(ReportAction::kSave) == 302);
static_assert(CatalogueCommandId(CatalogueAction::kRedo) == 602);
static_assert(ListViewColumn(ListColumnOf(EditField::nazv)) == 2);

}  // namespace diz::win32
