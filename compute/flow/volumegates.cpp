// Volume gates: entities inside the mesh whose cells stay full while they feed and push melt
// through their contact faces, by a velocity table or by the speed a pressure or head gives.
//
// A pressure condition is absolute: the speed comes from its excess over one atmosphere, as at
// the face gates (an absolute 1 atm would otherwise inject about 5 m/s into a still cavity).
// A pressure gate without a melt density ends the run naming its entity.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace tn::compute {

namespace {

// Node numbers are one-based with i running fastest, so this is the exact inverse of NodeOf. With
// IMAX 4 and IJMAX 12, node 30 gives i = 29 % 4 + 1 = 2, j = 5 / 4 + 1 = 2 and k = 29 / 12 + 1 =
// 3, and NodeOf(2, 2, 3) is 2 + 4 + 24 = 30.
inline void NodeIndices(int32_t n, int idx[3]) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    idx[0] = (n - 1) % imax + 1;
    idx[1] = ((n - 1) % ijmax) / imax + 1;
    idx[2] = (n - 1) / ijmax + 1;
}
inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}

// Linear interpolation in a table with guard entries 0 and count + 1; one point is a constant.
float TableValue(int count, const float* x, const float* y, float t) {
    if (count <= 0 || x == nullptr) return 0.0f;
    if (count == 1) return y[1];
    // The search stops at the first entry above t, or at the guard count + 1, so t outside the
    // guards extrapolates along the end segment. With x = {0, 0, 1, 3, 1e10}, y = {0, 0, 10, 30,
    // 30} and t = 2 it stops at i = 3 and returns 10 + 1 / 2 * 20 = 20. The 1e-10 keeps two equal
    // abscissas from dividing by zero.
    int i = 1;
    while (i < count + 1 && !(t < x[i])) ++i;
    return y[i - 1] + (t - x[i - 1]) / ((x[i] - x[i - 1]) + 1.0e-10f) * (y[i] - y[i - 1]);
}

float* Velocity(int a) { return a == 0 ? VelocityU : a == 1 ? VelocityV : VelocityW; }
float* Centre(int a) { return a == 0 ? CellCenterU : a == 1 ? CellCenterV : CellCenterW; }
const float* Area(int a) { return a == 0 ? AreaFractionX : a == 1 ? AreaFractionY : AreaFractionZ; }
// A cell stores the velocity and open area of its + faces. The − face along axis a therefore
// belongs to the cell of node n − Stride(a), and code that touches both faces of a cell needs both
// indices.
int32_t Stride(int a) { return a == 0 ? 1 : a == 1 ? FieldSizes.IMAX : FieldSizes.IJMAX; }

// Zero velocity on the six faces of a cell (and at its centre on the cell-centred path).
void ClearCellVelocities(int32_t n) {
    const int32_t c = GridToCell[n];
    for (int a = 0; a < 3; ++a) {
        Velocity(a)[c] = 0.0f;
        Velocity(a)[GridToCell[n - Stride(a)]] = 0.0f;
        if (FlowSet.CellCenteredSolver == 1) Centre(a)[c] = 0.0f;
    }
}

// Both the current and the old fraction are written, so the gate's filling or emptying does not
// show up as a change within the step. The state stays -4 for an emptied gate too, which keeps its
// cells marked as gate cells.
void SetEntityCells(const VolumeGate& vg, float f) {
    for (int32_t l = 1; l <= vg.Cells.NodeCount; ++l) {
        const int32_t c = GridToCell[vg.Cells.Nodes[l]];
        FluidFraction[c] = f;
        FluidFractionOld[c] = f;
        CellState[c] = -4;
    }
}

