// Gate inflow kernels: the ghost cells of each gate face carry the inflow velocity and full
// melt; the inflow rate and the gate's area-weighted means go back to the gate record.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cstdint>

namespace tn::compute {

namespace {

// Holds what differs between the six faces, so that the kernels below are written once. The ghost
// and inner fields are grid indices along the normal, and rmax is the row length of the face's
// code table.
struct GateFace {
    int axis, t1, t2;  // normal and the two in-plane axes (t1 the faster)
    float sign;        // inward sign: +1 on minimum faces
    bool upper;
    int32_t ghost, inner, rmax;
    int32_t* code;
};

// Faces pair up by axis, odd for minimum and even for maximum: face 4 gives axis 1, upper,
// in-plane axes 0 and 2, ghost JMAX and inner JMAX - 1. The face must be 1 to 6, as it indexes the
// code tables unchecked; ValidFace sees to that.
GateFace FaceOf(int face) {
    const int32_t m[3] = {FieldSizes.IMAX, FieldSizes.JMAX, FieldSizes.KMAX};
    int32_t* codes[6] = {FaceCodeXMin, FaceCodeXMax, FaceCodeYMin, FaceCodeYMax, FaceCodeZMin, FaceCodeZMax};
    GateFace f;
    f.axis = (face - 1) / 2;
    f.t1 = f.axis == 0 ? 1 : 0;
    f.t2 = f.axis == 2 ? 1 : 2;
    f.upper = face % 2 == 0;
    f.sign = f.upper ? -1.0f : 1.0f;
    f.ghost = f.upper ? m[f.axis] : 1;
    f.inner = f.upper ? m[f.axis] - 1 : 2;
    f.rmax = m[f.t1];
    f.code = codes[face - 1];
    return f;
}

struct Sums {
    float area = 0.0f, normalArea = 0.0f, pressureArea = 0.0f;
};

// Walks the gate's code-4 positions: fn(G, P, ghost node, inner node, widths by axis).
template <class Fn>
void ForGatePositions(const float* rec, const GateFace& f, Fn&& fn) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float* widths[3] = {CellWidthX, CellWidthY, CellWidthZ};
    // The record counts interior cells from 1 and the grid has a ghost layer in front, hence the +
    // 1: bounds 1 and 3 become grid indices 2 to 4, both included.
    const int32_t r0 = static_cast<int32_t>(rec[2]) + 1, r1 = static_cast<int32_t>(rec[4]) + 1;
    const int32_t s0 = static_cast<int32_t>(rec[3]) + 1, s1 = static_cast<int32_t>(rec[5]) + 1;
    for (int32_t s = s0; s <= s1; ++s)
        for (int32_t r = r0; r <= r1; ++r) {
            // Positions inside the rectangle with another code, such as wall, keep their values.
            if (f.code[r + f.rmax * (s - 1)] != 4) continue;
            int32_t gi[3], pi[3];
            gi[f.axis] = f.ghost, pi[f.axis] = f.inner;
            gi[f.t1] = pi[f.t1] = r;
            gi[f.t2] = pi[f.t2] = s;
            // The grid nodes are passed on beside the cells because callers step to a neighbour by
            // stride on the node and only then map it to a cell.
            const int32_t gn = gi[0] + imax * (gi[1] - 1) + ijmax * (gi[2] - 1);
            const int32_t pn = pi[0] + imax * (pi[1] - 1) + ijmax * (pi[2] - 1);
            float w[3] = {widths[0][pi[0]], widths[1][pi[1]], widths[2][pi[2]]};
            fn(GridToCell[gn], GridToCell[pn], gn, pn, w);
        }
}

// The stores of one position with velocity (u, v, w).
void StorePosition(const GateFace& f, int32_t G, int32_t P, int32_t gnode, const float vel[3]) {
    const int32_t stride[3] = {1, FieldSizes.IMAX, FieldSizes.IJMAX};
    float* comp[3] = {VelocityU, VelocityV, VelocityW};
    comp[f.axis][G] = vel[f.axis];
    // A cell stores the velocity of its plus face. On a maximum face the gate opening is therefore
    // the inner cell's face, on a minimum face the ghost cell's own.
    if (f.upper) comp[f.axis][P] = vel[f.axis];
    // Each in-plane component goes on both faces of the ghost cell along that axis: its own plus
    // face and that of its minus neighbour.
    for (int t : {f.t1, f.t2}) {
        comp[t][G] = vel[t];
        comp[t][GridToCell[gnode - stride[t]]] = vel[t];
    }
    FluidFraction[G] = 1.0f;
    FluidFractionOld[G] = 1.0f;
    if (FlowSet.CellCenteredSolver == 1) {
        CellCenterU[G] = vel[0];
        CellCenterV[G] = vel[1];
        CellCenterW[G] = vel[2];
    }
}

// The fraction is read from the cell that owns the gate face, the same choice as in StorePosition.
float OpenArea(const GateFace& f, int32_t G, int32_t P, const float w[3]) {
    const float* area[3] = {AreaFractionX, AreaFractionY, AreaFractionZ};
    const float frac = area[f.axis][f.upper ? P : G];
    return frac * w[f.t1] * w[f.t2];
}

bool ValidFace(const float* rec, int& face) {
    face = static_cast<int>(rec[1]);
    return face >= 1 && face <= 6;
}

}  // namespace

