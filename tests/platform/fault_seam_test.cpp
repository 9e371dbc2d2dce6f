// The fault seam itself, and what it shows of a save: the order of its calls
// (the new content on disk before it gets a name, the folder synced after the
// rename) and the road without unnamed temporary files.
#include "platform/fault_seam.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "errors/errors.h"
#include "platform/file.h"
#include "tests/temp_dir.h"

namespace diz {
namespace {

namespace fs = std::filesystem;
using os::faults::Call;
using os::faults::Record;
using os::faults::Rule;
using os::faults::Session;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

#ifdef _WIN32
constexpr int kNoSpace = ERROR_DISK_FULL;
#else
constexpr int kNoSpace = ENOSPC;
#endif

std::vector<Call> Kinds(const std::vector<Record>& calls) {
  std::vector<Call> kinds;
  for (const Record& r : calls) kinds.push_back(r.call);
  return kinds;
}

std::size_t Entries(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FaultSeam, HeaderExample) {
  TempDir dir;
  const std::string file = dir / "DVI.Tex";
  WriteBytes(file, std::string(Catalogue::kBytes, 'o'));
  Catalogue cat = dvi_;
  std::vector<Record> calls;
  {
    Session session({{.call = Call::kWrite, .nth = 3, .error = kNoSpace}});
    try {
      SaveCatalogue(cat, file);
      ADD_FAILURE() << "the save went through";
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
  EXPECT_EQ(ReadBytes(file), std::string(Catalogue::kBytes, 'o'));
  EXPECT_EQ(Entries(dir.path()), 1u);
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

// Index of the first call after from that matches, or calls.size().
std::size_t Find(const std::vector<Record>& calls, std::size_t from, Call call,
                 std::intptr_t handle = -2) {
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (calls[i].call == call && (handle == -2 || calls[i].handle == handle)) return i;
  }
  return calls.size();
}

// The order of a replace's calls: every write of the temporary file, then its
// sync, and only then its name (the link of the unnamed file) and the rename;
// after the rename the folder's sync, which makes the rename last.
TEST(SaveCallOrder, ContentOnDiskBeforeItsNameAndTheFolderSyncedAfterTheRename) {
  const std::vector<std::pair<const char*, std::vector<Rule>>> roads = {
      {"as the system allows", {}},
#ifndef _WIN32
      {"named temporary file", {{.call = Call::kOpenUnnamed, .error = EOPNOTSUPP}}},
#endif
  };
  for (const auto& [road, rules] : roads) {
    SCOPED_TRACE(road);
    TempDir dir;
    const std::string file = dir / "DVI.Tex";
    WriteBytes(file, "old");
    std::vector<Record> calls;
    {
      Session session(rules);
      SaveCatalogue(dvi_, file);
      calls = session.calls();
    }
    // The temporary file: the unnamed one, or the open of a name of TempName's.
    const auto is_temp = [](const Record& r) {
      if (r.injected() || r.handle == -1) return false;
      return r.call == Call::kOpenUnnamed ||
             (r.call == Call::kOpen &&
              fs::path(r.path).filename().string().starts_with(".DVI.Tex."));
    };
    std::size_t open = 0;
    while (open < calls.size() && !is_temp(calls[open])) ++open;
    ASSERT_LT(open, calls.size());
    const std::intptr_t temp = calls[open].handle;
    const std::size_t close = Find(calls, open + 1, Call::kClose, temp);
    const std::size_t sync = Find(calls, open + 1, Call::kSync, temp);
    const std::size_t rename = Find(calls, open + 1, Call::kRename);
    ASSERT_LT(rename, calls.size());
    EXPECT_LT(sync, close) << "the temporary file is never synced";
    std::size_t writes = 0;
    for (std::size_t i = open; i < close; ++i) {
      if (calls[i].call == Call::kWrite) {
        EXPECT_LT(i, sync) << "a write after the sync";
        ++writes;
      }
    }
    EXPECT_EQ(writes, static_cast<std::size_t>(SAM40));
    EXPECT_LT(sync, rename);
    EXPECT_EQ(fs::path(calls[rename].path), fs::path(file));
    const std::size_t link = Find(calls, open + 1, Call::kLink);
    if (calls[open].call == Call::kOpenUnnamed) {
      ASSERT_LT(link, rename) << "the unnamed file is never named";
      EXPECT_LT(sync, link);
    } else {
      EXPECT_EQ(link, calls.size()) << "a named temporary file is linked again";
    }
#ifndef _WIN32
    // POSIX: the rename lasts only once the folder is synced.
    std::size_t folder_sync = calls.size();
    for (std::size_t i = rename + 1; i < calls.size(); ++i) {
      if (calls[i].call == Call::kOpen && fs::path(calls[i].path) == dir.path()) {
        folder_sync = Find(calls, i + 1, Call::kSync, calls[i].handle);
      }
    }
    EXPECT_LT(folder_sync, calls.size()) << "the folder is not synced after the rename";
#endif
    EXPECT_EQ(ReadBytes(file),
              std::string(reinterpret_cast<const char*>(dvi_.bytes()), Catalogue::kBytes));
    EXPECT_EQ(Entries(dir.path()), 1u);
  }
}

// On a file system without unnamed temporary files the content goes to a named
// one from the start: a save that fails at any call after that name was made
// removes it again.
TEST(SaveCallOrder, NamedTemporaryFileIsRemovedWhereverTheSaveFails) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows always writes a named temporary file; the sweep covers it";
#else
  TempDir dir;
  const std::string file = dir / "DVI.Tex";
  const Rule no_unnamed = {.call = Call::kOpenUnnamed, .error = EOPNOTSUPP};
  std::vector<Record> calls;
  {
    WriteBytes(file, "old");
    Session session({no_unnamed});
    SaveCatalogue(dvi_, file);
    calls = session.calls();
  }
  const std::size_t named = Find(calls, 0, Call::kOpen);
  ASSERT_LT(named, calls.size());
  ASSERT_TRUE(fs::path(calls[named].path).filename().string().starts_with(".DVI.Tex."));
  const std::size_t rename = Find(calls, named, Call::kRename);
  ASSERT_LT(rename, calls.size());
  for (std::size_t n = named + 2; n <= rename + 1; ++n) {  // every call after the named open
    SCOPED_TRACE(std::string(os::faults::CallName(calls[n - 1].call)) + " " + std::to_string(n));
    WriteBytes(file, "old");
    {
      Session session(
          {no_unnamed, {.call = std::nullopt, .nth = static_cast<int>(n), .error = EIO}});
      EXPECT_THROW(SaveCatalogue(dvi_, file), IoError);
      ASSERT_EQ(session.injected(), 2);
    }
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(Entries(dir.path()), 1u) << "the named temporary file was left";
  }
#endif
}

}  // namespace
}  // namespace diz
