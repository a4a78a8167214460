/*
 * Exercises the block lists and cell builders of the mesh axes through small hand-checked cases,
 * seeded random builds and files written to the temp directory. Most tests make blocks with the
 * Block helper, pass them to a CTnBlock, which owns them once addBlock returns 1, and then look at
 * the lists, cell sizes or check codes. Graded sizes are compared with Reference, a separate
 * double-precision computation, so a mistake in the builder does not repeat itself in the expected
 * values. The record test writes through save and also by hand, byte by byte, to reach older
 * layouts.
 */
#include "setup/mesh/meshblock.h"

#include "common/io/filezif.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// Returns a raw pointer that the caller must delete unless addBlock accepts it. With fixedCount 0
// the block stays unbuilt and not fixed, so a test can set its end sizes first.
CMeshBlock* Block(int axis, float s, float e, int fixedCount = 0) {
    auto* b = new CMeshBlock(axis);
    b->start = s;
    b->end = e;
    if (fixedCount > 0) {
        b->fixed = 1;
        // The count must be set before buildCells, since a fixed block is divided by the count it
        // already holds.
        b->cellCount = fixedCount;
        b->buildCells(true);
    }
    return b;
}

// Independent graded sizes: the profile formulas in double precision, scaled to L.
std::vector<double> Reference(const CMeshBlock& b, bool smooth) {
    const double s0 = b.startCellSize, s1 = b.endCellSize, N = b.cellCount;
    const double m = (s0 + s1) / 2, D = std::fabs(s1 - s0), lo = std::min(s0, s1);
    const double pi = 3.141592;
    std::vector<double> out;
    double sum = 0;
    for (int i = 0; i < b.cellCount; ++i) {
        // g counts cells from the middle and truncates toward zero, so two neighbouring cells
        // share g = 0. With N = 4, i = 0..3 gives -2.5, -1.5, -0.5, 0.5 and so g = -2, -1, 0, 0.
        const double g = std::trunc(i - 0.5 - std::floor(N / 2));
        const double t = g / N;
        // At t = -1/2 both profiles give the larger end size, m + D/2, which is why sizes come out
        // larger end first. At t = 0 the bell reaches maxRatio * lo. For end sizes 1 and 2 with N
        // = 4, the sine profile gives about 2, 1.85, 1.5, 1.5 before scaling.
        const double s = smooth ? m - D * t + (1 + std::cos(2 * pi * t)) / 2 * (b.maxRatio * lo - m)
                                : m - D / 2 * std::sin(pi * t);
        out.push_back(s);
        sum += s;
    }
    // Scaling by length over sum makes the sizes fill the block exactly while keeping their
    // proportions.
    for (double& s : out)
        s *= (b.end - b.start) / sum;
    return out;
}

} // namespace

TEST(MeshBlocks, OverlapRule) {
    struct Case {
        float s0, e0, s1, e1;
        int accepted;
    };
    // Blocks that merely touch, such as 0..10 and 10..20, are accepted in either order; a shared
    // start, a shared end, an equal range and a contained range are all refused.
    const Case cases[] = {
        {0, 10, 10, 20, 1}, {0, 10, 0, 12, 0}, {0, 10, 5, 10, 0}, {0, 10, 0, 10, 0}, {10, 20, 0, 10, 1}, {0, 10, 2, 3, 0},
    };
    for (const auto& c : cases) {
        CTnBlock t;
        ASSERT_EQ(t.addBlock(Block(0, c.s0, c.e0, 1)), 1);
        CMeshBlock* b = Block(0, c.s1, c.e1, 1);
        const int got = t.addBlock(b);
        EXPECT_EQ(got, c.accepted) << c.s1 << " " << c.e1;
        // A refused block still belongs to the test, while an accepted one is freed with the
        // container.
        if (got == 0) delete b;
    }
    CTnBlock t;
    EXPECT_EQ(t.addBlock(nullptr), 0);
}

