/*
 * Runs the result probe over built heads, each stored plain and compressed, and checks both the
 * verdict and the mesh numbers. The two are separate: a head refused for its filling still
 * delivers its mesh, while an unreadable head gives zeros. A missing file and a null stream are
 * covered on their own.
 */
#include "setup/model/devices/resultprobe.h"

#include "setup/model/devices/testdata/resultfixture.h"

#include <gtest/gtest.h>

using resultfixture::Head;
using resultfixture::TempDir;

// Every probe case runs on a plain and on a compressed file of the same bytes.
TEST(ResultProbe, HeadCasesInBothContainerForms) {
    struct Case {
        const char* what;
        std::string bytes;
        bool allExceptCavity;
        bool accepted;
        int32_t mesh[3];
    };
    const std::string finished = Head("cast_run", 1.0f, 40, 50, 60);
    // version, name length, "cast_run", 100 bytes, int32 and four floats, mesh numbers
    const std::size_t kHeadSize = 6 + 4 + 8 + 100 + 4 + 16 + 12;
    const std::string partial = Head("cast_run", 0.98f, 40, 50, 60);
    const Case cases[] = {
        {"finished filling", finished, false, true, {40, 50, 60}},
        {"finished filling, all but the cavity", finished, true, true, {40, 50, 60}},
        {"filling at 98% is refused", partial, false, false, {40, 50, 60}},
        {"filling at 98% for all but the cavity", partial, true, true, {40, 50, 60}},
        {"longest accepted name", Head(std::string(109, 'n'), 1.0f, 1, 2, 3), false, true, {1, 2, 3}},
        {"empty name", Head("", 1.5f, 7, 8, 9), false, true, {7, 8, 9}},
        {"name length 110", Head(std::string(110, 'n'), 1.0f, 1, 2, 3), true, false, {0, 0, 0}},
        {"negative name length", Head("ab", 1.0f, 1, 2, 3, -1), true, false, {0, 0, 0}},
        {"head without field data", finished.substr(0, kHeadSize), false, true, {40, 50, 60}},
        {"file ends inside the mesh numbers", finished.substr(0, kHeadSize - 2), true, false, {0, 0, 0}},
        {"empty file", "", true, false, {0, 0, 0}},
    };
    TempDir dir("probe");
    for (const Case& c : cases) {
        for (int compressed = 0; compressed < 2; ++compressed) {
            SCOPED_TRACE(std::string(c.what) + (compressed ? " (compressed)" : " (plain)"));
            const auto path = dir.path() / "case.tqr";
            ASSERT_TRUE(resultfixture::WriteResult(path, c.bytes, compressed));
            // Starts at -5, so the expected zeros prove that the probe cleared the array itself.
            int32_t mesh[3] = {-5, -5, -5};
            EXPECT_EQ(ProbeResultFile(path, c.allExceptCavity, mesh), c.accepted);
            EXPECT_EQ(mesh[0], c.mesh[0]);
            EXPECT_EQ(mesh[1], c.mesh[1]);
            EXPECT_EQ(mesh[2], c.mesh[2]);
        }
    }
}

TEST(ResultProbe, MissingFileAndNullStream) {
    int32_t mesh[3] = {4, 4, 4};
    EXPECT_FALSE(ProbeResultFile("/nonexistent/tn_probe/none.tqrx", true, mesh));
    EXPECT_EQ(mesh[0], 0);
    EXPECT_EQ(mesh[2], 0);
    // Set to non-zero again, so that the check below shows the null stream clearing it too.
    mesh[1] = 9;
    EXPECT_FALSE(ReadResultFileHeader(mesh, true, nullptr));
    EXPECT_EQ(mesh[1], 0);
}
