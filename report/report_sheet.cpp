#include "report/report_sheet.h"

#include "text/cp1251.h"
#include "text/cp1251_literal.h"
#include "text/numtext.h"

namespace diz {

namespace {

constexpr Cp1251Literal kDate = "Дата: ";
constexpr Cp1251Literal kCatalogue = "Каталог: ";
constexpr Cp1251Literal kEngine = "Двигатель № ";
constexpr Cp1251Literal kInCatalogue = " в каталоге, группа нагрузки ";
constexpr Cp1251Literal kVersion = "Версия ";

std::string TwoDigits(int v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// "dd.mm.yyyy hh:mm"
std::string DateText(const LocalTime& t) {
  return TwoDigits(t.day) + "." + TwoDigits(t.month) + "." + FormatInt(t.year) + " " +
         TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string_view WithoutFolder(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string EndedLines(const std::array<std::string, kReportLines>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

ReportSheet SheetOf(const Report& report, std::string_view caption, std::string_view catalogue,
                    const LocalTime& at) {
  ReportSheet sheet;
  sheet.caption = caption;
  sheet.printed = at;
  sheet.catalogue = WithoutFolder(catalogue);
  sheet.slot = report.slot;
  sheet.group = report.group;
  sheet.lines = report.lines;
  sheet.version = DIZ_VERSION;
  return sheet;
}

std::vector<std::string> SheetHeading(const ReportSheet& sheet) {
  return {sheet.caption, std::string(kDate.view()) + DateText(sheet.printed),
          std::string(kCatalogue.view()) + sheet.catalogue,
          std::string(kEngine.view()) + FormatInt(sheet.slot) + std::string(kInCatalogue.view()) +
              FormatInt(sheet.group)};
}

std::string SheetFooter(const ReportSheet& sheet) {
  return std::string(kVersion.view()) + sheet.version;
}

std::string ReportText(const std::array<std::string, kReportLines>& lines) {
  return Cp1251ToUtf8(EndedLines(lines));
}

std::string ReportClipboardText(const std::array<std::string, kReportLines>& lines) {
  return EndedLines(lines);
}

}  // namespace diz
