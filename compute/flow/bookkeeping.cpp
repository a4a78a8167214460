// Bookkeeping after the melt has moved: values for every field carried per cell in cells that
// have just become wet, the empty-cell state of cast cells that ran empty, the fluid-cell and
// border-cell lists; and the settling of the melt into a level pool at the end of a pour.
//
// New values are computed from the fields as they were before the pass and written after it,
// so the result does not depend on the order of the cells or the number of threads. A newly
// wet cell that received no melt through its faces and has no neighbour that held melt takes
// the mean of its wet neighbours (else keeps its values) instead of zero in every field (a
// temperature of absolute zero). The settling's carrying sweeps stop when a sweep resolves no
// cell; the cells no chain of wet cells reaches take the pool's mean, and their count is logged.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solidfraction.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <omp.h>

namespace tn::compute {

namespace {

inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}

struct Carried {
    float* field;
    bool perNode;
};
// The carried fields of one block: a fixed list of pointers, no allocation.
struct FieldList {
    std::array<Carried, 24> f{};
    int n = 0;
    void Add(float* a, bool perNode) {
        if (a != nullptr && n < int(f.size())) f[n++] = {a, perNode};
    }
};

// Scratch of the passes: the newly wet cells, their six weights and the new values.
struct Scratch {
    std::vector<int32_t> node;
    std::vector<float> weight;  // 6 per cell: -x, +x, -y, +y, -z, +z
    std::vector<float> value;
    std::vector<uint8_t> mark;
    std::vector<int32_t> counts; // per thread, for TeamCompact
    void Reserve(size_t cells) {
        if (node.size() < cells + 1) {
            node.resize(cells + 1);
            weight.resize(6 * (cells + 1));
            value.resize(cells + 1);
        }
    }
};
Scratch gScratch;

inline void Neighbours(int32_t n, int32_t nb[6]) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    nb[0] = n - 1, nb[1] = n + 1, nb[2] = n - imax, nb[3] = n + imax, nb[4] = n - ijmax, nb[5] = n + ijmax;
}

inline bool NewlyWet(int32_t c) {
    return FluidFraction[c] >= EmptyFractionLimit && FluidFractionOld[c] < EmptyFractionLimit;
}

// Melt volume that entered cell c through each face in the last transport.
inline void InflowWeights(int32_t n, float w[6]) {
    int32_t nb[6];
    Neighbours(n, nb);
    const int32_t c = GridToCell[n];
    w[0] = std::max(VelocityUOld[GridToCell[nb[0]]], 0.0f);
    w[1] = std::max(-VelocityUOld[c], 0.0f);
    w[2] = std::max(VelocityVOld[GridToCell[nb[2]]], 0.0f);
    w[3] = std::max(-VelocityVOld[c], 0.0f);
    w[4] = std::max(VelocityWOld[GridToCell[nb[4]]], 0.0f);
    w[5] = std::max(-VelocityWOld[c], 0.0f);
}

// The weighted mean of one field at the newly wet cell e of the scratch list.
inline float WeightedMean(const Carried& x, int32_t e) {
    int32_t nb[6];
    const int32_t n = gScratch.node[e];
    Neighbours(n, nb);
    const float* w = &gScratch.weight[6 * e];
    float sum = 0.0f, sw = 0.0f;
    for (int s = 0; s < 6; ++s) {
        sum += w[s] * x.field[x.perNode ? nb[s] : GridToCell[nb[s]]];
        sw += w[s];
    }
    return sum / (sw + 1.0e-10f);
}

// Writes the weighted means of the fields into the cells of the scratch list 1..count, each
// computed from the values before the pass. Every thread of a region calls it (the calling
// thread alone outside one).
void CarryIntoTeam(const FieldList& list, int32_t count) {
    float* value = gScratch.value.data();
    for (int f = 0; f < list.n; ++f) {
        const Carried x = list.f[f];
#pragma omp for schedule(static)
        for (int32_t e = 1; e <= count; ++e) {
            value[e] = WeightedMean(x, e);
        }
        // The list's cells are distinct, so the writes need no order; its barrier keeps `value`
        // until every thread has written its part back.
#pragma omp for schedule(static)
        for (int32_t e = 1; e <= count; ++e) {
            const int32_t n = gScratch.node[e];
            x.field[x.perNode ? n : GridToCell[n]] = value[e];
        }
    }
}

