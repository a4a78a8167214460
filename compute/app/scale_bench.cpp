// Throughput at scale: the plate-and-sprue demo made by makedemo at about 1 M, 8 M and 11 M grid
// nodes (the last, at makedemo's finest cell of 0.8 mm, with about 0.9 M cast cells, so that the flow is measured at size), run in
// process through the headless run control for a fixed number of steps of the filling stage
// (run mode 1), of the solidification stage (run mode 4: from 0, 30, 60 and 90 % solid, and
// over the whole solidification) and of the demo's own run (run mode 5,
// filling with the heat of cast and mould), on one, four and every core. The filling is timed
// from its start (stage 0), where the melt is a few thousand cells and the steps are whole-field
// passes, and from the step the cast is half full (stage 2 without heat, stage 3 with it, the
// step the demo takes). Per run it prints
//   flow_cell_steps_per_s   cast cells x steps / s over the timed steps (filling)
//   heat_node_steps_per_s   grid nodes x steps / s over the timed steps (solidification)
//   pressure_it_per_step, heat_it_per_step   solver iterations per step (a heat iteration is
//                           a multigrid cycle, heatmultigrid.h)
//   heat_sweeps_per_step    the heat solves' red/black sweeps per step (two a cycle)
//   heat_limit_hits         heat solves of the run that stopped at their iteration limit
//   pressure_limit_hits     flow solves of the run that stopped at their iteration limit
//   pressure_limit_hits_filling  those of them while filling (the run log splits them alike)
//   min_bytes_per_step_node the bytes a step must move at least (model below), per grid node
//   kernel_GBs, triad_share that traffic per second, and its share of the triad bandwidth
//   heat_iterating_share    the share of the timed steps the heat solves spent iterating
//   sweep_GBs, sweep_triad_share  solidification only: the iterations' least traffic over that
//                           time alone, and its share of the triad (the sweep's own speed,
//                           without the step's passes)
//   peak_rss_per_cell       peak resident memory of the run / grid nodes, bytes
//   cache_load_ns           a load in a chase through 4 MB on each thread: the shared cache
//                           this process is left, which other guests of a host can fill
//   steal_share             the share of the timed steps the hypervisor gave this process's
//                           processors to other guests (a busy host stalls every barrier)
// beside BM_Triad (the STREAM triad on the same thread count, same process). A size the machine's
// memory cannot hold is skipped with a message, never reported with a partial figure.
// BM_SizeSweep runs the whole demo at 10 to 1.25 mm (below, at BM_SizeSweep).
// Built by CI, run by hand; see compute/app/BENCHMARKS.md.
#include "compute/app/runcontrol.h"
#include "compute/app/runloops.h"
#include "compute/app/runwiring.h"
#include "compute/app/solverthread.h"
#include "compute/app/teamcount.h"
#include "compute/app/benchmain.h"
#include "compute/app/bindheat.h"
#include "compute/app/threads.h"
#include "compute/app/tncompute_main.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/pressuremultigrid.h"
#include "compute/heat/heatclock.h"
#include "compute/testkit/streamtriad.h"
#include "platform/base/process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tn::compute;
namespace fs = std::filesystem;

