// Every way the save at the end of a run can fail: each file call of the save
// made to fail in turn through the fault seam (platform/fault_seam.h), and the
// real faults a folder meets (a full file system, a read-only or vanished
// folder, a folder where the file was, a read-only export). Whatever fails,
// DVI.Tex is its old bytes or its new ones, diz0.PAS too (and the new export
// never beside the old catalogue), no temporary file stays, the folder lock is
// free again and a failed save says so with an IoError. Besides, on both
// roads of a save (with an unnamed temporary file and with a named one): the
// order of its calls (the new content on disk before it gets a name, the
// folder synced after the rename) and the permissions of the files it makes.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/win32_text.h"
#else
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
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

namespace fs = std::filesystem;
using os::faults::Call;
using os::faults::Record;
using os::faults::Rule;
using os::faults::Session;
using testing_support::Image;
using testing_support::kDiskFull;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The system's own text for an error code, as the file layer gives it.
std::string SystemReason(int code) {
#ifdef _WIN32
  return os::win32::SystemMessage(static_cast<unsigned long>(code));
#else
  return std::strerror(code);
#endif
}

// The errors a save meets in the field, in each system's codes.
struct SystemError {
  const char* name;
  int code;
};
#ifdef _WIN32
// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr int kDiskQuotaExceeded = 1295;
constexpr SystemError kErrors[] = {{"EIO", ERROR_IO_DEVICE},
                                   {"ENOSPC", kDiskFull},
                                   {"EDQUOT", kDiskQuotaExceeded},
                                   {"EACCES", ERROR_ACCESS_DENIED},
                                   {"EROFS", ERROR_WRITE_PROTECT}};
#else
constexpr SystemError kErrors[] = {
    {"EIO", EIO}, {"ENOSPC", kDiskFull}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES}, {"EROFS", EROFS}};
#endif

Catalogue OldCatalogue() {
  Catalogue cat = dvi_;
  cat.slot(3).SS = 250;
  return cat;
}

Catalogue NewCatalogue() {
  Catalogue cat = OldCatalogue();
  cat.slot(3).SS = 333;
  return cat;
}

// The earlier run's files in folder.
void WriteOldFiles(const fs::path& folder) {
  WriteBytes((folder / "DVI.Tex").string(), Image(OldCatalogue()));
  WriteBytes((folder / "diz0.PAS").string(), SourceTableText(OldCatalogue()));
}

// A run before its end: the catalogue loaded from the earlier run's file and
// a new stroke stored into slot 3, so that the save writes NewCatalogue().
struct EndingRun {
  explicit EndingRun(const std::string& file) {
    LoadCatalogue(cat, file);
    loaded = cat;
    cat.slot(3).SS = 333;
    stored.Mark(3);
  }

  // The end of the run: under the folder lock, the catalogue, then the export
  // of what was saved.
  void Save(const std::string& file, const std::string& export_file) {
    CatalogueSave save(file);
    save.Write(cat, loaded, stored);
    WriteSourceTable(cat, export_file);
  }

  Catalogue cat;
  Catalogue loaded;
  StoredSlots stored;
};

// What a save left in a folder: each file old, new or something else, and
// any other entries (a temporary file left behind).
struct Left {
  enum Version { kOld, kNew, kOther };
  Version catalogue;
  Version source_table;
  std::set<std::string> others;
};

Left Inspect(const fs::path& folder, const std::set<std::string>& expected_others = {}) {
  const auto version = [](const std::string& bytes, const std::string& old_bytes,
                          const std::string& new_bytes) {
    return bytes == old_bytes ? Left::kOld : bytes == new_bytes ? Left::kNew : Left::kOther;
  };
  Left left{version(ReadBytes((folder / "DVI.Tex").string()), Image(OldCatalogue()),
                    Image(NewCatalogue())),
            version(ReadBytes((folder / "diz0.PAS").string()), SourceTableText(OldCatalogue()),
                    SourceTableText(NewCatalogue())),
            {}};
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "DVI.Tex" && name != "diz0.PAS" && !expected_others.contains(name)) {
      left.others.insert(name);
    }
  }
  return left;
}

// Whether another holder can take the folder lock now: from a thread of its
// own, as the lock may be the calling thread's to take again on Windows.
bool LockIsFree(const std::string& file) {
  return std::async(std::launch::async, [&] { return os::FolderLock(file).held(); }).get();
}

