#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/meshdraw.h"
#include "setup/mesh/meshtestkit.h"
#include "setup/model/values/preference.h"

#include <gtest/gtest.h>

#include <array>

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

using meshkit::Add;

namespace {

// 96 x 96 pixels over -1..11 in x and y (8 pixels per unit), looking down -z; white
// background; colour material under a global ambient of 1 and no light, so a lit face
// shows its colour.
class MeshDraw : public testing::Test {
protected:
    static constexpr int S = 96;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(S, S, &error)) << error;
        glMatrixMode(GL_PROJECTION);
        glOrtho(-1, 11, -1, 11, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(0.0625f, 0.0625f, 0);
        const GLfloat ambient[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_DEPTH_TEST);
        Clear();
    }
    void Clear() {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::array<int, 3> At(float x, float y) {
        const auto px = ctx_.readRGBA();
        const int col = int((x + 1) * 8), row = S - 1 - int((y + 1) * 8);
        const uint8_t* p = px.data() + (size_t(row) * S + size_t(col)) * 4;
        return {p[0], p[1], p[2]};
    }
    bool Near(float x, float y, int R, int G, int B, int r = 2, int tol = 3) {
        const auto px = ctx_.readRGBA();
        const int col = int((x + 1) * 8), row = S - 1 - int((y + 1) * 8);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int c = col + dx, w = row + dy;
                if (c < 0 || w < 0 || c >= S || w >= S) continue;
                const uint8_t* p = px.data() + (size_t(w) * S + size_t(c)) * 4;
                if (std::abs(p[0] - R) <= tol && std::abs(p[1] - G) <= tol && std::abs(p[2] - B) <= tol) return true;
            }
        return false;
    }
    bool AllWhite() {
        for (uint8_t v : ctx_.readRGBA())
            if (v != 255) return false;
        return true;
    }
    tn::gl::OffscreenContext ctx_;
};

// A 10 x 10 x 10 mesh with a cast block of cells [2, 5) per axis.
struct Model {
    CGeomEntityPool pool;
    COrthoMesh mesh{&pool};
    CEntity* cast;
    Model() {
        cast = Add(pool, "cast", ENTITY_CAST, PART_CAVITY);
        cast->color = 0x0000FF; // red
        cast->displayFlags = 1;
        meshkit::Uniform(mesh, 10, 10, 10);
        mesh.fillBox(2, 2, 2, 5, 5, 5, cast->id);
    }
};

} // namespace

