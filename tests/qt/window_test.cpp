// The window driven as an operator would, with real widgets on the offscreen
// platform and the error box intercepted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/run_catalogue.h"
#include "handlers/form_design.h"
#include "qt/maindiz.h"
#include "qt/program.h"
#include "qt/qt_text.h"
#include "tests/catalogue_image.h"
#include "tests/child_process.h"
#include "tests/qt/stderr_to_file.h"
#include "tests/qt/typing.h"
#include "tests/temp_dir.h"
#include "text/numtext.h"

// Readable QString in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace diz {
namespace {

struct Box {
  QString caption;
  QString text;
};

using testing_support::Image;
using testing_support::StderrToFile;
using testing_support::Type;

class Window : public testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSep('.');
    dvi = dvi_;
    form = std::make_unique<TmaindizForm>(run);
    form->setErrorBox([this](const QString& c, const QString& t) { boxes.push_back({c, t}); });
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->model() != nullptr; }, 5000));
  }
  void TearDown() override { form.reset(); }

  QStringList Lines() const { return form->Memo1->toPlainText().split(QLatin1Char('\n')); }
  QString Line(int n) const { return Lines().at(n - 1); }

  void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

  QStringList Edits() const {
    return {form->nn_LabeledEdit->text(),  form->kvt_LabeledEdit->text(),
            form->dd_LabeledEdit->text(),  form->ss_LabeledEdit->text(),
            form->mat_LabeledEdit->text(), form->pol_LabeledEdit->text(),
            form->nazv_LabeledEdit->text()};
  }

  RunCatalogue run{dvi};  // the desktop program's: the window stores into dvi
  std::unique_ptr<TmaindizForm> form;
  std::vector<Box> boxes;
};

QRect ToQRect(const Place& p) {
  return QRect(p.left, p.top, p.width, p.height);
}

// The window is built from the design's table (report/form_design.h): every
// control of it, found by its name, stands at its place with its texts, limits
// and tab stop.
TEST_F(Window, DesignPlacesTextsAndTabOrderAreTheTables) {
  const FormDesign& design = kMaindizForm;
  EXPECT_EQ(form->windowTitle(), ToQt(design.caption));
  EXPECT_EQ(form->font().family(), ToQt(design.font_name));
  EXPECT_EQ(form->font().pointSize(), design.font_points);
  // The program's own icon, the gauge: a red needle and scale on a light face.
  const QImage icon = form->windowIcon().pixmap(128, 128).toImage();
  ASSERT_EQ(icon.size(), QSize(128, 128));
  EXPECT_EQ(icon.pixelColor(60, 52).name(), QStringLiteral("#f4f1e8"));
  EXPECT_EQ(icon.pixelColor(70, 58).name(), QStringLiteral("#c8102e"));
  EXPECT_EQ(form->frameGeometry().size(), QSize(design.outer.width, design.outer.height));

  // The texts at creation, before activation and the first report replace them.
  const TmaindizForm fresh(run);
  auto check_places = [&design](const TmaindizForm& window) {
    for (const FormControl& c : design.controls) {
      SCOPED_TRACE(std::string(c.name));
      const auto* w = window.findChild<QWidget*>(ToQt(c.name));
      ASSERT_NE(w, nullptr);
      if (c.kind == ControlKind::kStaticText) {
        EXPECT_EQ(w->pos(), ToQRect(c.place).topLeft());  // its size follows its text
      } else {
        EXPECT_EQ(w->geometry(), ToQRect(c.place));
      }
    }
  };
  check_places(*form);
  check_places(fresh);
  for (const FormControl& c : design.controls) {
    SCOPED_TRACE(std::string(c.name));
    const QString text = ToQt(c.text);
    switch (c.kind) {
      case ControlKind::kMemo:
        EXPECT_EQ(fresh.findChild<QPlainTextEdit*>(ToQt(c.name))->toPlainText(), text);
        break;
      case ControlKind::kCloseButton:
      case ControlKind::kButton:
        EXPECT_EQ(form->findChild<QPushButton*>(ToQt(c.name))->text(), text);
        break;
      case ControlKind::kLabeledEdit: {
        const auto* edit = form->findChild<LabeledEdit*>(ToQt(c.name));
        const QRect label = edit->label()->geometry();
        EXPECT_EQ(edit->label()->text(), text);
        EXPECT_EQ(fresh.findChild<LabeledEdit*>(ToQt(c.name))->text(), QString());
        // Left edges aligned, the gap between; one line high unless it wraps.
        const QRect one_line = ToQRect(design.LabelBox(c, design.UsualClientArea().width,
                                                       c.place.width, [](int) { return 0; }));
        EXPECT_EQ(label.left(), one_line.left());
        EXPECT_EQ(label.bottom(), one_line.bottom());
        if (!c.wraps) {
          EXPECT_EQ(label.height(), one_line.height());
        }
        break;
      }
      case ControlKind::kSpinEdit: {
        const auto* spin = fresh.findChild<SpinEdit*>(ToQt(c.name));
        EXPECT_EQ(spin->text(), text);
        EXPECT_EQ(spin->minimum(), c.minimum);
        EXPECT_EQ(spin->maximum(), c.maximum);
        break;
      }
      case ControlKind::kStaticText:
        EXPECT_EQ(fresh.findChild<QLabel*>(ToQt(c.name))->text(), text);
        break;
    }
  }
  // Activation raises the slot chooser's maximum to the number of slots.
  EXPECT_EQ(form->SpinEdit1->maximum(), SAM40);

  // Tab order: from the first tab stop through every other by its number.
  std::vector<const FormControl*> stops;
  for (const FormControl& c : design.controls) {
    if (c.tab_order != kNoTabStop) stops.push_back(&c);
  }
  std::sort(stops.begin(), stops.end(),
            [](const FormControl* a, const FormControl* b) { return a->tab_order < b->tab_order; });
  QWidget* w = form->findChild<QWidget*>(ToQt(stops.front()->name));
  EXPECT_EQ(form->focusWidget(), w);  // the first tab stop has the focus
  for (std::size_t i = 1; i < stops.size(); ++i) {
    w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) w = w->nextInFocusChain();
    EXPECT_EQ(w->objectName(), ToQt(stops[i]->name));
  }

  // The controls keep their places when the window is resized.
  form->resize(1000, 700);
  check_places(*form);
}