// The descriptors or handles the process holds, where the system tells;
// nullopt elsewhere.
std::optional<std::size_t> OpenHandles() {
#ifdef _WIN32
  DWORD count = 0;
  if (!::GetProcessHandleCount(::GetCurrentProcess(), &count)) return std::nullopt;
  return count;
#endif
  std::error_code ec;
  const fs::path fds = "/proc/self/fd";
  if (!fs::is_directory(fds, ec)) return std::nullopt;
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(fds, ec), fs::directory_iterator()));
}

// A folder for the sweep's many saves: memory-backed where the system has one
// (a sync there costs nothing), else the temporary folder.
fs::path SweepBase() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

// One way of the save: with the unnamed temporary file where the system gives
// one, and with a named one from the start as on file systems without it.
struct Road {
  const char* name;
  std::vector<Rule> rules;
};

#ifndef _WIN32
// A file system without unnamed temporary files (a vfat stick, an older
// kernel, a network share), as the seam makes one.
const Rule kNoUnnamedFiles = {.call = Call::kOpenUnnamed, .error = EOPNOTSUPP};
#endif

std::vector<Road> Roads() {
  std::vector<Road> roads = {{"as the system allows", {}}};
#ifndef _WIN32
  roads.push_back({"named temporary file", {kNoUnnamedFiles}});
#endif
  return roads;
}

// Whether a record is the open of a temporary file: an unnamed one, or one
// under a name of TempName's (".DVI.Tex.4711.0.tmp").
bool OpensTemporaryFile(const os::faults::Record& r) {
  return r.call == Call::kOpenUnnamed ||
         (r.call == Call::kOpen && fs::path(r.path).filename().string().starts_with("."));
}

// Whether the save may not swallow a failure of call n (from 1) of calls:
// those that carry the new bytes to the disk and give them their name, the
// close of a temporary file among them (a network file system reports a
// failed write there). Windows tries a refused rename again for a while.
bool MustBeReported(const std::vector<os::faults::Record>& calls, std::size_t n, int error) {
  const os::faults::Record& call = calls[n - 1];
  switch (call.call) {
    case Call::kWrite:
    case Call::kSync:
    case Call::kLink:
    case Call::kChmod:
      return true;
    case Call::kRename:
#ifdef _WIN32
      return error != ERROR_ACCESS_DENIED;
#else
      (void)error;
      return true;
#endif
    case Call::kClose:
      for (std::size_t i = n - 1; i-- > 0;) {
        if (calls[i].handle == call.handle &&
            (calls[i].call == Call::kOpen || calls[i].call == Call::kOpenUnnamed)) {
          return OpensTemporaryFile(calls[i]);
        }
      }
      return false;
    default:
      return false;
  }
}

// Under Wine every file call is a trip to its server, some ten times the cost
// of a native one: there a write between a file's first and last takes one of
// the errors, each in turn, and is not made short; every other call takes all.
#ifdef _WIN32
constexpr bool kThinWrites = true;
#else
constexpr bool kThinWrites = false;
#endif

