// The Qt program's run: the core's ProgramRun (handlers/program_run.h: the
// start steps, --user-data, the catalogue's load, the end steps with the offer
// to save again, the fatal report) around the window and its event loop. This
// front end hands it only its boxes and its ways of ending:
//   - the window closes by the operator, or on SIGINT, SIGTERM or SIGHUP (Ctrl+C,
//     kill, the terminal's session ending; os::EndRequests), or when the desktop
//     session asks to save (commitDataRequest); after the last two nobody is
//     there to answer the box that offers to save again, so none is shown;
//   - the fatal report's box ("Error", "Runtime error 217 at 00000000", OK only)
//     and the box after a failed save ("Повторить", "Отмена").
// Qt's own arguments (such as -platform) are Qt's.
//
//   int main(int argc, char** argv) { return diz::RunProgram(argc, argv); }
//   // 0 after the window closed and DVI.Tex and diz0.PAS were written; 217 after the fatal box
#pragma once

#include <QString>
#include <functional>

#include "catalogue/save_retry.h"

namespace diz {

class TmaindizForm;

struct RunHooks {
  // Called once the window is shown, before its event loop starts.
  std::function<void(TmaindizForm&)> window_shown;
  // Replaces the fatal error box (caption, text) in tests.
  std::function<void(const QString&, const QString&)> fatal_box;
  // Replaces the box offered after a failed save (caption, text) in tests and
  // gives its answer.
  std::function<SaveAnswer(const QString&, const QString&)> save_failed_box;
};

int RunProgram(int& argc, char** argv, const RunHooks& hooks = {});

}  // namespace diz
