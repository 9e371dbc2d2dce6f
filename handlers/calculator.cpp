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
  model_->SetData(InputsOf(run_.slot(SlotNumber(choosers.slot))), fields_.grup);
  return ComputeReport(choosers, sep);
}

namespace {

// The edits' texts as values, in the order the window reads them: the reals
// (tolerantly, or as shown when still showing what the last report wrote),
// then the codes (strictly, keeping their low 8 bits), then the name. A read
// that fails leaves the values read before it in `into`.
void ReadEdits(const EditTexts& edits, const EditTexts& shown, char sep, EngineInputs& into) {
  for (const InputKind kind : {InputKind::kReal, InputKind::kCode, InputKind::kName}) {
    for (const EngineInput& input : kEngineInputs) {
      if (input.kind != kind) continue;
      const std::string& text = edits[input.field];
      switch (kind) {
        case InputKind::kReal:
          into.*input.real = ReadEditNum(text, shown[input.field], sep);
          break;
        case InputKind::kCode:
          into.*input.code = ReadLow8(text);
          break;
        case InputKind::kName:
          into.nazv = text;
          break;
      }
    }
  }
}

// The values the report's edit texts show, read back as a slot stores them.
EngineInputs ShownInputs(const Report& report, char sep) {
  EngineInputs inputs;
  for (const EngineInput& input : kEngineInputs) {
    const std::string& text = report[input.field];
    switch (input.kind) {
      case InputKind::kReal:
        inputs.*input.real = ReadShownNum(text, sep);
        break;
      case InputKind::kCode:
        inputs.*input.code = ReadLow8(text);
        break;
      case InputKind::kName:
        inputs.nazv = text;
        break;
    }
  }
  return inputs;
}

}  // namespace

std::optional<Report> Calculator::Store(const EditTexts& edits, const ChooserTexts& choosers,
                                        char sep) {
  if (!model_) return std::nullopt;
  ReadEdits(edits, shown_, sep, fields_);
  model_->SetData(fields_, fields_.grup);
  const Report report = ComputeReport(choosers, sep);

  // The slot takes what the edits show now, in the report's formats; its
  // other bytes (gaps, name bytes past the length) stay.
  const int k = SlotNumber(choosers.slot);
  tdvidiz slot = run_.slot(k);
  StoreInputs(slot, ShownInputs(report, sep));
  run_.Store(k, slot);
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
