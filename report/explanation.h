// "Как рассчитано": how every value of a report was computed, written from the
// model's trace of the computation (model/trace.h), so it shows what the model
// did, not a second working of its formulas.
//
// For the calibration on the reference engine, then for the engine, each step
// that ran: a title line (its name and value, for a value the report shows its
// report line itself), the formula in the report's terms (symbols named where
// the inputs are listed, with their units where the model has one), and the
// formula with this engine's values put in. Numbers go through FormatNum with
// the separator passed in. Every non-blank line of the report appears among
// the lines exactly as the report writes it, where the report would show it at
// all. Said plainly where a user would wonder: a material code other than 0 and
// 1 (the coefficient kept, and which computation set it), a load of 0 before a
// group was applied, a calibration cut short, and a failing step (its name and
// the error box's message; nothing after it).
//
// Example, slot 6 at group 1 after "Нулевой расчет" (separator ".", lines in
// Windows-1251, here as UTF-8):
//   Explanation e = Explain(trace, 1, '.');   // e.slot == 6, e.group == 1
//   ExplanationTitle(e) == "Как рассчитано: двигатель № 6 в каталоге, группа нагрузки 1"
//   e.lines include, in this order:
//     "Настройка на эталонный двигатель № 6 в каталоге: RND90"
//     "  масштаб момента инерции 22.1642560256858"
//     "    k_mom = 200 / Ts0"
//     "    k_mom = 200 / 9.02353770720855"
//     "Двигатель № 6 в каталоге"
//     "50 % Группа № 1"
//     "радиус кривошипа 77.5"
//     "  R = S / 2 (см)"
//     "  R = 155 / 2"
//     "постоянная времени двигателя 5"
//     "  Td = 2 * пи * k_tdv * n * J0 * P / (1500 * M')"
//     "  Td = 6.28318530717959 * 0.0539748078242381 * 122 * 61720.9979173065 * 50"
//       " / (1500 * 17024.4262295082)"
// With the crankshaft speed 0 the engine's part ends:
//     "крутящий момент"
//     "  M' = N / n * 716.2"
//     "  M' = 2900 / 0 * 716.2"
//     "Ошибка на шаге «крутящий момент»: Floating point division by zero."
//     "Следующие шаги не выполнялись."
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/trace.h"
#include "report/report_sheet.h"

namespace diz {

struct Explanation {
  int slot = 0;   // the catalogue slot explained (the trace's)
  int group = 1;  // the load group the report names
  std::vector<std::string> lines;
};

// The explanation of the computations a trace holds, for the report of group
// (1..6; another throws std::out_of_range), numbers with the separator sep.
Explanation Explain(const ModelTrace& trace, int group, char sep);

// The title of its window and of its saved text:
// "Как рассчитано: двигатель № 6 в каталоге, группа нагрузки 1".
std::string ExplanationTitle(const Explanation& e);

// The explanation on a printed or saved page: the report's heading
// (SheetHeading) under "Как рассчитано" instead of the window's caption, the
// lines, the report's footer.
//   heading == {"Как рассчитано", "Дата: 15.12.2026 15:24", "Каталог: DVI.Tex",
//               "Двигатель № 6 в каталоге, группа нагрузки 1"},  footer == "Версия 1.0"
struct ExplanationSheet {
  std::vector<std::string> heading;
  std::vector<std::string> lines;
  std::string footer;
};
ExplanationSheet SheetOfExplanation(const Explanation& e, std::string_view catalogue,
                                    const LocalTime& at);

// The lines as a text file (UTF-8) and for the clipboard (Windows-1251), each
// ended by CR LF, as the report's (ReportText, ReportClipboardText).
std::string ExplanationText(const std::vector<std::string>& lines);
std::string ExplanationClipboardText(const std::vector<std::string>& lines);

}  // namespace diz
