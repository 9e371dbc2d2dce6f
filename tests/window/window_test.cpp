// The window driven as an operator would, with real widgets on the offscreen
// platform and the error box intercepted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <memory>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "tests/temp_dir.h"
#include "text/numtext.h"
#include "window/app.h"
#include "window/maindiz.h"

// Readable QString in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace diz {
namespace {

// One intercepted message box. Window tests collect these in the order they were raised, while
// Program tests keep just the latest fatal one.
struct Box {
  QString caption;
  QString text;
};

// Replaces a field's text by typing, as the operator does, Cyrillic included.
void Type(QLineEdit* edit, const QString& text) {
  // With the old text selected, the first character typed replaces it. An empty text sends no
  // characters, so a Delete key has to remove the selection instead.
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  for (QChar ch : text) {
    // The character travels as the event's text and the key code stays unknown, which lets
    // Cyrillic through. One event per character also means the field passes through its
    // intermediate values: "95" is seen as "9" first.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// Gives each test its own form and its own copy of the built-in catalogue. The form works on the
// global dvi, so a test can check what was stored by reading dvi directly.
class Window : public testing::Test {
 protected:
  void SetUp() override {
    // The separator and dvi outlive a single test, so both are set again before the form exists.
    // Expected texts such as 2.84090909090909 need the point, and values stored by an earlier test
    // would otherwise appear in the first report.
    SetDecimalSep('.');
    dvi = dvi_;
    form = std::make_unique<TmaindizForm>();
    form->setErrorBox([this](const QString& c, const QString& t) { boxes.push_back({c, t}); });
    form->show();
    // The model is not counted on right after show(), so events are processed until it appears,
    // for at most five seconds. A fatal failure in SetUp keeps the test body from running on a
    // null model.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->model() != nullptr; }, 5000));
  }
  // The form goes first because its error hook writes to boxes. Left to the destructor, boxes
  // would be destroyed before form, being declared after it.
  void TearDown() override { form.reset(); }

  QStringList Lines() const { return form->Memo1->toPlainText().split(QLatin1Char('\n')); }
  // Counts from 1, unlike the list from Lines(): Line(17) is the same text as lines[16]. The
  // report must have at least n lines.
  QString Line(int n) const { return Lines().at(n - 1); }

  void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

  // The order here is the one that lists of expected values must follow: speed, power, the two
  // dimensions, material, pol, name.
  QStringList Edits() const {
    return {form->nn_LabeledEdit->text(),  form->kvt_LabeledEdit->text(),
            form->dd_LabeledEdit->text(),  form->ss_LabeledEdit->text(),
            form->mat_LabeledEdit->text(), form->pol_LabeledEdit->text(),
            form->nazv_LabeledEdit->text()};
  }

  std::unique_ptr<TmaindizForm> form;
  std::vector<Box> boxes;
};

TEST_F(Window, DesignPlacesAndTexts) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Расчет времени судового дизеля"));
  // The program's own icon, the gauge: a red needle and scale on a light face.
  const QImage icon = form->windowIcon().pixmap(128, 128).toImage();
  // Checked fatally, since the pixel positions below have meaning just at this size.
  ASSERT_EQ(icon.size(), QSize(128, 128));
  EXPECT_EQ(icon.pixelColor(60, 52).name(), QStringLiteral("#f4f1e8"));
  EXPECT_EQ(icon.pixelColor(70, 58).name(), QStringLiteral("#c8102e"));
  EXPECT_EQ(form->frameGeometry().size(), QSize(812, 460));
  EXPECT_EQ(form->Memo1->geometry(), QRect(8, 8, 561, 401));
  EXPECT_EQ(form->BitBtn1->geometry(), QRect(592, 352, 75, 25));
  EXPECT_EQ(form->BitBtn1->text(), QStringLiteral("&Close"));
  EXPECT_EQ(form->nn_LabeledEdit->geometry(), QRect(608, 24, 121, 21));
  EXPECT_EQ(form->nn_LabeledEdit->label()->geometry().topLeft(), QPoint(608, 8));
  EXPECT_EQ(form->nn_LabeledEdit->label()->text(), QStringLiteral("'Число оборотов в мин "));
  EXPECT_EQ(form->pol_LabeledEdit->geometry(), QRect(608, 232, 121, 21));
  EXPECT_EQ(form->Button2->geometry(), QRect(656, 256, 75, 25));
  EXPECT_EQ(form->SpinEdit1->geometry(), QRect(608, 256, 33, 22));
  EXPECT_EQ(form->nazv_LabeledEdit->geometry(), QRect(608, 296, 121, 21));
  EXPECT_EQ(form->Label3->pos(), QPoint(608, 320));
  EXPECT_EQ(form->grup_SE->geometry(), QRect(712, 320, 17, 22));
  EXPECT_EQ(form->Button1->geometry(), QRect(672, 352, 75, 25));
  EXPECT_EQ(form->Button1->text(), QStringLiteral("Нулевой расчет"));
  EXPECT_EQ(form->SpinEdit1->maximum(), 90);

  // Tab order from the memo through every control but Label3.
  QWidget* expected[] = {form->BitBtn1,          form->nn_LabeledEdit, form->kvt_LabeledEdit,
                         form->dd_LabeledEdit,   form->ss_LabeledEdit, form->mat_LabeledEdit,
                         form->pol_LabeledEdit,  form->Button2,        form->SpinEdit1,
                         form->nazv_LabeledEdit, form->grup_SE,        form->Button1};
  // The walk starts at the memo and follows the real focus chain, not the expected list, so one
  // misplaced control also upsets the comparisons after it. Widgets that are hidden or take no
  // focus are stepped over, as the Tab key would do.
  QWidget* w = form->Memo1;
  for (QWidget* next : expected) {
    w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) w = w->nextInFocusChain();
    EXPECT_EQ(w, next);
  }

  // Enlarging the window must leave the controls at their design coordinates.
  form->resize(1000, 700);
  EXPECT_EQ(form->Button1->geometry(), QRect(672, 352, 75, 25));
}

TEST_F(Window, FirstReportOfTheBuiltinCatalogueIsAtLoadZero) {
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 19);
  EXPECT_EQ(lines[0], QStringLiteral("50 % Группа № 1"));
  EXPECT_EQ(lines[1], QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ K84EF"));
  // The separating lines hold one space; they are not empty.
  EXPECT_EQ(lines[2], QStringLiteral(" "));
  EXPECT_EQ(lines[3], QStringLiteral("Число оборотов в мин 121"));
  EXPECT_EQ(lines[7], QStringLiteral("Вид материала(0- чугун,1-сулумин)0"));
  EXPECT_EQ(lines[9], QStringLiteral(" "));
  EXPECT_EQ(lines[10], QStringLiteral("радиус кривошипа 90"));
  EXPECT_EQ(lines[11], QStringLiteral("растояние между цилиндрами 126"));
  EXPECT_EQ(lines[12], QStringLiteral("длина шатуна 360"));
  EXPECT_EQ(lines[16], QStringLiteral("постоянная времени двигателя 0"));
  EXPECT_EQ(lines[17], QStringLiteral("коэффициент саморегулирования двигателя 0"));
  EXPECT_EQ(lines[18], QStringLiteral("коэффициент нагрузки двигателя 0"));
  EXPECT_EQ(form->Label3->text(), QStringLiteral("50 % Группа № 1"));
  EXPECT_EQ(Edits(), QStringList({"121", "2750", "84", "180", "0", "1", "K84EF"}));
  // The heading already says 50 %, but the load in the fields is still 0 until a calculation
  // applies the group. That is why the last three report lines show 0 here.
  EXPECT_EQ(form->fields().grup, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Window, ZeroCalculationAppliesTheGroupAndStoresTheSlot) {
  // Set in the slot before the click, so that a store which rebuilt the whole record would lose
  // the 9 and fail the comparison below.
  dvi.slot(1).gap2[0] = 9;  // bytes without meaning stay as they were
  Click(form->Button1);
  EXPECT_EQ(form->fields().grup, 50);
  EXPECT_NE(Line(17), QStringLiteral("постоянная времени двигателя 0"));
  EXPECT_EQ(Line(19), QStringLiteral("коэффициент нагрузки двигателя 2.84090909090909"));
  tdvidiz expected = dvi_.slot(1);
  expected.gap2[0] = 9;
  // Comparing the raw record covers the gap bytes as well as the fields. It also shows that values
  // read back from the edits and stored unedited return to exactly the same bits.
  EXPECT_EQ(std::memcmp(&dvi.slot(1), &expected, sizeof(tdvidiz)), 0);

  Type(form->SpinEdit1, "6");
  Click(form->Button1);
  EXPECT_EQ(Line(16), QStringLiteral("постоянная времени судна 200"));
  EXPECT_EQ(Line(17), QStringLiteral("постоянная времени двигателя 5"));
}

TEST_F(Window, GroupsNameTheirLoad) {
  struct Case {
    const char* group;
    QString line1;
    int load;
  };
  // Group 2 has to stay last: the check after the loop relies on its 80 % still being in force.
  const Case cases[] = {{"5", QStringLiteral("100 % Группа № 5"), 100},
                        {"6", QStringLiteral("40 % Группа № 6"), 40},
                        {"2", QStringLiteral("80 % Группа № 2"), 80}};
  for (const Case& c : cases) {
    // Typing the number is enough to recompute; no button is pressed.
    Type(form->grup_SE, c.group);
    EXPECT_EQ(Line(1), c.line1);
    EXPECT_EQ(form->Label3->text(), c.line1);
    EXPECT_EQ(form->fields().grup, c.load);
  }
  // After group 2 a slot change computes the new slot at 80 %.
  Type(form->SpinEdit1, "6");
  EXPECT_EQ(Line(1), QStringLiteral("80 % Группа № 2"));
  EXPECT_EQ(Line(17), QStringLiteral("постоянная времени двигателя 8"));
  EXPECT_EQ(Lines().size(), 19);
}

TEST_F(Window, TwelveCharacterNameIsCutOnlyInTheSlot) {
  Type(form->nazv_LabeledEdit, QStringLiteral("Дизель-12345"));
  Click(form->Button2);
  EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ Дизель-12345"));
  EXPECT_EQ(form->nazv_LabeledEdit->text(), QStringLiteral("Дизель-12345"));
  // The slot keeps ten characters in Windows-1251, one byte each: six Cyrillic letters, the hyphen
  // and "123". The final "45" is lost here, while the report and the edit above still show the
  // full twelve.
  EXPECT_EQ(SlotName(dvi.slot(1)), "\xC4\xE8\xE7\xE5\xEB\xFC-123");
  // Leaving slot 1 and coming back reloads the edits from the slot, which brings the shortened
  // name into view.
  Type(form->SpinEdit1, "2");
  Type(form->SpinEdit1, "1");
  EXPECT_EQ(form->nazv_LabeledEdit->text(), QStringLiteral("Дизель-123"));
  EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ Дизель-123"));
  // A character outside Windows-1251 is kept as "?".
  Type(form->nazv_LabeledEdit, QStringLiteral("A✓B"));
  Click(form->Button2);
  EXPECT_EQ(SlotName(dvi.slot(1)), "A?B");
}

TEST_F(Window, MaterialCodeKeepsItsLowEightBits) {
  // 300 is 256 + 44, so 44 remains; -1 has its low eight bits all set, which reads as 255. The
  // edit is rewritten with the reduced value, so the operator sees what was stored.
  for (auto [typed, shown] : {std::pair{"300", 44}, std::pair{"-1", 255}}) {
    Type(form->mat_LabeledEdit, typed);
    Click(form->Button2);
    EXPECT_EQ(form->mat_LabeledEdit->text(), QString::number(shown));
    EXPECT_EQ(dvi.slot(1).mat, shown);
  }
}

TEST_F(Window, ErrorsEndTheHandlerAndShowTheBox) {
  // Report and slot are captured before the first error, and both failures below are measured
  // against this state.
  const QString before = form->Memo1->toPlainText();
  const tdvidiz slot = dvi.slot(1);
  Type(form->mat_LabeledEdit, "abc");
  Click(form->Button2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("'abc' is not a valid integer value."));
  EXPECT_EQ(boxes[0].caption, QStringLiteral("window_tests"));
  EXPECT_EQ(form->Memo1->toPlainText(), before);
  // The conversion fails before the field is assigned, so the old material code stays, although
  // the edit still holds "abc".
  EXPECT_EQ(form->fields().mat, 0);
  EXPECT_EQ(std::memcmp(&dvi.slot(1), &slot, sizeof slot), 0);

  // The material must be valid again first, or its conversion error would come up instead of the
  // division by zero.
  Type(form->mat_LabeledEdit, "0");
  Type(form->nn_LabeledEdit, "0");
  Click(form->Button2);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, QStringLiteral("Floating point division by zero."));
  EXPECT_EQ(form->Memo1->toPlainText(), before);
  EXPECT_EQ(form->nn_LabeledEdit->text(), QStringLiteral("0"));
  // A zero speed converts without error and fails in the calculation. The unchanged report and
  // slot show that neither is written before the calculation has succeeded.
  EXPECT_EQ(std::memcmp(&dvi.slot(1), &slot, sizeof slot), 0);

  // The window goes on working.
  Type(form->nn_LabeledEdit, "121");
  Click(form->Button2);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(Lines().size(), 19);
}

TEST_F(Window, ExponentFormIsStoredAndRecomputedAsShown) {
  Type(form->dd_LabeledEdit, "0.00001");
  Click(form->Button2);
  // The edit now holds a text written by the form itself, in exponent form. The steps below depend
  // on the form telling such a text from one the operator typed.
  EXPECT_EQ(form->dd_LabeledEdit->text(), QStringLiteral("1E-5"));
  EXPECT_EQ(dvi.slot(1).DD, 0.00001);
  // Applying a group reads the shown "1E-5" back as itself, not as 1.5.
  Click(form->Button1);
  EXPECT_EQ(Line(6), QStringLiteral("Диаметр (см) 1E-5"));
  EXPECT_EQ(form->fields().DD, 0.00001);
  EXPECT_EQ(dvi.slot(1).DD, 0.00001);
  // A text the operator typed goes through the tolerant reader.
  Type(form->dd_LabeledEdit, "2E-5");
  Click(form->Button2);
  // The same notation gives another number when typed: "2E-5" is read as 2.5, whereas the form's
  // own "1E-5" kept its value.
  EXPECT_EQ(form->fields().DD, 2.5);
}

TEST_F(Window, SlotChooserAsTyped) {
  int changes = 0;
  // Counts change events: one for the deletion, one for "1" and one for "12" make the 3 expected
  // below.
  QObject::connect(form->SpinEdit1, &SpinEdit::changed, [&] { ++changes; });
  form->SpinEdit1->setFocus();
  form->SpinEdit1->selectAll();
  QTest::keyClick(form->SpinEdit1, Qt::Key_Delete);  // emptied: slot 1
  EXPECT_EQ(form->SpinEdit1->text(), QString());
  EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ K84EF"));
  QTest::keyClicks(form->SpinEdit1, "12");  // two changes: slots 1 and 12
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ GMTA900"));
  QTest::keyClick(form->SpinEdit1, Qt::Key_A);  // refused
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("12"));
  QTest::keyClick(form->SpinEdit1, Qt::Key_Up);
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("13"));
  QTest::mouseClick(form->SpinEdit1->downButton(), Qt::LeftButton);
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("12"));

  // Above 90 while typing: slot 90 at once, and the text corrected on leaving.
  Type(form->SpinEdit1, "95");
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("95"));
  EXPECT_EQ(Line(4), QStringLiteral("Число оборотов в мин 121"));
  // Moving the focus away triggers the correction; until then the text stays 95 although slot 90
  // is in use.
  form->nn_LabeledEdit->setFocus();
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("90"));
  // Typing 95 has raised changes of its own, so the count restarts to cover the button press
  // alone.
  changes = 0;
  QTest::mouseClick(form->SpinEdit1->upButton(), Qt::LeftButton);  // at the maximum: no event
  EXPECT_EQ(changes, 0);

  // An empty chooser stores into slot 1.
  Type(form->SpinEdit1, "");
  Type(form->ss_LabeledEdit, "200");
  Click(form->Button2);
  EXPECT_EQ(dvi.slot(1).SS, 200);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Window, UnstoredEditsGiveWayToASlotChange) {
  Type(form->ss_LabeledEdit, "999");
  Type(form->SpinEdit1, "2");
  EXPECT_EQ(form->ss_LabeledEdit->text(), QStringLiteral("160"));
  // The 999 was never stored, so slot 1 keeps its 180 and the edit shows slot 2's 160.
  EXPECT_EQ(dvi.slot(1).SS, 180);
  Type(form->ss_LabeledEdit, "777");
  Type(form->grup_SE, "3");  // a group change stores them into the chosen slot
  EXPECT_EQ(dvi.slot(2).SS, 777);
}

