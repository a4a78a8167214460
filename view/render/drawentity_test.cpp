// The cell drawer over small generated projects: which faces are shown, how their corners
// are coloured, the geometry passes, the section contour, vectors, streamlines and particles.
#include "view/render/render_testutil.h"

#include "view/document/legend.h"
#include "view/results/particles.h"

namespace tn::view::test {
namespace {

// A row of cells along x (graded per axis) with the entity of each cell, fill and value.
struct Row {
    std::vector<int> entity;
    std::vector<float> fill, value;
};

GridSpec RowGrid(const Row& r, std::vector<EntitySpec> entities) {
    GridSpec g;
    for (size_t i = 0; i < r.entity.size(); ++i)
        g.sizes[0].push_back(2.0f + 3.0f * float(i));
    g.sizes[1] = {3};
    g.sizes[2] = {7};
    g.entity = [r](int i, int, int) { return r.entity[size_t(i)]; };
    g.entities = std::move(entities);
    return g;
}

class DrawTest : public ProjectTest {
protected:
    void OpenRow(const Row& r, std::vector<EntitySpec> entities, const std::string& name) {
        const GridSpec g = RowGrid(r, std::move(entities));
        FrameSpec f;
        f.grid[0] = GridValues(g, [&](int i, int, int) { return r.fill[size_t(i)]; });
        f.grid[5] = GridValues(g, [&](int i, int, int) { return r.value[size_t(i)]; });
        Open(WriteProject(TestFolder(name), g, {f}));
        Show(0);
        doc->m_fCriticalValue = 0.5f;
        View(200, 200);
    }
    CDrawEntity& Drawer() { return *view->m_pDrawEntity; }
    // Runs one drawer pass in the view's context with fresh geometry.
    template <class F> void Run(F pass) {
        ASSERT_EQ(view->MakeCurrent(1), 1);
        view->RenderFrame(); // sets the value mapping and the camera
        view->MakeCurrent(1);
        Drawer().Invalidate();
        pass(Drawer());
    }
};

TEST_F(DrawTest, ExposedFacesOfTheShownVolume) {
    const std::vector<EntitySpec> two = {{1, 1, 1, "a"}, {2, 1, 1, "b"}, {3, 2, -1, "mould"}};
    struct Case {
        const char* what;
        Row row;
        bool hideSecond;
        int faces;
    } cases[] = {
        {"one cell alone", {{1, 0}, {1, 0}, {600, 0}}, false, 6},
        {"two cells of one entity share no face", {{1, 1}, {1, 1}, {600, 650}}, false, 10},
        {"a neighbour below the threshold leaves the face between them",
         {{1, 1}, {1, 0}, {600, 650}},
         false,
         6},
        {"two shown cast entities hide the face between them", {{1, 2}, {1, 1}, {600, 650}}, false, 10},
        {"a hidden entity's passing cell still hides the face", {{1, 2}, {1, 1}, {600, 650}}, true, 5},
        {"a hidden entity's failing cell does not", {{1, 2}, {1, 0}, {600, 650}}, true, 6},
        {"a mould neighbour leaves the face", {{1, 3}, {1, 1}, {600, 650}}, false, 6},
    };
    int n = 0;
    for (const Case& c : cases) {
        view.reset();
        doc.reset();
        CloseResultProject();
        OpenRow(c.row, two, "faces" + std::to_string(n++));
        if (c.hideSecond) doc->m_pEntityVisible[2] = 0;
        Run([](CDrawEntity& d) { d.DrawCells(); });
        EXPECT_EQ(Drawer().m_counts.faces, c.faces) << c.what;
    }
}

TEST_F(DrawTest, CornersAverageTheCellsOfTheSameVolumeThatShareThem) {
    OpenRow({{1, 1, 2}, {1, 1, 1}, {100, 300, 900}}, {{1, 1, 1, "cast"}, {2, 2, -1, "mould"}}, "corners");
    doc->m_pEntityVisible[2] = 1; // the mould is hidden at first
    Run([](CDrawEntity& d) { d.DrawCells(); });
    const DrawBatch& b = Drawer().CellFaceBatch();
    ASSERT_EQ(b.Count(), size_t(10 * 4));
    // Nodes along x: 0, 2, 7 (cells 2 and 5 wide); the mould cell's value stays out.
    int checked = 0;
    for (size_t v = 0; v < b.Count(); ++v) {
        const float x = b.vertices[3 * v], value = b.values[v];
        if (x == 0.0f) {
            EXPECT_FLOAT_EQ(value, 100.0f);
        } else if (x == 2.0f) {
            EXPECT_FLOAT_EQ(value, 200.0f);
        } else {
            EXPECT_FLOAT_EQ(x, 7.0f);
            EXPECT_FLOAT_EQ(value, 300.0f);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 40);
    // The mould shows its boundary faces coloured by its own value in a progress result.
    EXPECT_EQ(Drawer().m_counts.entityFaces, 6); // the face towards the cast is a boundary too
    for (float v : Drawer().EntityFaceBatch().values)
        EXPECT_FLOAT_EQ(v, 900.0f);
    // A corner's texture coordinate is s(average).
    for (size_t v = 0; v < b.Count(); ++v)
        EXPECT_FLOAT_EQ(b.tex[v], Drawer().TexCoord(b.values[v]));
}

TEST_F(DrawTest, RingOfAFaceHoldsItsInLayerNeighboursCornerByCorner) {
    // A 3 x 3 x 3 block of one cast entity with distinct values; the +x and -x faces of the
    // middle cell: each corner averages the cell with the three layer cells at that corner.
    GridSpec g;
    g.sizes[0] = {1, 2, 3};
    g.sizes[1] = {2, 3, 4};
    g.sizes[2] = {3, 4, 5};
    g.entity = [](int, int, int) { return 1; };
    g.entities = {{1, 1, 1, "cast"}};
    auto value = [](int i, int j, int k) { return float(100 * i + 10 * j + k); };
    FrameSpec f;
    f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
    f.grid[5] = GridValues(g, value);
    Open(WriteProject(TestFolder("ring"), g, {f}));
    Show(0);
    doc->m_fCriticalValue = 0.5f;
    View(100, 100);
    ASSERT_EQ(view->MakeCurrent(1), 1);
    CDrawEntity& d = Drawer();
    for (int face : {0, 3, 1, 5}) {
        ASSERT_EQ(d.CornerValues(doc->m_pDisplayFraction, doc->m_pValue, 1, 1, 1, face, 0.5f, 0, nullptr), 1);
        DrawBatch b;
        d.EmitFace(b);
        const int axis = face % 3;
        for (int n = 0; n < 4; ++n) {
            // The corner's side on each in-plane axis, from its position against the cell centre.
            const float* p = &b.vertices[3 * size_t(n)];
            const float lo[3] = {1, 2, 3}, hi[3] = {3, 5, 7};
            float sum = 0;
            int count = 0;
            for (int du : {0, 1})
                for (int dv : {0, 1}) {
                    int at[3] = {1, 1, 1};
                    int step = 0;
                    for (int a = 0; a < 3; ++a) {
                        if (a == axis) continue;
                        const int side = p[a] == hi[a] ? 1 : (p[a] == lo[a] ? -1 : 99);
                        ASSERT_NE(side, 99);
                        at[a] += (step++ == 0 ? du : dv) * side;
                    }
                    sum += value(at[0], at[1], at[2]);
                    ++count;
                }
            EXPECT_FLOAT_EQ(b.values[size_t(n)], sum / float(count)) << "face " << face << " corner " << n;
        }
    }
    // A plane coordinate is taken for the positive faces only.
    const float plane = 2.5f;
    EXPECT_EQ(d.CornerValues(doc->m_pDisplayFraction, doc->m_pValue, 1, 1, 1, 0, 0.5f, 0, &plane), 1);
    EXPECT_EQ(d.m_corners[0][0], 2.5f);
    EXPECT_EQ(d.CornerValues(doc->m_pDisplayFraction, doc->m_pValue, 1, 1, 1, 3, 0.5f, 0, &plane), 0);
    EXPECT_EQ(d.CornerValues(nullptr, doc->m_pValue, 1, 1, 1, 0, 0.5f, 0, nullptr), 0);
}

TEST_F(DrawTest, InvertedProgressShowsTheCellsBelowTheThresholdInTheSequenceColour) {
    OpenRow({{1, 1}, {1, 0}, {600, 650}}, {{1, 1, 1, "cast"}}, "invert");
    doc->m_bInverse = 1;
    CPreference::Instance().m_colSequence = RGB(0, 0, 255);
    OffscreenView& v = *view;
    v.m_showState.showAxis = v.m_showState.showLegend = 0;
    const std::vector<uint8_t> px = v.Frame();
    EXPECT_EQ(Drawer().m_counts.faces, 6);                // the empty cell alone
    EXPECT_TRUE(Drawer().CellFaceBatch().values.empty()); // drawn without corner values
    const float centre[3] = {2.0f + 2.5f, 1.5f, 7.0f};    // its +z face
    double x = 0, y = 0;
    ASSERT_TRUE(v.Project(centre, x, y));
    const uint8_t* p = Pixel(px, 200, x, y);
    EXPECT_LT(p[0], 20);
    EXPECT_LT(p[1], 20);
    EXPECT_GT(p[2], 100);
}

TEST_F(DrawTest, ShellOpacityFifteenIsOpaqueAndZeroWritesOnlyDepth) {
    // A cell that shows no surface (below the threshold) leaves its shell alone on screen.
    OpenRow({{1}, {0}, {600}}, {{1, 1, 1, "cast"}}, "shell");
    OffscreenView& v = *view;
    v.m_showState.showAxis = v.m_showState.showLegend = 0;
    CPreference::Instance().m_bGradient = false;
    CPreference::Instance().SetBackground(RGB(0, 0, 0));
    CPreference::Instance().m_colEdge = RGB(200, 200, 200);
    v.SetOffscreen(0);
    const float centre[3] = {1.0f, 1.5f, 7.0f};
    double x = 0, y = 0;
    CPreference::Instance().m_nOpacity = 15;
    std::vector<uint8_t> px = v.Frame();
    ASSERT_TRUE(v.Project(centre, x, y));
    EXPECT_GE(Pixel(px, 200, x, y)[0], 95); // "Edge" 200 under the light of a face turned away
    const int opaque = Pixel(px, 200, x, y)[0];
    CPreference::Instance().m_nOpacity = 0;
    px = v.Frame();
    EXPECT_EQ(Pixel(px, 200, x, y)[0], 0);
    CPreference::Instance().m_nOpacity = 7;
    px = v.Frame();
    const int half = Pixel(px, 200, x, y)[0];
    EXPECT_GT(half, 10);
    EXPECT_LT(half, opaque);
}

TEST(CellOutline, SubdividedCellsGetCountMinusOneLinesEachWay) {
    const float q[4][3] = {{0, 0, 0}, {3, 0, 0}, {3, 6, 0}, {0, 6, 0}};
    struct Case {
        int subdivided, count;
        size_t segments;
    } cases[] = {{0, 3, 4}, {1, 1, 4}, {1, 3, 8}, {1, 4, 10}};
    for (const Case& c : cases) {
        std::vector<float> lines;
        CDrawEntity::DrawCellOutline(lines, q, c.subdivided, c.count);
        EXPECT_EQ(lines.size() / 6, c.segments) << c.subdivided << " " << c.count;
    }
    std::vector<float> lines;
    CDrawEntity::DrawCellOutline(lines, q, 1, 3);
    // The first extra line runs from a p0 + b p1 to a p3 + b p2 with a = 1/3: x = 2 across.
    EXPECT_NEAR(lines[24], 2.0f, 1e-5);
    EXPECT_NEAR(lines[25], 0.0f, 1e-5);
    EXPECT_NEAR(lines[27], 2.0f, 1e-5);
    EXPECT_NEAR(lines[28], 6.0f, 1e-5);
}

// ---- vectors ------------------------------------------------------------------------------

class VectorTest : public ProjectTest {
protected:
    // A 4 x 4 x 4 cast block with one velocity everywhere.
    void OpenBlock(float u, float v, float w) {
        GridSpec g;
        g.sizes[0] = {1, 1.5f, 2, 2.5f};
        g.sizes[1] = {2, 2, 3, 3};
        g.sizes[2] = {1, 3, 1, 3};
        g.entity = [](int, int, int) { return 1; };
        g.entities = {{1, 1, 1, "cast"}};
        FrameSpec f;
        f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
        f.cast[1] = CastValues(g, [=](int, int, int) { return u; });
        f.cast[2] = CastValues(g, [=](int, int, int) { return v; });
        f.cast[3] = CastValues(g, [=](int, int, int) { return w; });
        Open(WriteProject(TestFolder("vectors"), g, {f}));
        Show(2);
        doc->m_fCriticalValue = 0.5f;
        View(200, 200);
        view->m_showState.showVector = 1;
    }
    const DrawBatch& Draw() {
        view->Frame();
        return view->m_pDrawEntity->VectorBatch();
    }
};

TEST_F(VectorTest, SkipFactorsKeepCellsWithEvenIndicesIn3D) {
    OpenBlock(1, 0.5f, 0.25f);
    theResultProject->vectorSkip[0] = theResultProject->vectorSkip[1] = theResultProject->vectorSkip[2] = 2;
    const DrawBatch& b = Draw();
    EXPECT_EQ(view->m_pDrawEntity->m_counts.vectors, 8);
    EXPECT_EQ(view->m_pDrawEntity->m_counts.heads, 8);
    // Every arrow starts at the centre of a cell with even indices.
    const float* node[3] = {theResultProject->mesh->NodeArray(0), theResultProject->mesh->NodeArray(1),
                            theResultProject->mesh->NodeArray(2)};
    const float* size[3] = {theResultProject->mesh->SizeArray(0), theResultProject->mesh->SizeArray(1),
                            theResultProject->mesh->SizeArray(2)};
    for (size_t s = 0; s < b.Count(); s += 6) {
        for (int a = 0; a < 3; ++a) {
            const float c = b.vertices[3 * s + size_t(a)];
            bool even = false;
            for (int i = 0; i < 4; i += 2)
                if (std::fabs(c - (node[a][i] + 0.5f * size[a][i])) < 1e-5f) even = true;
            EXPECT_TRUE(even) << "axis " << a << " at " << c;
        }
    }
}

TEST_F(VectorTest, OnTheXSectionArrowsStartOnThePlaneAndWithContourStayInIt) {
    OpenBlock(1, 0.5f, 0.25f);
    doc->m_section.SetActive(1);
    doc->m_section.m_state.clipDir = 0;
    doc->m_section.SetCut(0, 2.0f); // in cell 1 (x 1 .. 2.5)
    view->m_showState.showClipOnly = 1;
    view->Frame();
    ASSERT_EQ(view->MakeCurrent(1), 1);
    CDrawEntity& d = *view->m_pDrawEntity;
    auto draw = [&] {
        d.DrawVectors(doc->m_pVOF, doc->m_pValue, doc->velocityU.data(), doc->velocityV.data(),
                      doc->velocityW.data());
        return d.VectorBatch();
    };
    const DrawBatch b = draw();
    EXPECT_EQ(d.m_counts.vectors, 16); // the 4 x 4 cells of x index 1
    int bases = 0, off = 0;
    for (size_t v = 0; v < b.Count(); ++v)
        (b.vertices[3 * v] == 2.0f ? bases : off)++;
    EXPECT_GE(bases, 16);
    EXPECT_GT(off, 0); // the tips leave the plane
    view->m_showState.showVecCont = 1;
    const DrawBatch& c = draw();
    ASSERT_GT(c.Count(), 0u);
    for (size_t v = 0; v < c.Count(); ++v)
        EXPECT_FLOAT_EQ(c.vertices[3 * v], 2.0f) << "vertex " << v; // base, tip and heads in the plane
    EXPECT_EQ(d.m_counts.heads, 16);
}

TEST_F(VectorTest, NoVectorsForTinyMaximaAndNoHeadTowardsTheViewer) {
    OpenBlock(1, 0, 0);
    doc->m_legend.m_fMaximum = 0.000005f;
    doc->m_legend.m_fMinimum = 0.0f;
    Draw();
    EXPECT_EQ(view->m_pDrawEntity->m_counts.vectors, 0);
    // An arrow along the view direction: shaft drawn, no head.
    doc->m_legend.m_fMaximum = 1.0f;
    view->m_transform.m_trackBall.m_rotation = TMatrix();
    view->m_transform.m_metricMode = 1; // parallel view rays
    view->SetProjection();
    std::fill(doc->velocityU.begin(), doc->velocityU.end(), 0.0f);
    std::fill(doc->velocityW.begin(), doc->velocityW.end(), 1.0f);
    Draw();
    EXPECT_EQ(view->m_pDrawEntity->m_counts.vectors, 64);
    EXPECT_EQ(view->m_pDrawEntity->m_counts.heads, 0);
}

// ---- streamlines and particles ------------------------------------------------------------

uint32_t g_now = 0;
uint32_t TestTicks() {
    return g_now;
}

TEST_F(VectorTest, AnimatedStreamlinesGrowOverThreeSecondCycles) {
    OpenBlock(1, 0, 0);
    doc->m_streamLengths = {1000};
    doc->m_streamPoints.clear();
    doc->m_streamValues.clear();
    for (int p = 0; p < 1000; ++p) {
        doc->m_streamPoints.insert(doc->m_streamPoints.end(), {0.001f * float(p), 1.0f, 1.0f});
        doc->m_streamValues.push_back(0.5f);
    }
    CDrawEntity& d = *view->m_pDrawEntity;
    const auto saved = CDrawEntity::TickSource;
    CDrawEntity::TickSource = TestTicks;
    d.m_nAnimationStart = 7000;
    struct Case {
        uint32_t now;
        int animate;
        int64_t points, heads;
    } cases[] = {{7000, 1, 1, 1},
                 {7000 + 1500, 1, 501, 1},
                 {7000 + 2999, 1, 1000, 0},
                 {7000 + 3000, 1, 1, 1},
                 {7000, 0, 1000, 0}};
    ASSERT_EQ(view->MakeCurrent(1), 1);
    for (const Case& c : cases) {
        g_now = c.now;
        d.DrawStreamlines(doc->velocityV.data(), doc->velocityW.data(), c.animate);
        EXPECT_EQ(d.m_counts.streamPoints, c.points) << c.now;
        EXPECT_EQ(d.m_counts.headPoints, c.heads) << c.now;
    }
    // Without the velocity arrays nothing is drawn.
    d.DrawStreamlines(nullptr, doc->velocityW.data(), 0);
    EXPECT_EQ(d.m_counts.streamPoints, 0);
    CDrawEntity::TickSource = saved;
}

TEST_F(VectorTest, ParticleTrailsStartWhereEachParticleExists) {
    OpenBlock(1, 0, 0);
    CParticleHandler data;
    // Frames at t = 0, 1, 2, 3; particle 0 from the start, particles 1 and 2 from t = 2.
    for (int f = 0; f < 4; ++f) {
        ParticleFrameRecord r;
        r.time = float(f);
        r.count = f < 2 ? 1 : 3;
        for (int p = 0; p < r.count; ++p)
            r.positions.insert(r.positions.end(), {float(f), float(p), 0.0f});
        data.records.push_back(r);
    }
    data.birthTable = {{0, 0.0f}, {1, 2.0f}, {2, 2.0f}};
    data.firstTime = 0;
    data.recordInterval = 1;
    data.trailLength = 2;
    CPreference& pref = CPreference::Instance();
    pref.m_nParticleSkip = 1;
    pref.m_nParticleTailLength = 5;
    pref.m_nParticleTailThickness = 1;
    pref.m_nParticleHeadSize = 5;
    ASSERT_EQ(view->MakeCurrent(1), 1);
    CDrawEntity& d = *view->m_pDrawEntity;
    // At t = 2.5 the window starts at 0.5: particle 0 has start point, frames 1 and 2 and the
    // end point (3 segments); particles 1 and 2 start at frame 2 (1 segment each).
    d.DrawParticles(&data, view->m_pQuadric, 10.0f, 2.5f);
    EXPECT_EQ(data.displayTime, 2.5f);
    EXPECT_EQ(d.m_counts.trailSegments, 3 + 1 + 1);
    EXPECT_EQ(d.m_counts.spheres, 3);
    // A skip factor of 2 keeps particles 0 and 2 only.
    pref.m_nParticleSkip = 2;
    d.DrawParticles(&data, view->m_pQuadric, 10.0f, 2.5f);
    EXPECT_EQ(d.m_counts.trailSegments, 3 + 1);
    EXPECT_EQ(d.m_counts.spheres, 2);
}

// ---- section contour ----------------------------------------------------------------------

TEST_F(DrawTest, EachSectionPlaneCarriesItsContourIsoLineAndEntityEdges) {
    // 3 x 3 x 3 cells: entity 1 for x < 2, entity 2 (cast too) for x = 2; the cell (0, 0, 0)
    // is empty of metal (fill 0).
    GridSpec g;
    g.sizes[0] = {1, 2, 3};
    g.sizes[1] = {2, 3, 1};
    g.sizes[2] = {3, 1, 2};
    g.entity = [](int i, int, int) { return i < 2 ? 1 : 2; };
    g.entities = {{1, 1, 1, "a"}, {2, 1, 1, "b"}};
    FrameSpec f;
    f.grid[0] = GridValues(g, [](int i, int j, int k) { return i + j + k == 0 ? 0.0f : 1.0f; });
    f.grid[5] = GridValues(g, [](int i, int j, int k) { return float(600 + i + 10 * j + 100 * k); });
    Open(WriteProject(TestFolder("sections"), g, {f}));
    Show(0);
    doc->m_fCriticalValue = 0.5f;
    View(100, 100);
    CVXSection& s = doc->m_section;
    s.SetActive(1);
    s.SetCut(0, 0.5f); // cells of x index 0
    s.SetCut(1, 0.5f); // y index 0
    s.SetCut(2, 0.5f); // z index 0
    ASSERT_EQ(view->MakeCurrent(1), 1);
    view->RenderFrame();
    view->MakeCurrent(1);
    CDrawEntity& d = Drawer();
    d.Invalidate();
    d.DrawSectionPlanes(0);
    // Each plane has 9 cells, one of them (0, 0, 0) empty: 8 quads each.
    EXPECT_EQ(d.m_counts.sectionQuads, 3 * 8);
    // The empty cell's two in-layer neighbours on each plane give iso edges: 2 per plane.
    EXPECT_EQ(d.m_counts.isoSegments, 3 * 2);
    // Entity edges: none on the x plane (all entity 1); on the y and z planes the column x = 1
    // meets x = 2 along 3 cells, seen from both sides.
    EXPECT_EQ(d.m_counts.boundarySegments, 2 * 3 * 2);
    // The quads lie in their planes, coloured by their corners.
    for (float x : {0.5f})
        for (size_t v = 0; v < d.SectionQuads(0).Count(); ++v)
            EXPECT_EQ(d.SectionQuads(0).vertices[3 * v], x);
    // Single plane: the section's own axis only.
    s.m_state.clipDir = 1;
    d.DrawSectionPlanes(1);
    EXPECT_EQ(d.m_counts.sectionQuads, 8);
    // Final results 38 and 39 draw no section.
    doc->m_nMainType = 0;
    doc->m_nResultType = 38;
    d.DrawSectionPlanes(0);
    EXPECT_EQ(d.m_counts.sectionQuads, 8); // unchanged: the pass returned at once
}

} // namespace
} // namespace tn::view::test
