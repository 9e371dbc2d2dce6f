/*
 * Runs one modal QFileDialog on the working folder and returns the path chosen, with each kind
 * offered as a name filter and a handler on the filter change keeping suffix and proposed name in
 * step with it.
 */
#include "qt/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "qt/qt_text.h"

namespace diz {

std::optional<std::string> AskFilePath(QWidget* parent, FileDialogMode mode, std::string_view title,
                                       std::string_view proposed_name,
                                       const std::vector<ReportFileKind>& kinds) {
  QFileDialog dialog(parent, ToQt(title), QDir::currentPath());
  const bool save = mode == FileDialogMode::kSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  for (const ReportFileKind& kind : kinds) {
    filters << ToQt(kind.name) + QStringLiteral(" (*") + ToQt(kind.extension) + QLatin1Char(')');
  }
  dialog.setNameFilters(filters);
  dialog.selectFile(ToQt(proposed_name));
  // mid(1) drops the extension's dot: ".csv" gives the suffix "csv", added to a name typed without
  // one.
  if (!kinds.empty()) dialog.setDefaultSuffix(ToQt(kinds.front().extension).mid(1));
  // filters and kinds share one order, so a filter's index finds its extension. Saving "a.b.csv"
  // and then choosing a ".txt" kind proposes "a.b.txt", as completeBaseName drops the last suffix
  // alone; when opening, the name stays as it was.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const qsizetype at = filters.indexOf(filter);
    if (at < 0) return;
    const QString extension = ToQt(kinds[static_cast<std::size_t>(at)].extension);
    dialog.setDefaultSuffix(extension.mid(1));
    const QStringList chosen = dialog.selectedFiles();
    if (save && !chosen.isEmpty()) {
      dialog.selectFile(QFileInfo(chosen.front()).completeBaseName() + extension);
    }
  });
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (parent) parent->window()->activateWindow();  // the window that asked, active again
  if (!chosen) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace diz
