// Throughput of the heaviest module loops on a cast block in a mould of 100³ (1 M) and 200³
// (8 M) nodes, at 1 thread and at all cores, each beside the STREAM triad of this machine
// measured in the same run (counter "triad-GB/s"):
//   - CalSpecWS: one solute step, assembly and 20 Jacobi sweeps over the filled cast cells;
//   - CalShrinkage: labelling, one pocket's flood fill and deficit, draining from the top,
//     then the retained melt's labelling and pocket sums.
// Built by CI, run by hand.
#include "compute/modules/moduletestkit.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>

using namespace tn::compute;

namespace {

struct Bench {
    HeatHarness h;
    ModuleFields f{h};
    explicit Bench(int n) : h(n, n, n, 0.2f, n / 4, 3 * n / 4) {
        f.Bind(1);
        h.SetTemperatures(620.0f, 200.0f, 20.0f);
        for (int32_t q = 1; q <= h.model.G.NGRID; ++q)
            h.density[static_cast<std::size_t>(q)] = 2.5f;
        HeatScalars& s = h.model.S;
        s.RunMode = 4;
        s.TimeStep = 0.05f;
        s.FillingFinished = 1;
        s.GravityCriticalFs = 0.5f;
        s.HeatStepFactor = 0.9f;
        h.model.Alloy.SolidusEnthalpy = 100.0f;
        h.model.Alloy.LiquidusEnthalpy = 200.0f;
        SolidModules& sm = *f.sm;
        sm.PartitionCoefficient = {0.0f, 0.3f};
        sm.SolidDiffusivity = {0.0f, 1e-5f};
        sm.LiquidDiffusivity = {0.0f, 0.05f};
        sm.ShrinkageRatio[1] = 0.06f;
        for (int32_t c = 1; c <= h.model.G.NCELL; ++c) {
            f.solute[static_cast<std::size_t>(c)] = 1.0f + 0.1f * static_cast<float>(c % 7);
            h.massSolid[static_cast<std::size_t>(c)] = 0.1f * static_cast<float>(c % 5);
        }
    }
};

// Second argument: threads, 0 for all cores.
int Threads(benchmark::State& state) {
    const int t = int(state.range(1));
    const int n = t > 0 ? t : omp_get_num_procs();
    omp_set_num_threads(n);
    return n;
}

void Report(benchmark::State& state, int threads, double updates, double bytes) {
    state.counters["cell-updates/s"] = benchmark::Counter(updates, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes));
    state.counters["triad-GB/s"] = testkit::StreamTriadGBs(threads);
}

void BM_CalSpecWS(benchmark::State& state) {
    const int threads = Threads(state);
    Bench b(int(state.range(0)));
    HeatModel& m = b.h.model;
    m.S.HeatTolerance = 0.0f;
    m.S.HeatMaxIterations = 20;
    for (auto _ : state) {
        m.Hooks.CalSpecWS(m, 1);
        benchmark::DoNotOptimize(b.f.solute.data());
    }
    const double cells = double(m.G.NCAST);
    // A sweep reads seven concentrations (six from cache), six coefficients, source and
    // centre, and writes the new value twice: about 11 floats per cell from memory.
    Report(state, threads, cells * 20.0, cells * 20.0 * 11.0 * 4.0);
}
BENCHMARK(BM_CalSpecWS)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_CalShrinkage(benchmark::State& state) {
    const int threads = Threads(state);
    Bench b(int(state.range(0)));
    HeatModel& m = b.h.model;
    const std::vector<float> fluid = b.h.fluidFraction;
    for (auto _ : state) {
        state.PauseTiming();
        b.h.fluidFraction = fluid;
        m.G.FluidFraction = b.h.fluidFraction.data();
        for (int32_t c = 1; c <= m.G.NCELL; ++c)
            b.h.solidFraction[static_cast<std::size_t>(c)] = 0.3f;
        state.ResumeTiming();
        m.Hooks.CalShrinkage(m);
        benchmark::DoNotOptimize(b.h.fluidFraction.data());
    }
    const double cells = double(m.G.NCAST);
    // Labelling, fill and retained sums touch about 12 words per cell.
    Report(state, threads, cells, cells * 12.0 * 4.0);
}
BENCHMARK(BM_CalShrinkage)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