// The sweep: the save's calls recorded once, then for every call N of it and
// every error, a save whose N-th call fails; and for every write, a save whose
// write takes only half its bytes.
TEST(SaveFaultSweep, EveryCallOfTheSaveFailsInTurn) {
  int cases = 0;
  for (const Road& road : Roads()) {
    std::vector<os::faults::Record> calls;
    {
      const TempDir dir(SweepBase());
      WriteOldFiles(dir.path());
      EndingRun run(dir / "DVI.Tex");
      Session session(road.rules);
      run.Save(dir / "DVI.Tex", dir / "diz0.PAS");
      calls = session.calls();
    }
    ASSERT_GT(calls.size(), static_cast<std::size_t>(SAM40));
    const std::optional<std::size_t> handles_before = OpenHandles();

    // (N, error) pairs, and the short writes as error 0 (N counting writes).
    std::vector<std::pair<int, const SystemError*>> table;
    int writes = 0;
    std::size_t turn = 0;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
      const os::faults::Record& call = calls[n - 1];
      if (call.injected()) continue;  // the road's own refusal
      if (call.call == Call::kWrite) ++writes;
      const bool between_writes = call.call == Call::kWrite && n >= 2 && n < calls.size() &&
                                  calls[n - 2].call == Call::kWrite &&
                                  calls[n].call == Call::kWrite;
      if (kThinWrites && between_writes) {
        table.emplace_back(static_cast<int>(n), &kErrors[turn++ % std::size(kErrors)]);
        continue;
      }
      for (const SystemError& error : kErrors) table.emplace_back(static_cast<int>(n), &error);
      if (call.call == Call::kWrite) table.emplace_back(writes, nullptr);
    }

    for (const auto& [n, error] : table) {
      ++cases;
      const bool short_write = error == nullptr;
      const Call call = short_write ? Call::kWrite : calls[static_cast<std::size_t>(n - 1)].call;
      SCOPED_TRACE(std::string(road.name) + ": " + std::string(os::faults::CallName(call)) +
                   (short_write ? ", short write " : " ") + std::to_string(n) +
                   (short_write ? "" : std::string(", ") + error->name));
      const TempDir dir(SweepBase());
      const std::string file = dir / "DVI.Tex";
      const std::string export_file = dir / "diz0.PAS";
      WriteOldFiles(dir.path());
      EndingRun run(file);
      std::vector<Rule> rules = road.rules;
      if (short_write) {
        rules.push_back({.call = Call::kWrite, .nth = n, .short_write = true});
      } else {
        rules.push_back({.call = std::nullopt, .nth = n, .error = error->code});
      }
      std::optional<IoError> failure;
      {
        Session session(rules);
        try {
          run.Save(file, export_file);
        } catch (const IoError& e) {
          failure = e;
        }
        // The case's rule, the last, acted once: on the call it names.
        const int rule = static_cast<int>(rules.size() - 1);
        int acted = 0;
        for (const os::faults::Record& made : session.calls()) acted += made.rule == rule;
        ASSERT_EQ(acted, 1) << "the save did not come to that call";
        if (!short_write) {
          ASSERT_EQ(session.calls()[static_cast<std::size_t>(n - 1)].rule, rule);
        }
      }

      const Left left = Inspect(dir.path());
      EXPECT_TRUE(left.others.empty()) << "left behind: " << *left.others.begin();
      EXPECT_NE(left.catalogue, Left::kOther) << "DVI.Tex is neither the old file nor the new";
      EXPECT_NE(left.source_table, Left::kOther) << "diz0.PAS is neither the old file nor the new";
      if (left.catalogue == Left::kOld) {
        EXPECT_EQ(left.source_table, Left::kOld) << "the export ran after a failed save";
      }
      if (!failure) {
        EXPECT_TRUE(left.catalogue == Left::kNew && left.source_table == Left::kNew)
            << "a save that did not write both files ended as a success";
      } else {
        EXPECT_TRUE(failure->file() == file || failure->file() == export_file) << failure->what();
        if (!short_write) {
          EXPECT_EQ(failure->reason(), SystemReason(error->code));
        }
      }
      if (short_write) {
        EXPECT_FALSE(failure) << "a short write was not continued";
      } else if (MustBeReported(calls, static_cast<std::size_t>(n), error->code)) {
        EXPECT_TRUE(failure) << "the failure was swallowed";
      }
      EXPECT_TRUE(LockIsFree(file)) << "the folder lock is still held";
      EXPECT_EQ(OpenHandles(), handles_before) << "a descriptor was left open";
      if (testing::Test::HasFailure()) return;  // one case's trace is enough to go on
    }
  }
  std::printf("fault sweep: %d cases of (call, N, error) tried\n", cases);
}

// ---- the order of a save's calls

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
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    TempDir dir;
    const std::string file = dir / "DVI.Tex";
    WriteBytes(file, "old");
    std::vector<Record> calls;
    {
      Session session(road.rules);
      SaveCatalogue(dvi_, file);
      calls = session.calls();
    }
    const auto is_temp = [](const Record& r) {
      return !r.injected() && r.handle != -1 && OpensTemporaryFile(r);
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
    EXPECT_EQ(ReadBytes(file), Image(dvi_));
    EXPECT_EQ(dir.entries(), 1u);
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
  std::vector<Record> calls;
  {
    WriteBytes(file, "old");
    Session session({kNoUnnamedFiles});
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
          {kNoUnnamedFiles, {.call = std::nullopt, .nth = static_cast<int>(n), .error = EIO}});
      EXPECT_THROW(SaveCatalogue(dvi_, file), IoError);
      ASSERT_EQ(session.injected(), 2);
    }
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(dir.entries(), 1u) << "the named temporary file was left";
  }
