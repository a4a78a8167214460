// Throughput of one cell-centred flow stage at 100³ (1 M) and 200³ (8 M) cells, half filled
// (the pressure iteration while filling) and full (after filling), on 1 thread and on all
// cores, with a fixed iteration count. Each figure is printed as pressure-cell updates per
// second and effective GB/s beside the STREAM triad of the same thread count. Built by CI,
// run by hand.
//
// Bytes per update (the model behind GB/s): the entry gathered for the solve (the cell, its six
// neighbours' cells, six coefficients, the source and the reciprocal diagonal: 64 bytes), seven
// pressures read and one written (8 floats): 64 + 8·4 = 96 bytes.
#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

constexpr double kBytesPerUpdate = 96.0;
constexpr int kIterations = 20;

void Gravity(int component, float* velocity, float*) {
    if (component != 3) return;
    const int32_t n = FieldSizes.NCELL;
    for (int32_t c = 1; c <= n; ++c)
        if (FluidFraction[c] >= EmptyFractionLimit && CellState[c] > 0) velocity[c] -= 980.0f * FlowSet.TimeStep;
}

// Args: cells per axis, threads (0 all cores), full (1) or half filled (0).
void BM_CalFlowStage(benchmark::State& state) {
    const int n = int(state.range(0));
    const int threads = state.range(1) == 0 ? omp_get_num_procs() : int(state.range(1));
    const bool full = state.range(2) == 1;
    omp_set_num_threads(threads);
    auto box = std::make_unique<StageBox>(n, n, n, 0.5f);
    for (int k = 2; k < box->kmax; ++k)
        for (int j = 2; j < box->jmax; ++j)
            for (int i = 2; i < box->imax; ++i) {
                const int c = box->Node(i, j, k);
                box->dens[c] = 7.0f;
                box->visc[c] = 0.01f;
                box->F[c] = box->fold[c] = (full || k <= box->kmax / 2) ? 1.0f : 0.0f;
            }
    box->RebuildLists();
    PetaCal();
    FlowSet.CellCenteredSolver = 1;
    FlowSet.Filled = full ? 1 : 0;
    FlowSet.SolvingScheme = 1;
    FlowSet.TimeStep = 1e-3f;
    FlowSet.FillingMaxIterations = kIterations;
    FlowSet.FeedingFlowTolerance = 0.0f;
    FlowStage.FillingTolerance = 0.0f;
    FlowHooks.CalPhi = &Gravity;
    // One untimed step: the first maps the pages of the kernels' work arrays, a one-time cost
    // of a run that would otherwise be most of a three-step measurement.
    CalFlow();
    int64_t updates = 0;
    for (auto _ : state) {
        CalFlow();
        updates += int64_t(PressureIter.IterationCount) * (full ? FlowLists.FluidCellCount : FlowLists.EvenCastCount + FlowLists.OddCastCount);
    }
    state.counters["cell_updates"] = benchmark::Counter(double(updates), benchmark::Counter::kIsRate);
    state.counters["effective_GB"] = benchmark::Counter(double(updates) * kBytesPerUpdate / 1e9, benchmark::Counter::kIsRate);
    state.counters["triad_GB/s"] = tn::compute::testkit::StreamTriadGBs(threads);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_CalFlowStage)
    ->ArgsProduct({{100, 200}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
