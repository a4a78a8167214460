// The memory triad a[i] = b[i] + 3·c[i] over 8 M doubles a side (far beyond the last-level
// cache), the machine limit a benchmark prints beside its own figures in the same run.
// Header only, for benchmark programs (Triad runs on every OpenMP thread where the program
// is built with OpenMP).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace tn::bench {

inline void Triad(benchmark::State& state) {
    const std::size_t n = 8u << 20;
    std::vector<double> a(n), b(n, 1.0), c(n, 2.0);
    for (auto _ : state) {
#ifdef _OPENMP
#pragma omp parallel for schedule(static)
#endif
        for (long i = 0; i < static_cast<long>(n); ++i)
            a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * n * sizeof(double));
}

// The same on one thread, for programs whose work runs on one.
inline void TriadOneThread(benchmark::State& state) {
    const std::size_t n = 8u << 20;
    std::vector<double> a(n), b(n, 1.0), c(n, 2.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * n * sizeof(double));
}

}  // namespace tn::bench
