/*
 * Keeps a run's edits as steps of before and after records on two stacks, done_ and undone_. Store
 * builds a step and hands it to Apply; Undo and Redo move a step to the other stack and pass it
 * through Apply too. Load, Merge and SaveAndExport first work on local copies and assign the
 * members afterwards, which is what keeps the object unchanged when they throw.
 */
#include "catalogue/run_catalogue.h"

#include <algorithm>
#include <cstring>

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"

namespace diz {

namespace {

bool SameBytes(const tdvidiz& a, const tdvidiz& b) {
  return std::memcmp(&a, &b, sizeof(tdvidiz)) == 0;
}

}  // namespace

RunCatalogue::RunCatalogue() : working_(&own_) {}

RunCatalogue::RunCatalogue(Catalogue& working) : working_(&working) {}

void RunCatalogue::Load(const std::string& path) {
  Catalogue read;
  LoadCatalogue(read, path);
  Start(read);
}

void RunCatalogue::Start(const Catalogue& cat) {
  *working_ = cat;
  loaded_ = cat;
  stored_ = StoredSlots();
  stores_.fill(0);
  done_.clear();
  undone_.clear();
  Changed();
}

void RunCatalogue::Store(int k, const tdvidiz& record) {
  Store(std::vector<SlotRecord>{{k, record}});
}

void RunCatalogue::Store(const std::vector<SlotRecord>& records) {
  if (records.empty()) return;
  Step step;
  for (const SlotRecord& r : records) {
    // A slot named twice takes its second record over its first.
    const auto earlier = std::find_if(step.rbegin(), step.rend(), [&r](const SlotChange& change) {
      return change.slot == r.slot;
    });
    // Storing A then B into slot 3 holding X records X to A, then A to B. A slot number out of
    // range throws here, while the step is still local.
    step.push_back(
        {r.slot, earlier != step.rend() ? earlier->after : working_->slot(r.slot), r.record});
  }
  undone_.clear();
  done_.push_back(std::move(step));
  Apply(done_.back(), true);
}

namespace {

std::vector<int> SlotsOf(const std::vector<int>& unsorted) {
  std::vector<int> slots = unsorted;
  std::sort(slots.begin(), slots.end());
  // unique drops only neighbouring duplicates, hence the sort first: 5, 3, 5 gives 3, 5.
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return slots;
}

}  // namespace

std::vector<int> RunCatalogue::Apply(const Step& step, bool forward) {
  std::vector<int> slots;
  if (forward) {
    for (const SlotChange& change : step) {
      working_->slot(change.slot) = change.after;
      ++stores_[Catalogue::Index(change.slot)];
      slots.push_back(change.slot);
    }
  } else {
    // Last first, so that a slot stored twice in the step gets its first before.
    for (auto change = step.rbegin(); change != step.rend(); ++change) {
      working_->slot(change->slot) = change->before;
      --stores_[Catalogue::Index(change->slot)];
      slots.push_back(change->slot);
    }
  }
  // Rebuilt from the counts, because an undone slot may still belong to an earlier step: two
  // stores into slot 3 with one undone leave a count of 1, so it stays marked.
  stored_ = StoredSlots();
  for (int k = 1; k <= SAM40; ++k) {
    if (stores_[Catalogue::Index(k)] > 0) stored_.Mark(k);
  }
  Changed();
  return SlotsOf(slots);
}

std::vector<int> RunCatalogue::UndoSlots() const {
  std::vector<int> slots;
  if (!done_.empty()) {
    for (const SlotChange& change : done_.back()) slots.push_back(change.slot);
  }
  return SlotsOf(slots);
}

std::vector<int> RunCatalogue::RedoSlots() const {
  std::vector<int> slots;
  if (!undone_.empty()) {
    for (const SlotChange& change : undone_.back()) slots.push_back(change.slot);
  }
  return SlotsOf(slots);
}

std::vector<int> RunCatalogue::Undo() {
  if (done_.empty()) return {};
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  return Apply(undone_.back(), false);
}

std::vector<int> RunCatalogue::Redo() {
  if (undone_.empty()) return {};
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return Apply(done_.back(), true);
}

StoredSlots RunCatalogue::ToLayOver() const {
  StoredSlots slots = stored_;
  for (int k = 1; k <= SAM40; ++k) {
    // Saving keeps the steps, so an undo after a save can bring a slot's count to 0 while its
    // bytes differ from loaded_. Without this comparison the slot would not be laid over, and the
    // undo would be missing from the merge.
    if (!SameBytes(working_->slot(k), loaded_.slot(k))) slots.Mark(k);
  }
  return slots;
}

std::vector<int> RunCatalogue::Merge(const Catalogue* now) {
  std::vector<int> gave_way;
  const Catalogue merged = MergeStoredSlots(loaded_, *working_, ToLayOver(), now, gave_way);
  *working_ = merged;
  loaded_ = merged;
  Changed();
  return gave_way;
}

std::vector<int> RunCatalogue::SaveAndExport(const std::string& catalogue_path,
                                             const std::string& source_table_path) {
  Catalogue saved = *working_;
  std::vector<int> gave_way;
  {
    CatalogueSave save(catalogue_path);
    gave_way = save.Write(saved, loaded_, ToLayOver());
    // If this throws, the assignments below are skipped and a retry merges against the same
    // loaded_ again.
    WriteSourceTable(saved, source_table_path);
  }
  *working_ = saved;
  loaded_ = saved;
  Changed();
  return gave_way;
}

void RunCatalogue::Changed() {
  // Raised before the watchers run, so one that reads revision() sees the new number.
  ++revision_;
  watchers_.Notify();
}

}  // namespace diz
