// Where a team of threads starts to pay: one flow-kernel-like loop (a seven-point update of a
// list of cells through the node-to-cell map, as the pressure and momentum sweeps do) on the
// calling thread and in a parallel region, for lists of 256 to 64 k cells, with the solver's
// wait policy (a short spin, then sleep; OMP_WAIT_POLICY=passive alone gives a team that sleeps
// between regions). The smallest list where the region is faster is the threshold the flow
// kernels use (kTeamMinCells). Built by CI, run by hand; see compute/app/BENCHMARKS.md.
#include "compute/app/benchmain.h"
#include "compute/state/itemteam.h"
#include "compute/testkit/busycores.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <vector>

namespace {

// A box of 64 x 64 x k nodes whose cells are listed in node order, every node a cell.
struct Box {
    static constexpr int32_t kI = 64, kIJ = 64 * 64;
    int32_t count;
    std::vector<int32_t> list, cell;
    std::vector<float> p, out, ce, cw, cn, cs, ct, cb, src, inv;
    explicit Box(int32_t n) : count(n) {
        const int32_t nodes = n + 2 * kIJ + 2;
        cell.resize(nodes);
        for (int32_t i = 0; i < nodes; ++i) cell[i] = i;
        list.resize(n + 1);
        for (int32_t l = 1; l <= n; ++l) list[l] = kIJ + l;
        for (auto* v : {&p, &out, &ce, &cw, &cn, &cs, &ct, &cb, &src, &inv}) v->assign(nodes, 0.1f);
    }
    void Update(int32_t l) {
        const int32_t n = list[l], c = cell[n];
        const float s = ce[c] * p[cell[n + 1]] + cw[c] * p[cell[n - 1]] + cn[c] * p[cell[n + kI]] +
                        cs[c] * p[cell[n - kI]] + ct[c] * p[cell[n + kIJ]] + cb[c] * p[cell[n - kIJ]];
        // Into a second array: an update in place would have a thread write the lines that the
        // next thread's cells read a plane away (64 x 64 cells), and at 8 k to 16 k cells, slabs
        // of a plane or less, the cores would trade those lines instead of computing.
        out[c] = p[c] + 0.5f * ((s + src[c]) * inv[c] - p[c]);
    }
};

// Arguments: cells, team (0: the calling thread, 1: a parallel region of every thread).
void BM_TeamCrossover(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const bool team = state.range(1) == 1;
    Box box(n);
    for (auto _ : state) {
#pragma omp parallel for schedule(static) if (team)
        for (int32_t l = 1; l <= n; ++l) box.Update(l);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = team ? omp_get_max_threads() : 1;
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_TeamCrossover)
    ->ArgNames({"cells", "team"})
    ->ArgsProduct({{256, 1024, 4096, 8192, 16384, 32768, 49152, 65536}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The per-cell cost of the update itself on the calling thread, in the two forms the pressure
// sweep has had: through the node-to-cell map (a list of nodes, the map read for the cell and
// each neighbour, the coefficients read by cell) and through entries gathered once per solve
// (the cell, its neighbours' cells and its coefficients in list order, 64 bytes each). The
// list is one colour of a red-black sweep, as in the solver, so no update waits for the one
// before it. Argument: form (0 map, 1 entries).
struct alignas(64) Entry {
    int32_t cell, east, west, north, south, top, bottom;
    float ce, cw, cn, cs, ct, cb, source, centre;
};

void BM_SevenPointUpdate(benchmark::State& state) {
    const bool entries = state.range(0) == 1;
    constexpr int32_t kCells = 65536;
    Box box(2 * kCells);
    // The nodes of even i + j + k: one colour, half of the box's listed nodes.
    std::vector<int32_t> colour(1);
    for (int32_t l = 1; l <= 2 * kCells; ++l) {
        const int32_t n = box.list[l];
        if ((n % Box::kI + n / Box::kI % Box::kI + n / Box::kIJ) % 2 == 0) colour.push_back(n);
    }
    std::vector<Entry> gathered(kCells);
    for (int32_t l = 1; l <= kCells; ++l) {
        const int32_t n = colour[l], c = box.cell[n];
        gathered[l - 1] = {c,          box.cell[n + 1],  box.cell[n - 1], box.cell[n + Box::kI], box.cell[n - Box::kI],
                           box.cell[n + Box::kIJ], box.cell[n - Box::kIJ], box.ce[c], box.cw[c], box.cn[c], box.cs[c],
                           box.ct[c],  box.cb[c],  box.src[c], box.inv[c]};
    }
    float* const p = box.p.data();
    for (auto _ : state) {
        if (entries) {
            for (const Entry& e : gathered) {
                const float s = e.ce * p[e.east] + e.cw * p[e.west] + e.cn * p[e.north] + e.cs * p[e.south] +
                                e.ct * p[e.top] + e.cb * p[e.bottom];
                p[e.cell] += 0.5f * ((s + e.source) * e.centre - p[e.cell]);
            }
        } else {
            for (int32_t l = 1; l <= kCells; ++l) {
                const int32_t n = colour[l], c = box.cell[n];
                const float s = box.ce[c] * p[box.cell[n + 1]] + box.cw[c] * p[box.cell[n - 1]] +
                                box.cn[c] * p[box.cell[n + Box::kI]] + box.cs[c] * p[box.cell[n - Box::kI]] +
                                box.ct[c] * p[box.cell[n + Box::kIJ]] + box.cb[c] * p[box.cell[n - Box::kIJ]];
                p[c] += 0.5f * ((s + box.src[c]) * box.inv[c] - p[c]);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(kCells), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_SevenPointUpdate)->ArgName("entries")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One loop of 40 items of 2 k cells each (about the work of a heat plane of the 2.5 mm demo), in
// a region whose threads take them as they come free (team 0) or on the item team (1), four
// threads on the process's first four cores, which four busy processes share (busy 1) or not
// (0). A region ends when its last thread has come; on shared cores that is the thread the host
// runs last. The item team's loop ends when the items taken are done. Both spin GOMP_SPINCOUNT
// turns before they sleep: run it as `taskset -c 0-3 env OMP_WAIT_POLICY=passive
// GOMP_SPINCOUNT=<the shared cores' count> tn_team_bench --benchmark_filter=BM_TeamJoin` for the
// solver's policy on shared cores (the program measures its own at its start).
void BM_TeamJoin(benchmark::State& state) {
    const bool itemTeam = state.range(0) == 1, busy = state.range(1) == 1;
    constexpr int kThreads = 4, kItems = 40;
    constexpr int32_t kPerItem = 2048;
    const std::vector<int> cores = tn::compute::testkit::FirstCores(kThreads);
    if (cores.empty()) {
        state.SkipWithError("fewer than four cores");
        return;
    }
    std::vector<pid_t> busyPids;
    if (busy)
        for (int c : cores)
            if (const pid_t p = tn::compute::testkit::StartBusy(c)) busyPids.push_back(p);
    const bool busyStarted = static_cast<int>(busyPids.size()) == kThreads;
    const int before = omp_get_max_threads();
    omp_set_num_threads(kThreads);
    // The solver's own item team, with the run's spin (GOMP_SPINCOUNT).
    tn::compute::ItemTeam& team = tn::compute::SolverItemTeam();
    Box box(kItems * kPerItem);
    const auto item = [&box](int64_t q) {
        const int32_t lo = 1 + static_cast<int32_t>(q) * kPerItem;
        for (int32_t l = lo; l < lo + kPerItem; ++l) box.Update(l);
    };
    for (auto _ : state) {
        if (itemTeam) {
            team.Run(kItems, [&item](int64_t q, int) { item(q); });
        } else {
#pragma omp parallel for schedule(dynamic, 1)
            for (int q = 0; q < kItems; ++q) item(q);
        }
        benchmark::ClobberMemory();
    }
    tn::compute::testkit::StopBusy(busyPids);
    omp_set_num_threads(before);
    if (busy && !busyStarted) state.SkipWithError("the busy processes did not start (taskset)");
    state.counters["threads"] = kThreads;
}
BENCHMARK(BM_TeamJoin)
    ->ArgNames({"item_team", "busy"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return tn::compute::RunSolverBenchmarks(argc, argv);
}
