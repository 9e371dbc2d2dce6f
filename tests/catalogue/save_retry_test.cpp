// The save tried again after the operator's answer, over the fault seam: a
// write of the first try fails with ENOSPC, the second try is left alone.
#include "catalogue/save_retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "errors/errors.h"
#include "platform/fault_seam.h"
#include "platform/file.h"
#include "tests/catalogue_image.h"
#include "tests/full_disk.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::Image;
using testing_support::kDiskFull;

TEST(SaveFailureText, IsTheErrorsOwnMessage) {
  EXPECT_EQ(SaveFailureText(IoError("DVI.Tex", "write", "No space left on device")),
            "DVI.Tex: write: No space left on device");
}

// The error box's text and the error thrown for the failed write: the file,
// the operation and the system's own reason.
void ExpectWriteFailure(const std::string& text, const std::string& cat_path) {
  // rfind gives 0 only when the text starts with the prefix, so a path found further along does
  // not pass. On Windows this prefix is all that is checked.
  EXPECT_EQ(text.rfind(cat_path + ": write: ", 0), 0u) << text;
#ifndef _WIN32
  EXPECT_EQ(text, cat_path + ": write: " + std::strerror(ENOSPC));
#endif
}

TEST(SaveWithRetry, TheAnswerDecidesWhatFollowsAFailure) {
  // The last case carries kRetry although its answer can never be given: without a callback the
  // save must fail at once rather than retry by itself.
  const struct {
    const char* name;
    bool anyone_to_ask;
    SaveAnswer answer;
    bool saved;
  } cases[] = {{"Повторить", true, SaveAnswer::kRetry, true},
               {"Отмена", true, SaveAnswer::kCancel, false},
               {"nobody to ask", false, SaveAnswer::kRetry, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const std::string cat_path = dir / "DVI.Tex";
    const std::string pas_path = dir / "diz0.PAS";
    testing_support::WriteBytes(cat_path, Image(dvi_));
    testing_support::WriteBytes(pas_path, "old export\n");
    Catalogue working = dvi_;
    RunCatalogue run(working);
    run.Load(cat_path);
    // The one change of the run: slot 4 gets 170, and expected below is built by hand to match it.
    testing_support::StoreWith(run, 4, &tdvidiz::SS, 170.0);
    Catalogue expected = dvi_;
    expected.slot(4).SS = 170;

    std::vector<std::string> asked;
    const AskAfterFailedSave ask = [&](const std::string& text) {
      asked.push_back(text);
      return c.answer;
    };
    // Opened after the old files are written and loaded, so the first write it counts is the
    // save's own. The rule names write 1 alone, so a second try finds its writes let through.
    os::faults::Session session({{.call = os::faults::Call::kWrite, .nth = 1, .error = kDiskFull}});
    if (c.saved) {
      EXPECT_EQ(SaveWithRetry(run, cat_path, pas_path, ask), std::vector<int>{});
      EXPECT_EQ(testing_support::ReadBytes(cat_path), Image(expected));
      EXPECT_EQ(testing_support::ReadBytes(pas_path), SourceTableText(expected));
    } else {
      try {
        // A default-made AskAfterFailedSave stands for having nobody to ask.
        SaveWithRetry(run, cat_path, pas_path, c.anyone_to_ask ? ask : AskAfterFailedSave());
        // Does not end the test, so the checks on both files below still run.
        ADD_FAILURE() << "the failed save was not reported";
      } catch (const IoError& e) {
        ExpectWriteFailure(e.what(), cat_path);
      }
      EXPECT_EQ(testing_support::ReadBytes(cat_path), Image(dvi_));
      EXPECT_EQ(testing_support::ReadBytes(pas_path), "old export\n");
    }
    // Read while the session is still alive; 1 proves that the failure really came from the rule.
    EXPECT_EQ(session.injected(), 1);
    // Must stop the test on a mismatch, since front() on an empty vector is undefined. For the
    // retry case, 1 also shows that the successful second try asked nothing more.
    ASSERT_EQ(asked.size(), c.anyone_to_ask ? 1u : 0u);
    if (c.anyone_to_ask) ExpectWriteFailure(asked.front(), cat_path);
  }
}

}  // namespace
}  // namespace diz
