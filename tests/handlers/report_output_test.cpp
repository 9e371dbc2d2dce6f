// The report's way out over a recording view: the kinds of file each view is
// offered, the file written for each, the printed sheet and its layout's
// rows, the clipboard, the failures' words, and the clock read once per
// action.
#include "handlers/report_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers/explanation_presenter.h"
#include "report/explanation.h"
#include "tests/handlers/recording_view.h"
#include "tests/temp_dir.h"
#include "text/cp1251.h"

namespace diz {
namespace {

using testing_support::RecordingView;
using testing_support::TempDir;

// Runs a ReportOutput over real form handlers and a recording view: a form run computes the
// report, Take sends it out, and the tests read the result from the view's fields or from files in
// a temporary folder. A test therefore activates the form before it expects output, and queues
// answers before an action that opens a dialog. The clock handed in gives one fixed time and
// counts its calls, so dated pages can be compared exactly. The last test leaves this fixture and
// checks the system clock.
class WayOut : public testing::Test {
 protected:
  WayOut() {
    run.Start(dvi_);
    // Set before any handler runs, so the activation computes slot 6 instead of the view's initial
    // slot 1; the sheet's heading and the RND90 cell depend on it.
    view.choosers[Chooser::kSlot] = "6";
  }

  // The order of these members matters: form is built from run and view, and out from form and
  // view, so each has to come after what it refers to.
  RunCatalogue run;
  RecordingView view;
  FormHandlers form{run, view, "diz"};
  int clock_reads = 0;
  ReportOutput out{form, view, [this] {
                     ++clock_reads;
                     return LocalTime{2026, 12, 15, 15, 24};
                   }};
  TempDir dir;
};

TEST_F(WayOut, NothingLeavesBeforeTheFirstReport) {
  // Answers are ready on purpose: an action that went ahead would find them and leave a trace in
  // asked or on the clipboard.
  view.answers = {(dir / "r.txt"), "print"};
  for (const ReportAction action :
       {ReportAction::kSave, ReportAction::kPrint, ReportAction::kCopy}) {
    out.Take(action);
  }
  EXPECT_TRUE(view.asked.empty());
  EXPECT_TRUE(view.clipboard_text.empty());
}

TEST_F(WayOut, ASaveOffersWhatTheViewMakesAndWritesTheKindItsNameAsks) {
  form.Run(Handler::kFormActivate);
  struct Case {
    bool makes_pdf;
    const char* name;
    const char* asked;
    std::string bytes;
  };
  // Taken once for all cases, since no handler runs between them and the report stays the same.
  const std::string text = ReportText(form.shown()->lines);
  // The name's ending decides only among the kinds the view makes: "b.TXT" is text although PDF is
  // offered first, and "c.pdf" is text because that view makes no PDF.
  const Case cases[] = {
      {true, "a.pdf", "Сохранить отчет Отчет.pdf [PDF .pdf] [Текст .txt]",
       "%PDF " + std::string(kMaindizForm.caption)},
      {true, "b.TXT", "Сохранить отчет Отчет.pdf [PDF .pdf] [Текст .txt]", text},
      {false, "c.pdf", "Сохранить отчет Отчет.txt [Текст .txt]", text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.makes_pdf = c.makes_pdf;
    view.answers = {(dir / c.name)};
    out.Take(ReportAction::kSave);
    EXPECT_EQ(view.asked.back(), c.asked);
    EXPECT_EQ(testing_support::ReadBytes(dir / c.name), c.bytes);
  }
  // One reading for each of the three saves, the plain text ones included.
  EXPECT_EQ(clock_reads, 3);

  // The first answer cancels and must leave no box; the second names a folder that does not exist,
  // so the write fails.
  view.answers = {"cancel", (dir.path() / "none" / "r.txt").string()};
  out.Take(ReportAction::kSave);
  EXPECT_TRUE(view.boxes.empty());
  out.Take(ReportAction::kSave);
  ASSERT_EQ(view.boxes.size(), 1u);
  // Only the beginning is compared, because the reason that follows the path comes from the
  // system.
  EXPECT_TRUE(view.boxes[0].starts_with("diz: Не удалось записать отчет: " +
                                        (dir.path() / "none" / "r.txt").string()))
      << view.boxes[0];

  view.downloads = true;  // a page: no dialog, a download of the text
  const std::size_t asked = view.asked.size();
  out.Take(ReportAction::kSave);
  EXPECT_EQ(view.asked.size(), asked);
  // The name is looked up in UTF-8 although the view stores it unconverted, so Download is given
  // UTF-8, unlike the dialogs' CP1251 texts. The last case left makes_pdf false.
  EXPECT_EQ(view.downloaded.at("Отчет.txt"), text);
}

TEST_F(WayOut, PrintPaintsTheSheetAndSaysWhyItFailed) {
  form.Run(Handler::kFormActivate);
  view.answers = {"cancel"};
  out.Take(ReportAction::kPrint);
  EXPECT_TRUE(view.printed.empty());
  view.answers = {"printer"};
  out.Take(ReportAction::kPrint);
  ASSERT_EQ(view.printed.size(), 1u);
  const PrintedSheet& sheet = view.printed[0];
  // Four rows stand before the report, so its first line is row 4.
  ASSERT_EQ(sheet.rows.size(), 4u + kReportLines);
  EXPECT_EQ(sheet.rows[0], (SheetRow{SheetRole::kTitle, std::string(kMaindizForm.caption)}));
  EXPECT_EQ(Cp1251ToUtf8(sheet.rows[1].text), "Дата: 15.12.2026 15:24");
  EXPECT_EQ(sheet.rows[3].role, SheetRole::kHeading);
  EXPECT_EQ(Cp1251ToUtf8(sheet.rows[3].text), "Двигатель № 6 в каталоге, группа нагрузки 1");
  EXPECT_EQ(sheet.rows[4], (SheetRow{SheetRole::kBody, form.shown()->lines[0]}));
  EXPECT_EQ(Cp1251ToUtf8(sheet.footer), "Версия 1.0");
  EXPECT_EQ(sheet.document_name, kMaindizForm.caption);

  // Without a reason the message ends right after "отчет"; with one, a colon and the reason
  // follow. Either way the box closes with a single full stop.
  for (const char* reason : {"", "Тонер кончился"}) {
    view.print_failure = Utf8ToCp1251(reason);
    // Queued again in each round, since the print before used up its answer.
    view.answers = {"printer"};
    out.Take(ReportAction::kPrint);
  }
  // The whole list is compared, so this also shows that the cancelled and the successful print
  // raised no box.
  EXPECT_EQ(view.boxes,
            (std::vector<std::string>{"diz: Не удалось напечатать отчет.",
                                      "diz: Не удалось напечатать отчет: Тонер кончился."}));
}

TEST_F(WayOut, CopyPutsTheLinesAndTheTableOnTheClipboard) {
  form.Run(Handler::kFormActivate);
  out.SetCatalogueName("fleet.tex");
  out.Take(ReportAction::kCopy);
  EXPECT_EQ(view.clipboard_text, ReportClipboardText(form.shown()->lines));
  EXPECT_NE(view.clipboard_html.find("Каталог: fleet.tex"), std::string::npos);
  EXPECT_NE(view.clipboard_html.find("<td>RND90</td>"), std::string::npos);
  // The text and the HTML are made from a single reading of the clock.
  EXPECT_EQ(clock_reads, 1);
  EXPECT_EQ(ReportOutput::ActionOfKey('S'), ReportAction::kSave);
  EXPECT_EQ(ReportOutput::ActionOfKey('P'), ReportAction::kPrint);
  EXPECT_EQ(ReportOutput::ActionOfKey('C'), std::nullopt);
}

// "Как рассчитано…" opens the explanation's window once there is a report; it
// follows every handler run while open, and leaves by the same ways as the
// report: its page headed "Как рассчитано", its file proposed by that name.
TEST_F(WayOut, TheExplanationOpensFollowsAndLeavesAsTheReportDoes) {
  // Must exist before kExplain is taken: out only passes the action on, and this presenter opens
  // the window.
  ExplanationPresenter explanation(form, out, view);
  out.Take(ReportAction::kExplain);
  EXPECT_FALSE(view.explanation_open);  // nothing computed yet
  form.Run(Handler::kFormActivate);
  ASSERT_EQ(ReportOutput::ActionOfFunctionKey(1), ReportAction::kExplain);
  out.Take(ReportAction::kExplain);
  EXPECT_TRUE(view.explanation_open);
  EXPECT_EQ(Cp1251ToUtf8(view.explanation_title),
            "Как рассчитано: двигатель № 6 в каталоге, группа нагрузки 1");
  // A copy, because the next handler run overwrites the view's lines.
  const std::vector<std::string> six = view.explanation;
  view.choosers[Chooser::kSlot] = "7";
  form.Run(Handler::kSpinEdit1Change);
  EXPECT_NE(view.explanation, six);
  EXPECT_NE(Cp1251ToUtf8(view.explanation_title).find("№ 7"), std::string::npos);

  explanation.Take(ReportAction::kCopy);
  EXPECT_EQ(view.clipboard_text, ExplanationClipboardText(view.explanation));
  EXPECT_NE(view.clipboard_html.find("<pre>"), std::string::npos);
  // Used up in this order: the path by the save, "printer" by the print. The copy above asked
  // nothing.
  view.answers = {dir / "e.txt", "printer"};
  explanation.Take(ReportAction::kSave);
  EXPECT_EQ(view.asked.back(), "Сохранить отчет Как рассчитано.txt [Текст .txt]");
  EXPECT_EQ(testing_support::ReadBytes(dir / "e.txt"), ExplanationText(view.explanation));
  explanation.Take(ReportAction::kPrint);
  ASSERT_EQ(view.printed.size(), 1u);
  EXPECT_EQ(Cp1251ToUtf8(view.printed[0].rows[0].text), "Как рассчитано");
  EXPECT_EQ(view.printed[0].rows[4].text, view.explanation.front());

  explanation.Close();
  EXPECT_FALSE(view.explanation_open);
  // Closing leaves the lines in the view, so an update after it would show as a difference from
  // this copy.
  const std::vector<std::string> seven = view.explanation;
  view.choosers[Chooser::kSlot] = "8";
  form.Run(Handler::kSpinEdit1Change);
  EXPECT_EQ(view.explanation, seven);  // a closed window follows nothing
}

// The local clock the page is dated with reads the date the C library
// formats for now (a minute's turn aside).
TEST(Clock, LocalNowIsTodayInTheUsersTimeZone) {
  // If the minute turns between the two readings, say from 15:24 to 15:25, the texts differ and
  // the next attempt settles it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const LocalTime now = os::LocalNow();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&before));
    char mine[32];
    // Padded as strftime pads, so the strings match only if the month counts from 1 and the year
    // is written in full.
    std::snprintf(mine, sizeof mine, "%04d-%02d-%02d %02d:%02d", now.year, now.month, now.day,
                  now.hour, now.minute);
    if (std::string(text) == mine) return;
  }
  ADD_FAILURE() << "os::LocalNow() is not the local time";
}

}  // namespace
}  // namespace diz