// The velocity that closes the continuity of the full neighbour across the face of axis a
// (upper: the node's + face), the neighbour's other faces keeping their fluxes.
float BalanceVelocity(int32_t node, int a, bool upper, const float d[3]) {
    // For an upper face the neighbour's far face is its own + face, in cn. For a lower face the
    // shared face is the one in cn and the far face lies one stride further back, in cmm. The
    // widths d are those of the gate node and stand for the neighbour's as well.
    const int32_t s = Stride(a);
    const int32_t nb = upper ? node + s : node - s;
    const int32_t cn = GridToCell[nb];
    float transverse = 0.0f;
    // Net outflow of the neighbour through its four side faces, scaled by d[a] / d[t] to a flux
    // through a face of axis a.
    for (int t = 0; t < 3; ++t) {
        if (t == a) continue;
        const int32_t cm = GridToCell[nb - Stride(t)];
        transverse += (Velocity(t)[cn] * Area(t)[cn] - Velocity(t)[cm] * Area(t)[cm]) * d[a] / d[t];
    }
    // With open areas 1, a far-face velocity of 3 and a net side outflow of 2, the upper face must
    // supply 3 + 2 = 5, while the lower face can pass on only 3 - 2 = 1. The 1e-10 guards the
    // division when the shared face is closed.
    if (upper) return (Velocity(a)[cn] * Area(a)[cn] + transverse) / (Area(a)[GridToCell[node]] + 1.0e-10f);
    const int32_t cmm = GridToCell[nb - s];
    return (Velocity(a)[cmm] * Area(a)[cmm] - transverse) / (Area(a)[cn] + 1.0e-10f);
}

void SetBalance(int r, const float vel[3], bool backFlowVariant) {
    const VolumeGate& vg = VolumeGates.Gates[r];
    const EntityContacts& ec = vg.Cells;
    // Decides whether a balance speed that draws melt back into the gate is cut to zero. The plain
    // variant cuts it at any fill; the back flow variant cuts it only while the filling rate is
    // below 0.1.
    const bool cut = !backFlowVariant || FlowFilling.FillingRate < 0.1f;
    for (int32_t f = 1; f <= ec.FaceCount; ++f) {
        const int32_t n = NodeOf(ec.FaceI[f], ec.FaceJ[f], ec.FaceK[f]), c = GridToCell[n];
        const int idx[3] = {ec.FaceI[f], ec.FaceJ[f], ec.FaceK[f]};
        const float d[3] = {CellWidthX[idx[0]], CellWidthY[idx[1]], CellWidthZ[idx[2]]};
        const int8_t flags[3] = {ec.FlagX[f], ec.FlagY[f], ec.FlagZ[f]};
        for (int a = 0; a < 3; ++a) {
            const int32_t cm = GridToCell[n - Stride(a)];
            // Flag 3 closes both faces here, like flag 0, whereas SetVolumeGateVelocity feeds both
            // faces for it. A single balance speed would not serve two neighbours.
            if (flags[a] == 0 || flags[a] == 3) {
                Velocity(a)[c] = 0.0f;
                Velocity(a)[cm] = 0.0f;
                continue;
            }
            if (flags[a] != 1 && flags[a] != 2) continue;
            const bool upper = flags[a] == 1;
            const int32_t nb = upper ? n + Stride(a) : n - Stride(a);
            float value = vel[a];
            // A neighbour that is not yet full takes the condition's speed as it is. A full one
            // can accept only what it passes on, so its continuity sets the speed, or zero when
            // the poured volume is negative.
            if (FluidFraction[GridToCell[nb]] > FullFractionLimit) {
                value = GateFlow.PouredVolume < 0.0f ? 0.0f : BalanceVelocity(n, a, upper, d);
                // Feeding means a positive velocity through the + face and a negative one through
                // the − face, so the clamp changes side with the face.
                if (cut) value = upper ? std::max(value, 0.0f) : std::min(value, 0.0f);
            }
            const int32_t face = upper ? c : cm;
            Velocity(a)[face] = value;
            if (FlowSet.CellCenteredSolver == 1) Centre(a)[c] = value;
            const float area = d[(a + 1) % 3] * d[(a + 2) % 3];
            // The sign turns the velocity into flow out of the gate cell: -30 through a − face of
            // open area 0.25 adds +7.5. Back flow that was not cut lowers the total.
            GateFlow.InflowRate += (upper ? value : -value) * Area(a)[face] * area;
        }
    }
}

}  // namespace

