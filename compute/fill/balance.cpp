#include "compute/fill/balance.h"

#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

BalanceState Balance;

namespace {

inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}

// Scratch of the volume balance's melt sums, kept between steps.
ListSumScratch gVof;

// The ghost and inner node of outlet face d at in-face nodes (a, b), the face-code entry and
// the face's area.
struct OutletFace {
    int32_t ghost, inner;
    int32_t* code;
    float area;
};

OutletFace FaceOf(int d, int a, int b) {
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX;
    switch (d) {
    case 1:
        return {NodeOf(1, a, b), NodeOf(2, a, b), &FaceCodeXMin[a + jmax * (b - 1)],
                CellWidthY[a] * CellWidthZ[b]};
    case 2:
        return {NodeOf(imax, a, b), NodeOf(imax - 1, a, b), &FaceCodeXMax[a + jmax * (b - 1)],
                CellWidthY[a] * CellWidthZ[b]};
    case 3:
        return {NodeOf(a, 1, b), NodeOf(a, 2, b), &FaceCodeYMin[a + imax * (b - 1)],
                CellWidthX[a] * CellWidthZ[b]};
    case 4:
        return {NodeOf(a, jmax, b), NodeOf(a, jmax - 1, b), &FaceCodeYMax[a + imax * (b - 1)],
                CellWidthX[a] * CellWidthZ[b]};
    case 5:
        return {NodeOf(a, b, 1), NodeOf(a, b, 2), &FaceCodeZMin[a + imax * (b - 1)],
                CellWidthX[a] * CellWidthY[b]};
    default:
        return {NodeOf(a, b, kmax), NodeOf(a, b, kmax - 1), &FaceCodeZMax[a + imax * (b - 1)],
                CellWidthX[a] * CellWidthY[b]};
    }
}

// Visits the nodes of outlet o's box (second in-face axis outer).
template <class Visit> void ForOutletFaces(int o, Visit visit) {
    const float* r = OutletRecord[o];
    const int d = int(r[1]);
    if (d < 1 || d > 6) return;
    const int a0 = int(r[2]) + 1, b0 = int(r[3]) + 1, a1 = int(r[4]) + 1, b1 = int(r[5]) + 1;
    for (int b = b0; b <= b1; ++b)
        for (int a = a0; a <= a1; ++a)
            visit(d, FaceOf(d, a, b));
}

// Excess (d > 0): candidates lb <= F < FFULL scaled down by their melt. Deficit: candidates
// lb <= F < FFULL raised by their free space. True when a candidate qualified.
bool Redistribute(float d, const int32_t* cand, int32_t n, float lb) {
    float* F = FluidFraction;
    const float* vol = Fill.CellVolume;
    float s = 0.0f;
    bool any = false;
    for (int32_t q = 0; q < n; ++q) {
        const int32_t c = cand[q];
        if (F[c] < lb || F[c] >= FFULL) continue;
        any = true;
        s += d > 0.0f ? F[c] * vol[c] : (FFULL - F[c]) * vol[c];
    }
    if (!any) return false;
    const float r = std::min(std::fabs(d) / (s + kGuard), kShareCap);
    for (int32_t q = 0; q < n; ++q) {
        const int32_t c = cand[q];
        if (F[c] < lb || F[c] >= FFULL) continue;
        if (d > 0.0f)
            F[c] = std::max(F[c] * (1.0f - r), FDONORMIN);
        else
            F[c] = std::min(F[c] + r * (FFULL - F[c]), kReceiveCap);
    }
    return true;
}

int32_t* CandidateStore() {
    const size_t need = size_t(std::max(FlowLists.NCASTCELL, 0)) + 1;
    if (Balance.Candidates.size() < need) Balance.Candidates.resize(need);
    return Balance.Candidates.data();
}

int BasinForCorrection() {
    const FillingState& f = Filling;
    return f.BASIN_ON >= 1 && Balance.BASIN_CONTROL == 1 ? f.BASIN_ENTITY : -1;
}

