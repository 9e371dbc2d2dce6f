// The browser edition's binding: what the page (page.js) calls in the core,
// through embind. The page holds the controls and their texts; every rule of
// the window (its design, its handlers, the spin edits, the edits' first
// line, the number texts, the report's ways out, the catalogue's checks, the
// export) is the core's.
//
// Texts cross as JavaScript strings (UTF-8 here) and are Windows-1251 inside,
// as at the Qt window's edge; bytes (DVI.Tex, diz0.PAS) cross as Uint8Array.
// The page asks the design table for its controls (design()), and runs the
// window's handlers through FormHandlers over a view of the page: it hands in
// the texts its edits and choosers hold, by control name, and gets back what
// to show: {show: {control: text}, maxima: {chooser: maximum}, stored, box}.
//
//   const M = await createDizModule();
//   M.useDecimalMark(",");                        // "," (from the browser's language)
//   M.useProgramFile("/diz.js");                  // error boxes captioned "diz"
//   M.startWith(null);                            // the built-in table
//   M.design().controls[8]                        // {name: "Button2", kind: "button",
//                                                 //  text: "Изменения", ...}
//   M.activate({SpinEdit1: "1", grup_SE: "1", ...}).show.Label3   // "50 % Группа № 1"
//   M.runEvent("Button2", {...texts, mat_LabeledEdit: "abc"}).box
//       // {caption: "diz", text: "'abc' is not a valid integer value."}
//   M.reportText()                                // the 19 lines, UTF-8, CR LF each
//   M.catalogueImage().length                     // 5040
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_csv.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"
#include "handlers/catalogue_list.h"
#include "handlers/edit_rules.h"
#include "handlers/form_design.h"
#include "handlers/form_handlers.h"
#include "handlers/report_menu.h"
#include "handlers/spin_rules.h"
#include "report/messages.h"
#include "report/report_sheet.h"
#include "text/cp1251.h"
#include "text/numtext.h"

namespace diz {
namespace {

using emscripten::val;

// A text from the page (UTF-8) as the core holds it (Windows-1251).
std::string FromPage(const std::string& utf8) {
  return Utf8ToCp1251(utf8);
}

// A text of the core (Windows-1251) as the page's string.
val ToPage(std::string_view cp1251) {
  return val(Cp1251ToUtf8(cp1251));
}

// A copy of the bytes as a Uint8Array of the page's own.
val Bytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(size, bytes));
}

val ErrorObject(const std::exception& e) {
  val outcome = val::object();
  outcome.set("error", ToPage(MessageBoxText(ErrorMessage(e))));
  return outcome;
}

// ---- The design table, as the page builds on it

// The control that shows the report, and the text beside a control that
// names it (Label3 beside grup_SE).
const FormControl& ReportControl() {
  for (const FormControl& c : kMaindizForm.controls) {
    if (c.kind == ControlKind::kMemo) return c;
  }
  throw std::out_of_range("no report in the design");
}

const FormControl& LabelOf(const FormControl& control) {
  for (const FormControl& c : kMaindizForm.controls) {
    if (c.labels == control.name) return c;
  }
  throw std::out_of_range("no label of that control in the design");
}

// Each control: name, kind, text, tab order, limits; the chooser it is
// ("slot", "group" or ""), whether it holds an edit field, whether its event
// runs a handler (runEvent) or closes the window.
val Design() {
  val controls = val::array();
  for (const FormControl& c : kMaindizForm.controls) {
    val control = val::object();
    control.set("name", ToPage(c.name));
    control.set("kind", val(std::string(KindName(c.kind))));
    control.set("text", ToPage(c.text));
    control.set("tabOrder", c.tab_order);
    control.set("minimum", c.minimum);
    control.set("maximum", c.maximum);
    control.set("chooser", val(!c.chooser ? "" : *c.chooser == Chooser::kSlot ? "slot" : "group"));
    control.set("field", c.field.has_value());
    control.set("closes", c.handler == Handler::kClose);
    control.set("runs", c.handler != Handler::kNone && c.handler != Handler::kClose);
    control.set("accessibleName", ToPage(AccessibleName(c)));
    controls.call<void>("push", control);
  }
  val design = val::object();
  design.set("caption", ToPage(kMaindizForm.caption));
  design.set("controls", controls);
  return design;
}

