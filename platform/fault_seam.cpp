// The fault seam's state: the rules and the record of the one session open.
#include "platform/fault_seam.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace diz::os::faults {

namespace {

struct ActiveSession {
  std::vector<Rule> rules;
  std::vector<int> counts;  // calls each rule has matched so far
  std::vector<Record> calls;
  int injected = 0;
};

// The session open now, if any; the seam stands in for the system, which is
// one per process too.
std::optional<ActiveSession>& Active() {
  static std::optional<ActiveSession> active;
  return active;
}

}  // namespace

std::string_view CallName(Call call) {
#ifdef _WIN32
  constexpr std::string_view kNames[] = {
      "CreateFileW",      "-", "-",           "WriteFile",
      "FlushFileBuffers", "-", "MoveFileExW", "CreateMutexW/WaitForSingleObject",
      "CloseHandle"};
#else
  constexpr std::string_view kNames[] = {"open",   "open O_TMPFILE", "fchmod", "write", "fsync",
                                         "linkat", "rename",         "flock",  "close"};
#endif
  // The enumerator's value is the index, so both tables must keep the order of Call.
  return kNames[static_cast<std::size_t>(call)];
}

Session::Session(std::vector<Rule> rules) {
  assert(!Active() && "one fault session at a time");
  // Taken before the move empties rules, as counts needs one zero per rule.
  const std::size_t n = rules.size();
  Active() = ActiveSession{std::move(rules), std::vector<int>(n, 0), {}, 0};
}

Session::~Session() {
  Active().reset();
}

// The reference lasts only until the session ends, since the destructor discards the records.
const std::vector<Record>& Session::calls() const {
  return Active()->calls;
}

int Session::injected() const {
  return Active()->injected;
}

int Enter(Call call, std::intptr_t handle, std::string_view path, std::size_t* size) {
  std::optional<ActiveSession>& active = Active();
  if (!active) return 0;
  Record& record = active->calls.emplace_back(Record{call, handle, std::string(path)});
  int error = 0;
  for (std::size_t i = 0; i < active->rules.size(); ++i) {
    const Rule& rule = active->rules[i];
    if (rule.call && *rule.call != call) continue;
    // Counted even when an earlier rule has acted on this call: with kWrite rules of nth 1 and 2,
    // the second write is the second rule's.
    const int count = ++active->counts[i];
    if (record.injected() || (rule.nth != 0 && rule.nth != count)) continue;
    if (rule.short_write) {
      // Halving needs at least two bytes: 5 becomes 2, while a write of 1, or a call without a
      // size, stays unmarked and a later rule may still act on it.
      if (size == nullptr || *size < 2) continue;
      *size = std::max<std::size_t>(1, *size / 2);
    } else {
      error = rule.error;
    }
    record.rule = static_cast<int>(i);
    ++active->injected;
  }
  // 0 after a shortened write too, so that the caller makes it with the lowered size.
  return error;
}

void Opened(std::intptr_t handle) {
  std::optional<ActiveSession>& active = Active();
  // Relies on no other Enter between the open and this call.
  if (active && !active->calls.empty()) active->calls.back().handle = handle;
}

}  // namespace diz::os::faults
