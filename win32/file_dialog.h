// The system's file dialogs (GetSaveFileNameW, GetOpenFileNameW) as the
// presenters ask for them: a title, the name proposed, the kinds of file
// offered (the first the default, its extension added to a name typed
// without one). Texts Windows-1251, the path chosen UTF-8.
//
//   AskFilePath(window, FileDialog::kSave, "Сохранить отчет", "Отчет.txt", {kReportTextFile})
//       // "C:\\Users\\op\\Отчет.txt" (UTF-8), or nullopt when cancelled
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// form_design.h before the handlers' other text headers (MinGW's GCC 12 and
// their constants: see tests/win32/replay_test.cpp).
#include "handlers/form_design.h"
// (the rest)
#include "handlers/report_menu.h"

namespace diz::win32 {

enum class FileDialog { kOpen, kSave };

std::optional<std::string> AskFilePath(HWND owner, FileDialog dialog, std::string_view title,
                                       std::string_view proposed_name,
                                       const std::vector<ReportFileKind>& kinds);

}  // namespace diz::win32
