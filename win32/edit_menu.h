// The context menus of the window's text controls: an edit's own entries,
// as Windows' edit menu offers them, and the entries of a menu table of the
// core's (kReportMenu, kExplanationMenu) with their keys' names after a tab,
// each entry chosen by the command it returns from TrackPopupMenu.
//
//   HMENU menu = CreatePopupMenu();
//   AppendEditEntries(menu, memo, EditEntries::kRead);   // Копировать, Выделить все
//   AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
//   AppendReportEntries(menu, kReportMenu);              // "Сохранить отчет…\tCtrl+S", ...
//   const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | ..., x, y, 0, window, nullptr);
//   if (!TakeEditEntry(memo, chosen)) action = ReportActionOfCommand(chosen);
#pragma once

#include <windows.h>

#include <optional>
#include <span>

// form_design.h before the handlers' other text headers (MinGW's GCC 12 and
// their constants: see tests/win32/replay_test.cpp).
#include "handlers/form_design.h"
// (the rest)
#include "handlers/report_menu.h"

namespace diz::win32 {

// Which of the edit's entries: Windows' whole edit menu (Отменить, Вырезать,
// Копировать, Вставить, Удалить, Выделить все), or, of a text that is read,
// Копировать and Выделить все.
enum class EditEntries { kRead, kAll };

void AppendEditEntries(HMENU menu, HWND edit, EditEntries which);

// The entry chosen, when it was one of the edit's own: done in the edit.
bool TakeEditEntry(HWND edit, UINT chosen);

// The entries of a menu table, commands ReportCommandId(their action).
void AppendReportEntries(HMENU menu, std::span<const ReportMenuEntry> entries);

// The action of a command AppendReportEntries gave; none for another.
std::optional<ReportAction> ReportActionOfCommand(UINT command);

}  // namespace diz::win32
