#include "handlers/report_output.h"

#include <exception>
#include <stdexcept>

#include "catalogue/catalogue_file.h"
#include "handlers/form_design.h"
#include "report/messages.h"
#include "text/cp1251.h"

namespace diz {

PrintedSheet SheetToPrint(const ReportSheet& sheet) {
  PrintedSheet printed;
  printed.document_name = sheet.caption;
  const std::vector<std::string> heading = SheetHeading(sheet);
  for (std::size_t i = 0; i < heading.size(); ++i) {
    printed.rows.push_back({i == 0 ? SheetRole::kTitle : SheetRole::kHeading, heading[i]});
  }
  for (const std::string& line : sheet.lines) printed.rows.push_back({SheetRole::kBody, line});
  printed.footer = SheetFooter(sheet);
  return printed;
}

std::string ReportOutputView::PdfOf(const PrintedSheet&) {
  throw std::logic_error("this view makes no PDF");
}

void ReportOutputView::Download(const std::string&, const std::string&) {
  throw std::logic_error("this view saves into files");
}

ReportOutput::ReportOutput(FormHandlers& form, ReportOutputView& view, Clock clock,
                           FileAccess files)
    : form_(form),
      view_(view),
      clock_(std::move(clock)),
      files_(files),
      catalogue_(kCatalogueFileName) {}

std::optional<ReportAction> ReportOutput::ActionOfKey(char ctrl_key) {
  for (const ReportMenuEntry& entry : kReportMenu) {
    if (entry.ctrl_key != 0 && entry.ctrl_key == ctrl_key) return entry.action;
  }
  return std::nullopt;
}

std::vector<ReportFileKind> ReportOutput::OfferedKinds() const {
  if (view_.MakesPdf()) return {kReportPdf, kReportTextFile};
  return {kReportTextFile};
}

std::optional<ReportSheet> ReportOutput::ShownSheet() const {
  if (!form_.shown()) return std::nullopt;
  return SheetOf(*form_.shown(), kMaindizForm.caption, catalogue_, clock_());
}

void ReportOutput::Take(ReportAction action) {
  // The report and the clock once, whatever the dialogs take.
  const std::optional<ReportSheet> sheet = ShownSheet();
  if (!sheet) return;
  switch (action) {
    case ReportAction::kCopy:
      Copy(*sheet);
      return;
    case ReportAction::kSave:
      Save(*sheet);
      return;
    case ReportAction::kPrint:
      Print(*sheet);
      return;
  }
}

void ReportOutput::Copy(const ReportSheet& sheet) {
  view_.PutOnClipboard(ReportClipboardText(sheet.lines), ReportHtml(sheet));
}

void ReportOutput::Save(const ReportSheet& sheet) {
  const std::vector<ReportFileKind> kinds = OfferedKinds();
  const std::string proposed = ReportFileName(kinds.front().extension);
  if (view_.SavesByDownload()) {
    view_.Download(Cp1251ToUtf8(proposed), ReportText(sheet.lines));
    return;
  }
  const std::optional<std::string> path = view_.AskSavePath(kReportSaveTitle, proposed, kinds);
  if (path) Write(*path, sheet);
}

void ReportOutput::Print(const ReportSheet& sheet) {
  if (!view_.AskPrinter()) return;
  if (const std::optional<std::string> failure = view_.Print(SheetToPrint(sheet))) {
    form_.ShowError(ReportNotPrinted(*failure));
  }
}

bool ReportOutput::SaveTo(const std::string& path) {
  const std::optional<ReportSheet> sheet = ShownSheet();
  return sheet && Write(path, *sheet);
}

std::string ReportOutput::FileBytes(const std::string& path, const ReportSheet& sheet) {
  if (WantsPdf(path) && view_.MakesPdf()) return view_.PdfOf(SheetToPrint(sheet));
  return ReportText(sheet.lines);
}

bool ReportOutput::Write(const std::string& path, const ReportSheet& sheet) {
  std::string failure;
  try {
    files_.write(path, FileBytes(path, sheet));
    return true;
  } catch (const std::exception& e) {
    failure = Utf8ToCp1251(ErrorMessage(e));
  }
  form_.ShowError(ReportNotSaved(failure));
  return false;
}

}  // namespace diz