// One region for all the fields, and none at all for the few cells a step usually newly
// covers (entering a region whose team does not start costs as well).
void CarryInto(const FieldList& list, int32_t count, bool parallel) {
    if (parallel && RunParallel(count)) {
#pragma omp parallel
        CarryIntoTeam(list, count);
    } else {
        CarryIntoTeam(list, count);
    }
}

// Heat content and solid fraction of the carried heat block.
void HeatFollowUps(int32_t count) {
    // A filling-only run carries the temperature (for the air entrapment) with no heat fields.
    if (HeatCapacity == nullptr) return;
    const float hl = FlowFilling.LiquidHeatContent, hs = FlowFilling.SolidHeatContent;
    for (int32_t e = 1; e <= count; ++e) {
        const int32_t n = gScratch.node[e], c = GridToCell[n];
        HeatContent[n] = HeatCapacity[n] * Temperature[n];
        if (FlowFilling.MtskOn != 1) SolidFraction[c] = EnthalpySolidFraction(hl, hs, HeatContent[n]);
    }
}

void HeatFields(FieldList& l) {
    l.Add(Temperature, true);
    l.Add(HeatCapacity, true);
    for (int s = 1; s <= FlowSet.SoluteCount; ++s) l.Add(SoluteConcentration + size_t(s - 1) * FieldSizes.NCELL, false);
    if (FlowFilling.MtskOn == 1) {
        l.Add(SolidFraction, false);
        l.Add(MtskField1, false);
        l.Add(MtskField2, false);
    }
}

// Collects the newly wet open cells with their inflow weights (step B.2 and B.3), with the
// fallback to the wet neighbours. Returns the count.
int32_t CollectOpenCells() {
    const int32_t nopen = FlowLists.CastCellCount;
    gScratch.Reserve(static_cast<size_t>(nopen));
    // In list order on any thread count.
    const auto node = [](int32_t l) { return NodeOf(CastCellI[l], CastCellJ[l], CastCellK[l]); };
    const int32_t count = TeamCompact(
        nopen, gScratch.counts, [node](int32_t l) { return NewlyWet(GridToCell[node(l)]); },
        [node](int32_t at, int32_t l) { gScratch.node[at] = node(l); });
    const float* PN = WorkField;
    // A region only where its team starts: the newly wet cells of a step are usually few.
    const auto weights = [PN](int32_t e) {
        const int32_t n = gScratch.node[e];
        float* w = &gScratch.weight[6 * e];
        InflowWeights(n, w);
        int32_t nb[6];
        Neighbours(n, nb);
        float sum = 0.0f;
        for (int s = 0; s < 6; ++s) sum += w[s];
        if (sum <= 1.0e-6f) {
            sum = 0.0f;
            for (int s = 0; s < 6; ++s) {
                const int32_t q = GridToCell[nb[s]];
                if (PN[q] > 0.0f) w[s] = FluidFractionOld[q];
                sum += w[s];
            }
        }
        if (sum <= 1.0e-10f)
            for (int s = 0; s < 6; ++s) {
                const int32_t q = GridToCell[nb[s]];
                w[s] = (FluidFraction[q] >= EmptyFractionLimit && q != 0) ? 1.0f : 0.0f;
            }
    };
    if (RunParallel(count)) {
#pragma omp parallel for schedule(static)
        for (int32_t e = 1; e <= count; ++e) weights(e);
    } else {
        for (int32_t e = 1; e <= count; ++e) weights(e);
    }
    // A cell with no weight at all keeps its values: drop it from the list.
    int32_t kept = 0;
    for (int32_t e = 1; e <= count; ++e) {
        float sum = 0.0f;
        for (int s = 0; s < 6; ++s) sum += gScratch.weight[6 * e + s];
        if (sum <= 0.0f) continue;
        ++kept;
        gScratch.node[kept] = gScratch.node[e];
        for (int s = 0; s < 6; ++s) gScratch.weight[6 * kept + s] = gScratch.weight[6 * e + s];
    }
    return kept;
}

