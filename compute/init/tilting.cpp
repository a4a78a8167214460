// Tilt pouring: gravity starts turned by the start angle (the final one in a solidification run).
#include "compute/init/processconditions.h"

#include <cmath>

namespace tn::compute {

void InitTilting() {
    ProcessStepState& s = Proc;
    if (s.AnalysisRunMode == 4) {
        s.RotationAngle = s.RotationFinalAngle;
        s.RotationDone = 1;
    } else {
        s.RotationDone = 0;
        s.RotationAngle = Entities.RotationStartAngle;
    }
    s.RotationSpeed = 0.0f;
    const RotationRows& r = s.Rotation;
    const float nx = r.Count >= 1 ? r.AxisX[1] : 0.0f, ny = r.Count >= 1 ? r.AxisY[1] : 0.0f,
                nz = r.Count >= 1 ? r.AxisZ[1] : 0.0f;
    const float c = std::cos(s.RotationAngle), sn = std::sin(s.RotationAngle), D = 1.0f - c;
    const float gx = s.Gravity[0], gy = s.Gravity[1], gz = s.Gravity[2];
    s.Gravity[0] = (c + D * nx * nx) * gx + (D * nx * ny - sn * nz) * gy + (D * nx * nz + sn * ny) * gz;
    s.Gravity[1] = (D * ny * nx + sn * nz) * gx + (c + D * ny * ny) * gy + (D * ny * nz - sn * nx) * gz;
    s.Gravity[2] = (D * nz * nx - sn * ny) * gx + (D * nz * ny + sn * nx) * gy + (c + D * nz * nz) * gz;
    s.AngularVelocity[0] = s.AngularVelocity[1] = s.AngularVelocity[2] = 0.0f;
}

} // namespace tn::compute