#endif
}

// ---- the permissions of what a save writes

#ifndef _WIN32
// A umask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};
#endif

// On both roads: a new DVI.Tex and diz0.PAS get 0666 less the umask, as any
// program's new file does (not 0600, which would make them one user's own);
// a replaced one keeps the mode it had.
TEST(SaveModes, NewFilesTakeTheUmaskAndReplacedOnesKeepTheirMode) {
#ifdef _WIN32
  GTEST_SKIP() << "no permission bits on Windows (file_test checks the attributes a file keeps)";
#else
  const ScopedUmask umask(027);
  const auto mode = [](const std::string& path) {  // "0644"
    char text[8];
    std::snprintf(text, sizeof text, "%04o",
                  static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask));
    return std::string(text);
  };
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    const TempDir dir;
    const std::string file = dir / "DVI.Tex";
    const std::string export_file = dir / "diz0.PAS";
    {
      EndingRun run(file);  // no files yet: the built-in table
      const Session session(road.rules);
      run.Save(file, export_file);
    }
    EXPECT_EQ(mode(file), "0640");
    EXPECT_EQ(mode(export_file), "0640");

    WriteOldFiles(dir.path());
    fs::permissions(file, static_cast<fs::perms>(0620));
    fs::permissions(export_file, static_cast<fs::perms>(0606));
    {
      EndingRun run(file);
      const Session session(road.rules);
      run.Save(file, export_file);
    }
    EXPECT_EQ(Inspect(dir.path()).catalogue, Left::kNew);
    EXPECT_EQ(Inspect(dir.path()).source_table, Left::kNew);
    EXPECT_EQ(mode(file), "0620");
    EXPECT_EQ(mode(export_file), "0606");
  }
#endif
}

// ---- real faults

// The run's folder inside a folder of its own, so that it can be renamed,
// removed and mounted over.
struct Scene {
  TempDir base;
  fs::path folder = base.path() / "run";
  fs::path kept = folder;              // where the files must be afterwards; empty: nowhere
  std::set<std::string> extra;         // entries the fault itself added
  std::optional<int> reason;           // the system's error the save is to give, where known
  std::function<void()> undo = [] {};  // run after the save
  bool mounted = false;

  std::string file() const { return (folder / "DVI.Tex").string(); }
  std::string export_file() const { return (folder / "diz0.PAS").string(); }

  ~Scene() {
    undo();
#ifndef _WIN32
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
#endif
  }

