// The document's section: its plane maths without GL, its clip planes with a context.
#include "view/document/section.h"

#include <gtest/gtest.h>

#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

namespace tn::view {
namespace {

CVXSection Boxed() {
    CVXSection s;
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 20, 30};
    s.SetBox(lo, hi);
    return s;
}

TEST(Section, SetBoxWidensByFivePercentAndPutsTheCutsAtItsMinimum) {
    CVXSection s;
    s.m_state.flipClipY = 0;
    s.m_state.freeSection = 1;
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 20, 30};
    s.SetBox(lo, hi);
    const float wantLo[3] = {-0.5f, -1.0f, -1.5f}, wantHi[3] = {10.5f, 21.0f, 31.5f};
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(s.m_state.box.lower[a], wantLo[a]);
        EXPECT_FLOAT_EQ(s.m_state.box.upper[a], wantHi[a]);
        EXPECT_FLOAT_EQ(s.Cut(a), wantLo[a]);
    }
    EXPECT_EQ(s.m_state.flipClipX, 1);
    EXPECT_EQ(s.m_state.flipClipY, 1);
    EXPECT_EQ(s.m_state.flipClipFree, 1);
    EXPECT_EQ(s.m_state.freeSection, 0);
}

TEST(Section, PlaneMatrixTakesThePresetOfTheAxisAndTheCutAsTranslation) {
    struct Case {
        int axis;
        float cut;
        float localZ[3];
        int element;
        float translation;
    } cases[] = {
        {0, 3.0f, {-1, 0, 0}, 12, 3.0f - 5.0f},
        {1, 5.0f, {0, -1, 0}, 13, -5.0f}, // box y from -1 to 21: centre 10
        {2, 0.0f, {0, 0, -1}, 14, -15.0f},
    };
    for (const Case& c : cases) {
        CVXSection s = Boxed();
        s.m_state.clipDir = c.axis;
        s.SetCut(c.axis, c.cut);
        s.UpdatePlaneMatrix();
        const float* m = s.m_state.matTransform.m;
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(m[8 + r], c.localZ[r]) << "axis " << c.axis;
        EXPECT_FLOAT_EQ(m[c.element], c.translation) << "axis " << c.axis;
        for (int e : {12, 13, 14})
            EXPECT_EQ(m[e], e == c.element ? m[e] : 0.0f);
    }
}

TEST(Section, MoveCutStopsAtTheBoxAndLeavesFreeMode) {
    CVXSection s = Boxed();
    s.m_state.clipDir = 1;
    s.m_state.freeSection = 1;
    s.MoveCut(100.0f);
    EXPECT_FLOAT_EQ(s.Cut(1), 21.0f);
    EXPECT_EQ(s.m_state.freeSection, 0);
    EXPECT_FLOAT_EQ(s.m_state.matTransform.m[13], 11.0f);
    s.MoveCut(-500.0f);
    EXPECT_FLOAT_EQ(s.Cut(1), -1.0f);
}

TEST(Section, SwitchesChangeOnlyWhatDiffers) {
    CVXSection s = Boxed();
    s.SetPlaneVisible(1);
    s.m_nDragPart = 3;
    s.SetActive(0); // already inactive: nothing happens
    EXPECT_EQ(s.m_nDragPart, 3);
    s.SetPlaneVisible(0);
    EXPECT_EQ(s.m_state.show, 0);
    EXPECT_EQ(s.m_nDragPart, 0);
    s.SetFreeMode(5);
    EXPECT_EQ(s.m_state.freeSection, 1);
}

TEST(Section, ApplyFitsAStateOfAnotherBoxAndClampsOnRequest) {
    CVXSection s = Boxed();
    CSectionState other = s.m_state;
    // The same relative cut in a box twice as long along x.
    other.box.lower[0] = -1.0f;
    other.box.upper[0] = 21.0f;
    other.clipOffset.x = 10.0f;
    other.clipDir = 0;
    s.Apply(other, 1);
    EXPECT_FLOAT_EQ(s.m_state.box.upper[0], 10.5f);
    EXPECT_FLOAT_EQ(s.Cut(0), 5.0f);
    // Outside the box and clamped: the frame follows.
    CSectionState far = s.m_state;
    far.clipOffset.x = 50.0f;
    s.m_nDragPart = 2;
    far.show = 0;
    s.Apply(far, 1);
    EXPECT_FLOAT_EQ(s.Cut(0), 10.5f);
    EXPECT_FLOAT_EQ(s.m_state.matTransform.m[12], 10.5f - 5.0f);
    EXPECT_EQ(s.m_nDragPart, 0);
}

