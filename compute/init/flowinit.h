// The flow part of the state before the first step of a run loop: velocities cleared beside a
// pouring basin, closed cut cells, the cast/fluid/partly filled/wall cell lists and the six
// domain-face code arrays (0 wall, 2 symmetry, 3 outlet, 4 gate inflow).
#pragma once

#include "compute/input/inputstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

// The cast cell list of the contact set-up: entries 1..NCASTCELL the cast cells, then up to
// NCASTCELLMIN the ghost nodes of the three minimum faces next to cast cells (grid indices).
struct CastCellListStore {
    int32_t NCASTCELL = 0, NCASTCELLMIN = 0;
    std::vector<int16_t> I, J, K; // index 1..NCASTCELLMIN
    // Real Flow: grid nodes of the cut cells closed by the flow set-up.
    int32_t ClosedCutCellCount = 0;
    std::vector<int32_t> ClosedCutCellList; // 1..count
};
extern CastCellListStore CastCellList;

// Counts of the cell lists of the field store.
struct CellListCounts {
    int32_t CastCellCount = 0, CastListCount = 0, FluidCellCount = 0, PartialCellCount = 0, WallCellCount = 0;
    int32_t InitialFrameFlag = 0;
};
extern CellListCounts CellLists;

// restartRun: the run resumes from a restart file; fillingFinished: the run state's flag.
void InitFlowFields(const InputState& state, bool restartRun, bool fillingFinished);

}  // namespace tn::compute
