// Eject pins and leak paths of the current project in the result view's frame.
#include "view/render/render_testutil.h"

namespace tn::view::test {
namespace {

GridSpec Block() {
    GridSpec g;
    g.sizes[0] = {10, 10};
    g.sizes[1] = {8, 8, 8};
    g.sizes[2] = {6};
    g.entity = [](int, int, int) { return 1; };
    g.entities = {{1, 1, 1, "casting"}};
    return g;
}

using PinView = ProjectTest;

// True when a pixel within two of (x, y) is cyan: no red, green and blue both lit.
bool CyanNear(const std::vector<uint8_t>& px, int w, int h, double x, double y) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int cx = int(x) + dx, cy = int(y) + dy;
            if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
            const uint8_t* p = Pixel(px, w, cx, cy);
            if (p[0] < 40 && p[1] > 90 && p[2] > 90 && std::abs(int(p[1]) - int(p[2])) < 30) return true;
        }
    return false;
}

TEST_F(PinView, ShownPinsDrawAsArrowsOnTheModelAndTheLeakPathsComeFromTheProject) {
    const GridSpec g = Block();
    FrameSpec f;
    f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
    f.grid[5] = GridValues(g, [](int, int, int) { return 600.0f; });
    Open(WriteProject(TestFolder("pinview"), g, {f}));
    Show(0);
    OffscreenView& v = View(400, 300);
    CEjectPinSet& set = *theResultProject->ejectPins;
    set.m_ejectDirection = 4; // -Z: the arrow stands on the top face
    CEjectPin* pin = set.AddPin();
    pin->m_position[0] = 10;
    pin->m_position[1] = 12;
    pin->m_position[2] = 6;
    pin->m_selected = 1;
    set.m_ejectCenter[0] = set.m_ejectCenter[1] = -500; // far outside the picture
    v.Frame();
    const float s = v.m_transform.m_scaleFactor * 2.0f * 0.007f;
    const float onShaft[3] = {10, 12, 6 + 7 * s};
    double x = 0, y = 0;
    ASSERT_TRUE(v.Project(onShaft, x, y));
    EXPECT_FALSE(CyanNear(v.Frame(), 400, 300, x, y)) << "pins hidden";
    v.m_bShowEjectPins = 1;
    EXPECT_TRUE(CyanNear(v.Frame(), 400, 300, x, y)) << "the selected pin's shaft";
    pin->m_visible = 0;
    EXPECT_FALSE(CyanNear(v.Frame(), 400, 300, x, y)) << "a hidden pin";

    // The leak paths and machined parts the analysis left in the project.
    EXPECT_EQ(v.GetLeakGeometry(), nullptr);
    theResultProject->leakCentres = {{1, 2, 3}, {1, 2, 3}};
    theResultProject->leakEnds = {{4, 5, 6}, {7, 8, 9}};
    theResultProject->leakEndMedia = {1, 2};
    theResultProject->leakSurfaces.push_back({"part.stl", std::vector<float>(9, 1.0f), {}, 0xFF6464});
    const LeakGeometry* leak = v.GetLeakGeometry();
    ASSERT_NE(leak, nullptr);
    ASSERT_EQ(leak->segments.size(), 2u);
    EXPECT_EQ(leak->segments[1].end[2], 9.0f);
    EXPECT_EQ(leak->segments[1].kind, 2);
    ASSERT_EQ(leak->parts.size(), 1u);
    EXPECT_EQ(leak->parts[0].color, 0xFF6464u);
}

} // namespace
} // namespace tn::view::test
