// diztable: the calculator's report for any slot and load group, how its
// values were computed, or the whole catalogue as a CSV table, on the command
// line. Reads the catalogue as the
// window does at start (DVI.Tex in the working directory, else the built-in
// table) or from --catalogue PATH. Only --import-csv writes a file: the
// catalogue and diz0.PAS beside it, saved as the window saves them.
#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_csv.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/csv_cells.h"
#include "catalogue/engine_inputs.h"
#include "catalogue/export.h"
#include "catalogue/run_catalogue.h"
#include "errors/errors.h"
#include "handlers/catalogue_list.h"
#include "model/diz.h"
#include "platform/arguments.h"
#include "platform/file.h"
#include "report/explanation.h"
#include "report/groups.h"
#include "report/report.h"
#include "report/zero_calc.h"
#include "text/cp1251.h"
#include "text/numtext.h"
#include "text/utf8.h"

namespace {

using namespace diz;

// Parse turns the command line into an Options before a file is opened, and Run carries out the
// one mode it names. An import goes to ImportCsv; the other modes load the catalogue first, and
// two of them, the catalogue as CSV and the search, end before a model exists. For reports,
// explanations and result rows one model is calibrated once, and each slot and group computes on
// its own copy. Texts stay in Windows-1251 until Output writes them. Wrong arguments and file
// errors end with kUsageError, while a failed computation is counted and the loop goes on.
constexpr int kUsageError = 2;

// Printed as it stands, so its limits and column names are typed by hand: a change to SAM40,
// kGroupCount, kEngineInputs or the columns built in Run has to be made here too.
constexpr const char* kUsage = R"(Usage: diztable --slot N|all --group G|all [options]
  or:  diztable --explain --slot N|all --group G|all [options]
  or:  diztable --csv [--slot N|all] [--group G|all] [options]
  or:  diztable --catalogue-csv [options]
  or:  diztable --import-csv FILE [options]
  or:  diztable --find TEXT [options]

The first form prints the window's 19-line report; the second how each of
its values was computed, as the window's "Как рассчитано" (F1) shows it: its
title, then the calibration on slot 6 and the engine's steps, each with its
formula and the formula with the engine's values put in, the report's own
lines among them; the third one CSV row per slot and group, the fourth the
catalogue itself as CSV; the fifth writes the catalogue from such a CSV (see
below); the sixth lists the slots whose engine names hold TEXT, as the
window's catalogue list finds them (letters whatever their case, "ё" as "е";
a slot number also finds that slot), one "SLOT NAME" line each in slot
order. The reports are what the calculator window shows for catalogue slot N
(1..90) at load group G (1..6: 50, 80, 70, 90, 100, 40 %) after "Нулевой
расчет", on a model calibrated on slot 6 of the same catalogue. With "all",
every slot or group, in order; reports and explanations are separated by one
empty line. A failing step ends an explanation, named with its message.

CSV columns:
  slot, group, load, nazv, obor0, moch0, DD, SS, mat, bb, rad_kr, rast_cil,
  dl_shat, k_mat, mom_in, t_sud, t_dv, k_samoreg, k_nagr, error. A row whose
  computation fails has its results empty and the message under error.

Catalogue CSV (--catalogue-csv, --import-csv):
  RFC 4180, lines ending in CR LF: the header slot, nazv, obor0, moch0, DD,
  SS, mat, bb, then one row per slot, 1 to 90. Every real is the shortest
  text that reads back to the same value (122, 0.1, 1e-5, inf, -inf, nan),
  so the catalogue comes back bit for bit.
  An import takes the header's columns, all eight, in any order; ";" or ","
  between cells (the header's); the decimal mark given by --decimal-comma,
  else "," when the reals hold commas and no points, "." when they hold
  points and no commas, else "," in a ";" file and "." in a "," one; the
  encoding given by --encoding, else UTF-8 when the file is UTF-8 (or starts
  with a byte order mark), else cp1251. Each row names its slot (1..90,
  once); the other slots keep what the catalogue holds (the built-in table
  when there is none). Reals must be numbers, mat and bb whole numbers
  0..255, a name at most 10 characters that cp1251 holds. Every fault is
  listed on standard error as FILE:LINE: column: what, and nothing is
  written; a good import writes the catalogue and diz0.PAS beside it under
  the lock the window takes, keeping the slots a window in that folder
  stored meanwhile.

Exit status:
  0 done; 1 a report could not be computed (the message is on standard error),
  or --find found no slot;
  2 wrong arguments, a catalogue that cannot be read or written, or a CSV to
  import with faults. Every argument is checked before a file is opened.
)";