TEST_F(MeshDraw, OpacityDecidesWhetherAndHowFacesAreDrawn) {
    Model m;
    m.mesh.buildSurface(nullptr);
    m.cast->opacity = 0.5f; // truncated to 0: nothing at all
    m.mesh.DrawEntityCells(*m.cast, 0, 0, 0, 0);
    EXPECT_TRUE(AllWhite());

    m.cast->opacity = 100.0f;
    m.mesh.DrawEntityCells(*m.cast, 0, 1, 0, 0);
    EXPECT_EQ(At(3.5f, 3.5f), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(At(7.5f, 7.5f), (std::array<int, 3>{255, 255, 255}));

    Clear();
    m.cast->opacity = 50.0f; // alpha 100 of 255 over white
    m.mesh.DrawEntityCells(*m.cast, 0, 0, 0, 0);
    const auto c = At(3.5f, 3.5f);
    EXPECT_EQ(c[0], 255);
    // Without culling the bottom and the top face are both blended over the background.
    EXPECT_NEAR(c[1], 255.0 * (1 - 100 / 255.0) * (1 - 100 / 255.0), 3);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);

    Clear();
    m.cast->opacity = 100.0f;
    m.cast->visible = 0;
    m.mesh.DrawEntityCells(*m.cast, 0, 0, 0, 0);
    EXPECT_TRUE(AllWhite());
    // Fast moving: only the outline edges, in the entity colour.
    m.cast->visible = 1;
    m.mesh.DrawEntityCells(*m.cast, 1, 0, 0, 0);
    EXPECT_TRUE(Near(2.0f, 3.5f, 255, 0, 0));
    EXPECT_EQ(At(3.5f, 3.5f), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(MeshDraw, PiecesOfTheCastAfterTheLargestGetYellowBoxes) {
    for (int pieces : {1, 3}) {
        Clear();
        Model m;
        if (pieces == 3) {
            m.mesh.setCell(8, 8, 8, m.cast->id);
            m.mesh.setCell(8, 1, 8, m.cast->id);
        }
        m.mesh.buildSurface(nullptr);
        ASSERT_EQ(m.mesh.castParts.size(), size_t(pieces));
        glDisable(GL_LIGHTING);
        m.mesh.drawSegments();
        EXPECT_EQ(Near(9.0f, 8.5f, 255, 255, 153), pieces == 3);
        EXPECT_EQ(Near(9.0f, 1.5f, 255, 255, 153), pieces == 3);
        EXPECT_FALSE(Near(5.0f, 3.5f, 255, 255, 153)); // never around the largest
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 1.0f);
    }
}

TEST_F(MeshDraw, SectionCellsAreListedOncePerPlane) {
    Model m;
    const float corners[4] = {1, 0, 0, -5}; // x = 5 meets the cast only at corners (0 and below)
    m.mesh.updateSectionCells(corners);
    EXPECT_EQ(m.mesh.sectionCells, std::vector<int16_t>{-1});
    const float through[4] = {1, 0, 0, -2.5f};
    m.mesh.updateSectionCells(through);
    ASSERT_EQ(m.mesh.sectionCells.size(), 3u * 9u + 1u);
    EXPECT_EQ(m.mesh.sectionCells[0], 2);
    // The list is kept while the plane stays, whatever else changes.
    m.mesh.fillCells(0);
    m.mesh.updateSectionCells(through);
    EXPECT_EQ(m.mesh.sectionCells.size(), 28u);
    m.mesh.fillBox(2, 2, 2, 5, 5, 5, m.cast->id);
    m.mesh.drawSectionCells(through, 1);
    EXPECT_EQ(At(2.5f, 3.5f), (std::array<int, 3>{255, 0, 0}));
    EXPECT_TRUE(Near(3.0f, 3.5f, 0, 0, 0));
}

TEST_F(MeshDraw, SettingsBoxesAndBlocksInTheirColours) {
    glDisable(GL_LIGHTING);
    CMeshData d;
    d.domainMin = Float3(0, 0, 0);
    d.domainMax = Float3(10, 10, 10);
    d.modelMin = Float3(2, 2, 2);
    d.modelMax = Float3(6, 6, 6);
    d.displayFlags = 2 | 16;
    glColor3ub(1, 2, 3);
    DrawMeshBoxes(d);
    EXPECT_TRUE(Near(0.0f, 5.0f, 100, 215, 150));
    EXPECT_TRUE(Near(6.0f, 4.0f, 255, 235, 205));
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_NEAR(c[0] * 255, 1, 0.5); // the caller's colour is back

    Clear();
    CPreference::Instance().backgroundColor = 0xFFFFFF;
    CPreference::Instance().gradientBackground = 0;
    d.displayFlags = 8 | (256 << 5); // preview domain with its +Z face outlined, grey on white
    d.previewDomainMin = Float3(1, 1, 1);
    d.previewDomainMax = Float3(9, 9, 9);
    DrawMeshBoxes(d);
    EXPECT_TRUE(Near(1.0f, 5.0f, 51, 51, 51, 2, 2));

    Clear();
    CTnBlock t;
    for (int a = 0; a < 3; ++a)
        t.domainMax[a] = 10.0f;
    auto* fixedBlock = new CMeshBlock(0);
    fixedBlock->end = 4.0f;
    fixedBlock->fixed = 1;
    fixedBlock->cellCount = 2;
    fixedBlock->buildCells(true);
    fixedBlock->showCells = 0;
    auto* failed = new CMeshBlock(0);
    failed->start = 6.0f;
    failed->end = 8.0f;
    failed->startCellSize = 0.1f;
    failed->endCellSize = 1.0f;
    failed->buildCells(true);
    failed->showCells = 0;
    ASSERT_EQ(failed->state, 0);
    t.addBlock(failed);
    t.addBlock(fixedBlock); // current
    t.drawCurrentBlock();
    EXPECT_TRUE(AllWhite()); // display off
    t.displayOn = 1;
    t.drawCurrentBlock();
    EXPECT_TRUE(Near(8.0f, 5.0f, 255, 0, 0));
    EXPECT_TRUE(Near(4.0f, 5.0f, 51, 51, 51, 2, 2)); // the current block: grey on white
    CPreference::Instance().backgroundColor = 0xFFFFFF;
    CPreference::Instance().gradientBackground = 1;
}
