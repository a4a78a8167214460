// Pieces the secondary-physics modules share (internal to compute/modules).
#pragma once

#include "compute/modules/secondary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tn::compute::secondary {

inline constexpr float kWet = 1.0e-4f;       // a cell holds melt from this fluid fraction
inline constexpr float kFull = 1.0f - 1.0e-4f; // and is full above this one
inline constexpr float kOpenFace = 1.0e-6f;  // a face open below this fraction is closed
inline constexpr float kGuard = 1.0e-10f;    // added where a division can meet zero
inline constexpr float kAtmosphere = 1013250.0f;
inline constexpr int32_t kBlock = 1024;      // items per partial sum

// Parallel loops below this many items run on one thread (the result is the same).
inline constexpr int32_t kParallelFrom = 2048;

inline std::size_t Slots(int32_t n) {
    return static_cast<std::size_t>(std::max(n, 0)) + 1;
}

// The temperature in kelvin of a stored temperature.
inline float Kelvin(float stored) {
    return stored + (Sec.ReferenceTemperature + 273.0f);
}

// The node of list entry q.
inline int32_t ListNode(const CellListView& l, int32_t q) {
    return Sec.Node(l.I[q], l.J[q], l.K[q]);
}

inline int32_t MaterialOfNode(int32_t node) {
    return Sec.EntityMaterial[Sec.EntityOfNode[node]];
}

// Σ body(q) over q = lo..hi in fixed blocks added in block order: the same bits on any thread
// count.
template <class Body> double BlockSum(int32_t lo, int32_t hi, bool parallel, Body body) {
    const int32_t n = hi - lo + 1;
    if (n <= 0) return 0.0;
    const int32_t blocks = (n + kBlock - 1) / kBlock;
    std::vector<double>& part = SecWork.Blocks;
    if (part.size() < static_cast<std::size_t>(blocks)) part.resize(static_cast<std::size_t>(blocks));
    double* p = part.data();
#pragma omp parallel for schedule(static) if (parallel && blocks > 1)
    for (int32_t b = 0; b < blocks; ++b) {
        double sum = 0.0;
        const int32_t end = std::min(hi, lo + (b + 1) * kBlock - 1);
        for (int32_t q = lo + b * kBlock; q <= end; ++q)
            sum += body(q);
        p[b] = sum;
    }
    double total = 0.0;
    for (int32_t b = 0; b < blocks; ++b)
        total += p[b];
    return total;
}

// Entity e's density table at °C t (a table of one point is its value); 0 without a record.
float EntityDensityAt(int32_t e, float celsius);
// The first value of entity e's density table (its constant value when constant).
float EntityFirstDensity(int32_t e);

// The zeroed per-cell array (CoefSource) of what a step adds to a field carried with the melt.
float* ClearedGains();

// A line to the run log and to the debug sink (either hook may be empty).
void LogLine(const std::string& line);
void DebugLine(const std::string& line);

} // namespace tn::compute::secondary
