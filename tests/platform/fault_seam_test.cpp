// The fault seam itself: what it records of a file replaced, the failure it
// injects, and how its rules count the calls. What it shows of a catalogue's
// save is in tests/catalogue/save_faults_test.cpp.
#include "platform/fault_seam.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"
#include "platform/file.h"
#include "tests/full_disk.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

using os::faults::Call;
using os::faults::Record;
using os::faults::Session;
using testing_support::kDiskFull;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

std::vector<Call> Kinds(const std::vector<Record>& calls) {
  std::vector<Call> kinds;
  for (const Record& r : calls) kinds.push_back(r.call);
  return kinds;
}

TEST(FaultSeam, HeaderExample) {
  TempDir dir;
  const std::string file = dir / "DVI.Tex";
  WriteBytes(file, "old");
  const std::vector<std::string_view> chunks = {"first", "second", "third", "fourth"};
  std::vector<Record> calls;
  {
    Session session({{.call = Call::kWrite, .nth = 3, .error = kDiskFull}});
    try {
      os::ReplaceFile(file, chunks);
      ADD_FAILURE() << "the file was replaced";
    } catch (const IoError& e) {
      EXPECT_EQ(e.file(), file);
      EXPECT_EQ(e.operation(), "write");
#ifndef _WIN32
      EXPECT_EQ(e.reason(), std::strerror(ENOSPC));
#endif
    }
    EXPECT_EQ(session.injected(), 1);
    calls = session.calls();
  }
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(dir.entries(), 1u);
#ifdef _WIN32
  // The check that the file may be written, the temporary file, its writes.
  const std::vector<Call> expected = {Call::kOpen,  Call::kClose, Call::kOpen, Call::kWrite,
                                      Call::kWrite, Call::kWrite, Call::kClose};
#else
  const std::vector<Call> expected = {Call::kOpenUnnamed, Call::kChmod, Call::kWrite,
                                      Call::kWrite,       Call::kWrite, Call::kClose};
#endif
  EXPECT_EQ(Kinds(calls), expected);
  ASSERT_EQ(calls.size(), expected.size());
  EXPECT_TRUE(calls[calls.size() - 2].injected());
}

// A rule counts only the calls it matches, acts on its nth or on every one,
// and a short write still succeeds; outside a session nothing is recorded.
TEST(FaultSeam, RulesCountTheirOwnCalls) {
  {
    Session session({{.call = Call::kWrite, .nth = 2, .error = 5},
                     {.call = Call::kClose, .error = 7},
                     {.call = std::nullopt, .nth = 4, .error = 9}});
    std::size_t size = 100;
    EXPECT_EQ(os::faults::Enter(Call::kOpen, -1, "a"), 0);
    os::faults::Opened(3);
    EXPECT_EQ(os::faults::Enter(Call::kWrite, 3, "", &size), 0);
    EXPECT_EQ(os::faults::Enter(Call::kWrite, 3, "", &size), 5);
    EXPECT_EQ(os::faults::Enter(Call::kSync, 3, ""), 9);  // the fourth call of all
    EXPECT_EQ(os::faults::Enter(Call::kClose, 3, ""), 7);
    EXPECT_EQ(os::faults::Enter(Call::kClose, 4, ""), 7);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(session.injected(), 4);
    ASSERT_EQ(session.calls().size(), 6u);
    EXPECT_EQ(session.calls()[0].handle, 3);
    EXPECT_EQ(session.calls()[0].path, "a");
    EXPECT_EQ(session.calls()[2].rule, 0);
    EXPECT_EQ(session.calls()[3].rule, 2);
    EXPECT_EQ(session.calls()[4].rule, 1);
  }
  {
    Session session({{.call = Call::kWrite, .nth = 1, .short_write = true}});
    std::size_t size = 56;
    EXPECT_EQ(os::faults::Enter(Call::kWrite, 3, "", &size), 0);
    EXPECT_EQ(size, 28u);
    size = 56;
    EXPECT_EQ(os::faults::Enter(Call::kWrite, 3, "", &size), 0);
    EXPECT_EQ(size, 56u);
    EXPECT_EQ(session.injected(), 1);
  }
  EXPECT_EQ(os::faults::Enter(Call::kWrite, 3, ""), 0);
}

}  // namespace
}  // namespace diz
