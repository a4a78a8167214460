// Centrifugal casting in the frame of the mould: gravity, static gates and the direction to the
// first static gate turn against the mould's rotation every step.
#include "compute/init/processconditions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tn::compute {

float CentrifugalSpeedAt(float x) {
    const PropertyTable& t = Centrifugal.Table;
    const int n = t.count;
    if (n <= 0 || t.x.size() < static_cast<size_t>(n + 2)) return 0.0f;
    if (n == 1) return t.y[1];
    // First row with key >= x (ties to the lower row); n + 1 when none.
    int lo = 0, hi = n + 1;
    if (!(t.x[n + 1] >= x)) lo = hi = n + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (t.x[mid] >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    // Row 0 has no predecessor, so a key at or below it uses the first segment.
    const int i = lo < 1 ? 1 : lo;
    return t.y[i - 1] + (x - t.x[i - 1]) / (t.x[i] + 1e-10f - t.x[i - 1]) * (t.y[i] - t.y[i - 1]);
}

namespace {

// Kinds not listed, 3 among them, read the table at key 0.
float CentrifugalKey() {
    const ProcessStepState& s = Proc;
    switch (Centrifugal.Table.dependency) {
    case 0: return static_cast<float>(s.SimTime);
    case 1: return s.FillingRate;
    case 2: return s.SolidificationRate;
    case 4: return Centrifugal.Angle;
    case 5: return static_cast<float>(s.StepCount);
    default: return 0.0f;
    }
}

void ClearMask() {
    if (Centrifugal.GateStreamMask) std::memset(Centrifugal.GateStreamMask, 0, static_cast<size_t>(Proc.NCELL) + 1);
}

inline void Rotate(const float R[3][3], float v[3]) {
    // The old components are copied first because each output row needs all three.
    const float x = v[0], y = v[1], z = v[2];
    v[0] = R[0][0] * x + R[0][1] * y + R[0][2] * z;
    v[1] = R[1][0] * x + R[1][1] * y + R[1][2] * z;
    v[2] = R[2][0] * x + R[2][1] * y + R[2][2] * z;
}

// Pouring under the static gates has ended: the melt the transport's clean-up lost goes to the
// run log.
void ReportLostVolume() {
    if (Proc.StaticGateOn != 1) return;
    char line[160];
    std::snprintf(line, sizeof line, "Static-gate transport: %.6g cm3 of melt lost while pouring (surplus and specks).\n",
                  Centrifugal.LostVolume);
    TN_CALL_HOOK(RunLogLine, line);
}

} // namespace

void InitCentrifugal() {
    CentrifugalState& c = Centrifugal;
    ProcessStepState& s = Proc;
    // Entity numbers out of range are ignored and slot 0 of the list is skipped: EntityCount 3
    // with Entities {0, 2} gives {0, 0, 1, 0}.
    c.RotatingEntityFlag.assign(static_cast<size_t>(c.EntityCount) + 1, 0);
    for (size_t q = 1; q < c.Entities.size(); ++q) {
        const int32_t e = c.Entities[q];
        if (e >= 0 && e <= c.EntityCount) c.RotatingEntityFlag[e] = 1;
    }
    // The key of the set-up is the angle turned so far, whatever the table's kind.
    const int32_t kind = c.Table.dependency;
    c.Table.dependency = 4;
    c.Speed = CentrifugalSpeedAt(c.Angle);
    c.Table.dependency = kind;
    for (int a = 0; a < 3; ++a) c.Omega[a] = c.Speed * c.Axis[a];
    const int32_t gateEntities = static_cast<int32_t>(c.Gates.size()) - 1;
    s.PouringActive = 0;
    if (c.GateCount + (gateEntities > 0 ? gateEntities : 0) < 1) {
        c.GatesPresent = 0;
    } else {
        c.GatesPresent = 1;
        BuildGateStreamMask();
    }
    c.PouringStopTimer = 0.0f;
    if (s.StaticGateOn == 1 && gateEntities >= 1) {
        float d[3];
        // With the axis along z the factors are 1, 1 and 0, which leaves the offset of gate 1
        // across the axis. A gate on the axis has no length to divide by, so its near-zero offset
        // stays unscaled.
        for (int a = 0; a < 3; ++a) d[a] = (c.Gates[1].Origin[a] - c.Centre[a]) * (1.0f - c.Axis[a] * c.Axis[a]);
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int a = 0; a < 3; ++a) c.GateDirection[a] = len > 1e-10f ? d[a] / len : d[a];
    } else if (s.StaticGateOn != 1) {
        const float fe = s.FEmpty;
        // Later tests overwrite earlier ones, so for an oblique axis x wins over y and y over z:
        // (0.6, 0.6, 0.53) gives (0, 1, 0).
        if (std::fabs(c.Axis[2]) > fe) c.GateDirection[0] = 1, c.GateDirection[1] = 0, c.GateDirection[2] = 0;
        if (std::fabs(c.Axis[1]) > fe) c.GateDirection[0] = 0, c.GateDirection[1] = 0, c.GateDirection[2] = 1;
        if (std::fabs(c.Axis[0]) > fe) c.GateDirection[0] = 0, c.GateDirection[1] = 1, c.GateDirection[2] = 0;
    }
    c.StaticGateStepLimit = 1e10f;
    c.Done = 0;
    const int n = c.Table.count;
    // LastRow becomes the first row of the zero speeds that close the table, or n when the last
    // speed is not zero: speeds 10, 10, 0, 0 give row 3.
    c.LastRow = n;
    for (int r = n; r >= 1 && c.Table.y[r] < 1e-10f; --r) c.LastRow = r;
    c.PouringEndTime = -1.0f;
}

