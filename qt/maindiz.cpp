/*
 * Builds the calculator's window from the design table and carries events and texts between its
 * controls and the handlers. The constructor makes the controls, then links labels and events,
 * then adds menus, shortcuts and the tab order. From then on a control's signal goes through Run
 * to form_, which reads and writes the controls back through the FormView methods, using the two
 * maps that Build fills. The first showing corrects the window's size and queues the activation
 * handler, so the first report comes from the event loop and not from the constructor.
 */
#include "qt/maindiz.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "qt/qt_text.h"
#include "qt/wrap_button.h"

namespace diz {

// A plain pointer that owns nothing: RunWindow sets it to a window on its stack, and the window's
// destructor clears it.
TmaindizForm* maindizForm = nullptr;

namespace {

// The close button's glyph: a dark red cross, painted rather than loaded from
// the style's icon theme, which costs more than the rest of the window's start.
QIcon CloseGlyph() {
  // With a pen 2 wide and round caps, ends at 2 and 10 paint from 1 to 11, so the cross stays
  // inside the 12 pixels. The fill comes first because a new pixmap's content is undefined.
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

// form_ takes this window as its view before any control exists, and report_ takes form_ and
// report_view_; the members' order in the class sets this order, so keep it when moving them.
TmaindizForm::TmaindizForm(RunCatalogue& run, QWidget* parent)
    : QWidget(parent),
      form_(run, *this, FromQt(QCoreApplication::applicationFilePath())),
      report_view_(this),
      report_(form_, report_view_),
      list_(run, form_, this) {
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
  // Comes before the controls are built, since LabeledEdit places its label by its parent's width.
  resize(client.width, client.height);

  // Every control of the design, named after it, with its screen reader's
  // name where it takes the focus; then its label relation and its event.
  std::map<std::string_view, QWidget*> built;
  for (const FormControl& c : design.controls) {
    QWidget* control = Build(c);
    control->setObjectName(ToQt(c.name));
    if (c.tab_order != kNoTabStop) control->setAccessibleName(ToQt(AccessibleName(c)));
    built[c.name] = control;
  }
  // A second pass, so that a label may name a control that stands later in the table, and so that
  // texts set while building run no handler. A label naming an unknown control makes at() throw.
  for (const FormControl& c : design.controls) {
    if (!c.labels.empty()) static_cast<QLabel*>(built[c.name])->setBuddy(built.at(c.labels));
    Wire(c, built[c.name]);
  }
  // Found by the object names given above; a name or type that doesn't match the design leaves a
  // null pointer here.
  Memo1 = findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  BitBtn1 = findChild<QPushButton*>(QStringLiteral("BitBtn1"));
  nn_LabeledEdit = findChild<LabeledEdit*>(QStringLiteral("nn_LabeledEdit"));
  kvt_LabeledEdit = findChild<LabeledEdit*>(QStringLiteral("kvt_LabeledEdit"));
  dd_LabeledEdit = findChild<LabeledEdit*>(QStringLiteral("dd_LabeledEdit"));
  ss_LabeledEdit = findChild<LabeledEdit*>(QStringLiteral("ss_LabeledEdit"));
  mat_LabeledEdit = findChild<LabeledEdit*>(QStringLiteral("mat_LabeledEdit"));
  pol_LabeledEdit = findChild<LabeledEdit*>(QStringLiteral("pol_LabeledEdit"));
  Button2 = findChild<QPushButton*>(QStringLiteral("Button2"));
  SpinEdit1 = findChild<SpinEdit*>(QStringLiteral("SpinEdit1"));
  nazv_LabeledEdit = findChild<LabeledEdit*>(QStringLiteral("nazv_LabeledEdit"));
  Label3 = findChild<QLabel*>(QStringLiteral("Label3"));
  grup_SE = findChild<SpinEdit*>(QStringLiteral("grup_SE"));
  Button1 = findChild<QPushButton*>(QStringLiteral("Button1"));

  // The report's way out of the window: its menu, and the entries' Ctrl keys
  // from anywhere in the window.
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this, &TmaindizForm::ShowReportMenu);
  for (const ReportMenuEntry& entry : kReportMenu) {
    // An entry with key 0 gets no shortcut but still appears in the menu. A key of 'S' equals
    // Qt::Key_S and gives Ctrl+S.
    if (entry.ctrl_key == 0) continue;
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(entry.ctrl_key)), this);
    connect(key, &QShortcut::activated, this,
            [this, action = entry.action] { report_.Take(action); });
  }

