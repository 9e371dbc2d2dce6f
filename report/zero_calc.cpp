/*
 * Runs one slot through the caller's model in a fixed order: SetData, then Recalc, then GetData,
 * each working on what the last left.
 */
#include "report/zero_calc.h"

#include "report/groups.h"
#include "report/read_back.h"

namespace diz {

EngineValues ZeroCalculation(Tdiz& model, const tdvidiz& slot, int group, char sep) {
  model.SetData(SlotName(slot), slot.mat, ShownValue(slot.obor0, sep), ShownValue(slot.moch0, sep),
                ShownValue(slot.DD, sep), ShownValue(slot.SS, sep), slot.bb, GroupLoad(group));
  model.Recalc();
  EngineValues v;
  model.GetData(v);
  return v;
}

}  // namespace diz
