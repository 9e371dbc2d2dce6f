#include "qt/maindiz.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "catalogue/record.h"
#include "handlers/form_design.h"
#include "qt/qt_text.h"
#include "qt/wrap_button.h"
#include "report/messages.h"
#include "report/report.h"

namespace diz {

TmaindizForm* maindizForm = nullptr;

namespace {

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

// The names a screen reader gives the controls that have no label of their own.
const QString kSlotChooserName = QStringLiteral("Номер двигателя в каталоге");
const QString kGroupChooserName = QStringLiteral("Группа нагрузки");
const QString kReportName = QStringLiteral("Отчет");
const QString kCloseName = QStringLiteral("Close");

}  // namespace

TmaindizForm::TmaindizForm(RunCatalogue& run, QWidget* parent) : QWidget(parent), calc_(run) {
  const FormDesign& design = kMaindizForm;
  setWindowTitle(ToQt(design.caption));
  // The gauge of the desktop entry, scalable (drawn by Qt's SVG icon engine).
  setWindowIcon(QIcon(QStringLiteral(":/diz/icon.svg")));
  QFont font(ToQt(design.font_name), design.font_points);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  move(design.outer.left, design.outer.top);
  // An ordinary frame; corrected to the outer size once the window is shown.
  const Place client = design.UsualClientArea();
  resize(client.width, client.height);

  // Each control from the design: its kind, place, texts and limits. Every
  // widget carries its design name.
  auto named = []<typename Widget>(Widget* widget, const FormControl& c) {
    widget->setObjectName(ToQt(c.name));
    return widget;
  };
  auto placed = [&]<typename Widget>(Widget* widget, const FormControl& c) {
    widget->setGeometry(c.place.left, c.place.top, c.place.width, c.place.height);
    return named(widget, c);
  };
  auto labeled = [&](std::string_view name) {
    const FormControl& c = design.Control(name);
    auto* edit = new LabeledEdit(ToQt(c.text), this);
    edit->place(c.place.left, c.place.top, c.place.width, c.place.height);
    return named(edit, c);
  };
  auto spin = [&](std::string_view name) {
    const FormControl& c = design.Control(name);
    auto* edit = new SpinEdit(c.minimum, c.maximum, this);
    edit->setText(ToQt(c.text));
    return placed(edit, c);
  };
  auto button = [&](std::string_view name) -> QPushButton* {
    const FormControl& c = design.Control(name);
    if (c.wraps) return placed(new WrapButton(ToQt(c.text), this), c);
    return placed(new QPushButton(ToQt(c.text), this), c);
  };

  const FormControl& memo = design.Control("Memo1");
  Memo1 = placed(new QPlainTextEdit(ToQt(memo.text), this), memo);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);

  const FormControl& close = design.Control("BitBtn1");
  BitBtn1 = placed(new QPushButton(CloseGlyph(), ToQt(close.text), this), close);

  nn_LabeledEdit = labeled("nn_LabeledEdit");
  kvt_LabeledEdit = labeled("kvt_LabeledEdit");
  dd_LabeledEdit = labeled("dd_LabeledEdit");
  ss_LabeledEdit = labeled("ss_LabeledEdit");
  mat_LabeledEdit = labeled("mat_LabeledEdit");
  pol_LabeledEdit = labeled("pol_LabeledEdit");
  Button2 = button("Button2");
  SpinEdit1 = spin("SpinEdit1");  // its maximum becomes SAM40 on activation
  nazv_LabeledEdit = labeled("nazv_LabeledEdit");

  const FormControl& label3 = design.Control("Label3");
  Label3 = named(new QLabel(ToQt(label3.text), this), label3);
  Label3->move(label3.place.left, label3.place.top);
  Label3->adjustSize();

  grup_SE = spin("grup_SE");
  Button1 = button("Button1");

