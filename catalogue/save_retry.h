// The save at the end of a run, tried again for as long as the operator asks:
// a full disk freed, a removed USB stick put back. Every front end asks in its
// own box; this holds what the box says and what its answers do.
//
//   SaveFailureText(IoError("DVI.Tex", "write", "No space left on device"))
//       == "DVI.Tex: write: No space left on device"
//   SaveWithRetry(run, "DVI.Tex", "diz0.PAS", ask)
//       // the first try fails: ask("DVI.Tex: write: No space left on device");
//       // kRetry: the whole save once more, which succeeds and returns its
//       // slots that gave way; kCancel: the first failure is thrown again
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/run_catalogue.h"

namespace diz {

// The buttons of the box that offers to save again, in UTF-8.
inline constexpr char kRetrySaveButton[] = "Повторить";
inline constexpr char kCancelSaveButton[] = "Отмена";

enum class SaveAnswer { kRetry, kCancel };

// What the box says of a failed save: the error's own message, the file, the
// operation and the system's reason of an IoError, as the fatal report's line
// on standard error has it after the program's name.
std::string SaveFailureText(const std::exception& e);

// The operator's answer to a failed save, given the box's text.
using AskAfterFailedSave = std::function<SaveAnswer(const std::string& text)>;

// RunCatalogue::SaveAndExport, repeated whole after every failure that ask
// answers with kRetry; returns what the successful try returns. The failure
// answered with kCancel is thrown again, and so is the first one when ask is
// empty (nobody to answer). A failed try leaves run as it was.
std::vector<int> SaveWithRetry(RunCatalogue& run, const std::string& catalogue_path,
                               const std::string& source_table_path, const AskAfterFailedSave& ask);

}  // namespace diz
