// Throughput of the set-up readers, the contact table and the grid passes; built, not run as
// a test. Each figure is printed beside the STREAM triad bandwidth measured in the same run.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace tn::compute;
using tn::compute::test::SetupBytes;

namespace {

// Memory bandwidth of a[i] = b[i] + s·c[i] over arrays far larger than the caches (GB/s).
double TriadGBs() {
    static const double gbs = [] {
        const std::size_t n = 1 << 25;
        std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
        double best = 0.0;
        for (int rep = 0; rep < 3; ++rep) {
            const auto t0 = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < n; ++i)
                a[i] = b[i] + 3.0 * c[i];
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            benchmark::DoNotOptimize(a.data());
            best = std::max(best, 3.0 * n * sizeof(double) / s / 1e9);
        }
        return best;
    }();
    return gbs;
}

std::string MaterialFile(bool binary, int entries) {
    SetupBytes w(binary);
    w.Label("[MATERIAL]").I(entries);
    for (int e = 0; e < entries; ++e) {
        w.I(e).NameLine("Material");
        for (int t = 0; t < 15; ++t)
            w.Table(3, {{20, 1000.0f + t}, {700, 900.0f + t}});
    }
    w.Label("[HEAT_TRANSFER_COEFFICIENT]");
    for (int r = 0; r < entries; ++r) {
        w.I(r);
        for (int c = 0; c < entries; ++c)
            w.I(c).Table(3, {{0, 0.05f}});
    }
    return w.str();
}

void BM_ReadMaterials(benchmark::State& state) {
    const bool binary = state.range(0) != 0;
    const std::string bytes = MaterialFile(binary, 250);
    for (auto _ : state) {
        InputState s;
        SetupReader in(bytes, binary, "bench.prp");
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ReadMaterials(ctx);
        benchmark::DoNotOptimize(s.Materials.Htc.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["triad_GBs"] = TriadGBs();
}
BENCHMARK(BM_ReadMaterials)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ContactTable(benchmark::State& state) {
    const int entities = 100, cycles = 10, events = 19;
    SetupBytes w(true);
    w.I(1).I(cycles);
    for (int c = 0; c < cycles; ++c)
        w.I(5);
    w.I(events);
    for (int k = 0; k < events; ++k) {
        const int kind = 1 + k % 3;
        w.I(kind).F(float(k)).F(1).I(3).I(2 + k % 50).I(3 + k % 50).I(4 + k % 50);
    }
    InputState base;
    base.Mesh.EntityCount = entities;
    base.Mesh.EntityMaterial.assign(entities + 1, 2);
    base.Mesh.EntityMaterial[1] = 1;
    base.Materials.EntityCount = entities;
    base.Materials.EntryCount = entities + 1;
    base.Materials.Entities.resize(entities + 1);
    base.Materials.Htc.resize(static_cast<std::size_t>(entities + 1) * (entities + 1));
    for (auto _ : state) {
        state.PauseTiming();
        InputState s = base;
        state.ResumeTiming();
        SetupReader in(w.str(), true, "bench.prp");
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ReadCyclicCasting(ctx);
        benchmark::DoNotOptimize(s.Cyclic.ContactCycle.data());
    }
    const double entries = double(entities + 1) * (entities + 1) * (cycles * (events + 1) + 1);
    state.counters["entries_per_s"] = benchmark::Counter(entries, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triad_GBs"] = TriadGBs();
}
BENCHMARK(BM_ContactTable)->Unit(benchmark::kMillisecond);

void BM_SprayedArea(benchmark::State& state) {
    const int n = 200; // 8 M cells
    MeshEntities m;
    m.IMAX = m.JMAX = m.KMAX = n;
    m.Dx.assign(n + 1, 0.1f);
    m.Dy = m.Dx;
    m.Dz = m.Dx;
    m.EntityMaterial = {0, 1, 2};
    m.EntityOfNode.assign(static_cast<std::size_t>(n) * n * n + 1, 2);
    for (std::size_t i = 1; i < m.EntityOfNode.size(); i += 7)
        m.EntityOfNode[i] = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(SprayedArea(m));
    const double cells = double(n) * n * n;
    state.counters["cells_per_s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["GBs"] = benchmark::Counter(cells * sizeof(int32_t) / 1e9, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triad_GBs"] = TriadGBs();
}
BENCHMARK(BM_SprayedArea)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
