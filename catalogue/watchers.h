// Who wants to know that something changed: a list of callbacks, told in the
// order they were added. A run's catalogue tells its watchers after each
// change of its slots; the window's handlers tell theirs after each report.
//
//   Watchers watchers;
//   int calls = 0;
//   const int id = watchers.Add([&] { ++calls; });
//   watchers.Notify();      // calls == 1
//   watchers.Remove(id);
//   watchers.Notify();      // calls == 1 still
//
// A watcher may add or remove watchers (itself included) while it is told;
// those changes count from the next Notify.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace diz {

class Watchers {
 public:
  int Add(std::function<void()> watcher) {
    list_.emplace_back(++last_id_, std::move(watcher));
    return last_id_;
  }

  void Remove(int id) {
    std::erase_if(list_, [id](const auto& entry) { return entry.first == id; });
  }

  void Notify() const {
    const auto now = list_;  // a copy: a watcher may change the list
    for (const auto& entry : now) entry.second();
  }

 private:
  std::vector<std::pair<int, std::function<void()>>> list_;
  int last_id_ = 0;
};

}  // namespace diz
