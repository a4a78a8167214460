/*
 * Turns the current fill state into starting data for gas venting: cast cells that are not full
 * become one void region, and open boundary cells and mould gaps become vent areas.
 * InitBackPressureVents runs the sequence and calls FindPartingGapVents when the gap switch is on.
 * Both read the grid through Proc and the widths through VentSetup, so cell states, fluid
 * fractions, volumes and widths must be filled in beforehand.
 */
#include "compute/fill/ventsetup.h"

#include "compute/fill/fillstate.h"
#include "compute/state/fieldstore.h"
#include "compute/state/processfields.h"

#include <algorithm>

namespace tn::compute {

VentSetupState VentSetup;

namespace {

// Indices are 1-based and i runs fastest: with IMAX 6 and IJMAX 36, node (2,3,2) is 2 + 12 + 36 =
// 50.
inline int32_t NodeOf(int i, int j, int k) {
    return i + Proc.IMAX * (j - 1) + Proc.IJMAX * (k - 1);
}

} // namespace

void InitBackPressureVents() {
    const ProcessStepState& s = Proc;
    const float* vol = BackPressure.CellVolume;
    // 1
    double gas = 0.0;
    for (int32_t e = 1; e <= s.NCASTCELL; ++e) {
        const int32_t c = s.GridToCell[NodeOf(s.CastListI[e], s.CastListJ[e], s.CastListK[e])];
        // Full cells are skipped, so their region labels stay as they were.
        if (FluidFraction[c] >= FFULL) continue;
        GasRegionOfCell[c] = GasRegionWork[c] = 1;
        // Only the empty share counts: a half-full cell of volume 2 adds 1. The sum is kept in
        // double so that small cells still register in a large total.
        gas += double((1.0f - FluidFraction[c]) * vol[c]);
    }
    // 2
    GasRegions.Reserve(1);
    GasRegions.Count = 1;
    GasRegions.VoidVolume[1] = float(gas);
    const float p0 = BackPressure.InitialVoidPressure;
    GasRegions.Pressure[1] = GasRegions.Floor[1] = GasRegions.Ceiling[1] = p0;
    VentSetup.VOID_P_FACTOR = 1.1f;
    VentSetup.VENT_EXPONENT = 0.122807f; // (1.14 - 1) / 1.14 to six digits
    VentSetup.GAS_DENSITY = VentSetup.Entity0Density;
    BackPressure.AirDensity = VentSetup.Entity0Density;
    // 3: the open area of each outlet.
    const VentSetupState& g = VentSetup;
    for (int o = 1; o <= s.OutletCount && o < int(Proc.Outlets.size()); ++o) {
        // Extent holds the face number in x[1], then the inclusive ranges x[2]..x[4] and
        // x[3]..x[5] along the face. Adding 1 skips the ghost layer: {0, 1, 1, 1, 4, 2} covers j
        // 2..5 and k 2..3 on the lower x face.
        const int32_t* x = Proc.Outlets[size_t(o)].Extent;
        const int d = x[1];
        float area = 0.0f;
        // Any other face number leaves the area at zero, which switches the outlet off in step 5.
        if (d >= 1 && d <= 6)
            for (int b = x[3] + 1; b <= x[5] + 1; ++b)
                for (int a = x[2] + 1; a <= x[4] + 1; ++a) {
                    int32_t ghost;
                    float w;
                    switch (d) {
                    case 1:
                        ghost = NodeOf(1, a, b), w = g.Dy[size_t(a)] * g.Dz[size_t(b)];
                        break;
                    case 2:
                        ghost = NodeOf(s.IMAX, a, b), w = g.Dy[size_t(a)] * g.Dz[size_t(b)];
                        break;
                    case 3:
                        ghost = NodeOf(a, 1, b), w = g.Dx[size_t(a)] * g.Dz[size_t(b)];
                        break;
                    case 4:
                        ghost = NodeOf(a, s.JMAX, b), w = g.Dx[size_t(a)] * g.Dz[size_t(b)];
                        break;
                    case 5:
                        ghost = NodeOf(a, b, 1), w = g.Dx[size_t(a)] * g.Dy[size_t(b)];
                        break;
                    default:
                        ghost = NodeOf(a, b, s.KMAX), w = g.Dx[size_t(a)] * g.Dy[size_t(b)];
                        break;
                    }
                    if (s.CellState[s.GridToCell[ghost]] > 0) area += w;
                }
        OutletVentArea[o] = area;
    }
    // 4
    if (BackPressure.PartingGapOn == 1) FindPartingGapVents();
    // 5: an outlet without open area vents nothing.
    for (int o = 1; o <= s.OutletCount && o < int(Proc.Outlets.size()); ++o)
        if (OutletVentArea[o] < 1e-10f) Proc.Outlets[size_t(o)].Type = 0;
}

void FindPartingGapVents() {
    const ProcessStepState& s = Proc;
    const VentSetupState& g = VentSetup;
    // Entry 0 is a placeholder, so vents count from 1 and a size of 1 means none.
    BackPressure.PartingGapCell.assign(1, 0);
    BackPressure.PartingGapArea.assign(1, 0.0f);
    if (BackPressure.PartingGapOn != 1 || !(VentSetup.PARTING_GAP > 0.0f)) return;
    const float gap = VentSetup.PARTING_GAP;
    const int32_t imax = s.IMAX, ij = s.IJMAX;
    const auto material = [&](int32_t node) { return s.EntityMaterial[s.EntityOfNode[node]]; };
    // Staying off the outermost layer keeps every neighbour index below inside the grid.
    for (int k = 2; k < s.KMAX; ++k)
        for (int j = 2; j < s.JMAX; ++j)
            for (int i = 2; i < s.IMAX; ++i) {
                const int32_t m = NodeOf(i, j, k);
                const int mat = material(m);
                if (mat == 0 || mat == 1 || mat == 5) continue;
                // The stride selects the axis: 1 for x, IMAX for y, IJMAX for z. Entities are
                // compared rather than materials, so two touching moulds of equal material still
                // form a gap.
                const auto onGap = [&](int32_t stride) {
                    for (int32_t nb : {m - stride, m + stride}) {
                        const int other = material(nb);
                        if (s.EntityOfNode[nb] != s.EntityOfNode[m] && other >= 2 && other <= 4) return true;
                    }
                    return false;
                };
                // Each open side gets half the area. Entries are not merged, so a cell beside
                // several gap nodes appears several times.
                const auto vent = [&](int32_t stride, float area) {
                    for (int32_t nb : {m + stride, m - stride}) {
                        const int32_t c = s.GridToCell[nb];
                        if (c > 0 && s.CellState[c] == 1) {
                            BackPressure.PartingGapCell.push_back(c);
                            BackPressure.PartingGapArea.push_back(0.5f * area);
                        }
                    }
                };
                // A gap across x opens towards y and z, and its area uses the width along the
                // remaining axis: gap 0.01 and Dz 2 give 0.02, or 0.01 per side.
                if (onGap(1)) {
                    vent(imax, gap * g.Dz[size_t(k)]);
                    vent(ij, gap * g.Dy[size_t(j)]);
                }
                if (onGap(imax)) {
                    vent(1, gap * g.Dz[size_t(k)]);
                    vent(ij, gap * g.Dx[size_t(i)]);
                }
                if (onGap(ij)) {
                    vent(1, gap * g.Dy[size_t(j)]);
                    vent(imax, gap * g.Dx[size_t(i)]);
                }
            }
    if (BackPressure.PartingGapCell.size() == 1) BackPressure.PartingGapOn = 0;
}

} // namespace tn::compute