// A face neighbour that is full, open and reached through an open face.
bool TouchesFullMelt(int32_t m, int32_t c, bool strict) {
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    const int32_t nodes[6] = {m + 1, m - 1, m + imax, m - imax, m + ij, m - ij};
    const float area[6] = {AreaFractionX[c], AreaFractionX[GridToCell[m - 1]],
                           AreaFractionY[c], AreaFractionY[GridToCell[m - imax]],
                           AreaFractionZ[c], AreaFractionZ[GridToCell[m - ij]]};
    for (int q = 0; q < 6; ++q) {
        const int32_t x = GridToCell[nodes[q]];
        const bool full = strict ? FluidFraction[x] > FFULL : FluidFraction[x] >= FFULL;
        if (full && (strict ? CellState[x] >= 1 : CellState[x] > 0) && area[q] > 0.0f) return true;
    }
    return false;
}

void MoveClock(float t) {
    RunTime() += double(t);
    Filling.TOTAL_TIME += double(t);
}

} // namespace

void SumOutletOutflow() {
    FillingState& f = Filling;
    f.OUTFLOW_RATE = 0.0f;
    float s = 0.0f;
    const int n = FlowSet.OutletCount;
    for (int o = 1; o <= n; ++o)
        ForOutletFaces(o, [&](int d, const OutletFace& x) {
            if (CellState[GridToCell[x.ghost]] <= 0) return;
            const float* flux = d <= 2 ? VelocityUOld : (d <= 4 ? VelocityVOld : VelocityWOld);
            s += d % 2 == 1 ? -flux[GridToCell[x.ghost]] : flux[GridToCell[x.inner]];
        });
    if (n >= 1) {
        Balance.OUTFLOW_VOLUME += s;
        f.OUTFLOW_RATE = s / FlowSet.TimeStep;
    }
}

void CloseFilledOutlets() {
    int closed = 0;
    for (int o = 1; o <= FlowSet.OutletCount; ++o) {
        if (OutletType[o] != 1 && OutletType[o] != 2) continue;
        ForOutletFaces(o, [&](int, const OutletFace& x) {
            const int32_t g = GridToCell[x.ghost];
            if (CellState[g] > 0 && FluidFraction[GridToCell[x.inner]] > FFULL) {
                *x.code = 0;
                CellState[g] = -1;
                ++closed;
            }
        });
    }
    if (closed >= 1) BC_D();
}

void SetOutletFlags() {
    Balance.FIXED_PRESSURE_OUTLET = 0;
    for (int o = 1; o <= FlowSet.OutletCount; ++o)
        if (OutletType[o] == 2) {
            Balance.FIXED_PRESSURE_OUTLET = 1;
            break;
        }
}

void SelectVolumeCorrection() {
    Balance.VOF_CORR_METHOD = Filling.NPLUNGER >= 1 ? 3 : (Filling.BASIN_ON >= 1 ? 2 : 1);
}

