// The browser edition's binding: what the page (page.js) calls in the core,
// through embind. The page holds the controls and their texts; every rule of
// the window (its design, its handlers, the spin edits, the edits' first
// line, the number texts, the report's way out, the catalogue list and the
// catalogue's actions, the explanation, the catalogue's checks, the export)
// is the core's.
//
// Texts cross as JavaScript strings (UTF-8 here) and are Windows-1251 inside,
// as at the Qt window's edge; bytes (DVI.Tex, diz0.PAS, a CSV file) cross as
// Uint8Array. The page asks the design table for its controls (design()) and
// hands every event to the core: the window's handlers (FormHandlers), the
// report's way out (ReportOutput), the catalogue list (CatalogueListPresenter)
// and the explanation's window (ExplanationPresenter) run over one view of the
// page, PageView. Each call takes the texts the page's edits and choosers
// hold, by control name, and gives back an outcome, what the page is to do
// now:
//
//   {show: {control: text}, maxima: {chooser: maximum}, boxes: [{caption, text}],
//    downloads: [{name, bytes}], print: {documentName, rows: [{role, text}], footer},
//    clipboard: {text, html}, chooseCsv: true, taken: true, stored: true,
//    list: {window: "shown" | "closed", filter, rows: [{slot, stored, cells}],
//           sort: {column, ascending}, selected, focus: "filter" | "rows"},
//    explanation: {window: "shown" | "closed", title, text},
//    actions: [{action, menu, text, enabled, keys}]}
//
// (only what happened is there; actions always: the catalogue's actions as
// they stand). "stored": the run's catalogue changed (a store, an undo or a
// redo, a CSV import), which the page then saves into the browser's storage.
//
//   const M = await createDizModule();
//   M.useDecimalMark(",");                        // "," (from the browser's language)
//   M.useProgramFile("/diz.js");                  // error boxes captioned "diz"
//   M.startWith(null);                            // the built-in table
//   M.design().controls[8]                        // {name: "Button2", kind: "button",
//                                                 //  text: "Изменения", ...}
//   M.activate({SpinEdit1: "1", grup_SE: "1", ...}).show.Label3   // "50 % Группа № 1"
//   M.runEvent("Button2", {...texts, mat_LabeledEdit: "abc"}).boxes[0]
//       // {caption: "diz", text: "'abc' is not a valid integer value."}
//   M.reportKey("KeyS", true, texts).downloads[0].name  // "Отчет.txt"
//   M.listOpen(texts).list.focus                  // "filter"
//   M.listKey("rows", "PageUp", 20, texts).taken  // true: the page's own handling must not follow
//   M.catalogueImage().length                     // 5040
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue_csv.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"
#include "handlers/catalogue_list.h"
#include "handlers/catalogue_list_presenter.h"
#include "handlers/edit_rules.h"
#include "handlers/explanation_presenter.h"
#include "handlers/file_access.h"
#include "handlers/form_design.h"
#include "handlers/form_handlers.h"
#include "handlers/report_menu.h"
#include "handlers/report_output.h"
#include "handlers/spin_rules.h"
#include "report/messages.h"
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

// ---- The page as the core's views see it