TEST_F(Window, FirstReportOfTheBuiltinCatalogueIsAtLoadZero) {
  // Calibrated before the first report: the moment of inertia and the ship's
  // time constant are scaled; at load 0 the engine's time constant and both
  // coefficients are 0.
  const QStringList expected = {
      QStringLiteral("50 % Группа № 1"),
      QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ K84EF"),
      QStringLiteral(" "),
      QStringLiteral("Число оборотов в мин 121"),
      QStringLiteral("Мощность (КВТ на цилиндр) 2750"),
      QStringLiteral("Диаметр (см) 84"),
      QStringLiteral("Ход поршня(см) 180"),
      QStringLiteral("Вид материала(0- чугун,1-сулумин)0"),
      QStringLiteral("число полостей цилиндров 1"),
      QStringLiteral(" "),
      QStringLiteral("радиус кривошипа 90"),
      QStringLiteral("растояние между цилиндрами 126"),
      QStringLiteral("длина шатуна 360"),
      QStringLiteral("коэффициент материала 140.4"),
      QStringLiteral("момент инерции 1828757.59561625"),
      QStringLiteral("постоянная времени судна 267.362221581323"),
      QStringLiteral("постоянная времени двигателя 0"),
      QStringLiteral("коэффициент саморегулирования двигателя 0"),
      QStringLiteral("коэффициент нагрузки двигателя 0"),
  };
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(form->Label3->text(), QStringLiteral("50 % Группа № 1"));
  EXPECT_EQ(Edits(), QStringList({"121", "2750", "84", "180", "0", "1", "K84EF"}));
  EXPECT_EQ(form->fields().grup, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Window, ZeroCalculationAppliesTheGroupAndStoresTheSlot) {
  dvi.slot(1).gap2[0] = 9;  // bytes without meaning stay as they were
  Click(form->Button1);
  EXPECT_EQ(form->fields().grup, 50);
  EXPECT_NE(Line(17), QStringLiteral("постоянная времени двигателя 0"));
  EXPECT_EQ(Line(19), QStringLiteral("коэффициент нагрузки двигателя 2.84090909090909"));
  tdvidiz expected = dvi_.slot(1);
  expected.gap2[0] = 9;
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
  const Case cases[] = {{"5", QStringLiteral("100 % Группа № 5"), 100},
                        {"6", QStringLiteral("40 % Группа № 6"), 40},
                        {"2", QStringLiteral("80 % Группа № 2"), 80}};
  for (const Case& c : cases) {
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
  EXPECT_EQ(SlotName(dvi.slot(1)), "\xC4\xE8\xE7\xE5\xEB\xFC-123");
  Type(form->SpinEdit1, "2");
  Type(form->SpinEdit1, "1");
  EXPECT_EQ(form->nazv_LabeledEdit->text(), QStringLiteral("Дизель-123"));
  EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ Дизель-123"));
  // A character outside Windows-1251 is kept as "?".
  Type(form->nazv_LabeledEdit, QStringLiteral("A✓B"));
  Click(form->Button2);
  EXPECT_EQ(SlotName(dvi.slot(1)), "A?B");
}

TEST_F(Window, APastedNameKeepsItsFirstLine) {
  struct Case {
    QString pasted;
    QString kept;
  };
  const Case cases[] = {{QStringLiteral("AB\nCD\nEF"), QStringLiteral("AB")},
                        {QStringLiteral("AB\r\nCD"), QStringLiteral("AB")},
                        {QStringLiteral("AB\rCD"), QStringLiteral("AB")},
                        {QStringLiteral("\nAB"), QString()}};
  for (const Case& c : cases) {
    QApplication::clipboard()->setText(c.pasted);
    form->nazv_LabeledEdit->setFocus();
    form->nazv_LabeledEdit->selectAll();
    QTest::keyClick(form->nazv_LabeledEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->nazv_LabeledEdit->text(), c.kept);
    Click(form->Button2);
    EXPECT_EQ(Lines().size(), 19);
    EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ ") + c.kept);
    EXPECT_EQ(SlotName(dvi.slot(1)), c.kept.toStdString());
  }
  // Pasted into the middle of a value, the rest of the value stays.
  QApplication::clipboard()->setText(QStringLiteral("5\r\n99"));
  form->ss_LabeledEdit->setFocus();
  form->ss_LabeledEdit->setCursorPosition(1);
  QTest::keyClick(form->ss_LabeledEdit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->ss_LabeledEdit->text(), QStringLiteral("1580"));
}

TEST_F(Window, AStoredNameWithControlBytesShowsThemAsMarks) {
  SetSlotName(dvi.slot(2), std::string("AB\r\nCD\0", 7));
  Type(form->SpinEdit1, "2");
  EXPECT_EQ(Lines().size(), 19);
  EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ AB??CD?"));
  EXPECT_EQ(form->nazv_LabeledEdit->text(), QStringLiteral("AB??CD?"));
  EXPECT_EQ(SlotName(dvi.slot(2)), std::string("AB\r\nCD\0", 7));  // kept until stored
}

TEST_F(Window, MaterialCodeKeepsItsLowEightBits) {
  for (auto [typed, shown] : {std::pair{"300", 44}, std::pair{"-1", 255}}) {
    Type(form->mat_LabeledEdit, typed);
    Click(form->Button2);
    EXPECT_EQ(form->mat_LabeledEdit->text(), QString::number(shown));
    EXPECT_EQ(dvi.slot(1).mat, shown);
  }
}

TEST_F(Window, ErrorsEndTheHandlerAndShowTheBox) {
  const QString before = form->Memo1->toPlainText();
  const tdvidiz slot = dvi.slot(1);
  Type(form->mat_LabeledEdit, "abc");
  Click(form->Button2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("'abc' is not a valid integer value."));
  EXPECT_EQ(boxes[0].caption, QStringLiteral("window_tests"));
  EXPECT_EQ(form->Memo1->toPlainText(), before);
  EXPECT_EQ(form->fields().mat, 0);
  EXPECT_EQ(std::memcmp(&dvi.slot(1), &slot, sizeof slot), 0);

  Type(form->mat_LabeledEdit, "0");
  Type(form->nn_LabeledEdit, "0");
  Click(form->Button2);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, QStringLiteral("Floating point division by zero."));
  EXPECT_EQ(form->Memo1->toPlainText(), before);
  EXPECT_EQ(form->nn_LabeledEdit->text(), QStringLiteral("0"));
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
  EXPECT_EQ(form->fields().DD, 2.5);
}

TEST_F(Window, SlotChooserAsTyped) {
  int changes = 0;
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
  form->nn_LabeledEdit->setFocus();
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("90"));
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
  EXPECT_EQ(dvi.slot(1).SS, 180);
  Type(form->ss_LabeledEdit, "777");
  Type(form->grup_SE, "3");  // a group change stores them into the chosen slot
  EXPECT_EQ(dvi.slot(2).SS, 777);
}