// The whole program: start-up, closing by the window's close, end steps.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    // The program opens DVI.Tex and diz0.PAS by relative name, so each test runs inside its own
    // temporary folder. The old folder is kept to be restored in TearDown, before dir is
    // destroyed.
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override { std::filesystem::current_path(old_cwd); }

  // Runs the program with the given arguments after its name.
  int Run(RunHooks hooks, std::vector<std::string> args = {}) {
    hooks.fatal_box = [this](const QString& c, const QString& t) { fatal = {c, t}; };
    // The name goes in before any pointer is taken, because inserting later could move the strings
    // and leave argv dangling. The closing null is not counted in argc, as for a real main.
    args.insert(args.begin(), "window_tests");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    return RunProgram(argc, argv.data(), hooks);
  }

  testing_support::TempDir dir;
  std::filesystem::path old_cwd;
  Box fatal;
};

TEST_F(Program, ClosingRunsTheEndSteps) {
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    // A zero timer puts the operator's actions off until the event loop runs. With the window as
    // context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, &w, [&w] {
      Type(w.ss_LabeledEdit, "170");
      QTest::mouseClick(w.Button2, Qt::LeftButton);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
  };
  EXPECT_EQ(Run(hooks), 0);
  // The folder starts without a catalogue, so the expected file is the built-in table with the one
  // edited value.
  Catalogue expected = dvi_;
  expected.slot(1).SS = 170;
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"),
            std::string(reinterpret_cast<const char*>(expected.bytes()), Catalogue::kBytes));
  EXPECT_EQ(testing_support::ReadBytes("diz0.PAS"), SourceTableText(expected, DecimalSep()));

  // The next run starts from the saved file.
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      EXPECT_EQ(w.ss_LabeledEdit->text(), QStringLiteral("170"));
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks), 0);
  EXPECT_TRUE(fatal.text.isEmpty());
}

