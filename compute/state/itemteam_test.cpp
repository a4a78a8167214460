#include "compute/state/itemteam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace tn::compute {
namespace {

// Loops of many lengths one after another, tiny ones among long ones, so that threads still in
// one loop's last claims meet the next loop's items: every item must be done exactly once per
// loop, by a slot no other thread uses at the same time, and seen by the caller on return.
TEST(ItemTeam, EachItemOnceSlotsApartAndDoneOnReturn) {
    for (const int threads : {1, 2, 4, 7}) {
        for (const long long spin : {1LL, 2000LL}) {
            ItemTeam team(threads, spin);
            ASSERT_EQ(team.Threads(), threads);
            std::vector<std::atomic<int>> taken(400);
            std::vector<int> seen(400);
            std::vector<std::atomic<int>> slotBusy(static_cast<std::size_t>(threads));
            std::atomic<int> badSlot{0};
            const int64_t lengths[] = {1, 0, 3, 397, 1, 2, 64, 1, 400, 5};
            for (int round = 0; round < 300; ++round) {
                const int64_t n = lengths[round % 10];
                for (int64_t i = 0; i < n; ++i)
                    taken[static_cast<std::size_t>(i)].store(0, std::memory_order_relaxed);
                team.Run(n, [&](int64_t item, int slot) {
                    if (slot < 0 || slot >= threads ||
                        slotBusy[static_cast<std::size_t>(slot)].exchange(1) != 0)
                        badSlot.store(1);
                    taken[static_cast<std::size_t>(item)].fetch_add(1, std::memory_order_relaxed);
                    seen[static_cast<std::size_t>(item)] = round;
                    if (slot >= 0 && slot < threads) slotBusy[static_cast<std::size_t>(slot)].store(0);
                });
                for (int64_t i = 0; i < n; ++i) {
                    ASSERT_EQ(taken[static_cast<std::size_t>(i)].load(), 1)
                        << threads << " threads, round " << round << ", item " << i;
                    ASSERT_EQ(seen[static_cast<std::size_t>(i)], round);
                }
            }
            EXPECT_EQ(badSlot.load(), 0) << threads << " threads";
        }
    }
}

// An item that takes long holds the loop until it is done, and the caller, asleep by then, is
// woken by the thread that ends it; the other items are taken meanwhile by the threads left.
TEST(ItemTeam, ALongItemIsWaitedForAndTheOthersGoOn) {
    ItemTeam team(4, 1);
    std::atomic<int> done{0}, duringLong{0};
    std::atomic<bool> longTaken{false}, longRunning{false}, longEnded{false};
    const auto t0 = std::chrono::steady_clock::now();
    team.Run(200, [&](int64_t, int slot) {
        if (slot != 0 && !longTaken.exchange(true)) {
            longRunning.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            longRunning.store(false);
            longEnded.store(true);
        } else {
            if (longRunning.load()) duringLong.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        done.fetch_add(1);
    });
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(done.load(), 200);
    ASSERT_TRUE(longEnded.load());
    EXPECT_GE(ms, 75.0);
    EXPECT_GT(duringLong.load(), 0);
}

} // namespace
} // namespace tn::compute
