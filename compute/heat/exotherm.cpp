/*
 * Adds exothermic heat to the node sources and lays a moving held zone over the grid. SetExotherm
 * keeps its state in IgnitionTime, where a negative value means not yet lit; SetDirectionSol
 * advances Dir.Displacement, then rewrites the mask and the face conductances in the zone. Both
 * accumulate, one into HeatSource and the other into the displacement, so a second call in the
 * same step counts that step twice. Grid temperatures are relative to ReferenceTemperature while
 * ignition temperatures are absolute, hence the added tref.
 */
#include "compute/heat/exotherm.h"

#include "compute/heat/heatkernel.h"
#include "compute/heat/properties.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

// Picks the run scalar that a table is looked up by; an unlisted kind reads the table at 0.
float KeyOf(const HeatScalars& s, int32_t kind) {
    switch (kind) {
    case 0:
        return s.CycleTime;
    case 1:
        return s.FillingRatio;
    case 2:
        return s.SolidifiedRatio;
    default:
        return 0.0f;
    }
}

} // namespace

void SetExotherm(HeatModel& m) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const float tref = s.ReferenceTemperature, now = s.CycleTime;
    for (ExothermEntity& x : m.Exotherms) {
        // The shorter list sets the length, so a node without an ignition slot is passed over.
        const int32_t nn = static_cast<int32_t>(std::min(x.Nodes.size(), x.IgnitionTime.size()));
        const int32_t* nodes = x.Nodes.data();
        float* t0 = x.IgnitionTime.data();
#pragma omp parallel for schedule(static) if (RunParallel(g.NGRID))
        for (int32_t q = 0; q < nn; ++q)
            if (t0[q] < 0.0f && tref + g.Temperature[nodes[q]] >= x.IgnitionTemperature) t0[q] = now;
    }
    // A second pass after ignition, so a node lit in this step already releases heat in it, at
    // time 0 since ignition.
    for (ExothermEntity& x : m.Exotherms) {
        const int32_t nn = static_cast<int32_t>(std::min(x.Nodes.size(), x.IgnitionTime.size()));
        const int32_t* nodes = x.Nodes.data();
        const float* t0 = x.IgnitionTime.data();
        if (x.Heat.empty()) continue;
#pragma omp parallel for schedule(static) if (RunParallel(g.NGRID))
        for (int32_t q = 0; q < nn; ++q) {
            // The negated test also drops NaN. A node lit at 12 with a burn time of 30 heats up to
            // and including 42.
            if (!(t0[q] >= 0.0f) || now - t0[q] > x.BurnTime) continue;
            const int32_t n = nodes[q];
            const float key = x.Kind == 0 ? now - t0[q] : x.Kind == 3 ? tref + g.Temperature[n] : 0.0f;
            // The addition is not atomic, so a node may stand only once in an entity's list.
            // Entities run one after another and may share nodes.
            g.HeatSource[n] += Lookup(x.Heat, key);
        }
    }
}