// ---- The page's controls as the handlers see them

// The view of one handler's run: the texts the page handed in, by control
// name, and what the handlers show, collected for the page.
class PageView : public FormView {
 public:
  void HandIn(const val& texts) {
    texts_ = texts;
    show_ = val::object();
    maxima_ = val::object();
    box_ = val::undefined();
  }

  std::string EditText(EditField field) const override {
    return TextOf(kMaindizForm.EditControl(field));
  }
  std::string ChooserText(Chooser chooser) const override {
    return TextOf(kMaindizForm.ChooserControl(chooser));
  }
  void SetEditText(EditField field, const std::string& text) override {
    Show(kMaindizForm.EditControl(field), text);
  }
  void SetReportLines(const std::array<std::string, kReportLines>& lines) override {
    std::string text = lines.front();  // one line under the other
    for (std::size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
    Show(ReportControl(), text);
  }
  void SetGroupText(const std::string& text) override {
    Show(LabelOf(kMaindizForm.ChooserControl(Chooser::kGroup)), text);
  }
  void SetChooserMaximum(Chooser chooser, int maximum) override {
    maxima_.set(Cp1251ToUtf8(kMaindizForm.ChooserControl(chooser).name), maximum);
  }
  void ShowErrorBox(const std::string& caption, const std::string& text) override {
    box_ = val::object();
    box_.set("caption", ToPage(caption));
    box_.set("text", ToPage(text));
  }

  // What to show, and whether the catalogue took a store.
  val Outcome(bool stored) const {
    val outcome = val::object();
    outcome.set("show", show_);
    outcome.set("maxima", maxima_);
    outcome.set("stored", stored);
    if (!box_.isUndefined()) outcome.set("box", box_);
    return outcome;
  }

 private:
  std::string TextOf(const FormControl& c) const {
    const val text = texts_[Cp1251ToUtf8(c.name)];
    return text.isString() ? FromPage(text.as<std::string>()) : std::string();
  }
  void Show(const FormControl& c, const std::string& text) {
    show_.set(Cp1251ToUtf8(c.name), ToPage(text));
  }

  val texts_ = val::object();
  val show_ = val::object();
  val maxima_ = val::object();
  val box_ = val::undefined();
};

// The page's catalogue (its loaded catalogue is what the browser's storage
// held when last read or written) and the window's handlers working on it.
struct Session {
  RunCatalogue run;
  PageView view;
  std::optional<FormHandlers> form;
  std::string program = "diz";                 // the module's file, which captions the error box
  std::string catalogue = kCatalogueFileName;  // the catalogue's file name

