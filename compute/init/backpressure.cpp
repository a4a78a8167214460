// Back pressure: the trapped air of the cavity as gas regions with pressures of their own.
#include "compute/init/outletnodes.h"
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tn::compute {

namespace {

// Turns a 1-based position in the open-cell list into a flow cell by way of the node number. With
// IMAX 12 and IJMAX 36, cell (2, 2, 2) is node 2 + 12 + 36 = 50.
inline int32_t OpenCastCell(const ProcessStepState& s, int32_t m) {
    return s.GridToCell[s.OpenCastI[m] + s.IMAX * (s.OpenCastJ[m] - 1) + s.IJMAX * (s.OpenCastK[m] - 1)];
}

} // namespace

// Fills the outlet cells with gauge pressures and notes which region touches which outlet.
// BPModule calls it before relabelling, so it works on the previous step's labels, the new regions
// not being known yet.
void SetOutletBoundaryBP(const int32_t* previousLabels) {
    const ProcessStepState& s = Proc;
    for (int32_t o = 1; o <= s.OutletCount; ++o) OutletGasRegion[o] = -1;
    for (int32_t o = 1; o <= s.OutletCount; ++o) {
        const OutletRecord& rec = s.Outlets[o];
        const float p = rec.Type == 2 ? OutletPressure(s, rec) : 0.0f;
        if (rec.Type == 2) OutletFloat[o] = p;
        ForOutletNodes(s, rec, [&](int32_t n, int32_t inner) {
            const int32_t c = s.GridToCell[n];
            const int32_t ci = s.GridToCell[inner];
            if (c <= 0 || s.CellState[c] <= 0) return;
            switch (rec.Type) {
            case 0: Pressure[c] = Pressure[ci]; break;
            case 1:
                Pressure[c] = s.VoidPressure - s.AmbientPressure;
                // An outlet remembers one region. When its nodes border several, the last one
                // visited wins; -1 remains if no inner cell has a positive label.
                if (previousLabels[ci] > 0) OutletGasRegion[o] = previousLabels[ci];
                break;
            case 2:
                Pressure[c] = p - s.AmbientPressure;
                if (previousLabels[ci] > 0) OutletGasRegion[o] = previousLabels[ci];
                break;
            default: break;
            }
        });
    }
}

// Expects the labels to be reset to -1 on entry. Cells below FFull become 0, which LabelGasRegions
// reads as gas still waiting for a number; a cell exactly at FFull stays -1.
void MarkVoidCells() {
    const ProcessStepState& s = Proc;
    const int32_t count = s.CastCellCount;
    const float ffull = s.FFull;
#pragma omp parallel for schedule(static) if (count > 4096)
    for (int32_t m = 1; m <= count; ++m) {
        const int32_t c = OpenCastCell(s, m);
        if (FluidFraction[c] < ffull) GasRegionOfCell[c] = 0;
    }
}

// Numbers the gas regions by flood fill and sums their void volume. Seeds are taken in open-list
// order on one thread, so the numbering does not depend on the thread count. Cells meeting at just
// an edge or corner are not joined.
int32_t LabelGasRegions() {
    const ProcessStepState& s = Proc;
    GasRegionTables& g = GasRegions;
    const float* vol = BackPressure.CellVolume;
    const int32_t offsets[6] = {1, -1, s.IMAX, -s.IMAX, s.IJMAX, -s.IJMAX};
    g.Count = 0;
    for (int32_t m = 1; m <= s.CastCellCount; ++m) {
        const int32_t seed = OpenCastCell(s, m);
        if (s.CellState[seed] != 1 || GasRegionOfCell[seed] != 0) continue;
        const int32_t r = ++g.Count;
        g.Reserve(r);
        g.Cells[r] = 0;
        g.VoidVolume[r] = 0.0f;
        // Level lists in the shared node list; cells are listed once, so it never overflows.
        CellTag[1] = s.OpenCastI[m] + s.IMAX * (s.OpenCastJ[m] - 1) + s.IJMAX * (s.OpenCastK[m] - 1);
        GasRegionOfCell[seed] = r;
        int32_t listed = 1, levelStart = 1, levelEnd = 1;
        float volume = 0.0f;
        // Each pass handles one distance from the seed, while new finds go behind levelEnd. In a
        // row of three gas cells seeded at one end the windows are 1..1, 2..2 and 3..3; then
        // levelStart 4 passes levelEnd 3 and the loop stops.
        while (levelStart <= levelEnd) {
            for (int32_t q = levelStart; q <= levelEnd; ++q) {
                const int32_t n = CellTag[q];
                const int32_t c = s.GridToCell[n];
                volume += (1.0f - FluidFraction[c]) * vol[c];
                for (int d = 0; d < 6; ++d) {
                    const int32_t nb = n + offsets[d];
                    if (nb < 1 || nb > s.NGRID) continue;
                    const int32_t cn = s.GridToCell[nb];
                    if (cn > 0 && s.CellState[cn] == 1 && GasRegionOfCell[cn] == 0) {
                        // Labelled when found, not when visited. Otherwise a cell with two
                        // neighbours in the current level would be listed twice and its volume
                        // counted twice.
                        GasRegionOfCell[cn] = r;
                        CellTag[++listed] = nb;
                    }
                }
            }
            levelStart = levelEnd + 1;
            levelEnd = listed;
        }
        g.VoidVolume[r] = volume;
        g.Cells[r] = listed;
    }
    return g.Count;
}

// Runs one step of the model. The order matters: the outlets read the old labels, the old labels
// and tables are saved, then the cells are relabelled and AirPkSetP compares the two sets.
void BPModule() {
    ProcessStepState& s = Proc;
    GasRegionTables& g = GasRegions;
    if (s.OutletCount > 0) SetOutletBoundaryBP(GasRegionOfCell);
    // Once the cavity is over half full with no gas region left, the model is done for the run.
    if (g.Count < 1 && s.FillingRate > 0.5f) {
        // Count still holds the previous step's result here. This exit leaves it below 1, so later
        // calls end here too while FillingRate stays above 0.5.
        g.CountOld = 0;
        return;
    }
    // Saved before the reset below, because AirPkSetP finds where a region came from by comparing
    // GasRegionWork with the new labels cell by cell.
    std::copy(GasRegionOfCell, GasRegionOfCell + s.NCELL + 1, GasRegionWork);
    g.CountOld = g.Count;
    if (g.Count > 0) {
        std::copy(g.VoidVolume.begin(), g.VoidVolume.begin() + g.Count + 1, g.VoidVolumeOld.begin());
        std::copy(g.Pressure.begin(), g.Pressure.begin() + g.Count + 1, g.PressureOld.begin());
    }
    std::fill(GasRegionOfCell, GasRegionOfCell + s.NCELL + 1, -1);
    MarkVoidCells();
    LabelGasRegions();
    SetVoidPressure();
    if (g.Count > 0) AirPkSetP();
}

// Isentropic outflow speed from inside pressure p to outside pressure pe. It returns zero for
// non-positive or NaN pressures and when the outside is not lower, so no air is drawn in through a
// vent.
float VentVelocity(float p, float pe, float airDensity) {
    if (!(p > 0.0f) || !(pe > 0.0f) || pe >= p) return 0.0f;
    const float n = 1.14f, k = kPolytropicRatio;
    const float rho = airDensity * std::pow(p / 1013250.0f, 1.0f / n);
    // Below the critical ratio the flow is choked: the throat sees the critical pressure.
    const float critical = std::pow(2.0f / (n + 1.0f), n / (n - 1.0f));
    // For n = 1.14 the critical ratio is about 0.576. An outside pressure of a third of p
    // therefore counts as 0.576 p, and lowering it further no longer raises the speed.
    const float ratio = std::max(pe / p, critical);
    // This is the nozzle equation with k in the place of (n - 1) / n, about 0.1228 for n = 1.14,
    // so n and k have to change together.
    const float v2 = (2.0f / k) * (p / rho) * (1.0f - std::pow(ratio, k));
    return v2 > 0.0f ? std::sqrt(v2) : 0.0f;
}

// Repeats the outlet walk with the new labels and lowers the floor of the region behind a vent to
// the outside pressure. It needs OutletFloat from SetOutletBoundaryBP and floors that start high,
// as AirPkSetP sets them.
void SetVentRegions(const int32_t* labels) {
    const ProcessStepState& s = Proc;
    GasRegionTables& g = GasRegions;
    for (int32_t o = 1; o <= s.OutletCount; ++o) OutletGasRegion[o] = -1;
    for (int32_t o = 1; o <= s.OutletCount; ++o) {
        const OutletRecord& rec = s.Outlets[o];
        if (rec.Type != 1 && rec.Type != 2) continue;
        const float outside = rec.Type == 1 ? s.VoidPressure : OutletFloat[o];
        ForOutletNodes(s, rec, [&](int32_t n, int32_t inner) {
            const int32_t c = s.GridToCell[n];
            if (c <= 0 || s.CellState[c] <= 0) return;
            Pressure[c] = outside - s.AmbientPressure;
            const int32_t r = labels[s.GridToCell[inner]];
            if (r > 0) {
                OutletGasRegion[o] = r;
                g.Floor[r] = std::min(g.Floor[r], outside);
            }
        });
    }
}

// Gives each new region a pressure from the old ones it overlaps, lets vents and gaps bleed it,
// limits the change and updates the cells. Region pressures are absolute; ambient is taken off
// when the cells are written.
void AirPkSetP() {
    ProcessStepState& s = Proc;
    GasRegionTables& g = GasRegions;
    const BackPressureInputs& bp = BackPressure;
    const int32_t N = g.Count, P = g.CountOld;
    const float p0 = 1013250.0f, k = kPolytropicRatio;

    // 1. Overlap of current and previous regions as sorted (current, previous) pairs. Each
    // thread keeps the pairs it meets (neighbouring cells mostly repeat the last pair), then
    // the lists are merged: the same pairs whatever the thread count.
    const int32_t count = s.NCASTCELL;
    const int threads = count > 4096 ? omp_get_max_threads() : 1;
    std::vector<std::vector<int64_t>> local(static_cast<size_t>(threads));
#pragma omp parallel num_threads(threads) if (threads > 1)
    {
        std::vector<int64_t>& mine = local[static_cast<size_t>(omp_get_thread_num())];
        mine.reserve(256);
        int64_t last = -1;
#pragma omp for schedule(static)
        for (int32_t m = 1; m <= count; ++m) {
            const int32_t n = s.CastListI[m] + s.IMAX * (s.CastListJ[m] - 1) + s.IJMAX * (s.CastListK[m] - 1);
            if (s.EntityMaterial[s.EntityOfNode[n]] != 1) continue;
            const int32_t c = s.GridToCell[n];
            const int32_t cur = GasRegionOfCell[c], old = GasRegionWork[c];
            if (cur < 1 || old < 1) continue; // label 0 is no region: no overlap to record
            // Packs both numbers into one key in base P + 1. With P = 4, current 2 and old 3 give
            // 13, and 13 / 5 and 13 % 5 give them back. Sorting the keys orders them by current
            // region, then by old one.
            const int64_t key = static_cast<int64_t>(cur) * (static_cast<int64_t>(P) + 1) + old;
            if (key != last) mine.push_back(key), last = key;
        }
    }
    std::vector<int64_t> pairs;
    for (const auto& v : local) pairs.insert(pairs.end(), v.begin(), v.end());
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    // Pairs of current region c: pairs[first[c] .. first[c+1]).
    std::vector<int32_t> first(static_cast<size_t>(N) + 2, 0), hits(static_cast<size_t>(P) + 1, 0);
    for (int64_t key : pairs) {
        // Counted one slot ahead so that the running sum below yields start positions. Pairs (1,
        // 1), (1, 2) and (2, 2) give first[1] = 0, first[2] = 2 and first[3] = 3.
        ++first[static_cast<size_t>(key / (P + 1)) + 1];
        ++hits[static_cast<size_t>(key % (P + 1))];
    }
    for (int32_t c = 1; c <= N + 1; ++c) first[c] += first[c - 1];
    auto oldOf = [&](size_t q) { return static_cast<int32_t>(pairs[q] % (P + 1)); };

    // 2. Fate of the previous regions: 0 continued, 1 split, 2 vanished.
    std::vector<int32_t> status(static_cast<size_t>(P) + 1, 0);
    // hits counts how many new regions an old one overlaps. Two or more means split, even if one
    // of the pieces also merged with another region.
    for (int32_t o = 1; o <= P; ++o) status[o] = hits[o] == 0 ? 2 : hits[o] >= 2 ? 1 : 0;
    std::vector<uint8_t> split(static_cast<size_t>(N) + 1, 0);
    for (int32_t c = 1; c <= N; ++c)
        for (int32_t q = first[c]; q < first[c + 1]; ++q)
            if (status[oldOf(q)] == 1) split[c] = 1;

    // 3. Carry-over.
    for (int32_t c = 1; c <= N; ++c) {
        const int32_t lo = first[c], hi = first[c + 1], overlaps = hi - lo;
        float p;
        if (overlaps == 0) {
            p = s.VoidPressure;
        } else if (g.Cells[c] < 7 || g.VoidVolume[c] < 0.001f) {
            // With few cells or very little void, dividing P V by the volume would give wild
            // values, so the plain mean is used: 1.0e6 and 1.1e6 give 1.05e6.
            float sum = 0.0f;
            for (int32_t q = lo; q < hi; ++q) sum += g.PressureOld[oldOf(q)];
            p = sum / static_cast<float>(overlaps);
        } else if (split[c]) {
            // A piece inherits pressure, not P V. A 15 cm3 region at 1.2e6 split into two of 7 cm3
            // would otherwise hand its whole P V to both, giving 2.57e6 in each.
            p = g.PressureOld[oldOf(hi - 1)]; // the highest previous number
        } else {
            // Boyle's law: 7.5 cm3 at 1e6 and 7.5 cm3 at 2e6 merged into 15 cm3 give 2.25e7 / 15 =
            // 1.5e6.
            float pv = 0.0f;
            for (int32_t q = lo; q < hi; ++q) pv += g.PressureOld[oldOf(q)] * g.VoidVolumeOld[oldOf(q)];
            p = pv / g.VoidVolume[c];
        }
        g.Pressure[c] = p;
    }

    // 4. Floors. A region without a vent keeps the floor used without outlets, so closed air
    // is not pushed up by the ceiling while nothing compresses it.
    const float closedFloor = std::min(bp.InitialVoidPressure, s.VoidPressure);
    for (int32_t c = 1; c <= N; ++c) g.Floor[c] = s.OutletCount > 0 ? kPressureCap : closedFloor;
    if (s.OutletCount > 0) SetVentRegions(GasRegionOfCell);
    std::vector<uint8_t> vented(static_cast<size_t>(N) + 1, 0);
    for (int32_t o = 1; o <= s.OutletCount; ++o)
        if (OutletGasRegion[o] > 0) vented[OutletGasRegion[o]] = 1;

    // 5. Pin vents and their regions.
    if (bp.PinVentOn == 1) {
        for (int32_t v = 1; v <= bp.PinVentCount; ++v) {
            const int32_t r = GasRegionOfCell[s.GridToCell[bp.PinVentNode[v]]];
            PinVentRegion[v] = r > 0 ? r : -1;
            if (r > 0 && bp.PinVentArea[v] > 1e-10f) {
                g.Floor[r] = std::min(g.Floor[r], s.VoidPressure);
                vented[r] = 1;
            }
        }
    }
    // Replaces the cap still standing as floor on regions without a vent; left there, it would
    // lift them to the cap in step 9.
    if (s.OutletCount > 0)
        for (int32_t c = 1; c <= N; ++c)
            if (!vented[c]) g.Floor[c] = closedFloor;

    // 6. Outlet velocities.
    if (s.OutletCount > 0) {
        for (int32_t o = 1; o <= s.OutletCount; ++o) {
            OutletVentVelocity[o] = 0.0f;
            const int32_t r = OutletGasRegion[o];
            const int type = s.Outlets[o].Type;
            if (r <= 0 || (type != 1 && type != 2)) continue;
            OutletVentVelocity[o] = VentVelocity(g.Pressure[r], type == 1 ? p0 : OutletFloat[o], bp.AirDensity);
        }
    }
    // 7. Parting gap (constant density), under the current region numbers.
    if (bp.PartingGapOn == 1) {
        std::fill(g.GapOutflow.begin(), g.GapOutflow.begin() + N + 1, 0.0f);
        const int32_t gaps = static_cast<int32_t>(bp.PartingGapCell.size()) - 1;
        for (int32_t q = 1; q <= gaps; ++q) {
            const int32_t r = GasRegionOfCell[bp.PartingGapCell[q]];
            if (r <= 0) continue;
            const float p = g.Pressure[r];
            const float u2 = (2.0f / k) / bp.AirDensity * p * (1.0f - std::pow(p0 / p, k));
            g.GapOutflow[r] += (u2 > 0.0f ? std::sqrt(u2) : 0.0f) * bp.PartingGapArea[q];
        }
    }
    // 8. Pin-vent velocities.
    if (bp.PinVentOn == 1) {
        for (int32_t v = 1; v <= bp.PinVentCount; ++v) {
            const int32_t r = GasRegionOfCell[s.GridToCell[bp.PinVentNode[v]]];
            PinVentRegion[v] = r > 0 ? r : -1;
            PinVentVelocity[v] = r > 0 ? VentVelocity(g.Pressure[r], p0, bp.AirDensity) : 0.0f;
        }
    }
    // 9. Venting.
    const float dt = bp.TimeStep;
    if (s.OutletCount > 0 || bp.PinVentOn == 1) {
        std::vector<float> Q(static_cast<size_t>(N) + 1, 0.0f);
        for (int32_t o = 1; o <= s.OutletCount; ++o)
            if (OutletGasRegion[o] > 0) Q[OutletGasRegion[o]] += OutletVentArea[o] * OutletVentVelocity[o];
        if (bp.PinVentOn == 1)
            for (int32_t v = 1; v <= bp.PinVentCount; ++v)
                if (PinVentRegion[v] > 0) Q[PinVentRegion[v]] += bp.PinVentArea[v] * PinVentVelocity[v];
        for (int32_t c = 1; c <= N; ++c) {
            // One explicit step: the share of air that left, dt Q / V, comes off the pressure.
            // With dt 1e-3, Q 1000 and V 10 the factor is 0.9. A step so large that the factor
            // turns negative is caught by the floor.
            g.Pressure[c] *= 1.0f - dt * Q[c] / g.VoidVolume[c];
            g.Pressure[c] = std::max(g.Pressure[c], g.Floor[c]);
        }
    }
    // 10. Parting-gap venting.
    if (bp.PartingGapOn == 1) {
        for (int32_t c = 1; c <= N; ++c) {
            g.Pressure[c] *= 1.0f - dt * g.GapOutflow[c] / g.VoidVolume[c];
            g.Pressure[c] = std::max(g.Pressure[c], g.Floor[c]);
        }
    }
    // 11. Bounds against the pressures the region came from.
    for (int32_t c = 1; c <= N; ++c) {
        // Extreme starts that the first overlap replaces. A region without overlaps keeps them and
        // would be clamped to the cap, which is why it is set to VoidPressure further down.
        float ceiling = -1e10f, floor = 1e10f;
        for (int32_t q = first[c]; q < first[c + 1]; ++q) {
            const float po = g.PressureOld[oldOf(q)];
            // With a limit of 1.1, old pressures of 1e6 and 2e6 allow 0.9e6 to 2.2e6: the highest
            // sets the ceiling, the lowest the floor.
            ceiling = std::max(ceiling, kPressureChangeLimit * po);
            floor = std::min(floor, (2.0f - kPressureChangeLimit) * po);
        }
        // From here on Floor holds the change limit, no longer the vent floor used in steps 9 and
        // 10.
        g.Ceiling[c] = ceiling, g.Floor[c] = floor;
        float p = g.Pressure[c];
        p = std::min(p, ceiling);
        p = std::max(p, floor);
        p = std::min(p, kPressureCap);
        p = std::max(p, kPressureMin);
        if (first[c + 1] == first[c]) p = s.VoidPressure;
        g.Pressure[c] = p;
    }
    // 12. Cells.
    if (bp.BackPressureCellUpdate == 1) {
        const int32_t open = s.CastCellCount;
        const float ffull = s.FFull, amb = s.AmbientPressure;
        const float* pr = g.Pressure.data();
#pragma omp parallel for schedule(static) if (open > 4096)
        for (int32_t m = 1; m <= open; ++m) {
            const int32_t c = OpenCastCell(s, m);
            const int32_t r = GasRegionOfCell[c];
            if (r >= 1 && FluidFraction[c] < ffull) Pressure[c] = pr[r] - amb;
        }
    }
    // 13. Hand-over to the air entrapment module.
    if (s.AirEntrapmentOn == 1) g.TrappedRegionStatus.assign(status.begin(), status.end());
}

} // namespace tn::compute
