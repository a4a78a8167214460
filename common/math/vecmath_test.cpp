#include "common/math/vecmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Column-order rotation as glRotatef builds it (angle in degrees, unit axis).
TMatrix Rot(float deg, float x, float y, float z) {
    const float a = deg * 3.1415927f / 180.0f, c = std::cos(a), s = std::sin(a);
    TMatrix r;
    r.m[0] = x * x * (1 - c) + c, r.m[1] = x * y * (1 - c) + z * s, r.m[2] = x * z * (1 - c) - y * s;
    r.m[4] = x * y * (1 - c) - z * s, r.m[5] = y * y * (1 - c) + c, r.m[6] = y * z * (1 - c) + x * s;
    r.m[8] = x * z * (1 - c) + y * s, r.m[9] = y * z * (1 - c) - x * s, r.m[10] = z * z * (1 - c) + c;
    return r;
}

// Applies a column-order matrix to a point, as OpenGL does.
Float3 Apply(const matrix_t& M, const Float3& p) {
    return Float3(M.m[0] * p.x + M.m[4] * p.y + M.m[8] * p.z + M.m[12],
                  M.m[1] * p.x + M.m[5] * p.y + M.m[9] * p.z + M.m[13],
                  M.m[2] * p.x + M.m[6] * p.y + M.m[10] * p.z + M.m[14]);
}

} // namespace

TEST(VecMath, NormalizeHandlesZeroAndUnitCases) {
    Float3 zero;
    EXPECT_TRUE(VecEqual(VecNormalize(zero), Float3(0, 0, 0)));
    Float3 v(0, 0, 2);
    EXPECT_TRUE(VecEqual(VecNormalize(v), Float3(0, 0, 1)));
    Float3 w(3, 4, 0);
    VecNormalize(w);
    EXPECT_FLOAT_EQ(w.x, 0.6f);
    EXPECT_FLOAT_EQ(w.y, 0.8f);
    Float2 z2;
    Vec2Normalize(z2);
    EXPECT_EQ(z2.x, 0.0f);
    EXPECT_EQ(z2.y, 0.0f);
    Float2 u(0, -5);
    Vec2Normalize(u);
    EXPECT_EQ(u.y, -1.0f);
    EXPECT_EQ(Vec2Length(Float2(3, 4)), 5.0f);
    EXPECT_EQ(Vec2Scale(u, 2.0f).y, -2.0f);
}

TEST(VecMath, ArithmeticHelpers) {
    const Float3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_TRUE(VecEqual(VecAdd(a, b), Float3(5, 7, 9)));
    EXPECT_TRUE(VecEqual(VecSub(a, b), Float3(-3, -3, -3)));
    EXPECT_TRUE(VecEqual(VecCross(a, b), Float3(-3, 6, -3)));
    EXPECT_TRUE(VecEqual(VecCross(Float3(1, 0, 0), Float3(0, 1, 0)), Float3(0, 0, 1)));
    EXPECT_TRUE(VecEqual(VecScaled(a, 2), Float3(2, 4, 6)));
    Float3 c = a;
    EXPECT_TRUE(VecEqual(VecScale(c, -1), Float3(-1, -2, -3)));
    EXPECT_EQ(VecMaxComponent(Float3(-1, 7, 3)), 7.0f);
    EXPECT_EQ(VecMaxComponent(Float3(-1, -7, -3)), -1.0f);
    EXPECT_EQ(VecLength(Float3(2, 3, 6)), 7.0f);
}

TEST(VecMath, NaNComponentNeverEqual) {
    const Float3 n(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    EXPECT_FALSE(VecEqual(n, n));
    EXPECT_FALSE(VecEqual(n, Float3(0, 0, 0)));
}

TEST(TMatrixTest, IdentityIsExact) {
    TMatrix I;
    EXPECT_TRUE(I.IsIdentity());
    TMatrix almost;
    almost.m[10] = 1.0000001f;
    EXPECT_FALSE(almost.IsIdentity());
    TMatrix off;
    off.m[12] = -0.0f; // compares equal to 0
    EXPECT_TRUE(off.IsIdentity());
    off.m[3] = 1e-30f;
    EXPECT_FALSE(off.IsIdentity());
}

TEST(TMatrixTest, SetGetCopyKeepStorageOrder) {
    TMatrix a;
    a.Set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    float out[16];
    a.GetArray(out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], float(i));
    TMatrix b;
    b.SetArray(out);
    TMatrix c;
    EXPECT_EQ(&c.Copy(b), &c);
    EXPECT_EQ(std::memcmp(c.m, a.m, sizeof a.m), 0);
    c.LoadIdentity();
    EXPECT_TRUE(c.IsIdentity());
}

