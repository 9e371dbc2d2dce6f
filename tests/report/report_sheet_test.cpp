// The report on its way out: the printed page's heading and footer, the text
// file's bytes and the clipboard's, from the report as computed.
#include "report/report_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/diz.h"
#include "report/groups.h"
#include "text/cp1251.h"

namespace diz {
namespace {

Report ReferenceReport() {
  Tdiz d;
  d.Calibrate(dvi_.slot(kReferenceSlot));
  const tdvidiz& r = dvi_.slot(6);
  d.SetData(SlotName(r), r.mat, r.obor0, r.moch0, r.DD, r.SS, r.bb, 50);
  d.Recalc();
  EngineValues v;
  d.GetData(v);
  Report report = BuildReport(1, GroupLoadText(1), v, '.');
  report.slot = 6;
  return report;
}

std::vector<std::string> Utf8(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(Cp1251ToUtf8(line));
  return out;
}

TEST(ReportSheet, HeaderExampleHolds) {
  const Report report = ReferenceReport();
  const ReportSheet sheet = SheetOf(report, Utf8ToCp1251("Расчет времени судового дизеля"),
                                    "/home/op/DVI.Tex", {2026, 12, 15, 15, 24});
  EXPECT_EQ(Utf8(SheetHeading(sheet)),
            (std::vector<std::string>{"Расчет времени судового дизеля", "Дата: 15.12.2026 15:24",
                                      "Каталог: DVI.Tex",
                                      "Двигатель № 6 в каталоге, группа нагрузки 1"}));
  EXPECT_EQ(Cp1251ToUtf8(SheetFooter(sheet)), "Версия " DIZ_VERSION);
  EXPECT_EQ(sheet.lines, report.lines);

  const std::string text = ReportText(report.lines);
  EXPECT_EQ(text.rfind("50 % Группа № 1\r\nНАЗВАНИЕ ДВИГАТЕЛЯ RND90\r\n \r\n", 0), 0u);
  const std::string clipboard = ReportClipboardText(report.lines);
  EXPECT_EQ(Cp1251ToUtf8(clipboard), text);
}

// Every line ended by CR LF, the last one too; blank lines kept; the name's
// Windows-1251 letters in UTF-8 in the file, as they are on the clipboard.
TEST(ReportSheet, TextEndsEveryLineWithCrLf) {
  Report report = ReferenceReport();
  report.lines[1] = Utf8ToCp1251("НАЗВАНИЕ ДВИГАТЕЛЯ Ёж№1");
  const std::string text = ReportText(report.lines);
  std::size_t line_ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ++line_ends;
    EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a lone LF at " << i;
  }
  EXPECT_EQ(line_ends, static_cast<std::size_t>(kReportLines));
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_NE(text.find("\r\n \r\n"), std::string::npos);  // line 3, one blank
  EXPECT_NE(text.find("\r\nНАЗВАНИЕ ДВИГАТЕЛЯ Ёж№1\r\n"), std::string::npos);
}

// The date's fields with their leading zeros; a catalogue named with
// Windows' separators loses its folder too.
TEST(ReportSheet, DateAndCatalogueName) {
  const ReportSheet sheet =
      SheetOf(ReferenceReport(), "C", "C:\\Users\\ann\\AppData\\Roaming\\dizel\\DVI.Tex",
              {2027, 1, 2, 3, 4});
  const std::vector<std::string> heading = Utf8(SheetHeading(sheet));
  EXPECT_EQ(heading[1], "Дата: 02.01.2027 03:04");
  EXPECT_EQ(heading[2], "Каталог: DVI.Tex");
}

// The HTML's table: 19 rows, each the label and the value its line is made
// of (the blank lines empty), the name's markup characters escaped.
TEST(ReportSheet, HtmlTableHoldsEachLinesLabelAndValue) {
  Report report = ReferenceReport();
  report.lines[1] = Utf8ToCp1251("НАЗВАНИЕ ДВИГАТЕЛЯ <b>&\"'Ё");
  report.values[1] = Utf8ToCp1251("<b>&\"'Ё");
  const std::string html =
      ReportHtml(SheetOf(report, Utf8ToCp1251("Расчет"), "DVI.Tex", {2026, 12, 15, 15, 24}));
  EXPECT_EQ(html.rfind("<p><b>Расчет</b></p><p>Дата: 15.12.2026 15:24</p>", 0), 0u) << html;
  std::vector<std::string> rows;
  for (std::size_t at = 0; (at = html.find("<tr>", at)) != std::string::npos; ++at) {
    rows.push_back(html.substr(at, html.find("</tr>", at) + 5 - at));
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kReportLines));
  EXPECT_EQ(rows[0], "<tr><td>50 % Группа №</td><td>1</td></tr>");
  EXPECT_EQ(rows[1], "<tr><td>НАЗВАНИЕ ДВИГАТЕЛЯ</td><td>&lt;b&gt;&amp;&quot;&#39;Ё</td></tr>");
  EXPECT_EQ(rows[2], "<tr><td></td><td></td></tr>");
  EXPECT_EQ(rows[7], "<tr><td>Вид материала(0- чугун,1-сулумин)</td><td>0</td></tr>");
  EXPECT_EQ(rows[15], "<tr><td>постоянная времени судна</td><td>200</td></tr>");
}

// The offsets in the header point at the document's start and end and at the
// fragment between its markers.
TEST(ReportSheet, HtmlTextEscapesMarkupAndQuotes) {
  EXPECT_EQ(HtmlText("<b>\xB9 1"), "&lt;b&gt;№ 1");  // the header's example
  EXPECT_EQ(HtmlText("a&b \"c\" 'd'"), "a&amp;b &quot;c&quot; &#39;d&#39;");
  EXPECT_EQ(HtmlText(Utf8ToCp1251("Ёлка")), "Ёлка");
}

TEST(ReportSheet, WindowsHtmlFormatOffsets) {
  const std::string fragment = "<p>Ё&amp;</p>";
  const std::string data = WindowsHtmlFormat(fragment);
  const auto offset = [&](const std::string& key) {
    const std::size_t at = data.find(key + ":");
    return static_cast<std::size_t>(std::stoul(data.substr(at + key.size() + 1, 10)));
  };
  EXPECT_EQ(data.rfind("Version:0.9\r\n", 0), 0u);
  EXPECT_EQ(data.substr(offset("StartHTML"), 6), "<html>");
  EXPECT_EQ(offset("EndHTML"), data.size());
  EXPECT_EQ(data.substr(offset("StartFragment"), offset("EndFragment") - offset("StartFragment")),
            fragment);
  EXPECT_EQ(data.substr(offset("StartFragment") - 20, 20), "<!--StartFragment-->");
}

}  // namespace
}  // namespace diz
