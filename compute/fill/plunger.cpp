/*
 * Prepares a piston that pushes melt through a sleeve: it finds the grid lines the piston acts on,
 * pours the starting melt and places the channels that travel with the piston. InitPlungerInlet
 * pours by flood fill, level plane and volume correction, in that order. PlungerEntSolid, the
 * heat-only set-up, fills the cast cells instead and moves the piston at once by its whole stroke.
 * Both share BuildPlungerGeometry, which fixes direction and axis widths before lines or channels
 * are built. Results go to the global Fill.Plunger, whose line arrays count from 1.
 */
#include "compute/fill/plunger.h"

#include "compute/fill/balance.h"
#include "compute/fill/basin.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tn::compute {

namespace tn_plunger_detail {
std::string NegativeStroke(float stroke) {
    return "Warning: plunger: the melt volume exceeds the cast volume (stroke " + std::to_string(stroke) +
           " cm); the piston stays at its start.\n";
}
} // namespace tn_plunger_detail

namespace {

inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}

// Inverse of NodeOf. With IMAX 6 and IJMAX 30, node 74 gives k = 73 / 30 + 1 = 3, j = 13 / 6 + 1 =
// 3 and i = 74 - 12 - 60 = 2. The m - 1 keeps the last node of a layer in it: node 30 gives 29 /
// 30 + 1 = 1.
inline void IndexOf(int32_t m, int& i, int& j, int& k) {
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    k = (m - 1) / ij + 1;
    j = (m - 1 - (k - 1) * ij) / imax + 1;
    i = m - (j - 1) * imax - (k - 1) * ij;
}

// Directions 1 and 2 give x, 3 and 4 y, 5 and 6 z; the odd one of each pair is the plus direction.
// An unset 0 also gives x, as integer division truncates toward zero, so the builders test the
// range of PLUNGER_DIR themselves.
inline int Axis() {
    return (Fill.Plunger.PLUNGER_DIR - 1) / 2;
}
inline bool Plus() {
    return Fill.Plunger.PLUNGER_DIR % 2 == 1;
}
inline int32_t Stride(int axis) {
    return axis == 0 ? 1 : (axis == 1 ? FieldSizes.IMAX : FieldSizes.IJMAX);
}

// Node of a line at position a along the motion axis.
inline int32_t LineNode(int32_t base, int a) {
    const int axis = Axis();
    return axis == 0 ? base + a : base + Stride(axis) * (a - 1);
}

// With IMAX 6 and IJMAX 30, point (4, 3, 3) on an x line gives NodeOf(1, 3, 3) - 1 = 72, and
// LineNode(72, 4) returns 76, the point's own node. All points of a line share one base.
inline int32_t BaseOf(const int p[3]) {
    const int axis = Axis();
    int q[3] = {p[0], p[1], p[2]};
    q[axis] = 1;
    return NodeOf(q[0], q[1], q[2]) - (axis == 0 ? 1 : 0);
}

inline const float* Widths(int axis) {
    return axis == 0 ? CellWidthX : (axis == 1 ? CellWidthY : CellWidthZ);
}
inline float* AreaFrac(int axis) {
    return axis == 0 ? AreaFractionX : (axis == 1 ? AreaFractionY : AreaFractionZ);
}

// The two transverse axes of the motion axis in the order of the mid-plane pass (outer, inner).
inline void Transverse(int axis, int& outer, int& inner) {
    if (axis == 0)
        outer = 2, inner = 1;
    else if (axis == 1)
        outer = 0, inner = 2;
    else
        outer = 1, inner = 0;
}

// Reads the live entity map: a node that PlungerEntSolid has turned into piston is no longer
// sleeve, so the lines must be built before the piston is moved.
inline bool InSleeve(int32_t m) {
    return EntityOfNode[m] == Fill.Plunger.PLUNGER_SLEEVE;
}

// Open area fraction of a node's downstream face along the motion axis.
inline float DownstreamFraction(int32_t m) {
    // A fraction is stored with the cell on the low side of its face. In plus motion the
    // downstream face is the node's own entry, in minus motion that of the next lower node along
    // the axis.
    const int axis = Axis();
    return Plus() ? AreaFrac(axis)[GridToCell[m]] : AreaFrac(axis)[GridToCell[m - Stride(axis)]];
}

inline float TransverseWidths(const int p[3]) {
    int o, in;
    Transverse(Axis(), o, in);
    return Widths(o)[p[o]] * Widths(in)[p[in]];
}

// The four transverse neighbours of a node.
template <class F> bool AnyTransverse(int32_t m, F f) {
    int o, in;
    Transverse(Axis(), o, in);
    const int32_t so = Stride(o), si = Stride(in);
    return f(m + so) || f(m - so) || f(m + si) || f(m - si);
}

EntityRecord& EntityChecked(int e, const char* what) {
    if (e < 0 || e >= int(Fill.Entities.size()))
        throw RunFault(std::string("plunger: the ") + what + " entity " + std::to_string(e) +
                       " does not exist");
    return Fill.Entities[size_t(e)];
}

