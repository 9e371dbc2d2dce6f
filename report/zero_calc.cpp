#include "report/zero_calc.h"

#include "report/groups.h"

namespace diz {

EngineValues ZeroCalculation(Tdiz& model, const tdvidiz& slot, int group, char sep) {
  const auto load = static_cast<std::uint8_t>(ParseInt(GroupLoads(group)) & 0xFF);
  auto typed = [sep](double v) { return ReadShownNum(FormatNum(v, sep), sep); };
  model.SetData(SlotName(slot), slot.mat, typed(slot.obor0), typed(slot.moch0), typed(slot.DD),
                typed(slot.SS), slot.bb, load);
  model.Recalc();
  EngineValues v;
  model.GetData(v);
  return v;
}

}  // namespace diz
