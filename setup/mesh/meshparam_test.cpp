/*
 * Checks how cut-cell data is classified, handed out and stored, mostly with a 2 x 2 x 3 sample
 * that has three cut cells. The side file is also taken apart at fixed byte offsets, so that an
 * error made alike in saving and loading still shows. Tests that write files do so in a TempDir of
 * their own, which is removed when they end.
 */
#include "setup/mesh/meshparam.h"

#include "common/io/filezif.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Process id and object address keep the names of directories in use at the same time apart. The
// destructor deletes the directory with its contents, so a copy would take it away from the
// original.
struct TempDir {
    fs::path dir;
    TempDir() {
        dir = fs::temp_directory_path() / ("tn_meshparam_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
};

CutCellRecord Rec(float face, float vol) {
    CutCellRecord r;
    for (int i = 0; i < 6; ++i)
        r.v[i] = face;
    r.v[6] = vol;
    return r;
}

// A 2 x 2 x 3 grid: per column x, y the z records.
MeshParamInfo Sample() {
    MeshParamInfo m;
    m.reset(2, 2, 3);
    const float vols[2][2][3] = {{{0.5f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, {{1.0f, 1.0f, 1.0f}, {0.25f, 0.0f, 0.75f}}};
    // x outer and y inner is the order addColumn needs: the cut volumes then lie in records as
    // 0.5, 0.25, 0.75.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) {
            CutCellRecord col[3];
            for (int z = 0; z < 3; ++z)
                col[z] = Rec(0.3f + 0.1f * float(z), vols[x][y][z]);
            m.addColumn(col, x, y, 3);
        }
    return m;
}

} // namespace

TEST(MeshParamInfo, ClassifiesWithTheFullTestFirst) {
    struct Case {
        float f;
        int state;
    };
    // The first two values are the thresholds 511/512 and 1/512 themselves and count as cut;
    // 0.9990 and 0.0015 lie just beyond them.
    const Case cases[] = {{0.998046875f, 1}, {0.001953125f, 1}, {0.9990f, 2}, {0.0015f, 0},
                          {0.5f, 1},         {1.0f, 2},         {0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MeshParamInfo::classify(c.f), c.state) << c.f;
}

TEST(MeshParamInfo, GetCellHandsOutRecordsInFileOrder) {
    MeshParamInfo none;
    float v[7];
    none.getCell(0, 0, 0, v);
    for (float x : v)
        EXPECT_EQ(x, 1.0f);

    MeshParamInfo m = Sample();
    ASSERT_EQ(m.records.size(), 3u); // 0.5, 0.25, 0.75
    m.readPosition = 0;
    std::vector<float> seen;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 3; ++z) {
                m.getCell(x, y, z, v);
                seen.push_back(v[6]);
            }
    const std::vector<float> want = {0.5f, 1, 0, 0, 0, 0, 1, 1, 1, 0.25f, 0, 0.75f};
    EXPECT_EQ(seen, want);
}

// Reads the side file from the layout table, independently of the class.
TEST(MeshParamInfo, SideFileRoundTripsInBothEncodings) {
    TempDir t;
    for (int compressed = 0; compressed < 2; ++compressed) {
        const fs::path project = t.dir / "part.gscx";
        const fs::path side = GetMeshParamFileName(project, compressed);
        EXPECT_EQ(side.filename().string(), compressed ? "part.mif6x" : "part.mif6");
        MeshParamInfo m = Sample();
        ASSERT_TRUE(m.save(side, 4, compressed != 0));

        ZIF_FILE* f = ZifOpen(side, 1, 0, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ZifIsCompressed(f), compressed);
        std::vector<uint8_t> bytes(size_t(ZifGetLength(f)));
        // 12 cells make 616 bytes, and ZifGetLength has to give that for both encodings: it is the
        // length of the contents, not of the compressed file.
        ASSERT_EQ(bytes.size(), 276u + 28u * 12u + 4u);
        ASSERT_EQ(ZifRead(bytes.data(), 1, bytes.size(), f), bytes.size());
        ZifClose(f);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data())), "MESH_PARAM_INFO");
        EXPECT_EQ(bytes[200], 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data() + 256)), "0001000");
        int32_t counts[3], sub;
        std::memcpy(counts, bytes.data() + 264, 12);
        EXPECT_EQ(counts[0], 2);
        EXPECT_EQ(counts[2], 3);
        std::memcpy(&sub, bytes.data() + bytes.size() - 4, 4);
        EXPECT_EQ(sub, 4);
        // Cell (x 1, y 1, z 0) is record 9: the cut record with its face fractions.
        float rec[7];
        std::memcpy(rec, bytes.data() + 276 + 28 * 9, 28);
        EXPECT_FLOAT_EQ(rec[0], 0.3f);
        EXPECT_EQ(rec[6], 0.25f);
        // A full cell comes back as seven ones whatever its face fractions were.
        std::memcpy(rec, bytes.data() + 276 + 28 * 1, 28);
        // Record 1 is cell (0, 0, 1), whose faces were 0.4 in the sample.
        for (float x : rec)
            EXPECT_EQ(x, 1.0f);

        MeshParamInfo back;
        int32_t subOut = 0;
        // load closes the stream it is given, on success and on refusal, so no ZifClose follows.
        ASSERT_TRUE(back.load(&subOut, ZifOpen(side, 1, 0, 0), 2, 2, 3));
        EXPECT_EQ(subOut, 4);
        EXPECT_EQ(back.states, m.states);
        ASSERT_EQ(back.records.size(), m.records.size());
        for (size_t i = 0; i < m.records.size(); ++i)
            EXPECT_EQ(std::memcmp(back.records[i].v, m.records[i].v, 28), 0);
        EXPECT_TRUE(DeleteMeshParamFile(project, compressed));
        EXPECT_FALSE(fs::exists(side));
    }
}

