// Speed of the analyses at 1 M and 8 M cells, printed beside the machine's memory bandwidth
// (the STREAM triad) measured in the same run: the isolated-volume labelling with measuring
// on one thread and on all, the combined defect, the probabilistic ranking, the leak
// analysis with 1000 regions, the retained-cavity replay of a fill-front file, and the numbers
// behind the plots: the cumulative distribution of
// a field and the quantitative statistics of a box. Built, not run
// as a test: tn_view_analysis_bench [--benchmark_filter=...].
#include "platform/base/benchtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <cstdint>
#include <vector>

#include "view/analysis/criteria/fillfront.h"
#include "view/analysis/criteria/leak.h"
#include "view/analysis/criteria/processaction.h"
#include "view/analysis/criteria/qspcal.h"
#include "view/analysis/monitors/isolated.h"
#include "view/analysis/plots/distribution.h"
#include "view/analysis/plots/quantstats.h"

namespace {

int Side(int64_t cells) {
    return static_cast<int>(std::lround(std::cbrt(static_cast<double>(cells))));
}

// A smooth field with many separate bodies above 0.5.
struct Field {
    int n = 0;
    GridArray values = nullptr;
    AnalysisGrid grid;
    void Make(int side) {
        if (n == side) return;
        if (values != nullptr) Release3DInt(values, n, n);
        n = side;
        values = Alloc3DInt(n, n, n);
        Fill3DFloat(values, 0.0f, n, n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    values[i][j][k].f =
                        0.5f + 0.5f * std::sin(0.37f * i) * std::sin(0.29f * j) * std::sin(0.41f * k);
        std::vector<float> x(n + 1);
        for (int i = 0; i <= n; ++i)
            x[i] = static_cast<float>(i);
        grid = AnalysisGrid::FromNodes(x, x, x);
        grid.kind = {0, 1};
        grid.entity.assign(grid.CellCount(), 1);
    }
} gField;

using tn::bench::Triad;
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: cells, threads (0 = all).
void LabelAndMeasure(benchmark::State& state) {
    gField.Make(Side(state.range(0)));
    const int n = gField.n;
    const int slabs = state.range(1) > 0 ? static_cast<int>(state.range(1)) : omp_get_max_threads();
    CellLinkArray cells = Alloc3DCellLinks(n, n, n);
    std::vector<IsolatedVolume> regions;
    for (auto _ : state) {
        Fill3DCellLinks(cells, CellLink{-1, 0, 0, 1}, n, n, n);
        int32_t count = 0;
        LabelIsolatedVolumes(cells, count, gField.values, nullptr, nullptr, 0, n, n, n, 0.5f, 0, slabs);
        MeasureIsolatedVolumes(regions, gField.values, nullptr, cells, count, gField.grid);
        benchmark::DoNotOptimize(regions.data());
    }
    Free3DCellLinks(cells, n, n);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n * n * n);
}
BENCHMARK(LabelAndMeasure)
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({8000000, 1})
    ->Args({8000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void CombinedDefect(benchmark::State& state) {
    gField.Make(Side(state.range(0)));
    const int n = gField.n;
    std::vector<float> gate(gField.grid.CellCount(), 1.0f);
    GridArray out = Alloc3DInt(n, n, n);
    CombinedDefectArgs args;
    args.expA = 0.5f;
    args.expB = 1.5f;
    args.expC = -0.3f;
    args.expD = 0.8f;
    for (auto _ : state) {
        CProcessActionCombinedDefect action;
        action.SetGridSize(n, n, n);
        action.SetThreshold(0.5f);
        action.SetGateData(gate.data());
        for (int t = 0; t < 3; ++t)
            action.AddInput(gField.values);
        action.RunOnField(out, args);
        benchmark::DoNotOptimize(out[0][0]);
    }
    Release3DInt(out, n, n);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n * n * n);
}
BENCHMARK(CombinedDefect)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Ranking(benchmark::State& state) {
    gField.Make(Side(state.range(0)));
    const int n = gField.n;
    GridArray fraction = Alloc3DInt(n, n, n), out = Alloc3DInt(n, n, n);
    Fill3DFloat(fraction, 1.0f, n, n, n);
    for (auto _ : state) {
        CQSPCal cal(gField.values, fraction, 0.3f, 0, 0.5f);
        cal.Run(out, gField.grid, {0, 1});
        benchmark::DoNotOptimize(out[0][0]);
    }
    Release3DInt(fraction, n, n);
    Release3DInt(out, n, n);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n * n * n);
}
BENCHMARK(Ranking)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The leak analysis' own work at 1 M and 8 M cells: 1000 defect regions of 2 x 2 x 2 cells
// labelled and measured, two machined faces (oil at x = 0, water at the far end) split into
// pieces, and every region paired with its nearest pieces.
void Leak(benchmark::State& state) {
    gField.Make(Side(state.range(0)));
    const int n = gField.n, step = n / 10;
    GridArray defect = Alloc3DInt(n, n, n), fill = Alloc3DInt(n, n, n), value = Alloc3DInt(n, n, n);
    Fill3DFloat(defect, 0.0f, n, n, n);
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c)
                for (int d = 0; d < 8; ++d)
                    defect[a * step + step / 2 + (d & 1)][b * step + step / 2 + (d >> 1 & 1)]
                          [c * step + step / 2 + (d >> 2)]
                              .f = 1.0f;
    CellLinkArray cells = Alloc3DCellLinks(n, n, n);
    CLeakArgs args;
    args.minVolume = 0.0f;
    args.maxDistance = 1e6f;
    for (auto _ : state) {
        Fill3DCellLinks(cells, CellLink{-1, 0, 0, 1}, n, n, n);
        int32_t count = 0;
        LabelIsolatedVolumes(cells, count, defect, nullptr, nullptr, 0, n, n, n, 0.5f, 0);
        std::vector<IsolatedVolume> regions;
        MeasureIsolatedVolumes(regions, defect, nullptr, cells, count, gField.grid);
        std::vector<CLeakPoint> pieces;
        std::vector<uint8_t> mask(gField.grid.CellCount(), 0);
        for (int medium = 1; medium <= 2; ++medium) {
            std::fill(mask.begin(), mask.end(), 0);
            const int i = medium == 1 ? 0 : n - 1;
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    mask[gField.grid.Flat(i, j, k)] = 0x01;
            AddLeakComponents(pieces, mask, medium, 0, n, n, n);
        }
        LeakLines lines;
        EvaluateLeaks(gField.grid, cells, regions, pieces, args, fill, value, lines);
        benchmark::DoNotOptimize(lines.centres.data());
    }
    Free3DCellLinks(cells, n, n);
    Release3DInt(defect, n, n);
    Release3DInt(fill, n, n);
    Release3DInt(value, n, n);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n * n * n);
}
BENCHMARK(Leak)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();


