// diztable: the calculator's report for any slot and load group, or the whole
// catalogue as a CSV table, on the command line. Reads the catalogue as the
// window does at start (DVI.Tex in the working directory, else the built-in
// table) or from --catalogue PATH, and never writes a file.
#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "core/errors.h"
#include "model/diz.h"
#include "report/groups.h"
#include "report/report.h"
#include "report/zero_calc.h"
#include "text/cp1251.h"
#include "text/numtext.h"

namespace {

using namespace diz;

constexpr int kUsageError = 2;

constexpr std::string_view kHelp = R"(Usage:
  diztable --slot N|all --group G|all [options]   the window's 19-line report
  diztable --csv [--slot N|all] [--group G|all] [options]
                                                  one CSV row per slot and group

Computes what the calculator window shows for catalogue slot N (1..90) at load
group G (1..6: 50, 80, 70, 90, 100, 40 %) after "Нулевой расчет", on a model
calibrated on slot 6 of the same catalogue. With "all", every slot or group, in
order; reports are separated by one empty line.

Options:
  --catalogue PATH   read the catalogue from PATH (90 records of 56 bytes);
                     without it, DVI.Tex in the working directory, or the
                     built-in table when that cannot be opened for writing,
                     as the window does. The file is only ever read.
  --encoding E       utf8 (default) or cp1251, for names and report texts
  --decimal-comma    "," as the decimal mark; in CSV ";" then separates fields
  --help             this text

CSV columns: slot, group, load, nazv, obor0, moch0, DD, SS, mat, bb, rad_kr,
rast_cil, dl_shat, k_mat, mom_in, t_sud, t_dv, k_samoreg, k_nagr, error. A row
whose computation fails has its results empty and the message under error.

Exit codes: 0 done; 1 a report could not be computed (the message is on
standard error); 2 wrong arguments or a catalogue that cannot be read.
)";

struct Options {
  std::optional<std::string> slot, group, catalogue;
  bool csv = false;
  bool cp1251 = false;
  bool comma = false;
};

struct UsageError {
  std::string message;
};

// "all" or a whole number within 1..max.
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

Options Parse(int argc, char** argv) {
  Options o;
  auto value = [&](int& i, std::string_view flag) -> std::string {
    if (i + 1 >= argc) throw UsageError{std::string(flag) + " needs a value"};
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--slot") {
      o.slot = value(i, a);
    } else if (a == "--group") {
      o.group = value(i, a);
    } else if (a == "--catalogue") {
      o.catalogue = value(i, a);
    } else if (a == "--encoding") {
      const std::string e = value(i, a);
      if (e != "utf8" && e != "cp1251") throw UsageError{"--encoding is utf8 or cp1251"};
      o.cp1251 = e == "cp1251";
    } else if (a == "--csv") {
      o.csv = true;
    } else if (a == "--decimal-comma") {
      o.comma = true;
    } else {
      throw UsageError{"unknown argument '" + std::string(a) + "'"};
    }
  }
  if (!o.csv && (!o.slot || !o.group)) {
    throw UsageError{"a report needs --slot and --group (or use --csv)"};
  }
  return o;
}

// A CSV field, quoted when it holds the separator, a quote or a line break.
std::string CsvField(const std::string& text, char fs) {
  if (text.find_first_of(std::string{fs, '"', '\r', '\n'}) == std::string::npos) return text;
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
  Catalogue cat;
  if (o.catalogue) {
    ReadCatalogueFile(cat, *o.catalogue);
  } else {
    LoadCatalogue(cat);
  }
  const char sep = o.comma ? ',' : '.';
  const char fs = o.comma ? ';' : ',';
  const std::vector<int> slots = Range(o.slot, SAM40, "slot");
  const std::vector<int> groups = Range(o.group, kGroupCount, "group");

  Tdiz calibrated;
  std::string calibration_error;
  try {
    calibrated.Calibrate(cat);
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
    for (const char* c : columns) header += (header.empty() ? "" : std::string(1, fs)) + c;
    out.Line(header);
    for (int s : slots) {
      for (int g : groups) {
        Tdiz model = calibrated;
        const tdvidiz& slot = cat.slot(s);
        std::vector<std::string> row = {FormatInt(s), FormatInt(g), std::string(GroupLoads(g))};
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
          if (i) line += fs;
          line += CsvField(row[i], fs);
        }
        out.Line(line);
      }
    }
  } else {
    bool first = true;
    for (int s : slots) {
      for (int g : groups) {
        if (!first) out.Line("");
        first = false;
        Tdiz model = calibrated;
        try {
          const EngineValues v = ZeroCalculation(model, cat.slot(s), g, sep);
          for (const std::string& line : BuildReport(g, GroupLoads(g), v, sep).lines) {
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
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      std::cout << kHelp;
      return 0;
    }
  }
  try {
    return Run(Parse(argc, argv));
  } catch (const UsageError& e) {
    std::cerr << "diztable: " << e.message << " (see diztable --help)\n";
    return kUsageError;
  } catch (const IoError& e) {
    std::cerr << "diztable: cannot read the catalogue: " << e.message() << "\n";
    return kUsageError;
  }
}