void UpdateMeltVolumeBalance() {
    FillingState& f = Filling;
    BalanceState& b = Balance;
    const float dt = FlowSet.TimeStep;
    float* F = FluidFraction;
    const float* vol = Fill.CellVolume;
    // 1
    SumOutletOutflow();
    const int be = f.BASIN_ENTITY;
    const bool basin = f.BASIN_ON >= 1 && be >= 0 && be < int(Fill.Entities.size());
    // 2, 3
    if (basin && b.BASIN_CONTROL == 1) {
        EntityRecord& e = Fill.Entities[size_t(be)];
        float vb = 0.0f;
        for (int32_t m : e.Nodes) {
            const int32_t c = GridToCell[m];
            vb += F[c] * vol[c];
            F[c] = 0.0f;
        }
        for (size_t q = 1; q < b.BasinFilledCell.size(); ++q)
            F[b.BasinFilledCell[q]] = 1.0f;
        for (size_t q = 1; q < b.BasinTrimmedCell.size(); ++q)
            F[b.BasinTrimmedCell[q]] *= 1.0f - b.BASIN_TRIM;
        float va = 0.0f;
        for (size_t q = 1; q < b.BasinFilledCell.size(); ++q)
            va += F[b.BasinFilledCell[q]] * vol[b.BasinFilledCell[q]];
        e.MeltVolume = va;
        b.POURED_VOLUME += f.INFLOW_RATE * dt + (va - vb);
    } else {
        b.POURED_VOLUME += f.INFLOW_RATE * dt;
    }
    if (basin) {
        // 4
        EntityRecord& e = Fill.Entities[size_t(be)];
        e.InflowRate = 0.0f;
        float q = 0.0f;
        const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
        for (size_t n = 0; n < e.FaceI.size(); ++n) {
            const int32_t m = NodeOf(e.FaceI[n], e.FaceJ[n], e.FaceK[n]), c = GridToCell[m];
            const int8_t flags[3] = {e.FlagX[n], e.FlagY[n], e.FlagZ[n]};
            const float* flux[3] = {VelocityUOld, VelocityVOld, VelocityWOld};
            const int32_t stride[3] = {1, imax, ij};
            for (int a = 0; a < 3; ++a) {
                if (flags[a] == 1 || flags[a] == 3) q += flux[a][c];
                if (flags[a] == 2 || flags[a] == 3) q -= flux[a][GridToCell[m - stride[a]]];
            }
        }
        e.MeltVolume -= q;
        e.InflowRate = -q / dt;
        // 5
        int32_t wet = 0;
        for (size_t k = 1; k < b.CastEntity.size(); ++k) {
            const int32_t ent = b.CastEntity[k];
            if (EntityType[ent] == 5 || EntityType[ent] == 16) continue;
            for (int32_t m : Fill.Entities[size_t(ent)].Nodes)
                wet += F[GridToCell[m]] >= FMIN;
        }
        if (wet == 0) e.MeltVolume = b.POURED_VOLUME;
    }
    // 6
    switch (b.VOF_CORR_METHOD) {
    case 1:
        if (b.FASTFLOW_ON == 1 && b.FASTFLOW_LEVEL > 0 && f.NSTEP % b.FASTFLOW_LEVEL == 0)
            FastFlowVOFCorrection();
        else
            VOFCorrection();
        break;
    case 2:
        BasinVOFCorrection();
        break;
    case 3:
        PlungerVOFCorrection();
        break;
    default:
        break;
    }
    // 7: each entity's melt volumes gathered on the team, then added in node order.
    for (size_t k = 1; k < b.CastEntity.size(); ++k) {
        EntityRecord& e = Fill.Entities[size_t(b.CastEntity[k])];
        e.IsFull = 0;
        bool notFull = false;
        const int32_t count = int32_t(e.Nodes.size());
        if (gVof.value.size() < size_t(count) + 1) gVof.value.resize(size_t(count) + 1);
        float* meltOf = gVof.value.data();
        const int32_t* nodes = e.Nodes.data();
        const auto gather = [&](int32_t q) __attribute__((always_inline)) {
            const int32_t c = GridToCell[nodes[q]];
            meltOf[q] = F[c] * vol[c];
            return F[c] < FFULL;
        };
        // Whether any cell is short of melt, per thread.
        struct alignas(64) Short {
            bool any = false;
        };
        ReduceFor<Short>(
            0, count - 1, 1024, count, RunParallel(count),
            [&](int32_t q, Short& t) { t.any = gather(q) || t.any; },
            [&](const Short& t) { notFull = notFull || t.any; });
        float melt = 0.0f;
        for (int32_t q = 0; q < count; ++q)
            melt += meltOf[q];
        if (!notFull) {
            e.IsFull = e.WasFull = 1;
            e.MeltVolume = e.Volume;
        } else {
            e.MeltVolume = melt;
        }
        e.MeltVolume = std::min(e.MeltVolume, e.Volume);
    }
}