// Evaluates the gate's table and leaves the result in its record: the velocity in entries 6 to 8
// and, for pressure and head gates, the driving value in entry 10. Control picks the table
// argument: time, filling rate or the absolute temperature at the sensor node; other values leave
// it at 0.
void EvalVolumeGateCondition(int r) {
    VolumeGate& vg = VolumeGates.Gates[r];
    float* rec = VolumeGates.Records[vg.GateNumber];
    float t = 0.0f;
    if (vg.Control == 0)
        t = static_cast<float>(GateFlow.SimTime);
    else if (vg.Control == 1)
        t = FlowFilling.FillingRate;
    else if (vg.Control == 7)
        t = FlowFilling.ReferenceTemperature + Temperature[NodeOf(vg.Sensor[0], vg.Sensor[1], vg.Sensor[2])];
    const float q = TableValue(vg.TableCount, vg.TableX, vg.TableY, t);
    if (vg.Control == 0 && vg.TableX != nullptr) {
        // A time table limits the step to a fifth of the interval that holds t, so that its ramps
        // are resolved: for t = 2 between points 1 and 3 the cap is 0.4. The cap is only ever
        // lowered here, so the tightest gate wins.
        for (int l = 1; l <= vg.TableCount + 1; ++l)
            if (vg.TableX[l - 1] <= t && t < vg.TableX[l])
                VolumeGates.TableStepCap = std::min(VolumeGates.TableStepCap, (vg.TableX[l] - vg.TableX[l - 1]) / 5.0f);
    }
    float s = q;
    if (vg.Kind == 1 || vg.Kind == 2) {
        // The sign of the table value is dropped, and a value below 1e-6 is raised to 1e-5, so the
        // recorded pressure or head is never zero.
        rec[10] = std::fabs(q) < 1.0e-6f ? 1.0e-5f : std::fabs(q);
        if (vg.Kind == 2) {
            const float* g = FlowStage.Gravity;
            // Free-fall speed sqrt(2 g h): a head of 5 under a gravity of 980 gives sqrt(9800),
            // about 99.
            s = std::sqrt(std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) * 2.0f * rec[10]);
        } else {
            // Written as a negated comparison so that a NaN density is refused along with zero and
            // negative ones.
            if (!(vg.Density > 0.0f))
                throw RunFault("Volume gate " + std::to_string(r) + " (entity " + std::to_string(vg.Entity) +
                               ") has no melt density for its pressure condition.");
            s = std::sqrt(2.0f * std::max(rec[10] - 1013250.0f, 0.0f) / vg.Density);
        }
    }
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (vg.Sphere == 1 || vg.DirCode == 0) {
        // Dir is used as given, without normalizing, so its length scales the speed.
        for (int a = 0; a < 3; ++a) v[a] = s * vg.Dir[a];
    } else if (vg.DirCode >= 1 && vg.DirCode <= 6) {
        // Codes 1 to 6 mean +x, -x, +y, -y, +z, -z. Code 4 gives axis (4 - 1) / 2 = 1 and, being
        // even, v[1] = -s.
        v[(vg.DirCode - 1) / 2] = vg.DirCode % 2 == 1 ? s : -s;
    }
    rec[6] = v[0], rec[7] = v[1], rec[8] = v[2];
}

