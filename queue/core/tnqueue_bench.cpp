// A scheduler tick and the detail pane's lines at the size of a big queue: 500 queued tasks,
// 8 of them running (real child processes) on a spent budget, so the tick reaps, finds nothing
// to rebalance and nothing to start. Each figure stands beside the floor measured in the same
// run: 8 process polls (what a tick cannot do without) and 22 formatted texts (what the lines
// cannot do without). The "allocs" counter is heap allocations per iteration: a tick makes
// none, the lines only their own. Built by CI, run by hand.
#include "platform/base/process.h"
#include "queue/core/detaillines.h"
#include "platform/base/numfmt.h"
#include "queue/core/options.h"
#include "queue/core/tnqueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_allocations{0};

} // namespace

// The replaced operators pair malloc with free themselves; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace tn::queue;

struct BenchQueue : CTnqueue {
    void Refresh() override {}
    void SetModified(bool) override {}
    void AutoSave(bool) override {}
    void OnTaskAdded(CSolverProcess*) override {}
    void SetSchedulerTimer(int ms) override { timerId = ms ? 1234 : 0; }
    void UpdateAllViews(void*, uint32_t, void*) override {}
    void FreezeViews(bool) override {}
    bool IsUnattended() const override { return true; }
    bool IsTimerRunning() const override { return timerId != 0; }
};

constexpr int kQueued = 500, kRunning = 8;

struct BigQueue {
    BenchQueue q;
    BigQueue() {
        theQueueGlobals().processorCount = kRunning;
        theQueueGlobals().maxCoresPerTask = kRunning;
        theOption() = COption{};
        theOption().SingleSolverMode = 0;
        for (int i = 0; i < kQueued; ++i) {
            q.tasks.push_back(std::make_unique<CSolverProcess>(&q, "/q/task" + std::to_string(i) + ".prpx"));
            q.tasks.back()->coresRequested = 1;
        }
        for (int i = 0; i < kRunning; ++i) {
            CSolverProcess& t = *q.tasks[std::size_t(i) * 60];
            t.processInfo.process = std::make_unique<tn::Process>();
            if (!t.processInfo.process->start("sleep", {"600"})) std::abort();
            t.processInfo.pid = t.processInfo.process->pid();
            t.state = TASK_RUNNING;
            t.progressSeen = true;
            t.grantedCores = t.countedCores = t.progress.threads = 1;
            t.solverWindow = i + 1;
            q.running.push_back(t.processInfo.pid);
        }
        q.tasks[300]->selected = 1;
        q.keepRunning = 1;
        q.timerId = 1234;
    }
    ~BigQueue() {
        for (auto& t : q.tasks)
            if (t->processInfo.process) t->processInfo.process->kill();
    }
};

void Allocations(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
}

void BM_OnTimer(benchmark::State& state) {
    BigQueue big;
    const int64_t before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(big.q.OnTimer());
    Allocations(state, before);
    if (big.q.running.size() != std::size_t(kRunning)) state.SkipWithError("a running task was lost");
}
BENCHMARK(BM_OnTimer);

// The floor of a tick: asking each running process whether it still lives.
void BM_ProcessPollFloor(benchmark::State& state) {
    BigQueue big;
    for (auto _ : state)
        for (pid_t pid : big.q.running) benchmark::DoNotOptimize(big.q.FindByPid(pid)->processInfo.process->running());
}
BENCHMARK(BM_ProcessPollFloor);

void BM_BuildDetailLines(benchmark::State& state) {
    BigQueue big;
    const int64_t before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(big.q.BuildDetailLines().size());
    Allocations(state, before);
}
BENCHMARK(BM_BuildDetailLines);

// The floor of the lines: 22 texts formatted in the C locale.
void BM_FormatFloor(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < 22; ++i) benchmark::DoNotOptimize(tn::FormatC("%g sec", 0.001 * i));
}
BENCHMARK(BM_FormatFloor);

} // namespace

BENCHMARK_MAIN();
