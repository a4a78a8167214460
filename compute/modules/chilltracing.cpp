// Chill tracing: in a shot sleeve, melt against the sleeve wall solidifies into a thin film;
// when the piston reaches such a cell and the film is thicker than the critical gap, one cold
// flake of the excess film's volume and the solid alloy's density starts there and travels as
// a grain tracer (stream 77). The film thickness is a result field ("Chill Thickness [mm]").
//
// Settings (ChillTracingSettings, CHILL_TRACING): CriticalGap (cm), FilmRatio, EntityFlag (1 for
// the sleeve entities).
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

bool CastAlloy(int32_t node) {
    return MaterialOfNode(node) == 1;
}

float AlloyDensityAt(float celsius) {
    return EntityDensityAt(Chill.CastEntity, celsius);
}

} // namespace

void InitChillTracing() {
    ChillState& ch = Chill;
    const ChillTracingSettings& st = *ch.Settings;
    TracerSet& set = ChillSet;
    if (Sec.CycleNumber > 1) {
        set.slots.assign(static_cast<std::size_t>(std::max(set.slotCount, 0)), 0);
        set.fired = 0;
        set.positions.clear();
        set.grains.clear();
    }
    TracerStreams.ChillStreamPosition = 0;
    TracerStreams.ChillStreamDataSize = 0;
    // The flakes' density: the solid alloy's, or the liquid's raised by the shrinkage when the
    // density table does not tell liquid from solid.
    float rhoL = 0.0f, rhoS = 0.0f, shrink = 0.0f;
    if (Sec.Entities && static_cast<std::size_t>(ch.CastEntity) < Sec.Entities->size()) {
        const EntityPropertyRecord& r = (*Sec.Entities)[static_cast<std::size_t>(ch.CastEntity)];
        rhoL = AlloyDensityAt(r.Liquidus);
        rhoS = AlloyDensityAt(r.Solidus);
        shrink = r.ShrinkageVolume / 100.0f;
    }
    ch.ChillDensity = rhoL - rhoS < 1e-10f ? rhoL / (1.0f - shrink) : rhoS;

    // Candidates: sleeve cells with a face towards the sleeve wall along the piston's axis.
    const CellListView& cl = Sec.CastCellList;
    const int axis = Sec.PistonAxis >= 1 && Sec.PistonAxis <= 6 ? (Sec.PistonAxis - 1) / 2 : -1;
    std::vector<int32_t> cells(1, 0);
    std::vector<float> areas(1, 0.0f);
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    for (int32_t q = 1; q <= cl.Count && axis >= 0; ++q) {
        const int idx[3] = {cl.I[q], cl.J[q], cl.K[q]};
        const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
        const int32_t e = Sec.EntityOfNode[n];
        if (e < 0 || static_cast<std::size_t>(e) >= st.EntityFlag.size() || st.EntityFlag[static_cast<std::size_t>(e)] != 1)
            continue;
        float sum = 0.0f;
        int counted = 0;
        for (int a = 0; a < 3; ++a) {
            if (a == axis) continue;
            const int b = (a + 1) % 3 == axis ? (a + 2) % 3 : (a + 1) % 3;
            const float* wa = axis == 0 ? Sec.DX : axis == 1 ? Sec.DY : Sec.DZ;
            const float* wb = b == 0 ? Sec.DX : b == 1 ? Sec.DY : Sec.DZ;
            const float area = wa[idx[axis]] * wb[idx[b]];
            for (const int32_t nb : {n + stride[a], n - stride[a]}) {
                const int32_t ne = Sec.EntityOfNode[nb];
                if (Sec.EntityMaterial[ne] == 1 || ne == Sec.PistonEntity) continue;
                sum += area;
                ++counted;
            }
        }
        if (counted == 0) continue;
        cells.push_back(q);
        areas.push_back(sum / float(counted));
    }
    const int32_t count = static_cast<int32_t>(cells.size()) - 1;
    if (count == 0) {
        ch.On = 0;
        ch.ChillCellCount = 0;
        return;
    }
    const std::size_t slots = static_cast<std::size_t>(count) + 1;
    const bool carry = Sec.CycleNumber > 1 && ch.ChillFilm.size() == slots;
    if (carry)
        ch.ChillFilmOffset = ch.ChillFilm;
    else
        ch.ChillFilmOffset.assign(slots, 0.0f);
    ch.ChillCellCount = count;
    ch.ChillCell = cells;
    ch.ChillArea = areas;
    ch.ChillMaxSolid.assign(slots, 0.0f);
    ch.ChillFilm.assign(slots, 0.0f);
    ch.ChillReleased.assign(slots, 0);
}