// Distance of a node from the plane through p0 with normal n, which must not be zero. The sign is
// dropped, so the result ranks nodes by height only if the plane lies outside the grid.
float Height(int32_t m, const float n[3], const float p0[3]) {
    int i, j, k;
    IndexOf(m, i, j, k);
    const float d = n[0] * (Fill.XI[i] - p0[0]) + n[1] * (Fill.YJ[j] - p0[1]) + n[2] * (Fill.ZK[k] - p0[2]);
    return std::fabs(d) / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

using FillList = std::vector<std::pair<int32_t, float>>;

// Indexed by cell; FloodFillSleeve clears it for each fill and AddFillNeighbours sets it.
std::vector<uint8_t> Mark;

// Queues the neighbours of m that are cast, still empty and not yet queued. The index tests keep
// the walk off the outer node layer: from i = 2 there is no step to i = 1.
void AddFillNeighbours(int32_t m, const float n[3], const float p0[3], FillList& list) {
    int i, j, k;
    IndexOf(m, i, j, k);
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    const struct {
        bool ok;
        int32_t node;
    } nb[6] = {{i != 2, m - 1},    {i != FieldSizes.IMAX - 1, m + 1},
               {j != 2, m - imax}, {j != FieldSizes.JMAX - 1, m + imax},
               {k != 2, m - ij},   {k != FieldSizes.KMAX - 1, m + ij}};
    for (const auto& x : nb) {
        if (!x.ok) continue;
        const int32_t c = GridToCell[x.node];
        if (EntityMaterial[EntityOfNode[x.node]] != 1 || Mark[size_t(c)] || FluidFraction[c] >= FMIN)
            continue;
        // Marked on queuing, not on filling, so a cell reached from several sides enters the list
        // once and its volume is added once.
        Mark[size_t(c)] = 1;
        list.emplace_back(x.node, Height(x.node, n, p0));
    }
}

// The test receives a cell number and decides what is sought: FillLevelPlane asks for a full
// neighbour, CorrectInitialFill for an empty one.
bool FullInteriorNeighbour(int32_t m, bool (*test)(int32_t)) {
    int i, j, k;
    IndexOf(m, i, j, k);
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    const struct {
        bool ok;
        int32_t node;
    } nb[6] = {{i != FieldSizes.IMAX - 1, m + 1},    {i != 2, m - 1},
               {j != FieldSizes.JMAX - 1, m + imax}, {j != 2, m - imax},
               {k != FieldSizes.KMAX - 1, m + ij},   {k != 2, m - ij}};
    for (const auto& x : nb)
        if (x.ok && test(GridToCell[x.node])) return true;
    return false;
}

} // namespace

