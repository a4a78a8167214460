// Leak and soldering cell passes on small graded grids: boundary pieces, hot die boundary
// cells, cast cells at risk, machined parts meshed from STL boxes, and the leak index with its
// partner rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "view/analysis/criteria/leak.h"
#include "view/analysis/criteria/soldering.h"
#include "view/analysis/monitors/isolated.h"
#include "view/analysis/testutil.h"

namespace {

using analysistest::BoxStl;
using analysistest::Graded;
using analysistest::Scratch;

struct Field {
    int nx, ny, nz;
    GridArray a;
    Field(int x, int y, int z, float v) : nx(x), ny(y), nz(z), a(Alloc3DInt(x, y, z)) {
        Fill3DFloat(a, v, x, y, z);
    }
    ~Field() { Free3DInt(a, nx, ny); }
};

std::vector<CLeakPoint> Pieces(int nx, int ny, int nz, const std::vector<CellTriple>& cells) {
    std::vector<uint8_t> mask(static_cast<std::size_t>(nx) * ny * nz, 0);
    for (const auto& c : cells)
        mask[c[0] + nx * (c[1] + ny * c[2])] = 0x01;
    std::vector<CLeakPoint> out;
    AddLeakComponents(out, mask, 2, 1, nx, ny, nz);
    return out;
}

TEST(LeakComponents, PiecesAndTheirListedCells) {
    struct Case {
        const char* what;
        std::vector<CellTriple> boundary;
        std::vector<std::size_t> listed; // cells listed per piece
    };
    const Case cases[] = {
        {"corner-touching pair: one piece, neither cell listed", {{0, 0, 0}, {1, 1, 1}}, {0}},
        {"corner pair beside a face pair", {{0, 0, 0}, {1, 1, 1}, {1, 1, 2}}, {2}},
        {"L-shaped shell", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}, {5}},
        {"shell split by one empty layer", {{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {2, 2}},
        {"single isolated cell", {{3, 3, 3}}, {0}},
    };
    for (const Case& c : cases) {
        const auto pieces = Pieces(4, 4, 4, c.boundary);
        ASSERT_EQ(pieces.size(), c.listed.size()) << c.what;
        for (std::size_t n = 0; n < pieces.size(); ++n) {
            EXPECT_EQ(pieces[n].cells.size(), c.listed[n]) << c.what << " piece " << n;
            EXPECT_EQ(pieces[n].medium, 2);
            EXPECT_EQ(pieces[n].kind, 1);
        }
    }
}

TEST(LeakComponents, NearestCellUsesEachAxisOwnSizesAndFirstOfEqualsWins) {
    const AnalysisGrid g = Graded(6, 5, 4);
    CLeakPoint p;
    p.cells = {{5, 0, 0}, {0, 4, 0}, {0, 0, 3}};
    // Nearest to the centre of cell (0, 4, 0): itself, though an x-width taken for y would
    // place another one nearer.
    const float at[3] = {g.Center(0, 0), g.Center(4, 1), g.Center(0, 2)};
    CellTriple cell{};
    float d2 = -1.0f;
    ASSERT_TRUE(p.FindNearest(at, 3.4028235e38f, &cell, &d2, g));
    EXPECT_EQ(cell, (CellTriple{0, 4, 0}));
    EXPECT_EQ(d2, 0.0f);
    EXPECT_FALSE(p.FindNearest(at, 0.0f, &cell, nullptr, g)); // nothing below the bound
    CLeakPoint twins;
    twins.cells = {{1, 0, 0}, {1, 0, 0}};
    ASSERT_TRUE(twins.FindNearest(at, 3.4028235e38f, nullptr, &d2, g));
    EXPECT_FALSE(CLeakPoint{}.FindNearest(at, 3.4028235e38f, &cell, &d2, g));
}

// A die (entity 2) whose boundary-face list names the cells given, on a 4 x 3 x 3 grid.
struct DieAndCast {
    std::vector<std::vector<MeshCellRecord>> faces{3}, cells{3};
    EntityLists lists;
    DieAndCast() {
        lists.kind = {0, 1, 2};
        lists.faces = &faces;
        lists.cells = &cells;
    }
};

TEST(HotDieBoundary, MarkedCellsLackingAHotFaceNeighbourAreListed) {
    DieAndCast m;
    Field t(4, 3, 3, 100.0f);
    // A 3 x 3 x 3 block of hot die face cells at i = 1..3: only its centre (2, 1, 1) is fully
    // enclosed; (0, 0, 0) alone is hot too.
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                m.faces[2].push_back({int16_t(i), int16_t(j), int16_t(k), 0});
                t.a[i][j][k].f = 400.0f;
            }
    m.faces[2].push_back({0, 0, 0, 0});
    t.a[0][0][0].f = 350.0f; // exactly at the critical temperature: hot
    t.a[0][1][0].f = 999.0f; // hot but not a face cell of the die: never marked
    std::vector<CellTriple> cells;
    CollectHotBoundaryCells(m.lists, t.a, 350.0f, 4, 3, 3, cells);
    EXPECT_EQ(cells.size(), 27u + 1u - 1u);
    EXPECT_EQ(cells.front(), (CellTriple{0, 0, 0}));
    for (const auto& c : cells)
        EXPECT_NE(c, (CellTriple{2, 1, 1}));
    // The block touches the grid's +x end: (3, 1, 1) lacks its +x neighbour and is listed.
    EXPECT_NE(std::find(cells.begin(), cells.end(), CellTriple{3, 1, 1}), cells.end());
}

TEST(SolderingCells, CastFaceCellsTouchingAHotDieCellAreAtRisk) {
    DieAndCast m;
    const int nx = 4, ny = 3, nz = 3;
    Field fill(nx, ny, nz, 0.7f), t(nx, ny, nz, 100.0f);
    // Die face cells at (3, 2, 2) hot (corner contact only with (2, 1, 1)) and (0, 0, 0) cold.
    m.faces[2] = {{3, 2, 2, 0}, {0, 0, 0, 0}};
    t.a[3][2][2].f = 200.0f;
    m.cells[2] = {{3, 2, 2, 0}, {0, 0, 0, 0}};
    // Cast face cells: (2, 1, 1) touches the hot cell at a corner; (0, 1, 0) touches only the
    // cold one; (1, 0, 0) is a cast cell outside the face list.
    m.faces[1] = {{2, 1, 1, 0}, {0, 1, 0, 0}};
    m.cells[1] = {{2, 1, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
    MarkSolderingCells(m.lists, fill.a, t.a, 200.0f, nx, ny, nz);
    EXPECT_EQ(fill.a[2][1][1].f, 1.0f);
    EXPECT_EQ(fill.a[0][1][0].f, 0.0f);
    EXPECT_EQ(fill.a[1][0][0].f, 0.0f);
    EXPECT_EQ(fill.a[3][2][2].f, 0.7f); // die cells keep their fluid fraction
    EXPECT_EQ(fill.a[0][0][0].f, 0.7f);
}

TEST(MachiningPart, BoxCellsOnAGradedGridAndFailures) {
    const AnalysisGrid g = Graded(8, 7, 6);
    const auto dir = Scratch();
    // A box covering cells i 5..7, j 2..3, k 0..1 with margins inside each cell, so a wrong
    // axis' node table would move it.
    const float lo[3] = {g.node[0][5] + 0.1f, g.node[1][2] + 0.05f, g.node[2][0] + 0.05f};
    const float hi[3] = {g.node[0][8] - 0.1f, g.node[1][4] - 0.05f, g.node[2][2] - 0.05f};
    analysistest::WriteText(dir / "box.stl", BoxStl(lo, hi));
    std::vector<CellTriple> cells;
    std::string why;
    ASSERT_TRUE(CollectMachiningPartCells(g, cells, (dir / "box.stl").string(), &why)) << why;
    std::vector<CellTriple> expected;
    for (int i = 5; i <= 7; ++i)
        for (int j = 2; j <= 3; ++j)
            for (int k = 0; k <= 1; ++k)
                expected.push_back({i, j, k});
    EXPECT_EQ(cells, expected);
    std::string warning;
    EXPECT_TRUE(CollectMachiningPartCells(g, cells = {}, (dir / "box.stl").string(), &why, &warning));
    EXPECT_EQ(warning, "");

    // Inside out (every axis mirrored): the same cells, and the user is told it was turned.
    analysistest::WriteText(dir / "inside_out.stl", BoxStl(hi, lo));
    ASSERT_TRUE(CollectMachiningPartCells(g, cells = {}, (dir / "inside_out.stl").string(), &why, &warning));
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(warning, "the machined part " + (dir / "inside_out.stl").string() +
                           ": The solid was inside out and has been turned.");
    // A corner that is no number: the part is refused, naming the facet.
    std::string text = BoxStl(lo, hi);
    const std::size_t at = text.find("vertex ") + 7;
    text.replace(at, text.find(' ', at) - at, "nan");
    analysistest::WriteText(dir / "nan.stl", text);
    EXPECT_FALSE(CollectMachiningPartCells(g, cells = {}, (dir / "nan.stl").string(), &why));
    EXPECT_NE(why.find("facet 1: a corner is not a finite number"), std::string::npos) << why;

    analysistest::WriteText(dir / "empty.stl", "solid empty\nendsolid empty\n");
    cells.clear();
    EXPECT_TRUE(CollectMachiningPartCells(g, cells, (dir / "empty.stl").string(), &why));
    EXPECT_TRUE(cells.empty());

    EXPECT_FALSE(CollectMachiningPartCells(g, cells, (dir / "missing.stl").string(), &why));
    EXPECT_NE(why.find("missing.stl"), std::string::npos);

    AnalysisGrid broken = g;
    broken.nz = -1; // the mesher refuses: a failure, not a part without cells
    why.clear();
    EXPECT_FALSE(CollectMachiningPartCells(broken, cells, (dir / "box.stl").string(), &why));
    EXPECT_NE(why.find("meshed"), std::string::npos);
}

// Regions measured from a defect field with the labelling of the analysis.
struct Labelled {
    const AnalysisGrid& g;
    CellLinkArray links;
    std::vector<IsolatedVolume> regions;
    Labelled(const AnalysisGrid& grid, GridArray defect)
        : g(grid), links(Alloc3DCellLinks(grid.nx, grid.ny, grid.nz)) {
        CellLink blank{-1, 0, 0, 1};
        Fill3DCellLinks(links, blank, g.nx, g.ny, g.nz);
        int32_t count = 0;
        LabelIsolatedVolumes(links, count, defect, nullptr, nullptr, 0, g.nx, g.ny, g.nz, 0.5f, 0);
        MeasureIsolatedVolumes(regions, defect, nullptr, links, count, g);
    }
    ~Labelled() { Free3DCellLinks(links, g.nx, g.ny); }
};

CLeakPoint Piece(std::vector<CellTriple> cells, int32_t medium) {
    CLeakPoint p;
    p.cells = std::move(cells);
    p.medium = medium;
    return p;
}

TEST(LeakIndex, PartnerRulesMinimumVolumeAndOutputs) {
    // Uniform 1 mm cells on x so distances are plain; y and z graded.
    AnalysisGrid g = AnalysisGrid::FromNodes(analysistest::Nodes(std::vector<float>(30, 1.0f)),
                                             analysistest::Nodes({2, 2, 2}), analysistest::Nodes({3, 3}));
    Field defect(g.nx, g.ny, g.nz, 0.0f), fill(g.nx, g.ny, g.nz, 5.0f), value(g.nx, g.ny, g.nz, 5.0f);
    defect.a[10][1][0].f = 1.0f; // region 0: one cell of 6 mm^3
    defect.a[20][1][0].f = 1.0f; // region 1: one cell
    const float cell = 1.0f * 2.0f * 3.0f;
    struct Case {
        const char* what;
        std::vector<CLeakPoint> pieces;
        float minVolume; // cc
        float maxDistance;
        int leaks; // lines / 2
        float index0;
    };
    // Region 0's centre is at x 10.5; a piece at i gives distance |i - 10|.
    const float R = std::cbrt(3.0f * cell / (4.0f * 3.14159265f));
    const float L = 3.0f + 5.0f - 2.0f * R;
    CLeakArgs args;
    const float expected = cell * args.c1 * 0.001f + args.c0 + L * args.c2 * 0.1f;
    const Case cases[] = {
        {"oil at 3, water at 5: a leak",
         {Piece({{13, 1, 0}}, 1), Piece({{5, 1, 0}}, 2)},
         0.0f,
         20.0f,
         1,
         expected},
        {"one medium only: no partner",
         {Piece({{13, 1, 0}}, 1), Piece({{5, 1, 0}}, 1)},
         0.0f,
         20.0f,
         0,
         -1.0f},
        {"same medium nearest, other too far",
         {Piece({{13, 1, 0}}, 1), Piece({{7, 1, 0}}, 1), Piece({{0, 1, 0}}, 2)},
         0.0f,
         5.0f,
         0,
         -1.0f},
        {"a negative path counts", {Piece({{10, 1, 0}}, 1), Piece({{11, 1, 0}}, 2)}, 0.0f, 0.001f, 1, 0.0f},
        {"volume exactly the minimum counts",
         {Piece({{13, 1, 0}}, 1), Piece({{5, 1, 0}}, 2)},
         cell / 1000.0f,
         20.0f,
         1,
         expected},
    };
    for (const Case& c : cases) {
        Labelled l(g, defect.a);
        ASSERT_EQ(l.regions.size(), 2u);
        args.minVolume = c.minVolume;
        args.maxDistance = c.maxDistance;
        LeakLines lines;
        std::vector<float> index;
        ASSERT_TRUE(EvaluateLeaks(g, l.links, l.regions, c.pieces, args, fill.a, value.a, lines, &index))
            << c.what;
        EXPECT_EQ(lines.centres.size(), static_cast<std::size_t>(2 * c.leaks)) << c.what;
        EXPECT_EQ(lines.ends.size(), lines.centres.size());
        if (c.index0 > 0.0f) {
            EXPECT_FLOAT_EQ(index[0], c.index0) << c.what;
            EXPECT_FLOAT_EQ(value.a[10][1][0].f, c.index0) << c.what;
            ASSERT_GE(lines.ends.size(), 2u);
            EXPECT_EQ(lines.media[0], 1); // the nearest first
            EXPECT_EQ(lines.ends[0][0], g.Center(13, 0));
            EXPECT_EQ(lines.media[1], 2);
        } else if (c.leaks == 0) {
            EXPECT_EQ(value.a[10][1][0].f, -1.0f) << c.what;
            EXPECT_EQ(fill.a[10][1][0].f, 1.0f) << c.what; // in a region, without a leak
        }
        EXPECT_EQ(fill.a[0][0][0].f, 0.0f);
        EXPECT_EQ(value.a[0][0][0].f, -1.0f);
        EXPECT_EQ(value.a[-1][-1][-1].f, 0.0f); // the halo is cleared too
    }
    // Just below the minimum volume: both regions drop, their cells read fill 0 and value -1.
    Labelled l(g, defect.a);
    args.minVolume = cell / 1000.0f * 1.001f;
    LeakLines lines;
    ASSERT_TRUE(EvaluateLeaks(g, l.links, l.regions, {Piece({{13, 1, 0}}, 1), Piece({{5, 1, 0}}, 2)}, args,
                              fill.a, value.a, lines));
    EXPECT_TRUE(l.regions.empty());
    EXPECT_EQ(fill.a[10][1][0].f, 0.0f);
    EXPECT_EQ(value.a[10][1][0].f, -1.0f);
    EXPECT_EQ(l.links[10][1][0].label, -1);
}

} // namespace
