/*
 * Turns a computed report into its outgoing forms: page heading and footer, plain text, an HTML
 * table and clipboard data. SheetOf copies the report into a ReportSheet with the caption, time
 * and catalogue name, and SheetHeading, SheetFooter and ReportHtml work from that copy alone.
 * Texts stay in Windows-1251 until ReportText or HtmlText converts them to UTF-8.
 * WindowsHtmlFormat counts the bytes of the fragment it gets, so the conversion must come before
 * it.
 */
#include "report/report_sheet.h"

#include <algorithm>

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

// Keeps the last two decimal digits: 7 gives "07", 123 would give "23". A negative v would yield
// characters below '0'.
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

std::string HtmlText(std::string_view cp1251) {
  std::string out;
  // Converting first lets the switch work byte by byte: in UTF-8 every byte of a non-ASCII
  // character is 0x80 or above, so none matches a markup character.
  for (char c : Cp1251ToUtf8(cp1251)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

ReportSheet SheetOf(const Report& report, std::string_view caption, std::string_view catalogue,
                    const LocalTime& at) {
  ReportSheet sheet;
  sheet.caption = caption;
  sheet.printed = at;
  sheet.catalogue = WithoutFolder(catalogue);
  sheet.slot = report.slot;
  sheet.group = report.group;
  sheet.lines = report.lines;
  sheet.values = report.values;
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

std::string ReportHtml(const ReportSheet& sheet) {
  const std::vector<std::string> heading = SheetHeading(sheet);
  std::string html = "<p><b>" + HtmlText(heading.front()) + "</b></p>";
  for (std::size_t i = 1; i < heading.size(); ++i) html += "<p>" + HtmlText(heading[i]) + "</p>";
  html += "\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
  for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
    const std::string& line = sheet.lines[i];
    const std::string& value = sheet.values[i];
    // The label is the line less its value's length: "50 % Группа № 1" without the one byte of
    // "1", then without trailing blanks. The min keeps the unsigned subtraction from wrapping if a
    // value is longer than its line.
    std::string label = line.substr(0, line.size() - std::min(value.size(), line.size()));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    html += "<tr><td>" + HtmlText(label) + "</td><td>" + HtmlText(value) + "</td></tr>\n";
  }
  return html + "</table>";
}

std::string WindowsHtmlFormat(std::string_view fragment) {
  constexpr std::string_view kBefore = "<html><body>\r\n<!--StartFragment-->";
  constexpr std::string_view kAfter = "<!--EndFragment-->\r\n</body></html>";
  const auto header = [](std::size_t start_html, std::size_t end_html, std::size_t start_fragment,
                         std::size_t end_fragment) {
    // Padding to ten digits keeps the header's length independent of the offsets written in it;
    // the min stops the pad count from wrapping for longer numbers.
    const auto offset = [](std::size_t v) {
      std::string digits = std::to_string(v);
      return std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits;
    };
    return "Version:0.9\r\nStartHTML:" + offset(start_html) + "\r\nEndHTML:" + offset(end_html) +
           "\r\nStartFragment:" + offset(start_fragment) +
           "\r\nEndFragment:" + offset(end_fragment) + "\r\n";
  };
  // A header of zeros is as long as the final one, so it can be measured before the offsets are
  // known. For "<p>x</p>" the HTML starts at 105, the fragment at 139 (34 bytes of kBefore),
  // ending at 147, and the HTML ends at 181.
  const std::size_t start_html = header(0, 0, 0, 0).size();
  const std::size_t start_fragment = start_html + kBefore.size();
  const std::size_t end_fragment = start_fragment + fragment.size();
  const std::size_t end_html = end_fragment + kAfter.size();
  return header(start_html, end_html, start_fragment, end_fragment) + std::string(kBefore) +
         std::string(fragment) + std::string(kAfter);
}

}  // namespace diz