// The whole program: start-up, closing by the window's close, end steps.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override { std::filesystem::current_path(old_cwd); }

  // Runs the program in dir with the given arguments after its name; its
  // standard error ends up in err.
  int Run(RunHooks hooks, std::vector<std::string> args = {}) {
    hooks.fatal_box = [this](const QString& c, const QString& t) { fatal = {c, t}; };
    // A failed save's offer to save again is answered "Отмена" (save_retry_test.cpp
    // tries the other answer).
    hooks.save_failed_box = [this](const QString& c, const QString& t) {
      save_failed = {c, t};
      return SaveAnswer::kCancel;
    };
    args.insert(args.begin(), "window_tests");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    int code = 0;
    {
      StderrToFile capture(logs / "stderr.txt");
      code = RunProgram(argc, argv.data(), hooks);
    }
    err = testing_support::ReadBytes(logs / "stderr.txt");
    return code;
  }

  // A hook for a run that must not show its window: a failure, and the window closed.
  static void NoWindow(TmaindizForm& w) {
    ADD_FAILURE() << "a window was shown";
    QTimer::singleShot(0, &w, [&w] { w.close(); });
  }

  testing_support::TempDir dir;
  testing_support::TempDir logs;  // beside the working folder, not in it
  std::filesystem::path old_cwd;
  Box fatal;
  Box save_failed;
  std::string err;
};