TEST(MeshBlocks, ListsStaySortedAndRenumbered) {
    CTnBlock t;
    CMeshBlock* c = Block(1, 20, 30, 2);
    CMeshBlock* a = Block(1, 0, 10, 2);
    CMeshBlock* b = Block(1, 10, 20, 2);
    // Added in the order 20, 0, 10, so the indices checked below can only come from sorting by
    // start. The block added last becomes the current one.
    t.addBlock(c);
    t.addBlock(a);
    t.addBlock(b);
    EXPECT_EQ(t.currentBlock[1], b);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    EXPECT_EQ(c->index, 2);
    EXPECT_EQ(t.removeBlock(b), 1);
    EXPECT_EQ(t.currentBlock[1], c); // the block that took its place
    EXPECT_EQ(c->index, 1);
    EXPECT_EQ(t.removeBlock(c), 1);
    // c was last in the list, so no block takes its place and the current block falls back to the
    // one before it.
    EXPECT_EQ(t.currentBlock[1], a);
    CMeshBlock other(1);
    EXPECT_EQ(t.removeBlock(&other), 0);
    t.clearAxis(1);
    EXPECT_EQ(t.currentBlock[1], nullptr);
    EXPECT_TRUE(t.axisBlocks[1].empty());
}

TEST(MeshBlocks, FillGapsAddsTheMiddleAndBothEnds) {
    CTnBlock t;
    t.domainMax[0] = 10.0f;
    // Four cells over a length of 2 give 0.5 per cell, the size the new neighbours must match
    // where they meet.
    t.addBlock(Block(0, 2, 4, 4));
    t.addBlock(Block(0, 6, 8, 4));
    CMeshBlock* loose = Block(0, 8, 9);
    loose->startCellSize = loose->endCellSize = 0.5f;
    t.addBlock(loose);
    // The loose block 8..9 goes here, which leaves 8..10 as one gap up to domainMax.
    t.removeUnfixedBlocks(0);
    ASSERT_EQ(t.axisBlocks[0].size(), 2u);
    EXPECT_EQ(t.fillGaps(0, 3.0f, 1.2f), 1);
    ASSERT_EQ(t.axisBlocks[0].size(), 5u);
    const float ends[5][2] = {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}};
    for (int i = 0; i < 5; ++i) {
        const CMeshBlock& b = *t.axisBlocks[0][size_t(i)];
        EXPECT_EQ(b.index, i);
        EXPECT_EQ(b.start, ends[i][0]);
        EXPECT_EQ(b.end, ends[i][1]);
        float sum = 0;
        for (float s : b.cellSizes)
            sum += s;
        EXPECT_NEAR(sum, b.end - b.start, 1e-5);
    }
    // The end blocks grow away from the fixed cells of 0.5.
    EXPECT_FLOAT_EQ(t.axisBlocks[0][0]->endCellSize, 0.5f);
    EXPECT_GT(t.axisBlocks[0][0]->startCellSize, 0.5f);
    CTnBlock empty;
    EXPECT_EQ(empty.fillGaps(0, 3, 1.2f), 0);
}

