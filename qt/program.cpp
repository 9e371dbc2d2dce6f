#include "qt/program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QSocketNotifier>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "errors/fatal.h"
#include "handlers/program_run.h"
#include "platform/signals.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"

namespace diz {

namespace {

// The application object, made here unless one exists already (tests make their own).
std::unique_ptr<QApplication> OwnApplication(int& argc, char** argv) {
  if (QApplication::instance()) return nullptr;
  return std::make_unique<QApplication>(argc, argv);
}

// Runs then() in context's thread once a request to end comes from outside.
std::unique_ptr<QSocketNotifier> OnEndRequest(os::EndRequests& requests, QObject* context,
                                              std::function<void()> then) {
  if (requests.descriptor() == os::EndRequests::kNone) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(requests.descriptor(), QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, context,
                   [&requests, then = std::move(then)] {
                     requests.Take();
                     then();
                   });
  return notifier;
}

// The window and its event loop, until the window is closed: by the operator,
// by a request to end from outside or by the session's end. Returns whether
// the operator closed it, and so is there to answer a box.
bool RunWindow(int& argc, char** argv, const RunHooks& hooks, os::EndRequests& requests,
               RunCatalogue& run) {
  const auto own = OwnApplication(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral(DIZ_APP_ID));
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
    const auto notifier = OnEndRequest(requests, &window, end_run);
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [end_run](QSessionManager&) { end_run(); });
#endif
    window.show();
    if (hooks.window_shown) hooks.window_shown(window);
    QApplication::exec();
  }
  return operator_closed;
}

// The box after a failed save: its text, "Повторить" and "Отмена". A request
// to end from outside, also one that came during the save, closes it as "Отмена".
SaveAnswer AskInTheBox(int& argc, char** argv, const RunHooks& hooks, os::EndRequests& requests,
                       const QString& caption, const std::string& text) {
  const QString message = QString::fromStdString(text);
  if (hooks.save_failed_box) return hooks.save_failed_box(caption, message);
  const auto own = OwnApplication(argc, argv);
  QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::NoButton);
  QPushButton* retry = box.addButton(QString::fromUtf8(kRetrySaveButton), QMessageBox::AcceptRole);
  QPushButton* cancel =
      box.addButton(QString::fromUtf8(kCancelSaveButton), QMessageBox::RejectRole);
  box.setDefaultButton(retry);
  box.setEscapeButton(cancel);
  const auto notifier = OnEndRequest(requests, &box, [&box] { box.reject(); });
  box.exec();
  return box.clickedButton() == retry ? SaveAnswer::kRetry : SaveAnswer::kCancel;
}

}  // namespace

int RunProgram(int& argc, char** argv, const RunHooks& hooks) {
  const FatalBox fatal = [&](const std::string& caption, const std::string& text) {
    if (hooks.fatal_box) {
      hooks.fatal_box(QString::fromStdString(caption), ToQt(text));
      return;
    }
    const auto own = OwnApplication(argc, argv);
    QMessageBox(QMessageBox::NoIcon, QString::fromStdString(caption), ToQt(text), QMessageBox::Ok)
        .exec();
  };
  ProgramRun run(argc > 0 ? argv[0] : "diz", std::vector<std::string>(argv + 1, argv + argc),
                 std::cerr);
  if (!run.Start(fatal)) return kFatalExitCode;
  // From the window's creation until both files are written, Ctrl+C, kill
  // and the end of the terminal's session close the window like the close
  // button; one arriving during the save waits for it to finish.
  os::EndRequests requests;
  AskAfterFailedSave ask;
  if (RunWindow(argc, argv, hooks, requests, run.catalogue())) {
    ask = [&, caption = ToQt(run.SaveFailedCaption())](const std::string& text) {
      return AskInTheBox(argc, argv, hooks, requests, caption, text);
    };
  }
  return run.End(ask, fatal);
}

}  // namespace diz
