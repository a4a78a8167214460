// A dependent property: values over one abscissa (time, temperature, filling or solid
// fraction ...), with a guard point at each end so a plain bracketing search needs no range
// checks.
//
// | field      | meaning                                                                  |
// |------------|--------------------------------------------------------------------------|
// | dependency | what x measures: 1 filling ratio, 2 solidification ratio (percent in the  |
// |            | file, fractions here), others (time, temperature, constant) as stored     |
// | count      | n, the points read                                                       |
// | x          | n + 2 entries: x[0] = caller's low bound, x[1..n] as read, x[n+1] = 1e10  |
// | y          | n + 2 entries: y[0] = y[1], y[1..n] as read, y[n+1] = y[n]                |
//
// Example (text form, dependency 1, two points): "1 2\n50 3\n100 4\n" with low bound -273
// holds x = [-273, 0.5, 1.0, 1e10], y = [3, 3, 4, 4].
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

struct PropertyTable {
    int32_t dependency = 0;
    int32_t count = 0;
    std::vector<float> x; // count + 2 entries once read, empty before
    std::vector<float> y;

    bool empty() const { return x.empty(); }
    // The value at `t`: a one-point table gives its value; otherwise linear between the
    // bracketing points (the first x[i] >= t), the interval widened by 1e-10.
    float At(float t) const;
};

// Low bounds the readers pass: temperature tables start at the solver's lowest temperature,
// tables over time just below 0.
inline constexpr float kTemperatureLowBound = -273.0f;
inline constexpr float kTimeLowBound = -1e-10f;
inline constexpr float kUnset = 1e10f;

}  // namespace tn::compute
