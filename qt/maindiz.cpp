#include "qt/maindiz.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <iterator>

#include "catalogue/record.h"
#include "qt/qt_text.h"
#include "qt/wrap_button.h"
#include "report/groups.h"
#include "report/messages.h"
#include "report/report.h"

namespace diz {

TmaindizForm* maindizForm = nullptr;

namespace {

constexpr int kOuterWidth = 812;
constexpr int kOuterHeight = 460;

struct Place {
  int left, top, width, height;
};

// The close button's glyph: a dark red cross, painted rather than loaded from
// the style's icon theme, which costs more than the rest of the window's start.
QIcon CloseGlyph() {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x80, 0, 0), 2.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(2, 2), QPointF(10, 10));
  painter.drawLine(QPointF(10, 2), QPointF(2, 10));
  return QIcon(pixmap);
}

}  // namespace

TmaindizForm::TmaindizForm(RunCatalogue& run, QWidget* parent) : QWidget(parent), calc_(run) {
  setWindowTitle(QStringLiteral("Расчет времени судового дизеля"));
  // The gauge of the desktop entry, scalable (drawn by Qt's SVG icon engine).
  setWindowIcon(QIcon(QStringLiteral(":/diz/icon.svg")));
  QFont font(QStringLiteral("MS Sans Serif"), 8);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  move(209, 240);
  // A usual frame; corrected to the outer size once the window is shown.
  resize(kOuterWidth - 16, kOuterHeight - 39);

  // The design: each control, its place in the client area and its texts.
  Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
  Memo1->setGeometry(8, 8, 561, 401);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);

  BitBtn1 = new QPushButton(CloseGlyph(), QStringLiteral("&Close"), this);
  BitBtn1->setGeometry(592, 352, 75, 25);

  auto labeled = [this](const QString& caption, Place p) {
    auto* edit = new LabeledEdit(caption, this);
    edit->place(p.left, p.top, p.width, p.height);
    return edit;
  };
  nn_LabeledEdit = labeled(QStringLiteral("'Число оборотов в мин "), {608, 24, 121, 21});
  kvt_LabeledEdit = labeled(QStringLiteral("Мощность (КВТ на цилиндр)"), {608, 64, 121, 21});
  dd_LabeledEdit = labeled(QStringLiteral("Диаметр (см)"), {608, 104, 121, 21});
  ss_LabeledEdit = labeled(QStringLiteral("Ход поршня(см)"), {608, 144, 121, 21});
  mat_LabeledEdit =
      labeled(QStringLiteral("Вид материала(0- чугун,1-сулумин)"), {608, 192, 121, 21});
  pol_LabeledEdit = labeled(QStringLiteral("число полостей цилиндров "), {608, 232, 121, 21});

  Button2 = new QPushButton(QStringLiteral("Изменения"), this);
  Button2->setGeometry(656, 256, 75, 25);

  SpinEdit1 = new SpinEdit(1, 40, this);  // the maximum becomes 90 on activation
  SpinEdit1->setText(QStringLiteral("1"));
  SpinEdit1->setGeometry(608, 256, 33, 22);

  nazv_LabeledEdit = labeled(QStringLiteral("НАЗВАНИЕ ДВИГАТЕЛЯ"), {608, 296, 121, 21});

  Label3 = new QLabel(QStringLiteral("Label3"), this);
  Label3->move(608, 320);
  Label3->adjustSize();

  grup_SE = new SpinEdit(1, kGroupCount, this);
  grup_SE->setText(QStringLiteral("1"));
  grup_SE->setGeometry(712, 320, 17, 22);

  Button1 = new WrapButton(QStringLiteral("Нулевой расчет"), this);
  Button1->setGeometry(672, 352, 75, 25);

  QWidget* tab_order[] = {Memo1,          BitBtn1,        nn_LabeledEdit,   kvt_LabeledEdit,
                          dd_LabeledEdit, ss_LabeledEdit, mat_LabeledEdit,  pol_LabeledEdit,
                          Button2,        SpinEdit1,      nazv_LabeledEdit, grup_SE,
                          Button1};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  Memo1->setFocus();

  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded(&TmaindizForm::Button2Click); });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded(&TmaindizForm::Button1Click); });
  connect(SpinEdit1, &SpinEdit::changed, this, [this] { Guarded(&TmaindizForm::SpinEdit1Change); });
  connect(grup_SE, &SpinEdit::changed, this, [this] { Guarded(&TmaindizForm::grup_SEChange); });
}

TmaindizForm::~TmaindizForm() {
  if (maindizForm == this) maindizForm = nullptr;
}

void TmaindizForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activated_) return;
  activated_ = true;
  const QSize frame = frameGeometry().size() - size();
  resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
  // Runs once, right after the first showing, whether or not a window manager
  // hands the window the focus.
  QTimer::singleShot(0, this, [this] { Guarded(&TmaindizForm::FormActivate); });
}

void TmaindizForm::Guarded(void (TmaindizForm::*handler)()) {
  std::string message;
  try {
    (this->*handler)();
    return;
  } catch (const std::exception& e) {
    message = ErrorMessage(e);
  }
  ShowError(message);
}

void TmaindizForm::ShowError(const std::string& message) {
  const QString caption = ToQt(ApplicationTitle(FromQt(QCoreApplication::applicationFilePath())));
  const QString text = ToQt(MessageBoxText(message));
  if (error_box_) {
    error_box_(caption, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
  box.exec();
}

EditTexts TmaindizForm::Edits() const {
  EditTexts e;
  e.nazv = FromQt(nazv_LabeledEdit->text());
  e.obor0 = FromQt(nn_LabeledEdit->text());
  e.moch0 = FromQt(kvt_LabeledEdit->text());
  e.DD = FromQt(dd_LabeledEdit->text());
  e.SS = FromQt(ss_LabeledEdit->text());
  e.mat = FromQt(mat_LabeledEdit->text());
  e.bb = FromQt(pol_LabeledEdit->text());
  return e;
}

ChooserTexts TmaindizForm::Choosers() const {
  return {FromQt(SpinEdit1->text()), FromQt(grup_SE->text())};
}

void TmaindizForm::FormActivate() {
  SpinEdit1->setMaximum(SAM40);
  ShowReport(calc_.Activate(Choosers(), DecimalSep()));
}

void TmaindizForm::SpinEdit1Change() {
  ShowReport(calc_.ChooseSlot(Choosers(), DecimalSep()));
}

void TmaindizForm::Button2Click() {
  ShowReport(calc_.Store(Edits(), Choosers(), DecimalSep()));
}

void TmaindizForm::grup_SEChange() {
  ShowReport(calc_.ApplyGroup(Edits(), Choosers(), DecimalSep()));
}

void TmaindizForm::Button1Click() {
  grup_SEChange();
}

void TmaindizForm::ShowReport(const std::optional<Report>& report) {
  if (!report) return;
  QStringList lines;
  for (const std::string& line : report->lines) lines << ToQt(line);
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  Label3->setText(lines.front());
  Label3->adjustSize();
  nazv_LabeledEdit->setText(ToQt(report->nazv));
  nn_LabeledEdit->setText(ToQt(report->obor0));
  kvt_LabeledEdit->setText(ToQt(report->moch0));
  dd_LabeledEdit->setText(ToQt(report->DD));
  ss_LabeledEdit->setText(ToQt(report->SS));
  mat_LabeledEdit->setText(ToQt(report->mat));
  pol_LabeledEdit->setText(ToQt(report->bb));
}

}  // namespace diz