// Takes the index box of the sleeve and needs PLUNGER_DIR and PlungerAxisWidth set beforehand. The
// local mark first holds the cells of mid-plane lines and is later cleared and reused for the
// sleeve cells ahead of the piston.
void BuildPlungerFaces(int imin, int imax, int jmin, int jmax, int kmin, int kmax) {
    PlungerFaceState& p = Fill.Plunger;
    const int axis = Axis();
    if (p.PLUNGER_DIR < 1 || p.PLUNGER_DIR > 6) {
        p.NPLUNGERFACE = 0;
        return;
    }
    const int lo3[3] = {imin, jmin, kmin}, hi3[3] = {imax, jmax, kmax};
    const int lo = lo3[axis], hi = hi3[axis];
    int o, in;
    Transverse(axis, o, in);
    std::vector<uint8_t> mark(size_t(FieldSizes.NCELL) + 1, 0);
    // Sized on every call: the wall pass may append one line per wall cell.
    p.PlungerFaceBase.assign(1, 0), p.PlungerFaceArea.assign(1, 0.0f);
    const auto append = [&](int32_t base, float area) {
        p.PlungerFaceBase.push_back(base);
        p.PlungerFaceArea.push_back(area);
    };
    // 2: mid-plane pass.
    const int a0 = int(float(lo + hi) * 0.5f);
    // Each sleeve node on the middle plane of the box starts one line; for lo 3 and hi 8 that
    // plane is int(5.5) = 5. The sleeve cells of the line are marked, so the wall pass adds only
    // what this plane missed.
    for (int u = lo3[o]; u <= hi3[o]; ++u)
        for (int v = lo3[in]; v <= hi3[in]; ++v) {
            int pt[3];
            pt[axis] = a0, pt[o] = u, pt[in] = v;
            const int32_t m = NodeOf(pt[0], pt[1], pt[2]);
            if (!InSleeve(m)) continue;
            const int32_t base = BaseOf(pt);
            append(base, TransverseWidths(pt) * DownstreamFraction(m));
            for (int a = lo; a <= hi; ++a)
                if (InSleeve(LineNode(base, a))) mark[size_t(GridToCell[LineNode(base, a)])] = 1;
        }
    // 3: wall pass (the axis innermost).
    for (int u = lo3[o]; u <= hi3[o]; ++u)
        for (int v = lo3[in]; v <= hi3[in]; ++v)
            for (int a = lo; a <= hi; ++a) {
                int pt[3];
                pt[axis] = a, pt[o] = u, pt[in] = v;
                const int32_t m = NodeOf(pt[0], pt[1], pt[2]), c = GridToCell[m];
                if (!InSleeve(m) || mark[size_t(c)]) continue;
                if (!AnyTransverse(m, [&](int32_t x) { return mark[size_t(GridToCell[x])] != 0; })) continue;
                const float frac = DownstreamFraction(m);
                if (!(Fill.VolumeFrac[c] < FFULL) || !(frac > kFaceOpen)) continue;
                append(BaseOf(pt), TransverseWidths(pt) * frac);
            }
    p.NPLUNGERFACE = int32_t(p.PlungerFaceBase.size()) - 1;
    const size_t n1 = size_t(p.NPLUNGERFACE) + 1;
    p.PlungerFaceFirst.assign(n1, -1), p.PlungerFaceLast.assign(n1, 0), p.PlungerFaceAxis.assign(n1, 0);
    p.PlungerFaceCover.assign(n1, 0.0f);
    // 4, 5: piston scan.
    std::fill(mark.begin(), mark.end(), uint8_t(0));
    const bool plus = Plus();
    const int step = plus ? 1 : -1;
    const int far = plus ? hi : lo;
    // Before any motion the front lies in the piston's own cell, one step behind the first sleeve
    // position, and covers its full width.
    const auto front = [&](int32_t n, int a) {
        p.PlungerFaceFirst[size_t(n)] = a;
        p.PlungerFaceAxis[size_t(n)] = a - step;
        p.PlungerFaceCover[size_t(n)] = p.PlungerAxisWidth[size_t(a - step)];
    };
    for (int32_t n = 1; n <= p.NPLUNGERFACE; ++n) {
        const int32_t base = p.PlungerFaceBase[size_t(n)];
        p.PlungerFaceLast[size_t(n)] = far;
        // Contact is a sleeve node with piston directly behind it in the direction of motion. The
        // scan runs upward for both directions and takes the first hit; the sleeve cells from
        // there to the far end are marked for step 6.
        for (int a = lo; a <= hi; ++a) {
            const int32_t m = LineNode(base, a);
            if (!InSleeve(m) || EntityOfNode[LineNode(base, a - step)] != p.PLUNGER_PISTON) continue;
            front(n, a);
            for (int b = a; plus ? b <= hi : b >= lo; b += step)
                if (InSleeve(LineNode(base, b))) mark[size_t(GridToCell[LineNode(base, b)])] = 1;
            break;
        }
    }
    // 6: lines without a piston contact take the first position beside a marked line.
    for (int32_t n = 1; n <= p.NPLUNGERFACE; ++n) {
        if (p.PlungerFaceFirst[size_t(n)] != -1) continue;
        const int32_t base = p.PlungerFaceBase[size_t(n)];
        // The marks stay as the piston scan left them, so a line settled here does not help the
        // next one, and a line beside no marked cell keeps First at -1.
        for (int a = plus ? lo : hi; plus ? a <= hi : a >= lo; a += step)
            if (AnyTransverse(LineNode(base, a),
                              [&](int32_t x) { return mark[size_t(GridToCell[x])] != 0; })) {
                front(n, a);
                break;
            }
    }
    // 7: the faces the piston pushes through are opened.
    float* af = AreaFrac(axis);
    const int32_t s = Stride(axis);
    for (int32_t n = 1; n <= p.NPLUNGERFACE; ++n) {
        const int32_t base = p.PlungerFaceBase[size_t(n)];
        // Goes with the motion, so a downstream face is read before the next turn may open it; in
        // reverse, one opening would spread down the line.
        for (int a = plus ? lo : hi; plus ? a <= hi : a >= lo; a += step) {
            const int32_t m = LineNode(base, a);
            if (!InSleeve(m)) continue;
            float& up = plus ? af[GridToCell[m - s]] : af[GridToCell[m]];
            const float opposite = plus ? af[GridToCell[m]] : af[GridToCell[m - s]];
            // A closed upstream face takes the downstream fraction, or the line's own if that is
            // closed too: a line area of 1.5 cm2 on a 1 by 2 cm cell gives 0.75.
            if (up < kFaceOpen) {
                int i, j, k;
                IndexOf(m, i, j, k);
                const int pt[3] = {i, j, k};
                up = opposite > kFaceOpen ? opposite : p.PlungerFaceArea[size_t(n)] / TransverseWidths(pt);
            }
        }
    }
}

