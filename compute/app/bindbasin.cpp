// The pouring basin's share of the result and restart files.
//
// The basin's set-up runs again before a resumed run reads its restart file, so what it
// rebuilds from the geometry (capacity, box, the cells it filled and trimmed, the level it
// reached) is not carried. What the steps changed is, in the pouring-cup record:
//
// | where | word | holds                                                        |
// |-------|------|--------------------------------------------------------------|
// | B3    |      | PouringCupFillRatio = BASIN_FILL, PouringCupFillTarget = BASIN_FILL_TARGET |
// | B8    | 0    | BASIN_SETTLED                                                |
// |       | 1    | BASIN_GATES_SHUT (control 4: the level switched the gates off) |
// |       | 2    | BASIN_FILL (f32)                                             |
// |       | 3    | 1 once the basin's own gates were closed for good            |
// |       | 4    | the basin's limit (f32): 1e10 for a kept level, else 0       |
// |       | 5..7 | the settle level i, j, k                                     |
// |       | 8    | BASIN_CALM, the end-of-filling test's count of calm steps     |
// |       | 9    | 1 once the basin entity was found full (its melt is no longer balanced); |
// |       |      | read back from files without the entity fills only, which carry it |
// |       | 10   | BASIN_FEEDING                                                |
#include "compute/app/bindbasin.h"

#include "compute/fill/basin.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/init/processmodules.h"
#include "compute/input/flowcells.h"
#include "compute/output/outputstate.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <cstring>

namespace tn::compute {

namespace {

uint32_t Word(int32_t v) { return static_cast<uint32_t>(v); }
uint32_t Word(float v) {
    uint32_t w = 0;
    std::memcpy(&w, &v, 4);
    return w;
}
int32_t Int(uint32_t w) { return static_cast<int32_t>(w); }
float Real(uint32_t w) {
    float v = 0.0f;
    std::memcpy(&v, &w, 4);
    return v;
}

EntityRecord* BasinRecord() {
    const int be = Filling.BASIN_ENTITY;
    return Filling.BASIN_ON > 0 && be >= 0 && be < int(Fill.Entities.size()) ? &Fill.Entities[std::size_t(be)]
                                                                               : nullptr;
}

} // namespace

void PublishBasinToOutput() {
    if (Out.PouringCupCount <= 0) return;
    const BasinState& b = Basin;
    const FillingState& f = Filling;
    Out.PouringCupFillRatio = f.BASIN_FILL;
    Out.PouringCupFillTarget = b.BASIN_FILL_TARGET;
    auto& w = Out.R.PouringCupState;
    const EntityRecord* be = BasinRecord();
    w[0] = Word(f.BASIN_SETTLED);
    w[1] = Word(b.BASIN_GATES_SHUT);
    w[2] = Word(f.BASIN_FILL);
    w[3] = Word(b.BasinInletClosed);
    w[4] = Word(ProcessModules.BasinLimit);
    w[5] = Word(b.SettleLevelI), w[6] = Word(b.SettleLevelJ), w[7] = Word(b.SettleLevelK);
    w[8] = Word(f.BASIN_CALM);
    w[9] = Word(be ? int32_t(be->WasFull) : 0);
    w[10] = Word(f.BASIN_FEEDING);
    // The basin feeds the cavity: the melt balance books what crossed its faces this step as
    // the basin's (negative) inflow.
    if (be != nullptr && f.FILLED == 0) Out.CavityInflowRate = -be->InflowRate;
}

void RestoreBasinFromOutput() {
    if (Out.PouringCupCount <= 0) return;
    BasinState& b = Basin;
    FillingState& f = Filling;
    const auto& w = Out.R.PouringCupState;
    f.BASIN_SETTLED = Int(w[0]);
    b.BASIN_GATES_SHUT = Int(w[1]);
    f.BASIN_FILL = Real(w[2]);
    b.BasinInletClosed = Int(w[3]);
    ProcessModules.BasinLimit = Real(w[4]);
    b.SettleLevelI = Int(w[5]), b.SettleLevelJ = Int(w[6]), b.SettleLevelK = Int(w[7]);
    f.BASIN_CALM = Int(w[8]);
    f.BASIN_FEEDING = Int(w[10]);
    if (EntityRecord* be = BasinRecord()) {
        bool full = true;
        for (const int32_t m : be->Nodes) full = full && FluidFraction[FlowCells.GridToCell[std::size_t(m)]] >= FFULL;
        be->IsFull = int8_t(full);
        // Files from "010011" bring the basin's booked melt back with every cast entity's (the
        // entity fills), as the stopped run held it: summed again here it would differ in its
        // last bits, and the first step's balance with it. Older files: the cells' melt.
        if (std::strncmp(Out.RestartFileVersion, "010011", 6) < 0) {
            be->WasFull = int8_t(Int(w[9]) != 0);
            float melt = 0.0f;
            for (const int32_t m : be->Nodes) {
                const int32_t c = FlowCells.GridToCell[std::size_t(m)];
                melt += FluidFraction[c] * Fill.CellVolume[c];
            }
            be->MeltVolume = full ? be->Volume : std::min(melt, be->Volume);
        }
    }
    // The gates as the stopped run left them: shut for good, or switched off by the level.
    RestoreBasinGates();
}

} // namespace tn::compute
