// Pin-vent placement: the nearest cast node of 100 vents over an 8 M-cell grid, with the
// OpenMP team the solver runs with. Printed as cells per second and bytes per second next to
// a memory-bandwidth triad over the same number of nodes measured in the same run.
#include "compute/input/modulereaders.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace tn::compute;

namespace {

InputState& Model() {
    static InputState s = [] {
        InputState st;
        st.Mesh.EntityCount = 2;
        st.Mesh.EntityMaterial = {0, 1, 2};
        GridGeometry& g = st.Optional.Grid;
        g.IMAX = g.JMAX = g.KMAX = 202; // 200³ interior nodes
        for (auto* c : {&g.CellCentreX, &g.CellCentreY, &g.CellCentreZ}) {
            c->assign(203, 0.0f);
            for (int i = 1; i <= 202; ++i) (*c)[i] = 0.1f * (i - 1.5f);
        }
        const int64_t n = int64_t(202) * 202 * 202;
        g.NodeEntity.assign(n + 1, 2);
        // A cast sphere in the middle of a mould block.
        for (int k = 2; k <= 201; ++k)
            for (int j = 2; j <= 201; ++j)
                for (int i = 2; i <= 201; ++i) {
                    const int di = i - 101, dj = j - 101, dk = k - 101;
                    if (di * di + dj * dj + dk * dk < 80 * 80)
                        g.NodeEntity[i + (j - 1) * 202 + int64_t(k - 1) * 202 * 202] = 1;
                }
        return st;
    }();
    return s;
}

void BM_PinVentPlacement(benchmark::State& state) {
    InputState& s = Model();
    const int64_t cells = int64_t(200) * 200 * 200;
    for (auto _ : state) {
        const std::vector<uint8_t> cast = CastNodeMask(s);
        for (int v = 0; v < 100; ++v) {
            const float p[3] = {0.2f * v, 10.0f, 10.0f - 0.1f * v};
            benchmark::DoNotOptimize(NearestCastNode(s.Optional.Grid, cast.data(), p));
        }
    }
    state.SetItemsProcessed(state.iterations() * 100 * cells);
    state.SetBytesProcessed(state.iterations() * 100 * cells * int64_t(sizeof(int32_t)));
    state.SetLabel("items = cells searched, before pruning");
}
BENCHMARK(BM_PinVentPlacement)->Unit(benchmark::kMillisecond)->UseRealTime();

// The machine's own limit: a triad over as many doubles as the grid has nodes.
void BM_Triad(benchmark::State& state) {
    const size_t n = size_t(200) * 200 * 200;
    std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (long i = 0; i < long(n); ++i) a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n * 3 * sizeof(double)));
}
BENCHMARK(BM_Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