// The blocked cut cells: weights Fold of the marked neighbours.
int32_t CollectBlockedCells() {
    const float* PN = WorkField;
    gScratch.Reserve(static_cast<size_t>(FlowFilling.BlockedCount));
    int32_t count = 0;
    for (int32_t l = 1; l <= FlowFilling.BlockedCount; ++l) {
        const int32_t n = FlowFilling.BlockedNodes[l];
        if (!NewlyWet(GridToCell[n])) continue;
        gScratch.node[++count] = n;
        int32_t nb[6];
        Neighbours(n, nb);
        for (int s = 0; s < 6; ++s) {
            const int32_t q = GridToCell[nb[s]];
            gScratch.weight[6 * count + s] = PN[q] > 0.0f ? FluidFractionOld[q] : 0.0f;
        }
    }
    return count;
}

// One block of SetNewVar: the open-cell pass then the blocked-cell pass. Blocks that carry
// heat write blocked cells only when they have a weight.
void CarryBlock(const FieldList& list, bool heat) {
    int32_t count = CollectOpenCells();
    CarryInto(list, count, true);
    if (heat) HeatFollowUps(count);
    count = CollectBlockedCells();
    if (heat) {
        int32_t kept = 0;
        for (int32_t e = 1; e <= count; ++e) {
            float sum = 0.0f;
            for (int s = 0; s < 6; ++s) sum += gScratch.weight[6 * e + s];
            if (sum <= 1.0e-10f) continue;
            ++kept;
            gScratch.node[kept] = gScratch.node[e];
            for (int s = 0; s < 6; ++s) gScratch.weight[6 * kept + s] = gScratch.weight[6 * e + s];
        }
        count = kept;
    }
    CarryInto(list, count, false);
    if (heat) HeatFollowUps(count);
}

void Mark(bool strict) {
    const int32_t ncell = FieldSizes.NCELL;
    const float fe = EmptyFractionLimit;
    // One streaming pass, each cell its own: on the team where one starts quickly.
    ParallelFor(1, ncell, RunParallel(ncell), [&](int32_t c) {
        WorkField[c] = (CellState[c] > 0 && (strict ? FluidFractionOld[c] > fe : FluidFractionOld[c] >= fe)) ? 1.0f : 0.0f;
    }, 1024);
    WorkField[0] = 0.0f;
}

// Which entries of the cast list join the fluid list, and each block's count of them: kept
// between steps.
std::vector<uint8_t> gFluidKeep;
std::vector<int32_t> gFluidCount;

