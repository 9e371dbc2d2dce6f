// The save at the end of a window's run failing for real: DVI.Tex's name taken
// by a folder while the window runs, which no permission (root's included)
// lets a save get past, and which the test can take away again as an operator
// would free the disk. The operator's answer comes from the box's hook, or
// from the real box's button once.
#include "catalogue/save_retry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "qt/maindiz.h"
#include "qt/program.h"
#include "tests/catalogue_image.h"
#include "tests/child_process.h"
#include "tests/qt/stderr_to_file.h"
#include "tests/qt/typing.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using testing_support::Image;
using testing_support::ReadBytes;
using testing_support::StderrToFile;
using testing_support::Type;
using testing_support::WriteBytes;

// The catalogue's file bytes.
constexpr char kOldExport[] = "the export of an earlier run\n";
constexpr char kFailure[] = "DVI.Tex: create: not a regular file";

// A run in a folder holding the built-in table as DVI.Tex and an older diz0.PAS;
// while the window is up it stores 170 into slot 1's stroke, puts a folder in
// DVI.Tex's place (the old file kept aside) and is closed by the operator.
class FailedSave : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd = fs::current_path();
    fs::current_path(dir.path());
    WriteBytes("DVI.Tex", Image(dvi_));
    WriteBytes("diz0.PAS", kOldExport);
    expected.slot(1).SS = 170;
  }
  void TearDown() override { fs::current_path(old_cwd); }

  int Run(RunHooks hooks) {
    hooks.window_shown = [this](TmaindizForm& w) {
      QTimer::singleShot(0, &w, [this, &w] {
        Type(w.ss_LabeledEdit, "170");
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        fs::rename(dir / "DVI.Tex", aside);
        fs::create_directory(dir / "DVI.Tex");
        w.close();
      });
    };
    hooks.fatal_box = [this](const QString&, const QString& text) { fatal = text; };
    std::vector<std::string> args = {"save_retry_tests"};
    char* argv[] = {args[0].data(), nullptr};
    int argc = 1;
    int code = 0;
    {
      StderrToFile capture(logs / "stderr.txt");
      code = RunProgram(argc, argv, hooks);
    }
    err = ReadBytes(logs / "stderr.txt");
    return code;
  }

  // What the operator does before "Повторить": the folder away, the file back.
  void MendTheFault() {
    fs::remove(dir / "DVI.Tex");
    fs::rename(aside, dir / "DVI.Tex");
  }

  testing_support::TempDir dir;
  testing_support::TempDir logs;
  fs::path aside = logs / "DVI.Tex.old";
  fs::path old_cwd;
  Catalogue expected = dvi_;
  QString fatal;
  std::string err;
};

TEST_F(FailedSave, TheOperatorsAnswerDecidesTheEnd) {
  for (const SaveAnswer answer : {SaveAnswer::kRetry, SaveAnswer::kCancel}) {
    SCOPED_TRACE(answer == SaveAnswer::kRetry ? "Повторить" : "Отмена");
    std::vector<QString> asked;
    RunHooks hooks;
    hooks.save_failed_box = [&](const QString& caption, const QString& text) {
      asked.push_back(caption + " | " + text);
      if (answer == SaveAnswer::kRetry) MendTheFault();
      return answer;
    };
    const int code = Run(hooks);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("save_retry_tests | ") + kFailure);
    if (answer == SaveAnswer::kRetry) {
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(fatal.isEmpty());
      EXPECT_EQ(err, "");
      EXPECT_EQ(ReadBytes("DVI.Tex"), Image(expected));
      EXPECT_EQ(ReadBytes("diz0.PAS"), SourceTableText(expected));
    } else {
      EXPECT_EQ(code, 217);
      EXPECT_EQ(fatal, QStringLiteral("Runtime error 217 at 00000000"));
      EXPECT_EQ(err, std::string("save_retry_tests: fatal: ") + kFailure + "\n");
      EXPECT_TRUE(fs::is_directory("DVI.Tex"));
      EXPECT_TRUE(fs::is_empty("DVI.Tex"));
      EXPECT_EQ(ReadBytes("diz0.PAS"), kOldExport);
      MendTheFault();
      EXPECT_EQ(ReadBytes("DVI.Tex"), Image(dvi_));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "a file was left beside the two";
    WriteBytes("DVI.Tex", Image(dvi_));
    WriteBytes("diz0.PAS", kOldExport);
    fatal.clear();
  }
}

// A save that keeps failing asks again after every "Повторить".
TEST_F(FailedSave, EveryRetryThatFailsAsksAgain) {
  int asked = 0;
  RunHooks hooks;
  hooks.save_failed_box = [&](const QString&, const QString&) {
    ++asked;
    if (asked == 3) MendTheFault();
    return SaveAnswer::kRetry;
  };
  EXPECT_EQ(Run(hooks), 0);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(ReadBytes("DVI.Tex"), Image(expected));
  EXPECT_EQ(ReadBytes("diz0.PAS"), SourceTableText(expected));
}

// Looks at every turn of the event loop for the open box and, once the fault
// is mended, presses its "Повторить".
void PressRetryInTheBox(const std::function<void()>& mend, QString* seen) {
  auto* box = QApplication::activeModalWidget();
  if (!box) {
    QTimer::singleShot(1, [mend, seen] { PressRetryInTheBox(mend, seen); });
    return;
  }
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    *seen += button->text() + ";";
  }
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    if (button->text() == QString::fromUtf8(kRetrySaveButton)) {
      mend();
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no " << kRetrySaveButton << " in the box";
  box->close();
}

TEST_F(FailedSave, TheRealBoxRetries) {
  QString buttons;
  QTimer::singleShot(0, [&] { PressRetryInTheBox([this] { MendTheFault(); }, &buttons); });
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(buttons.toStdString(), std::string(kRetrySaveButton) + ";" + kCancelSaveButton + ";");
  EXPECT_EQ(ReadBytes("DVI.Tex"), Image(expected));
  EXPECT_EQ(ReadBytes("diz0.PAS"), SourceTableText(expected));
}

// A run ended by a signal has nobody to answer: no box, the fatal report.
TEST(SaveAfterSignal, FailsWithoutTheBox) {
  testing_support::TempDir dir;
  testing_support::TempDir logs;
  testing_support::ChildProcess run(STORE_AND_WAIT_EXE, {"3", "170"}, dir.path().string(),
                                    logs / "err.txt");
  const std::chrono::seconds wait{20};
  ASSERT_EQ(run.ReadLine(wait), "stored");
  fs::create_directory(dir / "DVI.Tex");
  run.Signal(SIGTERM);
  EXPECT_EQ(run.ReadLine(wait), "fatal box");
  EXPECT_EQ(run.Wait(wait), 217);
  EXPECT_NE(ReadBytes(logs / "err.txt")
                .find(std::string(STORE_AND_WAIT_EXE ": fatal: ") + kFailure + "\n"),
            std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir / "DVI.Tex"));
  EXPECT_FALSE(fs::exists(dir / "diz0.PAS"));
}

}  // namespace
}  // namespace diz
