// The transport of the fields that travel with the melt. Each cell's amount leaves with the melt
// the flow moved out of it in the step (the face melt volumes FluxX/Y/Z, the volume-of-fluid
// transport's own), at the amount per cm³ of melt it sends, and arrives in the cell that melt went
// to. The melt fraction's repairs then change cells without a face flux (a full cell's excess
// handed on, a cell packed full from its neighbours, a nearly dry one emptied into them): the
// melt one cell lost and a neighbour gained is matched between them, with its amount; what stays
// unmatched the repairs removed in one place and made in another, and the melt made takes the
// removed melt's amount. Then the step's gains are added. Explicit and conservative: the sum over
// the cells changes only by the gains, by what leaves the open cells (an outlet), by what a cell
// left dry holds, and by melt the repairs remove beyond what they make.
//
// The implicit upwind form in the face velocities it replaced (1/dt (C − C_old) = Σ_inflow a_X
// (C_X − C), relaxed Jacobi sweeps) is conservative only for full cells in a divergence-free
// flow. Where the melt fills or drains it took the cell as full and ignored what left it, and a
// cell that wetted in the step started from what the wetting carry had copied in from its
// neighbours. On the modules demo it kept about half of the oxide the events entrained and made
// 1.2 (5 mm) to 1.8 (10 mm) times the air the surface took in, shares that followed the grid.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

// Rounds of matching the repairs' melt between neighbours.
constexpr int kMatchRounds = 4;

} // namespace

namespace secondary {

float* ClearedGains() {
    SecWork.EnsureCells(Sec.NCELL);
    float* gain = SecWork.CoefSource.data();
    std::fill(gain, gain + Slots(Sec.NCELL), 0.0f);
    return gain;
}

} // namespace secondary

void CarryWithMelt(float* C, const float* gain, bool perMelt) {
    SecWork.EnsureCells(Sec.NCELL);
    const CellListView& open = Sec.OpenCellList;
    const float* F = Sec.FluidFraction;
    const float* Fo = Sec.FluidFractionOld;
    const float* flux[3] = {Sec.FluxX, Sec.FluxY, Sec.FluxZ};
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    const std::size_t slots = Slots(Sec.NCELL);
    // Per cell: what it held per cm³ of melt (then what the repairs' melt brought it), what it
    // sends per cm³, the melt the fluxes leave it, the melt the repairs gave it (negative: took),
    // its amount per cm³ of melt after the fluxes, and what the repairs gave and took round it.
    float* amount = SecWork.CellWorkReal.data();
    float* leaving = SecWork.CellWorkReal2.data();
    float* melt = SecWork.CoefXP.data();
    float* repaired = SecWork.CoefXM.data();
    float* share = SecWork.CoefYP.data();
    float* gained = SecWork.CoefYM.data();
    float* lost = SecWork.CoefZP.data();
    // 0 outside the open cells, so walls, gates and the ghost layer send and take nothing.
    for (float* a : {amount, leaving, melt, repaired, share, gained, lost}) std::fill(a, a + slots, 0.0f);
    // The amount a cell held at the start; dry then, it held none (what it holds now is the
    // wetting carry's copy).
    const auto held = [&](int32_t c) {
        if (!(Fo[c] >= kWet)) return 0.0f;
        return C[c] * Sec.CellVolume[c] * (perMelt ? Fo[c] : 1.0f);
    };
    const auto heldMelt = [&](int32_t c) { return Fo[c] >= kWet ? Fo[c] * Sec.CellVolume[c] : 0.0f; };
    const auto through = [&](int32_t n, int32_t c, float& in, float& out) {
        in = out = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const float qp = flux[a][c], qm = flux[a][Sec.GridToCell[n - stride[a]]];
            (qp > 0.0f ? out : in) += std::fabs(qp);
            (qm < 0.0f ? out : in) += std::fabs(qm);
        }
    };
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(open, q)];
        if (Fo[c] >= kWet) amount[c] = held(c) / heldMelt(c);
    }
    // What a cell sends per cm³: what it held per cm³; a cell that passes on more melt in the
    // step than it held (a front crossing more than its width, a cell that wets and passes melt
    // on) sends the mix of what it held and what came in, never more than it had.
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t n = ListNode(open, q);
        const int32_t c = Sec.GridToCell[n];
        float in, out;
        through(n, c, in, out);
        const float had = heldMelt(c);
        if (!(out > had)) {
            leaving[c] = amount[c];
            continue;
        }
        float mix = held(c);
        for (int a = 0; a < 3; ++a) {
            const int32_t cp = Sec.GridToCell[n + stride[a]], cm = Sec.GridToCell[n - stride[a]];
            const float qp = flux[a][c], qm = flux[a][cm];
            if (qp < 0.0f) mix -= qp * amount[cp];
            if (qm > 0.0f) mix += qm * amount[cm];
        }
        leaving[c] = mix / std::max(had + in, out);
    }
    // The amount after the fluxes, and the melt the repairs moved.
    int anyRepaired = 0;