TEST(TMatrixTest, IdentityOperandReturnsOtherBitForBit) {
    TMatrix A;
    // Values a general product would round (0.1 * 1 + 0 * x ... stays exact, but subnormals
    // and NaN would not survive), so compare bytes.
    for (int i = 0; i < 16; ++i)
        A.m[i] = 0.1f * float(i + 1) + 1e-39f;
    A.m[7] = std::numeric_limits<float>::quiet_NaN();
    const TMatrix I;
    const TMatrix r1 = MatMultiply(A, I), r2 = MatMultiply(I, A);
    EXPECT_EQ(std::memcmp(r1.m, A.m, sizeof A.m), 0);
    EXPECT_EQ(std::memcmp(r2.m, A.m, sizeof A.m), 0);
}

TEST(TMatrixTest, AlmostIdentityTakesGeneralPath) {
    TMatrix A;
    A.m[0] = 1.0000001f;
    TMatrix B;
    B.m[12] = 5.0f; // translation
    const TMatrix R = MatMultiply(A, B);
    EXPECT_EQ(R.m[0], 1.0000001f);
    EXPECT_EQ(R.m[12], 5.0f);
    // General product formula: R.m[4i+j] = sum_k A.m[4i+k] * B.m[4k+j]
    TMatrix P, Q;
    for (int i = 0; i < 16; ++i)
        P.m[i] = float(i + 1), Q.m[i] = float(16 - i);
    const TMatrix S = MatMultiply(P, Q);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float e = 0;
            for (int k = 0; k < 4; ++k)
                e += P.m[4 * i + k] * Q.m[4 * k + j];
            EXPECT_EQ(S.m[4 * i + j], e);
        }
}

TEST(TMatrixTest, ProductAppliesFirstOperandFirst) {
    const TMatrix R1 = Rot(45, 1, 0, 0), R2 = Rot(-45, 0, 1, 0);
    const TMatrix M = MatMultiply(R1, R2);
    const Float3 p(0.3f, -1.2f, 2.0f);
    const Float3 expected = Apply(R2, Apply(R1, p)); // turned about x, then about y
    const Float3 got = Apply(M, p);
    EXPECT_NEAR(got.x, expected.x, 1e-5);
    EXPECT_NEAR(got.y, expected.y, 1e-5);
    EXPECT_NEAR(got.z, expected.z, 1e-5);
    // The other order differs, so the check above is not trivially symmetric.
    const Float3 other = Apply(R1, Apply(R2, p));
    EXPECT_GT(std::fabs(other.x - got.x) + std::fabs(other.y - got.y) + std::fabs(other.z - got.z), 0.1f);
}

TEST(TMatrixTest, CopiesAndAssignsByValue) {
    TMatrix a;
    a.m[13] = 4.0f;
    TMatrix b(a);
    TMatrix c;
    c = b;
    EXPECT_EQ(c.m[13], 4.0f);
    matrix_t raw;
    raw.LoadIdentity();
    c = raw;
    EXPECT_TRUE(c.IsIdentity());
}

namespace {

Float3 RotApply(const matrix_t& M, const Float3& p) {
    return Float3(M.m[0] * p.x + M.m[4] * p.y + M.m[8] * p.z + M.m[12],
                  M.m[1] * p.x + M.m[5] * p.y + M.m[9] * p.z + M.m[13],
                  M.m[2] * p.x + M.m[6] * p.y + M.m[10] * p.z + M.m[14]);
}

void RotExpectNear(const Float3& a, const Float3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

} // namespace

TEST(Rotation, TurnsAsGlRotateAndNormalisesTheAxis) {
    Float3 z(0, 0, 5);
    const TMatrix r = MakeRotationMatrix(90, z);
    EXPECT_TRUE(VecEqual(z, Float3(0, 0, 1)));
    RotExpectNear(RotApply(r, Float3(1, 0, 0)), Float3(0, 1, 0)); // counter-clockwise about +z
    EXPECT_EQ(r.m[12], 0.0f);
    EXPECT_EQ(r.m[15], 1.0f);
    Float3 zero;
    const TMatrix n = MakeRotationMatrix(30, zero);
    EXPECT_TRUE(VecEqual(zero, Float3(0, 0, 0)));
    EXPECT_EQ(n.m[1], 0.0f);
}

// glRotatef(-45, 0, 1, 0) followed by glRotatef(45, 1, 0, 0) turns a point first about x,
// then about y; MatMultiply(R1, R2) must hand glMultMatrixf the same matrix.
TEST(Rotation, ProductMatchesTheGlCallSequence) {
    Float3 ax(1, 0, 0), ay(0, 1, 0);
    const TMatrix R1 = MakeRotationMatrix(45, ax), R2 = MakeRotationMatrix(-45, ay);
    const TMatrix M = MatMultiply(R1, R2);
    // What the two GL calls leave on the stack: Ry * Rx in column order.
    TMatrix gl;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += R2.m[4 * k + r] * R1.m[4 * c + k];
            gl.m[4 * c + r] = s;
        }
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(M.m[i], gl.m[i], 1e-6) << i;
    const Float3 p(0, 1, 0);
    RotExpectNear(RotApply(M, p), RotApply(R2, RotApply(R1, p)));
}