  // A small file system of its own over the folder (as root, where mounting
  // is allowed); false where it cannot be had. The mount lives in a mount
  // namespace of this process where it can, so that nothing outlives the test.
  bool MountSmall() {
#ifdef _WIN32
    return false;
#else
    static const bool private_mounts = [] {
      return ::unshare(CLONE_NEWNS) == 0 &&
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    (void)private_mounts;
    mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=40k,mode=0700") == 0;
    return mounted;
#endif
  }
};

#ifdef _WIN32
constexpr int kNoFolder = ERROR_PATH_NOT_FOUND;
constexpr int kAccessDenied = ERROR_ACCESS_DENIED;
#else
constexpr int kNoFolder = ENOENT;
constexpr int kAccessDenied = EACCES;
#endif

// The real faults, each made while the run goes on, before its end.
struct RealFault {
  const char* what;
  bool own_file_system;  // the folder a small file system of its own, where one can be mounted
  // Breaks the folder; returns why this cannot be shown here, or "".
  std::function<std::string(Scene&)> make;
  const char* operation;         // the failing operation the IoError names
  bool catalogue_saved = false;  // only the export fails
};

const RealFault kRealFaults[] = {
    {"a full file system", true,
     [](Scene& scene) -> std::string {
#ifdef _WIN32
       (void)scene;
       return "no file system to fill, and no file size limit, on Windows";
#else
       if (scene.mounted) {
         // Fill what is left of the space.
         const std::string filler = (scene.folder / "filler").string();
         std::FILE* f = std::fopen(filler.c_str(), "wb");
         const std::string block(4096, 'x');
         while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
                std::fflush(f) == 0) {
         }
         if (f) std::fclose(f);
         scene.extra.insert("filler");
         scene.reason = kDiskFull;
         return "";
       }
       // Without a mount: a file-size limit (EFBIG) stands in for the full disk.
       auto limit = std::make_shared<testing_support::FileSizeLimit>(3000);
       scene.reason = EFBIG;
       scene.undo = [limit]() mutable { limit.reset(); };
       return "";
#endif
     },
     "write"},
    {"the folder made read-only", true,
     [](Scene& scene) -> std::string {
#ifdef _WIN32
       (void)scene;
       return "a folder's read-only attribute does not keep files from being made in it";
#else
       if (scene.mounted) {
         scene.reason = EROFS;
         return ::mount(nullptr, scene.folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) ==
                        0
                    ? ""
                    : "the file system could not be made read-only";
       }
       if (::geteuid() == 0) {
         return "root passes a folder's permission bits, and no file system may be mounted "
                "here";
       }
       fs::permissions(scene.folder, fs::perms::owner_read | fs::perms::owner_exec);
       scene.reason = EACCES;
       scene.undo = [folder = scene.folder] { fs::permissions(folder, fs::perms::owner_all); };
       return "";
#endif
     },
     "create"},
    {"the folder renamed", false,
     [](Scene& scene) -> std::string {
       scene.reason = kNoFolder;
       scene.kept = scene.base.path() / "moved";
       fs::rename(scene.folder, scene.kept);
       return "";
     },
     "create"},
    {"the folder removed", false,
     [](Scene& scene) -> std::string {
       scene.reason = kNoFolder;
       fs::remove_all(scene.folder);
       scene.kept.clear();
       return "";
     },
     "create"},
    {"DVI.Tex replaced by a folder", false,
     [](Scene& scene) -> std::string {
       fs::remove(scene.file());
       fs::create_directory(scene.file());
       return "";
     },
     "create"},
    {"diz0.PAS read-only", false,
     [](Scene& scene) -> std::string {
       fs::permissions(scene.export_file(),
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       scene.reason = kAccessDenied;
       return "";
     },
     "create", true},
};

TEST(SaveRealFaults, OldFilesStayWholeAndTheFailureIsReported) {
  for (const RealFault& fault : kRealFaults) {
    SCOPED_TRACE(fault.what);
    Scene scene;
    fs::create_directory(scene.folder);
    if (fault.own_file_system) scene.MountSmall();
    WriteOldFiles(scene.folder);
    EndingRun run(scene.file());

    if (const std::string why = fault.make(scene); !why.empty()) {
      std::printf("%s: not tried: %s\n", fault.what, why.c_str());
      continue;
    }
    std::optional<IoError> failure;
    try {
      run.Save(scene.file(), scene.export_file());
    } catch (const IoError& e) {
      failure = e;
    }
    scene.undo();
    scene.undo = [] {};

    ASSERT_TRUE(failure) << "the save reported success";
    EXPECT_EQ(failure->file(), fault.catalogue_saved ? scene.export_file() : scene.file());
    EXPECT_EQ(failure->operation(), fault.operation) << failure->what();
    if (scene.reason) {
      EXPECT_EQ(failure->reason(), SystemReason(*scene.reason));
    }
    std::printf("%s: %s\n", fault.what, failure->what());
    if (scene.kept.empty()) {
      EXPECT_FALSE(fs::exists(scene.folder)) << "a save made the removed folder again";
    } else if (fs::is_directory(scene.file())) {
      EXPECT_TRUE(fs::is_empty(scene.file())) << "something was made in the folder";
      EXPECT_EQ(ReadBytes(scene.export_file()), SourceTableText(OldCatalogue()));
    } else {
      const Left left = Inspect(scene.kept, scene.extra);
      EXPECT_EQ(left.catalogue, fault.catalogue_saved ? Left::kNew : Left::kOld);
      EXPECT_EQ(left.source_table, Left::kOld);
      EXPECT_TRUE(left.others.empty()) << "left behind: " << *left.others.begin();
    }
    if (!scene.kept.empty()) {
      EXPECT_TRUE(LockIsFree((scene.kept / "DVI.Tex").string()));
    }
    if (scene.kept != scene.folder) {
      EXPECT_FALSE(fs::exists(scene.folder)) << "the save made the folder again";
    }
  }
}

}  // namespace
}  // namespace diz