// Flags the material 5 entities that touch the piston; the box of the touching piston nodes then
// bounds the search for channel lines. PISTON_CHANNEL is only ever set to 1 here, so the caller
// clears it first.
void FindPistonChannels() {
    PlungerFaceState& p = Fill.Plunger;
    p.PistonChannelEntity.assign(std::max<size_t>(Fill.Entities.size(), 1), 0);
    int lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {0, 0, 0};
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    for (int k = 2; k < FieldSizes.KMAX; ++k)
        for (int j = 2; j < FieldSizes.JMAX; ++j)
            for (int i = 2; i < FieldSizes.IMAX; ++i) {
                const int32_t m = NodeOf(i, j, k);
                if (EntityOfNode[m] != p.PLUNGER_PISTON) continue;
                bool touches = false;
                for (int32_t x : {m + 1, m - 1, m + imax, m - imax, m + ij, m - ij}) {
                    const int e = EntityOfNode[x];
                    if (EntityMaterial[e] != 5) continue;
                    if (size_t(e) < p.PistonChannelEntity.size()) p.PistonChannelEntity[size_t(e)] = 1;
                    touches = true;
                }
                if (!touches) continue;
                p.PISTON_CHANNEL = 1;
                const int pt[3] = {i, j, k};
                for (int a = 0; a < 3; ++a)
                    lo[a] = std::min(lo[a], pt[a]), hi[a] = std::max(hi[a], pt[a]);
            }
    p.PistonChannelBase.assign(1, 0), p.PistonChannelFront.assign(1, 0), p.PistonChannelCover.assign(1, 0.0f);
    p.NPISTONCHANNEL = 0;
    if (p.PISTON_CHANNEL != 1 || p.PLUNGER_DIR < 1 || p.PLUNGER_DIR > 6) return;
    const int axis = Axis();
    int o, in;
    Transverse(axis, o, in);
    const int a0 = int(float(lo[axis] + hi[axis]) * 0.5f);
    for (int u = lo[o]; u <= hi[o]; ++u)
        for (int v = lo[in]; v <= hi[in]; ++v) {
            int pt[3];
            pt[axis] = a0, pt[o] = u, pt[in] = v;
            if (EntityMaterial[EntityOfNode[NodeOf(pt[0], pt[1], pt[2])]] == 5)
                p.PistonChannelBase.push_back(BaseOf(pt));
        }
    p.NPISTONCHANNEL = int32_t(p.PistonChannelBase.size()) - 1;
    p.PistonChannelFront.assign(p.PistonChannelBase.size(), 0);
    p.PistonChannelCover.assign(p.PistonChannelBase.size(), 0.0f);
    for (int32_t mline = 1; mline <= p.NPISTONCHANNEL; ++mline) {
        int best = Plus() ? lo[axis] : hi[axis];
        for (int a = lo[axis]; a <= hi[axis]; ++a)
            if (EntityMaterial[EntityOfNode[LineNode(p.PistonChannelBase[size_t(mline)], a)]] == 5)
                best = Plus() ? std::max(best, a) : std::min(best, a);
        p.PistonChannelFront[size_t(mline)] = best;
        p.PistonChannelCover[size_t(mline)] = p.PlungerAxisWidth[size_t(best)];
    }
}

// Fills whole cells from the lowest point upward and hands back in r the last one filled, which
// serves as the melt level. Returns volume minus target: above zero by at most one cell, below
// zero if the reachable cells ran out.
float FloodFillSleeve(float sleeveVolume, int32_t& r) {
    const PlungerFaceState& p = Fill.Plunger;
    const EntityRecord& sleeve = EntityChecked(p.PLUNGER_SLEEVE, "sleeve");
    const float* g = RunGravity();
    const float n[3] = {g[0], g[1], g[2]};
    const float* first[3] = {Fill.XI, Fill.YJ, Fill.ZK};
    const int last[3] = {FieldSizes.IMAX, FieldSizes.JMAX, FieldSizes.KMAX};
    // The reference plane lies beyond the grid on the side gravity points to, so heights grow
    // upward. With gravity -980 in z and ZK[1] = -0.5 it passes through z = -100.5, and a node at
    // z 0.5 has height 101.
    float p0[3];
    for (int a = 0; a < 3; ++a)
        p0[a] = n[a] < 0.0f ? first[a][1] - 100.0f : (n[a] > 0.0f ? first[a][last[a]] + 100.0f : 0.0f);
    // Start: the lowest sleeve node, or the node at the truncated mean of several lowest ones.
    float lowest = 0.0f;
    std::vector<int32_t> low;
    for (int32_t m : sleeve.Nodes) {
        if (EntityMaterial[EntityOfNode[m]] != 1) continue;
        const float h = Height(m, n, p0);
        if (low.empty() || h < lowest) {
            lowest = h;
            low.assign(1, m);
        } else if (h == lowest) {
            low.push_back(m);
        }
    }
    int32_t start = sleeve.Nodes.empty() ? 0 : sleeve.Nodes.front();
    if (low.size() == 1) {
        start = low[0];
    } else if (low.size() > 1) {
        int64_t si = 0, sj = 0, sk = 0;
        for (int32_t m : low) {
            int i, j, k;
            IndexOf(m, i, j, k);
            si += i, sj += j, sk += k;
        }
        const int64_t c = int64_t(low.size());
        start = NodeOf(int(si / c), int(sj / c), int(sk / c));
    }
    const float target = p.PLUNGER_FILLRATE * sleeveVolume;
    Mark.assign(size_t(FieldSizes.NCELL) + 1, 0);
    Mark[size_t(GridToCell[start])] = 1;
    FluidFraction[GridToCell[start]] = 1.0f;
    float h = Fill.CellVolume[GridToCell[start]];
    r = start;
    FillList list;
    int64_t filled = 0;
    while (filled < FieldSizes.NCELL && h < target) {
        AddFillNeighbours(r, n, p0, list);
        if (list.empty()) break;
        // Stable: equal heights keep their order of arrival.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        size_t head = 0;
        while (head < list.size() && h <= target) {
            const auto [m, ht] = list[head++];
            const int32_t c = GridToCell[m];
            FluidFraction[c] = 1.0f;
            h += Fill.CellVolume[c];
            r = m;
            ++filled;
            AddFillNeighbours(m, n, p0, list);
            // Neighbours found on the way sit unsorted at the end of the list. The loop goes on
            // only while the next entry is level with this one to within FMIN; otherwise the list
            // is sorted again, so a lower new cell comes before a higher old one.
            if (head >= list.size() || std::fabs(list[head].second - ht) > FMIN) break;
        }
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(head));
    }
    return h - target;
}

