/*
 * Copies the engine's inputs between a catalogue record and an EngineInputs value by walking
 * kEngineInputs, where each row's kind picks the member pointers to follow. A row's pointers for
 * its own kind must therefore be set, since the others are null and are not touched.
 */
#include "catalogue/engine_inputs.h"

namespace diz {

// InputOf uses the enum's value as an index, so a misplaced row would answer for another field.
static_assert(
    [] {
      for (std::size_t i = 0; i < kEngineInputs.size(); ++i) {
        if (static_cast<std::size_t>(kEngineInputs[i].field) != i) return false;
        if (kEditFields[i] != kEngineInputs[i].field) return false;
      }
      return true;
    }(),
    "the table's rows stand in the order of their fields");

EngineInputs InputsOf(const tdvidiz& record) {
  EngineInputs inputs;
  for (const EngineInput& input : kEngineInputs) {
    switch (input.kind) {
      case InputKind::kName:
        inputs.nazv = SlotName(record);
        break;
      case InputKind::kReal:
        inputs.*input.real = record.*input.record_real;
        break;
      case InputKind::kCode:
        inputs.*input.code = record.*input.record_code;
        break;
    }
  }
  return inputs;
}

void StoreInputs(tdvidiz& record, const EngineInputs& inputs) {
  for (const EngineInput& input : kEngineInputs) {
    switch (input.kind) {
      case InputKind::kName:
        SetSlotName(record, inputs.nazv);
        break;
      case InputKind::kReal:
        record.*input.record_real = inputs.*input.real;
        break;
      case InputKind::kCode:
        record.*input.record_code = inputs.*input.code;
        break;
    }
  }
}

}  // namespace diz
