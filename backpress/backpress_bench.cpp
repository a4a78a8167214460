// Speed of the air back-pressure replay at 1 M and 8 M cells, beside the machine's memory
// bandwidth (the STREAM triad) measured in the same run. The cavity is the whole grid but a
// mould shell; the melt rises through it in 20 time stamps, so every step relabels the air
// that is left. Built, not run as a test: tn_backpress_bench [--benchmark_filter=...].
#include "backpress/airmesh.h"
#include "backpress/backpress.h"
#include "backpress/isocellsearch.h"

#include "platform/base/benchtriad.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace tn::air;

int Side(int64_t cells) {
    return int(std::lround(std::cbrt(double(cells))));
}

struct Setup {
    int side = 0;
    std::unique_ptr<CMesh> mesh;
    std::vector<tagEVENTITEM> events;

    void Make(int n) {
        if (side == n) return;
        side = n;
        mesh = std::make_unique<CMesh>();
        CMesh& m = *mesh;
        m.nx = m.ny = m.nz = n;
        for (int a = 0; a < 3; ++a)
            m.size[a].assign(std::size_t(n), 1.0f + 0.1f * float(a));
        m.entities.Resize(2);
        m.entities.Get(1)->type = 1;
        m.entities.Get(2)->type = 2;
        m.entity.assign(std::size_t(n) * n * n, 1);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    if (i == 0 || j == 0 || k == 0 || i == n - 1 || j == n - 1 || k == n - 1)
                        m.entity[std::size_t(i) + std::size_t(n) * (std::size_t(j) + std::size_t(n) * k)] = 2;
        m.Index();
        events.clear();
        for (int k = 1; k < n - 1; ++k)
            for (int j = 1; j < n - 1; ++j)
                for (int i = 1; i < n - 1; ++i)
                    events.push_back({0.01f * float(1 + (k - 1) * 20 / (n - 2)), uint16_t(i), uint16_t(j),
                                      uint16_t(k), 1});
    }
} gSetup;

void Triad(benchmark::State& state) { tn::bench::TriadOneThread(state); }
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

void Replay(benchmark::State& state) {
    gSetup.Make(Side(state.range(0)));
    for (auto _ : state) {
        CIsoCellSearch search;
        search.Initialize(*gSetup.mesh);
        search.MarkPartingLineCells(*gSetup.mesh);
        ReplayEvents(search, gSetup.events.data(), gSetup.events.size(), nullptr);
        benchmark::DoNotOptimize(search.PressureAt(1, 1, 1));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(Replay)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