TEST(MeshParamInfo, StaleOrDamagedSideFilesAreIgnored) {
    TempDir t;
    const fs::path side = t.dir / "a.mif6";
    MeshParamInfo m = Sample();
    ASSERT_TRUE(m.save(side, 3, false));
    MeshParamInfo back;
    int32_t sub = -7;
    // Counts of another mesh.
    EXPECT_FALSE(back.load(&sub, ZifOpen(side, 1, 0, 0), 2, 2, 4));
    EXPECT_EQ(sub, -7);
    EXPECT_FALSE(back.hasStates());
    // Truncated file.
    fs::resize_file(side, fs::file_size(side) - 10);
    // 606 bytes remain of 616. Header and counts are still right, so the length check is what
    // refuses the file.
    EXPECT_FALSE(back.load(&sub, ZifOpen(side, 1, 0, 0), 2, 2, 3));
    // Wrong magic.
    ASSERT_TRUE(m.save(side, 3, false));
    {
        // Opened for reading and writing, the file is not truncated: one byte changes and the
        // length still fits, which leaves the text check alone to refuse it.
        std::fstream f(side, std::ios::in | std::ios::out | std::ios::binary);
        f.write("X", 1);
    }
    EXPECT_FALSE(back.load(&sub, ZifOpen(side, 1, 0, 0), 2, 2, 3));
    EXPECT_FALSE(back.load(&sub, nullptr, 2, 2, 3));
}

TEST(MeshParamInfo, EmptyDataStillWritesTheWholeFile) {
    TempDir t;
    MeshParamInfo m;
    m.reset(1, 2, 2);
    CutCellRecord zero[2];
    m.addColumn(zero, 0, 0, 2);
    m.addColumn(zero, 0, 1, 2);
    ASSERT_TRUE(m.save(t.dir / "e.mif6", 2, false));
    // No cell is cut, so records is empty, yet each of the 4 cells takes its 28 bytes: 392 in all.
    EXPECT_EQ(fs::file_size(t.dir / "e.mif6"), 276u + 28u * 4u + 4u);
}
