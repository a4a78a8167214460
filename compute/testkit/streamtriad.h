// The machine limit every solver benchmark prints beside its own figure: the STREAM triad
// a[i] = b[i] + s·c[i] over arrays far beyond the last-level cache, on the given number of
// OpenMP threads, best of several runs, in GB/s (three arrays of doubles moved per element).
// Header only, for tests and benchmarks. Beside it, the shared cache's load time (CacheLoadNs).
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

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

// The cache the processor is left beside the triad: nanoseconds a load takes in a chase
// through a random cycle of `bytes` (beyond the core's own caches, within a shared last-level
// one), on `threads` threads at once, each through a cycle of its own (the slowest thread's
// time, best of several runs). Other guests of a host that fill the shared cache lengthen it
// although no time is stolen and the triad stays; the solver's passes, which reuse planes from
// that cache, slow with it.
inline double CacheLoadNs(int threads, std::size_t bytes = std::size_t(4) << 20, long loads = 2000000, int runs = 3) {
    const std::size_t n = bytes / sizeof(uint32_t);
    // seconds[r * threads + t]: run r of thread t.
    const std::unique_ptr<double[]> seconds(new double[static_cast<std::size_t>(runs) * threads]());
#pragma omp parallel num_threads(threads)
    {
        // One cycle through every slot (Sattolo's shuffle), from a fixed seed per thread.
        const int t = omp_get_thread_num();
        const std::unique_ptr<uint32_t[]> next(new uint32_t[n]);
        for (std::size_t i = 0; i < n; ++i) next[i] = static_cast<uint32_t>(i);
        uint64_t seed = 88172645463325252ULL + static_cast<uint64_t>(t);
        for (std::size_t i = n - 1; i > 0; --i) {
            seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
            const std::size_t j = static_cast<std::size_t>(seed % i);
            std::swap(next[i], next[j]);
        }
        uint32_t at = 0;
        for (std::size_t i = 0; i < n; ++i) at = next[at]; // into the cache
        for (int r = 0; r < runs; ++r) {
#pragma omp barrier
            const auto t0 = std::chrono::steady_clock::now();
            // The chase between the two clock readings: the compiler may otherwise move it
            // across them (nothing else sees the cycle).
            asm volatile("" : "+r"(at));
            for (long i = 0; i < loads; ++i) at = next[at];
            asm volatile("" : "+r"(at));
            seconds[static_cast<std::size_t>(r) * threads + t] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    double best = 0.0;
    for (int r = 0; r < runs; ++r) {
        const double* run = seconds.get() + static_cast<std::size_t>(r) * threads;
        const double slowest = *std::max_element(run, run + threads);
        if (best == 0.0 || slowest < best) best = slowest;
    }
    return best / static_cast<double>(loads) * 1.0e9;
}

}  // namespace tn::compute::testkit