TEST_F(Program, ClosingRunsTheEndSteps) {
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      Type(w.ss_LabeledEdit, "170");
      QTest::mouseClick(w.Button2, Qt::LeftButton);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
  };
  EXPECT_EQ(Run(hooks), 0);
  Catalogue expected = dvi_;
  expected.slot(1).SS = 170;
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), Image(expected));
  EXPECT_EQ(testing_support::ReadBytes("diz0.PAS"), SourceTableText(expected));

  // The next run starts from the saved file.
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      EXPECT_EQ(w.ss_LabeledEdit->text(), QStringLiteral("170"));
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks), 0);
  EXPECT_TRUE(fatal.text.isEmpty());
  EXPECT_EQ(err, "");
}

TEST_F(Program, DamagedCatalogueEndsWithTheFatalReportAndStaysUntouched) {
  testing_support::WriteBytes("DVI.Tex", std::string(5039, 'x'));
  RunHooks hooks;
  hooks.window_shown = &NoWindow;
  EXPECT_EQ(Run(hooks), 217);
  EXPECT_EQ(fatal.caption, QStringLiteral("Error"));
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  EXPECT_EQ(err,
            "window_tests: fatal: DVI.Tex: read: the file ends before record 90 of 90 is "
            "complete (5039 of 5040 bytes)\n");
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), std::string(5039, 'x'));
  EXPECT_FALSE(std::filesystem::exists("diz0.PAS"));
}

