// Where a team of threads starts to pay: one flow-kernel-like loop (a seven-point update of a
// list of cells through the node-to-cell map, as the pressure and momentum sweeps do) on the
// calling thread and in a parallel region, for lists of 256 to 64 k cells, with the solver's
// wait policy (passive: the team sleeps between regions). The smallest list where the region is
// faster is the threshold the flow kernels use (kTeamMinCells). Built by CI, run by hand; see
// compute/app/BENCHMARKS.md.
#include "compute/app/threads.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <vector>

namespace {

// A box of 64 x 64 x k nodes whose cells are listed in node order, every node a cell.
struct Box {
    static constexpr int32_t kI = 64, kIJ = 64 * 64;
    int32_t count;
    std::vector<int32_t> list, cell;
    std::vector<float> p, ce, cw, cn, cs, ct, cb, src, inv;
    explicit Box(int32_t n) : count(n) {
        const int32_t nodes = n + 2 * kIJ + 2;
        cell.resize(nodes);
        for (int32_t i = 0; i < nodes; ++i) cell[i] = i;
        list.resize(n + 1);
        for (int32_t l = 1; l <= n; ++l) list[l] = kIJ + l;
        for (auto* v : {&p, &ce, &cw, &cn, &cs, &ct, &cb, &src, &inv}) v->assign(nodes, 0.1f);
    }
    void Update(int32_t l) {
        const int32_t n = list[l], c = cell[n];
        const float s = ce[c] * p[cell[n + 1]] + cw[c] * p[cell[n - 1]] + cn[c] * p[cell[n + kI]] +
                        cs[c] * p[cell[n - kI]] + ct[c] * p[cell[n + kIJ]] + cb[c] * p[cell[n - kIJ]];
        p[c] += 0.5f * ((s + src[c]) * inv[c] - p[c]);
    }
};

// Arguments: cells, team (0: the calling thread, 1: a parallel region of every thread).
void BM_TeamCrossover(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const bool team = state.range(1) == 1;
    Box box(n);
    for (auto _ : state) {
#pragma omp parallel for schedule(static) if (team)
        for (int32_t l = 1; l <= n; ++l) box.Update(l);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = team ? omp_get_max_threads() : 1;
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_TeamCrossover)
    ->ArgNames({"cells", "team"})
    ->ArgsProduct({{256, 1024, 4096, 8192, 16384, 32768, 49152, 65536}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The same wait policy as tncompute, so the figures are the program's.
    tn::compute::UseSolverWaitPolicy(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