// Chkfield steps 3 and 4: empty cast cells reset, wet flags, the fluid and border lists. Each
// cell's resets are its own, so the cast list is taken in contiguous blocks (CompactByBlocks);
// each block's fluid cells are then written after those of the blocks before it, which keeps
// the list in cast-list order.
void RebuildFluidLists() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float fe = EmptyFractionLimit;
    const int runMode = FlowSet.AnalysisRunMode;
    const int32_t ncast = FlowLists.NCASTCELL;
    if (int32_t(gFluidKeep.size()) < ncast + 1) gFluidKeep.resize(std::size_t(ncast) + 1);
    uint8_t* keep = gFluidKeep.data();
    // Entries lo..hi: the resets, and whether each joins the fluid list; returns how many join.
    const auto scan = [&](int32_t lo, int32_t hi) {
        int32_t kept = 0;
        for (int32_t l = lo; l <= hi; ++l) {
            const int32_t n = NodeOf(CastCellListI[l], CastCellListJ[l], CastCellListK[l]), c = GridToCell[n];
            const int e = EntityOfNode[n];
            const bool cast = EntityMaterial[e] == 1;
            const float f = FluidFraction[c];
            if (cast && f < fe) {
                if (FlowFilling.WetFlag) FlowFilling.WetFlag[c] = 0;
                if (FlowFilling.AirTemperatureControl == 1 && FlowFilling.AirTemperatureCalculated == 0 && FlowFilling.EntityAirTemperature)
                    Temperature[n] = FlowFilling.EntityAirTemperature[e] - FlowFilling.ReferenceTemperature;
                if (runMode > 1) {
                    HeatCapacity[n] = FlowFilling.VoidDensity * FlowFilling.VoidHeatCapacity;
                    HeatContent[n] = HeatCapacity[n] * Temperature[n];
                    SolidFraction[c] = 0.0f;
                    if (FlowFilling.MtskOn == 1) MtskField1[c] = MtskField2[c] = 0.0f;
                }
                if (FlowStage.TurbulenceOn == 1) {
                    TurbulentKineticEnergy[c] = 1.0e-10f;
                    TurbDissipation[c] = 1.0e-6f;
                    TurbulentViscosity[c] = 1.0e-10f;
                }
            }
            if (cast && CellState[c] < 0 && f >= fe && FlowFilling.WetFlag) FlowFilling.WetFlag[c] = 1;
            keep[l] = CellState[c] >= 0 && f >= fe;
            if (keep[l]) {
                if (FlowFilling.WetFlag) FlowFilling.WetFlag[c] = 1;
                ++kept;
            }
        }
        return kept;
    };
    // The entries of lo..hi that join, from slot at + 1 on.
    const auto write = [&](int32_t lo, int32_t hi, int32_t at) {
        for (int32_t l = lo; l <= hi; ++l) {
            if (!keep[l]) continue;
            ++at;
            FluidCellI[at] = CastCellListI[l];
            FluidCellJ[at] = CastCellListJ[l];
            FluidCellK[at] = CastCellListK[l];
        }
    };
    const int32_t nfluid = CompactByBlocks(ncast, gFluidCount, scan, write);
    FlowLists.FluidCellCount = nfluid;
    if (FlowSet.SolidCellObstacle != 1) return;
    int32_t nborder = 0;
    for (int k = 2; k < FieldSizes.KMAX; ++k)
        for (int j = 2; j < FieldSizes.JMAX; ++j)
            for (int i = 2; i < imax; ++i) {
                const int32_t n = NodeOf(i, j, k);
                if (CellState[GridToCell[n]] >= 0) continue;
                const int32_t nb[6] = {n - 1, n + 1, n - imax, n + imax, n - ijmax, n + ijmax};
                bool touches = false;
                for (int32_t q : nb) touches = touches || CellState[GridToCell[q]] >= 0;
                if (!touches) continue;
                ++nborder;
                WallCellI[nborder] = int16_t(i);
                WallCellJ[nborder] = int16_t(j);
                WallCellK[nborder] = int16_t(k);
            }
    FlowLists.WallCellCount = nborder;
}

// Chkfield step 5: cell-centred velocities of newly wet cells from their inflow neighbours.
void CarryCellCentredVelocities() {
    const int32_t nf = FlowLists.FluidCellCount;
    gScratch.Reserve(static_cast<size_t>(nf));
    // The newly wet cells with some inflow, in list order on any thread count.
    const auto node = [](int32_t l) { return NodeOf(FluidCellI[l], FluidCellJ[l], FluidCellK[l]); };
    const int32_t count = TeamCompact(
        nf, gScratch.counts,
        [node](int32_t l) {
            const int32_t n = node(l);
            if (!NewlyWet(GridToCell[n])) return false;
            float w[6], sum = 0.0f;
            InflowWeights(n, w);
            for (float x : w) sum += x;
            return !(sum <= 0.0f);
        },
        [node](int32_t at, int32_t l) {
            const int32_t n = node(l);
            float w[6];
            InflowWeights(n, w);
            gScratch.node[at] = n;
            for (int s = 0; s < 6; ++s) gScratch.weight[6 * at + s] = w[s];
        });
    FieldList l;
    l.Add(CellCenterU, false);
    l.Add(CellCenterV, false);
    l.Add(CellCenterW, false);
    CarryInto(l, count, true);
}

bool Excluded(int type) {
    return (type == 5 && FlowFilling.BasinPresent) || (type == 16 && FlowSet.VolumeGateCount >= 1) ||
           (type == 4 && FlowFilling.PlungerPresent) || (type == 7 && FlowFilling.FiltersPresent) ||
           (type == 13 && FlowFilling.StoppersPresent);
}

bool InGhostLayer(int i, int j, int k, int s) {
    const int32_t im1 = FieldSizes.IMAX - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    switch (s) {
    case 0: return i == 2;
    case 1: return i == im1;
    case 2: return j == 2;
    case 3: return j == jm1;
    case 4: return k == 2;
    default: return k == km1;
    }
}