// A named pipe, a device or a directory of the catalogue's name is refused at
// once, like a damaged catalogue, and left as it is.
TEST_F(Program, NotARegularCatalogueEndsWithTheFatalReportAtOnce) {
  namespace fs = std::filesystem;
  const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
      {"named pipe", [] { ASSERT_EQ(::mkfifo("DVI.Tex", 0644), 0); }},
      {"device", [] { fs::create_symlink("/dev/null", "DVI.Tex"); }},
      {"directory", [] { fs::create_directory("DVI.Tex"); }},
  };
  for (const auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    make();
    const auto type = fs::status("DVI.Tex").type();
    fatal = {};
    RunHooks hooks;
    hooks.window_shown = &NoWindow;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(hooks), 217);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
    EXPECT_EQ(err, "window_tests: fatal: DVI.Tex: open: not a regular file\n");
    EXPECT_EQ(fs::status("DVI.Tex").type(), type);
    EXPECT_FALSE(fs::exists("diz0.PAS"));
    fs::remove("DVI.Tex");
  }
}

TEST_F(Program, ReadOnlyCatalogueFailsAtTheEnd) {
  testing_support::WriteBytes("DVI.Tex", std::string(5040, '\0'));
  std::filesystem::permissions("DVI.Tex", std::filesystem::perms::owner_read);
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      EXPECT_EQ(w.nazv_LabeledEdit->text(), QStringLiteral("K84EF"));  // the built-in table
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks), 217);
  EXPECT_EQ(save_failed.text, QStringLiteral("DVI.Tex: create: Permission denied"));
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  EXPECT_EQ(err, "window_tests: fatal: DVI.Tex: create: Permission denied\n");
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), std::string(5040, '\0'));
  EXPECT_FALSE(std::filesystem::exists("diz0.PAS"));
}

// The window program as processes of its own (store_and_wait, or diz itself),
// each in the same temporary working folder.
class Runs : public testing::Test {
 protected:
  // A run that has stored stroke into slot and waits with its window open.
  std::unique_ptr<testing_support::ChildProcess> Start(int slot, int stroke, const std::string& log,
                                                       bool box = false) {
    std::vector<std::string> args = {std::to_string(slot), std::to_string(stroke)};
    if (box) args.push_back("box");
    auto run = std::make_unique<testing_support::ChildProcess>(STORE_AND_WAIT_EXE, args,
                                                               dir.path().string(), logs / log);
    EXPECT_EQ(run->ReadLine(kWait), "stored");
    if (box) {
      EXPECT_EQ(run->ReadLine(kWait), "box");
    }
    return run;
  }

  void ExpectFiles(const Catalogue& expected) {
    EXPECT_EQ(testing_support::ReadBytes(dir / "DVI.Tex"), Image(expected));
    EXPECT_EQ(testing_support::ReadBytes(dir / "diz0.PAS"), SourceTableText(expected));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << "a file was left beside the two";
  }

  static constexpr std::chrono::seconds kWait{20};
  testing_support::TempDir dir;
  testing_support::TempDir logs;
};

// Ctrl+C, kill and a lost terminal end the run as the close button does: the
// window closes, an open error box included, and what was stored is saved.
// Signals that keep coming (one a millisecond) do not cut the save short; one
// that lands after both files are written, as the process ends, may end it
// itself (143), which loses nothing.
TEST_F(Runs, SignalsEndTheRunWithTheSave) {
  const struct {
    int sig;
    bool box;
    bool stream;
  } cases[] = {{SIGTERM, false, false},
               {SIGINT, false, false},
               {SIGHUP, false, false},
               {SIGTERM, true, false},
               {SIGTERM, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.sig << (c.box ? " with the box open" : "")
                                    << (c.stream ? " again and again" : ""));
    std::filesystem::remove(dir / "DVI.Tex");
    std::filesystem::remove(dir / "diz0.PAS");
    auto run = Start(3, 170, "err.txt", c.box);
    int code = -1;
    const auto until = std::chrono::steady_clock::now() + kWait;
    do {
      run->Signal(c.sig);
      code = run->Wait(c.stream ? std::chrono::milliseconds(1) : kWait);
    } while (code == -1 && std::chrono::steady_clock::now() < until);
    if (c.stream && code == 128 + c.sig) code = 0;
    EXPECT_EQ(code, 0) << testing_support::ReadBytes(logs / "err.txt");
    Catalogue expected = dvi_;
    expected.slot(3).SS = 170;
    ExpectFiles(expected);
  }
}

