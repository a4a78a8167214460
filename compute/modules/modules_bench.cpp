// Throughput of the heaviest module loops on a cast block in a mould of 100³ (1 M) and 200³
// (8 M) nodes, at 1 thread and at all cores, each beside the STREAM triad of this machine
// measured in the same run (counter "triad-GB/s"):
//   - CalSpecWS: one solute step, assembly and 20 Jacobi sweeps over the filled cast cells;
//   - CalShrinkage: labelling, one pocket's flood fill and deficit, draining from the top,
//     then the retained melt's labelling and pocket sums;
// and the secondary physics on a box of 100³ and 200³ cells (uniform 2 mm), melt circulating
// in the x-z plane:
//   - UpdateCoreGas: a core block of half the box's width, at 900 K, one step;
//   - AirTransport, OxideTransport: the carry with the melt of the air entrapment and of
//     the oxide film over the full box;
//   - UpdateMoldErosion: melt along a mould shell one cell thick;
//   - ThermalStressModule: a block under uniform cooling, 20 sweeps per axis;
//   - WriteFlowTracing: two groups, one step with its line of "FlowTracing.dat";
//   - MoveTracers: 1 M massless tracers through the circulating melt.
// Built by CI, run by hand.
#include "compute/modules/moduletestkit.h"
#include "compute/modules/secondary.h"
#include "compute/modules/secondaryfixtures_test.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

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
    state.counters["cell-updates/s"] =
        benchmark::Counter(updates, benchmark::Counter::kIsIterationInvariantRate);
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

// ---- Secondary physics -----------------------------------------------------------------------

using testkit::SecBox;

// Melt circulating in the x-z plane of the full box (a stream function 0 on the walls), with
// the face fluxes of one step.
void Circulate(SecBox& b, float strength) {
    const float lx = b.x[static_cast<std::size_t>(b.imax - 1)],
                lz = b.z[static_cast<std::size_t>(b.kmax - 1)];
    const auto psi = [&](int i, int k) {
        if (i <= 1 || i >= b.imax - 1 || k <= 1 || k >= b.kmax - 1) return 0.0f;
        return strength * std::sin(3.14159f * b.x[static_cast<std::size_t>(i)] / lx) *
               std::sin(3.14159f * b.z[static_cast<std::size_t>(k)] / lz);
    };
    const float dt = Sec.TimeStep;
    b.ForInterior([&](int i, int j, int k) {
        const std::size_t c = b.C(i, j, k);
        b.U[c] = (psi(i, k) - psi(i, k - 1)) / b.dz[static_cast<std::size_t>(k)];
        b.W[c] = -(psi(i, k) - psi(i - 1, k)) / b.dx[static_cast<std::size_t>(i)];
        b.UC[c] = b.U[c], b.WC[c] = b.W[c];
        b.fluxX[c] = b.U[c] * b.dy[static_cast<std::size_t>(j)] * b.dz[static_cast<std::size_t>(k)] * dt;
        b.fluxZ[c] = b.W[c] * b.dx[static_cast<std::size_t>(i)] * b.dy[static_cast<std::size_t>(j)] * dt;
    });
}

// A full box of melt, circulating, with the transports' settings.
struct SecBench {
    SecBox b;
    explicit SecBench(int n) : b(n, n, n, 0.2f) {
        b.FillAll(1.0f);
        b.Bind();
        Sec.TimeStep = 0.001f;
        Sec.IterationLimit = 20;
        Sec.FillingTolerance = 0.0f; // every sweep runs
        Sec.GravityCriticalFs = 0.7f;
        std::fill(b.density.begin(), b.density.end(), 2.4f);
        std::fill(b.T.begin(), b.T.end(), 900.0f);
        Circulate(b, 50.0f);
        SecWork.EnsureCells(Sec.NCELL);
    }
    double Cells() const { return double(b.nx) * double(b.ny) * double(b.nz); }
};

