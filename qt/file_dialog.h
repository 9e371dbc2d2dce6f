// The toolkit's own file dialog as the presenters ask for one (the report's
// save, the catalogue's CSV both ways): a title, the name proposed in the
// working folder, the kinds of file offered, the first chosen. Choosing
// another kind makes the proposed name end as that kind's files do.
//
//   AskFilePath(window, FileDialogMode::kSave, "Экспорт CSV", "DVI.csv", {kCsvKind})
//   // "Таблица CSV (*.csv)"; the path chosen (UTF-8), or none when cancelled
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handlers/report_menu.h"

namespace diz {

enum class FileDialogMode { kOpen, kSave };

std::optional<std::string> AskFilePath(QWidget* parent, FileDialogMode mode, std::string_view title,
                                       std::string_view proposed_name,
                                       const std::vector<ReportFileKind>& kinds);

}  // namespace diz