// Must run before a kernel reads the velocity slots of the record, since the hook may rewrite
// them. A gate without a sensor node passes 0 as temperature.
void UpdateGateInflow(int g) {
    if (GateConditionHook == nullptr) throw RunFault("EvaluateGateInflow is not available in this build.");
    const FlowGate& gate = GateFlow.Gates[g];
    const float sensor = gate.SensorNode > 0 ? GateReferenceTemperature + Temperature[gate.SensorNode] : 0.0f;
    GateConditionHook(g, sensor);
    const double t = GateFlow.SimTime;
    for (int c = 0; c < 3; ++c) {
        const float* b = gate.TimeTables[c];
        if (b == nullptr) continue;
        // The table needs TimeTableCount + 2 entries. Intervals are closed below and open above,
        // so a time on a break belongs to the later one. At time 2 between breaks 1 and 3 the cap
        // is 2 / 5 = 0.4; the smallest over all tables and gates stays.
        for (int l = 1; l <= gate.TimeTableCount[c] + 1; ++l)
            if (b[l - 1] <= t && t < b[l])
                GateFlow.GateTimeStepCap = std::min(GateFlow.GateTimeStepCap, (b[l] - b[l - 1]) / 5.0f);
    }
}

// Adds to the shared InflowRate, which ApplyGatePressureBC clears first. With an invalid face the
// gate is still evaluated, but nothing is stored.
void ApplyVelocityGateInflow(int g) {
    UpdateGateInflow(g);
    FlowGate& gate = GateFlow.Gates[g];
    float* rec = gate.Record;
    int face;
    if (!ValidFace(rec, face)) return;
    const GateFace f = FaceOf(face);
    float v[3] = {rec[6], rec[7], rec[8]};
    if (gate.Open == 0) {
        v[f.t1] = v[f.t2] = 0.0f;
        if (f.sign * v[f.axis] > 0.0f) v[f.axis] = 0.0f;  // melt may leave a closed gate, never enter
    }
    const float inward = f.sign * v[f.axis];
    Sums sum;
    ForGatePositions(rec, f, [&](int32_t G, int32_t P, int32_t gn, int32_t, const float w[3]) {
        StorePosition(f, G, P, gn, v);
        const float A = OpenArea(f, G, P, w);
        GateFlow.InflowRate += inward * A;
        sum.area += A;
        sum.normalArea += v[f.axis] * A;
        sum.pressureArea += Pressure[G] * A;
    });
    const float meanP = sum.area > 0.0f ? sum.pressureArea / sum.area : 0.0f;
    const float meanU = sum.area > 0.0f ? sum.normalArea / sum.area : 0.0f;
    // Slot 11 takes the mean pressure here but the mean normal velocity in the pressure kernel, so
    // its reader has to know the gate's Kind.
    rec[11] = meanP;
    rec[12] = v[f.axis];
    rec[13] = meanP;
    rec[14] = meanU;
}

