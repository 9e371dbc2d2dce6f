/*
 * Fills a context menu with entries and turns the command chosen from it back into something to
 * do. An edit's entries use the edit control's messages as their command numbers, so a choice can
 * be sent straight back to the control, while a report entry's number leads to its action through
 * kReportMenu.
 */
#include "win32/edit_menu.h"

#include <string>

#include "win32/controls.h"
#include "win32/win32_text.h"

namespace diz::win32 {

void AppendEditEntries(HMENU menu, HWND edit, EditEntries which) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const UINT selected = start == end ? MF_GRAYED : 0;
  // Each entry's command is the message it sends the edit (EM_SETSEL: all of it).
  const auto add = [menu](UINT command, const wchar_t* text, UINT grayed = 0) {
    AppendMenuW(menu, command ? MF_STRING | grayed : MF_SEPARATOR, command, text);
  };
  if (which == EditEntries::kAll) {
    add(WM_UNDO, L"Отменить", SendMessageW(edit, EM_CANUNDO, 0, 0) ? 0 : MF_GRAYED);
    add(0, nullptr);
    add(WM_CUT, L"Вырезать", selected);
  }
  add(WM_COPY, L"Копировать", selected);
  if (which == EditEntries::kAll) {
    add(WM_PASTE, L"Вставить", IsClipboardFormatAvailable(CF_UNICODETEXT) ? 0 : MF_GRAYED);
    add(WM_CLEAR, L"Удалить", selected);
    add(0, nullptr);
  }
  add(EM_SETSEL, L"Выделить все");
}

// True means the command was one of the edit's and is done. These numbers must stay apart from the
// others in the same menu: EM_SETSEL is 177 and the WM_ messages here are 768 to 772, while report
// commands count up from 301.
bool TakeEditEntry(HWND edit, UINT chosen) {
  switch (chosen) {
    case WM_UNDO:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
      SendMessageW(edit, chosen, 0, 0);
      return true;
    case EM_SETSEL:
      // 0 to -1 selects the whole text.
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return true;
  }
  return false;
}

void AppendReportEntries(HMENU menu, std::span<const ReportMenuEntry> entries) {
  for (const ReportMenuEntry& entry : entries) {
    std::wstring text = Wide(entry.text);
    if (entry.ctrl_key) text += std::wstring(L"\tCtrl+") + static_cast<wchar_t>(entry.ctrl_key);
    if (entry.function_key) text += L"\tF" + std::to_wstring(entry.function_key);
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(ReportCommandId(entry.action)),
                text.c_str());
  }
}

std::optional<ReportAction> ReportActionOfCommand(UINT command) {
  for (const ReportMenuEntry& entry : kReportMenu) {
    if (command == static_cast<UINT>(ReportCommandId(entry.action))) return entry.action;
  }
  return std::nullopt;
}

}  // namespace diz::win32
