// Throughput of the cast-iron heat step (HeatWS_Iron: properties, boundaries, kinetics, stay
// time, assembly and a fixed 20 Jacobi iterations) on an iron block in a mould filling 100³
// (1 M) and 200³ (8 M) nodes, at 1 thread and all cores, beside the STREAM triad of this
// machine measured in the same run. Built by CI, run by hand.
#include "compute/castiron/castiron.h"
#include "compute/castiron/castiron_test.h"
#include "compute/castiron/castironmodules.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace tn::compute;

namespace {

struct Block {
    std::unique_ptr<HeatHarness> h;
    CastIronState st;
    std::array<std::vector<float>, 14> fields;
    std::vector<int16_t> openI, openJ, openK;
};

std::unique_ptr<Block> MakeBlock(int n) {
    auto b = std::make_unique<Block>();
    b->h = std::make_unique<HeatHarness>(n, n, n, 0.2f, n / 4, 3 * n / 4);
    HeatModel& m = b->h->model;
    HeatEntity& iron = m.Entities[1];
    iron.Density = MakeTable({20.0f}, {7.0f});
    iron.SpecificHeat = MakeTable({20.0f}, {0.2f});
    iron.Liquidus = 1200.0f;
    iron.Solidus = 1100.0f;
    m.Sf.Liquidus = iron.Liquidus;
    m.Sf.Solidus = iron.Solidus;
    std::string log;
    SetupEnthalpyCurves(m, log);
    b->h->SetHtc(1, 2, 0.1f);
    b->h->SetTemperatures(1160.0f, 300.0f, 20.0f); // in the stable eutectic range
    SetIniProperties(m);
    testkit::BindIronFields(b->st, b->fields, m.G.NCELL);
    SetupCastIronParameters(b->st, m.S.ReferenceTemperature, m.G.NCELL);
    b->st.R.TimeWeightFactor1 = 1e9f;
    b->st.Stay.NOPENCAST = m.G.NCAST;
    b->st.Stay.OpenCastI = m.G.CastCellI;
    b->st.Stay.OpenCastJ = m.G.CastCellJ;
    b->st.Stay.OpenCastK = m.G.CastCellK;
    ConnectCastIronModules(m, b->st);
    HeatScalars& s = m.S;
    s.TimeStep = 0.05f;
    s.HeatTolerance = 0.0f;
    s.HeatMaxIterations = 20;
    return b;
}

void Threads(benchmark::State& state) {
    const int t = int(state.range(1));
    omp_set_num_threads(t > 0 ? t : omp_get_num_procs());
}

void BM_HeatWS_Iron(benchmark::State& state) {
    Threads(state);
    auto b = MakeBlock(int(state.range(0)));
    HeatModel& m = b->h->model;
    int32_t iterations = 0;
    for (auto _ : state) {
        m.S.CycleTime += m.S.TimeStep;
        HeatWS_Iron(m, b->st);
        iterations = m.S.HeatIterations;
        benchmark::DoNotOptimize(b->h->temperature.data());
    }
    const double nodes = double(m.G.NGRID);
    // A Jacobi sweep reads the copy (seven values, six from cache), three links, source and
    // diagonal, writes one temperature and copies the field: about 9 floats per node and
    // iteration; the kinetics and the assembly add about 30 per node.
    const double bytes = nodes * (9.0 * iterations + 30.0) * 4.0;
    state.counters["node-updates/s"] =
        benchmark::Counter(nodes * iterations, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes));
    state.counters["triad_GBs"] = testkit::StreamTriadGBs(omp_get_max_threads());
}
BENCHMARK(BM_HeatWS_Iron)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
