// The section view's picture drawn off screen: pixels at chosen cells.
#include "grid/core/sectionscene.h"

#include "grid/core/meshdoc.h"
#include "grid/core/sectioncamera.h"
#include "grid/core/sectionstate.h"
#include "platform/gl/offscreen.h"

#include <gtest/gtest.h>

namespace tn::grid::test {
namespace {

constexpr int kWidth = 240, kHeight = 180;

struct Scene : testing::Test {
    tn::gl::OffscreenContext gl;
    CMEDocCore doc;
    C2DStatus section;
    CSectionCamera camera;
    CellList selection;
    SectionScene scene;

    void SetUp() override {
        std::string why;
        ASSERT_TRUE(gl.create(kWidth, kHeight, &why)) << why;
        doc.grid = std::make_unique<COrtho>();
        COrtho& g = *doc.grid;
        ASSERT_TRUE(g.Allocate(4, 3, 2));
        g.size[0] = {1, 2, 1, 3};
        g.size[1] = {2, 1, 3};
        g.size[2] = {1, 4};
        g.AccumulateNodes();
        // Section k = 0 seen from Forward (h = i, v = j): entity 1 + (i + j) % 3.
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t j = 0; j < 3; ++j)
                for (int32_t k = 0; k < 2; ++k)
                    g.Cell(i, j, k) = 1 + (i + j) % 3;
        doc.entities = {AirRecord()};
        const uint32_t colours[3] = {0x0000C0, 0x00A000, 0xB00000};
        for (int e = 1; e <= 3; ++e) {
            MeshEntityRecord r;
            r.number = e;
            r.name = "E" + std::to_string(e);
            r.colour = colours[e - 1];
            doc.entities.push_back(r);
        }
        doc.showAxis = doc.showLogo = false;
        section.Attach(&g);
        section.SetDirection(5);
        camera.direction = 5;
        camera.Resize(kWidth, kHeight);
        camera.FitToWindow(&g);
        scene.doc = &doc;
        scene.section = &section;
        scene.camera = &camera;
        scene.selection = &selection;
        scene.renderFlags = 0x1;
        scene.crossHair = false;
        scene.pickColour = 0x00FFFF; // yellow
    }
    // RGB at the middle of cell (h, v) of the section.
    uint32_t At(int32_t h, int32_t v) {
        DrawScene(scene);
        const std::vector<uint8_t> rgba = gl.readRGBA();
        const COrtho& g = *doc.grid;
        const int ah = section.Axis(0), av = section.Axis(1);
        const float ch = (g.node[ah][size_t(h)] + g.node[ah][size_t(h) + 1]) / 2 - section.centre[ah];
        const float cv = (g.node[av][size_t(v)] + g.node[av][size_t(v) + 1]) / 2 - section.centre[av];
        const WindowPoint p = camera.SectionToWindow(ch, cv);
        const uint8_t* px = &rgba[(size_t(p.y) * kWidth + size_t(p.x)) * 4];
        return uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
    }
};

TEST_F(Scene, CellsShowTheirEntitiesLocksAndVisibility) {
    section.current[0] = 3, section.current[1] = 2; // the current cell in the pick colour
    EXPECT_EQ(At(3, 2), 0x00FFFFu);
    for (int32_t h = 0; h < 3; ++h)
        for (int32_t v = 0; v < 2; ++v)
            EXPECT_EQ(At(h, v), doc.entities[size_t(1 + (h + v) % 3)].colour) << h << " " << v;
    doc.entities[2].locked = 1;
    doc.entities[3].visible = 0;
    EXPECT_EQ(At(1, 0), 0xC0C0C0u);  // entity 2: grey
    EXPECT_EQ(At(2, 0), 0xFFFFFFu);  // entity 3: not drawn
    EXPECT_EQ(At(0, 0), 0x0000C0u);
    // With a selection the selected cells take the pick colour, the current cell its own.
    doc.entities[2].locked = 0;
    doc.entities[3].visible = 1;
    selection = {{0, 0}, {2, 1}};
    EXPECT_EQ(At(0, 0), 0x00FFFFu);
    EXPECT_EQ(At(2, 1), 0x00FFFFu);
    EXPECT_EQ(At(3, 2), doc.entities[size_t(1 + 5 % 3)].colour);
}

// Seen from the other side the picture is mirrored; the section's other layer shows as it is.
TEST_F(Scene, DirectionsMirrorAndTurnThePicture) {
    section.current[0] = 3, section.current[1] = 2;
    const auto leftHalf = [&](int32_t h, int32_t v) {
        const COrtho& g = *doc.grid;
        const float ch = (g.node[0][size_t(h)] + g.node[0][size_t(h) + 1]) / 2 - section.centre[0];
        const float cv = (g.node[1][size_t(v)] + g.node[1][size_t(v) + 1]) / 2 - section.centre[1];
        return camera.SectionToWindow(ch, cv).x < kWidth / 2;
    };
    EXPECT_TRUE(leftHalf(0, 0));
    section.SetDirection(4);
    camera.direction = 4;
    EXPECT_FALSE(leftHalf(0, 0));
    EXPECT_EQ(At(0, 0), 0x0000C0u); // the same cell, now on the right
    doc.grid->Cell(0, 0, 1) = 3;
    section.MoveSection(1);
    EXPECT_EQ(At(0, 0), 0xB00000u);
}

TEST_F(Scene, EdgesBetweenMaterialsAndEveryGridLine) {
    scene.lineColour = 0x000000;
    doc.entities[1].colour = doc.entities[2].colour = doc.entities[3].colour = 0xFFFFFF;
    section.current[0] = 3, section.current[1] = 2;
    // Column i = 0 all entity 1 in rows 0 and 1 if the values match: make rows 0, 1 of h 0 equal.
    doc.grid->Cell(0, 1, 0) = doc.grid->Cell(0, 0, 0);
    const auto darkNear = [&](float h, float v) {
        DrawScene(scene);
        const std::vector<uint8_t> rgba = gl.readRGBA();
        const WindowPoint p = camera.SectionToWindow(h, v);
        int dark = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint8_t* px = &rgba[(size_t(p.y + dy) * kWidth + size_t(p.x + dx)) * 4];
                dark += px[0] < 64 && px[1] < 64 && px[2] < 64;
            }
        return dark > 0;
    };
    const COrtho& g = *doc.grid;
    const float cx = section.centre[0], cy = section.centre[1];
    const float midH0 = (g.node[0][0] + g.node[0][1]) / 2 - cx;
    // The line between (0, 0) and (0, 1), both entity 1; the line between (0, 1) and (0, 2),
    // entities 1 and 3.
    const float same = g.node[1][1] - cy, differ = g.node[1][2] - cy;
    scene.renderFlags = 0x3;
    EXPECT_FALSE(darkNear(midH0, same));
    EXPECT_TRUE(darkNear(midH0, differ));
    scene.renderFlags = 0x7; // Edge All wins
    EXPECT_TRUE(darkNear(midH0, same));
    EXPECT_TRUE(darkNear(g.node[0][4] - cx, (g.node[1][0] + g.node[1][1]) / 2 - cy)); // the border
}