void SetVolumeGateVelocity(int r, float u, float v, float w) {
    const VolumeGate& vg = VolumeGates.Gates[r];
    const EntityContacts& ec = vg.Cells;
    const float vel[3] = {u, v, w};
    for (int32_t f = 1; f <= ec.FaceCount; ++f) {
        const int32_t n = NodeOf(ec.FaceI[f], ec.FaceJ[f], ec.FaceK[f]), c = GridToCell[n];
        // Entity cells outside the sphere were emptied by UpdateVolumeGates just before; they must
        // not feed, and their zeroed velocities stay.
        if (vg.Sphere == 1 && FluidFraction[c] < EmptyFractionLimit) continue;
        const int idx[3] = {ec.FaceI[f], ec.FaceJ[f], ec.FaceK[f]};
        const float d[3] = {CellWidthX[idx[0]], CellWidthY[idx[1]], CellWidthZ[idx[2]]};
        const int8_t flags[3] = {ec.FlagX[f], ec.FlagY[f], ec.FlagZ[f]};
        float rate = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const int32_t cm = GridToCell[n - Stride(a)];
            const bool cc = FlowSet.CellCenteredSolver == 1;
            float open = 0.0f;  // open area fraction of the faces given the inflow
            switch (flags[a]) {
            case 0:
                Velocity(a)[cm] = 0.0f;
                Velocity(a)[c] = 0.0f;
                if (cc) Centre(a)[c] = 0.0f;
                break;
            case 1:
                Velocity(a)[c] = vel[a];
                if (cc) Centre(a)[c] = vel[a];
                open = Area(a)[c];
                break;
            case 2:
                Velocity(a)[cm] = vel[a];
                if (cc) Centre(a)[c] = vel[a];
                open = Area(a)[cm];
                break;
            // Melt crosses the cell at one velocity, and the open areas of both faces count
            // towards the rate.
            case 3:
                Velocity(a)[cm] = vel[a];
                Velocity(a)[c] = vel[a];
                if (cc) Centre(a)[c] = vel[a];
                open = Area(a)[c] + Area(a)[cm];
                break;
            default: break;
            }
            // The rate uses the speed's magnitude, so the direction does not matter here: speed 30
            // through a fully open 0.5 by 0.5 face adds 7.5. For flag 0 open is still 0 and
            // nothing is added.
            rate += std::fabs(vel[a]) * open * d[(a + 1) % 3] * d[(a + 2) % 3];
        }
        GateFlow.InflowRate += rate;
    }
}

void SetVolumeGateBalanceBackFlow(int r, float u, float v, float w) {
    const float vel[3] = {u, v, w};
    SetBalance(r, vel, true);
}

void SetVolumeGateBalance(int r, float u, float v, float w) {
    const float vel[3] = {u, v, w};
    SetBalance(r, vel, false);
}

