// Float vectors and the 4 x 4 transformation matrix of every OpenGL view.
//
// The matrix keeps OpenGL's column order (row r, column c at m[4c + r]; translation in
// m[12..14]) so a view hands TMatrix::m straight to glMultMatrixf / glLoadMatrixf.
// All helpers work in 32-bit floats with no tolerance: two vectors are equal only when
// every component compares equal, so a NaN component never equals anything.
#pragma once

#include <cmath>

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Float3() = default;
    constexpr Float3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
};

struct Float2 {
    float x = 0.0f;
    float y = 0.0f;

    Float2() = default;
    constexpr Float2(float ax, float ay) : x(ax), y(ay) {}
};

// Files store a vector as its 12 (or 8) bytes: no padding, no table pointer.
static_assert(sizeof(Float3) == 12 && sizeof(Float2) == 8);

inline float VecLength(const Float3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Divides v by its length in place; a vector of length exactly 0 becomes (0, 0, 0).
inline Float3& VecNormalize(Float3& v) {
    const float len = VecLength(v);
    if (len == 0.0f) {
        v = Float3();
        return v;
    }
    const float inv = 1.0f / len;
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
    return v;
}

inline Float3& VecScale(Float3& v, float s) {
    v.x *= s;
    v.y *= s;
    v.z *= s;
    return v;
}

inline Float3 VecScaled(const Float3& v, float s) {
    return Float3(v.x * s, v.y * s, v.z * s);
}
inline Float3 VecAdd(const Float3& a, const Float3& b) {
    return Float3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Float3 VecSub(const Float3& a, const Float3& b) {
    return Float3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline bool VecEqual(const Float3& a, const Float3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline Float3 VecCross(const Float3& a, const Float3& b) {
    return Float3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float VecMaxComponent(const Float3& v) {
    float m = v.x;
    if (v.y > m) m = v.y;
    if (v.z > m) m = v.z;
    return m;
}

inline float Vec2Length(const Float2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// As VecNormalize: a vector of length exactly 0 becomes (0, 0).
inline Float2& Vec2Normalize(Float2& v) {
    const float len = Vec2Length(v);
    if (len == 0.0f) {
        v = Float2();
        return v;
    }
    const float inv = 1.0f / len;
    v.x *= inv;
    v.y *= inv;
    return v;
}

inline Float2& Vec2Scale(Float2& v, float s) {
    v.x *= s;
    v.y *= s;
    return v;
}

// The 16 floats of a transformation in OpenGL's storage order.
struct matrix_t {
    float m[16];

    void Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
             float m9, float m10, float m11, float m12, float m13, float m14, float m15) {
        const float v[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
        SetArray(v);
    }
    void SetArray(const float* a) {
        for (int i = 0; i < 16; ++i)
            m[i] = a[i];
    }
    void GetArray(float* a) const {
        for (int i = 0; i < 16; ++i)
            a[i] = m[i];
    }
    // Exact comparison: a diagonal of 1.0000001 is not the identity.
    bool IsIdentity() const {
        for (int i = 0; i < 16; ++i) {
            if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
        }
        return true;
    }
    void LoadIdentity() {
        for (int i = 0; i < 16; ++i)
            m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    matrix_t& Copy(const matrix_t& other) {
        SetArray(other.m);
        return *this;
    }
};

// A transformation that starts as the identity. Owns nothing; the virtual destructor is
// its only virtual operation, kept so that derived view matrices are deleted safely.
class TMatrix : public matrix_t {
public:
    TMatrix() { LoadIdentity(); }
    TMatrix(const matrix_t& other) { Copy(other); }
    TMatrix(const TMatrix& other) : matrix_t() { Copy(other); }
    TMatrix& operator=(const TMatrix& other) {
        Copy(other);
        return *this;
    }
    TMatrix& operator=(const matrix_t& other) {
        Copy(other);
        return *this;
    }
    virtual ~TMatrix();
};

// R = MatMultiply(A, B) is, in OpenGL's column reading, the matrix B·A: applied to a point it
// first applies A and then B. An exact identity on either side returns the other operand bit
// for bit (no rounding through a general product).
TMatrix MatMultiply(const matrix_t& A, const matrix_t& B);

// The matrix glRotatef(angle, axis) multiplies with, in the same storage order; angle in
// degrees. Normalises `axis` in place first. A zero axis stays zero and gives cos(angle) on
// the diagonal, so the identity for angle 0 (what a drag whose two points coincide needs).
TMatrix MakeRotationMatrix(float angle, Float3& axis);
// The same from the angle's cosine and sine; a copy of `axis` is normalised.
TMatrix MakeRotationMatrixCS(float cosA, float sinA, Float3 axis);