TEST(SceneText, StatusLineNumbersRightAlignedInThreeCharacters) {
    CMEDocCore doc;
    doc.grid = std::make_unique<COrtho>();
    ASSERT_TRUE(doc.grid->Allocate(10, 20, 30, 1));
    for (float& s : doc.grid->size[0])
        s = 2;
    doc.grid->AccumulateNodes();
    doc.grid->Translate({-5, 0.25f, 100});
    MeshEntityRecord shell;
    shell.number = 1;
    shell.name = "Shell";
    shell.mainType = 1;
    shell.subType = 1;
    doc.entities = {AirRecord(), shell};
    C2DStatus s;
    s.Attach(doc.grid.get());
    EXPECT_EQ(BuildStatusText(doc, s), "Shell (CAST-CAVITY)  x =  1 ( 10), y =  1 ( 20), z =  1 ( 30)  (-5, 0.25, 100)  ");
    s.current[0] = 3;
    EXPECT_NE(BuildStatusText(doc, s).find("x =  4 ( 10)"), std::string::npos);
    EXPECT_NE(BuildStatusText(doc, s).find("(1, 0.25, 100)"), std::string::npos);
    EXPECT_EQ(BuildStatusText(doc, C2DStatus{}), "");
    EXPECT_TRUE(DarkTextOn(0xFFFFFF));
    EXPECT_FALSE(DarkTextOn(0x202020));
}

} // namespace
} // namespace tn::grid::test
