// The gravity sweep frame of the column-wise solidification routines, recomputed when gravity
// turns during the run.
#include "compute/fill/fillstate.h"
#include "compute/state/fieldstore.h"
#include "compute/state/processfields.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

GravitySweepFrame Sweep;
FillState Fill;
FillHookTable FillHooks;

double& RunTime() {
    return Proc.SimTime;
}
float* RunGravity() {
    return Proc.Gravity;
}

void MissingFillHook(const char* name) {
    throw RunFault(std::string(name) + " is not available in this build.");
}

void SelectGravitySweepAxes() {
    const float gx = Proc.Gravity[0], gy = Proc.Gravity[1], gz = Proc.Gravity[2];
    const float s = gx + gy + gz;
    const float ax = std::fabs(gx), ay = std::fabs(gy), az = std::fabs(gz);
    const float m = std::max({ax, ay, az}), t = ax + ay + az;
    const bool aligned = Fill.GravityShrinkOn == 1 && m > 1e-6f && std::fabs(t - m) / (t + kGuard) < 0.01f;
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX,
                  ijmax = FieldSizes.IJMAX;
    int axis = 3;
    if (s != 0.0f && aligned) axis = ax / m > 0.5f ? 1 : (ay / m > 0.5f ? 2 : 3);
    GravitySweepFrame& f = Sweep;
    f.SWEEP_AXIS = axis;
    if (axis == 1) {
        f.SWEEP_N1 = jmax, f.SWEEP_S1 = imax, f.SWEEP_N2 = kmax, f.SWEEP_S2 = ijmax, f.SWEEP_N3 = imax,
        f.SWEEP_S3 = 1;
    } else if (axis == 2) {
        f.SWEEP_N1 = kmax, f.SWEEP_S1 = ijmax, f.SWEEP_N2 = imax, f.SWEEP_S2 = 1, f.SWEEP_N3 = jmax,
        f.SWEEP_S3 = imax;
    } else {
        f.SWEEP_N1 = imax, f.SWEEP_S1 = 1, f.SWEEP_N2 = jmax, f.SWEEP_S2 = imax, f.SWEEP_N3 = kmax,
        f.SWEEP_S3 = ijmax;
    }
    // The march follows the marching axis's own component: the sign of the whole sum would
    // march upward under g = (2000, 0, -981).
    const float along = axis == 1 ? gx : (axis == 2 ? gy : gz);
    if (along > 0.0f) {
        f.SWEEP_START = 1, f.SWEEP_END = f.SWEEP_N3 - 1, f.SWEEP_STEP = 1;
    } else {
        f.SWEEP_START = f.SWEEP_N3, f.SWEEP_END = 2, f.SWEEP_STEP = -1;
    }
    f.SWEEP_PLANE = f.SWEEP_N1 * f.SWEEP_N2;
}

} // namespace tn::compute
