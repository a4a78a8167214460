// Mapping a 1 M-cell field onto a 1 M-node model (nodes/s), beside the STREAM triad of the
// same machine measured in the same run. Built, not run as a test.
#include "view/analysis/fem/femtrans.h"

#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <random>

namespace {

using namespace tn::view::fem;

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
    state.counters["triad_GB/s"] = tn::compute::testkit::StreamTriadGBs(omp_get_max_threads());
    Free3DInt(values, n, n);
}
BENCHMARK(BM_MapValues)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
