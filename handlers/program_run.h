// The program's run around its window, once for every desktop front end:
//
//   1. with the argument --user-data (the desktop entry's and the Start menu
//      shortcut's command), the per-user folder (UserDataDir("dizel")) is
//      created as needed and becomes the working directory; without it the
//      working directory stays the one the program was started in. No other
//      argument is read;
//   2. the run's catalogue (RunCatalogue, working on dvi) loaded from DVI.Tex
//      in the working directory, or the built-in table;
//   3. (the front end's window and its event loop);
//   4. the end steps: DVI.Tex saved, laid over what another program saved
//      meanwhile, then diz0.PAS, both under the folder's lock. When the save
//      fails and somebody is there to answer (the operator closed the window),
//      the box says why in the error's own words ("DVI.Tex: write: No space
//      left on device") and offers "Повторить" (the whole save again) and
//      "Отмена". When another program changed a slot that this run stored into
//      too, one line on standard error names it.
// A folder that cannot be made or entered, a file failure at start, or a save
// given up at the end, gives the fatal error report: the box ("Error",
// "Runtime error 217 at 00000000", OK only), the real cause on standard error,
// exit code 217. A load that failed part-way runs no end steps, so DVI.Tex
// stays as it was. A normal end gives 0.
//
//   ProgramRun run("/usr/bin/diz", {"--user-data"}, std::cerr);
//   if (!run.Start(fatal_box)) return kFatalExitCode;   // ~/.local/share/dizel/DVI.Tex loaded
//   ... the window on run.catalogue() until it closes ...
//   return run.End(ask_in_a_box, fatal_box);            // 0, or 217 after the box
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/run_catalogue.h"
#include "catalogue/save_retry.h"

namespace diz {

// The argument that starts the program in the per-user folder.
inline constexpr char kUserDataOption[] = "--user-data";

// Shows the fatal error report: caption, text (ASCII), OK only, no icon.
using FatalBox = std::function<void(const std::string& caption, const std::string& text)>;

class ProgramRun {
 public:
  // program: the program file as started (UTF-8), whose name heads the lines
  // on err and captions the box after a failed save; arguments: those after it.
  ProgramRun(std::string program, std::vector<std::string> arguments, std::ostream& err);

  // The start steps. False after a failure, which fatal has shown and err
  // has named: the run then ends with kFatalExitCode.
  bool Start(const FatalBox& fatal);

  // The catalogue the window works on.
  RunCatalogue& catalogue() { return catalogue_; }

  // The end steps; ask answers a failed save (none: nobody is there, as after
  // a signal or the end of the desktop session). Returns the exit code: 0, or
  // kFatalExitCode once fatal has shown the report.
  int End(const AskAfterFailedSave& ask, const FatalBox& fatal);

  // The caption of the box that offers to save again: the application title
  // (Windows-1251).
  std::string SaveFailedCaption() const;

  // The fatal report for a failure of the front end's own (a window that
  // could not be made): the cause on err, then fatal's box. Returns
  // kFatalExitCode.
  int Fatal(const std::exception& e, const FatalBox& fatal);

 private:
  std::string program_;
  std::vector<std::string> arguments_;
  std::ostream& err_;
  RunCatalogue catalogue_;
};

}  // namespace diz
