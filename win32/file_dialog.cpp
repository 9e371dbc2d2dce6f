/*
 * Asks for a path with the system's save or open dialog, which blocks until it is closed, and
 * gives nullopt whenever the dialog returns without a choice.
 */
#include "win32/file_dialog.h"

// clang-format off
#include <commdlg.h>
// clang-format on

#include "win32/win32_text.h"

namespace diz::win32 {

std::optional<std::string> AskFilePath(HWND owner, FileDialog dialog, std::string_view title,
                                       std::string_view proposed_name,
                                       const std::vector<ReportFileKind>& kinds) {
  // "Текст (*.txt)\0*.txt\0...\0"
  std::wstring filter;
  for (const ReportFileKind& kind : kinds) {
    const std::wstring pattern = L"*" + Wide(kind.extension);
    filter += Wide(kind.name) + L" (" + pattern + L")" + L'\0' + pattern + L'\0';
  }
  filter += L'\0';
  const std::wstring caption = Wide(title);
  // The dialog wants the extension without its dot, ".txt" becoming "txt"; substr(1) throws on an
  // empty one, so the first kind must have an extension.
  const std::wstring extension = kinds.empty() ? L"" : Wide(kinds.front().extension.substr(1));
  std::wstring path = Wide(proposed_name);
  // The dialog reads the proposed name from this buffer and writes the chosen path over it, so it
  // is grown first and cut at the terminator afterwards.
  path.resize(32768);
  OPENFILENAMEW box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = owner;
  box.lpstrFilter = filter.c_str();
  box.lpstrFile = path.data();
  box.nMaxFile = static_cast<DWORD>(path.size());
  box.lpstrTitle = caption.c_str();
  box.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  box.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
              (dialog == FileDialog::kSave ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = dialog == FileDialog::kSave ? GetSaveFileNameW(&box) : GetOpenFileNameW(&box);
  if (!chosen) return std::nullopt;
  path.resize(wcslen(path.c_str()));
  return os::win32::Utf8(path);
}

}  // namespace diz::win32