  // What a screen reader says of the controls without a label; Label3 is
  // read as the group chooser's label (the relation, no mnemonic: its text
  // never holds "&").
  SpinEdit1->setAccessibleName(kSlotChooserName);
  grup_SE->setAccessibleName(kGroupChooserName);
  Memo1->setAccessibleName(kReportName);
  BitBtn1->setAccessibleName(kCloseName);
  Label3->setBuddy(grup_SE);
  for (QPushButton* b : {BitBtn1, Button2, Button1}) b->installEventFilter(this);
  catalogue_file_ = QDir::current().absoluteFilePath(QStringLiteral("DVI.Tex"));

  // The report's way out of the window.
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this, &TmaindizForm::ShowReportMenu);
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  connect(save, &QShortcut::activated, this, &TmaindizForm::AskAndSaveReport);
  auto* print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
  connect(print, &QShortcut::activated, this, &TmaindizForm::AskAndPrintReport);

  // The tab order: the design's controls with a tab stop, by their number;
  // the focus starts at the first.
  std::vector<std::pair<int, QWidget*>> tab_stops;
  for (const FormControl& c : design.controls) {
    if (c.tab_order == kNoTabStop) continue;
    tab_stops.emplace_back(c.tab_order, findChild<QWidget*>(ToQt(c.name)));
  }
  std::sort(tab_stops.begin(), tab_stops.end());
  for (std::size_t i = 1; i < tab_stops.size(); ++i) {
    setTabOrder(tab_stops[i - 1].second, tab_stops[i].second);
  }
  tab_stops.front().second->setFocus();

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
  resize(kMaindizForm.outer.width - frame.width(), kMaindizForm.outer.height - frame.height());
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
  // The box takes the focus; closing it gives the focus back where it was.
  const QPointer<QWidget> focused = QApplication::focusWidget();
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
  box.exec();
  if (focused) {
    focused->activateWindow();
    focused->setFocus(Qt::OtherFocusReason);
  }
}

bool TmaindizForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      button->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

ReportPage TmaindizForm::ShownReportPage() const {
  return {ToQt(kMaindizForm.caption),
          QDateTime::currentDateTime(),
          catalogue_file_,
          shown_slot_,
          shown_group_,
          shown_lines_,
          QStringLiteral(DIZ_VERSION)};
}

void TmaindizForm::CopyReport() {
  QGuiApplication::clipboard()->setText(ReportClipboardText(shown_lines_));
}

bool TmaindizForm::SaveReportTo(const QString& path) {
  if (SaveReport(path, ShownReportPage())) return true;
  ShowError(FromQt(QStringLiteral("Не удалось записать ") + QDir::toNativeSeparators(path)));
  return false;
}

bool TmaindizForm::PrintReportOn(QPrinter& printer) {
  return PaintReportPage(printer, ShownReportPage());
}

void TmaindizForm::ShowReportMenu(const QPoint& pos) {
  QMenu* menu = Memo1->createStandardContextMenu(pos);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Копировать отчет"), this, &TmaindizForm::CopyReport);
  menu->addAction(QStringLiteral("Сохранить отчет…"), this, &TmaindizForm::AskAndSaveReport);
  menu->addAction(QStringLiteral("Печать…"), this, &TmaindizForm::AskAndPrintReport);
  menu->popup(Memo1->viewport()->mapToGlobal(pos));
}

void TmaindizForm::AskAndSaveReport() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчет"),
                                   QDir::current().filePath(QStringLiteral("report.pdf")),
                                   QStringLiteral("PDF (*.pdf);;Текст (*.txt)"));
  if (!path.isEmpty()) SaveReportTo(path);
}

void TmaindizForm::AskAndPrintReport() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintReportOn(printer)) ShowError(FromQt(QStringLiteral("Не удалось напечатать отчет")));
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
  shown_lines_ = lines;
  shown_slot_ = Calculator::SlotNumber(FromQt(SpinEdit1->text()));
  shown_group_ = Calculator::GroupNumber(FromQt(grup_SE->text()));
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
