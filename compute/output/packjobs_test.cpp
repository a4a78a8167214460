#include "compute/output/packjobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tn::compute {
namespace {

TEST(PackingJobs, WaitReturnsOnlyWhenEveryPackingThreadHasEnded) {
    InitPackingLocks();
    EXPECT_TRUE(WaitPackingJobsDone(std::chrono::milliseconds(0)));
    std::atomic<int> packed{0};
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    std::vector<uint64_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(AddPackingJob());
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, id = ids[i]] {
            {
                std::lock_guard g(PackingLock());
                if (inside.fetch_add(1) != 0) overlap = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                inside.fetch_sub(1);
                ++packed;
            }
            RemovePackingJob(id);
        });
    EXPECT_FALSE(WaitPackingJobsDone(std::chrono::milliseconds(1)));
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
