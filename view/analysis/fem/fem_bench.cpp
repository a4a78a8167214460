// Mapping a 1 M-cell field onto a 1 M-node model (nodes/s), beside the STREAM triad of the
// same machine measured in the same run. Built, not run as a test.
#include "view/analysis/fem/femtrans.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using namespace tn::view::fem;

// The STREAM triad over arrays far beyond the last-level cache, best of five, in GB/s.
double TriadGBs() {
    const long n = 1L << 25;
    std::vector<double> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n), 1.0),
        c(static_cast<std::size_t>(n), 2.0);
    double best = 0.0;
    for (int r = 0; r < 5; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
#pragma omp parallel for schedule(static)
        for (long i = 0; i < n; ++i)
            a[std::size_t(i)] = b[std::size_t(i)] + 3.0 * c[std::size_t(i)];
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::max(best, 24.0 * double(n) / s / 1e9);
    }
    benchmark::DoNotOptimize(a.data());
    return best;
}

void BM_MapValues(benchmark::State& state) {
    const int n = 100; // 1 M cells, 1 mm
    std::array<int, 3> counts{n, n, n};
    std::array<std::vector<float>, 3> faces, widths;
    for (int a = 0; a < 3; ++a) {
        for (int c = 0; c <= n; ++c)
            faces[a].push_back(float(c));
        widths[a].assign(std::size_t(n), 1.0f);
    }
    GridArray values = Alloc3DInt(n, n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                values[i][j][k].f = float(i + 2 * j + 3 * k);
    CFemTrans t;
    t.SetGrid(counts, faces, widths, std::vector<int32_t>(std::size_t(n) * n * n, 1));
    t.SetValues(values);
    t.SetEntityFlags({0, 1});
    // 1 M random nodes in tetrahedra of four consecutive nodes.
    const int nodes = 1 << 20;
    std::vector<FemNode> list(static_cast<std::size_t>(nodes));
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> at(0.0f, float(n));
    for (int q = 0; q < nodes; ++q)
        list[std::size_t(q)] = {q, at(rng), at(rng), at(rng)};
    FemModel model;
    model.nodes = list.data();
    model.nodeCount = nodes;
    model.elementCount = nodes / 4;
    for (int e = 0; e <= model.elementCount; ++e)
        model.offsets.push_back(4 * e);
    for (int q = 0; q < nodes; ++q)
        model.indices.push_back(q);
    t.SetModel(&model);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.MapValues());
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triad_GB/s"] = TriadGBs();
    Free3DInt(values, n, n);
}
BENCHMARK(BM_MapValues)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