TEST(MeshBlocks, CellCountChoiceFallbacks) {
    struct Case {
        float L, s0, s1, ratio, growth;
        bool smooth;
        int result, state, cells;
    };
    // In the first case the mean size is 0.31 and int(1 / 0.31) = 3 cells. In the third, 1.0 / 0.1
    // = 10 exceeds the ratio 3.
    const Case cases[] = {
        // Bell block too short for five cells, ends within 2(G - 1): uniform int(L/m) cells.
        {1.0f, 0.3f, 0.32f, 3.0f, 1.1f, true, 1, 1, 3},
        // Too short, ends too different: one cell.
        {1.0f, 0.3f, 0.5f, 3.0f, 1.1f, true, 0, 0, 1},
        // End sizes differ by more than the ratio.
        {10.0f, 0.1f, 1.0f, 3.0f, 1.1f, false, 0, 0, 1},
        // A neighbour without cells (-1).
        {10.0f, -1.0f, 1.0f, 3.0f, 1.1f, true, 0, 0, 1},
        // A new block with end sizes 0 fails instead of dividing by zero.
        {10.0f, 0.0f, 0.0f, 3.0f, 1.1f, true, 0, 0, 1},
        {10.0f, 0.0f, 0.0f, 3.0f, 1.1f, false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        CMeshBlock b(0);
        b.end = c.L;
        b.startCellSize = c.s0;
        b.endCellSize = c.s1;
        b.maxRatio = c.ratio;
        b.growthFactor = c.growth;
        EXPECT_EQ(b.buildCells(c.smooth), c.result) << c.L << " " << c.s0 << " " << c.s1;
        EXPECT_EQ(b.state, c.state);
        EXPECT_EQ(b.cellCount, c.cells);
        ASSERT_EQ(b.cellSizes.size(), size_t(b.cellCount));
        // Even a failed choice leaves a usable division: the last node lies exactly on the end of
        // the block.
        EXPECT_EQ(b.nodes.back(), c.L);
    }
}

TEST(MeshBlocks, GradedBlocksMatchTheIndependentFormulas) {
    // The fixed seed repeats the same engine sequence on each run, so a failing trial can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> len(5.0f, 60.0f), size(0.2f, 2.0f), ratio(1.5f, 4.0f), grow(1.05f, 1.4f);
    int graded = 0;
    for (int trial = 0; trial < 300; ++trial) {
        for (bool smooth : {false, true}) {
            CMeshBlock b(2);
            b.start = 1.0f;
            b.end = 1.0f + len(rng);
            b.startCellSize = size(rng);
            b.endCellSize = size(rng);
            b.maxRatio = ratio(rng);
            b.growthFactor = grow(rng);
            const int r = b.buildCells(smooth);
            ASSERT_EQ(b.cellSizes.size(), size_t(b.cellCount));
            ASSERT_EQ(b.nodes.size(), size_t(b.cellCount) + 1);
            double sum = 0;
            for (float s : b.cellSizes)
                sum += s;
            EXPECT_NEAR(sum, b.end - b.start, 1e-4 * (b.end - b.start));
            // Fallback results follow no profile, so they are held to the sum and array lengths
            // alone.
            if (r != 2) continue;
            ++graded;
            const auto ref = Reference(b, smooth);
            for (size_t i = 0; i < ref.size(); ++i)
                ASSERT_NEAR(b.cellSizes[i], ref[i], 1e-3 * ref[i] + 1e-5) << trial << " cell " << i;
            // Stored from the larger end: nodes run from the end with the larger size.
            const bool down = b.startCellSize < b.endCellSize;
            EXPECT_EQ(b.nodes.front(), down ? b.end : b.start);
            EXPECT_EQ(b.nodes.back(), down ? b.start : b.end);
            if (b.cellCount >= 2) {
                const int h = b.cellCount / 2;
                // Cells h and h + 1 both have g = 0, as in Reference. With two cells h + 1 is
                // already past the end, hence the guard.
                if (h + 1 < b.cellCount) {
                    EXPECT_EQ(b.cellSize(h, smooth), b.cellSize(h + 1, smooth));
                }
            }
        }
    }
    // Keeps the test from passing emptily if nearly all of the 600 builds fell back.
    EXPECT_GT(graded, 100);
}

TEST(MeshBlocks, CollectCellSizesRunsUpTheAxis) {
    CTnBlock t;
    CMeshBlock* g = Block(0, 0, 10);
    g->startCellSize = 0.5f;
    g->endCellSize = 1.0f;
    g->maxRatio = 3.0f;
    g->growthFactor = 1.3f;
    // This block stores its sizes from the end at 10 down to 0, so collectCellSizes has to reverse
    // them to run up the axis.
    ASSERT_EQ(g->buildCells(false), 2);
    t.addBlock(g);
    t.addBlock(Block(0, 10, 12, 2));
    const auto& s = t.collectCellSizes(0);
    ASSERT_EQ(s.size(), size_t(g->cellCount + 2));
    EXPECT_LT(s.front(), s[size_t(g->cellCount) - 1]); // small at 0, growing to 10
    EXPECT_EQ(s.back(), 1.0f);
    // The two empty axes count 1 each, so the product equals the cells of axis 0.
    EXPECT_EQ(t.getCellCount(), int64_t(g->cellCount + 2));
}

TEST(MeshBlocks, CellCountIsSixtyFourBits) {
    CTnBlock t;
    for (int a = 0; a < 3; ++a)
        t.addBlock(Block(a, 0, 1, 2000));
    // 2000 cubed is 8,000,000,000, beyond the 4,294,967,295 that 32 unsigned bits can hold.
    EXPECT_EQ(t.getCellCount(), int64_t(8000000000));
    CTnBlock none;
    EXPECT_EQ(none.getCellCount(), 1);
}

TEST(MeshBlocks, CoverageAndQualityCodes) {
    CTnBlock t;
    for (int a = 0; a < 3; ++a)
        t.domainMax[a] = 10.0f;
    BlockCheckResult r;
    t.checkCoverage(r);
    EXPECT_EQ(r.code, 4);
    for (int a = 0; a < 3; ++a)
        t.addBlock(Block(a, 0, 10, 5));
    // r still holds code 4 from the previous call, so this also shows that a covered domain sets
    // it back to 0.
    t.checkCoverage(r);
    EXPECT_EQ(r.code, 0);
    CMeshBlock* beyond = Block(1, 10, 11, 1);
    t.addBlock(beyond);
    t.checkCoverage(r);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.block, beyond);
    t.removeBlock(beyond);

    // A failed non-fixed block on the current axis.
    t.clearAxis(0);
    CMeshBlock* bad = Block(0, 0, 10);
    // 5.0 / 0.1 = 50 is far above the default maxRatio of 3, so the choice fails and state becomes
    // 0.
    bad->startCellSize = 0.1f;
    bad->endCellSize = 5.0f;
    bad->buildCells(true);
    ASSERT_EQ(bad->state, 0);
    t.addBlock(bad);
    r = BlockCheckResult();
    t.checkQuality(r);
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.block, bad);

    // A tiny cell among normal ones gives code 3, replacing 5.
    CMeshBlock* tiny = Block(0, 10, 20, 10);
    // Overwritten after the build, because a uniform division of 10 into 10 cells would give sizes
    // of 1.
    tiny->cellSizes[3] = 1e-5f;
    t.addBlock(tiny);
    t.checkQuality(r);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.block, tiny);
}

