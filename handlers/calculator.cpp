#include "handlers/calculator.h"

#include <algorithm>
#include <cstdint>

#include "handlers/spin_rules.h"
#include "report/groups.h"
#include "report/read_back.h"

namespace diz {

namespace {

constexpr int kChooserMinimum = 1;

int ChooserNumber(std::string_view text, int maximum) {
  return std::clamp(SpinValue(text, kChooserMinimum), kChooserMinimum, maximum);
}

}  // namespace

Calculator::Calculator(RunCatalogue& run) : run_(run) {}

int Calculator::SlotNumber(std::string_view text) {
  return ChooserNumber(text, SAM40);
}

int Calculator::GroupNumber(std::string_view text) {
  return ChooserNumber(text, kGroupCount);
}

Report Calculator::Activate(const ChooserTexts& choosers, char sep) {
  model_.emplace();
  trace_ = ModelTrace{};
  Trace(choosers);
  model_->Calibrate(run_.slot(kReferenceSlot));
  ChooseSlot(choosers, sep);
  return ComputeReport(choosers, sep);
}

std::optional<Report> Calculator::ChooseSlot(const ChooserTexts& choosers, char sep) {
  if (!model_) return std::nullopt;
  const tdvidiz& slot = run_.slot(SlotNumber(choosers.slot));
  model_->SetData(SlotName(slot), slot.mat, slot.obor0, slot.moch0, slot.DD, slot.SS, slot.bb,
                  fields_.grup);
  return ComputeReport(choosers, sep);
}

std::optional<Report> Calculator::Store(const EditTexts& edits, const ChooserTexts& choosers,
                                        char sep) {
  if (!model_) return std::nullopt;
  fields_.obor0 = ReadEditNum(edits.obor0, shown_.obor0, sep);
  fields_.moch0 = ReadEditNum(edits.moch0, shown_.moch0, sep);
  fields_.DD = ReadEditNum(edits.DD, shown_.DD, sep);
  fields_.SS = ReadEditNum(edits.SS, shown_.SS, sep);
  fields_.mat = ReadLow8(edits.mat);
  fields_.bb = ReadLow8(edits.bb);
  fields_.nazv = edits.nazv;
  model_->SetData(fields_.nazv, fields_.mat, fields_.obor0, fields_.moch0, fields_.DD, fields_.SS,
                  fields_.bb, fields_.grup);
  const Report report = ComputeReport(choosers, sep);

  // The slot takes what the edits show now, in the report's formats.
  tdvidiz& slot = run_.StoreInto(SlotNumber(choosers.slot));
  slot.obor0 = ReadShownNum(report.obor0, sep);
  slot.moch0 = ReadShownNum(report.moch0, sep);
  slot.DD = ReadShownNum(report.DD, sep);
  slot.SS = ReadShownNum(report.SS, sep);
  slot.mat = ReadLow8(report.mat);
  slot.bb = ReadLow8(report.bb);
  SetSlotName(slot, report.nazv);
  return report;
}

std::optional<Report> Calculator::ApplyGroup(const EditTexts& edits, const ChooserTexts& choosers,
                                             char sep) {
  if (!model_) return std::nullopt;
  fields_.grup = GroupLoad(GroupNumber(choosers.group));
  return Store(edits, choosers, sep);
}

void Calculator::Trace(const ChooserTexts& choosers) {
  trace_.slot = SlotNumber(choosers.slot);
  traced_group_ = GroupNumber(choosers.group);
  model_->SetTrace(&trace_);
}

Report Calculator::ComputeReport(const ChooserTexts& choosers, char sep) {
  Trace(choosers);
  model_->Recalc();
  model_->GetData(fields_);
  const int group = GroupNumber(choosers.group);
  Report report = BuildReport(group, GroupLoadText(group), fields_, sep);
  report.slot = SlotNumber(choosers.slot);
  shown_ = report;
  return report;
}

}  // namespace diz
