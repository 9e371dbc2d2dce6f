// The window as its wiring makes it, with real widgets on the offscreen
// platform: built from the design table, its events handed to the handlers,
// its edits' own rule. What the handlers do with the events is the replay's
// (tests/replay/cases.txt, replayed in this window by window_replay).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <algorithm>
#include <vector>

#include "handlers/form_design.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"
#include "tests/qt/shown_window.h"

namespace diz {
namespace {

using testing_support::Type;

class Window : public testing_support::ShownWindow {
 protected:
  QString Line(int n) const { return Lines().at(n - 1); }
};

QRect ToQRect(const Place& p) {
  return QRect(p.left, p.top, p.width, p.height);
}

// The window is built from the design's table (handlers/form_design.h): every
// control of it, found by its name, stands at its place with its texts,
// limits, tab stop and the name a screen reader gives it.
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
    if (c.tab_order != kNoTabStop) {
      EXPECT_EQ(form->findChild<QWidget*>(ToQt(c.name))->accessibleName(), ToQt(AccessibleName(c)));
    }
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
        const QLabel* label = edit->label();
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->buddy(), edit);
        EXPECT_EQ(fresh.findChild<LabeledEdit*>(ToQt(c.name))->text(), QString());
        // The design's rule for the label's box, with the label's text width
        // on one line and its height wrapped.
        QLabel one_line(label->text());
        one_line.setFont(label->font());
        const int text_width = one_line.sizeHint().width();
        const int room = design.LabelRoom(c, design.UsualClientArea().width);
        const QRect box =
            ToQRect(design.LabelBox(c, design.UsualClientArea().width, text_width,
                                    [label](int w) { return label->heightForWidth(w); }));
        EXPECT_EQ(label->geometry(), box);
        EXPECT_EQ(label->wordWrap(), text_width > room);
        break;
      }
      case ControlKind::kSpinEdit: {
        const auto* spin = fresh.findChild<SpinEdit*>(ToQt(c.name));
        EXPECT_EQ(spin->text(), text);
        EXPECT_EQ(spin->minimum(), c.minimum);
        EXPECT_EQ(spin->maximum(), c.maximum);
        // Activation raises the maximum to the design's.
        EXPECT_EQ(form->findChild<SpinEdit*>(ToQt(c.name))->maximum(), c.maximum_after_activation);
        break;
      }
      case ControlKind::kStaticText: {
        const auto* label = fresh.findChild<QLabel*>(ToQt(c.name));
        EXPECT_EQ(label->text(), text);
        if (!c.labels.empty()) {
          EXPECT_EQ(label->buddy(), fresh.findChild<QWidget*>(ToQt(c.labels)));
        }
        break;
      }
    }
  }
  // The material code's label is the one too wide for its room: it wraps.
  EXPECT_TRUE(form->mat_LabeledEdit->label()->wordWrap());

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

// Each control's event runs the handler the design names for it; the Close
// button closes the window.
TEST_F(Window, EveryEventRunsItsHandler) {
  // A slot change: that slot's report, and the sheet is of it.
  Type(form->SpinEdit1, QStringLiteral("6"));
  EXPECT_EQ(Line(2), QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ RND90"));
  EXPECT_EQ(form->reportOutput().ShownSheet()->slot, 6);
  // A group change: its load, and Label3 names it.
  Type(form->grup_SE, QStringLiteral("5"));
  EXPECT_EQ(Line(1), QStringLiteral("100 % Группа № 5"));
  EXPECT_EQ(form->Label3->text(), Line(1));
  EXPECT_EQ(form->reportOutput().ShownSheet()->group, 5);
  // "Нулевой расчет" applies the shown group's load; "Изменения" stores.
  Type(form->grup_SE, QStringLiteral("1"));
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_EQ(Line(16), QStringLiteral("постоянная времени судна 200"));
  EXPECT_EQ(Line(17), QStringLiteral("постоянная времени двигателя 5"));
  Type(form->ss_LabeledEdit, QStringLiteral("170"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  EXPECT_EQ(dvi.slot(6).SS, 170);
  EXPECT_TRUE(boxes.empty());
  QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
}

// A failed handler's error box comes through the handlers, captioned after
// the program file, and leaves the report on screen as it was.
TEST_F(Window, TheErrorBoxIsCaptionedAfterTheProgram) {
  const QString before = form->Memo1->toPlainText();
  Type(form->mat_LabeledEdit, QStringLiteral("abc"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("window_tests"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("'abc' is not a valid integer value."));
  EXPECT_EQ(form->Memo1->toPlainText(), before);
}

// An edit keeps the first line of what is pasted into it, also in the middle
// of its value, where the rest of the value stays.
TEST_F(Window, APasteKeepsItsFirstLine) {
  QApplication::clipboard()->setText(QStringLiteral("5\r\n99"));
  form->ss_LabeledEdit->setFocus();
  form->ss_LabeledEdit->setCursorPosition(1);
  QTest::keyClick(form->ss_LabeledEdit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->ss_LabeledEdit->text(), QStringLiteral("1580"));
  EXPECT_EQ(form->ss_LabeledEdit->cursorPosition(), 2);
}

// The decimal separator is the window's regional settings' (its locale): a
// change of them reaches an open list at once, the slot chooser's accepted
// characters at the next key and the report at the next handler.
TEST_F(Window, TheRegionalSettingsGiveTheSeparator) {
  Type(form->dd_LabeledEdit, QStringLiteral("84.5"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);  // slot 1's bore 84.5
  form->OpenCatalogueList();
  const CatalogueListWindow& list = form->catalogueList();
  const QModelIndex bore = list.model()->index(0, static_cast<int>(ListColumnOf(EditField::DD)));
  EXPECT_EQ(bore.data().toString(), QStringLiteral("84.5"));

  form->setLocale(testing_support::RegionalSettingsOf(','));
  EXPECT_EQ(list.model()->index(0, static_cast<int>(ListColumnOf(EditField::DD))).data().toString(),
            QStringLiteral("84,5"));
  Type(form->SpinEdit1, QStringLiteral("2."));  // "." is no separator now: refused
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("2"));
  Type(form->SpinEdit1, QStringLiteral("1"));
  EXPECT_EQ(Line(6), QStringLiteral("Диаметр (см) 84,5"));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace diz
