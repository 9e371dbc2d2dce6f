// diztable: the calculator's report for any slot and load group, or the whole
// catalogue as a CSV table, on the command line. Reads the catalogue as the
// window does at start (DVI.Tex in the working directory, else the built-in
// table) or from --catalogue PATH, and never writes a file.
#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/run_catalogue.h"
#include "errors/errors.h"
#include "model/diz.h"
#include "platform/file.h"
#include "report/groups.h"
#include "report/report.h"
#include "report/zero_calc.h"
#include "text/cp1251.h"
#include "text/numtext.h"

namespace {

using namespace diz;

constexpr int kUsageError = 2;

constexpr const char* kUsage = R"(Usage: diztable --slot N|all --group G|all [options]
  or:  diztable --csv [--slot N|all] [--group G|all] [options]

The first form prints the window's 19-line report, the second one CSV row per
slot and group. Computes what the calculator window shows for catalogue slot N
(1..90) at load group G (1..6: 50, 80, 70, 90, 100, 40 %) after "Нулевой
расчет", on a model calibrated on slot 6 of the same catalogue. With "all",
every slot or group, in order; reports are separated by one empty line.

CSV columns:
  slot, group, load, nazv, obor0, moch0, DD, SS, mat, bb, rad_kr, rast_cil,
  dl_shat, k_mat, mom_in, t_sud, t_dv, k_samoreg, k_nagr, error. A row whose
  computation fails has its results empty and the message under error.

Exit status:
  0 done; 1 a report could not be computed (the message is on standard error);
  2 wrong arguments or a catalogue that cannot be read. Every argument is
  checked before the catalogue is opened.
)";

constexpr const char* kFooter = R"(Files:
  DVI.Tex   the catalogue in the working directory, as the window keeps it;
            only ever read

Examples:
  $ diztable --slot 6 --group 1
  $ diztable --csv --decimal-comma > engines.csv)";

// The usage and the explanations above the options, the files and examples
// below them, laid out as help2man reads a help text.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(21); }
  std::string make_description(const CLI::App*) const override { return ""; }
  std::string make_usage(const CLI::App*, std::string) const override { return kUsage; }
};

struct Options {
  std::vector<int> slots, groups;
  std::optional<std::string> catalogue;
  bool csv = false;
  bool cp1251 = false;
  bool comma = false;
};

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
Options Parse(int argc, char** argv) {
  CLI::App app;
  app.name("diztable");
  app.formatter(std::make_shared<HelpFormatter>());
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::optional<std::string> slot, group;
  std::string encoding = "utf8";
  Options o;
  app.add_option("--slot", slot, "the catalogue slot, 1..90, or all")->option_text("N|all");
  app.add_option("--group", group, "the load group, 1..6, or all")->option_text("G|all");
  app.add_flag("--csv", o.csv, "one CSV row per slot and group instead of reports");
  app.add_option("--catalogue", o.catalogue,
                 "read the catalogue from PATH (90 records of 56 bytes); without\n"
                 "it, DVI.Tex in the working directory, or the built-in table\n"
                 "when that cannot be opened for writing, as the window does.\n"
                 "The file is only ever read.")
      ->option_text("PATH");
  app.add_option("--encoding", encoding, "utf8 (default) or cp1251, for names and report texts")
      ->option_text("E")
      ->check(CLI::IsMember({"utf8", "cp1251"}));
  app.add_flag("--decimal-comma", o.comma,
               "\",\" as the decimal mark; in CSV \";\" then separates fields");
  app.set_help_flag("--help", "this text");
  app.set_version_flag("--version", "diztable " DIZ_VERSION, "the program's version");
  app.footer(kFooter);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    app.exit(e);  // prints the help or the version
    throw;
  }

  if (!o.csv && (!slot || !group)) {
    throw UsageError{"a report needs --slot and --group (or use --csv)"};
  }
  o.slots = Range(slot, SAM40, "slot");
  o.groups = Range(group, kGroupCount, "group");
  o.cp1251 = encoding == "cp1251";
  return o;
}

// A CSV field, quoted when it holds the separator, a quote or a line break.
std::string CsvField(const std::string& text, char field_sep) {
  if (text.find_first_of(std::string{field_sep, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The seven inputs of a row: name, the four reals and the two codes.
void AppendInputs(std::vector<std::string>& row, const std::string& nazv, double obor0,
                  double moch0, double DD, double SS, std::uint8_t mat, std::uint8_t bb, char sep) {
  row.push_back(nazv);
  for (double x : {obor0, moch0, DD, SS}) row.push_back(FormatNum(x, sep));
  row.push_back(FormatInt(mat));
  row.push_back(FormatInt(bb));
}

class Output {
 public:
  explicit Output(bool cp1251) : cp1251_(cp1251) {}
  // Writes a Windows-1251 text in the chosen encoding.
  void Line(const std::string& text) {
    const std::string bytes = cp1251_ ? text : Cp1251ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
  }

 private:
  bool cp1251_;
};

int Run(const Options& o) {
  RunCatalogue run;
  if (o.catalogue) {
    Catalogue read;
    ReadCatalogueFile(read, *o.catalogue);
    run.Start(read);
  } else {
    run.Load(kCatalogueFileName);
  }
  const char sep = o.comma ? ',' : '.';
  const char field_sep = o.comma ? ';' : ',';

  Tdiz calibrated;
  std::string calibration_error;
  try {
    calibrated.Calibrate(run.slot(kReferenceSlot));
  } catch (const Error& e) {
    calibration_error = e.message();  // as in the window, the model stays partly calibrated
  }

  Output out(o.cp1251);
  int failures = 0;
  if (o.csv) {
    const char* columns[] = {"slot",   "group", "load", "nazv",      "obor0",    "moch0",   "DD",
                             "SS",     "mat",   "bb",   "rad_kr",    "rast_cil", "dl_shat", "k_mat",
                             "mom_in", "t_sud", "t_dv", "k_samoreg", "k_nagr",   "error"};
    std::string header;
    for (const char* c : columns) header += (header.empty() ? "" : std::string(1, field_sep)) + c;
    out.Line(header);
    for (int s : o.slots) {
      for (int g : o.groups) {
        Tdiz model = calibrated;
        const tdvidiz& slot = run.slot(s);
        std::vector<std::string> row = {FormatInt(s), FormatInt(g), std::string(GroupLoadText(g))};
        try {
          const EngineValues v = ZeroCalculation(model, slot, g, sep);
          AppendInputs(row, v.nazv, v.obor0, v.moch0, v.DD, v.SS, v.mat, v.bb, sep);
          for (double r : {v.rad_kr, v.rast_cil, v.dl_shat, v.k_mat, v.mom_in, v.t_sud, v.t_dv,
                           v.k_samoreg, v.k_nagr}) {
            row.push_back(FormatNum(r, sep));
          }
          row.push_back("");
        } catch (const Error& e) {
          ++failures;
          AppendInputs(row, SlotName(slot), slot.obor0, slot.moch0, slot.DD, slot.SS, slot.mat,
                       slot.bb, sep);
          row.resize(row.size() + 9);
          row.push_back(e.message());
        }
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i) line += field_sep;
          line += CsvField(row[i], field_sep);
        }
        out.Line(line);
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
  if (!calibration_error.empty()) {
    std::cerr << "diztable: calibration on slot 6: " << calibration_error << "\n";
  }
  std::fflush(stdout);
  return (!o.csv && failures > 0) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  os::UseBinaryStdio();  // the same bytes on every system, "\n" ending each line
  Options options;
  try {
    options = Parse(argc, argv);
  } catch (const CLI::Success&) {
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
