#include "setup/dialogs/tilttable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tn::setup {

namespace {

constexpr float kStep = 0.001f;          // seconds between a given time and its step point
constexpr float kSame = 1.1920929e-7f;   // relative tolerance of a repeated point

// A step point lies kStep after the point before it. Beyond about 100 s the float spacing of
// the times exceeds the 1e-5 s the step is matched to, so two float steps of slack are added
// there; otherwise a long table would come back with its step points as extra points.
bool IsStep(float t, float before) {
    const float slack = 2.0f * (std::nextafter(std::fabs(t), std::numeric_limits<float>::max()) - std::fabs(t));
    return std::fabs(std::fabs(t - before) - kStep) * 100.0f < std::max(0.001f, slack * 100.0f);
}

} // namespace

std::vector<Float2> SpeedFromAngles(const std::vector<Float2>& angles) {
    const size_t n = angles.size();
    std::vector<float> speed(n);
    for (size_t i = 0; i < n; ++i) {
        const float dt = i == 0 ? angles[0].x : angles[i].x - angles[i - 1].x;
        const float da = i == 0 ? angles[0].y : angles[i].y - angles[i - 1].y;
        speed[i] = dt != 0.0f ? da / dt / 6.0f : 0.0f;
    }
    std::vector<Float2> out;
    out.reserve(n ? 2 * n - 1 : 0);
    for (size_t i = 0; i < n; ++i) {
        out.emplace_back(angles[i].x, speed[i]);
        if (i + 1 < n) out.emplace_back(angles[i].x + kStep, speed[i + 1]);
    }
    // Stable: a step point stays after its given time when both times are equal.
    std::stable_sort(out.begin(), out.end(), [](const Float2& a, const Float2& b) { return a.x < b.x; });
    return out;
}

std::vector<Float2> AnglesFromSpeeds(const std::vector<Float2>& speeds, float startAngle) {
    if (speeds.size() <= 1) return {Float2(0.0f, 0.0f)};
    std::vector<Float2> b(speeds.size());
    for (size_t i = 0; i < speeds.size(); ++i)
        b[i] = Float2(speeds[i].x, 6.0f * speeds[i].y);
    for (size_t i = 1; i < b.size(); ++i)
        if (IsStep(b[i].x, b[i - 1].x)) b[i].x = b[i - 1].x;
    // The trapezoid sum in double: a long table keeps the user's angles to float precision.
    std::vector<Float2> integrated;
    integrated.reserve(b.size());
    integrated.emplace_back(0.0f, startAngle);
    double angle = startAngle;
    for (size_t k = 1; k < b.size(); ++k) {
        angle += (double(b[k - 1].y) + double(b[k].y)) * (double(b[k].x) - double(b[k - 1].x)) * 0.5;
        integrated.emplace_back(b[k].x, float(angle));
    }
    // The tolerance is taken of the magnitudes: a negative angle's repeat is dropped too.
    std::vector<Float2> out;
    for (const Float2& p : integrated) {
        if (!out.empty()) {
            const Float2& kept = out.back();
            if (std::fabs(p.x - kept.x) <= std::fabs(kept.x) * kSame && std::fabs(p.y - kept.y) <= std::fabs(kept.y) * kSame)
                continue;
        }
        out.push_back(p);
    }
    if (out.empty()) out.emplace_back(0.0f, 0.0f);
    return out;
}

} // namespace tn::setup
