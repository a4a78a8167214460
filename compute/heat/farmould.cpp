/*
 * Lets a Jacobi solve leave slow mould nodes untouched for several steps while filling, then solve
 * them once over the time gathered. PlanFarMould runs before the solve and decides whether this
 * step holds; FarMouldOf and UnheldSpans describe that decision; UpdateFarMould runs after the
 * solve, measures the changes, adapts the interval and flags the far nodes anew. The state lives
 * in HeatWork, and FarReady says whether its flags may be used. SaveFarMould and LoadFarMould
 * carry it across a restart.
 */
#include "compute/heat/farmould.h"

#include "compute/state/teamsize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tn::compute {

namespace {

// Leaves the node-step counters and FarCount alone, so the summary still has its numbers after
// filling ends.
void Reset(HeatWork& w) {
    w.FarSpansReady = false;
    w.FarReady = false;
    w.FarHold = false;
    w.FarPendingSteps = 0;
    w.FarPendingTime = 0.0;
    w.FarInterval = 1;
}

// A node that may be far: interior mould whose temperature no rule of its own moves (not a
// channel, gate or exotherm) and that the step solves.
bool MouldNode(const HeatModel& m, const std::vector<uint8_t>& exotherm, int32_t n) {
    const HeatGrid& g = m.G;
    const int32_t e = g.EntityOfNode[n];
    if (e == 0 || exotherm[static_cast<std::size_t>(e)] != 0 || g.HeatActive[n] != 1) return false;
    const HeatEntity& ent = m.Entities[static_cast<std::size_t>(e)];
    return ent.Material >= 2 && ent.Material != 5 && ent.Type != 16;
}

} // namespace

void PlanFarMould(HeatModel& m, bool jacobi) {
    HeatWork& w = m.W;
    const HeatScalars& s = m.S;
    // Once filling has finished, FarReady still lets one more plan through. That step does not
    // hold, so the far nodes catch up on their pending time before UpdateFarMould resets the
    // state.
    const bool allowed = jacobi && s.FarMouldTolerance > 0.0f && s.CyclicRun == 0 && m.Dir.On == 0 &&
                         m.Hooks.FloatExothermOn == 0 && (s.FillingFinished == 0 || w.FarReady);
    if (!allowed) {
        Reset(w);
        return;
    }
    w.FarPendingSteps += 1;
    w.FarPendingTime += static_cast<double>(s.TimeStep);
    // The current step is already counted here. With an interval of 4, steps 1 to 3 hold and step
    // 4 solves the far nodes over the time of all four; an interval of 1 never holds.
    w.FarHold = w.FarReady && s.FillingFinished == 0 && w.FarPendingSteps < w.FarInterval;
    const HeatGrid& g = m.G;
    w.FarNodeSteps += static_cast<int64_t>(g.IMAX - 2) * (g.JMAX - 2) * (g.KMAX - 2);
    if (w.FarHold) w.FarHeldNodeSteps += w.FarCount;
}

// Starts the statistics afresh as well, which Reset does not do.
void StartFarMould(HeatWork& w) {
    Reset(w);
    w.FarCount = 0;
    w.FarHeldNodeSteps = 0;
    w.FarNodeSteps = 0;
}

FarMouldStep FarMouldOf(const HeatModel& m) {
    const HeatWork& w = m.W;
    FarMouldStep far;
    if (!w.FarReady || w.FarPendingSteps == 0) return far; // a solve PlanFarMould did not plan
    far.flags = w.FarNode.data();
    far.hold = w.FarHold;
    // Summed in double and narrowed only here, so short steps do not lose time in the sum.
    far.dt = static_cast<float>(w.FarPendingTime);
    return far;
}