TEST_F(Program, DamagedCatalogueEndsWithTheFatalReportAndStaysUntouched) {
  // One byte short of the 5040 used in the read-only test, so the file is refused for its size.
  testing_support::WriteBytes("DVI.Tex", std::string(5039, 'x'));
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm&) { ADD_FAILURE() << "a window was shown"; };
  EXPECT_EQ(Run(hooks), 217);
  EXPECT_EQ(fatal.caption, QStringLiteral("Error"));
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), std::string(5039, 'x'));
  // The program stops before the end steps, so no source table is written either.
  EXPECT_FALSE(std::filesystem::exists("diz0.PAS"));
}

TEST_F(Program, ReadOnlyCatalogueFailsAtTheEnd) {
  testing_support::WriteBytes("DVI.Tex", std::string(5040, '\0'));
  std::filesystem::permissions("DVI.Tex", std::filesystem::perms::owner_read);
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      // The file holds zeros, yet the window shows the built-in table. The error comes after
      // closing, when the catalogue is saved, and the source table is then not written.
      EXPECT_EQ(w.nazv_LabeledEdit->text(), QStringLiteral("K84EF"));  // the built-in table
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks), 217);
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), std::string(5040, '\0'));
  EXPECT_FALSE(std::filesystem::exists("diz0.PAS"));
}