#pragma omp parallel for schedule(static) reduction(max : anyRepaired) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t n = ListNode(open, q);
        const int32_t c = Sec.GridToCell[n];
        float in, out, a = held(c);
        through(n, c, in, out);
        for (int x = 0; x < 3; ++x) {
            // Through either face the melt carries its donor's amount per cm³.
            const int32_t cp = Sec.GridToCell[n + stride[x]], cm = Sec.GridToCell[n - stride[x]];
            const float qp = flux[x][c], qm = flux[x][cm];
            a -= qp * (qp > 0.0f ? leaving[c] : leaving[cp]);
            a += qm * (qm > 0.0f ? leaving[cm] : leaving[c]);
        }
        const float left = std::max(0.0f, heldMelt(c) + in - out);
        melt[c] = left;
        repaired[c] = F[c] * Sec.CellVolume[c] - left;
        if (repaired[c] != 0.0f) anyRepaired = 1;
        share[c] = left > kWet * Sec.CellVolume[c] ? std::max(0.0f, a) / left : 0.0f;
    }
    // The repairs' melt, matched between neighbours in rounds: in each, the melt from a cell that
    // lost (l) to one that gained (g) is what l has still to give times what g has still to take,
    // over the larger of what the cells round l have still to take and the cells round g still to
    // give, so neither gives more than it lost nor takes more than it gained, and both reckon it
    // alike. A cell that lost melt keeps its amount per cm³ of the melt it has; one that gained
    // takes the matched melt's amount.
    float* received = amount; // free once the amounts are in `share`
    float* rest = SecWork.CoefZM.data();
    float* next = SecWork.CoefDiag.data();
    std::fill(received, received + slots, 0.0f);
    std::copy(repaired, repaired + slots, rest);
    std::fill(next, next + slots, 0.0f);
    for (int round = 0; anyRepaired != 0 && round < kMatchRounds; ++round) {
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
        for (int32_t q = 1; q <= open.Count; ++q) {
            const int32_t n = ListNode(open, q);
            const int32_t c = Sec.GridToCell[n];
            float g = 0.0f, l = 0.0f;
            for (int x = 0; x < 3; ++x)
                for (const int32_t nb : {Sec.GridToCell[n + stride[x]], Sec.GridToCell[n - stride[x]]}) {
                    g += std::max(0.0f, rest[nb]);
                    l += std::max(0.0f, -rest[nb]);
                }
            gained[c] = g;
            lost[c] = l;
        }
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
        for (int32_t q = 1; q <= open.Count; ++q) {
            const int32_t n = ListNode(open, q);
            const int32_t c = Sec.GridToCell[n];
            const float r = rest[c];
            float moved = 0.0f, got = 0.0f;
            for (int x = 0; x < 3; ++x)
                for (const int32_t nb : {Sec.GridToCell[n + stride[x]], Sec.GridToCell[n - stride[x]]}) {
                    const float o = rest[nb];
                    if (r > 0.0f && o < 0.0f) {
                        const float f = -o * r / std::max(gained[nb], lost[c]);
                        moved += f, got += f * share[nb];
                    } else if (r < 0.0f && o > 0.0f) {
                        moved += -r * o / std::max(gained[c], lost[nb]);
                    }
                }
            next[c] = r > 0.0f ? std::max(0.0f, r - moved) : r < 0.0f ? std::min(0.0f, r + moved) : 0.0f;
            received[c] += got;
        }
        std::swap(rest, next);
    }
    // What is still unmatched the repairs made and removed in different places (a cell packed
    // full from neighbours that also fed others, a full cell's excess that no neighbour could
    // take): what the melt carries is not made or removed with it, so the melt removed that way
    // hands its amount to the melt made, at one amount per cm³ over the casting. (Left in the
    // cells that lost the melt it raised their share many times; taken away with the melt it
    // lost a fifth of the air and up to half the inclusions.)
    const bool parallel = Sec.ParallelSweeps == 1;
    const auto unmatched = [&](bool amounts, int sign) {
        return BlockSum(1, open.Count, parallel, [&](int32_t q) {
            const int32_t c = Sec.GridToCell[ListNode(open, q)];
            const float r = rest[c] * float(sign);
            if (!(r > 0.0f) || !(repaired[c] * float(sign) > 0.0f)) return 0.0;
            return amounts ? double(r) * share[c] : double(r);
        });
    };
    // At most the richest melt removed: the melt a gate's cells overfill with, removed as they are
    // refilled, is much of what is removed and holds nothing.
    float pooled = 0.0f;
    if (anyRepaired != 0) {
        float richest = 0.0f;
#pragma omp parallel for schedule(static) reduction(max : richest) if (open.Count >= kParallelFrom)
        for (int32_t q = 1; q <= open.Count; ++q) {
            const int32_t c = Sec.GridToCell[ListNode(open, q)];
            if (rest[c] < 0.0f && repaired[c] < 0.0f) richest = std::max(richest, share[c]);
        }
        const double made = unmatched(false, 1);
        if (made > 0.0) pooled = std::min(richest, float(unmatched(true, -1) / made));
    }
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t n = ListNode(open, q);
        const int32_t c = Sec.GridToCell[n];
        if (F[c] < kWet) {
            C[c] = 0.0f;
            continue;
        }
        const float vol = Sec.CellVolume[c];
        const float r = repaired[c];
        const float a = r < 0.0f ? share[c] * F[c] * vol : share[c] * melt[c] + received[c] + pooled * rest[c];
        const float value = a / (perMelt ? F[c] * vol : vol) + gain[c];
        C[c] = value < 1e-10f ? 0.0f : value;
    }
}

} // namespace tn::compute
