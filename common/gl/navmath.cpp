#include "common/gl/navmath.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace tn::gl {

Quaternion MatrixToQuaternion(const float m[16]) {
    Quaternion q;
    const float trace = m[0] + m[5] + m[10];
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        q.w = s / 2.0f;
        const float f = 0.5f / s;
        q.x = (m[6] - m[9]) * f;
        q.y = (m[8] - m[2]) * f;
        q.z = (m[1] - m[4]) * f;
        return q;
    }
    int i = m[5] > m[0] ? 1 : 0;
    if (m[10] > m[5 * i]) i = 2;
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    float v[3] = {0, 0, 0};
    float s = std::sqrt(m[5 * i] - (m[5 * j] + m[5 * k]) + 1.0f);
    v[i] = s / 2.0f;
    if (s != 0.0f) s = 0.5f / s;
    q.w = (m[4 * j + k] - m[4 * k + j]) * s;
    v[j] = (m[4 * i + j] + m[4 * j + i]) * s;
    v[k] = (m[4 * i + k] + m[4 * k + i]) * s;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q;
}

Quaternion QuaternionSlerp(const Quaternion& q0, const Quaternion& a, float t) {
    Quaternion q1 = a;
    float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    if (c < 0.0f) {
        q1 = Quaternion{-q1.x, -q1.y, -q1.z, -q1.w};
        c = -c;
    }
    float k0, k1;
    if (1.0f - c > 0.0001f) {
        const float theta = std::acos(c), s = std::sin(theta);
        k0 = std::sin((1.0f - t) * theta) / s;
        k1 = std::sin(t * theta) / s;
    } else {
        k0 = 1.0f - t;
        k1 = t;
    }
    return Quaternion{k0 * q0.x + k1 * q1.x, k0 * q0.y + k1 * q1.y, k0 * q0.z + k1 * q1.z,
                      k0 * q0.w + k1 * q1.w};
}

void QuaternionToMatrix(const Quaternion& q, float m[16]) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    m[15] = 1;
}

bool AxisViewMatrix(int view, float out[16]) {
    // The first three columns of each view; the fourth is (0, 0, 0, 1).
    static const float kColumns[6][12] = {
        {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0},  // East: +x faces the viewer, +y up
        {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0},  // West: -x, +y up
        {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0},  // North: +y, -z up
        {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0},  // South: -y, +z up
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},   // Forward: +z, +y up
        {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}, // Backward: -z, +y up
    };
    if (view < 0 || view > 5) return false;
    std::memcpy(out, kColumns[view], 12 * sizeof(float));
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
    return true;
}

int PlaybackPeriodMs(int rate) {
    if (rate <= 0) rate = 1;
    return int(1000.0f / float(rate));
}

float AxialDragAngle(float cx, float cy, int lastX, int lastY, int nowX, int nowY) {
    const double ux = lastX - cx, uy = lastY - cy, vx = nowX - cx, vy = nowY - cy;
    const double lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
    if (lu == 0.0 || lv == 0.0) return 0.0f;
    const double c = (ux * vx + uy * vy) / (lu * lv);
    if (c > 1.0 || c < 0.0) return 0.0f;
    double angle = std::acos(c) * 180.0 / 3.141592;
    if (ux * vy - uy * vx < 0.0) angle = -angle;
    return float(angle);
}

void InvertMatrix(const float m[16], float out[16]) {
    // a = [M | I] in rows, reduced to [I | M^-1].
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * c + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        if (a[pivot][col] == 0.0) {
            for (int i = 0; i < 16; ++i)
                out[i] = i % 5 == 0 ? 1.0f : 0.0f;
            return;
        }
        if (pivot != col) std::swap(a[pivot], a[col]);
        const double d = a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = float(a[r][c + 4]);
}

} // namespace tn::gl
