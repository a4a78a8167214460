// libgomp's entry points that start a region or wait at a barrier, wrapped: each wrapper counts
// and calls libgomp's own. Linked into the benchmark programs and their test only.
//
// With TARNOVALIS_TEAM_GAPS set, the program also prints at its end where the solver's thread
// spent the time between one region's end and the next one's start (the serial work the team's
// threads wait through, spinning or asleep): the gaps by length, and the regions after the
// longest gaps by their call site (addresses for addr2line).
#include "compute/app/teamcount.h"

#include "compute/state/itemteam.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <omp.h>
#include <vector>

namespace {

std::atomic<int64_t> g_regions{0}, g_barriers{0};

template <class F> F Real(const char* name, const char* version) {
    void* f = ::dlvsym(RTLD_NEXT, name, version);
    if (f == nullptr) f = ::dlsym(RTLD_NEXT, name);
    if (f == nullptr) {
        std::fprintf(stderr, "teamcount: libgomp has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

void NoteBarrierSite(void* site);

inline void CountBarrier(void* site) {
    if (omp_get_thread_num() != 0 || omp_get_num_threads() <= 1) return;
    g_barriers.fetch_add(1, std::memory_order_relaxed);
    NoteBarrierSite(site);
}

// The gaps between regions on the thread that starts them (one solver thread at a time).
struct Gaps {
    static constexpr int kBins = 6; // < 10 us, < 30, < 100, < 300, < 1000, longer
    bool on = std::getenv("TARNOVALIS_TEAM_GAPS") != nullptr;
    std::chrono::steady_clock::time_point lastEnd;
    double seconds[kBins] = {};
    int64_t count[kBins] = {};
    struct Site {
        double seconds = 0;
        int64_t count = 0;
    };
    std::map<void*, Site> sites; // gaps of 100 us and more, by the region that ended them
    std::map<void*, int64_t> barrierSites, regionSites; // every barrier and region, by call site
    static void Print(const char* what, void* at, int64_t count, double seconds) {
        Dl_info info{};
        const char* obj = "?";
        uintptr_t off = reinterpret_cast<uintptr_t>(at);
        if (::dladdr(at, &info) != 0 && info.dli_fname) {
            obj = info.dli_fname;
            off -= reinterpret_cast<uintptr_t>(info.dli_fbase);
        }
        std::fprintf(stderr, "  %s %s+0x%lx: %lld, %.3f s\n", what, obj, static_cast<unsigned long>(off),
                     static_cast<long long>(count), seconds);
    }
    ~Gaps() {
        if (!on) return;
        for (const auto& [at, n] : barrierSites)
            Print("barrier at", at, n, 0.0);
        for (const auto& [at, n] : regionSites)
            Print("region at", at, n, 0.0);
        static const char* names[kBins] = {"<10us", "10-30us", "30-100us", "100-300us", "0.3-1ms", ">1ms"};
        std::fprintf(stderr, "teamcount: gaps between regions\n");
        for (int b = 0; b < kBins; ++b)
            std::fprintf(stderr, "  %-10s %9lld gaps %9.3f s\n", names[b], static_cast<long long>(count[b]), seconds[b]);
        std::vector<std::pair<void*, Site>> v(sites.begin(), sites.end());
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
        for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 25); ++i)
            Print("gaps before", v[i].first, v[i].second.count, v[i].second.seconds);
    }
    void Start(void* site) {
        ++regionSites[site];
        const auto now = std::chrono::steady_clock::now();
        if (lastEnd == std::chrono::steady_clock::time_point{}) return;
        const double s = std::chrono::duration<double>(now - lastEnd).count();
        const int b = s < 10e-6 ? 0 : s < 30e-6 ? 1 : s < 100e-6 ? 2 : s < 300e-6 ? 3 : s < 1e-3 ? 4 : 5;
        seconds[b] += s;
        ++count[b];
        if (s >= 100e-6) {
            Site& x = sites[site];
            x.seconds += s;
            ++x.count;
        }
    }
    void End() { lastEnd = std::chrono::steady_clock::now(); }
};
Gaps g_gaps;

void NoteBarrierSite(void* site) {
    if (g_gaps.on) ++g_gaps.barrierSites[site];
}

} // namespace

extern "C" {

void GOMP_parallel(void (*fn)(void*), void* data, unsigned threads, unsigned flags) {
    static const auto real = Real<void (*)(void (*)(void*), void*, unsigned, unsigned)>("GOMP_parallel", "GOMP_4.0");
    // An `if` clause that fails asks for one thread.
    const bool team = threads != 1 && omp_get_max_threads() > 1 && omp_get_level() == 0;
    if (!team) {
        real(fn, data, threads, flags);
        return;
    }
    g_regions.fetch_add(1, std::memory_order_relaxed);
    if (g_gaps.on) g_gaps.Start(__builtin_return_address(0));
    real(fn, data, threads, flags);
    if (g_gaps.on) g_gaps.End();
}

void GOMP_barrier() {
    static const auto real = Real<void (*)()>("GOMP_barrier", "GOMP_1.0");
    CountBarrier(__builtin_return_address(0));
    real();
}

void GOMP_loop_end() {
    static const auto real = Real<void (*)()>("GOMP_loop_end", "GOMP_1.0");
    CountBarrier(__builtin_return_address(0));
    real();
}

} // extern "C"

namespace tn::compute {

TeamCounts TeamCountsNow() {
    return {g_regions.load(std::memory_order_relaxed), g_barriers.load(std::memory_order_relaxed),
            ItemTeamLoopsRun()};
}

} // namespace tn::compute
