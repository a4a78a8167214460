/*
 * Finds the connected pockets of melt still below a critical solid fraction and gives their liquid
 * cells the volume and cooling area of the whole pocket. InitRetainedMelt first sets every cell to
 * the values of the entire casting. CalRetainedMelt then labels candidate cells with -1 in each
 * substep and passes each pocket's first unvisited cell to RetainedDiffuse, which floods and sums
 * it. The label and queue arrays in sm.W are shared, so pockets are handled one after another.
 */
#include "compute/modules/modulecommon.h"

namespace tn::compute {

using namespace modules;

void RetainedDiffuse(HeatModel& m, SolidModules& sm, int i, int j, int k, int32_t pocket) {
    const HeatGrid& g = m.G;
    Box box;
    const int32_t count = FloodFill(g, sm.W.Label.data(), sm.W.Queue, i, j, k, pocket, box);
    const int32_t* qu = sm.W.Queue.data();
    const float fc = sm.RetainedMeltCriticalFs;
    const int16_t* wet = m.L.WetFlag;
    const int32_t step[6] = {-1, 1, -g.IMAX, g.IMAX, -g.IJMAX, g.IJMAX};
    // Pocket membership was decided on PreviousSolidFraction, so a flooded cell may since have
    // passed the limit; such cells add nothing to the sums and receive no result.
    auto liquid = [&](int32_t c) { return g.SolidFraction[c] <= fc && wet[c] == 1; };
    const bool par = sm.ParallelRegions == 1;
    const double V = BlockSum(sm.W.Block, count, par, [&](int32_t q) -> double {
        const int32_t c = g.GridToCell[qu[q]];
        return liquid(c) ? static_cast<double>(sm.CellVolume[c]) : 0.0;
    });
    // Each face towards solid or towards a cell without melt is one cooling face.
    const double A = BlockSum(sm.W.BlockA, count, par, [&](int32_t q) -> double {
        const int32_t v = qu[q];
        const int32_t c = g.GridToCell[v];
        if (!liquid(c)) return 0.0;
        int w = 0;
        for (int d = 0; d < 6; ++d) {
            const int32_t nc = g.GridToCell[v + step[d]];
            if (nc == 0 || g.SolidFraction[nc] > fc || g.FluidFraction[nc] == 0.0f) ++w;
        }
        // Volume over mean width stands for the area of one face: a cube of volume 8 and width 2
        // has faces of 4, so 3 cooling faces add 12.
        return static_cast<double>(w) * static_cast<double>(sm.CellVolume[c]) / static_cast<double>(sm.MeanCellWidth[c]);
    });
    // A pocket without liquid volume leaves its cells with their earlier values.
    if (!(V > 0.0)) return;
    const float vf = static_cast<float>(V), af = static_cast<float>(A);
#pragma omp parallel for schedule(static) if (par && count > kBlock)
    for (int32_t q = 0; q < count; ++q) {
        const int32_t c = g.GridToCell[qu[q]];
        if (!liquid(c)) continue;
        sm.RetainedMeltVolume[c] = vf;
        sm.RetainedMeltArea[c] = af;
    }
}

void CalRetainedMelt(HeatModel& m, SolidModules& sm) {
    const HeatGrid& g = m.G;
    const std::size_t slots = CellSlots(g);
    if (sm.W.Label.size() < slots) sm.W.Label.resize(slots);
    int32_t* label = sm.W.Label.data();
    const float fc = sm.RetainedMeltCriticalFs;
    RunSubsteps(m, sm, false, [&](float) {
        std::fill(label, label + slots, 0);
#pragma omp parallel for schedule(static)
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            if (sm.PreviousSolidFraction[c] < fc && g.FluidFraction[c] > 0.0f) label[c] = -1;
        }
        int32_t pocket = 0;
        // Runs serially, since a flood relabels cells that later turns of this loop test and the
        // pocket number counts up from 1.
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            if (label[c] == -1) RetainedDiffuse(m, sm, g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q], ++pocket);
        }
    });
}

// A non-null widths array is filled with the mean of the three cell widths and used here; with
// null, sm.MeanCellWidth must already be set.
void InitRetainedMelt(HeatModel& m, SolidModules& sm, float* widths) {
    const HeatGrid& g = m.G;
    if (widths != nullptr)
        for (int32_t q = 1; q <= g.NCASTALL; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            widths[c] = (g.DX[g.CastCellI[q]] + g.DY[g.CastCellJ[q]] + g.DZ[g.CastCellK[q]]) / 3.0f;
        }
    const float* mean = widths != nullptr ? widths : sm.MeanCellWidth;
    const int32_t step[6] = {-1, 1, -g.IMAX, g.IMAX, -g.IJMAX, g.IJMAX};
    double V0 = 0.0, A0 = 0.0;
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                if (MaterialOf(m, n) != 1) continue;
                const int32_t c = g.GridToCell[n];
                int w = 0;
                // At the start every face towards another material cools, whatever the solid
                // fraction.
                for (int d = 0; d < 6; ++d)
                    if (MaterialOf(m, n + step[d]) != 1) ++w;
                V0 += sm.CellVolume[c];
                A0 += static_cast<double>(w) * sm.CellVolume[c] / mean[c];
            }
    for (std::size_t c = 0; c < CellSlots(g); ++c) {
        sm.RetainedMeltVolume[c] = static_cast<float>(V0);
        sm.RetainedMeltArea[c] = static_cast<float>(A0);
    }
}

} // namespace tn::compute