// Fills empty cells cut by the melt surface, the plane through the centre of cell r at right
// angles to gravity. It must follow the flood fill, as only a cell next to a full one is taken;
// cells filled here count at once for those later in the sweep.
void FillLevelPlane(int32_t r) {
    const float* g = RunGravity();
    int ri, rj, rk;
    IndexOf(r, ri, rj, rk);
    const float c[3] = {Fill.XI[ri], Fill.YJ[rj], Fill.ZK[rk]};
    for (int k = 2; k < FieldSizes.KMAX; ++k)
        for (int j = 2; j < FieldSizes.JMAX; ++j)
            for (int i = 2; i < FieldSizes.IMAX; ++i) {
                const int32_t m = NodeOf(i, j, k), cell = GridToCell[m];
                if (EntityMaterial[EntityOfNode[m]] != 1) continue;
                const float p0[3] = {Fill.XFace[i - 1], Fill.YFace[j - 1], Fill.ZFace[k - 1]};
                const float p1[3] = {Fill.XFace[i], Fill.YFace[j], Fill.ZFace[k]};
                // The crossing is sought on the diagonal of the cell. For gravity -980 in z, a
                // cell from z 3 to 4 and a level of 3.5, den is -980 and t is -490 / -980 = 0.5,
                // inside. A zero den means the diagonal runs parallel to the plane.
                const float den = g[0] * (p1[0] - p0[0]) + g[1] * (p1[1] - p0[1]) + g[2] * (p1[2] - p0[2]);
                if (den == 0.0f) continue;
                const float t = (g[0] * (c[0] - p0[0]) + g[1] * (c[1] - p0[1]) + g[2] * (c[2] - p0[2])) / den;
                bool inside = true;
                for (int a = 0; a < 3; ++a) {
                    const float x = p0[a] + t * (p1[a] - p0[a]);
                    inside = inside && x > p0[a] && x < p1[a];
                }
                if (!inside || FluidFraction[cell] >= FMIN || CellState[cell] <= 0) continue;
                if (FullInteriorNeighbour(
                        m, [](int32_t x) { return FluidFraction[x] > FFULL && CellState[x] > 0; }))
                    FluidFraction[cell] = 1.0f;
            }
}

// Brings the melt back to PLUNGER_FILLRATE times the sleeve volume by thinning partly filled
// cells; a shortfall is not made up. Returns the volume summed afresh from the field, which can
// differ from the target.
float CorrectInitialFill() {
    const PlungerFaceState& p = Fill.Plunger;
    const EntityRecord& sleeve = EntityChecked(p.PLUNGER_SLEEVE, "sleeve");
    float* F = FluidFraction;
    std::vector<int32_t> listed;
    float s = 0.0f;
    for (int32_t e = 1; e <= FlowLists.NCASTCELL; ++e) {
        const int32_t m = NodeOf(CastCellListI[e], CastCellListJ[e], CastCellListK[e]), c = GridToCell[m];
        if (EntityMaterial[EntityOfNode[m]] != 1) continue;
        if (F[c] > FFULL &&
            FullInteriorNeighbour(m, [](int32_t x) { return FluidFraction[x] < FMIN && CellState[x] >= 1; }))
            F[c] -= 1.1f * FMIN;
        if (F[c] >= FMIN && CellState[c] > 0) {
            listed.push_back(c);
            s += F[c] * Fill.CellVolume[c];
        }
    }
    const float excess = s - p.PLUNGER_FILLRATE * sleeve.Volume;
    if (excess > 0.0f) {
        float sum = 0.0f;
        for (int32_t c : listed)
            if (F[c] >= FMIN && F[c] < FFULL) sum += F[c] * Fill.CellVolume[c];
        // With 40 cm3 in partly filled cells and an excess of 10, keep is 0.75 and the 10 are
        // gone. kShareCap bounds the share removed when the excess is larger than these cells can
        // give.
        const float keep = 1.0f - std::min(std::fabs(excess) / (sum + kGuard), kShareCap);
        for (int32_t c : listed)
            if (F[c] >= FMIN && F[c] < FFULL) F[c] *= keep;
    }
    float v = 0.0f;
    for (int32_t c : listed)
        v += F[c] * Fill.CellVolume[c];
    return v;
}

