// What the window computes for one catalogue slot at one load group after
// choosing the slot and pressing "Нулевой расчет": the slot's values go into the
// edits in the report's formats and are read back from there as the values
// they show (rounded to 15 digits; ParseInt for the codes, the whole name),
// then the model computes at the group's load. A front end that prints the window's
// report for a slot and group uses this to show the same lines.
//
//   Tdiz model; model.Calibrate(dvi_.slot(kReferenceSlot));
//   EngineValues v = ZeroCalculation(model, dvi_.slot(6), 1, '.');  // v.t_sud == 200, v.t_dv == 5
#pragma once

#include "catalogue/record.h"
#include "model/diz.h"

namespace diz {

// model must be calibrated; it is left holding the computed engine. Raises the
// model's floating-point errors. group is 1..6.
EngineValues ZeroCalculation(Tdiz& model, const tdvidiz& slot, int group, char sep);

}  // namespace diz
