// The platform layer's own promises: the folder lock and the end requests.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <winsock2.h>  // and windows.h, after it

#include "platform/win32_text.h"
#else
#include <poll.h>
#include <signal.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/file.h"
#include "platform/signals.h"
#include "platform/temp_names.h"
#include "tests/child_process.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::TempDir;

std::size_t Entries(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FolderLock, TwoHoldersTakeTurnsAndNothingIsCreated) {
  TempDir dir;
  std::atomic<bool> second_held{false};
  std::thread other;
  {
    const os::FolderLock first(dir / "DVI.Tex");
    ASSERT_TRUE(first.held());
    other = std::thread([&] {
      const os::FolderLock second(dir / "DVI.Tex");
      second_held = second.held();
    });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(second_held) << "the second holder did not wait";
  }
  other.join();
  EXPECT_TRUE(second_held);
  EXPECT_EQ(Entries(dir.path()), 0u);
}

// Each name is a fresh one of the process, and tells whose it is; nothing
// else does.
TEST(TempNames, HeaderExample) {
  const fs::path first = os::TempName("/d", "/d/DVI.Tex", 4711);
  const fs::path second = os::TempName("/d", "/d/DVI.Tex", 4711);
  EXPECT_EQ(first.parent_path(), fs::path("/d"));
  const std::string name = first.filename().string();
  ASSERT_TRUE(name.starts_with(".DVI.Tex.4711.") && name.ends_with(".tmp")) << name;
  const unsigned long count = std::stoul(name.substr(14, name.size() - 18));
  EXPECT_EQ(second.filename().string(), ".DVI.Tex.4711." + std::to_string(count + 1) + ".tmp");

  const std::pair<const char*, std::optional<unsigned long>> cases[] = {
      {".DVI.Tex.4711.0.tmp", 4711},
      {".DVI.Tex.4711.12.tmp", 4711},
      {".DVI.Tex.x.0.tmp", std::nullopt},
      {".DVI.Tex.4711.tmp", std::nullopt},
      {".DVI.Tex.4711..tmp", std::nullopt},
      {".DVI.Tex.4711.0.tmp.old", std::nullopt},
      {"DVI.Tex.4711.0.tmp", std::nullopt},
      {".diz0.PAS.4711.0.tmp", std::nullopt},
      {".DVI.Tex.1234567890.0.tmp", std::nullopt},  // no process id has ten digits
  };
  for (const auto& [file, owner] : cases) {
    EXPECT_EQ(os::LeftoverOwner(file, "DVI.Tex"), owner) << file;
  }
  EXPECT_EQ(os::LeftoverOwner(first.filename().string(), "/d/DVI.Tex"), 4711u);
}

// A lock that waited here instead would hang the test until its time-out.
TEST(FolderLock, AFolderThatCannotBeOpenedIsNoLock) {
  const os::FolderLock lock("/nonexistent-folder/DVI.Tex");
  EXPECT_FALSE(lock.held());
}