  void Start(const Catalogue& cat, const std::string& name) {
    form.reset();
    run.Start(cat);
    catalogue = name;
    form.emplace(run, view, program);
  }
  FormHandlers& Form() {
    if (!form) Start(dvi_, kCatalogueFileName);
    return *form;
  }
};

Session& TheSession() {
  static Session session;
  return session;
}

// The separator from the browser language's decimal mark (one Windows-1251
// character, else "."); it is the one every later call uses.
std::string UseDecimalMark(const std::string& utf8_mark) {
  SetDecimalSep(DecimalSepOf(utf8_mark));
  return Cp1251ToUtf8(std::string(1, DecimalSep()));
}

// The module's file (its path in the page's address), whose name captions
// the error box as the program file's does on the desktop; before a start.
void UseProgramFile(const std::string& path) {
  TheSession().program = FromPage(path);
}

std::string ErrorBoxCaption() {
  return Cp1251ToUtf8(ApplicationTitle(TheSession().program));
}

// A fresh start on a catalogue image (the browser's stored DVI.Tex, or an
// opened file named name), or on the built-in table when image is null. An
// image of fewer than 90 whole records is refused and nothing changes.
val StartOn(const val& image, const std::string& name) {
  try {
    const std::string cp1251_name = FromPage(name);
    TheSession().Start(image.isNull() || image.isUndefined()
                           ? dvi_
                           : CatalogueFromImage(image.as<std::string>(), cp1251_name),
                       cp1251_name);
  } catch (const std::exception& e) {
    return ErrorObject(e);
  }
  return val::object();
}

val StartWith(const val& image) {
  return StartOn(image, kCatalogueFileName);
}

// What a store changes: the working catalogue's bytes and the slots marked.
std::string CatalogueState(const RunCatalogue& run) {
  std::string state(reinterpret_cast<const char*>(run.working().bytes()), Catalogue::kBytes);
  for (int k = 1; k <= SAM40; ++k) state += run.stored().Contains(k) ? '1' : '0';
  return state;
}

// One handler of the window, run on the texts the page's controls hold.
val Run(Handler handler, const val& texts) {
  Session& s = TheSession();
  FormHandlers& form = s.Form();
  const std::string before = CatalogueState(s.run);
  s.view.HandIn(texts);
  form.Run(handler);
  return s.view.Outcome(CatalogueState(s.run) != before);
}

// The window's first showing.
val Activate(const val& texts) {
  return Run(Handler::kFormActivate, texts);
}

// The handler of a control's event (a click, a spin edit's change).
val RunEvent(const std::string& control, const val& texts) {
  return Run(kMaindizForm.Control(FromPage(control)).handler, texts);
}

// The bytes the desktop program writes for the working catalogue.
val CatalogueImage() {
  return Bytes(TheSession().run.working().bytes(), Catalogue::kBytes);
}

val SourceTable() {
  const std::string text = SourceTableText(TheSession().run.working());
  return Bytes(text.data(), text.size());
}

// A save into the browser's storage, as the desktop's save at the end of a run
// (RunCatalogue::Merge): now is what the storage holds at this moment (another tab
// of the page may have saved since), or null. The slots this page stored into
// are laid over it; the result becomes the working catalogue and the page
// writes it. gaveWay names the slots whose other version was lost, or is "".
val MergeForSave(const val& now) {
  Session& s = TheSession();
  std::optional<Catalogue> stored_now;
  if (!now.isNull() && !now.isUndefined()) {
    const std::string bytes = now.as<std::string>();
    if (bytes.size() == Catalogue::kBytes) stored_now = CatalogueFromImage(bytes);
  }
  const std::vector<int> gave_way = s.run.Merge(stored_now ? &*stored_now : nullptr);
  val result = val::object();
  result.set("image", CatalogueImage());
  result.set("gaveWay",
             gave_way.empty() ? val("") : ToPage(GaveWayLine("diz", kCatalogueFileName, gave_way)));
  return result;
}

// The spin edits' rules (handlers/spin_rules.h); spinCorrection gives null
// when the text stays.
int SpinValueOf(const std::string& text, int minimum) {
  return SpinValue(FromPage(text), minimum);
}

std::string SpinStepOf(const std::string& text, int delta, int minimum, int maximum) {
  return Cp1251ToUtf8(SpinStep(FromPage(text), delta, minimum, maximum));
}

val SpinCorrectionOf(const std::string& text, int minimum, int maximum) {
  const std::optional<std::string> corrected = SpinCorrection(FromPage(text), minimum, maximum);
  return corrected ? ToPage(*corrected) : val::null();
}

bool SpinAcceptsChar(int code_point) {
  return SpinAccepts(static_cast<char32_t>(code_point), DecimalSep());
}

// The edits' first-line rule (handlers/edit_rules.h), on the page's UTF-16 texts.
val KeepFirstLineOf(const std::u16string& before, const std::u16string& after, int cursor) {
  const EditText kept = KeepFirstLine(before, after, static_cast<std::size_t>(cursor));
  val result = val::object();
  result.set("text", kept.text);
  result.set("cursor", static_cast<int>(kept.cursor));
  return result;
}

}  // namespace
}  // namespace diz