constexpr const char* kFooter = R"(Files:
  DVI.Tex   the catalogue in the working directory, as the window keeps it;
            only --import-csv writes it
  diz0.PAS  the catalogue as Pascal source, written beside the catalogue by
            --import-csv

Examples:
  $ diztable --slot 6 --group 1
  $ diztable --explain --slot 6 --group 1 --decimal-comma
  $ diztable --csv --decimal-comma > engines.csv
  $ diztable --catalogue-csv > catalogue.csv
  $ diztable --import-csv catalogue.csv
  $ diztable --find rnd)";

// The usage and the explanations above the options, the files and examples
// below them, laid out as help2man reads a help text.
class HelpFormatter : public CLI::Formatter {
 public:
  // Sets the width of the column that holds the option names. The longer option descriptions in
  // Parse carry their own line breaks, so a new width calls for a look at those.
  HelpFormatter() { column_width(21); }
  std::string make_description(const CLI::App*) const override { return ""; }
  std::string make_usage(const CLI::App*, std::string) const override { return kUsage; }
};

// After Parse, slots and groups are filled in every mode, even where Run doesn't use them, and at
// most one of csv, explain, catalogue_csv, import_csv and find is set. None of them set means
// plain reports.
struct Options {
  std::vector<int> slots, groups;
  std::optional<std::string> catalogue;
  std::optional<std::string> import_csv;
  std::optional<std::string> find;
  bool csv = false;
  bool explain = false;
  bool catalogue_csv = false;
  bool cp1251 = false;
  // Keeps "--encoding utf8" apart from no option at all. Both leave cp1251 false, but an import
  // detects the encoding only in the second case.
  bool encoding_given = false;
  bool comma = false;
};

// For the ranges and combinations of options that Parse checks itself. It has no base class, so
// main needs a handler of its own for it.
struct UsageError {
  std::string message;
};

// "all" (or no option) is 1..max; else a whole number within 1..max.
std::vector<int> Range(const std::optional<std::string>& text, int max, const char* what) {
  std::vector<int> out;
  if (!text || *text == "all") {
    for (int i = 1; i <= max; ++i) out.push_back(i);
    return out;
  }
  int v = 0;
  // from_chars skips no spaces and reports overflow through ec. Comparing end with the end of the
  // text refuses trailing characters: "6x" reads 6 but stops at the x. Empty text fails through
  // ec, and 0 or, for a slot, 91 fails the range test.
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
  if (ec != std::errc() || end != text->data() + text->size() || v < 1 || v > max) {
    throw UsageError{std::string("--") + what + " takes a number from 1 to " + std::to_string(max) +
                     " or all, not '" + *text + "'"};
  }
  out.push_back(v);
  return out;
}