#ifdef _WIN32
// The Windows sources' texts: UTF-8 names as UTF-16 and back, a name that is
// not UTF-8 in the ANSI code page, the system's messages without their end.
TEST(Win32Text, HeaderExample) {
  EXPECT_EQ(os::win32::Utf16("D:\\Дизели\\DVI.Tex"), L"D:\\Дизели\\DVI.Tex");
  EXPECT_EQ(os::win32::Utf8(L"Дизель"), "Дизель");
  EXPECT_EQ(os::win32::Utf8(os::win32::Utf16("")), "");

  const std::string cp1251 = "\xC4\xE8\xE7\xE5\xEB\xFC";  // Дизель in Windows-1251
  wchar_t ansi[16];
  const int n = ::MultiByteToWideChar(CP_ACP, 0, cp1251.data(), 6, ansi, 16);
  EXPECT_EQ(os::win32::Utf16(cp1251), std::wstring(ansi, n));
  if (::GetACP() == 1251) {
    EXPECT_EQ(os::win32::Utf16(cp1251), L"Дизель");
  }

  const std::string denied = os::win32::SystemMessage(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(denied.empty());
  EXPECT_EQ(std::string(".\r\n ").find(denied.back()), std::string::npos) << denied;
  EXPECT_EQ(denied, os::PermissionDeniedReason());
  EXPECT_EQ(os::win32::SystemMessage(0x2FFFFFFF), "system error 805306367");
}

// Console events reach every process of the console, the test runner's
// included: each test runs again in a child process (which ChildProcess starts
// without a console), which makes a console of its own and raises them there.
class EndEvents : public testing::Test {
 protected:
  // True in the child, which goes on with the test. In the test runner, runs
  // this test in a child and checks that it passed there.
  static bool InOwnConsole() {
    if (std::getenv("DIZ_OWN_CONSOLE")) {
      EXPECT_TRUE(::AllocConsole()) << ::GetLastError();
      return true;
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    wchar_t self[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    testing_support::ScopedEnv own("DIZ_OWN_CONSOLE", "1");
    TempDir dir;
    testing_support::ChildProcess child(
        os::win32::Utf8(std::wstring(self, n)),
        {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
        dir.path().string());
    const std::string out = child.ReadAll(30s);
    EXPECT_EQ(child.Wait(30s), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
    return false;
  }
  static bool Readable(std::intptr_t socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(static_cast<SOCKET>(socket), &set);
    timeval wait{5, 0};
    return ::select(0, &set, nullptr, nullptr, &wait) == 1;
  }
  // Ctrl+C, as the console sends it to each of its processes on its own thread.
  static void CtrlC() { ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)); }

  // The handling before the EndRequests: a handler of the test's own.
  static BOOL WINAPI Former(DWORD) {
    ++former_calls;
    return TRUE;
  }
  static inline std::atomic<int> former_calls{0};
};

// Ctrl+C becomes a readable socket instead of the end of the process, and the
// former handling comes back afterwards.
TEST_F(EndEvents, HeaderExample) {
  if (!InOwnConsole()) return;
  ASSERT_TRUE(::SetConsoleCtrlHandler(Former, TRUE));
  {
    os::EndRequests requests;
    ASSERT_NE(requests.descriptor(), os::EndRequests::kNone);
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      EXPECT_FALSE(requests.Take());
      CtrlC();
      EXPECT_TRUE(Readable(requests.descriptor()));
      EXPECT_TRUE(requests.Take());
      EXPECT_FALSE(requests.Take());
    }
  }
  EXPECT_EQ(former_calls, 0);
  CtrlC();
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (former_calls == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(former_calls, 1);
  ::SetConsoleCtrlHandler(Former, FALSE);
}

// A process started with Ctrl+C ignored keeps ignoring it.
TEST_F(EndEvents, AnIgnoredCtrlCStaysIgnored) {
  if (!InOwnConsole()) return;
  ASSERT_TRUE(::SetConsoleCtrlHandler(nullptr, TRUE));
  {
    os::EndRequests requests;
    CtrlC();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(requests.Take());
  }
  ::SetConsoleCtrlHandler(nullptr, FALSE);
}
#else
// Sets the handling of the three signals for one test and gives the former back.
class EndSignals : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      ::sigaction(kSignals[i], &dfl, &former_[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &former_[i], nullptr);
  }
  static bool Readable(std::intptr_t fd) {
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    return ::poll(&p, 1, 1000) == 1;
  }
  static void (*Handler(int sig))(int) {
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    return now.sa_handler;
  }

  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction former_[3];
};

// A signal becomes a readable descriptor instead of the end of the process.
TEST_F(EndSignals, HeaderExample) {
  {
    os::EndRequests requests;
    ASSERT_NE(requests.descriptor(), os::EndRequests::kNone);
    for (int sig : kSignals) {
      SCOPED_TRACE(sig);
      EXPECT_FALSE(requests.Take());
      ASSERT_EQ(::raise(sig), 0);
      ASSERT_EQ(::raise(sig), 0);
      EXPECT_TRUE(Readable(requests.descriptor()));
      EXPECT_TRUE(requests.Take());
      EXPECT_FALSE(requests.Take());
    }
  }
  for (int sig : kSignals) EXPECT_EQ(Handler(sig), SIG_DFL) << sig;
}

// A job started with its hang-up ignored (nohup) keeps ignoring it.
TEST_F(EndSignals, AnIgnoredSignalStaysIgnored) {
  ::signal(SIGHUP, SIG_IGN);
  {
    os::EndRequests requests;
    EXPECT_EQ(Handler(SIGHUP), SIG_IGN);
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_FALSE(requests.Take());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(requests.Take());
  }
  EXPECT_EQ(Handler(SIGHUP), SIG_IGN);
}

#endif

}  // namespace
}  // namespace diz
