// The window program's whole run: its start steps, its window, its end steps
// and the ways a run ends (the close button, signals, a catalogue that cannot
// be read or written, the per-user folder), run inside the test process with
// the boxes intercepted, or as processes of their own.
#include "qt/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"
#include "catalogue/run_catalogue.h"
#include "qt/maindiz.h"
#include "tests/catalogue_image.h"
#include "tests/child_process.h"
#include "tests/qt/shown_window.h"
#include "tests/qt/stderr_to_file.h"
#include "tests/qt/typing.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using testing_support::Box;
using testing_support::Image;
using testing_support::StderrToFile;
using testing_support::Type;

// The whole program: start-up, closing by the window's close, end steps.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override { std::filesystem::current_path(old_cwd); }

  // Runs the program in dir with the given arguments after its name; its
  // standard error ends up in err.
  int Run(RunHooks hooks, std::vector<std::string> args = {}) {
    hooks.fatal_box = [this](const QString& c, const QString& t) { fatal = {c, t}; };
    // A failed save's offer to save again is answered "Отмена" (save_retry_test.cpp
    // tries the other answer).
    hooks.save_failed_box = [this](const QString& c, const QString& t) {
      save_failed = {c, t};
      return SaveAnswer::kCancel;
    };
    args.insert(args.begin(), "program_tests");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    int code = 0;
    {
      StderrToFile capture(logs / "stderr.txt");
      code = RunProgram(argc, argv.data(), hooks);
    }
    err = testing_support::ReadBytes(logs / "stderr.txt");
    return code;
  }

  // A hook for a run that must not show its window: a failure, and the window closed.
  static void NoWindow(TmaindizForm& w) {
    ADD_FAILURE() << "a window was shown";
    QTimer::singleShot(0, &w, [&w] { w.close(); });
  }

  testing_support::TempDir dir;
  testing_support::TempDir logs;  // beside the working folder, not in it
  std::filesystem::path old_cwd;
  Box fatal;
  Box save_failed;
  std::string err;
};

TEST_F(Program, ClosingRunsTheEndSteps) {
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      Type(w.ss_LabeledEdit, "170");
      QTest::mouseClick(w.Button2, Qt::LeftButton);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
  };
  EXPECT_EQ(Run(hooks), 0);
  Catalogue expected = dvi_;
  expected.slot(1).SS = 170;
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), Image(expected));
  EXPECT_EQ(testing_support::ReadBytes("diz0.PAS"), SourceTableText(expected));

  // The next run starts from the saved file.
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      EXPECT_EQ(w.ss_LabeledEdit->text(), QStringLiteral("170"));
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks), 0);
  EXPECT_TRUE(fatal.text.isEmpty());
  EXPECT_EQ(err, "");
}

TEST_F(Program, DamagedCatalogueEndsWithTheFatalReportAndStaysUntouched) {
  testing_support::WriteBytes("DVI.Tex", std::string(5039, 'x'));
  RunHooks hooks;
  hooks.window_shown = &NoWindow;
  EXPECT_EQ(Run(hooks), 217);
  EXPECT_EQ(fatal.caption, QStringLiteral("Error"));
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  EXPECT_EQ(err,
            "program_tests: fatal: DVI.Tex: read: the file ends before record 90 of 90 is "
            "complete (5039 of 5040 bytes)\n");
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), std::string(5039, 'x'));
  EXPECT_FALSE(std::filesystem::exists("diz0.PAS"));
}

// A named pipe, a device or a directory of the catalogue's name is refused at
// once, like a damaged catalogue, and left as it is.
TEST_F(Program, NotARegularCatalogueEndsWithTheFatalReportAtOnce) {
  namespace fs = std::filesystem;
  const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
      {"named pipe", [] { ASSERT_EQ(::mkfifo("DVI.Tex", 0644), 0); }},
      {"device", [] { fs::create_symlink("/dev/null", "DVI.Tex"); }},
      {"directory", [] { fs::create_directory("DVI.Tex"); }},
  };
  for (const auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    make();
    const auto type = fs::status("DVI.Tex").type();
    fatal = {};
    RunHooks hooks;
    hooks.window_shown = &NoWindow;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(hooks), 217);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
    EXPECT_EQ(err, "program_tests: fatal: DVI.Tex: open: not a regular file\n");
    EXPECT_EQ(fs::status("DVI.Tex").type(), type);
    EXPECT_FALSE(fs::exists("diz0.PAS"));
    fs::remove("DVI.Tex");
  }
}