void SetDirectionSol(HeatModel& m) {
    HeatGrid& g = m.G;
    HeatLinks& l = m.L;
    DirectionalSolidification& d = m.Dir;
    const HeatScalars& s = m.S;
    // Cleared before the early returns, so a zone that has left the grid leaves no node held.
    std::fill(d.Mask, d.Mask + g.NGRID + 1, uint8_t{0});
    const float v = d.Velocity.empty() ? 0.0f : Lookup(d.Velocity, KeyOf(s, d.Velocity.dependency));
    // Advances even when the direction is invalid or the zone lies outside the grid.
    d.Displacement += v * s.TimeStep;
    d.TimeStepLimit = 1e10f;
    if (d.Direction < 1 || d.Direction > 6) return;
    // Directions pair up by axis: 1 and 2 give x, 3 and 4 give y, 5 and 6 give z.
    const int axis = (d.Direction - 1) / 2;
    const float hi = d.ZoneEnd + d.Displacement, lo = d.ZoneStart + d.Displacement;
    const float* c = axis == 0 ? g.XMesh : axis == 1 ? g.YMesh : g.ZMesh;
    const float* w = axis == 0 ? g.DX : axis == 1 ? g.DY : g.DZ;
    const int mx = axis == 0 ? g.IMAX : axis == 1 ? g.JMAX : g.KMAX;
    for (int q = 2; q <= mx; ++q)
        d.TimeStepLimit = std::min(d.TimeStepLimit, w[q] / (std::fabs(v) + 1e-10f));
    if ((hi < c[1] && lo < c[1]) || (hi > c[mx - 1] && lo > c[mx - 1])) return;
    // Finds the cell q with c[q − 1] < x <= c[q], clamped to the interior. With c[1] = 0, c[2] =
    // 10 and c[3] = 20, 10 lands in cell 2 and 10.5 in cell 3.
    auto indexOf = [&](float x) {
        if (x < c[1]) return 2;
        if (x > c[mx - 1]) return mx - 1;
        for (int q = 2; q <= mx - 1; ++q)
            if (c[q - 1] < x && x <= c[q]) return q;
        return 2;
    };
    // Ordered by min and max, so the zone's start may lie above its end.
    const int a0 = std::min(indexOf(lo), indexOf(hi)), a1 = std::max(indexOf(lo), indexOf(hi));
    d.HeldTemperature =
        (d.Temperature.empty() ? 0.0f : Lookup(d.Temperature, KeyOf(s, d.Temperature.dependency))) -
        s.ReferenceTemperature;
    const float h = d.Htc.empty() ? 0.0f : Lookup(d.Htc, KeyOf(s, d.Htc.dependency));
    // A vanishing coefficient becomes a huge resistance, which nearly closes the face without
    // dividing by zero.
    const float res = h <= 1e-10f ? 1e10f : 1.0f / h;
    int lo3[3] = {2, 2, 2}, hi3[3] = {g.IMAX - 1, g.JMAX - 1, g.KMAX - 1};
    lo3[axis] = a0;
    hi3[axis] = a1;
    const bool cyclic = s.CyclicRun != 0;
    // Serial: a void neighbour's mask is written from the node beside it.
    for (int k = lo3[2]; k <= hi3[2]; ++k)
        for (int j = lo3[1]; j <= hi3[1]; ++j)
            for (int i = lo3[0]; i <= hi3[0]; ++i) {
                const int32_t n = g.Node(i, j, k);
                const int idx[3] = {i, j, k};
                for (int b = 0; b < 3; ++b) {
                    if (b == axis) continue;
                    const int32_t stride = b == 0 ? 1 : b == 1 ? g.IMAX : g.IJMAX;
                    const float* width = b == 0 ? g.DX : b == 1 ? g.DY : g.DZ;
                    // Only the lower neighbour is examined, so a pair of nodes is met once, from
                    // its upper node.
                    const int32_t nb = n - stride;
                    const int32_t pn = g.EntityOfNode[n], pb = g.EntityOfNode[nb];
                    if (pn == pb) continue;
                    float wn = width[idx[b]], wb = width[idx[b] - 1];
                    if (m.Entities[static_cast<std::size_t>(pn)].Material == 0) {
                        d.Mask[n] = 1;
                        wn = 0.0f;
                    } else if (m.Entities[static_cast<std::size_t>(pb)].Material == 0) {
                        d.Mask[nb] = 1;
                        wb = 0.0f;
                    } else {
                        // Neither side is void, so the link between the two materials stays as it
                        // was.
                        continue;
                    }
                    const float sn = wn > 0.0f ? 0.5f * wn / g.Conductivity[n] : 0.0f;
                    const float sb = wb > 0.0f ? 0.5f * wb / g.Conductivity[nb] : 0.0f;
                    // For a half cell of 0.5 · 10 / 0.1 = 50 and h = 0.02, the resistances add to
                    // 100 and the face carries 0.01.
                    const float gface = 1.0f / (sn + sb + res);
                    float* lower = b == 0 ? l.FaceHtcX : b == 1 ? l.FaceHtcY : l.FaceHtcZ;
                    if (!cyclic) {
                        lower[n] = gface;
                    } else {
                        float* upper = b == 0 ? l.FaceHtcXPlus : b == 1 ? l.FaceHtcYPlus : l.FaceHtcZPlus;
                        // A cyclic run stores the face twice, each time divided by the width of
                        // the node it is stored for.
                        lower[n] = gface / width[idx[b]];
                        upper[nb] = gface / width[idx[b] - 1];
                    }
                }
            }
}

} // namespace tn::compute
