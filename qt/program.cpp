#include "qt/program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QSocketNotifier>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/run_catalogue.h"
#include "catalogue/save_retry.h"
#include "errors/fatal.h"
#include "platform/dirs.h"
#include "platform/signals.h"
#include "qt/maindiz.h"
#include "report/messages.h"
#include "text/numtext.h"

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

std::string ProgramName(int argc, char** argv) {
  return argc > 0 ? argv[0] : "diz";
}

int Fatal(int& argc, char** argv, const std::exception& e, const RunHooks& hooks) {
  std::cerr << FatalCauseLine(ProgramName(argc, argv), e) << std::endl;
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

// The window and its event loop, until the window is closed: by the operator,
// by a request to end from outside (requests) or by the session's end.
// Returns whether the operator closed it, and so is there to answer a box.
bool RunWindow(int& argc, char** argv, const RunHooks& hooks, os::EndRequests& requests,
               RunCatalogue& run) {
  const auto own = OwnApplication(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral(DIZ_APP_ID));
  LocaleWatcher watcher;
  qApp->installEventFilter(&watcher);
  bool operator_closed = true;
  {
    TmaindizForm window(run);
    maindizForm = &window;
    // Closing every window, an open message box included, ends the event loop
    // as the close button does.
    const auto end_run = [&operator_closed] {
      operator_closed = false;
      QApplication::closeAllWindows();
    };
    std::unique_ptr<QSocketNotifier> notifier;
    if (requests.descriptor() != os::EndRequests::kNone) {
      notifier = std::make_unique<QSocketNotifier>(requests.descriptor(), QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&requests, end_run] {
        requests.Take();
        end_run();
      });
    }
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [end_run](QSessionManager&) { end_run(); });
#endif
    window.show();
    if (hooks.window_shown) hooks.window_shown(window);
    QApplication::exec();
  }
  qApp->removeEventFilter(&watcher);
  return operator_closed;
}

// The box after a failed save: its text, "Повторить" and "Отмена". A request
// to end from outside, also one that came during the save, closes it as "Отмена".
SaveAnswer AskInTheBox(int& argc, char** argv, const RunHooks& hooks, os::EndRequests& requests,
                       const std::string& text) {
  const QString caption = QString::fromStdString(ApplicationTitle(ProgramName(argc, argv)));
  const QString message = QString::fromStdString(text);
  if (hooks.save_failed_box) return hooks.save_failed_box(caption, message);
  const auto own = OwnApplication(argc, argv);
  QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::NoButton);
  QPushButton* retry = box.addButton(QString::fromUtf8(kRetrySaveButton), QMessageBox::AcceptRole);
  QPushButton* cancel =
      box.addButton(QString::fromUtf8(kCancelSaveButton), QMessageBox::RejectRole);
  box.setDefaultButton(retry);
  box.setEscapeButton(cancel);
  std::unique_ptr<QSocketNotifier> notifier;
  if (requests.descriptor() != os::EndRequests::kNone) {
    notifier = std::make_unique<QSocketNotifier>(requests.descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &box, [&requests, &box] {
      requests.Take();
      box.reject();
    });
  }
  box.exec();
  return box.clickedButton() == retry ? SaveAnswer::kRetry : SaveAnswer::kCancel;
}

// The end steps: DVI.Tex saved, merged with what another program saved
// meanwhile, then diz0.PAS from what was saved, both under the folder lock;
// after a failure again for as long as ask answers "Повторить" (none: never).
// Returns the error that stopped them, if any.
std::exception_ptr SaveAndExport(const std::string& program, RunCatalogue& run,
                                 const AskAfterFailedSave& ask) {
  try {
    const std::vector<int> gave_way =
        SaveWithRetry(run, kCatalogueFileName, kSourceTableFileName, ask);
    if (!gave_way.empty()) {
      std::cerr << GaveWayLine(program, kCatalogueFileName, gave_way) << std::endl;
    }
  } catch (const std::exception&) {
    return std::current_exception();
  }
  return nullptr;
}

bool WantsUserData(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == kUserDataOption) return true;
  }
  return false;
}

}  // namespace

char SeparatorOf(const QLocale& locale) {
  return DecimalSepOf(locale.decimalPoint().toStdString());
}

int RunProgram(int& argc, char** argv, const RunHooks& hooks) {
  SetDecimalSep(SeparatorOf(QLocale::system()));
  RunCatalogue run(dvi);
  try {
    if (WantsUserData(argc, argv)) os::EnterDir(os::UserDataDir(DIZ_DATA_NAME));
    run.Load(kCatalogueFileName);
  } catch (const std::exception& e) {
    return Fatal(argc, argv, e, hooks);
  }

  std::exception_ptr failure;
  {
    // From the window's creation until both files are written, Ctrl+C, kill
    // and the end of the terminal's session close the window like the close
    // button; one arriving during the save waits for it to finish.
    os::EndRequests requests;
    const bool operator_closed = RunWindow(argc, argv, hooks, requests, run);
    AskAfterFailedSave ask;
    if (operator_closed) {
      ask = [&](const std::string& text) { return AskInTheBox(argc, argv, hooks, requests, text); };
    }
    failure = SaveAndExport(ProgramName(argc, argv), run, ask);
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      return Fatal(argc, argv, e, hooks);
    }
  }
  return 0;
}

}  // namespace diz