// The fields the settling carries into newly covered cells.
void SettlingFields(FieldList& l) {
    if (FlowSet.AnalysisRunMode > 1) HeatFields(l);
    if (FlowStage.TurbulenceOn == 1) {
        l.Add(TurbulentKineticEnergy, false);
        l.Add(TurbDissipation, false);
        l.Add(TurbulentViscosity, false);
    }
    if (FlowFilling.OxideOn == 1) {
        l.Add(OxideField1, false);
        l.Add(OxideField2, false);
    }
}

// The cast-iron block over the cells of the scratch list 1..count: progress fields and solid
// fraction by the inflow weights; the start markers (stable eutectic, metastable eutectic,
// eutectoid) weighted by the neighbours' own markers, so only started neighbours count, and
// only where the cell is at or below the marker's temperature (above the stable eutectic all
// three are -1); then the inclusion diameter and the melt entry time.
void CarryCastIron(int32_t count, bool parallel) {
    if (FlowFilling.CastIronAlt == 0) {
        FieldList plain;
        plain.Add(SolidFraction, false);
        plain.Add(CastIronField01, false);
        plain.Add(CastIronField02, false);
        plain.Add(CastIronField03, false);
        plain.Add(CastIronField04, false);
        CarryInto(plain, count, parallel);
        float* markers[3] = {CastIronField09, CastIronField10, CastIronField11};
        if (gScratch.mark.size() < gScratch.value.size()) gScratch.mark.resize(gScratch.value.size());
        const float* limit = FlowFilling.CastIronLimit;
        for (int f = 0; f < 3; ++f) {
            float* x = markers[f];
            if (x == nullptr) continue;
            float* value = gScratch.value.data();
            uint8_t* write = gScratch.mark.data();
#pragma omp parallel for schedule(static) if (parallel)
            for (int32_t e = 1; e <= count; ++e) {
                const int32_t n = gScratch.node[e];
                const float t = Temperature[n];
                write[e] = 0;
                if (t > limit[0]) {
                    value[e] = -1.0f;
                    write[e] = 1;
                    continue;
                }
                if (t > limit[1] && f >= 1) continue;
                if (t > limit[2] && f == 2) continue;
                int32_t nb[6];
                Neighbours(n, nb);
                const float* w = &gScratch.weight[6 * e];
                float sum = 0.0f, sw = 0.0f;
                for (int s = 0; s < 6; ++s) {
                    const float xn = x[GridToCell[nb[s]]];
                    const float wp = std::max(w[s] * xn, 0.0f);
                    sum += wp * xn;
                    sw += wp;
                }
                if (sw > 1.0e-10f) {
                    value[e] = sum / (sw + 1.0e-10f);
                    write[e] = 1;
                }
            }
            for (int32_t e = 1; e <= count; ++e)
                if (write[e]) x[GridToCell[gScratch.node[e]]] = value[e];
        }
    }
    FieldList always;
    always.Add(CastIronField13, false);
    always.Add(StayTimeField, false);
    CarryInto(always, count, parallel);
}

void CarryCastIronBlock() {
    int32_t count = CollectOpenCells();
    CarryCastIron(count, true);
    count = CollectBlockedCells();
    CarryCastIron(count, false);
}

}  // namespace

void SetNewVar() {
    const int runMode = FlowSet.AnalysisRunMode;
    const bool filling = FlowSet.Filled == 0;
    if (runMode > 1) {
        if (filling) {
            Mark(false);
            FieldList heat;
            HeatFields(heat);
            CarryBlock(heat, true);
        }
    } else {
        Mark(true);
        if (FlowFilling.AirEntrapmentOn == 1 && filling) {
            FieldList t;
            t.Add(Temperature, true);
            CarryBlock(t, true);
        }
    }
    if (FlowStage.TurbulenceOn == 1 && filling) {
        FieldList t;
        t.Add(TurbulentKineticEnergy, false);
        t.Add(TurbDissipation, false);
        t.Add(TurbulentViscosity, false);
        CarryBlock(t, false);
    }
    if (FlowFilling.OxideOn == 1) {
        FieldList o;
        o.Add(OxideField1, false);
        o.Add(OxideField2, false);
        CarryBlock(o, false);
    }
    if (FlowFilling.CastIronOn == 1) CarryCastIronBlock();
    if (FlowFilling.AirEntrapmentOn == 1) {
        FieldList a;
        a.Add(AirEntrainment, false);
        a.Add(GasPocket, false);
        CarryBlock(a, false);
    }
}