void UpdateVolumeGates() {
    // Without face gates the inflow sum starts from zero here; otherwise the volume gates add to
    // the value already present.
    if (GateFlow.GateCount == 0) GateFlow.InflowRate = 0.0f;
    if (FlowStage.GatePressureFlag == 1) ApplyGateEntityPressure();
    VolumeGates.RotatingGateStepCap = 1.0e10f;
    for (int r = 1; r <= VolumeGates.Count; ++r) {
        VolumeGate& vg = VolumeGates.Gates[r];
        float* rec = VolumeGates.Records[vg.GateNumber];
        // Must come before the record is read below, since it writes entries 6 to 8.
        EvalVolumeGateCondition(r);
        float u = rec[6], v = rec[7], w = rec[8];
        const double time = GateFlow.SimTime;
        // Both comparisons are strict: a gate with stop time 5 still feeds at exactly 5.
        // Sensor-controlled gates stop only through InflowOn.
        const bool stopped = vg.InflowOn == 0 || (vg.Control == 1 && FlowFilling.FillingRate > vg.StopValue) ||
                             (vg.Control == 0 && time > double(vg.StopValue));
        if (stopped) {
            for (int32_t f = 1; f <= vg.Cells.FaceCount; ++f)
                ClearCellVelocities(NodeOf(vg.Cells.FaceI[f], vg.Cells.FaceJ[f], vg.Cells.FaceK[f]));
            SetEntityCells(vg, 0.0f);
            u = v = w = 0.0f;
        } else if (vg.Sphere == 1) {
            // The whole entity is emptied and its velocities cleared first, then the cells now
            // inside the sphere are filled. A cell the sphere has left since the last call thus
            // ends up empty.
            SetEntityCells(vg, 0.0f);
            for (int32_t l = 1; l <= vg.Cells.NodeCount; ++l) ClearCellVelocities(vg.Cells.Nodes[l]);
            const float* o = VolumeGates.RotationCentre;
            const float* om = VolumeGates.AngularVelocity;
            const float rc[3] = {vg.Centre[0] - o[0], vg.Centre[1] - o[1], vg.Centre[2] - o[2]};
            // Cross product of the angular velocity and the arm from the rotation centre, which
            // gives the velocity of the sphere's centre.
            const float sv[3] = {om[1] * rc[2] - om[2] * rc[1], om[2] * rc[0] - om[0] * rc[2],
                                 om[0] * rc[1] - om[1] * rc[0]};
            for (int32_t l = 1; l <= vg.Cells.NodeCount; ++l) {
                const int32_t n = vg.Cells.Nodes[l];
                int idx[3];
                NodeIndices(n, idx);
                const float x[3] = {VolumeGates.CellCentreX[idx[0]], VolumeGates.CellCentreY[idx[1]],
                                    VolumeGates.CellCentreZ[idx[2]]};
                float r2 = 0.0f;
                for (int a = 0; a < 3; ++a) r2 += (x[a] - vg.Centre[a]) * (x[a] - vg.Centre[a]);
                if (std::sqrt(r2) > vg.Radius) continue;
                const int32_t c = GridToCell[n];
                FluidFraction[c] = FluidFractionOld[c] = 1.0f;
                CellState[c] = -4;
                // The cap must hold in every covered cell, not only in the last one listed.
                VolumeGates.RotatingGateStepCap =
                    std::min({VolumeGates.RotatingGateStepCap, CellWidthX[idx[0]] / (std::fabs(sv[0]) + 1.0e-10f),
                              CellWidthY[idx[1]] / (std::fabs(sv[1]) + 1.0e-10f),
                              CellWidthZ[idx[2]] / (std::fabs(sv[2]) + 1.0e-10f)});
            }
        } else {
            SetEntityCells(vg, 1.0f);
        }
        if (!stopped) {
            // EndFlag still holds the outcome of the previous call, as it is rewritten only at the
            // end of the loop. A gate that was stopped then skips the temperature on the first
            // call after it reopens.
            if (vg.EndFlag == 0 && FlowSet.AnalysisRunMode != 1 && vg.TempCount > 0) {
                const float arg = vg.TempControl == 0   ? static_cast<float>(time)
                                  : vg.TempControl == 1 ? FlowFilling.FillingRate
                                  : vg.TempControl == 2 ? FlowFilling.SolidRate
                                                        : 0.0f;
                const float tin = TableValue(vg.TempCount, vg.TempX, vg.TempY, arg);
                for (int32_t l = 1; l <= vg.Cells.NodeCount; ++l) {
                    const int32_t n = vg.Cells.Nodes[l], c = GridToCell[n];
                    if (FluidFraction[c] < EmptyFractionLimit) continue;
                    // The table is absolute while the field is relative to the reference
                    // temperature. The value is stored before the hook runs for the same node and
                    // cell.
                    Temperature[n] = tin - FlowFilling.ReferenceTemperature;
                    if (!FlowHooks.SetInflowHeatState) throw RunFault("SetInflowHeatState is not available in this build.");
                    FlowHooks.SetInflowHeatState(n, c);
                }
            }
            // Only a velocity gate imposes its speed on full neighbours; pressure and head gates
            // give way to the balance there.
            if (vg.Kind == 0)
                SetVolumeGateVelocity(r, u, v, w);
            else if (GateFlow.BackFlowMode == 1)
                SetVolumeGateBalanceBackFlow(r, u, v, w);
            else
                SetVolumeGateBalance(r, u, v, w);
        }
        rec[12] = std::sqrt(u * u + v * v + w * w);
        vg.EndFlag = stopped ? 1 : 0;
    }
}

}  // namespace tn::compute