void VOFCorrection() {
    FillingState& f = Filling;
    BalanceState& b = Balance;
    float* F = FluidFraction;
    const float* vol = Fill.CellVolume;
    int32_t* cand = CandidateStore();
    const int basinEnt = BasinForCorrection();
    // The cast's melt volumes and the correction's candidates gathered on the team in list
    // order; the volumes then added in that order.
    const int32_t ncast = FlowLists.NCASTCELL;
    const auto nodeOf = [](int32_t e) { return NodeOf(CastCellListI[e], CastCellListJ[e], CastCellListK[e]); };
    int32_t counted = 0;
    const float m = TeamListSum(
        ncast, gVof, [&](int32_t e) { return EntityType[EntityOfNode[nodeOf(e)]] != 16; },
        [&](int32_t e) {
            const int32_t c = GridToCell[nodeOf(e)];
            return F[c] * vol[c];
        },
        counted);
    const float crit = b.FS_GRAVITY_CRIT;
    const int32_t n = TeamCompact(
        ncast, gVof.counts,
        [&](int32_t e) {
            const int32_t node = nodeOf(e), c = GridToCell[node];
            const int ent = EntityOfNode[node];
            return EntityType[ent] != 16 && ent != basinEnt && F[c] >= FMIN && CellState[c] > 0 &&
                   SolidFraction[c] < crit;
        },
        [&](int32_t at, int32_t e) { cand[at - 1] = GridToCell[nodeOf(e)]; });
    float d = m + b.OUTFLOW_VOLUME - b.POURED_VOLUME;
    if (d > 0.0f) {
        if (b.OUTFLOW_VOLUME < 1.1754944e-38f && f.INFLOW_RATE > 0.0f) {
            // Before any melt has left, too much melt means the inflow ran ahead of the clock:
            // move the clock on by up to three steps instead of removing melt.
            const float t = std::min(3.0f * FlowSet.TimeStep, d / (f.INFLOW_RATE + kGuard));
            f.DT_SKIP = t;
            if (t > 0.0f) {
                MoveClock(t);
                FlowSet.TimeStep += t;
                b.POURED_VOLUME += t * f.INFLOW_RATE;
                d = m + b.OUTFLOW_VOLUME - b.POURED_VOLUME;
                f.VOL_ERROR = d;
                if (std::fabs(d) < 1e-10f) return;
            }
        } else {
            f.DT_SKIP = 0.0f;
            f.VOL_ERROR = d;
        }
        if (d > 0.0f) {
            Redistribute(d, cand, n, FDONORMIN);
            return;
        }
    }
    f.DT_SKIP = 0.0f;
    f.VOL_ERROR = d;
    Redistribute(d, cand, n, 0.0f);
}

void FastFlowVOFCorrection() {
    FillingState& f = Filling;
    BalanceState& b = Balance;
    float* F = FluidFraction;
    const float* vol = Fill.CellVolume;
    int32_t* cand = CandidateStore();
    int32_t n = 0;
    const int basinEnt = BasinForCorrection();
    float m = 0.0f, added = 0.0f;
    for (int32_t e = 1; e <= FlowLists.NCASTCELL; ++e) {
        const int32_t node = NodeOf(CastCellListI[e], CastCellListJ[e], CastCellListK[e]),
                      c = GridToCell[node];
        const int ent = EntityOfNode[node];
        if (EntityType[ent] == 16) continue;
        m += F[c] * vol[c];
        if (ent != basinEnt && F[c] >= FMIN && CellState[c] > 0 && b.FastFlowPath[c] == 0) cand[n++] = node;
    }
    // A thin front cell next to full melt is raised to the fast-flow fraction, on every other
    // fast-flow correction while it stays thin.
    for (int32_t q = 0; q < n; ++q) {
        const int32_t node = cand[q], c = GridToCell[node];
        if (F[c] >= b.FASTFLOW_VOF || !TouchesFullMelt(node, c, true)) continue;
        if (b.FastFlowRaised[c] == 1) {
            b.FastFlowRaised[c] = 0;
        } else {
            added += (b.FASTFLOW_VOF - F[c]) * vol[c];
            F[c] = b.FASTFLOW_VOF;
            b.FastFlowRaised[c] = 1;
        }
    }
    const float d = m + b.OUTFLOW_VOLUME + added - b.POURED_VOLUME;
    f.VOL_ERROR = -d;
    f.DT_SKIP = 0.0f;
    if (d > 0.0f) {
        const float t = d / (f.INFLOW_RATE + kGuard);
        if (t > 0.0f) {
            MoveClock(t);
            f.DT_SKIP = t;
            if (t < FlowSet.TimeStep) FlowSet.TimeStep += t;
            b.POURED_VOLUME += t * f.INFLOW_RATE;
        }
    }
}