void Chkfield() {
    SetNewVar();
    if (FlowSet.SolidCellObstacle == 1) SetBetanCavity();
    RebuildFluidLists();
    if (FlowSet.CellCenteredSolver == 1) CarryCellCentredVelocities();
}

void SetGateSoluteConcentrations(int pour) {
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX, ncell = FieldSizes.NCELL;
    const int ns = FlowSet.SoluteCount;
    auto value = [&](int s) { return FlowFilling.SolutePour[size_t(s - 1) * FlowFilling.PourCount + pour]; };
    int32_t* codes[6] = {FaceCodeXMin, FaceCodeXMax, FaceCodeYMin, FaceCodeYMax, FaceCodeZMin, FaceCodeZMax};
    const int32_t m[3] = {imax, jmax, kmax};
    for (int g = 1; g <= GateFlow.GateCount; ++g) {
        const float* rec = GateFlow.Gates[g].Record;
        const int face = static_cast<int>(rec[1]);
        if (face < 1 || face > 6) continue;
        const int axis = (face - 1) / 2, t1 = axis == 0 ? 1 : 0, t2 = axis == 2 ? 1 : 2;
        for (int32_t s = int32_t(rec[3]) + 1; s <= int32_t(rec[5]) + 1; ++s)
            for (int32_t r = int32_t(rec[2]) + 1; r <= int32_t(rec[4]) + 1; ++r) {
                if (codes[face - 1][r + m[t1] * (s - 1)] != 4) continue;
                int32_t idx[3];
                idx[axis] = face % 2 == 0 ? m[axis] : 1;
                idx[t1] = r;
                idx[t2] = s;
                const int32_t c = GridToCell[NodeOf(idx[0], idx[1], idx[2])];
                for (int q = 1; q <= ns; ++q) SoluteConcentration[size_t(q - 1) * ncell + c] = value(q);
            }
    }
    for (int r = 1; r <= VolumeGates.Count; ++r) {
        const VolumeGate& vg = VolumeGates.Gates[r];
        const bool ended = vg.InflowOn == 0 || (vg.Control == 0 && GateFlow.SimTime > double(vg.StopValue)) ||
                           (vg.Control == 1 && FlowFilling.FillingRate > vg.StopValue);
        for (int32_t l = 1; l <= vg.Cells.NodeCount; ++l) {
            const int32_t c = GridToCell[vg.Cells.Nodes[l]];
            for (int q = 1; q <= ns; ++q) SoluteConcentration[size_t(q - 1) * ncell + c] = ended ? 0.0f : value(q);
        }
    }
}

void TrimOverfill() {
    const float fe = EmptyFractionLimit, ff = FullFractionLimit;
    const float* vol = FlowFilling.CellVolume;
    const int32_t ncast = FlowLists.NCASTCELL;
    gScratch.Reserve(static_cast<size_t>(ncast));
    int32_t listed = 0;
    float M = 0.0f;
    for (int32_t l = 1; l <= ncast; ++l) {
        const int i = CastCellListI[l], j = CastCellListJ[l], k = CastCellListK[l];
        const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
        if (EntityMaterial[EntityOfNode[n]] != 1) continue;
        if (FluidFraction[c] > ff) {
            int32_t nb[6];
            Neighbours(n, nb);
            bool border = false;
            for (int s = 0; s < 6; ++s) {
                const int32_t q = GridToCell[nb[s]];
                border = border || (!InGhostLayer(i, j, k, s) && FluidFraction[q] < fe && CellState[q] >= 1);
            }
            if (border) {
                FluidFraction[c] -= 1.1f * fe;
                gScratch.node[++listed] = n;
            }
        }
        M += FluidFraction[c] * vol[c];
    }
    const float poured = GateFlow.PouredVolume;
    if (M <= poured || listed == 0) return;
    float T = 0.0f;
    for (int32_t e = 1; e <= listed; ++e) {
        const int32_t c = GridToCell[gScratch.node[e]];
        T += FluidFraction[c] * vol[c];
    }
    const float a = std::min(std::fabs(M - poured) / (T + 1.0e-10f), 0.999f);
    for (int32_t e = 1; e <= listed; ++e) FluidFraction[GridToCell[gScratch.node[e]]] *= 1.0f - a;
}

