// Throughput of the momentum kernels on a half-filled box of n³ cells (Args: cells per axis
// 100 or 200, threads 1 or all cores), with a fixed sweep count so the work per call is the
// same on every machine. Each figure is printed as cell updates per second and effective GB/s
// (bytes per update below) beside the STREAM triad of this machine on the same threads,
// measured in the same run. Built by CI, run by hand.
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/flow/momentumbox_test.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <map>
#include <memory>

using namespace tn::compute;
using tn::compute::testkit::MomentumBox;

namespace {

// Bytes moved per cell update, counting the arrays each kernel streams (floats unless noted):
// a cell-centred sweep reads the entry gathered for the solve (the cell, its six neighbours'
// cells, six coefficients, source and reciprocal diagonal: 64 bytes) and seven values of φ, and
// writes φ into the other Jacobi array; the implicit face sweep reads thirteen floats and the
// work list (int) and writes the new iterate; the explicit predictor reads about 24 values per
// face and writes one.
constexpr double kBytesCellCentredSweep = 64.0 + 4.0 * 8;
constexpr double kBytesImplicitSweep = 4.0 * 13 + 4.0;
constexpr double kBytesExplicitFace = 4.0 * 25 + 6.0;
constexpr int kSweeps = 10;

double Triad(int threads) {
    static std::map<int, double> measured;
    auto it = measured.find(threads);
    if (it == measured.end()) it = measured.emplace(threads, tn::compute::testkit::StreamTriadGBs(threads)).first;
    return it->second;
}

int Threads(const benchmark::State& state) { return state.range(1) == 0 ? omp_get_num_procs() : int(state.range(1)); }

// A half-filled box with a wavy level and a velocity field that is not uniform.
std::unique_ptr<MomentumBox> HalfFilled(int n) {
    auto box = std::make_unique<MomentumBox>(n, n, n);
    MomentumBox& b = *box;
    b.FillBy([&](int i, int j, int k) {
        const float level = 0.5f * n + 2.0f * std::sin(0.2f * i) * std::cos(0.15f * j);
        return std::fmin(1.0f, std::fmax(0.0f, level - float(k) + 1.5f));
    });
    b.RebuildLists();
    for (int c = 0; c <= b.ngrid; ++c) {
        b.U[c] = std::sin(0.001f * c) * 30.0f;
        b.V[c] = std::cos(0.002f * c) * 20.0f;
        b.W[c] = -10.0f;
        b.uc[c] = b.U[c], b.vc[c] = b.V[c], b.wc[c] = b.W[c];
    }
    for (int l = 1; l <= FlowLists.PartialCellCount; ++l) b.flag[b.Cell(b.partI[l], b.partJ[l], b.partK[l])] = 5;
    FlowSet.TimeStep = 1.0e-3f;
    FlowSet.FillingMaxIterations = kSweeps;
    FlowStage.FillingTolerance = 0.0f;  // never met: every call makes kSweeps sweeps
    FlowSet.CellCenteredSolver = 1;
    return box;
}

void Report(benchmark::State& state, double updatesPerCall, double bytesPerUpdate) {
    const double updates = updatesPerCall * double(state.iterations());
    state.counters["cell_updates"] = benchmark::Counter(updates, benchmark::Counter::kIsRate);
    state.counters["effective_GB"] = benchmark::Counter(updates * bytesPerUpdate / 1.0e9, benchmark::Counter::kIsRate);
    state.counters["triad_GB/s"] = Triad(Threads(state));
}

void BM_CalPhiThreeComponents(benchmark::State& state) {
    omp_set_num_threads(Threads(state));
    auto box = HalfFilled(int(state.range(0)));
    FillEffectiveViscosity();
    box->ucs = box->uc, box->vcs = box->vc, box->wcs = box->wc;
    // One untimed call: the first maps the pages of the kernels' work arrays, a one-time cost
    // of a run that would otherwise be most of a short measurement.
    CalPhi(1, CellCenterU, CellCenterSavedU);
    for (auto _ : state) {
        CalPhi(1, CellCenterU, CellCenterSavedU);
        CalPhi(2, CellCenterV, CellCenterSavedV);
        CalPhi(3, CellCenterW, CellCenterSavedW);
        benchmark::DoNotOptimize(CellCenterW);
    }
    Report(state, 3.0 * kSweeps * FlowLists.FluidCellCount, kBytesCellCentredSweep);
}

void BM_SolveMomentumImplicit(benchmark::State& state) {
    omp_set_num_threads(Threads(state));
    auto box = HalfFilled(int(state.range(0)));
    FlowSet.CellCenteredSolver = 0;
    for (auto _ : state) {
        SolveMomentumImplicit();
        benchmark::DoNotOptimize(VelocityW);
    }
    Report(state, 3.0 * kSweeps * FlowLists.FluidCellCount, kBytesImplicitSweep);
}

void BM_PredictMomentumLaminar(benchmark::State& state) {
    omp_set_num_threads(Threads(state));
    auto box = HalfFilled(int(state.range(0)));
    FlowSet.CellCenteredSolver = 0;
    for (auto _ : state) {
        PredictMomentumLaminar();
        benchmark::DoNotOptimize(VelocityW);
    }
    Report(state, 3.0 * FlowLists.CastCellCount, kBytesExplicitFace);
}

void BM_SurfTension(benchmark::State& state) {
    omp_set_num_threads(Threads(state));
    auto box = HalfFilled(int(state.range(0)));
    FlowStage.SurfaceTensionOn = 1;
    for (auto _ : state) {
        SurfTension();
        benchmark::DoNotOptimize(SurfaceTensionForceZ);
    }
    Report(state, double(FlowLists.CastCellCount), 4.0 * 20);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {100, 200})
        for (int t : {1, 0}) b->Args({n, t});
    b->ArgNames({"n", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_CalPhiThreeComponents)->Apply(Sizes);
BENCHMARK(BM_SolveMomentumImplicit)->Apply(Sizes);
BENCHMARK(BM_PredictMomentumLaminar)->Apply(Sizes);
BENCHMARK(BM_SurfTension)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
