// The prologue of every time step: void pressure, basin pressure, fast flow, gas pockets,
// tilting, centrifugal casting with static gates, moving parts and cycle presets.
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <cmath>

namespace tn::compute {

// Tables carry guard entries at 0 and n + 1 around the n rows, hence the size test. Arguments
// beyond either end are extrapolated from the outermost interval, unlike in LookupScanUpperValue,
// which holds the end values.
float LookupFirstAtLeast(const PropertyTable& t, float x) {
    const int n = t.count;
    if (n <= 0 || t.x.size() < static_cast<size_t>(n + 2)) return 0.0f;
    if (n == 1) return t.y[1];
    // Bisection for the first k in 0..n+1 with b(k) >= x; n+1 when beyond every breakpoint.
    int lo = 0, hi = n + 1;
    if (t.x[n + 1] < x) {
        lo = hi = n + 1;
    }
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (t.x[mid] >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int k = lo < 1 ? 1 : lo; // an argument below the lower guard takes the first interval
    const float b0 = t.x[k - 1], b1 = t.x[k];
    // With breakpoints 0, 10, 20, 30 and n = 2, x = 15 finds k = 2 and lands halfway between y[1]
    // and y[2].
    return t.y[k - 1] + (x - b0) / (1e-10f + b1 - b0) * (t.y[k] - t.y[k - 1]);
}

// Finds the interval that is open below and closed above, so x = 10 on breakpoints 0, 10, 20 gives
// row 1 with a fraction of 1. An x equal to b[0] finds nothing, and on false the outputs are left
// untouched. Repeated breakpoints form empty intervals that are passed over.
bool LookupScanUpper(const float* b, int n, float x, int* row, float* frac) {
    for (int i = 1; i <= n + 1; ++i) {
        if (b[i - 1] < x && x <= b[i]) {
            *row = i;
            *frac = (x - b[i - 1]) / (1e-10f + b[i] - b[i - 1]);
            return true;
        }
    }
    return false;
}

float LookupScanUpperValue(const PropertyTable& t, float x) {
    const int n = t.count;
    if (n <= 0 || t.x.size() < static_cast<size_t>(n + 2)) return 0.0f;
    if (n == 1) return t.y[1];
    int i = 0;
    float f = 0.0f;
    // A failed scan means x lies at or below the first guard or beyond the last, and the guard
    // value there is used.
    if (!LookupScanUpper(t.x.data(), n, x, &i, &f)) return x <= t.x[0] ? t.y[0] : t.y[n + 1];
    return t.y[i - 1] + f * (t.y[i] - t.y[i - 1]);
}

// A step function without interpolation: row i holds from its own breakpoint up to, but not
// including, the next. Outside all rows the state is 0, and this also applies to a one-row table.
int32_t FastFlowStateAt(const PropertyTable& t, float x) {
    const int n = t.count;
    if (n <= 0 || t.x.size() < static_cast<size_t>(n + 2)) return 0;
    for (int i = 1; i <= n; ++i)
        if (t.x[i] <= x && x < t.x[i + 1]) return static_cast<int32_t>(t.y[i]);
    return 0;
}

void UpdateBasinPressure() {
    ProcessStepState& s = Proc;
    const PropertyTable& t = s.BasinPressureTable;
    float p;
    if (t.count == 1) {
        p = t.y[1];
    } else {
        // The dependency code selects the table's argument: 1 is the filling rate, 0 the simulated
        // time, and other codes look up at 0.
        const float x = t.dependency == 1 ? s.FillingRate : t.dependency == 0 ? static_cast<float>(s.SimTime) : 0.0f;
        p = LookupFirstAtLeast(t, x);
    }
    // The table holds absolute pressure, while the field is relative to ambient.
    const float gauge = p - s.AmbientPressure;
    // Nodes are stored from index 1; an empty vector gives -1 and the loop does not run.
    const int count = static_cast<int>(s.BasinNodes.size()) - 1;
    for (int m = 1; m <= count; ++m) {
        const int32_t c = s.GridToCell[s.BasinNodes[m]];
        // Full cells keep the pressure they have; the basin value is imposed on those still below
        // FFull.
        if (c > 0 && FluidFraction[c] < s.FFull) Pressure[c] = gauge;
    }
}

void UpdateFastFlowState() {
    ProcessStepState& s = Proc;
    // Without poured melt and inflow, or once melt flows out, the table is not consulted and the
    // state falls back to 0.
    if (s.PouredVolume < 1e-10f || s.InflowRate < 1e-10f || s.OutflowVolume > 1e-10f) {
        s.FastFlowState = 0;
        return;
    }
    const int kind = s.FastFlowTable.dependency;
    const float x = kind == 1 ? s.FillingRate : kind == 0 ? static_cast<float>(s.SimTime) : 0.0f;
    s.FastFlowState = FastFlowStateAt(s.FastFlowTable, x);
}

// Turns the gravity vector by the change in angle since the last call, so RotationAngle must
// persist between steps.
void RotateGravity() {
    ProcessStepState& s = Proc;
    const RotationRows& r = s.Rotation;
    const float a0 = s.RotationAngle;
    float x;
    switch (s.RotationMode) {
    case 0: x = static_cast<float>(s.SimTime); break;
    case 1: x = s.FillingRate; break;
    case 2: x = s.SolidificationRate; break;
    // An angle-driven table is read at the angle reached by the previous step.
    case 4: x = a0; break;
    case 5: x = static_cast<float>(s.StepCount); break;
    default: x = 0.0f; break;
    }
    float ax = 0.0f, ay = 0.0f, az = 0.0f;
    const int n = r.Count;
    if (n == 1) {
        // A single row supplies speed and axis; the angle keeps its value.
        s.RotationSpeed = r.Speed[1];
        ax = r.AxisX[1], ay = r.AxisY[1], az = r.AxisZ[1];
    } else if (n > 1) {
        int i = 0;
        float t = 0.0f;
        if (LookupScanUpper(r.Bp.data(), n, x, &i, &t)) {
            s.RotationSpeed = r.Speed[i - 1] + t * (r.Speed[i] - r.Speed[i - 1]);
            ax = r.AxisX[i - 1] + t * (r.AxisX[i] - r.AxisX[i - 1]);
            ay = r.AxisY[i - 1] + t * (r.AxisY[i] - r.AxisY[i - 1]);
            az = r.AxisZ[i - 1] + t * (r.AxisZ[i] - r.AxisZ[i - 1]);
            s.RotationAngle = r.Angle[i - 1] + t * (r.Angle[i] - r.Angle[i - 1]);
        }
    }
    // The end is tested against the argument of the table in use: a filling-rate or angle
    // table ends at its own last key, not when the simulated time passes that number.
    bool ended = false;
    if (x >= s.RotationEndTime) {
        // Jumping to the final angle makes the last turn cover what remains. The speed is zeroed
        // before the angular velocity is formed below, and RotationDone stops further calls from
        // SpecialModule_First.
        s.RotationAngle = s.RotationFinalAngle;
        s.RotationSpeed = 0.0f;
        s.RotationDone = 1;
        ended = true;
    }
    const float d = s.RotationAngle - a0;
    const float sn = std::sin(d), c = std::cos(d), D = 1.0f - c;
    // Copies are needed because each new component is built from all three old ones.
    const float gx = s.Gravity[0], gy = s.Gravity[1], gz = s.Gravity[2];
    // Rotation matrix about (ax, ay, az), which preserves the length of gravity when the axis has
    // length one. About (0, 0, 1) by 90 degrees, (0, -g, 0) becomes (g, 0, 0).
    s.Gravity[0] = (c + ax * ax * D) * gx + (ax * ay * D - az * sn) * gy + (ax * az * D + ay * sn) * gz;
    s.Gravity[1] = (ay * ax * D + az * sn) * gx + (c + ay * ay * D) * gy + (ay * az * D - ax * sn) * gz;
    s.Gravity[2] = (az * ax * D - ay * sn) * gx + (az * ay * D + ax * sn) * gy + (c + az * az * D) * gz;
    s.AngularVelocity[0] = ax * s.RotationSpeed;
    s.AngularVelocity[1] = ay * s.RotationSpeed;
    s.AngularVelocity[2] = az * s.RotationSpeed;
    // Called after gravity has its final direction, on the step that ends the rotation.
    if (ended && s.AnalysisRunMode != 1 && s.ShrinkageModelOn == 1) TN_CALL_HOOK(SelectGravitySweepAxes);
}

// Rebuilds the partly filled cell list from the cast cells (static-gate centrifugal steps).
static void RebuildPartialCells() {
    ProcessStepState& s = Proc;
    int32_t count = 0;
    for (int32_t m = 1; m <= s.NCASTCELL; ++m) {
        const int32_t n = s.CastListI[m] + s.IMAX * (s.CastListJ[m] - 1) + s.IJMAX * (s.CastListK[m] - 1);
        const int32_t c = s.GridToCell[n];
        if (c <= 0 || s.CellState[c] < 0) continue;
        const float f = FluidFraction[c];
        // A cell exactly at FEmpty is listed, one at FFull is not.
        if (f >= s.FEmpty && f < s.FFull) {
            ++count;
            PartialCellI[count] = s.CastListI[m];
            PartialCellJ[count] = s.CastListJ[m];
            PartialCellK[count] = s.CastListK[m];
        }
    }
    s.PartialCellCount = count;
}

void SpecialModule_First() {
    ProcessStepState& s = Proc;
    if (s.FillingFinished == 0) {
        // Back pressure replaces the void-pressure and overflow updates. Basin pressure comes
        // after either, so its value is the one left in the basin cells.
        if (s.BackPressureOn != 0) {
            BPModule();
        } else {
            SetVoidPressure();
            if (s.OutletCount > 0) UpdateOverflowCells();
        }
        if (s.BasinPresent > 0 && s.BasinPressureOn > 0) UpdateBasinPressure();
        if (s.FastFlowOn == 1) UpdateFastFlowState();
    }
    if (s.HeatOnly == 0 && s.AirEntrapmentOn == 1) TN_CALL_HOOK(AirTrapModule_First, 0);
    if (s.RotationOn == 1 && s.RotationDone == 0) RotateGravity();
    if (s.CentrifugalOn == 1) {
        UpdateCentrifugal();
        if (s.PouringActive == 1 && s.StaticGateOn == 1) {
            // The transport of this library unless a run puts another in its place.
            if (ProcHooks.VfConvJ_CentRev)
                ProcHooks.VfConvJ_CentRev();
            else
                VfConvJ_CentRev();
            // The transport above changes the fractions, so the list is rebuilt before the surface
            // velocity hooks run.
            RebuildPartialCells();
            switch (s.SurfaceVelocityScheme) {
            case 1: TN_CALL_HOOK(BC_S_SMAC); break;
            case 2:
                if (s.FillingFinished != 1) TN_CALL_HOOK(BC_S);
                break;
            case 3: TN_CALL_HOOK(BC_S_MIX); break;
            default: break;
            }
            TN_CALL_HOOK(Chkfield);
            TN_CALL_HOOK(PetaCal);
            // Comes last because the mask is flooded from the updated fluid fractions.
            SetSGProtectGate();
        }
    }
    if (s.FillingFinished == 0) {
        // The piston is built here: a filled hook (a test's double) takes its place.
        if (s.PlungerCount > 0) ProcHooks.PlungerStep ? ProcHooks.PlungerStep() : PlungerStep();
        if (s.StopperCount > 0) UpdateStoppers();
    }
    // The range test on the cycle number must precede the lookup in CycleGiven, whose entry 0 is
    // not used.
    if (s.AnalysisRunMode != 1 && s.CycleEntityPresetOn == 1 && s.CycleNumber >= 1 &&
        s.CycleNumber < static_cast<int32_t>(s.CycleGiven.size()) && s.CycleGiven[s.CycleNumber] == 1)
        TN_CALL_HOOK(CycleEntPresetModule);
}

} // namespace tn::compute
