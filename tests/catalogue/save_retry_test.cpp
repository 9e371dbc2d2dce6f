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
#include "tests/temp_dir.h"

namespace diz {
namespace {

std::string Image(const Catalogue& cat) {
  return std::string(reinterpret_cast<const char*>(cat.bytes()), Catalogue::kBytes);
}

TEST(SaveFailureText, IsTheErrorsOwnMessage) {
  EXPECT_EQ(SaveFailureText(IoError("DVI.Tex", "write", "No space left on device")),
            "DVI.Tex: write: No space left on device");
}

TEST(SaveWithRetry, TheAnswerDecidesWhatFollowsAFailure) {
  const std::string reason = std::strerror(ENOSPC);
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
    run.StoreInto(4).SS = 170;
    Catalogue expected = dvi_;
    expected.slot(4).SS = 170;

    const std::string failure = cat_path + ": write: " + reason;
    std::vector<std::string> asked;
    const AskAfterFailedSave ask = [&](const std::string& text) {
      asked.push_back(text);
      return c.answer;
    };
    os::faults::Session session({{.call = os::faults::Call::kWrite, .nth = 1, .error = ENOSPC}});
    if (c.saved) {
      EXPECT_EQ(SaveWithRetry(run, cat_path, pas_path, ask), std::vector<int>{});
      EXPECT_EQ(testing_support::ReadBytes(cat_path), Image(expected));
      EXPECT_EQ(testing_support::ReadBytes(pas_path), SourceTableText(expected));
    } else {
      try {
        SaveWithRetry(run, cat_path, pas_path, c.anyone_to_ask ? ask : AskAfterFailedSave());
        ADD_FAILURE() << "the failed save was not reported";
      } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), failure);
      }
      EXPECT_EQ(testing_support::ReadBytes(cat_path), Image(dvi_));
      EXPECT_EQ(testing_support::ReadBytes(pas_path), "old export\n");
    }
    EXPECT_EQ(session.injected(), 1);
    EXPECT_EQ(asked,
              c.anyone_to_ask ? std::vector<std::string>{failure} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace diz