namespace {

// The demo's mesh box (casting, 30 mm of sand around it, none above the sprue): 270 x 160 x 130 mm.
constexpr double kDomainMm3 = 270.0 * 160.0 * 130.0;
// Warm-up steps before the timed ones (first-touch of the arrays, the first surface cells).
constexpr int kWarmSteps = 3;
constexpr int kTimedSteps = 20;

// The least traffic of a step, per cell, in bytes (single-precision fields):
//   a pressure iteration reads the pressure, three face coefficients, the diagonal and the
//   source and writes the pressure (28 B); the momentum and fluid-fraction updates read and
//   write three velocities and the fluid fraction and read the old velocities (44 B);
//   a heat iteration reads the temperature, three face conductances, the diagonal, the capacity
//   and the source and writes the temperature (32 B).
constexpr double kPressureIterationBytes = 28.0, kFlowUpdateBytes = 44.0, kHeatIterationBytes = 32.0;

// The counters at one end of the timed window.
struct Mark {
    std::chrono::steady_clock::time_point t;
    int64_t pressure = 0, heat = 0, sweeps = 0;
    double iterating = 0;
    CoreClock clock;
    TeamCounts team;
    float fill = 0, solid = 0;
    pressure_detail::MultigridCounts cycles;
};
Mark MarkNow() {
    Mark m;
    m.t = std::chrono::steady_clock::now();
    m.pressure = SolverRun.PressureIterationTotal;
    m.heat = SolverRun.HeatIterationTotal;
    m.sweeps = RunHeatModel().S.HeatSweepTotal;
    m.iterating = HeatIterationSeconds().load();
    m.clock = ReadCoreClock();
    m.team = TeamCountsNow();
    m.cycles = pressure_detail::PressureCycleCounts();
    m.fill = SolverRun.FillingRate;
    m.solid = SolverRun.SolidifiedFraction;
    return m;
}
struct Window {
    int64_t steps = 0;
    Mark a, b;
};
Window g_window;
// The step the window opened at (−1 before); whether it waits for a half-full cast, for a
// solidified share (g_solidFrom > 0), or takes the whole run (g_whole: from its first step to
// its end).
int g_openStep = -1;
bool g_midFill = false, g_whole = false;
// The size sweep's whole runs: the end of their filling, once passed.
bool g_phases = false;
Mark g_fillEnd;
int g_fillEndStep = -1;
float g_solidFrom = 0.0f;
void (*g_processInterrupt)() = nullptr;

// Called once a step by every loop: opens the timed window after the warm-up steps (or once the
// cast is half full, or the given share solid) and asks the run to stop (as the batch runner
// would) when it has enough; a whole-run window follows the run to its end.
void TimedInterrupt() {
    const int step = SolverRun.StepCount;
    if (g_openStep < 0) {
        const bool wait = g_midFill             ? SolverRun.FillingRate < 0.5f
                          : g_solidFrom > 0.0f ? SolverRun.SolidifiedFraction < g_solidFrom || step < kWarmSteps
                          : g_whole            ? false
                                               : step < kWarmSteps;
        if (wait) {
            g_processInterrupt();
            return;
        }
        g_openStep = step;
        g_window.a = MarkNow();
    } else if (g_whole) {
        g_window.b = MarkNow();
        g_window.steps = step - g_openStep;
        if (g_phases && g_fillEndStep < 0 && SolverRun.FillingFinished != 0) {
            g_fillEnd = g_window.b;
            g_fillEndStep = step;
        }
    } else if (step == g_openStep + kTimedSteps) {
        g_window.b = MarkNow();
        g_window.steps = kTimedSteps;
        InterruptRequest = TQ_EXIT;
    }
    g_processInterrupt();
}

void InstallTimedRun() {
    static bool done = false;
    if (done) return;
    done = true;
    InstallRunHooks();
    g_processInterrupt = RunCalls.ProcessInterrupt;
    RunCalls.ProcessInterrupt = &TimedInterrupt;
}

long MemAvailableBytes() {
    std::ifstream f("/proc/meminfo");
    std::string key;
    long kb = 0;
    std::string unit;
    while (f >> key >> kb >> unit)
        if (key == "MemAvailable:") return kb * 1024;
    return -1;
}

// The peak resident set since the last reset (VmHWM), in bytes.
long PeakResidentBytes() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return -1;
}
void ResetPeakResident() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

std::string MakeDemo(const fs::path& folder, const std::string& cell, const char* runMode, std::string* why) {
    const fs::path maker = tn::ProgramDir() / "makedemo";
    std::error_code ec;
    fs::remove_all(folder, ec);
    const tn::RunResult r =
        tn::RunProcess(maker, {folder.string(), cell, "--run-mode", runMode}, std::chrono::minutes(30));
    if (!r.started || r.exitCode != 0) {
        *why = "makedemo failed (" + maker.string() + "): " + (r.started ? r.err : r.error);
        return {};
    }
    return (folder / "demo.prpx").string();
}

int Threads(const benchmark::State& state) {
    return state.range(1) == 0 ? AvailableCores() : int(state.range(1));
}

