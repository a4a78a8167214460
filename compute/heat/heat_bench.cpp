// Throughput of the heat step on a cast block in a mould filling 100³ (1 M) and 200³ (8 M)
// nodes, at 1 thread and at all cores: node-updates per second and effective bytes per second
// beside BM_Triad, the memory bandwidth of this machine measured in the same run. The
// property evaluation and the face conductances, which sweep the whole grid every step, are
// timed apart. Built by CI, run by hand.
#include "compute/heat/boundary.h"
#include "compute/heat/conductance.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/heatkernel.h"
#include "compute/heat/heatsolve.h"
#include "compute/heat/heatstep.h"
#include "compute/heat/properties.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>

using namespace tn::compute;

namespace {

// Second argument: threads, 0 for all cores.
void Threads(benchmark::State& state) {
    const int t = int(state.range(1));
    omp_set_num_threads(t > 0 ? t : omp_get_num_procs());
}

void Report(benchmark::State& state, double nodeUpdates, double bytes) {
    state.counters["node-updates/s"] =
        benchmark::Counter(nodeUpdates, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes));
}

// Heat-only steps (properties, boundaries, assembly and 20 red/black iterations) on an n^3
// block of state.range(0), timed and reported; returns the block's grid node count.
double RunHeatOnlySteps(benchmark::State& state) {
    Threads(state);
    auto h = BenchBlock(int(state.range(0)));
    HeatModel& m = h->model;
    int32_t iterations = 0;
    for (auto _ : state) {
        m.S.HeatStepFactor = 10.0f;
        HeatWS(m);
        iterations = m.S.HeatIterations;
        benchmark::DoNotOptimize(h->temperature.data());
    }
    const double nodes = double(m.G.NREDNODE + m.G.NBLACKNODE);
    // A sweep reads seven temperatures (six from cache), six links, source, diagonal, capacity
    // and writes one temperature: about 11 floats per node from memory.
    Report(state, nodes * iterations, nodes * iterations * 11.0 * 4.0);
    return double(m.G.NGRID);
}

void BM_HeatOnlyStep(benchmark::State& state) { RunHeatOnlySteps(state); }
BENCHMARK(BM_HeatOnlyStep)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

// Where a team starts to pay: the heat-only step (20 red/black iterations) on small blocks, on
// one thread and on every core with the team forced on at every size. The crossover, the
// smallest block where every core beats one thread, is the
// heat step's side of the solver's team threshold (compute/state/teamsize.h).
void BM_TeamCrossover(benchmark::State& state) {
    const ScopedTeamMinCells team(0);
    state.counters["nodes"] = RunHeatOnlySteps(state);
}
BENCHMARK(BM_TeamCrossover)
    ->ArgsProduct({{10, 14, 18, 22, 26, 30, 34, 38, 44, 52}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// One Jacobi step of the filling phase.
void BM_JacobiFillingStep(benchmark::State& state) {
    Threads(state);
    auto h = BenchBlock(int(state.range(0)));
    HeatModel& m = h->model;
    m.S.SolidificationOnly = 0;
    m.S.RunMode = 3;
    int32_t iterations = 0;
    for (auto _ : state) {
        HeatWS(m);
        iterations = m.S.HeatIterations;
        benchmark::DoNotOptimize(h->temperature.data());
    }
    const double nodes = double(m.G.NGRID);
    Report(state, nodes * iterations, nodes * iterations * 13.0 * 4.0);
}
BENCHMARK(BM_JacobiFillingStep)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_SetProperties(benchmark::State& state) {
    Threads(state);
    auto h = BenchBlock(int(state.range(0)));
    for (auto _ : state) {
        SetProperties(h->model);
        benchmark::DoNotOptimize(h->capacity.data());
    }
    const double nodes = double(h->model.G.NGRID);
    Report(state, nodes, nodes * 8.0 * 4.0);
}
BENCHMARK(BM_SetProperties)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_CalResist(benchmark::State& state) {
    Threads(state);
    auto h = BenchBlock(int(state.range(0)));
    for (auto _ : state) {
        CalResist(h->model);
        benchmark::DoNotOptimize(h->htcX.data());
    }
    const double nodes = double(h->model.G.NGRID);
    Report(state, nodes, nodes * 9.0 * 4.0);
}
BENCHMARK(BM_CalResist)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

// Machine limit measured in the same run.
void BM_Triad(benchmark::State& state) {
    Threads(state);
    const size_t n = size_t(32) << 20;
    std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (size_t i = 0; i < n; ++i)
            a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n * 3 * sizeof(double)));
}
BENCHMARK(BM_Triad)->ArgsProduct({{0}, {1, 0}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