// Reads and checks every argument; touches no file. Throws CLI::Success for
// --help and --version (after printing), CLI::ParseError or UsageError for
// wrong arguments.
Options Parse(const std::vector<std::string>& words) {
  // The pointers lead into words, which must stay unchanged until the parse is done. The first
  // word has to be the program's name, since CLI11 takes the arguments from the second on.
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  CLI::App app;
  app.name("diztable");
  app.formatter(std::make_shared<HelpFormatter>());
  // Defaults reach only options added after this call, so it has to come first. With it a repeated
  // option isn't an error: "--slot 1 --slot 6" means slot 6.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Kept as optional texts, because the checks below must tell an option left out from one given
  // as "all"; Range treats the two alike.
  std::optional<std::string> slot, group;
  std::string encoding = "utf8";
  Options o;
  app.add_option("--slot", slot, "the catalogue slot, 1..90, or all")->option_text("N|all");
  app.add_option("--group", group, "the load group, 1..6, or all")->option_text("G|all");
  CLI::Option* explain = app.add_flag("--explain", o.explain,
                                      "how each value of the report was computed, step by\n"
                                      "step, instead of the report");
  CLI::Option* csv =
      app.add_flag("--csv", o.csv, "one CSV row per slot and group instead of reports");
  CLI::Option* catalogue_csv = app.add_flag("--catalogue-csv", o.catalogue_csv,
                                            "the catalogue itself as CSV, one row per slot");
  CLI::Option* import_csv =
      app.add_option("--import-csv", o.import_csv,
                     "write the catalogue from FILE, a CSV as --catalogue-csv\n"
                     "writes it, after checking every cell")
          ->option_text("FILE");
  CLI::Option* find = app.add_option("--find", o.find,
                                     "list the slots whose names hold TEXT (any case, \"ё\" as\n"
                                     "\"е\"), and the slot TEXT names when it is a number")
                          ->option_text("TEXT");
  app.add_option("--catalogue", o.catalogue,
                 "read the catalogue from PATH (90 records of 56 bytes); without\n"
                 "it, DVI.Tex in the working directory, or the built-in table\n"
                 "when that cannot be opened for writing, as the window does.\n"
                 "Only --import-csv writes it.")
      ->option_text("PATH");
  CLI::Option* encoding_option =
      app.add_option("--encoding", encoding,
                     "utf8 (default) or cp1251, for names, reports and\n"
                     "explanations; for --import-csv the file's (default:\n"
                     "detected)")
          ->option_text("E")
          ->check(CLI::IsMember({"utf8", "cp1251"}));
  app.add_flag("--decimal-comma", o.comma,
               "\",\" as the decimal mark; in CSV \";\" then separates fields;\n"
               "for --import-csv the file's mark (default: detected)");
  app.set_help_flag("--help", "this text");
  app.set_version_flag("--version", "diztable " DIZ_VERSION, "the program's version");
  app.footer(kFooter);
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Success& e) {
    // Printing needs app, which lives only in this function, so it happens here, and the rethrow
    // tells main to stop with status 0. Real parse errors pass this handler by and are printed in
    // main.
    app.exit(e);  // prints the help or the version
    throw;
  }

  if (o.catalogue_csv || o.import_csv || o.find) {
    // With several of these modes given, the first in this order is named as the mode and the loop
    // finds the other: --find with --catalogue-csv gives "--catalogue-csv goes with no --find".
    const CLI::Option* mode = o.catalogue_csv ? catalogue_csv : o.import_csv ? import_csv : find;
    for (const CLI::Option* other : {explain, csv, catalogue_csv, import_csv, find}) {
      if (other != mode && other->count() > 0) {
        throw UsageError{mode->get_name() + " goes with no " + other->get_name()};
      }
    }
    // Even "--slot all" is refused here, since these modes work on the whole catalogue.
    if (slot || group) throw UsageError{mode->get_name() + " goes with no --slot or --group"};
  } else if (o.explain && o.csv) {
    throw UsageError{"--explain goes with no --csv"};
  } else if (!o.csv && (!slot || !group)) {
    throw UsageError{o.explain ? "--explain needs --slot and --group"
                               : "a report needs --slot and --group (or use --csv)"};
  }
  // Range comes after the checks on combinations, so a missing --slot or --group that gets this
  // far stands for all of them: plain --csv covers 90 slots times 6 groups, 540 rows.
  o.slots = Range(slot, SAM40, "slot");
  o.groups = Range(group, kGroupCount, "group");
  o.cp1251 = encoding == "cp1251";
  o.encoding_given = encoding_option->count() > 0;
  return o;
}

// The engine's inputs in a row, in their table's order: the name as stored
// (the CSV quotes what needs it), reals through FormatNum, codes through FormatInt.
void AppendInputs(std::vector<std::string>& row, const EngineInputs& in, char sep) {
  // Walks the same table as the header loop in Run, which keeps each cell under its column name;
  // an input added to the table shows up in both.
  for (const EngineInput& input : kEngineInputs) {
    row.push_back(input.kind == InputKind::kName ? in.nazv : InputText(in, input, sep));
  }
}

class Output {
 public:
  explicit Output(bool cp1251) : cp1251_(cp1251) {}
  // Writes a Windows-1251 text in the chosen encoding.
  void Line(const std::string& text) {
    const std::string bytes = cp1251_ ? text : Cp1251ToUtf8(text);
    // Written by length, so a zero byte within a name wouldn't cut the line short.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
  }

 private:
  bool cp1251_;
};

// diz0.PAS in the folder of the catalogue file path.
std::string SourceTableBeside(const std::string& path) {
#ifdef _WIN32
  // The colon counts as a separator too, so a catalogue given as "C:DVI.Tex" puts the source table
  // in the same drive's current folder.
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  // The separator stays with the folder: for "data/DVI.Tex" slash is 4 and the first 5 characters,
  // "data/", are kept. A path without a folder gives the bare file name, hence the working
  // directory.
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
         kSourceTableFileName;
}

