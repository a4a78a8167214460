#include "setup/dialogs/entitydraw.h"
#include "setup/dialogs/entitypick.h"
#include "setup/dialogs/testmesh.h"

#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"

#include <gtest/gtest.h>

#include <set>

// Mesa's software driver keeps the buffer of its GL_SELECT mode after the context is gone
// (the picking test renders in select mode). Built in, so the sanitizer build needs no
// options from the test runner.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

namespace {

using namespace entitydraw;

// 80 x 80 pixels over -10..10 in x and y (4 pixels per unit), depth -100..100, a white
// background and a global ambient of 1 with no light, so a lit surface shows its colour.
class EntityDrawTest : public testing::Test {
protected:
    static constexpr int S = 80;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(S, S, &error)) << error;
        glMatrixMode(GL_PROJECTION);
        glOrtho(-10, 10, -10, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(0.125f, 0.125f, 0); // lines along the axes through pixel centres
        const GLfloat ambient[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glEnable(GL_DEPTH_TEST);
        Clear();
    }
    void Clear() {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Pixel at model (x, y).
    std::array<int, 4> At(float x, float y) {
        px_ = ctx_.readRGBA();
        const int col = int((x + 10) * 4), row = S - 1 - int((y + 10) * 4);
        const uint8_t* p = px_.data() + (size_t(row) * S + col) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Whether any pixel within `r` pixels of model (x, y) has colour (R, G, B).
    bool Near(float x, float y, int R, int G, int B, int r = 2) {
        px_ = ctx_.readRGBA();
        const int col = int((x + 10) * 4), row = S - 1 - int((y + 10) * 4);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int c = col + dx, w = row + dy;
                if (c < 0 || w < 0 || c >= S || w >= S) continue;
                const uint8_t* p = px_.data() + (size_t(w) * S + c) * 4;
                if (p[0] == R && p[1] == G && p[2] == B) return true;
            }
        return false;
    }
    // Draws and checks that the GL state is as before.
    void Draw(const CEntity& e, bool edgesOnly = false, bool twoSided = false, int pass = 0,
              uint32_t highlight = 0x00FF00) {
        const tn::gl::GlState before = tn::gl::GlState::Capture();
        draw(e, edgesOnly, twoSided, pass, highlight);
        EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    }
    static std::unique_ptr<CEntity> Entity(std::unique_ptr<CTriMesh> shape, int mode, uint32_t color) {
        auto e = std::make_unique<CEntity>();
        e->name = "Part";
        e->addShape(std::move(shape));
        e->setDisplayMode(mode);
        e->color = color;
        return e;
    }
    tn::gl::OffscreenContext ctx_;
    std::vector<uint8_t> px_;
};

using Px = std::array<int, 4>;

TEST_F(EntityDrawTest, OpaqueSurfaceInItsColourAndStateKept) {
    auto e = Entity(testmesh::Cube(5), 3, 0x3080C0); // "Surface Only"
    Draw(*e);
    const Px c = At(0, 0);
    EXPECT_EQ(c[0], 0xC0);
    EXPECT_EQ(c[1], 0x80);
    EXPECT_EQ(c[2], 0x30);
    EXPECT_EQ(At(8, 8)[0], 255); // outside the cube
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
}

TEST_F(EntityDrawTest, NothingDrawnWhenHiddenOrTruncatedOpacityZero) {
    struct Case {
        int visible;
        float opacity;
    } cases[] = {{0, 100.0f}, {1, 0.5f}, {1, 0.0f}};
    for (const Case& c : cases) {
        Clear();
        auto e = Entity(testmesh::Cube(5), 3, 0x000000);
        e->visible = c.visible;
        e->opacity = c.opacity;
        e->selected = 1; // not even a selected one
        Draw(*e);
        EXPECT_EQ(At(0, 0), (Px{255, 255, 255, 255})) << c.visible << " " << c.opacity;
    }
}

TEST_F(EntityDrawTest, TranslucentWithAlphaTwiceTheOpacity) {
    // Black over white: the result shows 255 x (1 - alpha / 255).
    struct Case {
        float opacity;
        int shown;
    } cases[] = {{99.9f, 255 - 198}, {50.0f, 255 - 100}, {100.0f, 0}};
    for (const Case& c : cases) {
        Clear();
        auto e = Entity(testmesh::Square(5), 3, 0x000000);
        e->opacity = c.opacity;
        Draw(*e);
        EXPECT_NEAR(At(0, 0)[0], c.shown, 1) << c.opacity;
    }
    // Translucent surfaces leave the depth buffer alone: a surface behind still shows.
    Clear();
    auto front = Entity(testmesh::Square(5, 10), 3, 0x000000);
    front->opacity = 50.0f;
    Draw(*front);
    auto back = Entity(testmesh::Square(5, -10), 3, 0x0000FF);
    Draw(*back);
    EXPECT_EQ(At(0, 0)[0], 255);
    EXPECT_EQ(At(0, 0)[1], 0);
}

TEST_F(EntityDrawTest, SelectedDrawnOverEverythingInHighlightColour) {
    auto cover = Entity(testmesh::Square(8, 50), 3, 0xFF0000);
    Draw(*cover);
    ASSERT_EQ(At(0, 0)[2], 255);
    auto e = Entity(testmesh::Cube(5), 3, 0x000000);
    e->selected = 1;
    Draw(*e, false, false, 0, 0x10E020);
    EXPECT_EQ(At(0, 0), (Px{0x20, 0xE0, 0x10, 255}));
    // Highlighted draws the same, also in the second pass of a two-sided redraw.
    Clear();
    e->selected = 0;
    e->highlighted = 1;
    Draw(*e, false, true, 1, 0x0000FF);
    EXPECT_EQ(At(0, 0)[0], 255);
    EXPECT_EQ(At(0, 0)[1], 0);
}

TEST_F(EntityDrawTest, EdgesByFlags) {
    // "Edge Only": the outline in the entity's colour, no diagonal, no surface.
    auto e = Entity(testmesh::Square(5), 4, 0x0000FF);
    Draw(*e);
    EXPECT_TRUE(Near(5, 0, 255, 0, 0));
    EXPECT_TRUE(Near(0, -5, 255, 0, 0));
    EXPECT_FALSE(Near(1, 1, 255, 0, 0));
    // "Edge All": the diagonal too.
    Clear();
    e->setDisplayMode(0);
    Draw(*e);
    EXPECT_TRUE(Near(1, 1, 255, 0, 0));
    // "Surface with Edge": black edges over the surface (pushed back by polygon offset).
    Clear();
    e->setDisplayMode(1);
    Draw(*e);
    EXPECT_TRUE(Near(5, 0, 0, 0, 0));
    EXPECT_EQ(At(2, 1)[0], 255);
    EXPECT_EQ(At(2, 1)[1], 0);
    // Edges only for a moving view: feature edges in the colour even over surfaces' flags.
    Clear();
    Draw(*e, true);
    EXPECT_TRUE(Near(5, 0, 255, 0, 0));
    EXPECT_EQ(At(2, 1), (Px{255, 255, 255, 255}));
    // Second pass of a two-sided redraw: nothing for an unselected entity.
    Clear();
    Draw(*e, false, true, 1);
    EXPECT_EQ(At(2, 1), (Px{255, 255, 255, 255}));
    EXPECT_FALSE(Near(5, 0, 0, 0, 0));
}

TEST_F(EntityDrawTest, FeatureEdgesSkipFlatDiagonalsButKeepCreases) {
    // Seen along the cube's diagonal direction the creases show; the face diagonals do not.
    auto e = Entity(testmesh::Cube(5), 4, 0x0000FF);
    Draw(*e);
    EXPECT_TRUE(Near(5, 0, 255, 0, 0));
    EXPECT_FALSE(Near(1, 1, 255, 0, 0));
    EXPECT_FALSE(Near(-1, 1, 255, 0, 0));
}

TEST_F(EntityDrawTest, VerticesAsPoints) {
    auto e = Entity(testmesh::Square(5), 5, 0x0000FF); // "Vertex Only"
    Draw(*e);
    EXPECT_TRUE(Near(5, 5, 255, 0, 0, 1));
    EXPECT_FALSE(Near(0, 0, 255, 0, 0, 3));
}

TEST_F(EntityDrawTest, MarkedTrianglesRedWithMagentaOutline) {
    auto shape = testmesh::Square(5);
    shape->boxFaces = {0}; // the lower right half
    auto e = Entity(std::move(shape), 4, 0x000000);
    e->displayFlags |= kFlagMarked;
    Draw(*e);
    EXPECT_EQ(At(3, -3)[0], 255);
    EXPECT_EQ(At(3, -3)[1], 0);
    EXPECT_EQ(At(-3, 3), (Px{255, 255, 255, 255}));
    // The shared diagonal is outline (magenta) and so are the picked half's open sides;
    // the other half's open sides are plain (black) edges.
    EXPECT_TRUE(Near(0, 0, 255, 0, 255));
    EXPECT_TRUE(Near(-5, 0, 0, 0, 0));
}

TEST_F(EntityDrawTest, OrientationCheckShowsFrontBlueAndBackRed) {
    auto e = Entity(testmesh::Square(5), 3, 0x000000);
    e->displayFlags |= kFlagOrientation;
    Draw(*e);
    EXPECT_EQ(At(0, 0)[0], 102);
    EXPECT_EQ(At(0, 0)[1], 153);
    EXPECT_EQ(At(0, 0)[2], 255);
    // Wound the other way, the viewer sees its back.
    Clear();
    auto flipped = testmesh::Square(5);
    for (TriFace& t : flipped->triangles)
        std::swap(t.v[1], t.v[2]);
    auto b = Entity(std::move(flipped), 3, 0x000000);
    b->displayFlags |= kFlagOrientation;
    Draw(*b);
    EXPECT_EQ(At(0, 0)[0], 255);
    EXPECT_EQ(At(0, 0)[1], 0);
}

TEST_F(EntityDrawTest, BoundingBoxAndCoilPipe) {
    auto e = Entity(testmesh::Cube(5), 3, 0);
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    glColor3ub(0, 0, 255);
    drawBoundingBox(*e);
    glColor4f(1, 1, 1, 1);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    EXPECT_TRUE(Near(5, 0, 0, 0, 255));
    EXPECT_TRUE(Near(-5, 3, 0, 0, 255));
    EXPECT_EQ(At(0, 0), (Px{255, 255, 255, 255}));

    // A coil draws its pipe (a tube along z) under its transform: a ring around (2, 0).
    Clear();
    CEntityCoil coil;
    coil.pipe->dims[0] = 2.0f;
    coil.pipe->dims[1] = 4.0f;
    coil.pipe->dims[2] = 3.0f;
    coil.transform.m[12] = 2.0f;
    coil.color = 0x00FF00;
    coil.setDisplayMode(3);
    Draw(coil);
    EXPECT_EQ(At(5, 0)[1], 255);
    EXPECT_EQ(At(5, 0)[0], 0);
    EXPECT_EQ(At(2, 0), (Px{255, 255, 255, 255})); // the hole
    EXPECT_EQ(At(-3, 0), (Px{255, 255, 255, 255}));
}

class EntityPickTest : public EntityDrawTest {};

TEST_F(EntityPickTest, NamesCornersThenVerticesAndResolvesThem) {
    auto e = Entity(testmesh::Square(5), 1, 0);
    e->addShape(testmesh::Cube(2));
    e->setBounds(Float3(-5, -5, -2), Float3(5, 5, 2));

    GLuint buffer[4096];
    glSelectBuffer(4096, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    int32_t counter = 100;
    entitypick::drawPointsForPicking(*e, counter);
    const GLint hits = glRenderMode(GL_RENDER);
    EXPECT_EQ(counter, 100 + 8 + 4 + 8);
    EXPECT_EQ(e->firstCornerName, 100);
    EXPECT_EQ(e->lastCornerName, 107);
    EXPECT_EQ(e->firstPointName, 108);
    EXPECT_EQ(e->lastPointName, 119);
    EXPECT_EQ(e->shapes[0]->firstName, 108);
    EXPECT_EQ(e->shapes[0]->lastName, 111);
    EXPECT_EQ(e->shapes[1]->firstName, 112);

    // Every point is a hit of its own name.
    ASSERT_EQ(hits, 20);
    std::set<GLuint> names;
    for (GLint h = 0, at = 0; h < hits; ++h) {
        ASSERT_EQ(buffer[at], 1u);
        names.insert(buffer[at + 3]);
        at += 4;
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(*names.begin(), 100u);
    EXPECT_EQ(*names.rbegin(), 119u);

    entitypick::PickedPoint p;
    ASSERT_TRUE(entitypick::getPickedPoint(*e, 102, p));
    EXPECT_EQ(p.value, 2);
    EXPECT_EQ(p.p.x, 5.0f);
    EXPECT_EQ(p.p.y, 5.0f);
    EXPECT_EQ(p.p.z, -2.0f);
    ASSERT_TRUE(entitypick::getPickedPoint(*e, 110, p));
    EXPECT_EQ(p.p.x, 5.0f);
    EXPECT_EQ(p.value, 12); // the vertex's tag
    ASSERT_TRUE(entitypick::getPickedPoint(*e, 119, p));
    EXPECT_EQ(p.p.z, 2.0f);
    EXPECT_FALSE(entitypick::getPickedPoint(*e, 99, p));
    EXPECT_FALSE(entitypick::getPickedPoint(*e, 120, p));
    e->visible = 0;
    EXPECT_FALSE(entitypick::getPickedPoint(*e, 102, p));
}

TEST_F(EntityPickTest, DrawPointsOnlyWhenVisible) {
    auto e = Entity(testmesh::Square(5), 1, 0);
    glColor3ub(0, 0, 255);
    glBegin(GL_POINTS);
    entitypick::drawPoints(*e);
    glEnd();
    EXPECT_TRUE(Near(-5, 5, 0, 0, 255, 1));
    Clear();
    e->visible = 0;
    glBegin(GL_POINTS);
    entitypick::drawPoints(*e);
    glEnd();
    EXPECT_FALSE(Near(-5, 5, 0, 0, 255, 1));
}

} // namespace