TEST(Section, CutFollowsTheDraggedFrameOutsideFreeMode) {
    CVXSection s = Boxed();
    s.m_state.clipDir = 2;
    s.m_state.matTransform.m[14] = 4.0f; // 4 above the centre (15)
    s.UpdateCutFromMatrix();
    EXPECT_FLOAT_EQ(s.Cut(2), 19.0f);
    s.m_state.matTransform.m[14] = 100.0f;
    s.UpdateCutFromMatrix();
    EXPECT_FLOAT_EQ(s.Cut(2), 31.5f);
    EXPECT_FLOAT_EQ(s.m_state.matTransform.m[14], 16.5f);
    s.m_state.freeSection = 1;
    s.m_state.matTransform.m[14] = 0.0f;
    s.UpdateCutFromMatrix();
    EXPECT_FLOAT_EQ(s.Cut(2), 31.5f);
}

class SectionGL : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ctx.create(8, 8)); }
    tn::gl::OffscreenContext ctx;
};

TEST_F(SectionGL, ClipPlaneInModelCoordinatesKeepsTheFlippedSide) {
    struct Case {
        int axis, flip;
        float cut;
        double plane[4];
    } cases[] = {
        {0, 1, 3.0f, {1, 0, 0, -3}},
        {0, 0, 3.0f, {-1, 0, 0, 3}},
        {1, 1, 5.0f, {0, 1, 0, -5}},
        {2, 0, 7.0f, {0, 0, -1, 7}},
    };
    for (const Case& c : cases) {
        CVXSection s = Boxed();
        s.m_state.clipDir = c.axis;
        s.SetCut(c.axis, c.cut);
        (c.axis == 0   ? s.m_state.flipClipX
         : c.axis == 1 ? s.m_state.flipClipY
                       : s.m_state.flipClipZ) = c.flip;
        s.UpdatePlaneMatrix();
        double plane[4];
        s.ComputeClipPlane(plane);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(plane[i], c.plane[i], 1e-5)
                << "axis " << c.axis << " flip " << c.flip << " [" << i << "]";
        EXPECT_EQ(s.m_bChanged, 1);
    }
}

TEST_F(SectionGL, ATinyMoveLeavesTheChangedFlag) {
    CVXSection s = Boxed();
    s.m_state.clipDir = 0;
    s.SetCut(0, 3.0f);
    s.UpdatePlaneMatrix();
    double plane[4];
    s.ComputeClipPlane(plane);
    s.m_bChanged = 0;
    s.SetCut(0, 3.000004f);
    s.UpdatePlaneMatrix();
    s.m_bChanged = 0; // the frame moved, the plane by less than 1e-5
    s.ComputeClipPlane(plane);
    EXPECT_EQ(s.m_bChanged, 0);
    s.SetCut(0, 3.01f);
    s.UpdatePlaneMatrix();
    s.m_bChanged = 0;
    s.ComputeClipPlane(plane);
    EXPECT_EQ(s.m_bChanged, 1);
}

TEST_F(SectionGL, CellPlanesAreEnabledOnlyWhereTheyCanClipTheMesh) {
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 20, 30};
    struct Case {
        float cut;
        int flip;
        bool enabled;
    } cases[] = {{5, 1, true}, {5, 0, true}, {40, 1, true}, {40, 0, false}, {-5, 1, false}, {-5, 0, true}};
    for (const Case& c : cases) {
        CVXSection s = Boxed();
        s.m_state.enable = 1;
        s.SetCut(0, c.cut);
        s.SetCut(1, -50);
        s.SetCut(2, -50);
        s.m_state.flipClipX = c.flip;
        glDisable(GL_CLIP_PLANE0);
        s.SetCellClipPlanes();
        s.EnableCellClipPlanes(lo, hi);
        EXPECT_EQ(bool(glIsEnabled(GL_CLIP_PLANE0)), c.enabled) << c.cut << " flip " << c.flip;
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1));
        double plane[4];
        glGetClipPlane(GL_CLIP_PLANE0, plane);
        EXPECT_DOUBLE_EQ(plane[0], c.flip ? 1.0 : -1.0);
        EXPECT_DOUBLE_EQ(plane[3], c.flip ? -c.cut : c.cut);
        glDisable(GL_CLIP_PLANE0);
        glDisable(GL_CLIP_PLANE2);
    }
    // An inactive section enables none.
    CVXSection s = Boxed();
    s.SetCut(0, 5);
    s.EnableCellClipPlanes(lo, hi);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
}

} // namespace
} // namespace tn::view
