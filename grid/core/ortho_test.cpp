// The cell grid: its two file blocks, the node coordinates, painting and the one undo level.
#include "grid/core/ortho.h"

#include "common/io/filezif.h"
#include "common/io/zifin.h"
#include "grid/core/entity.h"
#include "grid/core/sectionstate.h"
#include "grid/core/testmesh.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tn::grid::test {
namespace {

namespace fs = std::filesystem;

struct OrthoFiles : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_ortho_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // The blocks of a grid written through the container and read back with the reader.
    std::string Written(const COrtho& g, bool advanced) {
        const fs::path p = dir / "blocks.bin";
        ZIF_FILE* f = ZifOpen(p, ZIF_WRITE, 0, 0);
        EXPECT_TRUE(g.Write(f));
        if (advanced) {
            EXPECT_TRUE(g.WriteAdvancedBlock(f));
        }
        ZifClose(f);
        return FileBytes(p);
    }
};

// 3 x 4 x 5 cells graded differently along each axis, values (i + 2j + 3k) mod 4.
void Fill(COrtho& g) {
    MeshSpec m;
    m.DefaultCells();
    ASSERT_TRUE(g.Allocate(m.n(0), m.n(1), m.n(2)));
    for (int a = 0; a < 3; ++a)
        g.size[a] = m.size[a];
    g.AccumulateNodes();
    g.Cells() = m.cells;
    g.Snapshot();
}

std::vector<MeshEntityRecord> Table(int entities, int locked = -1) {
    std::vector<MeshEntityRecord> t{AirRecord()};
    for (int e = 1; e <= entities; ++e) {
        MeshEntityRecord r;
        r.number = e;
        r.locked = e == locked;
        t.push_back(r);
    }
    return t;
}

TEST_F(OrthoFiles, ValuesAbove255SurviveOnlyThroughTheAdvancedBlock) {
    COrtho g;
    Fill(g);
    g.Cell(2, 3, 4) = 300;
    g.Cell(0, 0, 0) = -7;
    const std::string bytes = Written(g, true);
    // Counts, sizes, then the byte rows (i outer, k fastest), then marker and int32 rows.
    const size_t cells = 12 + 4 * (3 + 4 + 5);
    ASSERT_EQ(bytes.size(), cells + 60 + 8 + 4 * 60);
    EXPECT_EQ(uint8_t(bytes[cells + 59]), 0);      // 300 does not fit a byte
    EXPECT_EQ(uint8_t(bytes[cells + 0]), 0);       // nor does a negative value
    EXPECT_EQ(uint8_t(bytes[cells + 1]), 3);       // (0, 0, 1): 3 mod 4
    EXPECT_EQ(uint8_t(bytes[cells + 5]), 2);       // (0, 1, 0): 2
    EXPECT_EQ(bytes.substr(cells + 60, 8), "_ADVMSH_");
    int32_t last;
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(last, 300);

    tn::ZifIn in((dir / "blocks.bin").string());
    COrtho back;
    std::vector<int32_t> rows;
    ASSERT_TRUE(back.Read(in, [&](int32_t i) { rows.push_back(i); }, nullptr));
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(back.Cell(2, 3, 4), 0);
    EXPECT_EQ(back.ReadAdvancedBlock(in), COrtho::Advanced::kRead);
    EXPECT_EQ(back.Cell(2, 3, 4), 300);
    EXPECT_EQ(back.Cells(), g.Cells());
    // The undo copy is the file's too.
    back.Cell(1, 1, 1) = 9;
    back.Undo();
    EXPECT_EQ(back.Cells(), g.Cells());
    EXPECT_EQ(back.extent[0], 7.0f);
    EXPECT_EQ(back.extent[1], 24.0f);
    EXPECT_EQ(back.extent[2], 12.5f);
    EXPECT_EQ(back.node[2], (std::vector<float>{0, 0.5f, 2, 4.5f, 8, 12.5f}));
}

TEST_F(OrthoFiles, WithoutTheMarkerTheByteValuesStand) {
    COrtho g;
    Fill(g);
    g.Cell(1, 2, 3) = 260;
    const std::string blocks = Written(g, true);
    const size_t gridBytes = 12 + 4 * 12 + 60;
    for (const std::string& after : {std::string(), std::string("_ADVMSH"), std::string("NOTADVMSH and more")}) {
        SCOPED_TRACE(after);
        const fs::path p = dir / "cut.bin";
        std::ofstream(p, std::ios::binary) << blocks.substr(0, gridBytes) << after;
        tn::ZifIn in(p.string());
        COrtho back;
        ASSERT_TRUE(back.Read(in, {}, nullptr));
        EXPECT_EQ(back.ReadAdvancedBlock(in), COrtho::Advanced::kAbsent);
        EXPECT_EQ(in.Pos(), int64_t(gridBytes)); // nothing consumed
        EXPECT_EQ(back.Cell(1, 2, 3), 0);
    }
    // The marker with too few rows behind it is damage, not an old file.
    const fs::path p = dir / "short.bin";
    std::ofstream(p, std::ios::binary) << blocks.substr(0, blocks.size() - 4);
    tn::ZifIn in(p.string());
    COrtho back;
    ASSERT_TRUE(back.Read(in, {}, nullptr));
    EXPECT_EQ(back.ReadAdvancedBlock(in), COrtho::Advanced::kDamaged);
}

