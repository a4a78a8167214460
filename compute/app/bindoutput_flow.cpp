#include "compute/app/bindoutput.h"

#include "compute/flow/flowfields.h"

namespace tn::compute {

void RestorePressureIterationTotal(long long total) {
    PressureIter.IterationTotal = total;
}

void GetFlowListCounts(int counts[4]) {
    counts[0] = FlowLists.CastCellCount;
    counts[1] = FlowLists.FluidCellCount;
    counts[2] = FlowLists.PartialCellCount;
    counts[3] = FlowLists.WallCellCount;
}

void SetFlowListCounts(const int counts[4]) {
    FlowLists.CastCellCount = counts[0];
    FlowLists.FluidCellCount = counts[1];
    FlowLists.PartialCellCount = counts[2];
    FlowLists.WallCellCount = counts[3];
}

} // namespace tn::compute