EMSCRIPTEN_BINDINGS(diz) {
  using namespace emscripten;
  function("design", &diz::Design);
  function("useDecimalMark", &diz::UseDecimalMark);
  function("useProgramFile", &diz::UseProgramFile);
  function("errorBoxCaption", &diz::ErrorBoxCaption);
  function("startWith", &diz::StartWith);
  function("startOn", &diz::StartOn);
  function("activate", &diz::Activate);
  function("runEvent", &diz::RunEvent);
  function("catalogueImage", &diz::CatalogueImage);
  function("sourceTable", &diz::SourceTable);
  function("mergeForSave", &diz::MergeForSave);
  function("spinValue", &diz::SpinValueOf);
  function("spinStep", &diz::SpinStepOf);
  function("spinCorrection", &diz::SpinCorrectionOf);
  function("spinAccepts", &diz::SpinAcceptsChar);
  function("keepFirstLine", &diz::KeepFirstLineOf);
}

// ---- The report on screen leaving the page (report/report_sheet.h)
//
// The report the handlers showed last (a handler that ended in the error box
// leaves it as it was), or null before the first:
//
//   M.reportText()             // Uint8Array: "50 % Группа № 1\r\nНАЗВАНИЕ ДВИГАТЕЛЯ K84EF\r\n..."
//   M.reportSheet().heading    // ["Расчет времени судового дизеля", "Дата: 15.12.2026 15:24",
//                              //  "Каталог: DVI.Tex",
//                              //  "Двигатель № 1 в каталоге, группа нагрузки 1"]
//   M.reportClipboard()        // {text: the lines with CR LF, html: the table}
//   M.reportFileName(".txt")   // "Отчет.txt"

namespace diz {
namespace {

LocalTime Now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

// The sheet of the report on screen, dated now; none before the first report.
std::optional<ReportSheet> SheetOnScreen() {
  Session& s = TheSession();
  if (!s.form || !s.form->shown()) return std::nullopt;
  return SheetOf(*s.form->shown(), kMaindizForm.caption, s.catalogue, Now());
}

val ReportTextBytes() {
  const std::optional<ReportSheet> sheet = SheetOnScreen();
  if (!sheet) return val::null();
  const std::string text = ReportText(sheet->lines);
  return Bytes(text.data(), text.size());
}

// What a printed page shows: the heading's lines, the report's, the footer.
val ReportSheetObject() {
  const std::optional<ReportSheet> sheet = SheetOnScreen();
  if (!sheet) return val::null();
  val heading = val::array();
  for (const std::string& line : SheetHeading(*sheet)) heading.call<void>("push", ToPage(line));
  val lines = val::array();
  for (const std::string& line : sheet->lines) lines.call<void>("push", ToPage(line));
  val result = val::object();
  result.set("heading", heading);
  result.set("lines", lines);
  result.set("footer", ToPage(SheetFooter(*sheet)));
  return result;
}

// "Копировать отчет": the plain text and the HTML table for the clipboard.
val ReportClipboard() {
  const std::optional<ReportSheet> sheet = SheetOnScreen();
  if (!sheet) return val::null();
  val result = val::object();
  result.set("text", ToPage(ReportClipboardText(sheet->lines)));
  result.set("html", val(ReportHtml(*sheet)));
  return result;
}

std::string ReportFileNameOf(const std::string& extension) {
  return Cp1251ToUtf8(ReportFileName(extension));
}

}  // namespace
}  // namespace diz

EMSCRIPTEN_BINDINGS(diz_report) {
  using namespace emscripten;
  function("reportText", &diz::ReportTextBytes);
  function("reportSheet", &diz::ReportSheetObject);
  function("reportClipboard", &diz::ReportClipboard);
  function("reportFileName", &diz::ReportFileNameOf);
}

