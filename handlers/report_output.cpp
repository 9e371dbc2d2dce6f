/*
 * Carries the report on screen, or the explanation of the last computation, to the clipboard, a
 * file or a printer. Take has Document build one Outgoing, which holds the page, the text and the
 * HTML ready made, so every form of one action shares one reading of the clock. Copying, Save and
 * Print then hand those ready parts to the view, and SaveTo joins the same path at Write without a
 * dialog. A failed print or write ends in the form's error box.
 */
#include "handlers/report_output.h"

#include <exception>
#include <stdexcept>

#include "catalogue/catalogue_file.h"
#include "handlers/form_design.h"
#include "platform/file.h"
#include "report/messages.h"
#include "text/cp1251.h"

namespace diz {

PrintedSheet SheetToPrint(const ReportSheet& sheet) {
  PrintedSheet printed;
  printed.document_name = sheet.caption;
  const std::vector<std::string> heading = SheetHeading(sheet);
  for (std::size_t i = 0; i < heading.size(); ++i) {
    // The role goes by position: three heading lines become kTitle, kHeading, kHeading, and an
    // empty heading gives a page without a title row.
    printed.rows.push_back({i == 0 ? SheetRole::kTitle : SheetRole::kHeading, heading[i]});
  }
  for (const std::string& line : sheet.lines) printed.rows.push_back({SheetRole::kBody, line});
  printed.footer = SheetFooter(sheet);
  return printed;
}

// A view whose MakesPdf answers true must override this; otherwise Write catches the throw and
// shows its text in the error box.
std::string ReportOutputView::PdfOf(const PrintedSheet&) {
  throw std::logic_error("this view makes no PDF");
}

// Save calls this outside any try block, so a view that answers true to SavesByDownload without
// overriding it lets the exception out through Take.
void ReportOutputView::Download(const std::string&, const std::string&) {
  throw std::logic_error("this view saves into files");
}

ReportOutput::ReportOutput(FormHandlers& form, ReportOutputView& view, Clock clock)
    : form_(form), view_(view), clock_(std::move(clock)), catalogue_(kCatalogueFileName) {}

std::optional<ReportAction> ReportOutput::ActionOfKey(char ctrl_key) {
  for (const ReportMenuEntry& entry : kReportMenu) {
    // 0 marks an entry without a Ctrl key; without the first test, a key of 0 would match such an
    // entry.
    if (entry.ctrl_key != 0 && entry.ctrl_key == ctrl_key) return entry.action;
  }
  return std::nullopt;
}

std::optional<ReportAction> ReportOutput::ActionOfFunctionKey(int number) {
  for (const ReportMenuEntry& entry : kReportMenu) {
    if (entry.function_key != 0 && entry.function_key == number) return entry.action;
  }
  return std::nullopt;
}

std::vector<ReportFileKind> ReportOutput::OfferedKinds() const {
  // The order counts, and the list must not be empty: Save takes the front kind's extension for
  // the name it proposes.
  if (view_.MakesPdf()) return {kReportPdf, kReportTextFile};
  return {kReportTextFile};
}

std::optional<ReportSheet> ReportOutput::ShownSheet() const {
  if (!form_.shown()) return std::nullopt;
  // Each call reads the clock anew, so two sheets of one report can bear different times.
  return SheetOf(*form_.shown(), kMaindizForm.caption, catalogue_, clock_());
}

namespace {

// The explanation for the clipboard as HTML: the heading's lines as
// paragraphs, the first in bold, then its lines as preformatted text.
std::string ExplanationHtml(const ExplanationSheet& sheet) {
  std::string html;
  for (std::size_t i = 0; i < sheet.heading.size(); ++i) {
    html += i == 0 ? "<p><b>" + HtmlText(sheet.heading[i]) + "</b></p>"
                   : "<p>" + HtmlText(sheet.heading[i]) + "</p>";
  }
  // Inside pre the blanks and line ends survive, which keeps the columns aligned without further
  // tags.
  html += "\n<pre>";
  for (const std::string& line : sheet.lines) html += HtmlText(line) + "\n";
  return html + "</pre>\n";
}

}  // namespace

// The file name goes out as a function pointer because the extension is settled later, in Save.
// Gives none when there is no report or no explanation.
std::optional<ReportOutput::Outgoing> ReportOutput::Document(OutputDocument document) const {
  if (document == OutputDocument::kReport) {
    const std::optional<ReportSheet> sheet = ShownSheet();
    if (!sheet) return std::nullopt;
    return Outgoing{SheetToPrint(*sheet), ReportText(sheet->lines),
                    ReportClipboardText(sheet->lines), ReportHtml(*sheet), ReportFileName};
  }
  const std::optional<Explanation> explanation = form_.Explain(form_.separator());
  if (!explanation) return std::nullopt;
  const ExplanationSheet sheet = SheetOfExplanation(*explanation, catalogue_, clock_());
  PrintedSheet page;
  page.document_name = ExplanationTitle(*explanation);
  for (std::size_t i = 0; i < sheet.heading.size(); ++i) {
    page.rows.push_back({i == 0 ? SheetRole::kTitle : SheetRole::kHeading, sheet.heading[i]});
  }
  for (const std::string& line : sheet.lines) page.rows.push_back({SheetRole::kBody, line});
  page.footer = sheet.footer;
  return Outgoing{std::move(page), ExplanationText(sheet.lines),
                  ExplanationClipboardText(sheet.lines), ExplanationHtml(sheet),
                  ExplanationFileName};
}

void ReportOutput::Take(ReportAction action, OutputDocument document) {
  if (action == ReportAction::kExplain) {
    // Handled before Document, since opening the window needs no sheet. The explainer is tested
    // because calling an empty std::function throws.
    if (explainer_ && form_.shown()) explainer_();
    return;
  }
  // The document and the clock once, whatever the dialogs take.
  const std::optional<Outgoing> out = Document(document);
  if (!out) return;
  switch (action) {
    case ReportAction::kCopy:
      view_.PutOnClipboard(out->clipboard_text, out->html);
      return;
    case ReportAction::kSave:
      Save(*out);
      return;
    case ReportAction::kPrint:
      Print(*out);
      return;
    // Already returned above; the case completes the switch.
    case ReportAction::kExplain:
      return;
  }
}

void ReportOutput::Save(const Outgoing& out) {
  const std::vector<ReportFileKind> kinds = OfferedKinds();
  const std::string proposed = out.file_name(kinds.front().extension);
  if (view_.SavesByDownload()) {
    // A download is the text file even where the view makes PDFs, so its name is built with the
    // text extension instead of the proposed one.
    view_.Download(Cp1251ToUtf8(out.file_name(kReportTextFile.extension)), out.text_file);
    return;
  }
  const std::optional<std::string> path = view_.AskSavePath(kReportSaveTitle, proposed, kinds);
  if (path) Write(*path, out);
}

void ReportOutput::Print(const Outgoing& out) {
  if (!view_.AskPrinter()) return;
  // The test is for a value, not for text: an empty reason still counts as a failure and brings up
  // the error box.
  if (const std::optional<std::string> failure = view_.Print(out.page)) {
    form_.ShowError(ReportNotPrinted(*failure));
  }
}

bool ReportOutput::SaveTo(const std::string& path) {
  const std::optional<Outgoing> out = Document(OutputDocument::kReport);
  // Before the first report this is false without an error box, because Write is not reached.
  return out && Write(path, *out);
}

bool ReportOutput::Write(const std::string& path, const Outgoing& out) {
  std::string failure;
  try {
    // The path decides the format, not the kind picked in the dialog; a PDF path in a view that
    // makes none receives the text. The bytes are complete before the file is touched, so a
    // failing PdfOf leaves an existing file as it was.
    const std::string bytes =
        WantsPdf(path) && view_.MakesPdf() ? view_.PdfOf(out.page) : out.text_file;
    const std::string_view chunks[] = {bytes};
    os::ReplaceFile(path, chunks);
    return true;
  } catch (const std::exception& e) {
    failure = Utf8ToCp1251(ErrorMessage(e));
  }
  form_.ShowError(ReportNotSaved(failure));
  return false;
}

}  // namespace diz
