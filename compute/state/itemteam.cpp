#include "compute/state/itemteam.h"

#include "compute/state/processcores.h"

#include <cerrno>
#include <cstdlib>

#include <linux/futex.h>
#include <omp.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tn::compute {
namespace {

constexpr int kEpochShift = 40;
constexpr uint64_t kItemMask = (uint64_t{1} << kEpochShift) - 1;
constexpr uint32_t kEpochMask = (uint32_t{1} << 24) - 1;
constexpr uint32_t kStop = 0xffffffffu;

void FutexWait(std::atomic<uint32_t>* word, uint32_t value) {
    // Returns at once when the word no longer holds `value`; a spurious return only loops.
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<uint32_t>* word) {
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1 << 30, nullptr, nullptr, 0);
}

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Set while this thread does an item: a loop inside an item runs on the thread alone.
thread_local bool t_inItem = false;

// Loops handed to a team of more than one thread, for the benchmarks' counts.
std::atomic<int64_t> g_loopsRun{0};

} // namespace

ItemTeam::ItemTeam(int threads, long long spin) : spin_(spin < 1 ? 1 : spin) {
    for (int slot = 1; slot < threads; ++slot)
        workers_.emplace_back([this, slot] {
            // Not on the OpenMP place of the thread that started the team, where OpenMP binds.
            RunOnProcessCores();
            Loop(slot);
        });
}

ItemTeam::~ItemTeam() {
    epoch_.store(kStop, std::memory_order_seq_cst);
    FutexWakeAll(&epoch_);
    for (std::thread& t : workers_)
        t.join();
}

void ItemTeam::Work(uint32_t epoch, int slot) {
    Job& job = jobs_[epoch & 1];
    uint64_t w = next_.load(std::memory_order_acquire);
    for (;;) {
        if ((w >> kEpochShift) != epoch) return;
        const Call call = job.call.load(std::memory_order_acquire);
        const void* body = job.body.load(std::memory_order_acquire);
        const int64_t count = job.count.load(std::memory_order_acquire);
        const int64_t item = static_cast<int64_t>(w & kItemMask);
        if (item >= count) return;
        // Fails when another thread took the item or a later loop was published; w then holds
        // the counter as it is.
        if (!next_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        t_inItem = true;
        call(body, item, slot);
        t_inItem = false;
        if (job.done.fetch_add(1, std::memory_order_seq_cst) + 1 == static_cast<uint32_t>(count) &&
            callerWaits_.load(std::memory_order_seq_cst))
            FutexWakeAll(&job.done);
        w = next_.load(std::memory_order_acquire);
    }
}

void ItemTeam::Loop(int slot) {
    uint32_t seen = 0;
    for (;;) {
        const uint32_t e = epoch_.load(std::memory_order_acquire);
        if (e == kStop) return;
        if (e != seen) {
            seen = e;
            Work(e, slot);
            continue;
        }
        const long long spin = spin_.load(std::memory_order_relaxed);
        for (long long s = 0; s < spin && epoch_.load(std::memory_order_relaxed) == seen; ++s)
            Pause();
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        if (epoch_.load(std::memory_order_seq_cst) == seen) FutexWait(&epoch_, seen);
        sleepers_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

void ItemTeam::RunErased(int64_t count, Call call, const void* body) {
    if (count <= 0) return;
    if (workers_.empty()) {
        const bool outer = t_inItem;
        t_inItem = true;
        for (int64_t i = 0; i < count; ++i)
            call(body, i, 0);
        t_inItem = outer;
        return;
    }
    g_loopsRun.fetch_add(1, std::memory_order_relaxed);
    published_ = (published_ & kEpochMask) == kEpochMask ? 1 : published_ + 1;
    const uint32_t epoch = published_;
    Job& job = jobs_[epoch & 1];
    job.call.store(call, std::memory_order_release);
    job.body.store(body, std::memory_order_release);
    job.count.store(count, std::memory_order_release);
    job.done.store(0, std::memory_order_release);
    next_.store(static_cast<uint64_t>(epoch) << kEpochShift, std::memory_order_seq_cst);
    epoch_.store(epoch, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) FutexWakeAll(&epoch_);
    Work(epoch, 0);
    // Only the items already taken remain: wait for them, spinning first.
    const auto total = static_cast<uint32_t>(count);
    const long long spin = spin_.load(std::memory_order_relaxed);
    for (long long s = 0; job.done.load(std::memory_order_acquire) != total; ++s) {
        if (s < spin) {
            Pause();
            continue;
        }
        callerWaits_.store(true, std::memory_order_seq_cst);
        const uint32_t d = job.done.load(std::memory_order_seq_cst);
        if (d != total) FutexWait(&job.done, d);
        callerWaits_.store(false, std::memory_order_seq_cst);
    }
}

int64_t ItemTeamLoopsRun() { return g_loopsRun.load(std::memory_order_relaxed); }

ItemTeam& SolverItemTeam() {
    // Never destroyed at exit: its threads sleep until the process ends, whatever order exit
    // takes. Started again when the run's thread count has changed (a program that runs several
    // solves in turn).
    static ItemTeam* team = nullptr;
    const int threads = omp_get_max_threads();
    if (team == nullptr || team->Threads() != threads) {
        long long spin = 1000;
        if (const char* v = std::getenv("GOMP_SPINCOUNT")) {
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(v, &end, 10);
            if (errno == 0 && end != v && *end == '\0' && n >= 0) spin = n;
        }
        delete team;
        team = new ItemTeam(threads, spin);
    }
    return *team;
}

namespace {
std::atomic<bool>& SharedCoresFlag() {
    static std::atomic<bool> shared{[] {
        const char* v = std::getenv("TARNOVALIS_SHARED_CORES");
        return v != nullptr && v[0] == '1' && v[1] == '\0';
    }()};
    return shared;
}
} // namespace

bool SharedCoresNow() { return SharedCoresFlag().load(std::memory_order_relaxed); }
void SetSharedCores(bool shared) { SharedCoresFlag().store(shared, std::memory_order_relaxed); }

bool UseItemTeam() {
    return SharedCoresNow() && !t_inItem && omp_get_max_threads() > 1 && !omp_in_parallel();
}

} // namespace tn::compute
