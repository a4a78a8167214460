// Animation controllers over a document of the generated project.
#include "view/document/anicon.h"
#include "view/document/doctest_util.h"

namespace tn::view::test {
namespace {

using Controllers = ProjectFixture;

TEST_F(Controllers, ContinuousStepsThroughTheLegendRange) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(1, 0, -1, -1), 1);
    p->animationStep = 10;
    CAniCon& c = *d.m_pAniController;
    d.m_legend.m_fMinimum = 100.0f;
    d.m_legend.m_fMaximum = 200.0f;
    EXPECT_EQ(c.GetCount(), 11);
    const struct {
        int index;
        float value;
    } steps[] = {{3, 100.0f + 3.0f / 10.0f * 100.0f}, {20, 200.0f}, {-4, 100.0f}, {10, 200.0f}, {0, 100.0f}};
    for (const auto& s : steps) {
        c.SetCurrent(s.index);
        EXPECT_FLOAT_EQ(c.GetValue(), s.value) << s.index;
        EXPECT_FLOAT_EQ(d.m_fCriticalValue, s.value);
    }
    EXPECT_EQ(c.SetPercent(100.0f), 1);
    EXPECT_EQ(d.m_fCriticalValue, 200.0f) << "exactly the maximum";
    EXPECT_EQ(c.GetCurrent(), 10);
    EXPECT_EQ(c.GetPercent(), 100.0f);
    EXPECT_EQ(c.Next(), 0) << "the end";
    EXPECT_EQ(c.Last(), 1);
    // The same value again: 0, but the main frame still refreshes its fields.
    d.Forget();
    EXPECT_EQ(c.SetValue(200.0f), 0);
    EXPECT_EQ(d.codes, std::vector<int>{5});
    EXPECT_TRUE(d.hints.empty());
    c.SetValue(150.0f);
    EXPECT_EQ(d.hints, std::vector<uint32_t>{3});
    // The index adds 0.1 before truncating: 4.95 steps is step 5, 4.85 step 4.
    d.m_fCriticalValue = 149.5f;
    EXPECT_EQ(c.GetCurrent(), 5);
    d.m_fCriticalValue = 148.5f;
    EXPECT_EQ(c.GetCurrent(), 4);
    EXPECT_EQ(c.Prev(), 1);
    EXPECT_FLOAT_EQ(d.m_fCriticalValue, 130.0f);
    EXPECT_EQ(c.First(), 1);
    EXPECT_EQ(c.First(), 1);
    EXPECT_EQ(c.GetCurrent(), 0);
}

TEST_F(Controllers, ContinuousWithoutARangeStandsAtZero) {
    Open();
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(1, 0, -1, -1), 1);
    d.m_legend.m_fMinimum = d.m_legend.m_fMaximum = 5.0f;
    d.m_fCriticalValue = 5.0f;
    EXPECT_EQ(d.m_pAniController->GetCurrent(), 0);
    EXPECT_EQ(d.m_pAniController->GetPercent(), 0.0f);
    EXPECT_EQ(d.m_pAniController->SetCurrent(3), 0) << "the one value is already shown";
}

TEST_F(Controllers, DiscreteChoosesTheFirstFrameLaterThanTheValue) {
    Open();
    // Three frames at 0, 1 and 2 s: copies of the current cycle's first frame.
    ASSERT_FALSE(p->cycleFrames.empty());
    const CResFile first = *p->cycleFrames[0];
    p->cycleFrames.clear();
    for (float t : {0.0f, 1.0f, 2.0f}) {
        p->progressFrames.push_back(std::make_unique<CResFile>(first));
        p->progressFrames.back()->time = t;
        p->cycleFrames.push_back(p->progressFrames.back().get());
    }
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    CAniCon& c = *d.m_pAniController;
    EXPECT_EQ(c.GetCount(), 3);
    const struct {
        float value;
        int index;
    } cases[] = {{1.0f, 2}, {5.0f, 2}, {-1.0f, 0}, {0.5f, 1}};
    for (const auto& x : cases) {
        c.SetValue(x.value);
        EXPECT_EQ(d.m_nFrame, x.index) << x.value;
        EXPECT_EQ(c.GetValue(), float(x.index));
    }
    EXPECT_EQ(c.SetCurrent(1), 0) << "the shown frame";
    EXPECT_EQ(c.SetPercent(50.0f), 0) << "trunc(2 x 0.5 + 0.5) = 1 is shown";
    EXPECT_EQ(c.SetPercent(76.0f), 1);
    EXPECT_EQ(d.m_nFrame, 2);
    EXPECT_EQ(c.GetPercent(), 100.0f);
    EXPECT_EQ(c.Next(), 0);
    EXPECT_EQ(c.Prev(), 1);
    EXPECT_EQ(d.m_nFrame, 1);
}

TEST_F(Controllers, DiscreteWithOneFrame) {
    Open();
    const CResFile first = *p->cycleFrames[0];
    p->cycleFrames.resize(1);
    RecordingDoc& d = Doc();
    ASSERT_EQ(d.SetCurrentResult(0, 1, 0, -1), 1);
    CAniCon& c = *d.m_pAniController;
    EXPECT_EQ(c.GetPercent(), 100.0f);
    EXPECT_EQ(c.Next(), 0);
    EXPECT_EQ(c.Prev(), 1);
    EXPECT_EQ(c.First(), 1);
    EXPECT_EQ(c.Last(), 1);
    EXPECT_EQ(c.SetValue(-3.0f), 0) << "count below 2 chooses frame 0, already shown";
    EXPECT_EQ(first.time, p->cycleFrames[0]->time);
}

} // namespace
} // namespace tn::view::test