namespace {

// Steps 4 to 8 of the set-up, shared with the heat-only set-up: axis, face lines, channels.
void BuildPlungerGeometry(const EntityRecord& sleeve, const int lo[3], const int hi[3], float vs) {
    PlungerFaceState& p = Fill.Plunger;
    // 4
    const float v[3] = {p.PLUNGER_VX, p.PLUNGER_VY, p.PLUNGER_VZ};
    // The first component beyond FMIN decides, in the order x, y, z. A velocity of -50 in z gives
    // direction 6, starting at the high z plane and ending at the low one. If none is large
    // enough, direction and widths keep their former values.
    for (int a = 0; a < 3; ++a) {
        const int sgn = v[a] > FMIN ? 1 : (v[a] < -FMIN ? -1 : 0);
        if (sgn == 0) continue;
        p.PLUNGER_DIR = 2 * a + (sgn > 0 ? 1 : 2);
        p.PLUNGER_SIGN = sgn;
        p.PLUNGER_START_PLANE = sgn > 0 ? lo[a] : hi[a];
        p.PLUNGER_END_PLANE = sgn > 0 ? hi[a] : lo[a];
        const int n = a == 0 ? FieldSizes.IMAX : (a == 1 ? FieldSizes.JMAX : FieldSizes.KMAX);
        p.PlungerAxisWidth.assign(Widths(a), Widths(a) + n + 1);
        break;
    }
    // 5
    p.PLUNGER_STROKE = 0.0f;
    const int64_t ni = hi[0] - lo[0] + 1, nj = hi[1] - lo[1] + 1, nk = hi[2] - lo[2] + 1;
    // The largest side of the box: 10 by 4 by 4 cells give 40. Without sleeve nodes the box still
    // holds its start values, whose products mean nothing, hence the 0.
    p.PLUNGER_MAXFACE =
        sleeve.Nodes.empty() && vs == 0.0f ? 0 : int32_t(std::max({ni * nj, ni * nk, nj * nk}));
    // 6
    p.PISTON_CHANNEL = 0;
    if (p.NCHANNEL > 0) FindPistonChannels();
    // 7, 8, 9
    if (vs > 0.0f) {
        BuildPlungerFaces(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    } else {
        p.NPLUNGERFACE = 0;
    }
    p.PLUNGER_AREA = 0.0f;
    for (int32_t n = 1; n <= p.NPLUNGERFACE; ++n)
        p.PLUNGER_AREA += p.PlungerFaceArea[size_t(n)];
}

} // namespace

// The geometry is built in every mode; mode 1 also pours the melt and sets the start after
// PLUNGER_HOLD. Both entities are checked before any state changes.
void InitPlungerInlet() {
    PlungerFaceState& p = Fill.Plunger;
    FillingState& f = Filling;
    EntityRecord& sleeve = EntityChecked(p.PLUNGER_SLEEVE, "sleeve");
    EntityChecked(p.PLUNGER_PISTON, "piston");
    p.PLUNGER_STARTED = p.PLUNGER_MOVING = 0;
    p.PLUNGER_END_TIME = 0.0f;
    // 2
    int lo[3] = {10000000, 10000000, 10000000}, hi[3] = {0, 0, 0};
    float vs = 0.0f;
    for (int k = 2; k < FieldSizes.KMAX; ++k)
        for (int j = 2; j < FieldSizes.JMAX; ++j)
            for (int i = 2; i < FieldSizes.IMAX; ++i) {
                const int32_t m = NodeOf(i, j, k);
                if (!InSleeve(m)) continue;
                const int pt[3] = {i, j, k};
                for (int a = 0; a < 3; ++a)
                    lo[a] = std::min(lo[a], pt[a]), hi[a] = std::max(hi[a], pt[a]);
                vs += Fill.CellVolume[GridToCell[m]];
            }
    // 3
    f.PLUNGER_FRONT_MELT_SLEEVE = 0.0f;
    Balance.PLUNGER_FRONT_MELT = 0.0f;
    BuildPlungerGeometry(sleeve, lo, hi, vs);
    p.PLUNGER_COURANT = 0.5f;
    // 10
    if (p.PLUNGER_MODE == 1) {
        if (sleeve.Nodes.empty()) {
            // Nothing to start the fill from: the run goes on with an empty sleeve.
            TN_FILL_HOOK(RunLogLine,
                         ("Error: plunger: the sleeve entity " + std::to_string(p.PLUNGER_SLEEVE) +
                          " has no cells; its initial fill is skipped.\n")
                             .c_str());
        } else {
            int32_t r = 0;
            // The fill supplies r for the level plane, and the correction comes last because both
            // steps before it add whole cells. It sums the volume itself, so the overshoot
            // returned here is not needed.
            FloodFillSleeve(vs, r);
            FillLevelPlane(r);
            const float poured = CorrectInitialFill();
            Balance.POURED_VOLUME = poured;
            sleeve.MeltVolume = poured;
            const float* g = RunGravity();
            const float ga = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) + 1e-10f;
            const float e[3] = {g[0] / ga, g[1] / ga, g[2] / ga};
            const float en = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            int ri, rj, rk;
            IndexOf(r, ri, rj, rk);
            for (int32_t q = 1; q <= FlowLists.NCASTCELL; ++q) {
                const int i = CastCellListI[q], j = CastCellListJ[q], k = CastCellListK[q];
                const int32_t m = NodeOf(i, j, k), c = GridToCell[m];
                if (!(FluidFraction[c] > FFULL)) continue;
                const int ent = EntityOfNode[m];
                const float rho =
                    size_t(ent) < Fill.EntityDensity.size() ? Fill.EntityDensity[size_t(ent)] : 0.0f;
                // Depth below the last filled cell, measured along gravity. With gravity -980 in
                // z, a cell 3 cm lower has depth -3 x -1 = 3, and at density 7 its pressure is 7 x
                // 980 x 3 = 20580.
                const float depth = (Fill.XI[i] - Fill.XI[ri]) * e[0] + (Fill.YJ[j] - Fill.YJ[rj]) * e[1] +
                                    (Fill.ZK[k] - Fill.ZK[rk]) * e[2];
                Pressure[c] = rho * ga * depth / (en + 1e-10f);
                Temperature[m] = p.PLUNGER_TMELT - f.TREF;
            }
        }
        CloseGatesOfEntity(p.PLUNGER_SLEEVE, f.CCSOLVER == 1);
        p.PLUNGER_STARTED = 1;
        p.PLUNGER_START_TIME = float(RunTime()) + p.PLUNGER_HOLD;
    } else if (p.PLUNGER_MODE == 2) {
        p.PLUNGER_START_TIME = 1e10f;
    }
    // Old and new fill start out equal, so the pour does not show up as a change over the first
    // step.
    std::copy(FluidFraction, FluidFraction + FieldSizes.NCELL + 1, FluidFractionOld);
}

} // namespace tn::compute