// Arguments: cell size in micrometres, threads (0: every core), stage (0 filling from its start,
// 1 solidification, 2 filling from half full, 3 the demo's filling with heat from half full, 4
// the whole solidification, from the first step to the end of the run) and, for stage 1, the
// percentage solid the timed steps start at (0, 30, 60, 90).
void BM_Scale(benchmark::State& state) {
    const double cellMm = static_cast<double>(state.range(0)) / 1000.0;
    const int stage = static_cast<int>(state.range(2));
    const bool heat = stage == 1 || stage == 3 || stage == 4, flow = stage == 0 || stage == 2 || stage == 3;
    g_midFill = stage == 2 || stage == 3;
    g_whole = stage == 4;
    g_solidFrom = stage == 1 ? static_cast<float>(state.range(3)) / 100.0f : 0.0f;
    const int threads = Threads(state);
    const double nodesGuess = kDomainMm3 / (cellMm * cellMm * cellMm);
    // About 1 KB a node at most; a machine that has less does not run the size at all.
    const long need = static_cast<long>(nodesGuess * 1024.0), have = MemAvailableBytes();
    if (have >= 0 && need > have) {
        const std::string text = "needs about " + std::to_string(need >> 20) + " MB, " +
                                 std::to_string(have >> 20) + " MB available: this size is skipped";
        state.SkipWithError(text.c_str());
        return;
    }
    char cell[32];
    std::snprintf(cell, sizeof cell, "%.3f", cellMm);
    const fs::path folder =
        fs::temp_directory_path() / ("tn_scale_bench_" + std::to_string(::getpid()) + "_" +
                                     std::to_string(state.range(0)) + "_" + std::to_string(stage));
    std::string why;
    const std::string project = MakeDemo(folder, cell, stage == 1 || stage == 4 ? "4" : stage == 3 ? "5" : "1", &why);
    if (project.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    InstallTimedRun();
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    int status = -1;
    for (auto _ : state) {
        g_window = Window{};
        g_openStep = -1;
        ResetSolverThreadForTest();
        ResetPeakResident();
        std::vector<std::string> words{"tncompute",     "-file", project, "-core", std::to_string(threads),
                                       "-ignore_update"};
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        status = TncomputeMain(argc, argv.data(), nullptr);
        const double s =
            g_window.steps ? std::chrono::duration<double>(g_window.b.t - g_window.a.t).count() : 0.0;
        state.SetIterationTime(s > 0 ? s : 1e-9);
    }
    const long peak = PeakResidentBytes();
    std::error_code ec;
    fs::remove_all(folder, ec);
    // The stop asked after the timed steps ends the run with status 2 (a whole run ends by
    // itself, with 0); anything else (an error, a run that ended before its steps, out of
    // memory) gives no figure.
    if (status != (g_whole ? 0 : 2) || g_window.steps == 0) {
        state.SkipWithError(("the run ended with exit status " + std::to_string(status) + " before " +
                             std::to_string(kTimedSteps) + " timed steps: no figure")
                                .c_str());
        return;
    }
    const double s = std::chrono::duration<double>(g_window.b.t - g_window.a.t).count();
    const double steps = static_cast<double>(g_window.steps);
    const double ncell = RunFields.NCELL, ngrid = RunFields.NGRID;
    const double pressureIt = static_cast<double>(g_window.b.pressure - g_window.a.pressure) / steps;
    const double heatIt = static_cast<double>(g_window.b.heat - g_window.a.heat) / steps;
    // Sweeps of the red/black iteration per step: one an iteration of the sweeps alone, two a
    // multigrid cycle (its coarse levels and its correction come on top).
    const double heatSweeps = static_cast<double>(g_window.b.sweeps - g_window.a.sweeps) / steps;
    state.counters["threads"] = threads;
    state.counters["NCELL"] = ncell;
    state.counters["NGRID"] = ngrid;
    state.counters["step_ms"] = 1000.0 * s / steps;
    state.counters["steal_share"] = StealShare(g_window.a.clock, g_window.b.clock);
    // The solver thread's regions and barriers (the regions' joins among them) a step.
    const TeamCounts team = g_window.b.team - g_window.a.team;
    state.counters["regions_per_step"] = double(team.regions) / steps;
    state.counters["barriers_per_step"] = double(team.barriers + team.regions) / steps;
    state.counters["item_loops_per_step"] = double(team.itemLoops) / steps;
    // The least traffic of the timed steps, per second: the heat over every grid node, the flow
    // over the cast cells.
    double bytesPerSecond = 0.0, sweepGBs = 0.0;
    if (heat) {
        const double nodeSteps = ngrid * steps / s;
        bytesPerSecond += kHeatIterationBytes * heatSweeps * nodeSteps;
        state.counters["heat_node_steps_per_s"] = nodeSteps;
        state.counters["heat_it_per_step"] = heatIt;
        state.counters["heat_sweeps_per_step"] = heatSweeps;
        // Heat solves of the run so far that stopped at their iteration limit.
        state.counters["heat_limit_hits"] = double(RunHeatModel().W.LimitSolves);
        // The iterations alone: their least traffic over the time spent in them. Only where
        // every node is swept: a filling step's solve passes over the held far mould.
        const double iterating = g_window.b.iterating - g_window.a.iterating;
        state.counters["heat_iterating_share"] = iterating / s;
        if (!flow) {
            sweepGBs = iterating > 0 ? kHeatIterationBytes * heatSweeps * ngrid * steps / iterating / 1e9 : 0.0;
            state.counters["sweep_GBs"] = sweepGBs;
        }
        state.counters["solid_from"] = g_window.a.solid, state.counters["solid_to"] = g_window.b.solid;
    }
    if (flow) {
        const double cellSteps = ncell * steps / s;
        bytesPerSecond += (kPressureIterationBytes * pressureIt + kFlowUpdateBytes) * cellSteps;
        state.counters["flow_cell_steps_per_s"] = cellSteps;
        state.counters["pressure_it_per_step"] = pressureIt;
        // Solves of the run so far that stopped at the iteration limit before converging.
        state.counters["pressure_limit_hits"] = double(PressureIter.UnconvergedSolves);
        state.counters["pressure_limit_hits_filling"] = double(PressureIter.UnconvergedFilling);
        state.counters["fill_from"] = g_window.a.fill, state.counters["fill_to"] = g_window.b.fill;
        // With the multigrid solve: its cycles a solve and the share of solves that made their
        // levels' frame anew (the others kept the last one: no cell filled or emptied).
        const double mgSolves = double(g_window.b.cycles.solves - g_window.a.cycles.solves);
        state.counters["mg_cycles_per_solve"] =
            mgSolves > 0 ? double(g_window.b.cycles.cycles - g_window.a.cycles.cycles) / mgSolves : 0.0;
        state.counters["mg_new_frames"] =
            mgSolves > 0 ? double(g_window.b.cycles.frames - g_window.a.cycles.frames) / mgSolves : 0.0;
    }
    const double gbs = bytesPerSecond / 1e9;
    const double triad = testkit::StreamTriadGBs(threads);
    state.counters["min_bytes_per_step_node"] = bytesPerSecond * s / steps / ngrid;
    state.counters["kernel_GBs"] = gbs;
    state.counters["triad_GBs"] = triad;
    state.counters["cache_load_ns"] = testkit::CacheLoadNs(threads);
    state.counters["triad_share"] = triad > 0 ? gbs / triad : 0.0;
    if (!flow) state.counters["sweep_triad_share"] = triad > 0 ? sweepGBs / triad : 0.0;
    state.counters["peak_rss_per_cell"] = peak > 0 ? static_cast<double>(peak) / ngrid : 0.0;
}

void ScaleArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"cell_um", "threads", "stage", "solid_pct"});
    // About 1.05 M, 7.7 M and 11 M grid nodes; the last (makedemo takes no finer cell than
    // 0.8 mm) holds about 0.9 M cast cells and is timed in the filling's typical steps only. The
    // solidification is timed from 0, 30, 60 and 90 % solid and over its whole course (1.75 mm).
    for (const int cellUm : {1750, 900, 800})
        for (const int stage : {0, 2, 3, 1, 4})
            for (const int threads : {1, 4, 0}) {
                if (cellUm == 800 && stage != 2 && stage != 3) continue;
                if (stage == 4 && cellUm != 1750) continue;
                if (stage == 1)
                    for (const int solid : {0, 30, 60, 90})
                        b->Args({cellUm, threads, stage, solid});
                else
                    b->Args({cellUm, threads, stage, 0});
            }
}
BENCHMARK(BM_Scale)->Apply(ScaleArgs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The size sweep: the whole demo (run mode 5, filling with the heat of cast and mould, then
// solidification to its end) at cell sizes of 10, 5, 2.5, 1.75 and 1.25 mm on `threads` threads
// (0: every core), timed from its first step to its end, the filling and the solidification
// apart. Per size: steps, iterations per step and time of each phase, the peak memory per node;
// from the second size on, the log-log slopes of each phase's time against the grid nodes over
// the sizes run so far in this process (the last size's row holds the sweep's).
struct SweepPoint {
    double nodes, fill, solid;
};
std::vector<SweepPoint>& SweepPoints() {
    static std::vector<SweepPoint> points;
    return points;
}
// Least-squares slope of log y against log x.
double LogLogSlope(const std::vector<SweepPoint>& p, double SweepPoint::*y) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(p.size());
    for (const SweepPoint& q : p) {
        const double x = std::log(q.nodes), v = std::log(q.*y);
        sx += x, sy += v, sxx += x * x, sxy += x * v;
    }
    const double d = n * sxx - sx * sx;
    return d != 0 ? (n * sxy - sx * sy) / d : 0.0;
}

void BM_SizeSweep(benchmark::State& state) {
    const int threads = Threads(state);
    char cell[32];
    std::snprintf(cell, sizeof cell, "%.3f", static_cast<double>(state.range(0)) / 1000.0);
    const fs::path folder =
        fs::temp_directory_path() / ("tn_size_sweep_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0)));
    std::string why;
    const std::string project = MakeDemo(folder, cell, "5", &why);
    if (project.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    InstallTimedRun();
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    g_midFill = false;
    g_whole = g_phases = true;
    g_solidFrom = 0.0f;
    int status = -1;
    for (auto _ : state) {
        g_window = Window{};
        g_openStep = -1;
        g_fillEndStep = -1;
        ResetSolverThreadForTest();
        ResetPeakResident();
        std::vector<std::string> words{"tncompute",     "-file", project, "-core", std::to_string(threads),
                                       "-ignore_update"};
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        status = TncomputeMain(argc, argv.data(), nullptr);
        const double s =
            g_window.steps ? std::chrono::duration<double>(g_window.b.t - g_window.a.t).count() : 0.0;
        state.SetIterationTime(s > 0 ? s : 1e-9);
    }
    g_phases = g_whole = false;
    const long peak = PeakResidentBytes();
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (status != 0 || g_window.steps == 0 || g_fillEndStep < 0) {
        state.SkipWithError(("the run ended with exit status " + std::to_string(status) + ": no figure").c_str());
        return;
    }
    const Mark &a = g_window.a, &f = g_fillEnd, &b = g_window.b;
    const double fillSteps = g_fillEndStep - g_openStep, solidSteps = g_window.steps - fillSteps;
    const double tFill = std::chrono::duration<double>(f.t - a.t).count();
    const double tSolid = std::chrono::duration<double>(b.t - f.t).count();
    const double ngrid = RunFields.NGRID;
    state.counters["threads"] = threads;
    state.counters["NGRID"] = ngrid;
    state.counters["NCELL"] = RunFields.NCELL;
    state.counters["fill_steps"] = fillSteps;
    state.counters["solid_steps"] = solidSteps;
    state.counters["fill_s"] = tFill;
    state.counters["solid_s"] = tSolid;
    state.counters["fill_pressure_it_per_step"] = fillSteps > 0 ? double(f.pressure - a.pressure) / fillSteps : 0.0;
    state.counters["fill_heat_it_per_step"] = fillSteps > 0 ? double(f.heat - a.heat) / fillSteps : 0.0;
    state.counters["solid_heat_it_per_step"] = solidSteps > 0 ? double(b.heat - f.heat) / solidSteps : 0.0;
    state.counters["solid_heat_sweeps_per_step"] = solidSteps > 0 ? double(b.sweeps - f.sweeps) / solidSteps : 0.0;
    state.counters["solid_node_steps_per_s"] = tSolid > 0 ? ngrid * solidSteps / tSolid : 0.0;
    state.counters["heat_limit_hits"] = double(RunHeatModel().W.LimitSolves);
    state.counters["pressure_limit_hits"] = double(PressureIter.UnconvergedSolves);
    state.counters["peak_rss_per_node"] = peak > 0 ? static_cast<double>(peak) / ngrid : 0.0;
    std::vector<SweepPoint>& points = SweepPoints();
    points.push_back({ngrid, tFill, tSolid});
    if (points.size() >= 2) {
        state.counters["slope_fill"] = LogLogSlope(points, &SweepPoint::fill);
        state.counters["slope_solid"] = LogLogSlope(points, &SweepPoint::solid);
    }
}
BENCHMARK(BM_SizeSweep)
    ->ArgNames({"cell_um", "threads"})
    ->ArgsProduct({{10000, 5000, 2500, 1750, 1250}, {4}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Triad(benchmark::State& state) {
    const int threads = state.range(0) == 0 ? AvailableCores() : int(state.range(0));
    double gbs = 0.0;
    for (auto _ : state)
        gbs = testkit::StreamTriadGBs(threads);
    state.counters["threads"] = threads;
    state.counters["triad_GBs"] = gbs;
}
BENCHMARK(BM_Triad)->ArgName("threads")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tn::compute::RunSolverBenchmarks(argc, argv);
}
