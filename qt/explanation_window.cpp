#include "qt/explanation_window.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/qt_text.h"

namespace diz {

namespace {

// The text's width, in characters of its fixed font, that the window asks for
// where the screen has room: nearly every formula with an engine's values put
// in fits whole; the moment of inertia's and a longer line wrap.
constexpr int kWantedColumns = 116;
// The least it is made beside the calculator before it stands over it instead.
constexpr int kLeastColumns = 60;

}  // namespace

ExplanationWindow::ExplanationWindow(QWidget* owner) : owner_(owner) {}

ExplanationWindow::~ExplanationWindow() {
  delete window_;
}

void ExplanationWindow::Make() {
  window_ = new QWidget(owner_, Qt::Window);
  window_->setObjectName(QStringLiteral("Explanation"));
  window_->installEventFilter(this);

  text_ = new QPlainTextEdit(window_);
  text_->setObjectName(QStringLiteral("ExplanationText"));
  text_->setReadOnly(true);
  // A caret the keys move, so that the keys select too (and a screen reader
  // reads by line), not the mouse alone.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_->setTabChangesFocus(true);
  text_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(text_, &QWidget::customContextMenuRequested, this, &ExplanationWindow::ShowMenu);

  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);

  // The menu's Ctrl keys anywhere in the window, and Escape, which closes it.
  for (const ReportMenuEntry& entry : kExplanationMenu) {
    if (entry.ctrl_key == 0) continue;
    auto* key =
        new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(entry.ctrl_key)), window_);
    connect(key, &QShortcut::activated, this,
            [this, action = entry.action] { emit actionChosen(action); });
  }
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), window_), &QShortcut::activated, this,
          &ExplanationWindow::closeAsked);
  PlaceBesideOwner();
  emit made(window_);
}

void ExplanationWindow::PlaceBesideOwner() {
  const QFontMetrics metrics(text_->font());
  const int chrome = 2 * text_->frameWidth() + text_->verticalScrollBar()->sizeHint().width() +
                     2 * static_cast<int>(text_->document()->documentMargin()) + 2;
  const int wanted = kWantedColumns * metrics.horizontalAdvance(QLatin1Char('0')) + chrome;
  const int least = kLeastColumns * metrics.horizontalAdvance(QLatin1Char('0')) + chrome;
  const QRect calculator = owner_->frameGeometry();
  const QScreen* screen = owner_->screen();
  const QRect room = screen ? screen->availableGeometry() : calculator;
  const int right = room.right() - calculator.right();  // free beside its right edge
  const int left = calculator.left() - room.left();
  int width = wanted;
  int x = calculator.right() + 1;
  if (right >= wanted) {
    x = calculator.right() + 1;
  } else if (left >= wanted) {
    x = calculator.left() - wanted;
  } else if (std::max(left, right) >= least) {
    width = std::max(left, right);
    x = right >= left ? calculator.right() + 1 : room.left();
  } else {  // over the calculator's edge, as little as it can
    width = std::min(least, room.width());
    x = room.right() + 1 - width;
  }
  window_->resize(width, std::max(calculator.height(), 200));
  window_->move(x, calculator.top());
}

void ExplanationWindow::ShowExplanationWindow() {
  if (!window_) Make();
  if (window_->isVisible()) window_->raise();  // already open: brought forward
  window_->show();
  window_->activateWindow();
  text_->setFocus(Qt::ShortcutFocusReason);
}

void ExplanationWindow::CloseExplanationWindow() {
  if (!window_ || !window_->isVisible()) return;
  window_->hide();
  if (owner_->isVisible()) owner_->activateWindow();  // its focus back where it was
}

void ExplanationWindow::ShowExplanation(const std::string& title,
                                        const std::vector<std::string>& lines) {
  if (!window_) Make();
  window_->setWindowTitle(ToQt(title));
  text_->setAccessibleName(ToQt(title));
  QStringList shown;
  for (const std::string& line : lines) shown << ToQt(line);
  // Following the report, the text stays where it was scrolled to.
  QScrollBar* scroll = text_->verticalScrollBar();
  const int at = scroll->value();
  text_->setPlainText(shown.join(QLatin1Char('\n')));
  scroll->setValue(at);
}

void ExplanationWindow::ShowMenu(const QPoint& pos) {
  QMenu* menu = text_->createStandardContextMenu(pos);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  for (const ReportMenuEntry& entry : kExplanationMenu) {
    QAction* action =
        menu->addAction(ToQt(entry.text), this, [this, a = entry.action] { emit actionChosen(a); });
    if (entry.ctrl_key != 0) {
      // The key's name beside the entry; the key itself is the window's.
      action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(entry.ctrl_key)));
      action->setShortcutContext(Qt::WidgetShortcut);
      action->setShortcutVisibleInContextMenu(true);
    }
  }
  menu->popup(text_->viewport()->mapToGlobal(pos));
}

bool ExplanationWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close)
    emit closeAsked();  // its frame's button
  return QObject::eventFilter(watched, event);
}

}  // namespace diz