void BM_UpdateCoreGas(benchmark::State& state) {
    const int threads = Threads(state);
    const int n = int(state.range(0));
    SecBox b(n, n, n, 0.2f);
    b.FillAll(1.0f);
    const int core[6] = {n / 4 + 2, 3 * n / 4 + 1, n / 4 + 2, 3 * n / 4 + 1, n / 4 + 2, 3 * n / 4 + 1};
    testkit::CoreFixture f(b, core);
    f.Temperature(900.0f);
    Sec.TimeStep = 0.001f;
    Sec.FillingFinished = 1;
    for (auto _ : state) {
        UpdateCoreGas();
        benchmark::DoNotOptimize(f.p.data());
    }
    const double nodes = double(CoreGasModel.neighbourhoodNodeCount);
    // Decomposition, pressure and Darcy velocities: about 16 words per neighbourhood node.
    Report(state, threads, nodes, nodes * 16.0 * 4.0);
}
BENCHMARK(BM_UpdateCoreGas)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_AirTransport(benchmark::State& state) {
    const int threads = Threads(state);
    SecBench s(int(state.range(0)));
    AirEntrapmentSettings st;
    AirEntrapment = AirEntrapmentState{};
    AirEntrapment.Settings = &st;
    std::vector<float> phi(s.b.F.size(), 0.5f), source(s.b.F.size(), 0.0f);
    for (auto _ : state) {
        CarryWithMelt(phi.data(), source.data(), true);
        benchmark::DoNotOptimize(phi.data());
    }
    // Four passes over the open cells (a box that circulates needs no repairs' matching): the
    // fluxes, both fractions, the volume, the field, the leaving rate and the gain, about 14
    // words a cell.
    Report(state, threads, s.Cells(), s.Cells() * 14.0 * 4.0);
}
BENCHMARK(BM_AirTransport)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_OxideTransport(benchmark::State& state) {
    const int threads = Threads(state);
    SecBench s(int(state.range(0)));
    OxideSettings ox;
    std::vector<float> film(s.b.F.size(), 0.5f), inclusion(s.b.F.size(), 0.0f);
    Oxide = OxideState{};
    Oxide.Settings = &ox;
    Oxide.OxideFilm = film.data();
    Oxide.OxideInclusion = inclusion.data();
    for (auto _ : state) {
        TrackOxideInclusions();
        TransportOxideInclusions();
        benchmark::DoNotOptimize(film.data());
    }
    // Two carries and the entrainment passes: about 40 words a cell.
    Report(state, threads, s.Cells(), s.Cells() * 40.0 * 4.0);
}
BENCHMARK(BM_OxideTransport)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_UpdateMoldErosion(benchmark::State& state) {
    const int threads = Threads(state);
    const int n = int(state.range(0));
    SecBox b(n, n, n, 0.2f);
    // A mould shell one cell thick round the melt.
    b.ForInterior([&](int i, int j, int k) {
        if (i == 2 || j == 2 || k == 2 || i == b.imax - 1 || j == b.jmax - 1 || k == b.kmax - 1)
            b.Set(i, j, k, 2, -1);
    });
    b.FillAll(1.0f);
    testkit::ErosionFixture f(b);
    Sec.TimeStep = 0.001f;
    std::fill(b.T.begin(), b.T.end(), 900.0f);
    Circulate(b, 50.0f);
    for (auto _ : state) {
        UpdateMoldErosion();
        benchmark::DoNotOptimize(f.impact.data());
    }
    const double candidates = double(MoldErosion.ErosionCandidateCount);
    // Per candidate its velocities, temperature and six neighbours: about 12 words.
    Report(state, threads, candidates, candidates * 12.0 * 4.0);
}
BENCHMARK(BM_UpdateMoldErosion)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_ThermalStressModule(benchmark::State& state) {
    const int threads = Threads(state);
    const int n = int(state.range(0));
    SecBox b(n, n, n, 0.2f);
    b.FillAll(1.0f);
    b.Bind();
    testkit::StressFixture f(b);
    Sec.IterationLimit = 20;
    Sec.FillingTolerance = 0.0f;
    for (auto _ : state) {
        ThermalStressModule();
        benchmark::DoNotOptimize(f.f[9].data());
    }
    const double cells = double(n) * n * n;
    // Three displacement solves of 20 sweeps, each reading about 12 words a cell.
    Report(state, threads, cells * 60.0, cells * 60.0 * 12.0 * 4.0);
}
BENCHMARK(BM_ThermalStressModule)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_WriteFlowTracing(benchmark::State& state) {
    const int threads = Threads(state);
    SecBench s(int(state.range(0)));
    std::vector<float> g1(s.b.F.size(), 0.3f), g2(s.b.F.size(), 0.7f);
    std::vector<double> volumes(3, 0.0);
    std::vector<uint8_t> dominant(s.b.F.size(), 0), tags{0, 1, 2};
    std::vector<int32_t> ends{0, 0, 0};
    FlowTracingView& ft = FlowTracingGroups;
    ft = FlowTracingView{};
    ft.FlowTracingMode = 3;
    ft.FlowGroupCount = 2;
    ft.FlowGroupTag = tags.data();
    ft.FlowGroupSourceEnd = ends.data();
    ft.FlowGroupField = {nullptr, g1.data(), g2.data()};
    ft.FlowGroupVolume = volumes.data();
    ft.FlowDominantGroup = dominant.data();
    const auto file =
        std::filesystem::temp_directory_path() / ("tn_bench_flowtracing_" + std::to_string(::getpid()));
    ft.FilePath = file.string();
    for (auto _ : state) {
        WriteFlowTracing();
        benchmark::DoNotOptimize(g1.data());
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    // Per group its value, the six fluxes and the fraction: about 9 words a cell and group.
    Report(state, threads, s.Cells() * 2.0, s.Cells() * 2.0 * 9.0 * 4.0);
}
BENCHMARK(BM_WriteFlowTracing)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_MoveTracers(benchmark::State& state) {
    const int threads = Threads(state);
    SecBench s(int(state.range(0)));
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    constexpr int kTracers = 1000000;
    set.positions.resize(3 * std::size_t(kTracers));
    // Spread evenly through the interior (fractional cell indices), no two alike.
    const float span[3] = {float(s.b.nx), float(s.b.ny), float(s.b.nz)};
    for (int t = 0; t < kTracers; ++t)
        for (int a = 0; a < 3; ++a) {
            const float u = std::fmod(0.6180339f * float(t) * float(a + 1) + 0.1f * float(a), 1.0f);
            set.positions[3 * std::size_t(t) + std::size_t(a)] = 2.0f + 0.01f + 0.98f * u * span[a];
        }
    for (auto _ : state) {
        MoveTracers(set);
        benchmark::DoNotOptimize(set.positions.data());
    }
    // Per tracer its position and the velocities of its cell: about 9 words.
    Report(state, threads, double(kTracers), double(kTracers) * 9.0 * 4.0);
}
BENCHMARK(BM_MoveTracers)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
