/*
 * Wraps the window's life between loading the catalogue and saving it. Start and End catch
 * standard exceptions and pass them to Fatal, which turns them into a line on err, an optional box
 * and the exit code. End belongs after a Start that returned true, since it saves whatever the
 * catalogue holds.
 */
#include "handlers/program_run.h"

#include <exception>
#include <utility>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "errors/fatal.h"
#include "platform/dirs.h"
#include "report/messages.h"
#include "text/cp1251.h"

namespace diz {

ProgramRun::ProgramRun(std::string program, std::vector<std::string> arguments, std::ostream& err)
    : program_(std::move(program)), arguments_(std::move(arguments)), err_(err), catalogue_(dvi) {}

bool ProgramRun::Start(const FatalBox& fatal) {
  try {
    for (const std::string& argument : arguments_) {
      // Must come before Load, which looks for the catalogue in the working directory.
      if (argument == kUserDataOption) os::EnterDir(os::UserDataDir(DIZ_DATA_NAME));
    }
    catalogue_.Load(kCatalogueFileName);
  } catch (const std::exception& e) {
    Fatal(e, fatal);
    return false;
  }
  return true;
}

int ProgramRun::End(const AskAfterFailedSave& ask, const FatalBox& fatal) {
  try {
    const std::vector<int> gave_way =
        SaveWithRetry(catalogue_, kCatalogueFileName, kSourceTableFileName, ask);
    // Slots that gave way are only reported; the run still ends with 0.
    if (!gave_way.empty()) {
      err_ << GaveWayLine(program_, kCatalogueFileName, gave_way) << std::endl;
    }
  } catch (const std::exception& e) {
    return Fatal(e, fatal);
  }
  return 0;
}

std::string ProgramRun::SaveFailedCaption() const {
  return ApplicationTitle(Utf8ToCp1251(program_));
}

int ProgramRun::Fatal(const std::exception& e, const FatalBox& fatal) {
  err_ << FatalCauseLine(program_, e) << std::endl;
  // The cause is already on err, so an empty fatal loses only the box.
  if (fatal) fatal(kFatalCaption, FatalErrorText());
  return kFatalExitCode;
}

}  // namespace diz
