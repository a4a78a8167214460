// The stream mask of the gates in centrifugal casting: the cells whose melt has just left a
// gate and is not yet carried by the mould.
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tn::compute {

namespace {

// Material 1 marks a cast entity; the node must be a valid grid node.
inline bool Cast(const ProcessStepState& s, int32_t n) { return s.EntityMaterial[s.EntityOfNode[n]] == 1; }

// Marks cells along `axis` in `dir` after (i, j, k) while the candidate and the node beyond it
// are both cast, within the interior.
void InwardWalk(const ProcessStepState& s, int8_t* mask, int i, int j, int k, int axis, int dir) {
    const int stride[3] = {1, s.IMAX, s.IJMAX};
    const int last[3] = {s.IMAX - 1, s.JMAX - 1, s.KMAX - 1};
    int idx[3] = {i, j, k};
    int32_t n = i + s.IMAX * (j - 1) + s.IJMAX * (k - 1);
    for (;;) {
        const int cand = idx[axis] + dir;
        // Staying within 2..last keeps the node beyond the candidate inside the grid as well.
        if (cand < 2 || cand > last[axis]) return;
        const int32_t nc = n + dir * stride[axis];
        // Looking one node ahead leaves the last cast cell before a wall unmarked: from 2 upwards
        // with cast nodes 3..6, cells 3, 4 and 5 are set.
        if (!Cast(s, nc) || !Cast(s, nc + dir * stride[axis])) return;
        mask[s.GridToCell[nc]] = 1;
        idx[axis] = cand;
        n = nc;
    }
}

// One-based node number, i running fastest: with IMAX = 10 and IJMAX = 50, (3, 2, 2) is 3 + 10 +
// 50 = 63.
inline int32_t NodeOf(const ProcessStepState& s, int32_t m) {
    return s.CastListI[m] + s.IMAX * (s.CastListJ[m] - 1) + s.IJMAX * (s.CastListK[m] - 1);
}

} // namespace

// Builds the mask afresh: cells in front of open gate faces first, then either the static-gate
// pruning or the cells in front of the gate entities.
void BuildGateStreamMask() {
    ProcessStepState& s = Proc;
    CentrifugalState& c = Centrifugal;
    // Storage is created on first use and owned by MaskStore; a pointer already set is reused and
    // must cover NCELL + 1 entries.
    if (!c.GateStreamMask) {
        c.MaskStore.assign(static_cast<std::size_t>(s.NCELL) + 1, 0);
        c.GateStreamMask = c.MaskStore.data();
    }
    int8_t* mask = c.GateStreamMask;
    std::fill(mask, mask + s.NCELL + 1, int8_t{0});
    for (std::size_t g = 1; g < s.Gates.size(); ++g) {
        const InflowFace& gate = s.Gates[g];
        if (gate.Face < 1 || gate.Face > 6) continue;
        // Faces pair up by axis, odd for the low side and even for the high side: face 4 is axis
        // 1, high side, walking in direction -1.
        const int axis = (gate.Face - 1) / 2;
        const bool minFace = (gate.Face % 2) == 1;
        const int dir = minFace ? 1 : -1;
        const int ghost[3] = {minFace ? 1 : s.IMAX, minFace ? 1 : s.JMAX, minFace ? 1 : s.KMAX};
        const int first[3] = {minFace ? 2 : s.IMAX - 1, minFace ? 2 : s.JMAX - 1, minFace ? 2 : s.KMAX - 1};
        // Gate ranges are zero-based and inclusive, node indices one-based.
        for (int b = gate.B0 + 1; b <= gate.B1 + 1; ++b) {
            for (int a = gate.A0 + 1; a <= gate.A1 + 1; ++a) {
                int gi[3], fi[3];
                // The two remaining axes in ascending order, so a always runs along the lower one.
                const int t1 = axis == 0 ? 1 : 0, t2 = axis == 2 ? 1 : 2;
                gi[axis] = ghost[axis], fi[axis] = first[axis];
                gi[t1] = fi[t1] = a;
                gi[t2] = fi[t2] = b;
                if (a < 1 || b < 1 || gi[0] > s.IMAX || gi[1] > s.JMAX || gi[2] > s.KMAX) continue;
                const int32_t cg = s.GridToCell[gi[0] + s.IMAX * (gi[1] - 1) + s.IJMAX * (gi[2] - 1)];
                // Parts of the face whose boundary cell is not in a positive state contribute
                // nothing.
                if (cg <= 0 || s.CellState[cg] <= 0) continue;
                mask[s.GridToCell[fi[0] + s.IMAX * (fi[1] - 1) + s.IJMAX * (fi[2] - 1)]] = 1;
                InwardWalk(s, mask, fi[0], fi[1], fi[2], axis, dir);
            }
        }
    }
    // With static gates the gate entities below are not used; the mask is pruned and extended by
    // distance from the gate axes instead.
    if (s.StaticGateOn == 1) {
        SetSGProtectGate();
        return;
    }
    for (const GateEntityInflow& e : s.GateEntities) {
        if (e.Kind < 1 || e.Kind > 6) continue;
        const int axis = (e.Kind - 1) / 2;
        const int dir = (e.Kind % 2) == 1 ? 1 : -1;
        const int stride[3] = {1, s.IMAX, s.IJMAX};
        for (std::size_t q = 0; q < e.I.size(); ++q) {
            int idx[3] = {e.I[q], e.J[q], e.K[q]};
            // Here the listed cell belongs to the gate itself, so marking begins one cell further
            // along the direction, and only if that node is cast.
            const int32_t n = idx[0] + s.IMAX * (idx[1] - 1) + s.IJMAX * (idx[2] - 1) + dir * stride[axis];
            idx[axis] += dir;
            if (!Cast(s, n)) continue;
            mask[s.GridToCell[n]] = 1;
            InwardWalk(s, mask, idx[0], idx[1], idx[2], axis, dir);
        }
    }
}

void SetSGProtectGate() {
    ProcessStepState& s = Proc;
    CentrifugalState& c = Centrifugal;
    int8_t* mask = c.GateStreamMask;
    // Does nothing until BuildGateStreamMask has provided the mask.
    if (!mask) return;
    // Borrows WorkIndexList as scratch, overwriting its contents. A mark of 0 is outside the
    // stream, -1 is a stream cell not yet reached by melt, and 1 is reached.
    int32_t* mark = WorkIndexList;
    std::fill(mark, mark + s.NCELL + 1, 0);
    const int32_t count = s.NCASTCELL;
    const int32_t gates = static_cast<int32_t>(c.Gates.size()) - 1;
    const int32_t off[6] = {1, -1, s.IMAX, -s.IMAX, s.IJMAX, -s.IJMAX};
    const float reach = c.SafetyFactor;
#pragma omp parallel for schedule(static) if (count > 4096)
    // Each iteration writes the mask and mark of its own cell, so the threads need no locking.
    for (int32_t m = 1; m <= count; ++m) {
        const int32_t n = NodeOf(s, m);
        const int32_t cell = s.GridToCell[n];
        if (cell <= 0 || s.CellState[cell] < 0) continue;
        // Gates are stored from index 1; with none, every cell visited counts as near the rotating
        // part and is cleared.
        bool nearRotating = gates < 1;
        for (int d = 0; d < 6 && !nearRotating; ++d) {
            const int32_t e = s.EntityOfNode[n + off[d]];
            if (e >= 0 && static_cast<std::size_t>(e) < c.RotatingEntityFlag.size() && c.RotatingEntityFlag[e] == 1)
                nearRotating = true;
        }
        if (nearRotating) {
            mask[cell] = 0;
        } else {
            const float p[3] = {c.CellCentreX[s.CastListI[m]], c.CellCentreY[s.CastListJ[m]], c.CellCentreZ[s.CastListK[m]]};
            bool inside = false;
            for (int32_t g = 1; g <= gates && !inside; ++g) {
                const CentrifugalGate& gate = c.Gates[g];
                const float r[3] = {p[0] - gate.Origin[0], p[1] - gate.Origin[1], p[2] - gate.Origin[2]};
                const float K = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) + 1e-10f;
                // Rounding can take the cosine past 1 on the axis itself; the axis is inside.
                const float cosine =
                    std::clamp((r[0] * gate.Direction[0] + r[1] * gate.Direction[1] + r[2] * gate.Direction[2]) / K, -1.0f, 1.0f);
                // Perpendicular distance to the gate axis, taking Direction as a unit vector:
                // offset (3, 4, 0) and direction (1, 0, 0) give K = 5, cosine 0.6 and distance 4.
                // The axis extends both ways from the origin.
                const float dist = K * std::sin(std::acos(cosine));
                inside = dist >= 0.0f && dist <= reach * gate.Radius;
            }
            if (inside) {
                // Cells already in the stream stay; others join only if they were empty in the old
                // fraction field.
                if (mask[cell] == 0 && FluidFractionOld[cell] < s.FEmpty) mask[cell] = 1;
            } else {
                mask[cell] = 0;
            }
        }
        if (mask[cell] == 1) mark[cell] = -1;
    }
    // Flood from melt in the gate entities through the stream cells.
    for (int32_t m = 1; m <= count; ++m) {
        const int32_t n0 = NodeOf(s, m);
        const int32_t c0 = s.GridToCell[n0];
        if (c0 <= 0 || mark[c0] != -1) continue;
        bool fed = false;
        for (int d = 0; d < 6 && !fed; ++d) {
            const int32_t cn = s.GridToCell[n0 + off[d]];
            // A seed needs a neighbour in state -4 that holds at least FEmpty of melt.
            fed = cn > 0 && s.CellState[cn] == -4 && FluidFraction[cn] >= s.FEmpty;
        }
        if (!fed) continue;
        mark[c0] = 1;
        // CellTag serves as a queue of nodes, restarted for each seed. Marking a cell before it is
        // queued means it enters once, so the queue cannot outgrow the number of stream cells.
        int32_t head = 1, tail = 1;
        CellTag[1] = n0;
        while (head <= tail) {
            const int32_t n = CellTag[head++];
            for (int d = 0; d < 6; ++d) {
                const int32_t nb = n + off[d];
                if (nb < 1 || nb > s.NGRID) continue;
                const int32_t cn = s.GridToCell[nb];
                if (cn > 0 && s.CellState[cn] == 1 && mark[cn] == -1) {
                    mark[cn] = 1;
                    CellTag[++tail] = nb;
                }
            }
        }
    }
#pragma omp parallel for schedule(static) if (count > 4096)
    for (int32_t m = 1; m <= count; ++m) {
        const int32_t cell = s.GridToCell[NodeOf(s, m)];
        // Stream cells the melt did not reach drop out of the mask.
        if (cell > 0 && mark[cell] == -1) mask[cell] = 0;
    }
}

} // namespace tn::compute