TEST_F(OrthoFiles, CountsTheFileCannotHoldAreRefusedBeforeAnythingIsSized) {
    struct Case {
        int32_t n[3];
        size_t extra;
    } cases[] = {
        {{0, 1, 1}, 100}, {{-3, 4, 5}, 100}, {{1 << 30, 1 << 30, 1 << 30}, 100}, {{3, 4, 5}, 4 * 12 + 59}, // one cell short
        {{3, 4, 5}, 4 * 11},                                                                                  // sizes short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n[0]);
        std::string bytes;
        for (int32_t v : c.n)
            PutI32(bytes, v);
        bytes += std::string(c.extra, '\1');
        const fs::path p = dir / "bad.bin";
        std::ofstream(p, std::ios::binary) << bytes;
        tn::ZifIn in(p.string());
        COrtho g;
        std::string why;
        EXPECT_FALSE(g.Read(in, {}, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(g.Empty());
    }
}

TEST(Ortho, TranslateMovesEveryNodeTheLastIncluded) {
    COrtho g;
    Fill(g);
    g.Translate({10, -20, 0.5f});
    EXPECT_EQ(g.node[0], (std::vector<float>{10, 11, 13, 17}));
    EXPECT_EQ(g.node[1].front(), -20.0f);
    EXPECT_EQ(g.node[1].back(), 4.0f);
    EXPECT_EQ(g.node[2].back(), 13.0f);
    EXPECT_EQ(g.extent[0], 7.0f); // sizes and extents stay
    EXPECT_EQ(g.size[1][3], 9.0f);
}

// PaintRect over sections of each direction family on a 3 x 4 x 5 grid: a mapping from
// (h, v) to the wrong axis paints other cells or runs out of the grid.
TEST(Ortho, PaintRectCornersInAnyOrderBothIncludedLocksKept) {
    struct Case {
        int direction;
        int32_t current[3]; // i, j, k
        int32_t h, v;
        int locked; // entity kept (-1 none)
    } cases[] = {
        {0, {1, 1, 0}, 3, 3, -1}, // West: h along z, v along y
        {1, {1, 3, 4}, 1, 0, -1}, // East, corners the other way round
        {2, {0, 2, 1}, 2, 4, -1}, // South: h along x, v along z
        {3, {2, 0, 4}, 0, 1, 2},  // North, with entity 2 locked
        {4, {2, 3, 2}, 0, 0, -1}, // Backward: h along x, v along y
        {5, {0, 0, 3}, 0, 0, -1}, // Forward: a 1 x 1 rectangle, the current cell only
        {5, {1, 1, 1}, 2, 3, 1},  // Forward, entity 1 locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        COrtho g;
        Fill(g);
        C2DStatus s;
        s.Attach(&g);
        s.SetDirection(c.direction);
        for (int a = 0; a < 3; ++a)
            s.current[a] = c.current[a];
        const std::vector<int32_t> before = g.Cells();
        const std::vector<MeshEntityRecord> table = Table(3, c.locked);
        g.PaintRect(s.Plane(), 3, c.h, c.v, table);
        EXPECT_TRUE(g.undoAvailable);
        const int ah = s.Axis(0), av = s.Axis(1), an = s.Axis(2);
        const int32_t hc = c.current[ah], vc = c.current[av];
        int painted = 0;
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t k = 0; k < 5; ++k) {
                    const int32_t at[3] = {i, j, k};
                    const int32_t was = before[size_t(g.Index(i, j, k))];
                    const bool inside = at[an] == c.current[an] && at[ah] >= std::min(hc, c.h) &&
                                        at[ah] <= std::max(hc, c.h) && at[av] >= std::min(vc, c.v) &&
                                        at[av] <= std::max(vc, c.v);
                    const int32_t want = inside && was != c.locked ? 3 : was;
                    EXPECT_EQ(g.Cell(i, j, k), want) << i << " " << j << " " << k;
                    painted += inside;
                }
        EXPECT_EQ(painted, (std::abs(c.h - hc) + 1) * (std::abs(c.v - vc) + 1));
        // The same rectangle from the other corner paints the same cells.
        COrtho other;
        Fill(other);
        C2DStatus t = s;
        t.grid = &other;
        t.current[ah] = c.h;
        t.current[av] = c.v;
        other.PaintRect(t.Plane(), 3, hc, vc, table);
        EXPECT_EQ(other.Cells(), g.Cells());
    }
}

TEST(Ortho, OneUndoLevel) {
    COrtho g;
    Fill(g);
    C2DStatus s;
    s.Attach(&g);
    const std::vector<int32_t> start = g.Cells();
    const std::vector<MeshEntityRecord> table = Table(3);
    g.PaintRect(s.Plane(), 1, 3, 2, table);
    const std::vector<int32_t> afterFirst = g.Cells();
    s.current[0] = 2;
    g.PaintRect(s.Plane(), 1, 4, 3, table); // another section: x = 2
    ASSERT_NE(g.Cells(), afterFirst);
    g.Undo();
    EXPECT_EQ(g.Cells(), afterFirst); // the state before the second paint only
    EXPECT_FALSE(g.undoAvailable);
    g.Undo();
    EXPECT_EQ(g.Cells(), afterFirst); // twice is once
    EXPECT_NE(g.Cells(), start);
}

} // namespace
} // namespace tn::grid::test