// --import-csv: checks the whole CSV, then stores its rows into the catalogue
// as loaded and saves it as the window saves at its end: under the folder
// lock, the file read again and merged with what another program saved
// meanwhile (the stored slots win), replaced whole, then diz0.PAS beside it.
// Every fault goes to standard error and leaves both files as they were.
int ImportCsv(const Options& o) {
  const std::string& csv_path = *o.import_csv;
  const std::string path = o.catalogue.value_or(kCatalogueFileName);
  std::string bytes;
  try {
    bytes = ReadCsvFile(csv_path);
  } catch (const IoError& e) {
    std::cerr << "diztable: cannot read the CSV: " << e.message() << "\n";
    return kUsageError;
  }
  RunCatalogue run;
  // Load is used even for a path given with --catalogue, unlike in Run, so that an import can also
  // start from the built-in table and create the file.
  run.Load(path);
  CsvReadOptions read;
  // Fields left unset make the reader detect the encoding and the decimal mark. The options can
  // force a comma but not a point.
  if (o.encoding_given) read.encoding = o.cp1251 ? CsvEncoding::kCp1251 : CsvEncoding::kUtf8;
  if (o.comma) read.decimal_mark = ',';
  const CsvRows in = ReadCatalogueCsv(bytes, csv_path, read);
  // Tested before any row is stored, so one bad cell holds back the whole import. The messages
  // already begin with file and line and are printed without the program's name.
  if (!in.errors.empty()) {
    for (const std::string& error : in.errors) std::cerr << error << "\n";
    std::cerr << "diztable: " << path << " not changed\n";
    return kUsageError;
  }
  StoreCsvRows(in.rows, run);
  try {
    const std::vector<int> gave_way = run.SaveAndExport(path, SourceTableBeside(path));
    // Slots that gave way are only reported; the import still counts as done and returns 0.
    if (!gave_way.empty()) std::cerr << GaveWayLine("diztable", path, gave_way) << "\n";
  } catch (const IoError& e) {
    std::cerr << "diztable: cannot save the catalogue: " << e.message() << "\n";
    return kUsageError;
  }
  return 0;
}