void UpdateFillingState() {
    const int32_t ncell = FieldSizes.NCELL, ncast = FlowLists.NCASTCELL;
    const float fe = EmptyFractionLimit;
    const float* vol = FlowFilling.CellVolume;
    float* F = FluidFraction;

    // 1. Volumes.
    FlowFilling.FilledCount = 0;
    float melt = 0.0f, total = 0.0f;
    for (int32_t l = 1; l <= ncast; ++l) {
        const int32_t n = NodeOf(CastCellListI[l], CastCellListJ[l], CastCellListK[l]), c = GridToCell[n];
        const int e = EntityOfNode[n];
        if (EntityMaterial[e] != 1) continue;
        ++FlowFilling.FilledCount;
        const float v = F[c] * vol[c];
        if (!Excluded(EntityType[e])) melt += v;
        if (!(EntityType[e] == 16 && FlowSet.VolumeGateCount >= 1)) total += v;
    }
    if (melt < 1.0e-10f) melt = 0.0f;
    FlowFilling.MeltVolume = melt;
    FlowFilling.FillingRate = melt / (FlowFilling.CavityVolume + 1.0e-10f);
    if (FlowFilling.FillingRate >= 1.0f) FlowSet.Filled = 1;
    GateFlow.PouredVolume = total;

    // 2, 3. References, then the cast cells emptied.
    for (int32_t c = 0; c <= ncell; ++c) FlowFilling.FluidFractionRecord[c] = FluidFractionOld[c] = F[c];
    for (int k = 2; k < FieldSizes.KMAX; ++k)
        for (int j = 2; j < FieldSizes.JMAX; ++j)
            for (int i = 2; i < FieldSizes.IMAX; ++i) {
                const int32_t n = NodeOf(i, j, k);
                if (EntityMaterial[EntityOfNode[n]] == 1) F[GridToCell[n]] = 0.0f;
            }

    // 4, 5. Axis order and the reference corner from gravity.
    const float* g = FlowStage.Gravity;
    const float ag[3] = {std::fabs(g[0]), std::fabs(g[1]), std::fabs(g[2])};
    // The largest component first, a later axis winning a tie; then the larger of the others.
    int order[3];
    if (ag[2] >= ag[0] && ag[2] >= ag[1])
        order[0] = 2, order[1] = ag[0] > ag[1] ? 0 : 1;
    else if (ag[1] >= ag[0])
        order[0] = 1, order[1] = ag[0] > ag[2] ? 0 : 2;
    else
        order[0] = 0, order[1] = ag[1] > ag[2] ? 1 : 2;
    order[2] = 3 - order[0] - order[1];
    const int* box = FlowFilling.CavityBox;
    const float* centre[3] = {VolumeGates.CellCentreX, VolumeGates.CellCentreY, VolumeGates.CellCentreZ};
    float ref[3];
    for (int a = 0; a < 3; ++a) ref[a] = centre[a][g[a] > 0.0f ? box[2 * a + 1] : box[2 * a]];

    // 6, 7. Level by level from the low end of the box.
    gScratch.mark.assign(static_cast<size_t>(ncell) + 1, 0);
    uint8_t* mark = gScratch.mark.data();
    float V = 0.0f;
    const float poured = GateFlow.PouredVolume;
    bool done = false;
    for (int o = 0; o < 3 && !done; ++o) {
        const int a = order[o];
        const bool plus = g[a] >= 0.0f;
        const int first = plus ? box[2 * a + 1] : box[2 * a], lastL = plus ? box[2 * a] : box[2 * a + 1];
        const int stepL = plus ? -1 : 1;
        for (int L = first;; L += stepL) {
            float p[3] = {ref[0], ref[1], ref[2]};
            p[a] = centre[a][L];
            for (int k = box[4]; k <= box[5]; ++k)
                for (int j = box[2]; j <= box[3]; ++j)
                    for (int i = box[0]; i <= box[1]; ++i) {
                        const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
                        if (mark[c] || EntityMaterial[EntityOfNode[n]] != 1) continue;
                        const float d = (centre[0][i] - p[0]) * g[0] + (centre[1][j] - p[1]) * g[1] +
                                        (centre[2][k] - p[2]) * g[2];
                        if (d < 0.0f) continue;
                        F[c] = 1.0f;
                        mark[c] = 1;
                        V += vol[c];
                    }
            if (V > poured) {
                done = true;
                break;
            }
            if (L == lastL) break;
        }
    }

    // 8, 9.
    if (V > poured) TrimOverfill();
    if (FlowSet.AnalysisRunMode != 4) {
        if (!FlowHooks.write_filling_event) throw RunFault("write_filling_event is not available in this build.");
        FlowHooks.write_filling_event(FlowFilling.FluidFractionRecord, F);
    }

    // 10. Carrying, sweep after sweep, from the cells that held melt into the covered ones.
    FieldList fields;
    SettlingFields(fields);
    gScratch.Reserve(static_cast<size_t>(ncast));
    FlowFilling.UnreachedCells = 0;
    for (;;) {
        Mark(true);
        int32_t waiting = 0, resolved = 0;
        for (int32_t l = 1; l <= ncast; ++l) {
            const int i = CastCellListI[l], j = CastCellListJ[l], k = CastCellListK[l];
            const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
            if (F[c] < fe || FluidFractionOld[c] >= fe) continue;
            int32_t nb[6];
            Neighbours(n, nb);
            float w[6], S = 0.0f;
            for (int s = 0; s < 6; ++s) {
                const int32_t q = GridToCell[nb[s]];
                w[s] = (!InGhostLayer(i, j, k, s) && WorkField[q] > 0.0f) ? FluidFractionOld[q] : 0.0f;
                S += w[s];
            }
            if (S <= 1.0e-6f) {
                ++waiting;
                continue;
            }
            ++resolved;
            FluidFractionOld[c] = F[c];
            gScratch.node[1] = n;
            for (int s = 0; s < 6; ++s) gScratch.weight[6 + s] = w[s];
            CarryInto(fields, 1, false);
            if (FlowSet.AnalysisRunMode > 1) HeatFollowUps(1);
        }
        if (waiting == 0) break;
        if (resolved > 0) continue;
        // No chain of wet cells reaches the rest: they take the mean of the cells holding melt.
        Mark(true);
        int32_t count = 0;
        for (int32_t l = 1; l <= ncast; ++l) {
            const int32_t n = NodeOf(CastCellListI[l], CastCellListJ[l], CastCellListK[l]), c = GridToCell[n];
            if (F[c] >= fe && FluidFractionOld[c] < fe) gScratch.node[++count] = n;
        }
        for (int f = 0; f < fields.n; ++f) {
            double sum = 0.0;
            int64_t wet = 0;
            for (int32_t l = 1; l <= ncast; ++l) {
                const int32_t n = NodeOf(CastCellListI[l], CastCellListJ[l], CastCellListK[l]), c = GridToCell[n];
                if (WorkField[c] <= 0.0f) continue;
                sum += fields.f[f].field[fields.f[f].perNode ? n : c];
                ++wet;
            }
            if (wet == 0) continue;
            for (int32_t e = 1; e <= count; ++e) {
                const int32_t n = gScratch.node[e];
                fields.f[f].field[fields.f[f].perNode ? n : GridToCell[n]] = float(sum / double(wet));
            }
        }
        if (FlowSet.AnalysisRunMode > 1) HeatFollowUps(count);
        for (int32_t e = 1; e <= count; ++e) {
            const int32_t c = GridToCell[gScratch.node[e]];
            FluidFractionOld[c] = F[c];
        }
        FlowFilling.UnreachedCells = count;
        if (FlowHooks.RunLog) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "Settling at the end of a pour: %d cells without a wet neighbour took the pool's mean values.",
                          int(count));
            FlowHooks.RunLog(line);
        }
        break;
    }

    // 11, 12.
    SetBetanCavity();
    RebuildFluidLists();
}

}  // namespace tn::compute
