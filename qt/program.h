// The program's run: start-up steps, the window and its event loop, end steps.
//
//   1. the decimal separator from the user's locale (again on every locale change);
//   2. with the argument --user-data (the desktop entry's command), the per-user
//      folder $XDG_DATA_HOME/dizel (by default ~/.local/share/dizel) is created
//      as needed and becomes the working directory; without it the working
//      directory stays the one the program was started in. No other argument
//      is read (Qt's own, such as -platform, are Qt's);
//   3. the run's catalogue (RunCatalogue, working on dvi) loaded from DVI.Tex in
//      the working directory, or the built-in table;
//   4. the application object and the window; the event loop until the window
//      closes: by the operator, or on SIGINT, SIGTERM or SIGHUP (Ctrl+C, kill,
//      the terminal's session ending), or when the desktop session asks to save;
//   5. the save (RunCatalogue::SaveAndExport: DVI.Tex as read again now, with the
//      slots stored into during this run laid over it, then diz0.PAS of what was saved).
//      When it fails after the operator closed the window, a box says why, in
//      the error's own words ("DVI.Tex: write: No space left on device"), and
//      offers "Повторить" (the whole save again) and "Отмена" (the fatal
//      report below, the old files as they were). After a run ended by a
//      signal or by the desktop session's end nobody is there to answer: no box.
// A per-user folder that cannot be made or entered, or a file failure at start
// or end, shows the fatal error report ("Runtime error 217 at ...", caption
// "Error", OK only), writes the real cause to standard error and gives exit
// code 217. A load that failed part-way, or a catalogue that is not a regular
// file, runs no end steps, so DVI.Tex stays as it was. A normal end gives 0,
// also when a signal ended the window. When another program changed a slot
// that this run stored into as well, one line on standard error names it.
#pragma once

#include <QLocale>
#include <QString>
#include <functional>

#include "catalogue/save_retry.h"

namespace diz {

class TmaindizForm;

// The argument that starts the program in the per-user folder.
inline constexpr char kUserDataOption[] = "--user-data";

// The separator of a locale when it is one Windows-1251 character, else ".".
char SeparatorOf(const QLocale& locale);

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