void BasinVOFCorrection() {
    FillingState& f = Filling;
    BalanceState& b = Balance;
    float* F = FluidFraction;
    const float* vol = Fill.CellVolume;
    int32_t* cand = CandidateStore();
    const int be = f.BASIN_ENTITY;
    const bool haveBasin = be >= 0 && be < int(Fill.Entities.size());
    const auto candidate = [&](int32_t c) {
        return SolidFraction[c] < b.FS_GRAVITY_CRIT && (FlowSet.SolidCellObstacle != 1 || CellState[c] > 0);
    };
    float basinMelt = haveBasin ? Fill.Entities[size_t(be)].MeltVolume : 0.0f;
    // 1: the basin holds what was booked for it.
    if (haveBasin && !(Fill.Entities[size_t(be)].WasFull || b.BASIN_CONTROL == 1)) {
        int32_t n = 0;
        float mb = 0.0f;
        for (int32_t node : Fill.Entities[size_t(be)].Nodes) {
            const int32_t c = GridToCell[node];
            if (EntityMaterial[EntityOfNode[node]] != 1 || F[c] < FMIN) continue;
            mb += F[c] * vol[c];
            if (candidate(c)) cand[n++] = node;
        }
        const float d = mb - basinMelt;
        f.VOL_ERROR = d;
        // Only cells at the melt's edge next to full melt are raised.
        int32_t k = 0;
        for (int32_t q = 0; q < n; ++q) {
            const int32_t node = cand[q], c = GridToCell[node];
            if (d > 0.0f || (F[c] < FFULL && TouchesFullMelt(node, c, false))) cand[k++] = c;
        }
        Redistribute(d, cand, k, d > 0.0f ? FDONORMIN : 0.0f);
    } else {
        f.VOL_ERROR = 0.0f;
    }
    // 2: the cast holds the rest.
    int32_t n = 0;
    float m = 0.0f;
    for (size_t k = 1; k < b.CastEntity.size(); ++k) {
        const int32_t ent = b.CastEntity[k];
        if (EntityType[ent] == 5 || EntityType[ent] == 16 || EntityMaterial[ent] != 1) continue;
        for (int32_t node : Fill.Entities[size_t(ent)].Nodes) {
            const int32_t c = GridToCell[node];
            if (F[c] < FMIN) continue;
            m += F[c] * vol[c];
            if (candidate(c)) cand[n++] = c;
        }
    }
    basinMelt = haveBasin ? Fill.Entities[size_t(be)].MeltVolume : 0.0f;
    const float d = m - (b.POURED_VOLUME - b.OUTFLOW_VOLUME - basinMelt);
    f.VOL_ERROR += d;
    Redistribute(d, cand, n, d > 0.0f ? FDONORMIN : 0.0f);
}