TEST_F(Program, ReadOnlyCatalogueFailsAtTheEnd) {
  testing_support::WriteBytes("DVI.Tex", std::string(5040, '\0'));
  std::filesystem::permissions("DVI.Tex", std::filesystem::perms::owner_read);
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      EXPECT_EQ(w.nazv_LabeledEdit->text(), QStringLiteral("K84EF"));  // the built-in table
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks), 217);
  EXPECT_EQ(save_failed.text, QStringLiteral("DVI.Tex: create: Permission denied"));
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  EXPECT_EQ(err, "program_tests: fatal: DVI.Tex: create: Permission denied\n");
  EXPECT_EQ(testing_support::ReadBytes("DVI.Tex"), std::string(5040, '\0'));
  EXPECT_FALSE(std::filesystem::exists("diz0.PAS"));
}

// The window program as processes of its own (store_and_wait, or diz itself),
// each in the same temporary working folder.
class Runs : public testing::Test {
 protected:
  // A run that has stored stroke into slot and waits with its window open.
  std::unique_ptr<testing_support::ChildProcess> Start(int slot, int stroke, const std::string& log,
                                                       bool box = false) {
    std::vector<std::string> args = {std::to_string(slot), std::to_string(stroke)};
    if (box) args.push_back("box");
    auto run = std::make_unique<testing_support::ChildProcess>(STORE_AND_WAIT_EXE, args,
                                                               dir.path().string(), logs / log);
    EXPECT_EQ(run->ReadLine(kWait), "stored");
    if (box) {
      EXPECT_EQ(run->ReadLine(kWait), "box");
    }
    return run;
  }

  void ExpectFiles(const Catalogue& expected) {
    EXPECT_EQ(testing_support::ReadBytes(dir / "DVI.Tex"), Image(expected));
    EXPECT_EQ(testing_support::ReadBytes(dir / "diz0.PAS"), SourceTableText(expected));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << "a file was left beside the two";
  }

  static constexpr std::chrono::seconds kWait{20};
  testing_support::TempDir dir;
  testing_support::TempDir logs;
};

// Ctrl+C, kill and a lost terminal end the run as the close button does: the
// window closes, an open error box included, and what was stored is saved.
// Signals that keep coming (one a millisecond) do not cut the save short; one
// that lands after both files are written, as the process ends, may end it
// itself (143), which loses nothing.
TEST_F(Runs, SignalsEndTheRunWithTheSave) {
  const struct {
    int sig;
    bool box;
    bool stream;
  } cases[] = {{SIGTERM, false, false},
               {SIGINT, false, false},
               {SIGHUP, false, false},
               {SIGTERM, true, false},
               {SIGTERM, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.sig << (c.box ? " with the box open" : "")
                                    << (c.stream ? " again and again" : ""));
    std::filesystem::remove(dir / "DVI.Tex");
    std::filesystem::remove(dir / "diz0.PAS");
    auto run = Start(3, 170, "err.txt", c.box);
    int code = -1;
    const auto until = std::chrono::steady_clock::now() + kWait;
    do {
      run->Signal(c.sig);
      code = run->Wait(c.stream ? std::chrono::milliseconds(1) : kWait);
    } while (code == -1 && std::chrono::steady_clock::now() < until);
    if (c.stream && code == 128 + c.sig) code = 0;
    EXPECT_EQ(code, 0) << testing_support::ReadBytes(logs / "err.txt");
    Catalogue expected = dvi_;
    expected.slot(3).SS = 170;
    ExpectFiles(expected);
  }
}

// The program itself, untouched by any test hook: once it has taken over
// SIGTERM (the kernel shows the caught signals in /proc), SIGTERM saves.
TEST_F(Runs, TheProgramItselfSavesOnSigterm) {
  testing_support::ChildProcess run(DIZ_EXE, {}, dir.path().string(), logs / "err.txt");
  const std::string status = "/proc/" + std::to_string(run.pid()) + "/status";
  const auto caught = [&] {
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("SigCgt:", 0) == 0) {
        return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
      }
    }
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + kWait;
  while (!caught() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(kWait), 0);
  ExpectFiles(dvi_);
}

