// The browser edition's binding: what the page (page.js) calls in the core,
// through embind. The page holds the controls and their texts; every rule of
// the window (the handlers, the spin edits, the edits' first line, the number
// texts, the catalogue's checks, the export) is the core's.
//
// Texts cross as JavaScript strings (UTF-8 here) and are Windows-1251 inside,
// as at the Qt window's edge; bytes (DVI.Tex, diz0.PAS) cross as Uint8Array.
// A handler gives the page an object: {report: {lines, edits}} when it got to
// its report, {} when it did nothing, {error} with the error box's text.
//
//   const M = await createDizModule();
//   M.useDecimalMark(",");                    // "," (from the browser's language)
//   M.startWith(null);                        // the built-in table
//   M.activate("1", "1").report.lines[0]      // "50 % Группа № 1"
//   M.store({...edits, mat: "abc"}, "1", "1") // {error: "'abc' is not a valid integer value."}
//   M.catalogueImage().length                 // 5040
#include <emscripten/bind.h>
#include <emscripten/val.h>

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
#include "handlers/calculator.h"
#include "handlers/edit_rules.h"
#include "handlers/spin_rules.h"
#include "report/groups.h"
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

// The page's catalogue (its loaded catalogue is what the browser's storage
// held when last read or written) and the window's handlers working on it.
struct Session {
  RunCatalogue run;
  std::optional<Calculator> calc;

  void Start(const Catalogue& cat) {
    run.Start(cat);
    calc.emplace(run);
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

// A fresh start on a catalogue image (the browser's stored DVI.Tex, or an
// opened file named name), or on the built-in table when image is null. An
// image of fewer than 90 whole records is refused and nothing changes.
val StartOn(const val& image, const std::string& name) {
  try {
    TheSession().Start(image.isNull() || image.isUndefined()
                           ? dvi_
                           : CatalogueFromImage(image.as<std::string>(), FromPage(name)));
  } catch (const std::exception& e) {
    return ErrorObject(e);
  }
  return val::object();
}

val StartWith(const val& image) {
  return StartOn(image, kCatalogueFileName);
}

val ReportObject(const Report& r) {
  val lines = val::array();
  for (const std::string& line : r.lines) lines.call<void>("push", ToPage(line));
  val edits = val::object();
  edits.set("nazv", ToPage(r.nazv));
  edits.set("obor0", ToPage(r.obor0));
  edits.set("moch0", ToPage(r.moch0));
  edits.set("DD", ToPage(r.DD));
  edits.set("SS", ToPage(r.SS));
  edits.set("mat", ToPage(r.mat));
  edits.set("bb", ToPage(r.bb));
  val report = val::object();
  report.set("lines", lines);
  report.set("edits", edits);
  return report;
}

EditTexts EditsOf(const val& edits) {
  EditTexts e;
  e.nazv = FromPage(edits["nazv"].as<std::string>());
  e.obor0 = FromPage(edits["obor0"].as<std::string>());
  e.moch0 = FromPage(edits["moch0"].as<std::string>());
  e.DD = FromPage(edits["DD"].as<std::string>());
  e.SS = FromPage(edits["SS"].as<std::string>());
  e.mat = FromPage(edits["mat"].as<std::string>());
  e.bb = FromPage(edits["bb"].as<std::string>());
  return e;
}

ChooserTexts ChoosersOf(const std::string& slot, const std::string& group) {
  return {FromPage(slot), FromPage(group)};
}

// Runs one handler of the window to its end or to its failing step.
template <class Handler>
val Run(Handler handler) {
  try {
    Session& s = TheSession();
    if (!s.calc) s.Start(dvi_);
    const std::optional<Report> report = handler(*s.calc);
    val outcome = val::object();
    if (report) outcome.set("report", ReportObject(*report));
    return outcome;
  } catch (const std::exception& e) {
    return ErrorObject(e);
  }
}

val Activate(const std::string& slot, const std::string& group) {
  return Run([&](Calculator& c) {
    return std::optional(c.Activate(ChoosersOf(slot, group), DecimalSep()));
  });
}

val ChooseSlot(const std::string& slot, const std::string& group) {
  return Run([&](Calculator& c) { return c.ChooseSlot(ChoosersOf(slot, group), DecimalSep()); });
}

val Store(const val& edits, const std::string& slot, const std::string& group) {
  return Run([&](Calculator& c) {
    return c.Store(EditsOf(edits), ChoosersOf(slot, group), DecimalSep());
  });
}

val ApplyGroup(const val& edits, const std::string& slot, const std::string& group) {
  return Run([&](Calculator& c) {
    return c.ApplyGroup(EditsOf(edits), ChoosersOf(slot, group), DecimalSep());
  });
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

// The spin edits' rules (report/spin_rules.h); spinCorrection gives null when
// the text stays.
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

// The edits' first-line rule (report/edit_rules.h), on the page's UTF-16 texts.
val KeepFirstLineOf(const std::u16string& before, const std::u16string& after, int cursor) {
  const EditText kept = KeepFirstLine(before, after, static_cast<std::size_t>(cursor));
  val result = val::object();
  result.set("text", kept.text);
  result.set("cursor", static_cast<int>(kept.cursor));
  return result;
}

std::string ApplicationTitleOf(const std::string& path) {
  return Cp1251ToUtf8(ApplicationTitle(FromPage(path)));
}

}  // namespace
}  // namespace diz

EMSCRIPTEN_BINDINGS(diz) {
  using namespace emscripten;
  constant("slotCount", diz::SAM40);
  constant("groupCount", diz::kGroupCount);
  constant("slotChooserMaximumBeforeActivation", diz::kSlotChooserMaximumBeforeActivation);
  function("useDecimalMark", &diz::UseDecimalMark);
  function("startWith", &diz::StartWith);
  function("startOn", &diz::StartOn);
  function("activate", &diz::Activate);
  function("chooseSlot", &diz::ChooseSlot);
  function("store", &diz::Store);
  function("applyGroup", &diz::ApplyGroup);
  function("catalogueImage", &diz::CatalogueImage);
  function("sourceTable", &diz::SourceTable);
  function("mergeForSave", &diz::MergeForSave);
  function("spinValue", &diz::SpinValueOf);
  function("spinStep", &diz::SpinStepOf);
  function("spinCorrection", &diz::SpinCorrectionOf);
  function("spinAccepts", &diz::SpinAcceptsChar);
  function("keepFirstLine", &diz::KeepFirstLineOf);
  function("applicationTitle", &diz::ApplicationTitleOf);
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
  if (!s.calc) s.Start(dvi_);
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
