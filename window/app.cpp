#include "window/app.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "core/fatal.h"
#include "platform/dirs.h"
#include "platform/signals.h"
#include "text/numtext.h"
#include "window/maindiz.h"
#include "window/qt_text.h"

namespace diz {

namespace {

// Keeps DecimalSep in step with the user's regional settings.
class LocaleWatcher : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange) SetDecimalSep(SeparatorOf(QLocale::system()));
    return QObject::eventFilter(watched, event);
  }
};

// The application object, made here unless one exists already (tests make their own).
std::unique_ptr<QApplication> OwnApplication(int& argc, char** argv) {
  if (QApplication::instance()) return nullptr;
  return std::make_unique<QApplication>(argc, argv);
}

int Fatal(int& argc, char** argv, const std::exception& e, const RunHooks& hooks) {
  std::cerr << FatalCauseLine(argc > 0 ? argv[0] : "diz", e) << std::endl;
  const QString caption = QString::fromLatin1(kFatalCaption);
  const QString text = QString::fromStdString(FatalErrorText());
  if (hooks.fatal_box) {
    hooks.fatal_box(caption, text);
  } else {
    const auto own = OwnApplication(argc, argv);
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
  }
  return kFatalExitCode;
}

bool WantsUserData(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == kUserDataOption) return true;
  }
  return false;
}

}  // namespace

char SeparatorOf(const QLocale& locale) {
  const std::string sep = FromQt(locale.decimalPoint());
  return sep.size() == 1 && sep != "?" ? sep[0] : '.';
}

int RunProgram(int& argc, char** argv, const RunHooks& hooks) {
  // From the start to the end steps a termination request (kill, Ctrl+C,
  // a closed terminal) only notifies; the event loop, once running, then ends as the close
  // button ends it, and the end steps still save the catalogue. The fatal
  // error box is shown without the watch, so that a signal can end it.
  std::optional<os::TerminationWatch> termination(std::in_place);
  auto fatal = [&](const std::exception& e) {
    termination.reset();
    return Fatal(argc, argv, e, hooks);
  };

  SetDecimalSep(SeparatorOf(QLocale::system()));
  try {
    if (WantsUserData(argc, argv)) os::EnterDir(os::UserDataDir(DIZ_DATA_NAME));
    LoadCatalogue();
  } catch (const std::exception& e) {
    return fatal(e);
  }

  {
    const auto own = OwnApplication(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(DIZ_APP_ID));
    LocaleWatcher watcher;
    qApp->installEventFilter(&watcher);
    std::optional<QSocketNotifier> on_termination;
    if (termination->fd() >= 0) {
      on_termination.emplace(termination->fd(), QSocketNotifier::Read);
      QObject::connect(&*on_termination, &QSocketNotifier::activated, qApp, [&termination] {
        if (termination->Take()) QCoreApplication::quit();
      });
    }
    {
      TmaindizForm window;
      maindizForm = &window;
      window.show();
      if (hooks.window_shown) hooks.window_shown(window);
      QApplication::exec();
    }
    qApp->removeEventFilter(&watcher);
  }

  try {
    SaveCatalogue();
    WriteSourceTable();
  } catch (const std::exception& e) {
    return fatal(e);
  }
  return 0;
}

}  // namespace diz