// Two windows in one folder: each keeps what it stored, whichever closes first;
// where both stored the same slot the later one's version stays, and it says so.
TEST_F(Runs, TwoWindowsInOneFolderKeepBothStores) {
  struct Store {
    int slot;
    int stroke;
  };
  const struct {
    Store first_closer, second_closer;
  } cases[] = {
      {{3, 170}, {5, 190}},
      {{5, 190}, {3, 170}},
      {{3, 170}, {3, 190}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "slots " << c.first_closer.slot << " then " << c.second_closer.slot);
    std::filesystem::remove(dir / "DVI.Tex");
    std::filesystem::remove(dir / "diz0.PAS");
    // The later closer starts first, so both orders of start and close occur.
    auto second = Start(c.second_closer.slot, c.second_closer.stroke, "second.txt");
    auto first = Start(c.first_closer.slot, c.first_closer.stroke, "first.txt");
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(kWait), 0);
    second->Signal(SIGTERM);
    EXPECT_EQ(second->Wait(kWait), 0);

    Catalogue expected = dvi_;
    expected.slot(c.first_closer.slot).SS = c.first_closer.stroke;
    expected.slot(c.second_closer.slot).SS = c.second_closer.stroke;
    ExpectFiles(expected);
    EXPECT_EQ(testing_support::ReadBytes(logs / "first.txt").find("another program"),
              std::string::npos);
    const bool same = c.first_closer.slot == c.second_closer.slot;
    EXPECT_EQ(
        testing_support::ReadBytes(logs / "second.txt")
                .find(STORE_AND_WAIT_EXE ": DVI.Tex: slot 3 was also changed by another program; "
                                         "this run's version is saved\n") != std::string::npos,
        same);
  }
}

// An import of a CSV while a window runs in the same folder: at its close the
// window's store still wins for its slot, the other slots come from the
// import, and the window says where the import's version gave way.
TEST_F(Runs, ImportWhileAWindowRunsKeepsTheWindowsStore) {
  auto window = Start(3, 170, "window.txt");
  testing_support::WriteBytes(logs / "fleet.csv",
                              "slot,nazv,obor0,moch0,DD,SS,mat,bb\n"
                              "3,IMP3,1,2,3,4,0,1\n"
                              "5,IMP5,5,6,7,8,1,0\n");
  const testing_support::ProgramRun import = testing_support::RunProgram(
      DIZTABLE_EXE, {"--import-csv", logs / "fleet.csv"}, dir.path().string(), logs / "import.txt");
  EXPECT_EQ(import.code, 0) << import.err;
  window->Signal(SIGTERM);
  EXPECT_EQ(window->Wait(kWait), 0);

  Catalogue expected = dvi_;
  expected.slot(3).SS = 170;
  tdvidiz& five = expected.slot(5);
  SetSlotName(five, "IMP5");
  five.obor0 = 5, five.moch0 = 6, five.DD = 7, five.SS = 8, five.mat = 1, five.bb = 0;
  ExpectFiles(expected);
  EXPECT_NE(testing_support::ReadBytes(logs / "window.txt")
                .find(STORE_AND_WAIT_EXE ": DVI.Tex: slot 3 was also changed by another program; "
                                         "this run's version is saved\n"),
            std::string::npos);
}

// The desktop entry's command: the catalogue lives in the per-user folder,
// made on the first start; the folder the program was started in stays empty.
TEST_F(Program, UserDataKeepsTheCatalogueInThePerUserFolder) {
  testing_support::ScopedEnv xdg("XDG_DATA_HOME", dir / "data");
  RunHooks hooks;
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      Type(w.ss_LabeledEdit, "170");
      QTest::mouseClick(w.Button2, Qt::LeftButton);
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks, {"--user-data"}), 0);
  const std::string folder = dir / ("data/" DIZ_DATA_NAME);
  EXPECT_EQ(testing_support::ReadBytes(folder + "/DVI.Tex").size(), Catalogue::kBytes);
  EXPECT_TRUE(std::filesystem::exists(folder + "/diz0.PAS"));
  EXPECT_FALSE(std::filesystem::exists(dir / "DVI.Tex"));

  // The next start from the menu, from another folder, finds that catalogue.
  std::filesystem::current_path(old_cwd);
  hooks.window_shown = [](TmaindizForm& w) {
    QTimer::singleShot(0, &w, [&w] {
      EXPECT_EQ(w.ss_LabeledEdit->text(), QStringLiteral("170"));
      w.close();
    });
  };
  EXPECT_EQ(Run(hooks, {"--user-data"}), 0);
  EXPECT_TRUE(fatal.text.isEmpty());
}

TEST_F(Program, UserDataFolderThatCannotBeMadeIsFatal) {
  testing_support::WriteBytes("data", "a file where the folder should be");
  testing_support::ScopedEnv xdg("XDG_DATA_HOME", dir / "data");
  RunHooks hooks;
  hooks.window_shown = NoWindow;
  EXPECT_EQ(Run(hooks, {"--user-data"}), 217);
  EXPECT_EQ(fatal.text, QStringLiteral("Runtime error 217 at 00000000"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path()));
  EXPECT_FALSE(std::filesystem::exists("DVI.Tex"));
}

TEST(Locale, SeparatorOfALocale) {
  EXPECT_EQ(SeparatorOf(QLocale(QLocale::English)), '.');
  EXPECT_EQ(SeparatorOf(QLocale(QLocale::Russian)), ',');
  EXPECT_EQ(SeparatorOf(QLocale(QLocale::German)), ',');
}

}  // namespace
}  // namespace diz