// The desktop entry's command: the catalogue lives in the per-user folder,
// made on the first start; the folder the program was started in stays empty.
TEST_F(Program, UserDataKeepsTheCatalogueInThePerUserFolder) {
  testing_support::ScopedEnv xdg("XDG_DATA_HOME", dir / "data");
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      Type(w.ss_LabeledEdit, "170");
      QTest::mouseClick(w.Button2, Qt::LeftButton);
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks, {"--user-data"}), 0);
  // The two string literals are joined at compile time, so DIZ_DATA_NAME has to be a literal
  // macro.
  const std::string folder = dir / ("data/" DIZ_DATA_NAME);
  EXPECT_EQ(testing_support::ReadBytes(folder + "/DVI.Tex").size(), Catalogue::kBytes);
  EXPECT_TRUE(std::filesystem::exists(folder + "/diz0.PAS"));
  EXPECT_FALSE(std::filesystem::exists(dir / "DVI.Tex"));

  // The next start from the menu, from another folder, finds that catalogue.
  std::filesystem::current_path(old_cwd);
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      EXPECT_EQ(w.ss_LabeledEdit->text(), QStringLiteral("170"));
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks, {"--user-data"}), 0);
  EXPECT_TRUE(fatal.text.isEmpty());
}

// A kill or Ctrl+C ends the program as the close button does: the end steps
// run. A request that comes before the event loop runs ends it at once.
TEST_F(Program, TerminationSignalEndsInOrder) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    RunHooks hooks;
    hooks.window_shown = [signal](TmaindizForm& w) {
      QTimer::singleShot(0, &w, [&w, signal] {
        Type(w.ss_LabeledEdit, "170");
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        ::raise(signal);
      });
    };
    // Removed before each run, so the file compared below must have been written by this run and
    // not left by the previous signal.
    std::filesystem::remove("DVI.Tex");
    EXPECT_EQ(Run(hooks), 0) << signal;
    EXPECT_EQ(dvi.slot(1).SS, 170);
    EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"),
              std::string(reinterpret_cast<const char*>(dvi.bytes()), Catalogue::kBytes))
        << signal;
  }

  RunHooks early;
  // Raised directly in the hook, without the timer, so the signal arrives before the event loop
  // starts. The catalogue must still be written.
  early.window_shown = [](TmaindizForm&) { ::raise(SIGTERM); };
  std::filesystem::remove("DVI.Tex");
  EXPECT_EQ(Run(early), 0);
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex").size(), Catalogue::kBytes);
  EXPECT_TRUE(fatal.text.isEmpty());
}

TEST_F(Program, UserDataFolderThatCannotBeMadeIsFatal) {
  // A plain file takes the place of the data folder, so no folder can be made beneath it.
  testing_support::WriteBytes("data", "a file where the folder should be");
  testing_support::ScopedEnv xdg("XDG_DATA_HOME", dir / "data");
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm&) { ADD_FAILURE() << "a window was shown"; };
  EXPECT_EQ(Run(hooks, {"--user-data"}), 217);
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  // The failed start must leave the current folder alone. The expected path is made canonical
  // because the temporary path may run through a symbolic link.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path()));
  EXPECT_FALSE(std::filesystem::exists("DVI.Tex"));
}

TEST(Locale, SeparatorOfALocale) {
  EXPECT_EQ(SeparatorOf(QLocale(QLocale::English)), '.');
  EXPECT_EQ(SeparatorOf(QLocale(QLocale::Russian)), ',');
  EXPECT_EQ(SeparatorOf(QLocale(QLocale::German)), ',');
}

}  // namespace
}  // namespace diz

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  // Must be set before QApplication is constructed, since the constructor loads the platform
  // plugin. The application object in turn must exist before any widget is made.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