// The distribution dialog's count over every cell (a field of about 1000 distinct values).
void Distribution(benchmark::State& state) {
    gField.Make(Side(state.range(0)));
    const std::size_t cells = gField.grid.CellCount();
    std::vector<float> value(cells), fluid(cells, 1.0f);
    for (std::size_t c = 0; c < cells; ++c)
        value[c] = std::round(1000.0f * float(c % 7919) / 7919.0f);
    for (auto _ : state) {
        const CDistribution d = CDistribution::Count(gField.grid, value.data(), fluid.data(), {0, 1}, {0, 2});
        benchmark::DoNotOptimize(d.Empty());
    }
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Distribution)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The quantitative analysis of the whole grid as an index box: selection and statistics.
void QuantitativeStatistics(benchmark::State& state) {
    gField.Make(Side(state.range(0)));
    const int n = gField.n;
    const std::size_t cells = gField.grid.CellCount();
    std::vector<float> value(cells), fill(cells, 1.0f);
    for (std::size_t c = 0; c < cells; ++c)
        value[c] = float(c % 1000);
    for (auto _ : state) {
        QuantBox box;
        box.endIndex[0] = box.endIndex[1] = box.endIndex[2] = uint32_t(n - 1);
        std::vector<QuantCell> chosen;
        SelectIndexBox(gField.grid, box, chosen);
        const QuantStats s = ComputeQuantStats(gField.grid, chosen, value.data(), fill.data(), nullptr, {});
        benchmark::DoNotOptimize(s.count);
    }
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(QuantitativeStatistics)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();


// The retained-cavity replay: the cast filled layer by layer from the bottom, one fill-front
// record per cell (records/s). Relabelling the whole grid at every instant took 318 s for
// 125 000 records (50^3); the backward union-find replay takes about 0.2 s there, 1.7 s at
// 1 M and 11 s at 8 M records (shared 8-core machine).
void RetainedCavity(benchmark::State& state) {
    gField.Make(Side(state.range(0)));
    const int n = gField.n;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tn_analysis_bench";
    std::filesystem::create_directories(dir);
    const std::string tvf = (dir / ("front" + std::to_string(n) + ".tvf")).string();
    if (!std::filesystem::exists(tvf)) {
        std::ofstream out(tvf, std::ios::binary);
        out.write("010002", 6);
        char record[36] = {};
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const float t = 0.01f * float(k) + 1e-6f * float(i + n * j);
                    const int32_t v[5] = {0, i + 2, j + 2, k + 2, 1};
                    std::memcpy(record, &t, 4);
                    std::memcpy(record + 4, v + 1, 16);
                    out.write(record, sizeof record);
                }
    }
    const std::string rcm = (dir / "front.rcm").string();
    for (auto _ : state) {
        std::string error;
        if (CalculateRetainedCavity(gField.grid, tvf, 1.0f, rcm, &error) != 1) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(double(n) * n * n, benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove(rcm);
}
BENCHMARK(RetainedCavity)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
