// Display arrays, trims, filters, isolated regions and the replay of sequence events, with
// field values set by hand on the generated project's grid (2 x 3 x 4).
#include "view/document/doctest_util.h"
#include "view/document/isovolumes.h"

#include <omp.h>

#include <cmath>

namespace tn::view::test {
namespace {

class Display : public ProjectFixture {
protected:
    void SetUp() override {
        Open();
        RecordingDoc& d = Doc();
        // A loaded final result with values g = i + 10 j + 100 k (0 .. 321).
        ASSERT_EQ(d.SetCurrentResult(1, 0, -1, -1), 1);
        ForCells([&](int i, int j, int k) { d.m_pVOF[i][j][k].f = float(i + 10 * j + 100 * k); });
    }
    // L, U, c and the expected h of a value.
    void Range(float lower, float upper, float critical) {
        Doc().m_legend.m_fMinimum = lower;
        Doc().m_legend.m_fMaximum = upper;
        Doc().m_fCriticalValue = critical;
    }
    float H(int i, int j, int k) { return Doc().m_pDisplayFraction[i][j][k].f; }
};

TEST_F(Display, FractionIsOneHalfAtTheCriticalValueWithOneSlope) {
    RecordingDoc& d = Doc();
    const struct {
        float L, U, c;
        int i, j, k;
        float h;
    } cases[] = {
        {0, 300, 150, 0, 0, 0, 1.0f}, // d1 = d2: the d2 branch, 0.5 + 0.5 * 150/150
        {0, 300, 150, 0, 0, 1, 0.5f + 0.5f * 50.0f / 150.0f},
        {0, 300, 150, 0, 1, 3, 0.5f - 0.5f * 150.0f / 150.0f}, // 310 held to 300
        {0, 300, 100, 0, 0, 2, 0.5f - 0.5f * 100.0f / 200.0f}, // d2 larger
        {0, 300, 250, 0, 0, 2, 0.5f + 0.5f * 50.0f / 250.0f},  // d1 larger
        {0, 300, 300, 1, 2, 0, 1.0f},                          // c >= U, d1 > d2: every cell shown
        {0, 300, 400, 0, 0, 3, 1.0f},
        {100, 300, 100, 1, 2, 3, 0.0f}, // L >= c, d1 <= d2: none
        {100, 300, 50, 0, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        Range(c.L, c.U, c.c);
        d.BuildDisplayArrays();
        EXPECT_FLOAT_EQ(H(c.i, c.j, c.k), c.h)
            << c.L << " " << c.U << " " << c.c << " at " << c.i << c.j << c.k;
        EXPECT_EQ(d.m_pDisplayValue[c.i][c.j][c.k].f, d.m_pVOF[c.i][c.j][c.k].f);
    }
}

TEST_F(Display, TrimsHideValuesOutsideTheRangeButKeepTheirDisplayValue) {
    RecordingDoc& d = Doc();
    Range(50, 250, 150);
    d.m_bTrimAbove = d.m_bTrimBelow = 1;
    d.BuildDisplayArrays();
    ForCells([&](int i, int j, int k) {
        const float g = d.m_pVOF[i][j][k].f;
        if (g < 50 || g > 250)
            EXPECT_EQ(H(i, j, k), 0.0f) << g;
        else
            EXPECT_GT(H(i, j, k), 0.0f) << g;
        EXPECT_EQ(d.m_pDisplayValue[i][j][k].f, g);
    });
    d.m_bTrimBelow = 0;
    d.BuildDisplayArrays();
    EXPECT_EQ(H(0, 0, 0), 1.0f) << "below the range, shown again";
}

TEST_F(Display, ShrinkageVolumeHidesZeroAndNegativeValues) {
    RecordingDoc& d = Doc();
    d.m_nResultType = 43;
    d.m_pVOF[1][0][0].f = -2.0f;
    Range(-10, 300, 300);
    d.BuildDisplayArrays();
    EXPECT_EQ(H(0, 0, 0), 0.0f) << "value 0";
    EXPECT_EQ(H(1, 0, 0), 0.0f) << "value -2";
    EXPECT_EQ(H(0, 1, 0), 1.0f) << "value 10";
}

TEST_F(Display, AnActiveFilterWithAnEmptyMaskHidesEverything) {
    RecordingDoc& d = Doc();
    Range(0, 300, 300);
    d.m_bFilterActive = 1;
    d.BuildDisplayArrays();
    ForCells([&](int i, int j, int k) { EXPECT_EQ(H(i, j, k), 0.0f); });
    d.m_pFilterMask[1][2][3].i = 1;
    d.BuildDisplayArrays();
    EXPECT_EQ(H(1, 2, 3), 1.0f);
}

TEST_F(Display, ProgressResultsShowTheFillStateUnlessTrimmed) {
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    Range(600, 650, 0.5f);
    ForCells([&](int i, int j, int k) { d.m_pValue[i][j][k].f = 590.0f + float(i + 10 * j + 20 * k); });
    d.m_bTrimAbove = 1;
    d.BuildDisplayArrays();
    ForCells([&](int i, int j, int k) {
        const float v = d.m_pValue[i][j][k].f;
        EXPECT_EQ(H(i, j, k), v > 650 ? 0.0f : d.m_pVOF[i][j][k].f) << v;
        EXPECT_EQ(d.m_pDisplayValue[i][j][k].f, v);
    });
}

TEST_F(Display, OneAndEightThreadsBuildTheSameArrays) {
    RecordingDoc& d = Doc();
    Range(20, 290, 140);
    d.m_bTrimBelow = 1;
    std::vector<float> one, eight;
    for (int threads : {1, 8}) {
        omp_set_num_threads(threads);
        d.BuildDisplayArrays();
        d.ComputeEntityRanges();
        std::vector<float>& out = threads == 1 ? one : eight;
        ForCells([&](int i, int j, int k) { out.push_back(H(i, j, k)); });
        out.insert(out.end(), d.m_pEntityMax.begin(), d.m_pEntityMax.end());
        out.insert(out.end(), d.m_pEntityMin.begin(), d.m_pEntityMin.end());
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(one, eight);
}

// Sequence events over cells (0, 1, 0), (1, 1, 0), (0, 2, 1) filling at 1, 2, 3 s and
// (0, 1, 0) emptying at 4 s.
class Events : public Display {
protected:
    void SetUp() override {
        Display::SetUp();
        RecordingDoc& d = Doc();
        ForCells([&](int i, int j, int k) { d.m_pVOF[i][j][k].f = 0.0f; });
        d.events = {{1.0f, 0, 1, 0, 1}, {2.0f, 1, 1, 0, 1}, {3.0f, 0, 2, 1, 1}, {4.0f, 0, 1, 0, 0}};
        d.m_nEventPos = 0;
        d.m_nEventCur = 0;
    }
    float F(int i, int j, int k) { return Doc().m_pVOF[i][j][k].f; }
};

TEST_F(Events, ForwardAndBackwardReplay) {
    RecordingDoc& d = Doc();
    d.ChangeEventPos(2.5f, nullptr);
    EXPECT_EQ(F(0, 1, 0), 1.0f);
    EXPECT_EQ(F(1, 1, 0), 1.0f);
    EXPECT_EQ(F(0, 2, 1), 0.0f);
    EXPECT_EQ(d.m_nEventPos, 1);
    // Beyond the last event: all applied, the first cell empties again.
    d.ChangeEventPos(10.0f, nullptr);
    EXPECT_EQ(F(0, 1, 0), 0.0f);
    EXPECT_EQ(F(0, 2, 1), 1.0f);
    EXPECT_EQ(d.m_nEventPos, 3);
    // Back to 1.5 s: the later events undone, newest first.
    d.ChangeEventPos(1.5f, nullptr);
    EXPECT_EQ(F(0, 1, 0), 1.0f);
    EXPECT_EQ(F(1, 1, 0), 0.0f);
    EXPECT_EQ(F(0, 2, 1), 0.0f);
    EXPECT_EQ(d.m_nEventPos, 0);
    // Before the first event: every event undone; forward again from there.
    d.ChangeEventPos(0.0f, nullptr);
    EXPECT_EQ(F(0, 1, 0), 0.0f);
    EXPECT_EQ(d.m_nEventPos, -1);
    d.ChangeEventPos(3.0f, nullptr);
    EXPECT_EQ(F(0, 1, 0), 1.0f);
    EXPECT_EQ(F(0, 2, 1), 1.0f);
    EXPECT_EQ(d.m_bBusy, 0);
}

TEST_F(Events, ReplayTouchesOnlyTheEventsBetweenTheTwoTimes) {
    RecordingDoc& d = Doc();
    d.ChangeEventPos(2.0f, nullptr);
    // A cell of an event outside (2, 3] set by hand stays as it is.
    d.m_pVOF[0][1][0].f = 7.0f;
    d.ChangeEventPos(3.0f, nullptr);
    EXPECT_EQ(F(0, 1, 0), 7.0f);
    EXPECT_EQ(F(0, 2, 1), 1.0f);
}

TEST_F(Events, ApplyAndRewindForTheExport) {
    RecordingDoc& d = Doc();
    d.m_fCriticalValue = 2.0f;
    d.ApplyEventsToVOF(0);
    EXPECT_EQ(F(0, 1, 0), 1.0f);
    EXPECT_EQ(F(1, 1, 0), 1.0f);
    EXPECT_EQ(F(0, 2, 1), 0.0f);
    d.m_nEventPos = 1;
    d.ApplyEventsToVOF(1);
    EXPECT_EQ(F(0, 1, 0), 0.0f);
    EXPECT_EQ(F(1, 1, 0), 0.0f);
    EXPECT_EQ(d.m_nEventPos, 1) << "the position stays";
}

TEST_F(Display, InverseIsReadInvertedForAirEntrapment) {
    RecordingDoc& d = Doc();
    d.SetInverse(0);
    EXPECT_EQ(d.m_bInverse, 0) << "already the effective flag";
    d.SetInverse(1);
    EXPECT_EQ(d.m_bInverse, 1);
    EXPECT_EQ(d.hints.back(), 0u);
    d.m_nResultType = 36;
    d.SetInverse(0); // effective flag is !1 = 0
    EXPECT_EQ(d.m_bInverse, 1);
    d.OnInverseContour();
    EXPECT_EQ(d.m_bInverse, 0);
}

// ---- isolated volumes --------------------------------------------------------------------

class Regions : public Display {
protected:
    // Cells with value 1 pass, every other 0.
    void Body(std::initializer_list<std::array<int, 3>> cells) {
        RecordingDoc& d = Doc();
        ForCells([&](int i, int j, int k) { d.m_pDisplayFraction[i][j][k].f = 0.0f; });
        for (const auto& c : cells)
            d.m_pDisplayFraction[c[0]][c[1]][c[2]].f = 1.0f;
    }
    int Label(int i, int j, int k) { return Doc().m_pRegionLabels[i][j][k].label; }
    void Prepare(int eligible = 1) {
        RecordingDoc& d = Doc();
        ForCells([&](int i, int j, int k) { d.m_pRegionLabels[i][j][k] = CellLink{-1, 0, 0, eligible}; });
    }
};

TEST_F(Regions, CornerNeighboursJoinAndTheMaskSplits) {
    RecordingDoc& d = Doc();
    int count = -1;
    Body({{0, 0, 0}, {1, 1, 1}, {0, 2, 3}});
    Prepare();
    LabelIsolatedVolumes(d.m_pRegionLabels, count, d.m_pDisplayFraction, nullptr, nullptr, 0, 2, 3, 4, 0.5f,
                         0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Label(0, 0, 0), 0);
    EXPECT_EQ(Label(1, 1, 1), 0) << "a corner is enough";
    EXPECT_EQ(Label(0, 2, 3), 1);
    EXPECT_EQ(Label(1, 0, 0), -1);

    // The mask removes the joining cell; direction 1 labels the rest; direction 2 nothing.
    Body({{0, 0, 0}, {1, 1, 1}, {0, 2, 2}});
    Prepare();
    d.m_pFilterMask[1][1][1].i = 0;
    ForCells([&](int i, int j, int k) { d.m_pFilterMask[i][j][k].i = (i == 1 && j == 1 && k == 1) ? 0 : 1; });
    LabelIsolatedVolumes(d.m_pRegionLabels, count, d.m_pDisplayFraction, nullptr, d.m_pFilterMask, 1, 2, 3, 4,
                         0.5f, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Label(1, 1, 1), -1);
    Prepare();
    LabelIsolatedVolumes(d.m_pRegionLabels, count, d.m_pDisplayFraction, nullptr, nullptr, 0, 2, 3, 4, 0.5f,
                         1);
    EXPECT_EQ(count, 1) << "the 21 other cells are one body";
    EXPECT_EQ(Label(0, 0, 0), -1);
    Prepare();
    LabelIsolatedVolumes(d.m_pRegionLabels, count, d.m_pDisplayFraction, nullptr, nullptr, 0, 2, 3, 4, 0.5f,
                         2);
    EXPECT_EQ(count, 0);
    // Cells not eligible (hidden entities) never join.
    Prepare(0);
    LabelIsolatedVolumes(d.m_pRegionLabels, count, d.m_pDisplayFraction, nullptr, nullptr, 0, 2, 3, 4, 0.5f,
                         0);
    EXPECT_EQ(count, 0);
}

TEST_F(Regions, MeasuresOneCellAndSelectsARegion) {
    RecordingDoc& d = Doc();
    Body({{1, 2, 3}, {0, 0, 0}});
    Prepare();
    int count = 0;
    LabelIsolatedVolumes(d.m_pRegionLabels, count, d.m_pDisplayFraction, nullptr, nullptr, 0, 2, 3, 4, 0.5f,
                         0);
    ASSERT_EQ(count, 2);
    std::vector<IsolatedVolume> r;
    MeasureIsolatedVolumes(r, d.m_pDisplayFraction, d.m_pVOF, d.m_pRegionLabels, count, p->mesh.get(),
                           nullptr);
    ASSERT_EQ(r.size(), 2u);
    const IsolatedVolume& one = r[1]; // cell (1, 2, 3): sizes 20, 15, 8
    EXPECT_EQ(one.label, 1);
    EXPECT_EQ(one.cellCount, 1);
    EXPECT_FLOAT_EQ(one.volume, 20.0f * 15.0f * 8.0f);
    EXPECT_FLOAT_EQ(one.minValue, d.m_pVOF[1][2][3].f);
    EXPECT_FLOAT_EQ(one.centroid[0], p->mesh->GetCellCenter(1, 0));
    EXPECT_FLOAT_EQ(one.centroid[2], p->mesh->GetCellCenter(3, 2));
    EXPECT_FLOAT_EQ(one.radius, std::pow(3.0f * 2400.0f / 12.566370614359172f, 1.0f / 3.0f));

    // The document's pass: the selected region's fraction alone.
    ForCells([&](int i, int j, int k) { d.m_pRegionLabels[i][j][k].label = -1; });
    d.m_pRegionLabels[1][2][3].label = 4;
    d.m_nSelectedRegion = 4;
    d.ApplyRegionSelection();
    ForCells([&](int i, int j, int k) {
        EXPECT_EQ(d.m_pRegionFraction[i][j][k].f, (i == 1 && j == 2 && k == 3) ? 1.0f : 0.0f);
    });
}

TEST_F(Regions, TheOutputPaneTabMakesTheDocumentMeasureAfterEachRebuild) {
    RecordingDoc& d = Doc();
    d.isolatedTab = 1;
    Range(0, 300, 300); // every cell shown: the visible (cast) entities' cells are candidates
    d.BuildDisplayArrays();
    EXPECT_EQ(d.filledLists, 1);
    // Entity 1's block and the ingate cell (1, 0, 3), which meets it along the edge of
    // (1, 1, 2): one body of 13 cells.
    ASSERT_EQ(d.m_isolatedVolumes.size(), 1u);
    EXPECT_EQ(d.m_isolatedVolumes[0].cellCount, 13);
    d.m_pEntityVisible[3] = 0;
    d.BuildDisplayArrays();
    ASSERT_EQ(d.m_isolatedVolumes.size(), 1u);
    EXPECT_EQ(d.m_isolatedVolumes[0].cellCount, 12);
}

} // namespace
} // namespace tn::view::test
