#include "common/math/vecmath.h"

#include <cmath>

TMatrix::~TMatrix() = default;

TMatrix MatMultiply(const matrix_t& A, const matrix_t& B) {
    if (B.IsIdentity()) return TMatrix(A);
    if (A.IsIdentity()) return TMatrix(B);
    TMatrix R;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Summed left to right in 32-bit floats, the order the views were tuned with.
            float s = A.m[4 * i] * B.m[j];
            s += A.m[4 * i + 1] * B.m[4 + j];
            s += A.m[4 * i + 2] * B.m[8 + j];
            s += A.m[4 * i + 3] * B.m[12 + j];
            R.m[4 * i + j] = s;
        }
    }
    return R;
}

namespace {

// The rotation about a unit axis from the angle's cosine and sine.
TMatrix RotationAboutUnitAxis(float c, float s, const Float3& axis) {
    const float t = 1.0f - c, x = axis.x, y = axis.y, z = axis.z;
    TMatrix m;
    m.m[0] = x * x * t + c;
    m.m[1] = x * y * t + z * s;
    m.m[2] = x * z * t - y * s;
    m.m[4] = x * y * t - z * s;
    m.m[5] = y * y * t + c;
    m.m[6] = y * z * t + x * s;
    m.m[8] = x * z * t + y * s;
    m.m[9] = y * z * t - x * s;
    m.m[10] = z * z * t + c;
    return m;
}

} // namespace

TMatrix MakeRotationMatrix(float angle, Float3& axis) {
    VecNormalize(axis);
    const float a = angle * (3.1415927f / 180.0f);
    return RotationAboutUnitAxis(std::cos(a), std::sin(a), axis);
}

TMatrix MakeRotationMatrixCS(float cosA, float sinA, Float3 axis) {
    VecNormalize(axis);
    return RotationAboutUnitAxis(cosA, sinA, axis);
}
