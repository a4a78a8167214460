// The post-processor graph redrawn with 100 000 points: the picture drawn offscreen through the
// control's own steps (plot area, grid, curve, markers, margins, labels, titles) at 800 x 600,
// with and without markers, printed beside the STREAM triad of the same run. Built, not run as
// a test: tn_view_graph_bench [--benchmark_filter=...] (offscreen unless QT_QPA_PLATFORM is set).
#include "view/app/postgraph.h"

#include "platform/base/benchtriad.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using tn::bench::Triad;
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: points, markers (0 or 1). A cooling-like curve with noise, so the polyline turns
// at nearly every point.
void GraphRedraw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    tn::view::CGraphCtrl graph;
    graph.resize(800, 600);
    graph.showMarkers = static_cast<int>(state.range(1));
    graph.SetXTitle("Time(sec)");
    graph.yTitle = "Temperature(C)";
    CDataPointArray curve;
    curve.SetSize(n);
    for (int i = 0; i < n; ++i)
        curve.points[std::size_t(i)] = {0.01f * float(i),
                                        700.0f * std::exp(-2e-5f * float(i)) + 3.0f * std::sin(0.7f * float(i))};
    graph.series.append(&curve);
    graph.FitRanges();
    graph.AddMargins();
    graph.CalcTicks();
    for (auto _ : state) {
        const QImage picture = graph.PrintToImage();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["points/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(GraphRedraw)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
