#include "compute/output/packjobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tn::compute {
namespace {

TEST(PackingJobs, WaitReturnsOnlyWhenEveryPackingThreadHasEnded) {
    InitPackingLocks();
    EXPECT_TRUE(WaitPackingJobsDone(std::chrono::milliseconds(0)));
    std::atomic<int> packed{0};
    std::atomic<int> inside{0};
    std::atomic<int> arrived{0};
    std::atomic<bool> overlap{false};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::vector<uint64_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(AddPackingJob());
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, id = ids[i]] {
            go.wait(false);
            ++arrived;
            {
                std::lock_guard g(PackingLock());
                if (inside.fetch_add(1) != 0) overlap = true;
                // Each holder keeps the lock until the others are queued for it (or done), so
                // a lock that let two in would show.
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (arrived.load() < 4 && std::chrono::steady_clock::now() < end)
                    std::this_thread::yield();
                inside.fetch_sub(1);
                ++packed;
            }
            RemovePackingJob(id);
        });
    // Every job is registered and none may end before `go`.
    EXPECT_FALSE(WaitPackingJobsDone(std::chrono::milliseconds(1)));
    EXPECT_EQ(PackingJobCount(), 4);
    go = true;
    go.notify_all();
    EXPECT_TRUE(WaitPackingJobsDone());
    EXPECT_EQ(packed.load(), 4);
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(PackingJobCount(), 0);
    for (auto& t : threads)
        t.join();
}

TEST(PackingJobs, InitForgetsStaleJobs) {
    AddPackingJob();
    InitPackingLocks();
    EXPECT_EQ(PackingJobCount(), 0);
}

} // namespace
} // namespace tn::compute