void TraceChillStep() {
    ChillState& ch = Chill;
    const ChillTracingSettings& st = *ch.Settings;
    const CellListView& cl = Sec.CastCellList;
    const int32_t count = ch.ChillCellCount;
    // 1. Films.
#pragma omp parallel for schedule(static) if (count >= kParallelFrom)
    for (int32_t p = 1; p <= count; ++p) {
        const int32_t n = ListNode(cl, ch.ChillCell[p]);
        const int32_t c = Sec.GridToCell[n];
        const float fs = Sec.SolidFraction[c];
        if (!CastAlloy(n) || Sec.FluidFraction[c] < kWet || !(fs > 0.0f) || ch.ChillReleased[p] != 0) continue;
        ch.ChillMaxSolid[p] = std::max(ch.ChillMaxSolid[p], fs);
        ch.ChillFilm[p] = ch.ChillMaxSolid[p] * Sec.CellVolume[c] / ch.ChillArea[p] * st.FilmRatio + ch.ChillFilmOffset[p];
    }
    // 2. The cells the piston face is in.
    SecWork.EnsureCells(Sec.NCELL);
    int32_t* mark = SecWork.CellWorkInt.data();
    std::fill(mark, mark + Slots(Sec.NCELL), 0);
    const int axis = Sec.PistonAxis >= 1 && Sec.PistonAxis <= 6 ? (Sec.PistonAxis - 1) / 2 : -1;
    const std::size_t faces = std::min(Sec.PistonFaceBase.size(), Sec.PistonFaceLayer.size());
    for (std::size_t e = 1; e < faces && axis >= 0; ++e) {
        const int32_t base = Sec.PistonFaceBase[e], layer = Sec.PistonFaceLayer[e];
        const int32_t node = axis == 0 ? base + layer : axis == 1 ? base + (layer - 1) * Sec.IMAX : base + (layer - 1) * Sec.IJMAX;
        if (node < 1 || node > Sec.NGRID) continue;
        mark[Sec.GridToCell[node]] += 1;
    }
    // 3. Releases in candidate order.
    TracerSet& set = ChillSet;
    for (int32_t p = 1; p <= count; ++p) {
        const int idx[3] = {cl.I[ch.ChillCell[p]], cl.J[ch.ChillCell[p]], cl.K[ch.ChillCell[p]]};
        const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
        const int32_t c = Sec.GridToCell[n];
        if (!CastAlloy(n) || mark[c] <= 0 || Sec.FluidFraction[c] < kWet || ch.ChillReleased[p] != 0) continue;
        if (!(ch.ChillFilm[p] > st.CriticalGap)) continue;
        const float excess = (ch.ChillFilm[p] - st.CriticalGap) * ch.ChillArea[p];
        ch.ChillReleased[p] = 1;
        ch.ChillFilm[p] = st.CriticalGap;
        if (set.perRelease < 1) continue;
        // The radius of a sphere of the flake's volume (0.23873241 = 3 / 4π).
        const float r = std::cbrt(excess / float(set.perRelease) * 0.23873241f);
        for (int32_t t = 0; t < set.perRelease; ++t) {
            set.positions.insert(set.positions.end(),
                                 {float(idx[0]) + 0.5f, float(idx[1]) + 0.5f, float(idx[2]) + 0.5f});
            GrainRecord g;
            g.diameter = 2.0f * r;
            g.density = ch.ChillDensity;
            set.grains.push_back(g);
        }
    }
}

} // namespace tn::compute
