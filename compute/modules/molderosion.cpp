// Mould erosion: every cast cell next to a mould wall and the wall cell it faces accumulate an
// erosion measure that grows with the melt's approach speed, the impingement angle and the melt
// temperature, scaled by a hardness factor.
//
// Settings (MoldErosionSettings::Params, from [MOLD_EROSION]): BH, Kmatn, the temperature
// exponent, vabsn, Cme, deg1..deg4.
//
// Two candidates can face the same wall cell, so the increments are gathered per candidate in
// parallel and added in list order on the solver thread: every increment counts, and the sums
// are the same on any thread count.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"
#include "compute/modules/reach.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

constexpr float kHalfPi = 1.5707963f;
// The reach (cm) from the wall at which the melt's approach is read, as the oxide's wall jets
// are: the stream before it turns along the wall. Read at the cell's far face, a finer grid
// read it inside the turn, slower, and wore the wall less (the sand grains fell by 16 %
// between 5 and 2.5 mm cells).
constexpr float kErosionReach = 1.0f;

// Per candidate: the six wall checks' increments (0 where a check does not apply) and their
// wall cells.
constexpr int kSlots = 6;

} // namespace

void UpdateMoldErosion() {
    MoldErosionState& me = MoldErosion;
    const float* prm = me.Settings->Params;
    const float BH = prm[0], Kmatn = prm[1], tempExp = prm[2], vabsn = prm[3], Cme = prm[4];
    const float deg[4] = {prm[5], prm[6], prm[7], prm[8]};
    const float dt = Sec.TimeStep;
    const float H = std::pow(BH, Kmatn);
    const int32_t count = me.ErosionCandidateCount;
    std::vector<float>& inc = SecWork.Increments;
    if (inc.size() < static_cast<std::size_t>(count + 1) * kSlots) inc.assign(static_cast<std::size_t>(count + 1) * kSlots, 0.0f);
    std::vector<int32_t>& wallOf = SecWork.IncrementCells;
    if (wallOf.size() < static_cast<std::size_t>(count + 1) * kSlots) wallOf.assign(static_cast<std::size_t>(count + 1) * kSlots, 0);
    const CellListView& cl = Sec.CastCellList;
    const float* U = Sec.U;
    const float* V = Sec.V;
    const float* W = Sec.W;

#pragma omp parallel for schedule(static) if (count >= kParallelFrom)
    for (int32_t q = 1; q <= count; ++q) {
        float* e = inc.data() + static_cast<std::size_t>(q) * kSlots;
        int32_t* walls = wallOf.data() + static_cast<std::size_t>(q) * kSlots;
        std::fill(e, e + kSlots, 0.0f);
        const int32_t m = me.ErosionCandidates[q];
        if (m < 1 || m > cl.Count) continue;
        const int32_t n = ListNode(cl, m);
        const int32_t P = Sec.GridToCell[n];
        if (Sec.CellState[P] <= 0) continue;
        const int32_t Pim = Sec.GridToCell[n - 1], Pip = Sec.GridToCell[n + 1];
        const int32_t Pjm = Sec.GridToCell[n - Sec.IMAX], Pjp = Sec.GridToCell[n + Sec.IMAX];
        const int32_t Pkm = Sec.GridToCell[n - Sec.IJMAX], Pkp = Sec.GridToCell[n + Sec.IJMAX];
        float c[3] = {0.5f * (U[P] + U[Pim]), 0.5f * (V[P] + V[Pjm]), 0.5f * (W[P] + W[Pkm])};
        const float Theta = std::pow(Sec.Temperature[n], tempExp);
        // Check d: wall cell, axis, the direction towards the wall (−1 or +1), the approach
        // component and the value the axis's centre component takes.
        struct Check {
            int32_t wall;
            int axis;
            float sign;
            float approach;
            float replace;
        };
        const Check checks[kSlots] = {{Pim, 0, -1.0f, -U[P], U[P]},  {Pip, 0, 1.0f, U[Pim], U[Pim]},
                                      {Pjm, 1, -1.0f, -V[P], V[P]},  {Pjp, 1, 1.0f, V[Pjm], V[Pjm]},
                                      {Pkm, 2, -1.0f, -W[P], W[P]},  {Pkp, 2, 1.0f, W[Pkm], W[Pkm]}};
        for (int d = 0; d < kSlots; ++d) {
            const Check& ck = checks[d];
            walls[d] = ck.wall;
            if (Sec.CellState[ck.wall] >= 0) continue;
            if (!(ck.sign * c[ck.axis] > 0.0f)) continue;
            const float a = ck.approach;
            c[ck.axis] = ck.replace;
            // Melt leaving the wall's face does not wear it: the check takes its component but
            // adds nothing (the angle polynomial would make the wear negative).
            if (!(a > 0.0f)) continue;
            // The approach and the flow along the wall at the reach.
            const int o1 = (ck.axis + 1) % 3, o2 = (ck.axis + 2) % 3;
            const int at = ck.axis == 0 ? cl.I[m] : ck.axis == 1 ? cl.J[m] : cl.K[m];
            const int away = ck.sign > 0.0f ? -1 : 1;
            const float h = StreamWidth(ck.axis)[at];
            const float reached = ck.sign * ReachFaceVelocity(n, at, ck.axis, away, h, kErosionReach);
            if (!(reached > 0.0f)) continue;
            float along[3];
            ReachCellVelocity(n, at, ck.axis, away, 0.5f * h, kErosionReach, along);
            const float s = std::sqrt(reached * reached + along[o1] * along[o1] + along[o2] * along[o2]);
            const float cosine = std::clamp(reached / s, -1.0f, 1.0f);
            const float th = kHalfPi - std::acos(cosine);
            const float poly = deg[0] * th + deg[1] * th * th + deg[2] * th * th * th + deg[3] * th * th * th * th;
            e[d] = Cme * dt * H * Theta * std::pow(s, vabsn) * poly;
        }
    }
    // Added in list order: a wall cell shared by two candidates gets both.
    float* impact = me.ErosionImpact;
    for (int32_t q = 1; q <= count; ++q) {
        const int32_t m = me.ErosionCandidates[q];
        if (m < 1 || m > cl.Count) continue;
        const int32_t P = Sec.GridToCell[ListNode(cl, m)];
        const float* e = inc.data() + static_cast<std::size_t>(q) * kSlots;
        const int32_t* walls = wallOf.data() + static_cast<std::size_t>(q) * kSlots;
        for (int d = 0; d < kSlots; ++d) {
            if (e[d] == 0.0f) continue;
            impact[walls[d]] += e[d];
            impact[P] += e[d];
        }
    }
}

} // namespace tn::compute
