// Speed of the module's Qt-free parts beside the machine's memory bandwidth (the STREAM
// triad) measured in the same run:
//   - reading a property table of 10,000 rows and 22 columns with its derived curves (rows per
//     second, and bytes per second against the triad's);
//   - SimplifyCurve on a curve of 10,000 points (points per second);
//   - the child-process runner's pipe: a child writing 50 MB that the runner hands on (bytes
//     per second against the triad's).
// Built, not run as a test: tn_kelvra_bench [--benchmark_filter=...].
#include "kelvra/core/conproc.h"
#include "kelvra/core/curvesimplify.h"
#include "kelvra/core/resultreader.h"

#include "platform/base/benchtriad.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

void Triad(benchmark::State& state) { tn::bench::TriadOneThread(state); }
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A table as the engine writes it: 10,000 rows from 973 K down, a Scheil liquid fraction.
std::string Table() {
    const char* tags[] = {"AT-LIQUID", "WT-LIQUID", "VOL-LIQUID", "PR-TOTAL", "YM-TOTAL", "BM-TOTAL", "SM-TOTAL",
                          "TC-TOTAL", "D-LIQUID", "D-TOTAL", "MV-LIQUID", "MV-TOTAL", "VISC-LIQUID", "VISC-TOTAL",
                          "H-AT", "H-WT", "CP-AT", "CP-WT", "LH-AT", "LH-WT", "X-1", "X-2"};
    std::string text = "T(K)";
    for (const char* t : tags)
        text += std::string(" ") + t;
    text += "\n";
    char line[64];
    for (int r = 0; r < 10000; ++r) {
        const double t = 973.15 - r * 0.05;
        const double fl = t > 888 ? 1 : std::pow(std::max(1e-9, (t - 830) / 58), 1.4);
        std::snprintf(line, sizeof line, "%.10g", t);
        text += line;
        for (int c = 0; c < 22; ++c) {
            std::snprintf(line, sizeof line, " %.10g", c < 3 ? fl : 1.0 + c + 1e-4 * r);
            text += line;
        }
        text += "\n";
    }
    return text;
}

void ReadTable(benchmark::State& state) {
    const std::string text = Table();
    for (auto _ : state) {
        CMatProps set;
        kelvra::ReadPropertyResultText(text, set, kelvra::kFormatEngine);
        benchmark::DoNotOptimize(set.curves.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadTable)->Unit(benchmark::kMillisecond);

void Simplify(benchmark::State& state) {
    std::vector<CurvePoint> points(10000);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {float(i) * 0.1f, float(std::sin(i * 0.002) + (i > 5000 ? 0.3 : 0.0))};
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvra::SimplifyCurve(points).size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(Simplify)->Unit(benchmark::kMillisecond);

struct Counter : kelvra::IConProcOwner {
    std::atomic<std::size_t> bytes{0};
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    void OnOutput(const std::string& text) override { bytes += text.size(); }
    void OnExit(int) override {
        std::lock_guard<std::mutex> hold(m);
        done = true;
        cv.notify_all();
    }
};

void PipeThroughput(benchmark::State& state) {
    std::size_t total = 0;
    for (auto _ : state) {
        Counter owner;
        kelvra::CConProc run;
        run.Create(&owner, "/bin/sh", {"-c", "head -c 52428800 /dev/zero | tr '\\0' a"});
        run.Start();
        std::unique_lock<std::mutex> hold(owner.m);
        owner.cv.wait(hold, [&] { return owner.done; });
        total += owner.bytes;
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(PipeThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