namespace tn::compute {

// The steps build on each other: the line area gives the stroke, the stroke turns cast nodes into
// piston, and the channels then advance through piston nodes, the new ones included.
void PlungerEntSolid() {
    PlungerFaceState& p = Fill.Plunger;
    FillingState& f = Filling;
    EntityRecord& sleeve = EntityChecked(p.PLUNGER_SLEEVE, "sleeve");
    EntityChecked(p.PLUNGER_PISTON, "piston");
    p.PLUNGER_STARTED = p.PLUNGER_MOVING = 0;
    p.PLUNGER_END_TIME = 0.0f;
    // 2
    int lo[3] = {10000000, 10000000, 10000000}, hi[3] = {0, 0, 0};
    float vs = 0.0f, vc = 0.0f;
    for (int k = 1; k <= FieldSizes.KMAX; ++k)
        for (int j = 1; j <= FieldSizes.JMAX; ++j)
            for (int i = 1; i <= FieldSizes.IMAX; ++i) {
                const int32_t m = NodeOf(i, j, k), c = GridToCell[m];
                const int e = EntityOfNode[m];
                if (EntityMaterial[e] == 1 && EntityType[e] != 16) vc += Fill.CellVolume[c];
                if (!InSleeve(m)) continue;
                const int pt[3] = {i, j, k};
                for (int a = 0; a < 3; ++a)
                    lo[a] = std::min(lo[a], pt[a]), hi[a] = std::max(hi[a], pt[a]);
                vs += Fill.CellVolume[c];
            }
    // 3
    BuildPlungerGeometry(sleeve, lo, hi, vs);
    // 4
    const float ts = p.SleeveTemperature - f.TREF;
    for (int32_t m = 1; m <= FieldSizes.NGRID; ++m) {
        const int e = EntityOfNode[m];
        if (EntityMaterial[e] != 1 || EntityType[e] == 4 || EntityType[e] == 16) continue;
        FluidFraction[GridToCell[m]] = 1.0f;
        Temperature[m] = ts;
    }
    // 5
    float stroke = (vc - vs * p.PLUNGER_FILLRATE) / (p.PLUNGER_AREA + kGuard);
    if (stroke < 0.0f) {
        TN_FILL_HOOK(RunLogLine, tn_plunger_detail::NegativeStroke(stroke).c_str());
        stroke = 0.0f;
    }
    p.PLUNGER_STROKE = std::min(stroke, p.PLUNGER_MAX_STROKE);
    // 6, 7: the piston covers exactly PLUNGER_STROKE of each line, counted from its face (the
    // face between the piston's own cell and the first melt cell); the front cell is full and
    // its covered part is what the melt balance leaves out (F x cover x area).
    const int axis = Axis();
    const bool plus = Plus();
    const int lastInterior =
        (axis == 0 ? FieldSizes.IMAX : (axis == 1 ? FieldSizes.JMAX : FieldSizes.KMAX)) - 1;
    for (int32_t n = 1; n <= p.NPLUNGERFACE; ++n) {
        const int first = p.PlungerFaceFirst[size_t(n)];
        if (first < 1 || (!plus && first <= 1)) continue;
        p.PlungerFaceAxis[size_t(n)] = -1;
        float s = 0.0f;
        bool front = false;
        const int32_t base = p.PlungerFaceBase[size_t(n)];
        // Runs to the last interior node, not to PlungerFaceLast, so a long stroke can carry the
        // piston past the sleeve. A node that is not cast adds its width to s but is left
        // unchanged.
        for (int a = first; plus ? a <= lastInterior : a >= 2; a += plus ? 1 : -1) {
            const int32_t m = LineNode(base, a), c = GridToCell[m];
            const float w = p.PlungerAxisWidth[size_t(a)];
            s += w;
            if (EntityMaterial[EntityOfNode[m]] != 1) continue;
            if (s <= p.PLUNGER_STROKE && !front) {
                EntityOfNode[m] = p.PLUNGER_PISTON;
                CellState[c] = -5;
                FluidFraction[c] = 0.0f;
                continue;
            }
            FluidFraction[c] = 1.0f;
            Temperature[m] = ts;
            if (!front) {
                front = true;
                // With widths of 1 and a stroke of 2.4, two cells become piston; at the third s is
                // 3 and the cover is 2.4 + 1 - 3 = 0.4.
                p.PlungerFaceCover[size_t(n)] = p.PLUNGER_STROKE + w - s;
                p.PlungerFaceAxis[size_t(n)] = a;
            }
        }
    }
    // 8
    if (GateFlow.GateCount > 0) CloseGatesOfEntity(p.PLUNGER_SLEEVE, false, false);
    // 9: the cooling channel is carried through the piston by the stroke.
    if (p.PISTON_CHANNEL == 1) {
        const int step = plus ? 1 : -1;
        for (int32_t mline = 1; mline <= p.NPISTONCHANNEL; ++mline) {
            const int32_t base = p.PistonChannelBase[size_t(mline)];
            float t = 0.0f;
            // Walks with the motion because each node copies the entity just behind it, which
            // draws the channel forward node by node; in reverse order it would advance by one
            // node only.
            for (int a = p.PistonChannelFront[size_t(mline)] + step;
                 plus ? a <= p.PLUNGER_END_PLANE : a >= p.PLUNGER_END_PLANE; a += step) {
                const int32_t m = LineNode(base, a);
                if (EntityOfNode[m] != p.PLUNGER_PISTON) continue;
                const float w = p.PlungerAxisWidth[size_t(a)];
                t += w;
                const int32_t behind = LineNode(base, a - step);
                if (t > p.PLUNGER_STROKE) {
                    const float cover = p.PLUNGER_STROKE - t + w;
                    p.PistonChannelCover[size_t(mline)] = cover;
                    p.PistonChannelFront[size_t(mline)] = a;
                    // The last node changes only if at least half of it is covered: at width 1 and
                    // cover 0.4 it stays piston, while the front and cover still record the exact
                    // position.
                    if (cover >= 0.5f * w) EntityOfNode[m] = EntityOfNode[behind];
                    break;
                }
                EntityOfNode[m] = EntityOfNode[behind];
            }
        }
    }
    // 10: volume gates beside the sleeve were handled with the gates above when gates exist.
    if (GateFlow.GateCount == 0) CloseGatesOfEntity(p.PLUNGER_SLEEVE, false, false);
    // 11, 12, 13
    p.PLUNGER_STARTED = 1;
    p.PLUNGER_START_TIME = float(RunTime()) + p.PLUNGER_HOLD;
    float melt = 0.0f, vol = 0.0f;
    for (int32_t m : sleeve.Nodes) {
        const int32_t c = GridToCell[m];
        vol += Fill.CellVolume[c];
        // Nodes turned into piston have state -5: they add volume but no melt, so SLEEVE_FILL
        // refers to the whole listed sleeve, not to the part ahead of the piston.
        if (CellState[c] > 0) melt += FluidFraction[c] * Fill.CellVolume[c];
    }
    f.SLEEVE_FILL = melt / (1e-10f + vol);
    std::copy(FluidFraction, FluidFraction + FieldSizes.NCELL + 1, FluidFractionOld);
}

} // namespace tn::compute