// Reads the speed, turns gravity, static gates and GateDirection by this step's angle, and tracks
// the pouring state. The turns accumulate in place, so it must run once per step, after
// InitCentrifugal.
void UpdateCentrifugal() {
    CentrifugalState& c = Centrifugal;
    ProcessStepState& s = Proc;
    const float x = CentrifugalKey();
    const float f = CentrifugalSpeedAt(x);
    c.Speed = f;
    // A zero speed before LastRow is only a pause; from that row on it ends the rotation, and Done
    // stays set.
    if (c.Table.count >= 1 && x >= c.Table.x[c.LastRow] && f < 1e-10f) c.Done = 1;
    const float theta = f * c.TimeStep;
    c.Angle += theta;
    // R turns by +theta about Axis, which must have unit length: about z, theta = pi/2 carries (5,
    // 0, 0) to (0, 5, 0).
    const float cs = std::cos(theta), sn = std::sin(theta), D = 1.0f - cs;
    const float nx = c.Axis[0], ny = c.Axis[1], nz = c.Axis[2];
    const float R[3][3] = {{cs + D * nx * nx, D * nx * ny - sn * nz, D * nx * nz + sn * ny},
                           {D * ny * nx + sn * nz, cs + D * ny * ny, D * ny * nz - sn * nx},
                           {D * nz * nx - sn * ny, D * nz * ny + sn * nx, cs + D * nz * nz}};
    Rotate(R, s.Gravity);
    for (int a = 0; a < 3; ++a) c.Omega[a] = f * c.Axis[a];
    if (c.Done == 1 && s.AnalysisRunMode != 1 && s.ShrinkageModelOn == 1) TN_CALL_HOOK(SelectGravitySweepAxes);
    if (c.GatesPresent == 1) {
        // Without speed, pouring ends at once; without inflow, only when the timer passes 0.1 s,
        // and new inflow resets it. The report depends on PouringActive, so each end of pouring
        // logs once.
        if (c.Speed < 1e-10f) {
            if (s.PouringActive == 1) ReportLostVolume();
            s.PouringActive = 0;
            ClearMask();
        } else if (s.InflowRate < 1e-10f) {
            if (s.PouringActive == 1) {
                c.PouringStopTimer += c.TimeStep;
                if (c.PouringStopTimer > 0.1f) { // a fixed pause, not the pouring transition time
                    ReportLostVolume();
                    s.PouringActive = 0;
                    ClearMask();
                }
            } else {
                ClearMask();
            }
        } else {
            s.PouringActive = 1;
            c.PouringStopTimer = 0.0f;
        }
    }
    if (s.StaticGateOn == 1) {
        // The records the reader flagged static, wherever they stand in the table.
        for (size_t g = 1; g < c.Gates.size(); ++g) {
            CentrifugalGate& gate = c.Gates[g];
            if (!gate.Static) continue;
            // The origin is a point and turns about Centre; the direction is a vector and turns as
            // it is.
            float p[3] = {gate.Origin[0] - c.Centre[0], gate.Origin[1] - c.Centre[1], gate.Origin[2] - c.Centre[2]};
            Rotate(R, p);
            for (int a = 0; a < 3; ++a) gate.Origin[a] = c.Centre[a] + p[a];
            Rotate(R, gate.Direction);
        }
    }
    Rotate(R, c.GateDirection);
}

} // namespace tn::compute