void PlungerVOFCorrection() {
    FillingState& f = Filling;
    BalanceState& b = Balance;
    float* F = FluidFraction;
    const float* vol = Fill.CellVolume;
    int32_t* cand = CandidateStore();
    int32_t n = 0;
    const int basinEnt = BasinForCorrection();
    float m = 0.0f;
    for (int32_t e = 1; e <= FlowLists.NCASTCELL; ++e) {
        const int32_t node = NodeOf(CastCellListI[e], CastCellListJ[e], CastCellListK[e]),
                      c = GridToCell[node];
        const int ent = EntityOfNode[node];
        if (EntityMaterial[ent] != 1 || EntityType[ent] == 16) continue;
        m += F[c] * vol[c];
        if (ent != basinEnt && F[c] >= FMIN && CellState[c] > 0) cand[n++] = c;
    }
    for (size_t s = 1; s < b.Stoppers.size(); ++s) {
        const int32_t ent = b.Stoppers[s].Entity;
        if (b.Stoppers[s].Open == 0 && ent >= 0 && ent < int32_t(Fill.Entities.size()))
            m -= Fill.Entities[size_t(ent)].Volume;
    }
    // Melt in front of the piston.
    const PlungerFaceState& p = Fill.Plunger;
    b.PLUNGER_FRONT_MELT = 0.0f;
    f.PLUNGER_FRONT_MELT_SLEEVE = 0.0f;
    if (p.PLUNGER_DIR >= 1 && p.PLUNGER_DIR <= 6) {
        for (int32_t q = 1; q <= p.NPLUNGERFACE; ++q) {
            const int32_t ax = p.PlungerFaceAxis[size_t(q)];
            const int32_t node =
                p.PlungerFaceBase[size_t(q)] +
                (p.PLUNGER_DIR <= 2 ? ax
                                    : (p.PLUNGER_DIR <= 4 ? FieldSizes.IMAX : FieldSizes.IJMAX) * (ax - 1));
            // Before the piston has moved, a column's front is the piston's own cell: a wall
            // cell whose fraction mirrors the melt ahead, and whose melt M never counted.
            if (EntityMaterial[EntityOfNode[node]] != 1) continue;
            const float melt =
                F[GridToCell[node]] * p.PlungerFaceCover[size_t(q)] * p.PlungerFaceArea[size_t(q)];
            b.PLUNGER_FRONT_MELT += melt;
            if (EntityOfNode[node] == f.PLUNGER_SLEEVE) f.PLUNGER_FRONT_MELT_SLEEVE += melt;
        }
    }
    f.DT_SKIP = 0.0f;
    const float d = m - b.POURED_VOLUME + b.OUTFLOW_VOLUME - b.PLUNGER_FRONT_MELT;
    f.VOL_ERROR = d;
    const int32_t ncell = FieldSizes.NCELL;
    if (f.MISRUN_ON == 1) std::copy(F, F + ncell + 1, WorkField);
    const bool changed = Redistribute(d, cand, n, d > 0.0f ? FDONORMIN : FMIN);
    if (f.MISRUN_ON == 1 && f.FILL_RATE > f.MisrunPredictMin && changed) {
        // Summed in fixed blocks so the result does not depend on the thread count.
        constexpr int kBlocks = 64;
        double part[kBlocks] = {};
        const int32_t ncast = FlowLists.NCASTCELL;
#pragma omp parallel for schedule(static)
        for (int blk = 0; blk < kBlocks; ++blk) {
            const int32_t lo = 1 + int32_t(int64_t(ncast) * blk / kBlocks),
                          hi = int32_t(int64_t(ncast) * (blk + 1) / kBlocks);
            double s = 0.0;
            for (int32_t e = lo; e <= hi; ++e) {
                const int32_t node = NodeOf(CastCellListI[e], CastCellListJ[e], CastCellListK[e]),
                              c = GridToCell[node];
                const int ent = EntityOfNode[node], t = EntityType[ent];
                if (EntityMaterial[ent] != 1 || t == 4 || t == 5 || t == 7 || t == 13 || t == 16) continue;
                s += double((WorkField[c] - F[c]) * vol[c]);
            }
            part[blk] = s;
        }
        double extra = 0.0;
        for (double v : part)
            extra += v;
        f.MISRUN_EXTRA += float(extra);
    }
}

} // namespace tn::compute
