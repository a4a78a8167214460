// Throughput of the casting-cycle heat step (HeatWSC, implicit, 20 red/black iterations) on a
// cast block in a mould filling 100³ and 200³ nodes, at 1 thread and all cores: node-steps/s
// and effective GB/s, with the STREAM triad of the same thread count as "triad GB/s" beside
// them. Built by CI, run by hand.
#include "compute/heat/cycleheat.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>
#include <string>

using namespace tn::compute;

namespace {

void BM_CycleHeatStep(benchmark::State& state) {
    const int t = int(state.range(1));
    const int threads = t > 0 ? t : omp_get_num_procs();
    omp_set_num_threads(threads);
    const int n = int(state.range(0));
    auto h = BenchBlock(n);
    HeatModel& m = h->model;
    m.S.CyclicRun = 1;
    CycleHeat cyc;
    int32_t iterations = 0;
    for (auto _ : state) {
        m.S.HeatStepFactor = 10.0f;
        HeatWSC(m, cyc);
        iterations = m.S.HeatIterations;
        benchmark::DoNotOptimize(h->temperature.data());
    }
    const double nodes = double(m.G.NREDNODE + m.G.NBLACKNODE);
    state.counters["node-steps/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["node-updates/s"] =
        benchmark::Counter(nodes * iterations, benchmark::Counter::kIsIterationInvariantRate);
    // A sweep moves about eleven floats per node: six links, source, diagonal, capacity, the
    // node's temperature read and written.
    state.SetBytesProcessed(int64_t(double(state.iterations()) * nodes * iterations * 11.0 * 4.0));
    state.counters["triad GB/s"] = testkit::StreamTriadGBs(threads);
}
BENCHMARK(BM_CycleHeatStep)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