// The page's window, its report's way out, its catalogue list and its
// explanation's window, as one view: it reads the texts the page handed in for the call, by control
// name, and collects for the page what the core shows, hands over and asks during the call (the
// outcome above). A page has no folders and no printer of its own: a save is a download, the print
// dialog is the browser's (the page prints once it has the sheet), and a CSV file to import comes
// from the page's file input (chooseCsv), which hands its bytes to ImportCsv; the presenters are
// given no files (NoFiles), so the module holds none of the platform's file calls.
class PageView : public FormView,
                 public ReportOutputView,
                 public CatalogueListView,
                 public ExplanationView {
 public:
  // Before each call: the texts the page's controls hold now, and how many
  // of the list's rows its scroll box shows.
  void HandIn(const val& texts, int rows_per_page) {
    texts_ = texts.isUndefined() || texts.isNull() ? val::object() : texts;
    rows_per_page_ = rows_per_page;
    outcome_ = val::object();
  }

  void UseSeparator(char separator) { separator_ = separator; }

  // What the call gave the page to do; with the catalogue's actions as they stand.
  val Outcome(const std::vector<ActionState>& actions) {
    val shown = val::array();
    for (const ActionState& action : actions) {
      val entry = val::object();
      entry.set("action", static_cast<int>(action.action));
      entry.set("menu", static_cast<int>(action.menu));
      entry.set("text", ToPage(action.text));
      entry.set("enabled", action.enabled);
      entry.set("keys", val(action.keys));
      shown.call<void>("push", entry);
    }
    outcome_.set("actions", shown);
    return outcome_;
  }

  void Set(const char* what, const val& value) { outcome_.set(what, value); }

  // ---- FormView
  std::string EditText(EditField field) const override {
    return TextOf(kMaindizForm.EditControl(field));
  }
  std::string ChooserText(Chooser chooser) const override {
    return TextOf(kMaindizForm.ChooserControl(chooser));
  }
  void SetEditText(EditField field, const std::string& text) override {
    Show(kMaindizForm.EditControl(field), text);
  }
  void SetChooserText(Chooser chooser, const std::string& text) override {
    Show(kMaindizForm.ChooserControl(chooser), text);
  }
  char DecimalSeparator() const override { return separator_; }
  void SetReportLines(const std::array<std::string, kReportLines>& lines) override {
    std::string text = lines.front();  // one line under the other
    for (std::size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
    Show(ReportControl(), text);
  }
  void SetGroupText(const std::string& text) override {
    Show(LabelOf(kMaindizForm.ChooserControl(Chooser::kGroup)), text);
  }
  void SetChooserMaximum(Chooser chooser, int maximum) override {
    Part("maxima").set(Cp1251ToUtf8(kMaindizForm.ChooserControl(chooser).name), maximum);
  }
  void ShowErrorBox(const std::string& caption, const std::string& text) override {
    val box = val::object();
    box.set("caption", ToPage(caption));
    box.set("text", ToPage(text));
    List("boxes").call<void>("push", box);
  }

  // ---- ReportOutputView
  std::optional<std::string> AskSavePath(std::string_view, std::string_view,
                                         const std::vector<ReportFileKind>&) override {
    return std::nullopt;  // a page saves by download
  }
  bool SavesByDownload() const override { return true; }
  void Download(const std::string& name, const std::string& bytes) override {
    val download = val::object();
    download.set("name", val(name));
    download.set("bytes", Bytes(bytes.data(), bytes.size()));
    List("downloads").call<void>("push", download);
  }
  bool AskPrinter() override { return true; }  // the browser's print dialog asks
  std::optional<std::string> Print(const PrintedSheet& sheet) override {
    val rows = val::array();
    for (const SheetRow& row : sheet.rows) {
      val shown = val::object();
      shown.set("role", val(row.role == SheetRole::kTitle     ? "title"
                            : row.role == SheetRole::kHeading ? "heading"
                                                              : "body"));
      shown.set("text", ToPage(row.text));
      rows.call<void>("push", shown);
    }
    val printed = val::object();
    printed.set("documentName", ToPage(sheet.document_name));
    printed.set("rows", rows);
    printed.set("footer", ToPage(sheet.footer));
    outcome_.set("print", printed);
    return std::nullopt;
  }
  void PutOnClipboard(const std::string& text, const std::string& html) override {
    val clipboard = val::object();
    clipboard.set("text", ToPage(text));
    clipboard.set("html", val(html));
    outcome_.set("clipboard", clipboard);
  }

  // ---- CatalogueListView
  void ShowWindow(const std::string& filter) override {
    Part("list").set("window", val("shown"));
    Part("list").set("filter", ToPage(filter));
  }
  void CloseWindow() override { Part("list").set("window", val("closed")); }
  void ShowRows(const std::vector<ShownRow>& rows) override {
    val shown = val::array();
    for (const ShownRow& row : rows) {
      val cells = val::array();
      for (const std::string& text : row.cells) cells.call<void>("push", ToPage(text));
      val entry = val::object();
      entry.set("slot", row.slot);
      entry.set("stored", row.stored);
      entry.set("cells", cells);
      shown.call<void>("push", entry);
    }
    Part("list").set("rows", shown);
  }
  void ShowSort(ListColumn column, bool ascending) override {
    val sort = val::object();
    sort.set("column", static_cast<int>(column));
    sort.set("ascending", ascending);
    Part("list").set("sort", sort);
  }
  void ShowSelection(int row) override { Part("list").set("selected", row); }
  void FocusFilter() override { Part("list").set("focus", val("filter")); }
  void FocusRows() override { Part("list").set("focus", val("rows")); }
  int RowsPerPage() const override { return rows_per_page_; }
  void ShowActions(const std::vector<ActionState>&) override {}  // in every outcome
  std::optional<std::string> AskCsvPath(bool save, std::string_view, std::string_view,
                                        const ReportFileKind&) override {
    if (!save) outcome_.set("chooseCsv", true);  // the page's file input, then ImportCsv
    return std::nullopt;
  }

  // ---- ExplanationView
  void ShowExplanationWindow() override { Part("explanation").set("window", val("shown")); }
  void CloseExplanationWindow() override { Part("explanation").set("window", val("closed")); }
  void ShowExplanation(const std::string& title, const std::vector<std::string>& lines) override {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    Part("explanation").set("title", ToPage(title));
    Part("explanation").set("text", ToPage(text));
  }

 private:
  std::string TextOf(const FormControl& c) const {
    const val text = texts_[Cp1251ToUtf8(c.name)];
    return text.isString() ? FromPage(text.as<std::string>()) : std::string();
  }
  // A control's new text, shown by the page and read by the rest of the call.
  void Show(const FormControl& c, const std::string& text) {
    const std::string name = Cp1251ToUtf8(c.name);
    Part("show").set(name, ToPage(text));
    texts_.set(name, ToPage(text));
  }
  val Part(const char* name) {
    if (outcome_[name].isUndefined()) outcome_.set(name, val::object());
    return outcome_[name];
  }
  val List(const char* name) {
    if (outcome_[name].isUndefined()) outcome_.set(name, val::array());
    return outcome_[name];
  }

  char separator_ = '.';
  int rows_per_page_ = 1;
  val texts_ = val::object();
  val outcome_ = val::object();
};

// The page's catalogue (its loaded catalogue is what the browser's storage
// held when last read or written), the window's handlers, the report's way
// out and the catalogue list working on it, over the page's view.
struct Session {
  RunCatalogue run;
  PageView view;
  std::optional<FormHandlers> form;
  std::optional<ReportOutput> out;
  std::optional<CatalogueListPresenter> list;
  std::optional<ExplanationPresenter> explanation;
  std::string program = "diz";  // the module's file, which captions the error box

  void Start(const Catalogue& cat, const std::string& name) {
    explanation.reset();
    list.reset();
    out.reset();
    form.reset();
    run.Start(cat);
    form.emplace(run, view, program);
    out.emplace(*form, view, os::LocalNow, NoFiles());
    out->SetCatalogueName(name);
    list.emplace(run, *form, view, ListWindowKind::kModal, NoFiles());
    explanation.emplace(*form, *out, view);
  }
  void Started() {
    if (!form) Start(dvi_, kCatalogueFileName);
  }
};

Session& TheSession() {
  static Session session;
  return session;
}

// One call of the page's into the core: the texts handed in, work done, the
// outcome given back; whether the run's catalogue changed comes from its
// change counter.
template <typename Work>
val Call(const val& texts, Work work, int rows_per_page = 1) {
  Session& s = TheSession();
  s.Started();
  s.view.HandIn(texts, rows_per_page);
  const std::uint64_t before = s.run.revision();
  work(s);
  if (s.run.revision() != before) s.view.Set("stored", val(true));
  return s.view.Outcome(s.list->Actions());
}

// The separator from the browser language's decimal mark (one Windows-1251
// character, else "."), set once before the start; every later call uses it.
std::string UseDecimalMark(const std::string& utf8_mark) {
  const char separator = DecimalSepOf(utf8_mark);
  TheSession().view.UseSeparator(separator);
  return Cp1251ToUtf8(std::string(1, separator));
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

// The window's first showing.
val Activate(const val& texts) {
  return Call(texts, [](Session& s) { s.form->Run(Handler::kFormActivate); });
}

// The handler of a control's event (a click, a spin edit's change).
val RunEvent(const std::string& control, const val& texts) {
  const Handler handler = kMaindizForm.Control(FromPage(control)).handler;
  return Call(texts, [handler](Session& s) { s.form->Run(handler); });
}

// The bytes the desktop program writes for the working catalogue.
val CatalogueImage() {
  TheSession().Started();
  return Bytes(TheSession().run.working().bytes(), Catalogue::kBytes);
}

val SourceTable() {
  TheSession().Started();
  const std::string text = SourceTableText(TheSession().run.working());
  return Bytes(text.data(), text.size());
}

// A save into the browser's storage, as the desktop's save at the end of a run
// (RunCatalogue::Merge): now is what the storage holds at this moment (another
// tab of the page may have saved since), or null. The slots this page stored
// into, and those an undo set back, are laid over it; the result becomes the
// working catalogue and the page writes it (image). gaveWay names the slots
// whose other version was lost, or is "". The list shows what came in.
val MergeForSave(const val& now, const val& texts) {
  std::optional<Catalogue> stored_now;
  if (!now.isNull() && !now.isUndefined()) {
    const std::string bytes = now.as<std::string>();
    if (bytes.size() == Catalogue::kBytes) stored_now = CatalogueFromImage(bytes);
  }
  std::vector<int> gave_way;
  val outcome =
      Call(texts, [&](Session& s) { gave_way = s.run.Merge(stored_now ? &*stored_now : nullptr); });
  outcome.delete_("stored");  // the save itself
  outcome.set("image", CatalogueImage());
  outcome.set("gaveWay", gave_way.empty()
                             ? val("")
                             : ToPage(GaveWayLine("diz", kCatalogueFileName, gave_way)));
  return outcome;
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
  return SpinAccepts(static_cast<char32_t>(code_point), TheSession().view.DecimalSeparator());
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

// ---- The report on screen leaving the page (handlers/report_output.h), and
// the explanation's window (handlers/explanation_presenter.h)
//
// The report menu's entries (kReportMenu; the page's buttons carry their
// numbers) and their keys, Ctrl+S and Ctrl+P with Ctrl, F1 alone, taken on
// the report on screen and dated by the core's clock:
//
//   M.reportTake(1, texts).downloads   // [{name: "Отчет.txt", bytes: the 19 lines, CR LF}]
//   M.reportKey("KeyP", true, texts).print   // {rows: [{role: "title", text: "Расчет ..."},
//                                      //   {role: "heading", text: "Дата: 15.12.2026 15:24"},
//                                      //   ...], footer: "Версия 1.0"}; the page prints it
//   M.reportTake(0, texts).clipboard   // {text: the lines with CR LF, html: the table}
//   M.reportKey("F1", false, texts).explanation   // {window: "shown", title: "Как
//                                      //   рассчитано: двигатель № 1 ...", text: its lines}
//   M.reportKey("KeyQ", true, texts).taken   // undefined: no entry's key
//
// The explanation's window, a dialog beside the calculator, follows every
// handler's run while open; its menu (kExplanationMenu: the page's buttons
// carry their numbers) and its Ctrl keys take the explanation out the same ways:
//
//   M.explanationTake(2, texts).print        // the explanation's page
//   M.explanationKey("KeyS", texts).downloads // [{name: "Как рассчитано.txt", ...}]
//   M.explanationClose(texts).explanation    // {window: "closed"}

namespace diz {
namespace {

val ReportTake(int entry, const val& texts) {
  return Call(texts, [entry](Session& s) {
    if (entry >= 0 && entry < static_cast<int>(kReportMenu.size())) {
      s.out->Take(kReportMenu[static_cast<std::size_t>(entry)].action);
    }
  });
}

// The letter of a key as the page's keyboard event names its key ("KeyS":
// 'S', whatever the keyboard's layout), or 0.
char KeyLetter(const std::string& code) {
  return code.size() == 4 && code.starts_with("Key") ? code[3] : 0;
}

// The number of a function key as the page's keyboard event names it ("F1": 1), or 0.
int FunctionKey(const std::string& code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int number = 0;
  for (const char c : code.substr(1)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// A key pressed where the report's keys work: with Ctrl (or the command key)
// where ctrl, else alone.
val ReportKey(const std::string& code, bool ctrl, const val& texts) {
  return Call(texts, [&code, ctrl](Session& s) {
    const std::optional<ReportAction> action =
        ctrl ? ReportOutput::ActionOfKey(KeyLetter(code))
             : ReportOutput::ActionOfFunctionKey(FunctionKey(code));
    if (!action) return;
    s.view.Set("taken", val(true));
    s.out->Take(*action);
  });
}

val ExplanationTake(int entry, const val& texts) {
  return Call(texts, [entry](Session& s) {
    if (entry >= 0 && entry < static_cast<int>(kExplanationMenu.size())) {
      s.explanation->Take(kExplanationMenu[static_cast<std::size_t>(entry)].action);
    }
  });
}

// A key pressed with Ctrl (or the command key) in the explanation's window.
val ExplanationKey(const std::string& code, const val& texts) {
  return Call(texts, [&code](Session& s) {
    for (const ReportMenuEntry& entry : kExplanationMenu) {
      if (entry.ctrl_key != 0 && entry.ctrl_key == KeyLetter(code)) {
        s.view.Set("taken", val(true));
        s.explanation->Take(entry.action);
      }
    }
  });
}

val ExplanationClose(const val& texts) {
  return Call(texts, [](Session& s) { s.explanation->Close(); });
}

}  // namespace
}  // namespace diz

EMSCRIPTEN_BINDINGS(diz_report) {
  using namespace emscripten;
  function("reportTake", &diz::ReportTake);
  function("reportKey", &diz::ReportKey);
  function("explanationTake", &diz::ExplanationTake);
  function("explanationKey", &diz::ExplanationKey);
  function("explanationClose", &diz::ExplanationClose);
}

// ---- The catalogue list and the catalogue's actions
// (handlers/catalogue_list_presenter.h), the page's dialog being modal: a
// pick closes it.
//
//   M.listOpen(texts).list            // {window: "shown", filter: "", rows: [90 rows],
//                                     //  sort: {column: 0, ascending: true}, selected: 0,
//                                     //  focus: "filter"}
//   M.listFilter("rnd", texts).list   // {rows: [slots 6 to 9], selected: 0}
//   M.listKey("filter", "ArrowDown", 20, texts)   // {taken: true, list: {focus: "rows"}}
//   M.listKey("rows", "Enter", 20, texts)         // the dialog closed, slot 6 typed into
//                                                 // the slot chooser: its report
//   M.catalogueKey("KeyZ", false, texts)          // where the focus is not in a text field:
//                                                 // {taken: true, stored: true, ...} an undo
//   M.listTake(3, texts).chooseCsv    // true: the page's file input, then
//   M.listImportCsv(bytes, "fleet.csv", texts)    // its rows stored as one step, or its
//                                                 // faults in an error box
//   M.listTake(4, texts).downloads    // [{name: "DVI.csv", bytes: the catalogue as CSV}]

namespace diz {
namespace {

val ListOpen(const val& texts) {
  return Call(texts, [](Session& s) { s.list->Open(); });
}

val ListClose(const val& texts) {
  return Call(texts, [](Session& s) { s.list->Close(); });
}

val ListFilter(const std::string& filter, const val& texts) {
  return Call(texts, [&filter](Session& s) { s.list->SetFilter(FromPage(filter)); });
}

val ListSortBy(int column, const val& texts) {
  return Call(texts, [column](Session& s) {
    if (column >= 0 && column < kListColumns) s.list->SortBy(static_cast<ListColumn>(column));
  });
}

val ListSelect(int row, const val& texts) {
  return Call(texts, [row](Session& s) { s.list->Select(row); });
}

val ListPick(int row, const val& texts) {
  return Call(texts, [row](Session& s) { s.list->Pick(row); });
}

// The list's key of a keyboard event's key name ("ArrowUp"), or none.
std::optional<ListKey> ListKeyOf(std::string_view key) {
  static constexpr std::pair<std::string_view, ListKey> kKeys[] = {
      {"ArrowUp", ListKey::kUp},        {"ArrowDown", ListKey::kDown}, {"PageUp", ListKey::kPageUp},
      {"PageDown", ListKey::kPageDown}, {"Home", ListKey::kHome},      {"End", ListKey::kEnd},
      {"Enter", ListKey::kEnter},       {"Escape", ListKey::kEscape}};
  for (const auto& [name, list_key] : kKeys) {
    if (name == key) return list_key;
  }
  return std::nullopt;
}

// A key (without Ctrl, Alt or the command key) in the filter field (where
// "filter") or on the rows; rows_per_page: as many as the scroll box shows.
val KeyInList(const std::string& where, const std::string& key, int rows_per_page,
              const val& texts) {
  return Call(
      texts,
      [&](Session& s) {
        const std::optional<ListKey> list_key = ListKeyOf(key);
        if (!list_key) return;
        const bool taken =
            where == "filter" ? s.list->KeyInFilter(*list_key) : s.list->KeyInRows(*list_key);
        if (taken) s.view.Set("taken", val(true));
      },
      rows_per_page);
}

val ListTake(int action, const val& texts) {
  return Call(texts, [action](Session& s) {
    if (action >= 0 && action < static_cast<int>(kCatalogueActions.size())) {
      s.list->Take(static_cast<CatalogueAction>(action));
    }
  });
}

// A key pressed with Ctrl (shift: and Shift) where the focus is not in a
// text field: the catalogue's action it stands for, if any.
val CatalogueKey(const std::string& code, bool shift, const val& texts) {
  return Call(texts, [&](Session& s) {
    if (const std::optional<CatalogueAction> action =
            CatalogueListPresenter::ActionOfKey(KeyLetter(code), shift)) {
      s.view.Set("taken", val(true));
      s.list->Take(*action);
    }
  });
}

// A CSV file's bytes from the page's file input, named name (the file's own
// name, as the messages show it). bytes null stands for a file larger than
// maxCsvBytes that the page did not read: the core's own refusal of such a
// file, given a stand-in of one byte too many.
val ListImportCsv(const val& bytes, const std::string& name, const val& texts) {
  const std::string csv = bytes.isNull() || bytes.isUndefined()
                              ? std::string(kMaxCsvBytes + 1, '\0')
                              : bytes.as<std::string>();
  return Call(texts, [&](Session& s) { s.list->ImportCsv(csv, FromPage(name)); });
}

}  // namespace
}  // namespace diz

EMSCRIPTEN_BINDINGS(diz_list) {
  using namespace emscripten;
  constant("maxCsvBytes", static_cast<double>(diz::kMaxCsvBytes));
  function("listOpen", &diz::ListOpen);
  function("listClose", &diz::ListClose);
  function("listFilter", &diz::ListFilter);
  function("listSort", &diz::ListSortBy);
  function("listSelect", &diz::ListSelect);
  function("listPick", &diz::ListPick);
  function("listKey", &diz::KeyInList);
  function("listTake", &diz::ListTake);
  function("catalogueKey", &diz::CatalogueKey);
  function("listImportCsv", &diz::ListImportCsv);
}