// ---- The catalogue as CSV, both ways (catalogue/catalogue_csv.h)
//
//   M.catalogueCsv()                        // "slot,nazv,obor0,...\r\n1,K84EF,121,..."
//   M.importCsv(bytes, "fleet.csv")         // {} and the rows stored into their slots, or
//                                           // {errors: ["fleet.csv:2: bb: '256' is ..."]}
//   M.importCsv(null, "huge.csv")           // a file over maxCsvBytes, refused unread

namespace diz {
namespace {

// The working catalogue as CSV, names in UTF-8; in the form of the page's
// separator: "," as the decimal mark and ";" between cells when the separator
// is ",", as a spreadsheet of that language reads it; else "." and ",".
val CatalogueCsvBytes() {
  CsvWriteOptions options;
  options.decimal_comma = DecimalSep() == ',';
  const std::string csv = CatalogueCsv(TheSession().run.working(), options);
  return Bytes(csv.data(), csv.size());
}

// A CSV file's bytes, named name (the file's own name, UTF-8, as it appears in
// the messages), read and checked as diztable --import-csv does: the mark and
// the encoding detected. Without errors each row is stored into its slot of
// the working catalogue and the slot marked, so the next save lays it over
// what another tab saved; with errors nothing changes. bytes null stands for
// a file larger than maxCsvBytes that the page did not read: the core's own
// refusal of such a file, given a stand-in of one byte too many.
val ImportCsv(const val& bytes, const std::string& name) {
  const std::string csv = bytes.isNull() || bytes.isUndefined()
                              ? std::string(kMaxCsvBytes + 1, '\0')
                              : bytes.as<std::string>();
  const CsvRows in = ReadCatalogueCsv(csv, name);
  val outcome = val::object();
  if (!in.errors.empty()) {
    val errors = val::array();
    for (const std::string& error : in.errors) errors.call<void>("push", val(error));
    outcome.set("errors", errors);
    return outcome;
  }
  Session& s = TheSession();
  s.Form();
  StoreCsvRows(in.rows, s.run);
  return outcome;
}

}  // namespace
}  // namespace diz

EMSCRIPTEN_BINDINGS(diz_csv) {
  using namespace emscripten;
  constant("maxCsvBytes", static_cast<double>(diz::kMaxCsvBytes));
  function("catalogueCsv", &diz::CatalogueCsvBytes);
  function("importCsv", &diz::ImportCsv);
}

// ---- The catalogue as a list to find an engine in (handlers/catalogue_list.h)
//
// The rows the list shows, filtered and sorted by the core, each with its
// cells' texts (the separator in force), the mark of a slot this run stored
// into, and what picking it types into the slot chooser:
//
//   M.catalogueList("rnd", 2, false)   // column 2 (the speed), descending
//       // [{slot: 6, cells: ["6", "RND90", "122", ...], mark: "", pick: "6"}, ...]

namespace diz {
namespace {

val CatalogueList(const std::string& filter, int column, bool ascending) {
  Session& s = TheSession();
  s.Form();
  if (column < 0 || column >= kListColumns) column = 0;
  const std::vector<CatalogueRow> rows = CatalogueRows(s.run, DecimalSep());
  val list = val::array();
  for (std::size_t i :
       ListOrder(rows, FromPage(filter), {static_cast<ListColumn>(column), ascending})) {
    const CatalogueRow& row = rows[i];
    val cells = val::array();
    for (const std::string& text : row.texts) cells.call<void>("push", ToPage(text));
    val shown = val::object();
    shown.set("slot", row.slot);
    shown.set("cells", cells);
    shown.set("mark", row.stored ? ToPage(kListStoredMark) : val(""));
    shown.set("pick", ToPage(PickedSlotText(row)));
    list.call<void>("push", shown);
  }
  return list;
}

}  // namespace
}  // namespace diz

EMSCRIPTEN_BINDINGS(diz_list) {
  using namespace emscripten;
  function("catalogueList", &diz::CatalogueList);
}
