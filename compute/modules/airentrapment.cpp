// Air entrapment: the gas entrapment field, fed at the free surface where the melt borders an
// air region above the critical pressure, and the gas pocket field, fed where an air region is
// swallowed by the melt. Both travel with the melt (CarryWithMelt): the air as a share of the
// melt's volume, the pockets' gas per unit of the cell's volume.
//
// The air regions are the back-pressure model's (GasRegionOfCell and its previous-step copy,
// the regions' pressures and the fate of each previous region). A previous region that has
// vanished takes its own last pressure (GasRegionPressureOld), not that of a current region
// that happens to carry its number.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

// The depth (cm) under the free surface over which the air it takes in mixes into the melt: a
// property of the entrainment, not of the cells, so the field reads alike on every grid. At most
// this many cells carry it.
constexpr float kEntrainmentDepth = 1.0f;
constexpr int kEntrainmentCells = 64;

// The per-step source accumulated before the transport (free for other modules between calls).
float* Source() {
    return SecWork.CoefSource.data();
}

void ClearSource() {
    std::fill(SecWork.CoefSource.begin(), SecWork.CoefSource.end(), 0.0f);
}

} // namespace

void ClearGasPocketField() {
    AirEntrapmentState& a = AirEntrapment;
    const std::size_t slots = Slots(Sec.NCELL);
    if (a.GasEntrapmentField) std::fill(a.GasEntrapmentField, a.GasEntrapmentField + slots, 0.0f);
    if (a.GasPocketField) std::fill(a.GasPocketField, a.GasPocketField + slots, 0.0f);
    // 29 / 8.314e7: the molar mass of air over the gas constant, per unit melt density.
    a.GasPocketFactor = a.MeltDensity > 0.0f ? 3.4880924e-7f / a.MeltDensity : 0.0f;
}

void UpdateAirEntrapment() {
    AirEntrapmentState& a = AirEntrapment;
    SecWork.EnsureCells(Sec.NCELL);
    ClearSource();
    float* S = Source();
    const CellListView& sl = Sec.SurfaceCellList;
    const float c0 = a.Settings->C0, critical = a.Settings->CriticalPressure;
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    const float* width[3] = {Sec.DX, Sec.DY, Sec.DZ};
    // On one thread: a surface cell feeds the cells beneath it too, which another one may feed.
    for (int32_t q = 1; q <= sl.Count; ++q) {
        const int32_t n = ListNode(sl, q);
        const int32_t c = Sec.GridToCell[n];
        const int side = Sec.SurfaceFlag[c];
        if (Sec.EntityType[Sec.EntityOfNode[n]] == 5 || side == 7) continue;
        if (Sec.SolidFraction[c] > Sec.GravityCriticalFs) continue;
        const int32_t r = Sec.GasRegionOfCell ? Sec.GasRegionOfCell[c] : 0;
        if (r <= 0 || r > Sec.GasRegionCount) continue;
        const float p = Sec.GasRegionPressure[r];
        const float v = p > critical ? 298.0f / (Kelvin(Sec.Temperature[n]) + kGuard) * c0 * (p / kAtmosphere) : 0.0f;
        if (!(v > 0.0f)) continue;
        // The coefficient is per cm2 of free surface (per cell it would feed a cavity meshed at
        // half the size with four times the air), and the air it takes in mixes into the melt
        // under it down to the entrainment depth, counted in melt: the layer's air share rises
        // at v over the depth, and a layer thinner than that (a film, a drop) holds the part
        // of it that it has. Counted in cells, a part-filled surface cell stood for a whole
        // layer of its width and kept its fill's share of that, so the air taken in grew as
        // finer cells put less of the layer there.
        const float rate = v / kEntrainmentDepth;
        if (side < 1 || side > 6) {
            const float own = Sec.FluidFraction[c] * Sec.DZ[sl.K[q]];
            S[c] += rate * std::min(1.0f, kEntrainmentDepth / own);
            continue;
        }
        const int axis = (side - 1) / 2;
        const int32_t inward = side % 2 == 1 ? -stride[axis] : stride[axis]; // away from the open side
        const int idx[3] = {sl.I[q], sl.J[q], sl.K[q]};
        // The column of wet cells under the surface down to the depth of melt (at least the
        // cell itself), each with the share of its melt that lies within the depth.
        const int last = (axis == 0 ? Sec.IMAX : axis == 1 ? Sec.JMAX : Sec.KMAX) - 1; // interior 2 .. last
        float depth = 0.0f;
        for (int32_t m = n, at = idx[axis], count = 0;
             count < kEntrainmentCells && depth < kEntrainmentDepth && at >= 2 && at <= last;
             m += inward, at += inward > 0 ? 1 : -1, ++count) {
            const int32_t cm = Sec.GridToCell[m];
            if (count > 0 && (cm <= 0 || Sec.CellState[cm] < 0 || Sec.FluidFraction[cm] < kWet)) break;
            const float own = Sec.FluidFraction[cm] * width[axis][at];
            const float taken = std::min(own, kEntrainmentDepth - depth);
            S[cm] += rate * (taken / own);
            depth += taken;
        }
    }
    // S is a rate of the melt's air share: the step adds S·dt to the share of the melt there.
    const CellListView& wet = Sec.WetCellList;
    const float dt = Sec.TimeStep;
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t q = 1; q <= wet.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(wet, q)];
        S[c] *= dt;
    }
    CarryWithMelt(a.GasEntrapmentField, S, true);
    // The pockets travel with the melt too; their gas is added at the start of the step.
    if (a.GasPocketField != nullptr) CarryWithMelt(a.GasPocketField, ClearedGains(), false);
}
void UpdateGasPocketField(int endOfFilling) {
    AirEntrapmentState& a = AirEntrapment;
    if (a.GasPocketField == nullptr) return;
    const CellListView& open = Sec.OpenCellList;
    const float factor = a.GasPocketFactor;
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t n = ListNode(open, q);
        const int32_t c = Sec.GridToCell[n];
        if (Sec.FluidFraction[c] < kWet) continue;
        float p = 0.0f;
        if (endOfFilling == 0) {
            const int32_t r = Sec.GasRegionOfCellOld ? Sec.GasRegionOfCellOld[c] : 0;
            if (r <= 0 || r > Sec.GasRegionCountOld || !Sec.GasRegionFate || Sec.GasRegionFate[r] != 2) continue;
            p = Sec.GasRegionPressureOld[r];
        } else {
            const int32_t r = Sec.GasRegionOfCell ? Sec.GasRegionOfCell[c] : 0;
            if (r <= 0 || r > Sec.GasRegionCount) continue;
            p = Sec.GasRegionPressure[r];
        }
        // The air the cell held is trapped once, whole, per unit of the cell's volume; the
        // melt carries it on in UpdateAirEntrapment.
        a.GasPocketField[c] += (1.0f - Sec.FluidFractionOld[c]) * p / Kelvin(Sec.Temperature[n]) * factor;
    }
}

} // namespace tn::compute