TEST(MeshBlocks, RecordsReadInEveryVersionAndRefuseDamage) {
    // The process id in the name keeps test runs at the same time from sharing a file.
    const fs::path p = fs::temp_directory_path() / ("tn_blocks_" + std::to_string(::getpid()));
    CTnBlock t;
    CMeshBlock* b = Block(0, 0, 6, 3);
    b->growthFactor = 1.3f;
    b->maxRatio = 2.5f;
    b->pickedPoints[1][2] = 7.0f;
    t.addBlock(b);
    t.addBlock(Block(2, 0, 1, 1));
    ZIF_FILE* f = ZifOpen(p, 2, 0, 0);
    ASSERT_EQ(t.save(f), 1);
    ZifClose(f);
    // present flag, 3 counts, block of 44 + 12 + 16 + 32 bytes, block of 44 + 4 + 8 + 32.
    EXPECT_EQ(fs::file_size(p), 4u + 12u + 104u + 88u);

    CTnBlock back;
    f = ZifOpen(p, 1, 0, 0);
    int32_t present;
    // The caller reads the present flag itself and passes its 4 bytes to load as the running
    // count, so the result equals the file size of 208.
    ZifRead(&present, 4, 1, f);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(back.load(f, 1.02f, 4), 4 + 12 + 104 + 88);
    ZifClose(f);
    ASSERT_EQ(back.axisBlocks[0].size(), 1u);
    const CMeshBlock& r = *back.axisBlocks[0][0];
    EXPECT_EQ(r.cellCount, 3);
    EXPECT_EQ(r.growthFactor, 1.3f);
    EXPECT_EQ(r.pickedPoints[1][2], 7.0f);
    EXPECT_EQ(r.nodes.back(), 6.0f);

    // A 1.000 record (no factors, no points) and a 1.003 one (no points).
    for (float version : {1.0f, 1.003f}) {
        const bool factors = version >= 1.001f;
        std::vector<uint8_t> rec(44);
        int32_t i32[4] = {1, 0, 0, 0};
        std::memcpy(rec.data(), i32, 4);
        const float fl[4] = {4.0f, 2.0f, 2.0f, 0.0f};
        std::memcpy(rec.data() + 4, fl, 16);
        const int32_t in[4] = {1, 2, 0, 2};
        std::memcpy(rec.data() + 20, in, 16);
        const float gr[2] = {1.5f, 4.0f};
        std::memcpy(rec.data() + 36, gr, 8);
        // Version 1.000 ends the fixed part at byte 36, so the two factors are cut off before the
        // arrays are appended.
        rec.resize(factors ? 44 : 36);
        // Two cell sizes of 2, then the three nodes 0, 2, 4.
        const float arrays[5] = {2, 2, 0, 2, 4};
        rec.insert(rec.end(), reinterpret_cast<const uint8_t*>(arrays), reinterpret_cast<const uint8_t*>(arrays) + 20);
        ZIF_FILE* w = ZifOpen(p, 2, 1, 0);
        const int32_t counts[3] = {0, 1, 0};
        ZifWrite(&counts[0], 4, 1, w);
        ZifWrite(&counts[1], 4, 1, w);
        ZifWrite(rec.data(), 1, rec.size(), w);
        ZifWrite(&counts[2], 4, 1, w);
        ZifClose(w);
        CTnBlock old;
        ZIF_FILE* rd = ZifOpen(p, 1, 0, 0);
        // The three counts take 12 bytes and the record 56 or 64, giving 68 or 76. Factors absent
        // from the record keep the constructor defaults 1.1 and 3.0.
        EXPECT_EQ(old.load(rd, version, 0), 12 + int(rec.size()));
        ZifClose(rd);
        ASSERT_EQ(old.axisBlocks[1].size(), 1u);
        EXPECT_EQ(old.axisBlocks[1][0]->growthFactor, factors ? 1.5f : 1.1f);
        EXPECT_EQ(old.axisBlocks[1][0]->maxRatio, factors ? 4.0f : 3.0f);
        EXPECT_EQ(old.axisBlocks[1][0]->pickedPoints[0][0], 0.0f);
    }

    // A cell count far beyond the stream is refused before anything is allocated.
    {
        ZIF_FILE* w = ZifOpen(p, 2, 0, 0);
        const int32_t one = 1;
        ZifWrite(&one, 4, 1, w);
        uint8_t rec[44] = {};
        const int32_t huge = 0x7fffffff;
        // Offset 24 is the cell count; its sizes alone would need over 8 GB while the stream ends
        // after this record.
        std::memcpy(rec + 24, &huge, 4);
        ZifWrite(rec, 1, 44, w);
        ZifClose(w);
        CTnBlock bad;
        ZIF_FILE* rd = ZifOpen(p, 1, 0, 0);
        EXPECT_EQ(bad.load(rd, 1.02f, 0), -1);
        ZifClose(rd);
    }
    fs::remove(p);

    CTnBlock none;
    f = ZifOpen(p, 2, 0, 0);
    // An empty container has a cell count of 1, so save writes just the zero flag.
    none.save(f);
    ZifClose(f);
    EXPECT_EQ(fs::file_size(p), 4u);
    fs::remove(p);
}
