/*
 * Checks the state store through a fixture that registers a few file-level pointers, a clear
 * function and a reset function before each test. The tests allocate into those pointers, call
 * clear_memory or ResetFieldPointers, and compare MemoryCounter.bytes with a reading taken
 * beforehand, so a leak shows as a difference. The registry, the counter and the allocation limit
 * are shared by the whole process, so teardown frees the arrays, empties the registry and lifts
 * the limit.
 */
#include "compute/state/solverstate.h"

#include "compute/state/runfault.h"
#include "platform/base/debuglog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tn::compute {
namespace {

float* gTemp = nullptr;       // group 6, 1-based
float* gVel = nullptr;        // group 5
int16_t** gGateCells = nullptr;
int gRecordsFreed = 0;
int gTableWord = 0;

// The bounds repeat those of the AllocShortMatrix call that fills the table. The count rises even
// when the table is null, so it counts calls, not frees.
void FreeGateRecords() {
    FreeShortMatrix(&gGateCells, 1, 3, 0);
    ++gRecordsFreed;
}
void ZeroTables() { gTableWord = 0; }

class StateStore : public ::testing::Test {
protected:
    void SetUp() override {
        UnregisterAllState();
        RegisterStateArray(6, &gTemp);
        // The registered bound has to equal the one used at allocation (-2..50), because
        // clear_memory frees at pointer + bound.
        RegisterStateArray(5, &gVel, -2);
        RegisterStateClear(10, &FreeGateRecords);
        RegisterStateReset(&ZeroTables);
        gRecordsFreed = 0;
    }
    void TearDown() override {
        // Must come before UnregisterAllState: with the slots forgotten, clear_memory would no
        // longer reach the arrays.
        clear_memory();
        UnregisterAllState();
        SetStateAllocLimit(0);
    }
};

TEST_F(StateStore, ClearMemoryWithNothingAllocatedWritesThirteenTraceLines) {
    ResetFieldPointers();
    DebugCapture capture;
    clear_memory();
    std::string expected;
    for (int i = 1; i <= 12; ++i) expected += "clear_memory : step " + std::to_string(i) + "\n";
    expected += "clear_memory : step 13, end of clear_memory\n";
    EXPECT_EQ(capture.text(), expected);
}

TEST_F(StateStore, ClearMemoryFreesEveryGroupOnceAndTwiceIsHarmless) {
    int64_t before = MemoryCounter.bytes.load();
    gTemp = AllocFloatVector(0, 100);
    gVel = AllocVector<float>(-2, 50);
    gGateCells = AllocShortMatrix(1, 3, 0, 9);
    EXPECT_GT(MemoryCounter.bytes.load(), before);
    clear_memory();
    EXPECT_EQ(gTemp, nullptr);
    EXPECT_EQ(gVel, nullptr);
    EXPECT_EQ(gGateCells, nullptr);
    EXPECT_EQ(MemoryCounter.bytes.load(), before);
    clear_memory(); // nothing is freed twice (the sanitizer build catches a double free)
    EXPECT_EQ(MemoryCounter.bytes.load(), before);
    EXPECT_EQ(gRecordsFreed, 2);
}

TEST_F(StateStore, AllocFloatVectorBounds) {
    struct Case {
        int lo, hi;
        bool null;
    };
    // 0..0 gives null although it spans one element, since lo >= hi counts as empty. 0..10 adds 11
    // * 4 = 44 bytes, -3..4 adds 32.
    for (Case c : {Case{0, 0, true}, Case{5, 3, true}, Case{0, 10, false}, Case{-3, 4, false}}) {
        int64_t before = MemoryCounter.bytes.load();
        float* a = AllocFloatVector(c.lo, c.hi);
        EXPECT_EQ(a == nullptr, c.null) << c.lo << ".." << c.hi;
        if (!a) continue;
        EXPECT_EQ(MemoryCounter.bytes.load() - before, int64_t(c.hi - c.lo + 1) * 4);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a + c.lo) % 64, 0u);
        for (int i = c.lo; i <= c.hi; ++i) EXPECT_EQ(a[i], 0.0f);
        a[c.hi] = 1.0f; // the last index is inside the storage
        FreeOffsetVector(&a, c.lo);
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(MemoryCounter.bytes.load(), before);
    }
}

TEST_F(StateStore, FailedAllocationEndsTheRunAsOutOfMemory) {
    // The limit is absolute, hence the current count plus 1000; 1001 floats need 4004 bytes.
    SetStateAllocLimit(MemoryCounter.bytes.load() + 1000);
    try {
        AllocFloatVector(0, 1000);
        FAIL() << "no fault";
    } catch (const RunFault& f) {
        EXPECT_STREQ(f.what(), "out of memory");
    }
    // A matrix that fails half-way gives back the rows it already had.
    int64_t before = MemoryCounter.bytes.load();
    // The limit still holds: 100 rows of 40 bytes need 4000, so memory runs out part way.
    EXPECT_THROW(AllocFloatMatrix(0, 99, 0, 9), RunFault);
    EXPECT_EQ(MemoryCounter.bytes.load(), before);
}

TEST_F(StateStore, SecondRunStartsWithNullPointersAndZeroTables) {
    gTemp = AllocFloatVector(0, 10);
    // After the reset this copy is the only way to reach the storage, which is still allocated.
    float* leftover = gTemp; // a run that ended without clear_memory
    gTableWord = 42;
    ResetFieldPointers();
    EXPECT_EQ(gTemp, nullptr);
    EXPECT_EQ(gTableWord, 0);
    FreeOffsetVector(&leftover, 0);
}

TEST_F(StateStore, CubeIsFreedLevelByLevel) {
    int64_t before = MemoryCounter.bytes.load();
    // The top table is shifted by one so that cube[1] is its first slot, and comes from StateAlloc
    // because the store frees it.
    auto*** cube = static_cast<float***>(StateAlloc(3 * sizeof(float**))) - 1;
    for (int i = 1; i <= 3; ++i) cube[i] = AllocFloatMatrix(0, 4, 1, 8);
    FreeFloatCube(&cube, 1, 3, 0, 4, 1);
    EXPECT_EQ(cube, nullptr);
    EXPECT_EQ(MemoryCounter.bytes.load(), before);
    FreeFloatCube(&cube, 1, 3, 0, 4, 1); // null: nothing
}

TEST_F(StateStore, DeleteRestartFileKeepsOrRemovesTheMidFile) {
    auto dir = std::filesystem::temp_directory_path() / ("tn_state_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ResultFolder = dir.string();
    ProjectName = "demo";
    EXPECT_EQ(DeleteRestartFile(), ENOENT);
    std::ofstream(dir / "demo.mid") << "010017";
    std::ofstream(dir / "demo.inf") << "log";
    // No demo.mds was written, so 0 also shows that a missing module state is not reported.
    EXPECT_EQ(DeleteRestartFile(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "demo.mid"));
    EXPECT_TRUE(std::filesystem::exists(dir / "demo.inf"));
    std::filesystem::remove_all(dir);
}

TEST(StateLimits, FullLimitIsOneMinusEmptyLimit) {
    EXPECT_FLOAT_EQ(EmptyFractionLimit, 1.0e-4f);
    EXPECT_FLOAT_EQ(FullFractionLimit, 0.9999f);
}

} // namespace
} // namespace tn::compute
