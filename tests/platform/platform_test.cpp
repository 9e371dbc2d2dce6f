// The platform layer's own promises: the folder lock and the end requests.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/file.h"
#include "platform/signals.h"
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

TEST(FolderLock, AFolderThatCannotBeOpenedIsNoLockAndNoWait) {
  const auto start = std::chrono::steady_clock::now();
  const os::FolderLock lock("/nonexistent-folder/DVI.Tex");
  EXPECT_FALSE(lock.held());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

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

}  // namespace
}  // namespace diz
