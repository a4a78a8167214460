/*
 * Checks that the mould box grows by a different thickness on each face, stays put once fixed, and
 * collapses to zero for an inverted model box.
 */
#include "setup/mesh/meshdata.h"

#include <gtest/gtest.h>

TEST(MeshData, MoldBoxFollowsTheModelUnlessFixed) {
    CMeshData m;
    // Thicknesses 1 to 6 expose swapped faces: +X gives 10 + 2 = 12, +Z gives 30 + 6 = 36.
    for (int i = 0; i < 6; ++i)
        m.moldThickness[i] = float(i + 1);
    m.setModelBox(Float3(0, 0, 0), Float3(10, 20, 30));
    EXPECT_EQ(m.moldMin.x, -1.0f);
    EXPECT_EQ(m.moldMax.x, 12.0f);
    EXPECT_EQ(m.moldMin.y, -3.0f);
    EXPECT_EQ(m.moldMax.z, 36.0f);
    EXPECT_EQ(m.appliedMax.z, 36.0f);

    m.fixedBox = 1;
    m.setModelBox(Float3(0, 0, 0), Float3(100, 100, 100));
    EXPECT_EQ(m.modelMax.x, 100.0f);
    EXPECT_EQ(m.moldMax.x, 12.0f); // kept
}

TEST(MeshData, EmptyModelGivesNoMoldBox) {
    CMeshData m;
    m.moldThickness[0] = 5.0f;
    m.setModelBox(Float3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f),
                  Float3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    EXPECT_FALSE(m.hasModel());
    EXPECT_EQ(m.moldMin.x, 0.0f);
    EXPECT_EQ(m.appliedMax.x, 0.0f);
}
