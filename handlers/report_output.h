// The report's way out of a window, once for every front end: the menu's
// actions (copy, save, print, kReportMenu in report_menu.h), the sheet and the
// clock taken once per action, the kinds of file a save offers, the file's
// writing and what the error box says when it fails, and the printed sheet's
// one layout. A front end gives its dialogs, its clipboard and its painter as
// a ReportOutputView and hands each menu entry or Ctrl key to Take.
//
//   class View : public ReportOutputView { ... the toolkit's dialogs and painter ... };
//   ReportOutput out(form, view);          // form: the window's FormHandlers
//   out.Take(ReportAction::kSave);         // view.AskSavePath("Сохранить отчет", "Отчет.pdf",
//                                          //   {PDF, Текст}) when the view makes PDFs, else
//                                          //   ("Сохранить отчет", "Отчет.txt", {Текст});
//                                          // then the file written: the report's lines as
//                                          // UTF-8 text, or view.PdfOf(sheet) for a ".pdf"
//   // a folder that cannot be written: the error box "Не удалось записать отчет:
//   //   /ro/Отчет.txt: open: Permission denied."
//   out.Take(ReportAction::kPrint);        // view.AskPrinter(), then view.Print(sheet)
//   out.Take(ReportAction::kCopy);         // view.PutOnClipboard(lines with CR LF, HTML table)
//
// Every action takes the report on screen (FormHandlers::shown(): the last one
// computed, which a failed handler leaves as it was) and does nothing before
// the first report; or, from the explanation's window, the explanation of the
// last computation (FormHandlers::Explain) the same ways, its page headed
// "Как рассчитано", its file proposed as "Как рассчитано.txt". "Как
// рассчитано…" (F1) opens that window through the opener set by its presenter
// (explanation_presenter.h). Texts are Windows-1251, paths UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handlers/form_handlers.h"
#include "handlers/report_menu.h"
#include "platform/clock.h"
#include "report/report_sheet.h"

namespace diz {

// The printed sheet's layout, which every painter follows (QPainter, GDI, the
// page's print style): sizes in points, the margin in millimetres on every
// side of the paper. From the top: the title (bold), the heading's other lines,
// a gap, the body's lines; the footer stands on the last line above the bottom
// margin. A body line wider than the space between the margins wraps at its
// blanks; titles, heading lines and the footer do not wrap.
struct SheetLayout {
  int margin_mm;
  int title_points;
  int heading_points;
  int body_points;
  int footer_points;
  int gap_points;  // between the heading and the body
};
inline constexpr SheetLayout kSheetLayout = {20, 14, 10, 11, 9, 12};

enum class SheetRole { kTitle, kHeading, kBody };
struct SheetRow {
  SheetRole role;
  std::string text;
  friend bool operator==(const SheetRow&, const SheetRow&) = default;
};

// What a painter paints, top to bottom, and what names the print job or PDF.
struct PrintedSheet {
  std::string document_name;
  std::vector<SheetRow> rows;
  std::string footer;
};

// The report's sheet as painted: the heading's first line the title, its
// others the heading, the 19 lines the body, the version as the footer; the
// document named after the window's caption.
//   SheetToPrint(sheet).rows[1] == {SheetRole::kHeading, "Дата: 15.12.2026 15:24"}
PrintedSheet SheetToPrint(const ReportSheet& sheet);

// A front end's dialogs, clipboard and painter for the report's way out.
class ReportOutputView {
 public:
  // The save dialog: its title, the file name it proposes (in the folder it
  // opens in), the kinds it offers, the first proposed. The path chosen
  // (UTF-8), or none when cancelled.
  virtual std::optional<std::string> AskSavePath(std::string_view title,
                                                 std::string_view proposed_name,
                                                 const std::vector<ReportFileKind>& kinds) = 0;
  // Whether the view makes a PDF page; a save offers PDF only where it does.
  virtual bool MakesPdf() const { return false; }
  // The sheet as a PDF's bytes (called only where MakesPdf); throws on failure.
  virtual std::string PdfOf(const PrintedSheet& sheet);
  // A page has no folders: a save is handed over as a download of that name
  // instead of a dialog and a file (the browser's own download asks where).
  virtual bool SavesByDownload() const { return false; }
  virtual void Download(const std::string& name, const std::string& bytes);
  // The print dialog: true when a printer was chosen and the page may go.
  virtual bool AskPrinter() = 0;
  // The sheet painted on the printer chosen; the reason it failed (possibly
  // empty), or none when it was printed.
  virtual std::optional<std::string> Print(const PrintedSheet& sheet) = 0;
  // The clipboard's text (Windows-1251, each line ended by CR LF) and, beside
  // it, an HTML fragment in UTF-8.
  virtual void PutOnClipboard(const std::string& text, const std::string& html) = 0;

 protected:
  ~ReportOutputView() = default;
};

// What goes out: the report on screen or the explanation of the last computation.
enum class OutputDocument { kReport, kExplanation };

class ReportOutput {
 public:
  using Clock = std::function<LocalTime()>;

  // form: the window's handlers, whose report on screen goes out and whose
  // error box says a failure; view: the dialogs, clipboard and painter. Both
  // must outlive this. clock: the time a sheet is dated with.
  ReportOutput(FormHandlers& form, ReportOutputView& view, Clock clock = os::LocalNow);

  // The catalogue file's name the heading shows (DVI.Tex unless a front end
  // opened another).
  void SetCatalogueName(std::string name) { catalogue_ = std::move(name); }

  // The action of a menu entry or of its key, on the report on screen or on
  // the explanation (its window's menu, kExplanationMenu).
  void Take(ReportAction action, OutputDocument document = OutputDocument::kReport);

  // What kExplain opens (the explanation presenter sets it).
  void SetExplainer(std::function<void()> open) { explainer_ = std::move(open); }

  // The action a Ctrl key, a function key stands for in the report's window:
  // ActionOfKey('S') == ReportAction::kSave, ActionOfFunctionKey(1) == kExplain.
  static std::optional<ReportAction> ActionOfKey(char ctrl_key);
  static std::optional<ReportAction> ActionOfFunctionKey(int number);

  // The kinds of file a save offers this view: PDF first where it makes them,
  // then text.
  std::vector<ReportFileKind> OfferedKinds() const;

  // The report on screen as a sheet dated now; none before the first report.
  std::optional<ReportSheet> ShownSheet() const;

  // The report on screen written to path as Take(kSave) writes it once the
  // dialog has given the path; false, after the error box, when it could not be.
  bool SaveTo(const std::string& path);

 private:
  // A document as it goes out, made once per action: its printed page, its
  // text file, the clipboard's text and HTML, its file name but for the ending.
  struct Outgoing {
    PrintedSheet page;
    std::string text_file, clipboard_text, html;
    std::string (*file_name)(std::string_view extension);
  };
  std::optional<Outgoing> Document(OutputDocument document) const;
  void Save(const Outgoing& out);
  void Print(const Outgoing& out);
  bool Write(const std::string& path, const Outgoing& out);

  FormHandlers& form_;
  ReportOutputView& view_;
  Clock clock_;
  std::string catalogue_;
  std::function<void()> explainer_;
};

}  // namespace diz