void ApplyPressureGateInflow(int g) {
    UpdateGateInflow(g);
    FlowGate& gate = GateFlow.Gates[g];
    float* rec = gate.Record;
    int face;
    if (!ValidFace(rec, face)) return;
    const GateFace f = FaceOf(face);
    const int32_t stride[3] = {1, FieldSizes.IMAX, FieldSizes.IJMAX};
    float* comp[3] = {VelocityU, VelocityV, VelocityW};
    const float* frac[3] = {AreaFractionX, AreaFractionY, AreaFractionZ};
    // From here speeds are positive into the box on either side: -30 on a maximum face becomes 30.
    const float sb = f.sign * rec[6 + f.axis];
    const float ffull = FullFractionLimit;
    Sums sum;
    // A gate without positions keeps the normal velocity already in its record.
    float lastNormal = rec[12];
    ForGatePositions(rec, f, [&](int32_t G, int32_t P, int32_t gn, int32_t pn, const float w[3]) {
        float s = sb;
        // Only a full inner cell limits the inflow; a cell with room takes the whole speed sb.
        if (FluidFraction[P] > ffull) {
            // The inward speed that leaves the full cell without net outflow.
            float transverse = 0.0f;
            // Net outflow through the four in-plane faces per unit volume, each face weighted by
            // its open fraction.
            for (int b : {f.t1, f.t2}) {
                const int32_t Pm = GridToCell[pn - stride[b]];
                transverse += (frac[b][P] * comp[b][P] - frac[b][Pm] * comp[b][Pm]) / w[b];
            }
            const int a = f.axis;
            const int32_t Pm = GridToCell[pn - stride[a]];
            float sc;
            if (f.upper) {
                const float ug = (frac[a][Pm] * comp[a][Pm] - transverse * w[a]) / (frac[a][P] + 1.0e-10f);
                sc = -ug;
            } else {
                // Volume balance of the full cell: inflow equals what leaves through the opposite
                // face plus the transverse outflow. With 12 leaving opposite and no transverse
                // flow the gate may pass 12, even if sb is 50. The small addend avoids a division
                // by zero on a blocked face.
                const float ug = (frac[a][P] * comp[a][P] + transverse * w[a]) / (frac[a][G] + 1.0e-10f);
                sc = ug;
            }
            s = std::min(sc, sb);
            if (GateFlow.BackFlowMode == 0) s = std::max(0.0f, s);
            // Comes after the back-flow choice, so it also stops outflow through this position.
            if (GateFlow.PouredVolume < 0.0f) s = 0.0f;
        }
        if (gate.Open == 0) s = std::min(0.0f, s);
        float v[3] = {0.0f, 0.0f, 0.0f};
        v[f.axis] = f.sign * s;
        StorePosition(f, G, P, gn, v);
        const float A = OpenArea(f, G, P, w);
        GateFlow.InflowRate += s * A;
        sum.area += A;
        sum.normalArea += v[f.axis] * A;
        sum.pressureArea += Pressure[G] * A;
        lastNormal = v[f.axis];
    });
    // Clamps the running total of the gates handled so far, not only this gate's part.
    if (GateFlow.BackFlowMode == 0) GateFlow.InflowRate = std::max(0.0f, GateFlow.InflowRate);
    const bool any = sum.area > 0.0f;
    rec[11] = any ? sum.normalArea / sum.area : 0.0f;
    rec[12] = lastNormal;
    rec[13] = any ? sum.pressureArea / sum.area : 0.0f;
    rec[14] = rec[11];
}

// The caps are only ever lowered by the kernels and the inflow rate only summed, so both start
// afresh on each call. Gate-cell pressures are set before the gates run, because the kernels
// average them. Gates count from 1; without gates only the volume gates are updated.
void ApplyGatePressureBC() {
    GateFlow.GateTimeStepCap = 1.0e10f;
    VolumeGates.TableStepCap = 1.0e10f;
    if (GateFlow.GateCount > 0) {
        GateFlow.InflowRate = 0.0f;
        if (FlowStage.GatePressureFlag == 1) SetGateCellPressure();
        for (int g = 1; g <= GateFlow.GateCount; ++g) {
            if (GateFlow.Gates[g].Kind == 0)
                ApplyVelocityGateInflow(g);
            else
                ApplyPressureGateInflow(g);
        }
        // Also fills listed gate cells that no kernel reached through a code-4 position.
        for (int32_t e = 1; e <= GateCells.Count; ++e) FluidFraction[GateCells.Cell[e]] = 1.0f;
    }
    if (FlowSet.VolumeGateCount >= 1) UpdateVolumeGates();
}

}  // namespace tn::compute