  // The catalogue's list: its keys from anywhere in the window, its entry in
  // the slot chooser's menu.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F4)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this,
            &TmaindizForm::OpenCatalogueList);
  }
  SpinEdit* slot_chooser = choosers_.at(Chooser::kSlot);
  slot_chooser->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(slot_chooser, &QWidget::customContextMenuRequested, this, &TmaindizForm::ShowSlotMenu);

  // The tab order: the design's controls with a tab stop, by their number;
  // the focus starts at the first.
  std::vector<std::pair<int, QWidget*>> tab_stops;
  for (const FormControl& c : design.controls) {
    if (c.tab_order != kNoTabStop) tab_stops.emplace_back(c.tab_order, built[c.name]);
  }
  // Pairs sort by number first. setTabOrder links two neighbours at a time, so the chain has to be
  // laid from the front: stops 2, 0, 1 become 0 to 1, then 1 to 2. At least one tab stop is needed
  // for front() below.
  std::sort(tab_stops.begin(), tab_stops.end());
  for (std::size_t i = 1; i < tab_stops.size(); ++i) {
    setTabOrder(tab_stops[i - 1].second, tab_stops[i].second);
  }
  tab_stops.front().second->setFocus();
}

TmaindizForm::~TmaindizForm() {
  // Clears the pointer only if it names this window, so another window's entry survives.
  if (maindizForm == this) maindizForm = nullptr;
}

// Makes the control as this window's child, so Qt deletes it with the window. Edits and choosers
// are also entered in edits_ and choosers_, where the FormView methods look them up; a control
// left out there makes their at() throw.
QWidget* TmaindizForm::Build(const FormControl& c) {
  const QRect place(c.place.left, c.place.top, c.place.width, c.place.height);
  switch (c.kind) {
    case ControlKind::kMemo: {
      auto* memo = new QPlainTextEdit(ToQt(c.text), this);
      memo->setGeometry(place);
      memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // Tab would otherwise be kept by the memo, and the tab order would stop there.
      memo->setTabChangesFocus(true);
      memo->installEventFilter(this);  // no text field: its Ctrl+Z is the catalogue's
      return memo;
    }
    case ControlKind::kCloseButton:
    case ControlKind::kButton: {
      QPushButton* button = c.kind == ControlKind::kCloseButton
                                ? new QPushButton(CloseGlyph(), ToQt(c.text), this)
                            : c.wraps ? new WrapButton(ToQt(c.text), this)
                                      : new QPushButton(ToQt(c.text), this);
      button->setGeometry(place);
      button->installEventFilter(this);
      return button;
    }
    case ControlKind::kLabeledEdit:
      return edits_[c.field.value()] = new LabeledEdit(c, this);
    case ControlKind::kSpinEdit: {
      // The separator is passed as a function, so it can be asked anew after the locale changes.
      auto* spin = new SpinEdit(
          c.minimum, c.maximum, [this] { return DecimalSeparator(); }, this);
      spin->setText(ToQt(c.text));
      spin->setGeometry(place);
      return choosers_[c.chooser.value()] = spin;
    }
    case ControlKind::kStaticText: {
      auto* label = new QLabel(ToQt(c.text), this);
      label->move(place.topLeft());  // its size follows its text
      label->adjustSize();
      return label;
    }
  }
  throw std::logic_error("a control of no known kind");
}

// The signal follows from the control's class: changed for a spin edit, clicked for a button. A
// handler named for another kind of control is not connected.
void TmaindizForm::Wire(const FormControl& c, QWidget* control) {
  if (c.handler == Handler::kNone) return;
  if (auto* spin = qobject_cast<SpinEdit*>(control)) {
    connect(spin, &SpinEdit::changed, this, [this, h = c.handler] { Run(h); });
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    connect(button, &QPushButton::clicked, this, [this, h = c.handler] { Run(h); });
  }
}

// Closing is the window's own affair; the other handlers go on to form_.
void TmaindizForm::Run(Handler handler) {
  if (handler == Handler::kClose) {
    close();
    return;
  }
  form_.Run(handler);
}

void TmaindizForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later showings, such as after hiding, neither resize the window nor run the activation again.
  if (activated_) return;
  activated_ = true;
  // The frame's size is the outer size less the client's. If it adds 10 to the width, an outer
  // width of 800 leaves 790 for the client area.
  const QSize frame = frameGeometry().size() - size();
  resize(kMaindizForm.outer.width - frame.width(), kMaindizForm.outer.height - frame.height());
  // Runs once, right after the first showing, whether or not a window manager
  // hands the window the focus.
  QTimer::singleShot(0, this, [this] { Run(Handler::kFormActivate); });
}

void TmaindizForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  list_.presenter().Close();
}

void TmaindizForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // No separator is stored in this window: DecimalSeparator reads locale() at each call, so
  // telling the handlers is enough.
  if (event->type() == QEvent::LocaleChange) form_.SeparatorChanged();
}

// Sees the keys of Memo1 and the buttons before they do. Returning true ends the key there; Enter
// on a button is tried first, then the catalogue's keys, and the rest reaches the control as
// usual.
bool TmaindizForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      button->click();
      return true;
    }
    // Memo1 and the buttons are no text fields: the catalogue's undo keys.
    if (list_.TakeActionKey(*key)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

std::string TmaindizForm::EditText(EditField field) const {
  return FromQt(edits_.at(field)->text());
}

std::string TmaindizForm::ChooserText(Chooser chooser) const {
  return FromQt(choosers_.at(chooser)->text());
}

void TmaindizForm::SetEditText(EditField field, const std::string& text) {
  edits_.at(field)->setText(ToQt(text));
}

void TmaindizForm::SetChooserText(Chooser chooser, const std::string& text) {
  choosers_.at(chooser)->putText(ToQt(text));
}

char TmaindizForm::DecimalSeparator() const {
  return SeparatorOf(locale());
}

void TmaindizForm::SetReportLines(const std::array<std::string, kReportLines>& lines) {
  QStringList shown;
  for (const std::string& line : lines) shown << ToQt(line);
  // Replaces the whole text at once; no break follows the last line, so no empty line is added at
  // the end.
  Memo1->setPlainText(shown.join(QLatin1Char('\n')));
}

void TmaindizForm::SetGroupText(const std::string& text) {
  Label3->setText(ToQt(text));
  // No layout manages the label, so without this a longer text would be cut at the old width.
  Label3->adjustSize();
}

void TmaindizForm::SetChooserMaximum(Chooser chooser, int maximum) {
  choosers_.at(chooser)->setMaximum(maximum);
}

void TmaindizForm::ShowErrorBox(const std::string& caption, const std::string& text) {
  if (error_box_) {
    error_box_(ToQt(caption), ToQt(text));
    return;
  }
  // The box takes the focus; closing it gives the focus back where it was.
  const QPointer<QWidget> focused = QApplication::focusWidget();
  QMessageBox box(QMessageBox::Critical, ToQt(caption), ToQt(text), QMessageBox::Ok, this);
  box.exec();
  if (focused) {
    // The focus may have been in another window, which has to be active before its widget can
    // receive keys.
    focused->activateWindow();
    focused->setFocus(Qt::OtherFocusReason);
  }
}

void TmaindizForm::ShowReportMenu(const QPoint& pos) {
  QMenu* menu = Memo1->createStandardContextMenu(pos);
  // The caller owns the standard menu and popup returns at once, so the menu deletes itself when
  // it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  for (const ReportMenuEntry& entry : kReportMenu) {
    menu->addAction(ToQt(entry.text), this,
                    [this, action = entry.action] { report_.Take(action); });
  }
  // A scroll area gives the menu's position in its viewport's coordinates, hence the viewport does
  // the mapping; the slot chooser below maps its own.
  menu->popup(Memo1->viewport()->mapToGlobal(pos));
}

void TmaindizForm::ShowSlotMenu(const QPoint& pos) {
  SpinEdit* chooser = choosers_.at(Chooser::kSlot);
  QMenu* menu = chooser->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  // Added to the line edit's standard menu, which is made anew at each request, so entries don't
  // pile up.
  menu->addAction(ToQt(kListOpenEntry), this, &TmaindizForm::OpenCatalogueList);
  menu->popup(chooser->mapToGlobal(pos));
}

}  // namespace diz