// Returns the exit status. An IoError from reading the catalogue isn't caught here but goes on to
// main, which turns it into kUsageError.
int Run(const Options& o) {
  if (o.import_csv) return ImportCsv(o);
  RunCatalogue run;
  if (o.catalogue) {
    Catalogue read;
    // A catalogue named on the command line must be readable: a failure throws before run is
    // started, with no fall back to the built-in table as Load has.
    ReadCatalogueFile(read, *o.catalogue);
    run.Start(read);
  } else {
    run.Load(kCatalogueFileName);
  }
  if (o.catalogue_csv) {
    const std::string text = CatalogueCsv(
        run.working(), {o.cp1251 ? CsvEncoding::kCp1251 : CsvEncoding::kUtf8, o.comma});
    // The text is already in the chosen encoding and has its line ends, so it bypasses Output,
    // which would convert it a second time.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
  }
  const char sep = o.comma ? ',' : '.';
  // With a decimal comma a value such as 84,5 would look like two cells, so the fields are then
  // parted by ";".
  const char field_sep = o.comma ? ';' : ',';
  Output out(o.cp1251);
  if (o.find) {
    // TEXT in UTF-8, or in Windows-1251 where it is no UTF-8 (a terminal in
    // that code page); Windows hands every word over as Unicode.
    const std::string text = IsUtf8(*o.find) ? Utf8ToCp1251(*o.find) : *o.find;
    const std::vector<CatalogueRow> rows = CatalogueRows(run, sep);
    // The result holds positions in rows, not slot numbers; the slot number is read from the row's
    // own text.
    const std::vector<std::size_t> found = ListOrder(rows, text, {});
    for (std::size_t i : found) {
      out.Line(rows[i].texts[static_cast<std::size_t>(ListColumn::kSlot)] + " " +
               rows[i].texts[static_cast<std::size_t>(ListColumnOf(EditField::nazv))]);
    }
    std::fflush(stdout);
    return found.empty() ? 1 : 0;
  }

  // The calibration's trace, which each explanation starts from.
  ModelTrace calibration_trace;
  Tdiz calibrated;
  if (o.explain) calibrated.SetTrace(&calibration_trace);
  std::string calibration_error;
  try {
    // Slot 6 comes from the catalogue just loaded, so a change to that slot there shifts the
    // results of every other slot.
    calibrated.Calibrate(run.slot(kReferenceSlot));
  } catch (const Error& e) {
    calibration_error = e.message();  // as in the window, the model stays partly calibrated
  }

  int failures = 0;
  if (o.csv) {
    std::vector<std::string_view> columns = {"slot", "group", "load"};
    for (const EngineInput& input : kEngineInputs) columns.push_back(input.name);
    for (std::string_view c : {"rad_kr", "rast_cil", "dl_shat", "k_mat", "mom_in", "t_sud", "t_dv",
                               "k_samoreg", "k_nagr", "error"}) {
      columns.push_back(c);
    }
    std::string header;
    for (std::string_view c : columns) {
      header += (header.empty() ? "" : std::string(1, field_sep)) + std::string(c);
    }
    out.Line(header);
    for (int s : o.slots) {
      for (int g : o.groups) {
        // A fresh copy of the calibrated model for each row keeps what one computation leaves
        // behind, or a failure halfway, out of the next.
        Tdiz model = calibrated;
        const tdvidiz& slot = run.slot(s);
        std::vector<std::string> row = {FormatInt(s), FormatInt(g), std::string(GroupLoadText(g))};
        try {
          // Comes first in the try block, so when it throws, row still holds just its three
          // leading cells and the handler can add the rest.
          const EngineValues v = ZeroCalculation(model, slot, g, sep);
          AppendInputs(row, v, sep);
          for (double r : {v.rad_kr, v.rast_cil, v.dl_shat, v.k_mat, v.mom_in, v.t_sud, v.t_dv,
                           v.k_samoreg, v.k_nagr}) {
            row.push_back(FormatNum(r, sep));
          }
          row.push_back("");
        } catch (const Error& e) {
          ++failures;
          AppendInputs(row, InputsOf(slot), sep);
          // Nine empty cells stand in for the nine results, which puts the message under error. A
          // result column added or removed must change this number, the list of names and the list
          // of values together.
          row.resize(row.size() + 9);
          row.push_back(e.message());
        }
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i) line += field_sep;
          AppendCsvCell(line, row[i], field_sep);
        }
        out.Line(line);
      }
    }
  } else if (o.explain) {
    bool first = true;
    for (int s : o.slots) {
      for (int g : o.groups) {
        if (!first) out.Line("");
        first = false;
        // Starting from a copy of the calibration's trace gives each explanation the calibration
        // steps and none from the slot or group before it.
        ModelTrace trace = calibration_trace;
        trace.slot = s;
        Tdiz model = calibrated;
        model.SetTrace(&trace);
        try {
          // The returned values are dropped, as Explain works from the trace alone. After a
          // failure it still runs and shows the steps recorded so far.
          ZeroCalculation(model, run.slot(s), g, sep);
        } catch (const Error& e) {
          ++failures;
          std::cerr << "diztable: slot " << s << ", group " << g << ": " << e.message() << "\n";
        }
        const Explanation explanation = Explain(trace, g, sep);
        out.Line(ExplanationTitle(explanation));
        for (const std::string& line : explanation.lines) out.Line(line);
      }
    }
  } else {
    bool first = true;
    for (int s : o.slots) {
      for (int g : o.groups) {
        if (!first) out.Line("");
        first = false;
        Tdiz model = calibrated;
        try {
          const EngineValues v = ZeroCalculation(model, run.slot(s), g, sep);
          // lines is a data member, so the loop's reference keeps the whole temporary report
          // alive. If it became a function call, the report would have to be stored in a variable
          // first.
          for (const std::string& line : BuildReport(g, GroupLoadText(g), v, sep).lines) {
            out.Line(line);
          }
        } catch (const Error& e) {
          ++failures;
          std::cerr << "diztable: slot " << s << ", group " << g << ": " << e.message() << "\n";
        }
      }
    }
  }
  // Reported once, after all the output. A failed calibration doesn't set the exit status by
  // itself; only failures counted per slot and group do.
  if (!calibration_error.empty()) {
    std::cerr << "diztable: calibration on slot 6: " << calibration_error << "\n";
  }
  std::fflush(stdout);
  // CSV rows carry their messages in the error column, so failures there leave the status at 0.
  return (!o.csv && failures > 0) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  os::UseBinaryStdio();  // the same bytes on every system, "\n" ending each line
  Options options;
  try {
    options = Parse(os::ProgramArguments(argc, argv));
  } catch (const CLI::Success&) {
    // CLI::Success derives from CLI::ParseError, so its handler must stay first, or --help would
    // end with status 2.
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "diztable: " << e.what() << " (see diztable --help)\n";
    return kUsageError;
  } catch (const UsageError& e) {
    std::cerr << "diztable: " << e.message << " (see diztable --help)\n";
    return kUsageError;
  }
  try {
    return Run(options);
  } catch (const IoError& e) {
    std::cerr << "diztable: cannot read the catalogue: " << e.message() << "\n";
    return kUsageError;
  }
}