// Must run after the solve while OldEnthalpy still holds the values from its start, since the
// change is measured against them.
void UpdateFarMould(HeatModel& m) {
    HeatWork& w = m.W;
    const HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    if (w.FarPendingSteps == 0) return; // not planned: every node was solved
    // Nothing was solved for the far nodes, so flags, interval and pending time carry on to the
    // next step.
    if (w.FarHold) {
        w.FarHold = false;
        return;
    }
    if (s.FillingFinished != 0) {
        Reset(w);
        return;
    }
    const std::size_t count = static_cast<std::size_t>(g.NGRID) + 1;
    // A different grid size makes the old flags meaningless; they start at zero and the pass below
    // counts as a first one.
    if (w.FarNode.size() != count) {
        w.FarNode.assign(count, 0);
        w.FarReady = false;
    }
    // The nodes outside the interior (the domain's faces, which no solve moves) count as quiet.
    std::vector<uint8_t>& quiet = w.FarQuiet;
    quiet.assign(count, 1);
    std::vector<uint8_t> exotherm(m.Entities.size(), 0);
    for (const ExothermEntity& x : m.Exotherms)
        if (x.Entity >= 0 && static_cast<std::size_t>(x.Entity) < exotherm.size())
            exotherm[static_cast<std::size_t>(x.Entity)] = 1;
    const float* T = g.Temperature;
    const float* H0 = g.OldEnthalpy;
    const float* C = g.EffectiveHeatCapacity;
    uint8_t* far = w.FarNode.data();
    const bool ready = w.FarReady;
    // Steps covered by this solve, used to turn a far node's change into a change per step.
    const float held = static_cast<float>(w.FarPendingSteps);
    // The change of each node over this step (the far ones over the time they were held): the
    // solve leaves a mould node's capacity as it was, so it started at H0 / Cm.
    auto change = [T, H0, C](int32_t n) { return C[n] > 0.0f ? std::fabs(T[n] - H0[n] / C[n]) : 0.0f; };

    float worst = 0.0f;
    if (ready) {
        // Planes as threads come free (as PlaneSum deals them).
#pragma omp parallel for schedule(dynamic, 1) reduction(max : worst) if (RunParallel(g.NGRID))
        for (int k = 2; k <= g.KMAX - 1; ++k)
            for (int j = 2; j <= g.JMAX - 1; ++j)
                for (int i = 2; i <= g.IMAX - 1; ++i) {
                    const int32_t n = g.Node(i, j, k);
                    if (far[n] != 0) worst = std::max(worst, change(n));
                }
    }
    const float tol = s.FarMouldTolerance;
    // The interval halves when a far node moved more than the tolerance and doubles, up to the
    // cap, when none moved more than half of it. With a tolerance of 0.2, a worst change of 0.3
    // takes 8 down to 4. Without earlier flags worst is 0, so the interval grows.
    int32_t interval = w.FarInterval;
    if (worst > tol)
        interval = std::max(1, interval / 2);
    else if (worst <= 0.5f * tol)
        interval = std::min(kFarMaxInterval, 2 * interval);
    // Spreads half the tolerance over the new interval: 0.2 and 8 steps allow 0.0125 a step, or
    // 0.1 by the time the node is solved again.
    const float limit = 0.5f * tol / static_cast<float>(interval);

    // A quiet node: mould moving less than `limit` a step, with mould (or the domain's face)
    // on every side.
    const int32_t sx = 1, sy = g.IMAX, sz = g.IJMAX;
    // Planes as threads come free (as PlaneSum deals them).
#pragma omp parallel for schedule(dynamic, 1) if (RunParallel(g.NGRID))
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                // The face test comes first, so a neighbour on the domain's boundary is accepted
                // without asking for its material.
                auto side = [&](int32_t nb, bool face) { return face || MouldNode(m, exotherm, nb); };
                const bool q = MouldNode(m, exotherm, n) &&
                               change(n) / (ready && far[n] != 0 ? held : 1.0f) <= limit &&
                               side(n - sx, i == 2) && side(n + sx, i == g.IMAX - 1) && side(n - sy, j == 2) &&
                               side(n + sy, j == g.JMAX - 1) && side(n - sz, k == 2) && side(n + sz, k == g.KMAX - 1);
                quiet[static_cast<std::size_t>(n)] = q ? 1 : 0;
            }
    // A separate pass, because a flag needs the finished quiet values of all six neighbours, and
    // the pass above still reads the old flags. A far node thus has mould on its sides and around
    // those neighbours too, up to the domain's faces.
    int64_t farCount = 0;
    // Planes as threads come free (as PlaneSum deals them).
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : farCount) if (RunParallel(g.NGRID))
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                const uint8_t* qn = quiet.data() + n;
                const bool f = qn[0] != 0 && qn[-sx] != 0 && qn[sx] != 0 && qn[-sy] != 0 && qn[sy] != 0 &&
                               qn[-sz] != 0 && qn[sz] != 0;
                far[n] = f ? 1 : 0;
                farCount += f ? 1 : 0;
            }
    w.FarInterval = interval;
    w.FarCount = farCount;
    // The cached row spans were built from the old flags.
    w.FarSpansReady = false;
    w.FarReady = true;
    w.FarPendingSteps = 0;
    w.FarPendingTime = 0.0;
}

