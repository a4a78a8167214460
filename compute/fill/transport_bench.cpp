// Throughput of the melt transport at 1 M and 8 M cells (Arg: cells per axis 100 or 200; the
// second argument 1 for one thread, 0 for all cores), as cell updates per second and bytes
// per second beside BM_Triad, the memory bandwidth of this machine measured in the same run.
// The counter "sequential" is the share of the step spent in the passes that keep a part in
// list order on one thread (the hand-overs of 6 and 8), which bounds the speed-up. Also one melt
// balance step. Built by CI, run by hand.
//
// Also one k-epsilon step of at most 5 outer iterations. Not here yet: the whole
// flow step (CalFlow and the pressure stage come with the flow driver).
#include "compute/fill/balance.h"
#include "compute/fill/fillbox_test.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/turbulence.h"

#include <benchmark/benchmark.h>

#include <omp.h>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

// A half-filled box with a fixed swirling velocity field.
void Prepare(FillBox& box) {
    const int n = box.imax - 2;
    box.FillBy([&](int, int, int k) { return k <= n / 2 ? 1.0f : (k == n / 2 + 1 ? 0.5f : 0.0f); });
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i) {
                const int c = box.Cell(i, j, k);
                box.U[c] = 30.0f * float((j % 7) - 3);
                box.V[c] = 30.0f * float((k % 5) - 2);
                box.W[c] = 30.0f * float((i % 3) - 1);
            }
    box.Relist();
    PetaCal();
}

int Threads(const benchmark::State& state) {
    return state.range(1) == 1 ? 1 : omp_get_num_procs();
}

void BM_VfConvJ(benchmark::State& state) {
    const int n = int(state.range(0));
    omp_set_num_threads(Threads(state));
    FillBox box(n, n, n);
    Prepare(box);
    double pass[16] = {};
    Fill.PassSeconds = pass;
    const std::vector<float> start = box.F;
    for (auto _ : state) {
        state.PauseTiming();
        box.F = start;
        box.Bind();
        box.BindFill();
        state.ResumeTiming();
        VfConvJ();
        benchmark::DoNotOptimize(box.F.data());
    }
    Fill.PassSeconds = nullptr;
    double all = 0.0;
    for (int p = 1; p <= 15; ++p)
        all += pass[p];
    const double seq = pass[6] + pass[8];
    const int64_t cells = int64_t(n) * n * n;
    state.counters["cells/s"] =
        benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["sequential"] = all > 0.0 ? seq / all : 0.0;
    state.counters["threads"] = Threads(state);
    // Bytes a step must move at least: F, Fold, PN, three velocities, three fluxes, flags and
    // states, read or written about twice over the passes.
    state.SetBytesProcessed(int64_t(state.iterations()) * cells * 2 * (9 * 4 + 3));
}
BENCHMARK(BM_VfConvJ)
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({200, 1})
    ->Args({200, 0})
    ->Unit(benchmark::kMillisecond);

void BM_MeltVolumeBalance(benchmark::State& state) {
    const int n = int(state.range(0));
    omp_set_num_threads(Threads(state));
    FillBox box(n, n, n);
    Prepare(box);
    Filling = FillingState{};
    Balance = BalanceState{};
    Filling.INFLOW_RATE = 100.0f;
    VfConvJ();
    for (auto _ : state) {
        UpdateMeltVolumeBalance();
        benchmark::DoNotOptimize(box.F.data());
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(int64_t(n) * n * n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MeltVolumeBalance)->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond);

void BM_TurbKnE(benchmark::State& state) {
    const int n = int(state.range(0));
    omp_set_num_threads(Threads(state));
    FillBox box(n, n, n);
    Prepare(box);
    std::vector<float> om(size_t(box.ngrid) + 1, 0.0f), yp = om;
    TurbOmega = om.data(), YPlus = yp.data();
    std::fill(box.dens.begin(), box.dens.end(), 2.5f);
    std::fill(box.visc.begin(), box.visc.end(), 0.01f);
    std::fill(box.turbK.begin(), box.turbK.end(), 10.0f);
    std::fill(box.turbE.begin(), box.turbE.end(), 100.0f);
    Turb = TurbulenceRunSettings{};
    SetTurbulenceConstants(0);
    Turb.TURB_MAXITER = 5;
    Turb.FLOW_TOL = 0.0f; // the relative test never passes: 5 iterations unless the norms stall
    Filling = FillingState{};
    for (auto _ : state) {
        box.un = box.turbK, box.vn = box.turbE;
        box.BindFill();
        TurbKnE();
        benchmark::DoNotOptimize(box.turbK.data());
    }
    TurbOmega = YPlus = nullptr;
    state.counters["cells/s"] =
        benchmark::Counter(double(int64_t(n) * n * n), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = Threads(state);
}
BENCHMARK(BM_TurbKnE)
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({200, 1})
    ->Args({200, 0})
    ->Unit(benchmark::kMillisecond);

void BM_Triad(benchmark::State& state) {
    const size_t n = size_t(32) << 20;
    std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i)
            a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n * 3 * sizeof(double)));
}
BENCHMARK(BM_Triad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
