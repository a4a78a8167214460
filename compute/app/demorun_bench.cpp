// A whole demo run, in process, through the headless run control: one iteration at 5 mm and
// 2.5 mm cells (Arg: cell size in tenths of a millimetre). The project comes from the built
// makedemo program beside this one, run into a temporary folder (compute links no pre-processor
// library). Reports steps, NCELL, NGRID, wall time, flow cell-steps/s and heat node-steps/s,
// beside BM_Triad, the memory bandwidth measured in the same run. Built by CI, run by hand.
#include "compute/app/runloops.h"
#include "compute/app/runwiring.h"
#include "compute/app/solverthread.h"
#include "compute/app/tncompute_main.h"
#include "compute/testkit/streamtriad.h"
#include "platform/base/process.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace tn::compute;
namespace fs = std::filesystem;

namespace {

// Counters around the installed step routines: a flow step is a CalFlow call, a heat step a
// call of whichever heat step the run's material selects.
int64_t g_flowSteps = 0, g_heatSteps = 0;
void (*g_calFlow)() = nullptr;
void (*g_heat[4])() = {};

template <int N> void CountedHeat() {
    ++g_heatSteps;
    g_heat[N]();
}
void CountedFlow() {
    ++g_flowSteps;
    g_calFlow();
}

void InstallCountedRun() {
    static bool done = false;
    if (done) return;
    done = true;
    InstallRunHooks();
    // Only the step members are wrapped; the rest of the table stays as installed.
    if (RunCalls.CalFlow) g_calFlow = RunCalls.CalFlow, RunCalls.CalFlow = &CountedFlow;
    if (RunCalls.HeatWS) g_heat[0] = RunCalls.HeatWS, RunCalls.HeatWS = &CountedHeat<0>;
    if (RunCalls.HeatWS_Iron) g_heat[1] = RunCalls.HeatWS_Iron, RunCalls.HeatWS_Iron = &CountedHeat<1>;
    if (RunCalls.HeatWS_IronAlt) g_heat[2] = RunCalls.HeatWS_IronAlt, RunCalls.HeatWS_IronAlt = &CountedHeat<2>;
    if (RunCalls.HeatWSC) g_heat[3] = RunCalls.HeatWSC, RunCalls.HeatWSC = &CountedHeat<3>;
}

// makedemo <folder> <cell mm>; empty on failure (the reason goes to the benchmark's error).
std::string MakeDemo(const fs::path& folder, const std::string& cell, std::string* why) {
    const fs::path maker = tn::ProgramDir() / "makedemo";
    std::error_code ec;
    fs::remove_all(folder, ec);
    const tn::RunResult r = tn::RunProcess(maker, {folder.string(), cell}, std::chrono::minutes(10));
    if (!r.started || r.exitCode != 0) {
        *why = "makedemo failed (" + maker.string() + "): " + (r.started ? r.err : r.error);
        return {};
    }
    return (folder / "demo.prpx").string();
}

void BM_DemoRun(benchmark::State& state) {
    const std::string cell = std::to_string(state.range(0) / 10) + "." + std::to_string(state.range(0) % 10);
    const fs::path folder = fs::temp_directory_path() / ("tn_demorun_bench_" + std::to_string(::getpid()) + "_" +
                                                         std::to_string(state.range(0)));
    std::string why;
    const std::string project = MakeDemo(folder, cell, &why);
    if (project.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    InstallCountedRun();
    // No display: the headless front end, the same as a compute server.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const std::string cores = std::to_string(omp_get_max_threads());
    int status = -1;
    double seconds = 0.0;
    for (auto _ : state) {
        g_flowSteps = g_heatSteps = 0;
        // The program starts one solver thread per process; each benchmark is a fresh run.
        ResetSolverThreadForTest();
        std::vector<std::string> words{"tncompute", "-file", project, "-core", cores, "-ignore_update"};
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        const auto t0 = std::chrono::steady_clock::now();
        status = TncomputeMain(argc, argv.data(), nullptr);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
    }
    if (status != 0) state.SkipWithError(("the run ended with exit status " + std::to_string(status)).c_str());
    state.counters["steps"] = static_cast<double>(SolverRun.StepCount);
    state.counters["flow_steps"] = static_cast<double>(g_flowSteps);
    state.counters["heat_steps"] = static_cast<double>(g_heatSteps);
    state.counters["NCELL"] = RunFields.NCELL;
    state.counters["NGRID"] = RunFields.NGRID;
    state.counters["wall_s"] = seconds;
    state.counters["flow_cell_steps_per_s"] = seconds > 0 ? double(g_flowSteps) * RunFields.NCELL / seconds : 0.0;
    state.counters["heat_node_steps_per_s"] = seconds > 0 ? double(g_heatSteps) * RunFields.NGRID / seconds : 0.0;
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_DemoRun)->Arg(50)->Arg(25)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Triad(benchmark::State& state) {
    double gbs = 0.0;
    for (auto _ : state) gbs = testkit::StreamTriadGBs(omp_get_max_threads());
    state.counters["triad_GBs"] = gbs;
}
BENCHMARK(BM_Triad)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
