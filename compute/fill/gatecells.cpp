/*
 * Prepares the boundary of the grid for inflow and outflow. InitGateCells walks the faces of
 * gates, symmetry planes and outlets, gives their ghost nodes the entity lying behind them, adds
 * up the gate inflow and opens the gates. Gates given by a head are first turned into velocity
 * gates by ConvertHeadToVelocity. The results stay in the global GateSetup and GateOpen and in the
 * input state's entity map, where CloseGates and SetGateOpen later change just the open flags.
 */
#include "compute/fill/gatecells.h"

#include "compute/init/pourinit.h"
#include "compute/input/conditionreader.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshreader.h"
#include "compute/state/runfault.h"

#include <cmath>
#include <string>

namespace tn::compute {

GateSetupState GateSetup;

namespace {

const char* const kFaceName[7] = {"", "X-", "X+", "Y-", "Y+", "Z-", "Z+"};

// The face box of a gate or outlet: face direction d, the in-face node ranges a0..a1 (first
// axis) and b0..b1 (second axis).
struct FaceBox {
    int d, a0, a1, b0, b1;
};

// In-face node counts of face d: (first axis, second axis).
void InFaceCounts(const SolverGrid& g, int d, int& na, int& nb) {
    // The in-face axes are the two other than the face normal, in x, y, z order. A Y face, d = 3
    // or 4, thus gives IMAX and KMAX.
    na = d <= 2 ? g.JMAX : g.IMAX;
    nb = d <= 4 ? g.KMAX : g.JMAX;
}

// Ghost and inner node of face d at in-face nodes (a, b).
void FaceNodes(const SolverGrid& g, int d, int a, int b, int32_t& ghost, int32_t& inner) {
    // Odd directions are the lower faces, with the ghost node at index 1 and the inner node at 2.
    // Even ones are the upper faces, with the ghost at the last index. The default branch is Z+,
    // so callers check d for 1 to 6 beforehand.
    switch (d) {
    case 1:
        ghost = g.ijk(1, a, b), inner = g.ijk(2, a, b);
        break;
    case 2:
        ghost = g.ijk(g.IMAX, a, b), inner = g.ijk(g.IMAX - 1, a, b);
        break;
    case 3:
        ghost = g.ijk(a, 1, b), inner = g.ijk(a, 2, b);
        break;
    case 4:
        ghost = g.ijk(a, g.JMAX, b), inner = g.ijk(a, g.JMAX - 1, b);
        break;
    case 5:
        ghost = g.ijk(a, b, 1), inner = g.ijk(a, b, 2);
        break;
    default:
        ghost = g.ijk(a, b, g.KMAX), inner = g.ijk(a, b, g.KMAX - 1);
        break;
    }
}

// Converts the record's cell numbers to node ranges; refuses a box outside the face's interior.
FaceBox CheckedBox(const SolverGrid& g, const char* what, int n, int d, float a0, float b0, float a1,
                   float b1) {
    int na, nb;
    InFaceCounts(g, d, na, nb);
    // Cell numbers leave out the ghost layer, hence the shift by one: cells 1 to 10 become nodes 2
    // to 11. The conversion to int drops any fraction.
    const FaceBox box{d, int(a0) + 1, int(a1) + 1, int(b0) + 1, int(b1) + 1};
    // On an axis of 12 nodes, 2 to 11 passes, while 1 or 12 would be a ghost node and is refused.
    // An empty range with lo above hi is accepted, and the loops over it do nothing.
    const auto inside = [](int lo, int hi, int count) { return lo > hi || (lo >= 2 && hi <= count - 1); };
    if (!inside(box.a0, box.a1, na) || !inside(box.b0, box.b1, nb))
        throw RunFault(std::string(what) + " " + std::to_string(n) + ": index box " +
                       std::to_string(int(a0)) + ".." + std::to_string(int(a1)) + " x " +
                       std::to_string(int(b0)) + ".." + std::to_string(int(b1)) + " lies outside the " +
                       kFaceName[d] + " face of the grid");
    return box;
}

int EntityOf(const InputState& s, int32_t node) {
    const int e = s.Mesh.EntityOfNode[std::size_t(node)];
    return e;
}

bool IsCast(const InputState& s, int e) {
    // An entity number outside the material table, negative ones included, counts as not cast
    // instead of being looked up.
    return e >= 0 && e < int(s.Mesh.EntityMaterial.size()) && s.Mesh.EntityMaterial[std::size_t(e)] == 1;
}

void ListCounted(const std::vector<int32_t>& counter, std::vector<int16_t>& list) {
    // Entry 0 is a spare, so the entities follow from index 1, ascending and without repeats.
    // Counts of 0, 4, 0, 2 give the list 0, 1, 3.
    list.assign(1, 0);
    for (std::size_t e = 0; e < counter.size(); ++e)
        if (counter[e] >= 1) list.push_back(int16_t(e));
}

} // namespace

// Rewrites the gate's flow table in place, from heads to the signed velocities sqrt(2 g h). A
// second pass over the same table would take roots of velocities, so InitGateCells calls this only
// while the kind is still 2.
void ConvertHeadToVelocity(InputState& s, int g) {
    const float* gr = s.Run.BodyForce;
    const float gabs = std::sqrt(gr[0] * gr[0] + gr[1] * gr[1] + gr[2] * gr[2]);
    GateCondition& c = s.Inflow.Conditions[std::size_t(g)];
    // The kind changes before the early returns, so a gate without a valid direction or with a
    // short table also leaves here as kind 0.
    c.FlowKind = 0;
    if (std::size_t(g) < s.Modules.GateConditionKind.size()) s.Modules.GateConditionKind[std::size_t(g)] = 0;
    const int d = int(s.Inflow.Gates[std::size_t(g)].Direction);
    if (d < 1 || d > 6) return;
    PropertyTable& t = c.Flow[(d - 1) / 2];
    // Inflow runs along the positive axis on a lower face and against it on an upper one.
    const float sign = d % 2 == 1 ? 1.0f : -1.0f;
    // The table needs a spare entry at either end of 1..count, because both are written below.
    if (t.y.size() < std::size_t(t.count) + 2) return;
    // With gravity 981 and a head of 10 the speed is sqrt(19620), about 140, entered as -140 on an
    // upper face. The sign of the head itself is dropped.
    for (int n = 1; n <= t.count; ++n)
        t.y[std::size_t(n)] = sign * std::sqrt(2.0f * gabs * std::fabs(t.y[std::size_t(n)]));
    // The two end entries repeat their neighbours, so that no head value is left among the
    // velocities.
    t.y[0] = t.y[1];
    t.y[std::size_t(t.count) + 1] = t.y[std::size_t(t.count)];
}

// Clears flags only: entity lists, cell count and inflow rate stay as they are. The next
// InitGateCells opens the gates again.
void CloseGates() {
    for (std::size_t g = 1; g < GateOpen.size(); ++g)
        GateOpen[g] = 0;
    for (std::size_t v = 1; v < GateSetup.VolGateInflowOn.size(); ++v)
        GateSetup.VolGateInflowOn[v] = 0;
}

void SetGateOpen(int g, uint8_t open) {
    // Gate numbers outside the list are ignored, as is the spare entry 0. Testing g >= 1 first
    // keeps a negative number from turning into a huge index.
    if (g >= 1 && std::size_t(g) < GateOpen.size()) GateOpen[std::size_t(g)] = open;
}

// Needs the mesh entities and the grid in place, and from the second cycle on the flow cell
// numbering as well. A box outside its face throws RunFault, by which time the gates before it
// have already been written.
void InitGateCells(InputState& s) {
    const SolverGrid& g = MeshGrid;
    GateSetupState& st = GateSetup;
    st.GATE_PRESSURE = 0;
    // The larger of the two counts gives the counter a place for each entity number that IsCast
    // accepts.
    const int nentity = std::max(s.Mesh.EntityCount, int(s.Mesh.EntityMaterial.size()) - 1);
    std::vector<int32_t> counter(std::size_t(nentity) + 1, 0);
    const int ngate = s.Inflow.GateCount;
    const bool realFlow = g.RealFlow == 1;
    const int cycle = s.Run.CycleNumber;

    if (ngate >= 1) {
        st.NGATECELL = 0;
        st.INFLOW_RATE = 0.0f;
        st.GateEntityList.resize(std::size_t(ngate) + 1);
        if (GateOpen.size() < std::size_t(ngate) + 1) GateOpen.resize(std::size_t(ngate) + 1, 0);
        for (int n = 1; n <= ngate; ++n) {
            GateCondition& c = s.Inflow.Conditions[std::size_t(n)];
            // Must come before the inflow is evaluated, so that the evaluation finds velocities in
            // the table.
            if (c.FlowKind == 2) ConvertHeadToVelocity(s, n);
            GateOpen[std::size_t(n)] = 1;
            std::fill(counter.begin(), counter.end(), 0);
            GateRecord& r = s.Inflow.Gates[std::size_t(n)];
            const int d = int(r.Direction);
            // A gate without a face direction is still opened and can still set the pressure flag,
            // but it contributes no cells and no inflow.
            if (d >= 1 && d <= 6) {
                const FaceBox box =
                    CheckedBox(g, "gate", n, d, r.Extent[0], r.Extent[1], r.Extent[2], r.Extent[3]);
                EvaluateGateInflow(s, n);
                const int axis = (d - 1) / 2;
                // Makes inflow count as positive on both sides: a velocity of -50 on an upper face
                // gives +50.
                const float sgn = d % 2 == 1 ? 1.0f : -1.0f;
                const float vn = r.Velocity[axis];
                for (int b = box.b0; b <= box.b1; ++b)
                    for (int a = box.a0; a <= box.a1; ++a) {
                        int32_t ghost, inner;
                        FaceNodes(g, d, a, b, ghost, inner);
                        // The open fraction of a face is stored with the node of lower index. On
                        // X+ with IMAX 12 that is the inner node 11; on X- it is the ghost node 1.
                        const int32_t lower = d % 2 == 1 ? ghost : inner;
                        float area = 1.0f;
                        if (realFlow) {
                            const std::vector<float>* cut[3] = {
                                &g.CutCellFaceFractionX, &g.CutCellFaceFractionY, &g.CutCellFaceFractionZ};
                            const std::vector<float>* cell[3] = {&FlowCells.CellFaceFractionX,
                                                                 &FlowCells.CellFaceFractionY,
                                                                 &FlowCells.CellFaceFractionZ};
                            // The first cycle reads the cut-cell fractions by grid node. Later
                            // cycles read them by flow cell, so the node number has to go through
                            // GridToCell.
                            if (cycle == 1)
                                area = (*cut[axis])[std::size_t(lower)];
                            else
                                area = (*cell[axis])[std::size_t(FlowCells.GridToCell[std::size_t(lower)])];
                        }
                        // Coordinates of the node in the face plane.
                        const int ii = d <= 2 ? 0 : a, jj = d <= 2 ? a : (d <= 4 ? 0 : b),
                                  kk = d <= 4 ? b : 0;
                        // Direct pouring narrows the box to a circle with its centre in p[0..2]
                        // and its radius in p[3]. The distance is measured within the face plane,
                        // and a cell centre exactly on the radius is left out.
                        if (c.DirectPouring == 1) {
                            const float* p = c.DirectPouringRegion;
                            float q;
                            if (d <= 2)
                                q = std::sqrt((g.zc[kk] - p[2]) * (g.zc[kk] - p[2]) +
                                              (g.yc[jj] - p[1]) * (g.yc[jj] - p[1]));
                            else if (d <= 4)
                                q = std::sqrt((g.zc[kk] - p[2]) * (g.zc[kk] - p[2]) +
                                              (g.xc[ii] - p[0]) * (g.xc[ii] - p[0]));
                            else
                                q = std::sqrt((g.yc[jj] - p[1]) * (g.yc[jj] - p[1]) +
                                              (g.xc[ii] - p[0]) * (g.xc[ii] - p[0]));
                            if (!(q < p[3])) continue;
                        }
                        const int e = EntityOf(s, inner);
                        // Box cells with something other than cast behind them get no inflow, and
                        // their ghost node keeps its entity.
                        if (!IsCast(s, e)) continue;
                        ++st.NGATECELL;
                        const float w1 = d <= 2 ? g.dy[std::size_t(a)] : g.dx[std::size_t(a)];
                        const float w2 = d <= 4 ? g.dz[std::size_t(b)] : g.dy[std::size_t(b)];
                        // For example, velocity -50 on X+ through a 1 x 1 cell with an open
                        // fraction of 0.5 adds 25.
                        st.INFLOW_RATE += sgn * vn * w1 * w2 * area;
                        s.Mesh.EntityOfNode[std::size_t(ghost)] = e;
                        ++counter[std::size_t(e)];
                    }
                ListCounted(counter, st.GateEntityList[std::size_t(n)]);
            }
            if (c.FlowKind == 1) st.GATE_PRESSURE = 1;
        }
    }
    // Volume gates feed again from every set-up; a pressure or head volume gate needs the
    // pressure-gate paths.
    const int nvol = s.Process.VolumeGateCount;
    st.VolGateInflowOn.assign(std::size_t(nvol) + 1, 0);
    // Bounded by the records as well as the count, so a gate without a record keeps its flag at 0.
    for (int v = 1; v <= nvol && v < int(s.Process.VolumeGates.size()); ++v) {
        st.VolGateInflowOn[std::size_t(v)] = 1;
        if (s.Process.VolumeGates[std::size_t(v)].FlowKind != 0) st.GATE_PRESSURE = 1;
    }
    // Symmetry faces: the ghost layer mirrors the entities of the first inner layer.
    for (int d = 1; d <= 6; ++d) {
        if (s.Inflow.Faces[d - 1].Symmetric != 1) continue;
        int na, nb;
        InFaceCounts(g, d, na, nb);
        // Runs over the edges too, unlike the gate boxes. An inner node on an edge can be the
        // ghost node of a face mirrored earlier, so edge values depend on the order of d. Gate
        // cells do not change, since they already hold their inner node's entity.
        for (int b = 1; b <= nb; ++b)
            for (int a = 1; a <= na; ++a) {
                int32_t ghost, inner;
                FaceNodes(g, d, a, b, ghost, inner);
                s.Mesh.EntityOfNode[std::size_t(ghost)] = s.Mesh.EntityOfNode[std::size_t(inner)];
            }
    }
    // Outlets: their ghost nodes take the cast entity behind them.
    const int nout = s.Hpdc.OutletCount;
    if (nout >= 1) {
        st.OutletEntityList.resize(std::size_t(nout) + 1);
        for (int o = 1; o <= nout && o < int(s.Hpdc.Outlets.size()); ++o) {
            const int32_t* x = s.Hpdc.Outlets[std::size_t(o)].Extent;
            const int d = x[1];
            // Emptied before the direction check, because resize keeps old contents and a skipped
            // outlet would otherwise hold the list of an earlier set-up.
            st.OutletEntityList[std::size_t(o)].assign(1, 0);
            if (d < 1 || d > 6) continue;
            std::fill(counter.begin(), counter.end(), 0);
            // Extent holds the direction in x[1] and the box in x[2..5], in the same order as a
            // gate's: both starts, then both ends.
            const FaceBox box =
                CheckedBox(g, "outlet", o, d, float(x[2]), float(x[3]), float(x[4]), float(x[5]));
            for (int b = box.b0; b <= box.b1; ++b)
                for (int a = box.a0; a <= box.a1; ++a) {
                    int32_t ghost, inner;
                    FaceNodes(g, d, a, b, ghost, inner);
                    const int e = EntityOf(s, inner);
                    if (!IsCast(s, e)) continue;
                    s.Mesh.EntityOfNode[std::size_t(ghost)] = e;
                    ++counter[std::size_t(e)];
                }
            ListCounted(counter, st.OutletEntityList[std::size_t(o)]);
        }
    }
    // Copied last, since both the face gates and the volume gates can raise the flag.
    s.Switches.GatePressureFlag = st.GATE_PRESSURE;
}

} // namespace tn::compute
