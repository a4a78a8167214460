// The machine limit every solver benchmark prints beside its own figure: the STREAM triad
// a[i] = b[i] + s·c[i] over arrays far beyond the last-level cache, on the given number of
// OpenMP threads, best of several runs, in GB/s (three arrays of doubles moved per element).
// Header only, for tests and benchmarks.
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>

namespace tn::compute::testkit {

inline double StreamTriadGBs(int threads, std::size_t elements = std::size_t(1) << 25, int runs = 5) {
    const std::unique_ptr<double[]> a(new double[elements]), b(new double[elements]), c(new double[elements]);
    const long n = static_cast<long>(elements);
    // First touch by the same static partition as the timed loop.
#pragma omp parallel for schedule(static) num_threads(threads)
    for (long i = 0; i < n; ++i) a[i] = 0.0, b[i] = 1.0, c[i] = 2.0;
    double best = 0.0;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
#pragma omp parallel for schedule(static) num_threads(threads)
        for (long i = 0; i < n; ++i) a[i] = b[i] + 3.0 * c[i];
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::max(best, 3.0 * sizeof(double) * static_cast<double>(elements) / s / 1.0e9);
    }
    volatile double sink = a[n / 2];
    (void)sink;
    return best;
}

}  // namespace tn::compute::testkit