namespace {

// The scalars of the state, then one byte a node.
struct FarScalars {
    int32_t interval, pendingSteps;
    double pendingTime;
    int64_t count, heldNodeSteps, nodeSteps;
};

} // namespace

std::vector<unsigned char> SaveFarMould(const HeatWork& w) {
    std::vector<unsigned char> out;
    // An empty result means there is no state worth keeping.
    if (!w.FarReady) return out;
    const FarScalars f{w.FarInterval, w.FarPendingSteps, w.FarPendingTime, w.FarCount, w.FarHeldNodeSteps,
                       w.FarNodeSteps};
    out.resize(sizeof f + w.FarNode.size());
    std::memcpy(out.data(), &f, sizeof f);
    std::memcpy(out.data() + sizeof f, w.FarNode.data(), w.FarNode.size());
    return out;
}

bool LoadFarMould(HeatWork& w, const std::vector<unsigned char>& bytes, std::size_t nodes) {
    FarScalars f;
    // All checks come before the first write to w, so a false return leaves it unchanged.
    if (bytes.size() != sizeof f + nodes) return false;
    std::memcpy(&f, bytes.data(), sizeof f);
    // Pending steps stay below the interval, because the step that reaches it solves and clears
    // them. The negated time test also rejects NaN.
    if (f.interval < 1 || f.interval > kFarMaxInterval || f.pendingSteps < 0 || f.pendingSteps >= f.interval ||
        !(f.pendingTime >= 0.0) || f.count < 0 || f.heldNodeSteps < 0 || f.nodeSteps < f.heldNodeSteps)
        return false;
    for (std::size_t n = 0; n < nodes; ++n)
        if (bytes[sizeof f + n] > 1) return false;
    // Also drops cached spans and any hold left from before the load.
    StartFarMould(w);
    w.FarNode.assign(bytes.begin() + static_cast<std::ptrdiff_t>(sizeof f), bytes.end());
    w.FarInterval = f.interval;
    w.FarPendingSteps = f.pendingSteps;
    w.FarPendingTime = f.pendingTime;
    w.FarCount = f.count;
    w.FarHeldNodeSteps = f.heldNodeSteps;
    w.FarNodeSteps = f.nodeSteps;
    w.FarReady = true;
    return true;
}

// Gives one span per interior row, rebuilt only after the flags have changed. The pointer stays
// valid until the span vector is resized.
const UnheldSpan* UnheldSpans(HeatModel& m) {
    HeatWork& w = m.W;
    if (!w.FarSpansReady) {
        const HeatGrid& g = m.G;
        const int rowsPerPlane = g.JMAX - 2;
        const int32_t rows = static_cast<int32_t>(g.KMAX - 2) * rowsPerPlane;
        w.FarRowSpans.resize(static_cast<std::size_t>(std::max(rows, 0)));
        const uint8_t* far = w.FarNode.data();
#pragma omp parallel for schedule(static) if (RunParallel(g.NGRID))
        for (int32_t r = 0; r < rows; ++r) {
            // Row r is node row j = 2 + r mod rowsPerPlane in plane k = 2 + r / rowsPerPlane, and
            // base + i is its node i. Starting with first = IMAX and last = 1 makes a fully held
            // row an empty range.
            UnheldSpan s{g.Node(0, 2 + r % rowsPerPlane, 2 + r / rowsPerPlane), g.IMAX, 1};
            for (int i = 2; i <= g.IMAX - 1; ++i)
                if (far[s.base + i] == 0) {
                    // The span runs from the first to the last unheld node and may enclose far
                    // ones: unheld nodes 4 and 7 give 4 to 7, with 5 and 6 inside.
                    s.first = std::min(s.first, i);
                    s.last = i;
                }
            w.FarRowSpans[static_cast<std::size_t>(r)] = s;
        }
        w.FarSpansReady = true;
    }
    return w.FarRowSpans.data();
}

std::string FarMouldSummary(const HeatWork& w) {
    // No text when nothing was held, which also keeps the share from dividing by zero.
    if (w.FarHeldNodeSteps == 0 || w.FarNodeSteps == 0) return {};
    const double share = 100.0 * static_cast<double>(w.FarHeldNodeSteps) / static_cast<double>(w.FarNodeSteps);
    char line[200];
    std::snprintf(line, sizeof line,
                  "Far mould while filling: %.1f %% of the node-steps held (solved every %d steps at most, "
                  "%lld far nodes at the end).",
                  share, kFarMaxInterval, static_cast<long long>(w.FarCount));
    return line;
}

} // namespace tn::compute