// The program itself, untouched by any test hook: once it has taken over
// SIGTERM (the kernel shows the caught signals in /proc), SIGTERM saves.
TEST_F(Runs, TheProgramItselfSavesOnSigterm) {
  testing_support::ChildProcess run(DIZ_EXE, {}, dir.path().string(), logs / "err.txt");
  const std::string status = "/proc/" + std::to_string(run.pid()) + "/status";
  const auto caught = [&] {
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("SigCgt:", 0) == 0) {
        return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
      }
    }
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + kWait;
  while (!caught() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(kWait), 0);
  ExpectFiles(dvi_);
}

// Two windows in one folder: each keeps what it stored, whichever closes first;
// where both stored the same slot the later one's version stays, and it says so.
TEST_F(Runs, TwoWindowsInOneFolderKeepBothStores) {
  struct Store {
    int slot;
    int stroke;
  };
  const struct {
    Store first_closer, second_closer;
  } cases[] = {
      {{3, 170}, {5, 190}},
      {{5, 190}, {3, 170}},
      {{3, 170}, {3, 190}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "slots " << c.first_closer.slot << " then " << c.second_closer.slot);
    std::filesystem::remove(dir / "DVI.Tex");
    std::filesystem::remove(dir / "diz0.PAS");
    // The later closer starts first, so both orders of start and close occur.
    auto second = Start(c.second_closer.slot, c.second_closer.stroke, "second.txt");
    auto first = Start(c.first_closer.slot, c.first_closer.stroke, "first.txt");
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(kWait), 0);
    second->Signal(SIGTERM);
    EXPECT_EQ(second->Wait(kWait), 0);

    Catalogue expected = dvi_;
    expected.slot(c.first_closer.slot).SS = c.first_closer.stroke;
    expected.slot(c.second_closer.slot).SS = c.second_closer.stroke;
    ExpectFiles(expected);
    EXPECT_EQ(testing_support::ReadBytes(logs / "first.txt").find("another program"),
              std::string::npos);
    const bool same = c.first_closer.slot == c.second_closer.slot;
    EXPECT_EQ(
        testing_support::ReadBytes(logs / "second.txt")
                .find(STORE_AND_WAIT_EXE ": DVI.Tex: slot 3 was also changed by another program; "
                                         "this run's version is saved\n") != std::string::npos,
        same);
  }
}

// An import of a CSV while a window runs in the same folder: at its close the
// window's store still wins for its slot, the other slots come from the
// import, and the window says where the import's version gave way.
TEST_F(Runs, ImportWhileAWindowRunsKeepsTheWindowsStore) {
  auto window = Start(3, 170, "window.txt");
  testing_support::WriteBytes(logs / "fleet.csv",
                              "slot,nazv,obor0,moch0,DD,SS,mat,bb\n"
                              "3,IMP3,1,2,3,4,0,1\n"
                              "5,IMP5,5,6,7,8,1,0\n");
  const testing_support::ProgramRun import = testing_support::RunProgram(
      DIZTABLE_EXE, {"--import-csv", logs / "fleet.csv"}, dir.path().string(), logs / "import.txt");
  EXPECT_EQ(import.code, 0) << import.err;
  window->Signal(SIGTERM);
  EXPECT_EQ(window->Wait(kWait), 0);

  Catalogue expected = dvi_;
  expected.slot(3).SS = 170;
  tdvidiz& five = expected.slot(5);
  SetSlotName(five, "IMP5");
  five.obor0 = 5, five.moch0 = 6, five.DD = 7, five.SS = 8, five.mat = 1, five.bb = 0;
  ExpectFiles(expected);
  EXPECT_NE(testing_support::ReadBytes(logs / "window.txt")
                .find(STORE_AND_WAIT_EXE ": DVI.Tex: slot 3 was also changed by another program; "
                                         "this run's version is saved\n"),
            std::string::npos);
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

TEST_F(Program, UserDataFolderThatCannotBeMadeIsFatal) {
  testing_support::WriteBytes("data", "a file where the folder should be");
  testing_support::ScopedEnv xdg("XDG_DATA_HOME", dir / "data");
  RunHooks hooks;
  hooks.window_shown = NoWindow;
  EXPECT_EQ(Run(hooks, {"--user-data"}), 217);
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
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
