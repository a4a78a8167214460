// The 3-D view's arithmetic (selection rule, clip plane, camera, measuring texts, section
// steps) and its pictures drawn into the EGL memory target.
#include "setup/view/geomviewcore.h"

#include "setup/process/cyclic.h"
#include "setup/view/cyclicpreview.h"
#include "setup/view/sectionposition.h"

#include "common/gl/glyphface.h"
#include "common/gl/measure.h"
#include "libs/viewpoint/viewpoint.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "platform/tnbase/subject.h"
#include "setup/dialogs/testmesh.h"
#include "setup/grid/orthogrid.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/vents/pinvent.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace tn::setup;

namespace {

SelectBuffer Records(std::initializer_list<std::initializer_list<uint32_t>> records) {
    // Each record: min depth, then names (max depth = min depth).
    SelectBuffer b;
    size_t at = 0;
    for (const auto& r : records) {
        auto it = r.begin();
        const uint32_t depth = *it++;
        b.words[at++] = uint32_t(r.size() - 1);
        b.words[at++] = depth;
        b.words[at++] = depth;
        for (; it != r.end(); ++it)
            b.words[at++] = *it;
    }
    return b;
}

TEST(GeomViewSelect, NearestMinimumDepthWinsEarliestOnTie) {
    struct Case {
        SelectBuffer buffer;
        int hits;
        bool found;
        uint32_t last;
    };
    const Case cases[] = {
        {Records({{500, 0xFFFFFFFF, 1}, {200, 0xFFFFFFFF, 2}}), 2, true, 2}, // nearer wins
        {Records({{200, 0xFFFFFFFF, 3}, {200, 0xFFFFFFFF, 4}}), 2, true, 3}, // tie: earlier
        {Records({{0xF0000000, 7}, {0x10000000, 8}}), 2, true, 8},           // unsigned compare
        {Records({{200, 1}}), -1, false, 0},                                 // overflow
        {Records({}), 0, false, 0},
    };
    for (const Case& c : cases) {
        const SelectHit hit = SelectWinner(c.buffer, c.hits);
        EXPECT_EQ(hit.found, c.found);
        if (c.found) {
            EXPECT_EQ(hit.lastName, c.last);
        }
    }
    // A record that claims more names than the buffer holds finds nothing.
    SelectBuffer broken;
    broken.words[0] = 600;
    EXPECT_FALSE(SelectWinner(broken, 1).found);
}

bool Keeps(const double eq[4], float x, float y, float z) {
    return eq[0] * x + eq[1] * y + eq[2] * z + eq[3] >= 0;
}

TEST(GeomViewClipPlane, WorkedExamples) {
    CClipPlane clip;
    const float mn[3] = {0, 0, 0}, mx[3] = {100, 50, 20};
    ASSERT_TRUE(clip.OnSectionCommand(32871, mn, mx)); // Active takes the box
    EXPECT_TRUE(clip.active);
    EXPECT_FLOAT_EQ(clip.size, 140.0f);
    EXPECT_FLOAT_EQ(clip.centre[0], 50.0f);
    EXPECT_FLOAT_EQ(clip.centre[1], 25.0f);
    EXPECT_FLOAT_EQ(clip.centre[2], 10.0f);

    double eq[4];
    clip.GetAxisPlaneEquation(0, eq);
    EXPECT_TRUE(Keeps(eq, 0, 0, 0)); // offset 0 cuts nothing away
    clip.offsets[0] = 30;
    clip.GetAxisPlaneEquation(0, eq);
    EXPECT_TRUE(Keeps(eq, 31, 0, 0));
    EXPECT_FALSE(Keeps(eq, 29, 0, 0));
    clip.OnSectionCommand(32866, mn, mx); // Flip
    clip.GetAxisPlaneEquation(0, eq);
    EXPECT_TRUE(Keeps(eq, 29, 0, 0));
    EXPECT_FALSE(Keeps(eq, 31, 0, 0));

    clip.offsets[0] = 2;
    clip.Step(-5);
    EXPECT_FLOAT_EQ(clip.offsets[0], 0.0f);
    clip.Step(500);
    EXPECT_FLOAT_EQ(clip.offsets[0], 100.0f);

    // Free mode from axis y at offset 10: the plane y = 10 with its normal along y.
    clip.OnSectionCommand(32864, mn, mx);
    clip.offsets[1] = 10;
    clip.OnSectionCommand(32870, mn, mx);
    EXPECT_EQ(clip.mode, 1);
    clip.GetFreePlaneEquation(eq);
    EXPECT_NEAR(eq[0], 0, 1e-6);
    EXPECT_NEAR(std::abs(eq[1]), 1, 1e-6);
    EXPECT_NEAR(eq[2], 0, 1e-6);
    EXPECT_NEAR(eq[1] * 10 + eq[3], 0, 1e-4);
    // Reset in free mode: the normal back along x through the centre.
    clip.OnSectionCommand(32869, mn, mx);
    clip.GetFreePlaneEquation(eq);
    EXPECT_NEAR(std::abs(eq[0]), 1, 1e-6);
    EXPECT_NEAR(eq[0] * 50 + eq[3], 0, 1e-4);
    // An inactive plane writes nothing.
    clip.active = false;
    double untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(clip.GetFreePlaneEquation(untouched), 1);
    EXPECT_EQ(untouched[0], 7);
}

TEST(GeomViewCamera, FitZoomWindowAndStandardViews) {
    CGeomCamera cam;
    cam.SetClientSize(0, 0); // a zero-width client counts as 1 wide
    EXPECT_EQ(cam.width, 1);
    EXPECT_TRUE(std::isfinite(cam.aspect));

    cam.SetClientSize(200, 100);
    const float zero[3] = {5, 5, 5};
    cam.FitToModel(zero, zero); // an empty box fits as d = 1
    EXPECT_FLOAT_EQ(cam.nearPlane, 1.0f);
    EXPECT_FLOAT_EQ(cam.farPlane, 7.0f);
    EXPECT_FLOAT_EQ(cam.zoom, 0.8f);
    const ViewVolume v = cam.ComputeVolume();
    EXPECT_FLOAT_EQ(v.top - v.bottom, 1.6f); // the shorter side shows 2 z
    EXPECT_FLOAT_EQ(v.right - v.left, 3.2f);

    cam.halfWidth = 1.6f;
    cam.halfHeight = 0.8f;
    EXPECT_FALSE(cam.ZoomWindow(10, 10, 12, 50)); // 2 pixels wide: nothing
    EXPECT_FALSE(cam.ZoomWindow(10, 10, 50, 12));
    EXPECT_FLOAT_EQ(cam.zoom, 0.8f);
    EXPECT_TRUE(cam.ZoomWindow(100, 25, 150, 75));
    EXPECT_FLOAT_EQ(cam.zoom, 0.4f);
    EXPECT_NEAR(cam.panX, 25 * 1.6f * 2 / 200, 1e-6);

    cam.ZoomBy(-1);
    EXPECT_NEAR(cam.zoom, 0.4f / 1.05f, 1e-6);
    cam.ZoomBy(2);
    EXPECT_NEAR(cam.zoom, 0.4f / 1.05f * 1.1f, 1e-6);

    for (int id = 32808; id <= 32813; ++id) {
        cam.projection = 0;
        ASSERT_TRUE(cam.StandardViewpoint(id, false));
        EXPECT_EQ(cam.projection, 1);
        const float* m = cam.trackball.rotation.m;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                float dot = 0;
                for (int k = 0; k < 3; ++k)
                    dot += m[4 * a + k] * m[4 * b + k];
                EXPECT_FLOAT_EQ(dot, a == b ? 1.0f : 0.0f) << id;
            }
    }
    // North looks from +y with world -z up the screen: world +y comes out of the screen.
    cam.StandardViewpoint(32808, false);
    EXPECT_FLOAT_EQ(cam.trackball.rotation.m[4 * 1 + 2], 1.0f);

    // The animated switch: orthographic only at its tenth frame; a second one is ignored.
    cam.projection = 0;
    ASSERT_TRUE(cam.StandardViewpoint(32812, true));
    EXPECT_FALSE(cam.StandardViewpoint(32813, true));
    int frames = 1;
    while (!cam.AnimationStep()) {
        EXPECT_EQ(cam.projection, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(cam.projection, 1);
    EXPECT_TRUE(cam.trackball.rotation.IsIdentity() || std::abs(cam.trackball.rotation.m[0] - 1) < 1e-5);

    // Previous view: once after a save, then consumed.
    cam.zoom = 3;
    cam.SavePreviousView();
    cam.zoom = 9;
    EXPECT_TRUE(cam.RestorePreviousView());
    EXPECT_FLOAT_EQ(cam.zoom, 3.0f);
    EXPECT_FALSE(cam.RestorePreviousView());
}

TEST(GeomViewCamera, TiltingPreviewSweepsAndPutsTheViewBack) {
    CGeomCamera cam;
    cam.StandardViewpoint(32812, false); // identity
    cam.panX = 5;
    const float rc[3] = {1, 2, 3}, mn[3] = {0, 0, 0}, mx[3] = {10, 20, 30};
    int frames = 0;
    float angleAfter9 = 0;
    while (cam.TiltStep(0, 50, rc, mn, mx)) {
        ++frames;
        EXPECT_FLOAT_EQ(cam.centre[2], 3.0f);
        EXPECT_EQ(cam.panX, 0.0f);
        // The turn about x so far: the angle between the model's y axis and the screen's.
        angleAfter9 = std::atan2(cam.trackball.rotation.m[6], cam.trackball.rotation.m[5]) * 180 / 3.1415927f;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_NEAR(std::abs(angleAfter9), 40.0f, 1e-3); // start 0, then eight tenths of 50
    EXPECT_TRUE(cam.trackball.rotation.IsIdentity() || std::abs(cam.trackball.rotation.m[5] - 1) < 1e-6);
    EXPECT_FLOAT_EQ(cam.centre[2], 15.0f); // back at the model box's centre
    // A sweep of 10 degrees or less ends at once.
    EXPECT_FALSE(cam.TiltStep(20, 30, rc, mn, mx));
    EXPECT_FLOAT_EQ(cam.centre[0], 5.0f);
}

TEST(GeomViewMeasure, TextsInMillimetresAndInches) {
    struct Case {
        int mode;
        std::vector<MeasurePoint> points;
        bool inch;
        const char* text;
    };
    const Case cases[] = {
        {2, {{0, 0, 0}}, true, "Distance = 0(in) (dx = 0, dy = 0, dz = 0)"},
        {2, {{0, 0, 0}, {25.4f, 0, 0}}, true, "Distance = 1(in) (dx = 1, dy = 0, dz = 0)"},
        {2, {{0, 0, 0}, {3, 4, 0}}, false, "Distance = 5(mm) (dx = 3, dy = 4, dz = 0)"},
        {1, {{25.4f, 1, 2}}, true, "Vertex Coordinate = (25.4, 1, 2)"},
        {3, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}, false, "Angle = 90 degree"},
        {4, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, false, "Radius = 1(mm)"},
        {6, {{1, 2, 3}}, true, "Center Vertex Coordinate = (1, 2, 3)"},
        {8, {{0, 0, 0}, {50.8f, 0, 0}}, true, "Center of Segment = (25.4, 0, 0), d/2 = 1(in)"},
        {8, {{0, 0, 0}}, false, ""},
    };
    for (const Case& c : cases) {
        CMeasure m;
        m.SetMode(c.mode);
        for (const auto& p : c.points)
            m.addPoint(p);
        EXPECT_EQ(FormatMeasureText(m, c.inch, c.inch ? "in" : "mm"), c.text) << c.mode;
    }
    // A third point in distance mode starts a new pair.
    CMeasure m;
    m.SetMode(2);
    for (const MeasurePoint& p : {MeasurePoint{0, 0, 0}, MeasurePoint{1, 0, 0}, MeasurePoint{9, 0, 0}})
        m.addPoint(p);
    EXPECT_EQ(FormatMeasureText(m, false, "mm"), "Distance = 0(mm) (dx = 0, dy = 0, dz = 0)");
}

TEST(GeomViewSection, StepsToMeshNodes) {
    COrthoGrid grid;
    grid.allocateGrid(3, 1, 1);
    ASSERT_TRUE(grid.setAxis(0, {0, 10, 15, 30}));
    struct Case {
        float g;
        bool forward;
        float to;
    };
    const Case cases[] = {
        {12, true, 15}, {12, false, 10}, {10, true, 15},  {10, false, 0}, {15 - 5e-5f, true, 30},
        {-4, true, 0},  {-4, false, 0},  {40, false, 30}, {30, true, 30}, {0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.g + CrossSectionStep(&grid, c.g, 0, c.forward), c.to, 1e-4) << c.g << " " << c.forward;
    EXPECT_EQ(CrossSectionStep(nullptr, 3, 0, true), 1.0f);
    EXPECT_EQ(CrossSectionStep(nullptr, 3, 0, false), -1.0f);
}

TEST(GeomViewCyclicPreview, FadesTargetsAndRestoresTheProject) {
    CGeomEntityPool pool;
    for (int i = 0; i < 3; ++i)
        pool.createEntity("e" + std::to_string(i), testmesh::Cube(1));
    pool.sortAndRenumber();
    CEntity* hidden = pool.findById(2);
    hidden->visible = 0;
    hidden->opacity = 35;
    CCycEvt fade(1, 0, 1), other(5, 1, 1), fadeMissing(2, 2, 1);
    fade.targets = {2};
    fadeMissing.targets = {9, 3};
    const std::vector<const CCycEvt*> events = {&fade, &other, &fadeMissing};
    CCyclicPreview preview;
    preview.Start(pool);
    const float expected[5] = {80, 60, 40, 20, 0};
    for (float o : expected) {
        ASSERT_TRUE(preview.Step(events, pool));
        EXPECT_EQ(hidden->visible, 1);
        EXPECT_EQ(hidden->opacity, o);
    }
    EXPECT_EQ(preview.Position(), 1);
    ASSERT_TRUE(preview.Step(events, pool)); // another kind passes at once
    EXPECT_EQ(preview.Position(), 2);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(preview.Step(events, pool));
    EXPECT_EQ(pool.findById(3)->opacity, 20.0f); // number 9 is not in the pool: skipped
    EXPECT_FALSE(preview.Step(events, pool));    // the end puts back what the project had
    EXPECT_EQ(hidden->visible, 0);
    EXPECT_EQ(hidden->opacity, 35.0f);
    EXPECT_EQ(pool.findById(3)->opacity, 100.0f);
    // Stopped halfway: restored too.
    preview.Start(pool);
    preview.Step(events, pool);
    preview.Stop(pool);
    EXPECT_EQ(hidden->visible, 0);
    EXPECT_EQ(hidden->opacity, 35.0f);
    EXPECT_FALSE(preview.Running());

    // Through the view's timer 2: five ticks for each fading event, one for the other kind;
    // the last tick ends the timer.
    CTQGeomViewCore view;
    GeomViewModel model;
    model.pool = &pool;
    model.cycleEvents = &events;
    view.SetModel(model);
    EXPECT_FALSE(view.OnTimer(2)) << "not started";
    view.cyclicPreview.Start(pool);
    int ticks = 1;
    while (view.OnTimer(2))
        ASSERT_LT(++ticks, 30);
    EXPECT_EQ(ticks, 5 + 1 + 5);
    EXPECT_EQ(hidden->opacity, 35.0f);
}

TEST(GeomViewEntityCommands, VisibilityRenderBitsMessagesAndReset) {
    CGeomEntityPool pool;
    const int32_t types[3] = {ENTITY_CAST, ENTITY_MOLD, ENTITY_CAST};
    for (int i = 0; i < 3; ++i)
        pool.createEntity("e" + std::to_string(i), testmesh::Cube(1))->type = types[i];
    pool.sortAndRenumber();
    auto visible = [&] {
        std::string s;
        for (const auto& e : pool.entities)
            s += e->visible ? '1' : '0';
        return s;
    };
    CTQGeomViewCore view;
    GeomViewModel model;
    model.pool = &pool;
    view.SetModel(model);
    CEntity* first = pool.entities[0].get();
    first->selected = 1;
    EXPECT_TRUE(view.OnCommand(32966));
    EXPECT_EQ(visible().substr(0, 1), "0");
    view.OnCommand(33152);
    EXPECT_EQ(visible(), "111");
    view.OnCommand(33154);
    EXPECT_EQ(visible(), "000");
    view.OnCommand(33152);
    view.OnCommand(61643); // Cast "Hide"
    for (const auto& e : pool.entities)
        EXPECT_EQ(e->visible, e->type == ENTITY_CAST ? 0 : 1);
    view.OnCommand(413); // the Cast toolbar toggle
    EXPECT_EQ(visible(), "111");
    view.OnCommand(61646); // Mold "Hide"
    for (const auto& e : pool.entities)
        EXPECT_EQ(e->visible, e->type == ENTITY_MOLD ? 0 : 1);

    // Render bits: toggled; with nothing left the entity is hidden and keeps the bit.
    first->visible = 1;
    first->displayFlags = 0x1;
    view.OnCommand(33087); // Edge on
    EXPECT_EQ(first->displayFlags, 0x3);
    view.OnCommand(33087);
    view.OnCommand(33086); // Surface off: nothing left
    EXPECT_EQ(first->displayFlags, 0x1);
    EXPECT_EQ(first->visible, 0);

    std::string text, caption;
    first->name = "Gear";
    first->volume = 8;
    first->area = 24;
    ASSERT_TRUE(FormatEntityMessage(32968, *first, nullptr, "mm", text, caption));
    EXPECT_EQ(text, "Gear\n\nVolume = 8 mm^3 ");
    EXPECT_EQ(caption, "Volume");
    ASSERT_TRUE(FormatEntityMessage(32970, *first, nullptr, "mm", text, caption));
    EXPECT_EQ(text, "Gear\n\nModulus(A/V) = 3    ");
    ASSERT_TRUE(FormatEntityMessage(32999, *first, nullptr, "mm", text, caption));
    EXPECT_EQ(text, "Gear\n\nTriangle Number = 12     ");
    EXPECT_FALSE(FormatEntityMessage(33002, *first, nullptr, "mm", text, caption));
    COrthoGrid grid;
    grid.allocateGrid(2, 2, 2);
    for (int c = 0; c < 4; ++c)
        grid.setCell(c & 1, 0, c >> 1, first->id);
    grid.setCell(1, 1, 1, first->id + 1);
    ASSERT_TRUE(FormatEntityMessage(33002, *first, &grid, "mm", text, caption));
    EXPECT_EQ(text, "Gear\n\nMesh Number = 4     ");
    first->volume = 0;
    FormatEntityMessage(32970, *first, nullptr, "mm", text, caption);
    EXPECT_EQ(text, "Gear\n\nModulus(A/V) = 0    ");

    // Reset transformation tells the document (modified, mesh outdated); refused under a mesh.
    int changed = 0;
    view.onModelChanged = [&] { ++changed; };
    first->translate(Float3(5, 0, 0));
    view.OnCommand(32976);
    EXPECT_EQ(changed, 1);
    EXPECT_NEAR(first->boxMin.x, -1, 1e-5);
    COrthoMesh mesh;
    model.mesh = &mesh;
    view.SetModel(model);
    first->translate(Float3(5, 0, 0));
    view.OnCommand(32976);
    EXPECT_EQ(changed, 1);
    EXPECT_NEAR(first->boxMin.x, 4, 1e-5);
}

// Catches the subject that notifies, as the view's observer part does.
class LastSubject : public tnbase::IObserver {
public:
    int update(tnbase::ISubject* subject) override {
        last = subject;
        return 0;
    }
    tnbase::ISubject* last = nullptr;
};

TEST(GeomViewViewpoints, AddSaveLoadAndApplyThroughTheObserver) {
    CTQGeomViewCore view;
    view.camera.SetClientSize(200, 100);
    view.camera.zoom = 12.5f;
    view.camera.panX = 3;
    view.camera.panY = -2;
    view.camera.projection = 0;
    view.camera.centre[0] = 1, view.camera.centre[1] = 2, view.camera.centre[2] = 3;
    view.camera.StandardViewpoint(32811, false); // East
    view.camera.projection = 0;
    const TMatrix saved = view.camera.trackball.rotation;
    CViewportManager* m = Create_ViewpointManager();
    ASSERT_EQ(view.AddUserViewpoint(*m, u"Gate side"), 1);
    const auto dir = std::filesystem::temp_directory_path() / ("tn_vp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::u16string file = (dir / "views.xml").u16string();
    ASSERT_EQ(m->SaveFile(file.c_str()), 1);
    Destroy_ViewpointManager(m);

    CViewportManager* back = Create_ViewpointManager();
    LastSubject observer;
    back->Attach(&observer);
    ASSERT_EQ(back->LoadFile(file.c_str()), 1);
    view.camera = CGeomCamera();
    view.camera.SetClientSize(200, 100);
    ASSERT_EQ(back->SelectCurrent(u"Gate side", nullptr), 1);
    ASSERT_TRUE(observer.last);
    EXPECT_FALSE(view.OnViewpointUpdate(*back, observer.last, false)) << "not the active view";
    ASSERT_TRUE(view.OnViewpointUpdate(*back, observer.last, true));
    EXPECT_FLOAT_EQ(view.camera.zoom, 12.5f);
    EXPECT_FLOAT_EQ(view.camera.panX, 3.0f);
    EXPECT_FLOAT_EQ(view.camera.panY, -2.0f);
    EXPECT_EQ(view.camera.projection, 0);
    EXPECT_FLOAT_EQ(view.camera.centre[2], 3.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view.camera.trackball.rotation.m[i], saved.m[i]);
    // Another subject is not the viewpoint list: nothing changes.
    EXPECT_FALSE(view.OnViewpointUpdate(*back, nullptr, true));
    Destroy_ViewpointManager(back);
    std::filesystem::remove_all(dir);
}

TEST(GeomViewSectionControls, TypedPositionsCellsAndSteps) {
    CClipPlane clip;
    const float mn[3] = {-10, 0, 0}, mx[3] = {30, 10, 10};
    clip.OnSectionCommand(32871, mn, mx);
    COrthoGrid grid;
    grid.allocateGrid(4, 1, 1);
    ASSERT_TRUE(grid.setAxis(0, {-10, 0, 10, 20, 30}));
    CSectionPosition controls(clip, mn, mx, &grid);
    SectionFields f;
    ASSERT_TRUE(controls.Step(0, 1, f));
    EXPECT_EQ(f.position, "-10.0000");
    EXPECT_EQ(f.cell, "1");
    EXPECT_EQ(f.count, "4");

    const struct {
        const char* typed;
        CSectionPosition::Typed result;
        float offset; // afterwards
        const char* position;
        const char* cell;
    } typed[] = {
        {"+12.", CSectionPosition::kTaken, 22, "+12.", "3"},
        {"1e1", CSectionPosition::kInvalid, 22, "1e1", "3"}, // an exponent is refused
        {"1.2.3", CSectionPosition::kInvalid, 22, "1.2.3", "3"},
        {"-3", CSectionPosition::kTaken, 7, "-3", "1"},
        {"", CSectionPosition::kTaken, 10, "", "2"},         // empty is 0, inside the box
        {"31", CSectionPosition::kReset, 10, "0.0000", "2"}, // outside: back to the position
        {"30", CSectionPosition::kTaken, 40, "30", "4"},     // the upper face belongs to the last cell
    };
    for (const auto& c : typed) {
        f.position = c.typed;
        EXPECT_EQ(controls.TypedPosition(f), c.result) << c.typed;
        EXPECT_FLOAT_EQ(clip.offsets[0], c.offset) << c.typed;
        EXPECT_EQ(f.position, c.position) << c.typed;
        EXPECT_EQ(f.cell, c.cell) << c.typed;
    }
    // Cells: a valid number goes to the cell's centre; 0 and count + 1 restore the edit.
    f.cell = "2";
    EXPECT_EQ(controls.TypedCell(f), CSectionPosition::kTaken);
    EXPECT_FLOAT_EQ(clip.offsets[0], 15);
    EXPECT_EQ(f.position, "5.0000");
    for (const char* bad : {"0", "5"}) {
        f.cell = bad;
        EXPECT_EQ(controls.TypedCell(f), CSectionPosition::kReset);
        EXPECT_EQ(f.cell, "2");
        EXPECT_FLOAT_EQ(clip.offsets[0], 15);
    }
    // Cell steps (key A: -1 moves up a cell here, as the cell edit minus n).
    EXPECT_TRUE(controls.CellStep(-1, f));
    EXPECT_EQ(f.cell, "3");
    EXPECT_EQ(f.position, "15.0000");
    f.cell = "4";
    EXPECT_FALSE(controls.CellStep(-1, f));
    // Steps past the box stop at its face.
    f.position = "29.0000";
    EXPECT_TRUE(controls.Step(-1000, 100, f));
    EXPECT_EQ(f.position, "30.0000");
    EXPECT_FLOAT_EQ(clip.offsets[0], 40);
    // The step length: extent / diagonal x 0.02 x zoom.
    f.position = "0.0000";
    controls.Step(1, 10, f);
    const float diagonal = std::sqrt(40.0f * 40 + 100 + 100);
    EXPECT_NEAR(clip.offsets[0], 10 - 40 / diagonal * 0.2f, 1e-4);
    // Inactive or free: the controls keep their texts.
    clip.active = false;
    f.position = "keep";
    EXPECT_FALSE(controls.Step(0, 1, f));
    EXPECT_EQ(f.position, "keep");
    // One cell along the axis: the count field is empty.
    COrthoGrid one;
    one.allocateGrid(1, 1, 1);
    ASSERT_TRUE(one.setAxis(0, {-10, 30}));
    clip.active = true;
    CSectionPosition single(clip, mn, mx, &one);
    single.Step(0, 1, f);
    EXPECT_EQ(f.count, "");
    // Without a mesh the typed cell empties and disables the cell edit.
    CSectionPosition noMesh(clip, mn, mx, nullptr);
    f.cell = "2";
    EXPECT_EQ(noMesh.TypedCell(f), CSectionPosition::kReset);
    EXPECT_EQ(f.cell, "");
    EXPECT_FALSE(f.cellEditEnabled);
}

// ---- pictures ------------------------------------------------------------------------------

class TestView : public CTQGeomViewCore {
public:
    tn::gl::OffscreenContext window;
    int MakeWindowCurrent() override { return window.makeCurrent() ? 1 : 0; }
};

struct Rgb {
    int r, g, b;
};

class GeomViewPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(view.window.create(kW, kH, &error)) << error;
        view.InitGL();
    }
    CEntity* AddCube(float h, float x, float y, float z, uint32_t colour) {
        CEntity* e = pool.createEntity("box" + std::to_string(pool.entities.size()), testmesh::Cube(h));
        e->translate(Float3(x, y, z));
        e->color = colour;
        return e;
    }
    void Show(uint32_t background, int gradient) {
        pool.sortAndRenumber();
        pool.updateBounds();
        view.prefs.backgroundColor = background;
        view.prefs.gradientBackground = gradient;
        view.prefs.animateViewpointSwitch = 0;
        GeomViewModel model;
        model.pool = &pool;
        model.measure = &measure;
        view.SetModel(model);
        view.OnSize(kW, kH);
        view.OnInitialUpdate();
        view.OnCommand(32812); // Forward: +z toward the viewer, +x right, +y up
        Draw();
    }
    void Draw() {
        view.Render();
        rgba = view.window.readRGBA();
    }
    // Row 0 is the top.
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Window position of a model point (y downwards).
    void Project(float x, float y, float z, double& wx, double& wy) {
        double wz;
        GLint vp[4] = {0, 0, kW, kH};
        gluProject(x, y, z, view.camera.modelView, view.camera.projectionMatrix, vp, &wx, &wy, &wz);
        wy = kH - wy;
    }

    static constexpr int kW = 200, kH = 160;
    TestView view;
    CGeomEntityPool pool;
    CMeasure measure;
    std::vector<uint8_t> rgba;
};

TEST_F(GeomViewPicture, GradientCubeAndLight) {
    AddCube(10, 0, 0, 0, 0x0000C0); // red 192
    Show(0xFFFFFF, 1);
    // Top row in the background colour, bottom row dark grey.
    const Rgb top = At(2, 0), bottom = At(2, kH - 1);
    EXPECT_GE(top.r, 245);
    EXPECT_NEAR(bottom.r, 26, 3);
    EXPECT_NEAR(bottom.g, 26, 3);
    // The cube's face toward the viewer: colour x (global ambient 0.2 + 0.3 + 0.7 cos 54.7 deg).
    const Rgb c = At(kW / 2, kH / 2);
    EXPECT_NEAR(c.r, int(192 * (0.5 + 0.7 / std::sqrt(3.0))), 6);
    EXPECT_LE(c.g, 4);
    EXPECT_LE(c.b, 4);
}

TEST_F(GeomViewPicture, SilhouetteExtentsAndWhiteBackgroundTriad) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0xFFFFFF, 0);
    // The cube's silhouette spans the projection of its front face.
    double x0, y0, x1, y1;
    Project(-10, -10, 10, x0, y0);
    Project(10, 10, 10, x1, y1);
    int minX = kW, maxX = -1;
    for (int x = 0; x < kW; ++x) {
        const Rgb p = At(x, kH / 2);
        if (p.r < 128 && p.g > 64) minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
    EXPECT_NEAR(minX, x0, 2.0);
    EXPECT_NEAR(maxX, x1, 2.0);
    // Plain white: no gradient, and the triad in the lower right is black.
    EXPECT_EQ(At(2, kH - 1).r, 255);
    int dark = 0;
    for (int y = int(kH * 0.7); y < kH; ++y)
        for (int x = int(kW * 0.8); x < kW; ++x) {
            const Rgb p = At(x, y);
            if (p.r < 60 && p.g < 60 && p.b < 60) ++dark;
            EXPECT_FALSE(p.r > 200 && p.g < 80 && p.b < 80) << "coloured triad arm at " << x << "," << y;
        }
    EXPECT_GT(dark, 5);
}

TEST_F(GeomViewPicture, ClipPlaneRemovesHalfAndDrawsRedSection) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x000000, 0);
    const float mn[3] = {-10, -10, -10}, mx[3] = {10, 10, 10};
    CClipPlane* clip = view.Model().clipPlane;
    clip->OnSectionCommand(32871, mn, mx); // Active
    clip->OnSectionCommand(32867, mn, mx); // no handle: only the cut shows
    clip->offsets[0] = 10;                 // x = 0; default sign keeps x >= 0
    Draw();
    double xl, yl, xr, yr;
    Project(-5, 0, 10, xl, yl);
    Project(5, 0, 10, xr, yr);
    const Rgb left = At(int(xl), int(yl)), right = At(int(xr), int(yr));
    EXPECT_LT(left.g + left.r + left.b, 30) << "the cut half stays background";
    EXPECT_GT(right.g, 100);
    // The red section lines lie at x = 0 where gluProject puts them.
    double sx, sy;
    Project(0, 5, 10, sx, sy);
    bool red = false;
    for (int dx = -1; dx <= 1; ++dx) {
        const Rgb p = At(int(std::lround(sx)) + dx, int(sy));
        red = red || (p.r > 200 && p.g < 60);
    }
    EXPECT_TRUE(red);
}

TEST_F(GeomViewPicture, PickNearerEntityThenEarlierOnTie) {
    AddCube(10, 0, 0, 0, 0x00C000); // id 1
    AddCube(3, 0, 0, 15, 0xC00000); // id 2, in front of the first
    AddCube(4, 30, 0, 0, 0x0000C0); // id 3
    AddCube(4, 30, 0, 0, 0x00C0C0); // id 4, exactly over id 3
    Show(0x000000, 0);
    double cx, cy, tx, ty, bx, by;
    Project(0, 0, 18, cx, cy);
    Project(30, 0, 4, tx, ty);
    Project(0, -8, 10, bx, by);
    CEntity* e = nullptr;
    EXPECT_GE(view.PickEntity(int(cx), int(cy), &e), 2);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "box1");
    EXPECT_GE(view.PickEntity(int(tx), int(ty), &e), 2);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "box2"); // the tie goes to the earlier-drawn
    EXPECT_EQ(view.PickEntity(int(bx), int(by), &e), 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "box0");
    EXPECT_EQ(view.PickEntity(2, 2, &e), 0);
    EXPECT_EQ(e, nullptr);
}

TEST_F(GeomViewPicture, VertexPickMeasuresDistance) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x000000, 0);
    measure.SetMode(2);
    view.measuringMode = 2;
    view.pickMode = true;
    double ax, ay, bx, by;
    Project(-10, -10, 10, ax, ay);
    Project(10, -10, 10, bx, by);
    ASSERT_TRUE(view.PickPoint(int(std::lround(ax)), int(std::lround(ay))));
    EXPECT_EQ(view.measureText, "Distance = 0(mm) (dx = 0, dy = 0, dz = 0)");
    ASSERT_TRUE(view.PickPoint(int(std::lround(bx)), int(std::lround(by))));
    EXPECT_EQ(view.measureText, "Distance = 20(mm) (dx = 20, dy = 0, dz = 0)");
    // Select Rotation Center (mode 7): the surface point under the click becomes the centre.
    measure.SetMode(7);
    view.measuringMode = 7;
    double sx, sy;
    Project(4, 3, 10, sx, sy);
    ASSERT_TRUE(view.PickPoint(int(std::lround(sx)), int(std::lround(sy))));
    EXPECT_NEAR(view.camera.centre[2], 10, 0.3);
    EXPECT_NEAR(view.camera.centre[0], 4, 0.5);
    EXPECT_EQ(view.measureText.rfind("Center Vertex Coordinate = (", 0), 0u);
    // Escape ends measuring: points, vertex points and text go; the measuring mode stays.
    view.showVertexPoints = true;
    EXPECT_EQ(view.OnKeyDown(27), 0);
    EXPECT_TRUE(view.measureText.empty());
    EXPECT_FALSE(view.showVertexPoints);
    EXPECT_FALSE(view.pickMode);
    EXPECT_EQ(view.measuringMode, 7);
    EXPECT_TRUE(measure.GetPoints().empty());
    // Space toggles the pick mode while a measuring mode is on, and not otherwise.
    view.OnKeyDown(32);
    EXPECT_TRUE(view.pickMode);
    view.measuringMode = 0;
    view.OnKeyDown(32);
    EXPECT_TRUE(view.pickMode);
    // Translate > Vector (mode 5): the selected entity moves by the second point minus the
    // first, then the frame is told to end the mode.
    ASSERT_TRUE(view.pickMode);
    measure.SetMode(5);
    view.measuringMode = 5;
    std::vector<int> sent;
    view.sendToMainFrame = [&](int id) { sent.push_back(id); };
    CEntity* cube = pool.entities[0].get();
    cube->selected = 1;
    Draw(); // the rotation centre moved: the corners' window points with it
    Project(-10, -10, 10, ax, ay);
    Project(10, -10, 10, bx, by);
    ASSERT_TRUE(view.PickPoint(int(std::lround(ax)), int(std::lround(ay))));
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(view.PickPoint(int(std::lround(bx)), int(std::lround(by))));
    EXPECT_EQ(sent, std::vector<int>{32904});
    EXPECT_NEAR(cube->boxMin.x, 10, 1e-4);
    EXPECT_NEAR(pool.boxMax.x, 30, 1e-4);
    // Without the pick mode a click measures nothing.
    view.pickMode = false;
    view.measuringMode = 2;
    EXPECT_FALSE(view.PickPoint(int(ax), int(ay)));
}

TEST_F(GeomViewPicture, ClipPlaneHandleHoverAndDrag) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x000000, 0);
    const float mn[3] = {-10, -10, -10}, mx[3] = {10, 10, 10};
    CClipPlane* clip = view.Model().clipPlane;
    clip->OnSectionCommand(32871, mn, mx); // active, axis x, handle shown
    clip->offsets[0] = 10;                 // x = 0, seen edge-on from +z
    Draw();
    double hx, hy, ax, ay, bx, by;
    Project(0, 5, 0, hx, hy);
    Project(-10, 0, 0, ax, ay);
    Project(10, 0, 0, bx, by);
    // The handle's lines are drawn in its grey.
    const Rgb line = At(int(std::lround(hx)), int(std::lround(hy)));
    EXPECT_NEAR(line.r, 178, 30);
    EXPECT_NEAR(line.b, 178, 30);
    // Hover over the handle seen edge-on: the outline's near side (part 1) lies over the
    // crosshair and wins by depth; away from it nothing.
    view.OnMouseMove(int(hx) + 20, int(hy), false, false);
    EXPECT_FALSE(view.overHandle);
    EXPECT_EQ(clip->pickedPart, 0);
    view.OnMouseMove(int(hx), int(hy), false, false);
    EXPECT_TRUE(view.overHandle);
    EXPECT_EQ(clip->pickedPart, 1);
    EXPECT_EQ(view.CursorId(), 229);
    // Dragging it 12 pixels to the right moves the plane by 12 / (pixels of the box) x 20 mm.
    view.OnLButtonDown(int(hx), int(hy), false, false);
    EXPECT_TRUE(view.planeDrag);
    EXPECT_EQ(view.CursorId(), 230);
    view.OnMouseMove(int(hx) + 12, int(hy), true, false);
    view.OnLButtonUp(int(hx) + 12, int(hy));
    EXPECT_FALSE(view.planeDrag);
    EXPECT_NEAR(clip->offsets[0], 10 + 12 / (bx - ax) * 20, 1e-3);
}

TEST_F(GeomViewPicture, GateStatesByPicksAndPinVentsByDepth) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x000000, 0);
    // Two gates of one face each on the cube's front, wound toward the viewer.
    const std::vector<Float3> vertices = {{-8, -8, 10}, {-2, -8, 10}, {-2, -2, 10}, {-8, -2, 10},
                                          {2, 2, 10},   {8, 2, 10},   {8, 8, 10},   {2, 8, 10}};
    std::vector<COrthoFace> faces(2);
    for (int i = 0; i < 4; ++i) {
        faces[0].v[i] = i;
        faces[1].v[i] = 4 + i;
    }
    const std::vector<int32_t> first = {0}, second = {1};
    CGatePool gates;
    CGate* a = gates.add(std::make_unique<CGate>(5, 5));
    CGate* b = gates.add(std::make_unique<CGate>(6, 5));
    for (CGate* g : {a, b}) {
        g->vertices = &vertices;
        g->faces = &faces;
    }
    a->faceList = &first;
    b->faceList = &second;
    a->number = 5, a->status = kGateInlet;
    b->number = 6, b->status = kGateInletPicked;
    COrthoMesh mesh;
    CPinVentPool vents;
    GeomViewModel model = view.Model();
    model.gates = &gates;
    model.mesh = &mesh;
    model.pinVents = &vents;
    view.SetModel(model);
    Draw();
    double ax, ay, bx, by;
    Project(-5, -5, 10, ax, ay);
    Project(5, 5, 10, bx, by);
    EXPECT_EQ(view.PickGate(int(ax), int(ay)), 0) << "the pick mode is off";
    view.pickMode = true;
    struct Step {
        double x, y;
        int a, b;
    };
    const Step steps[] = {
        {ax, ay, kGateInletPicked, kGateInlet}, // picked; the other picked one becomes 1
        {ax, ay, kGateUnused, kGateInlet},      // picked again: deselected
        {bx, by, kGateUnused, kGateInletPicked},
        {2, 2, kGateUnused, kGateInlet}, // nothing under the point: the picked one becomes 1
    };
    for (const Step& s : steps) {
        view.PickGate(int(s.x), int(s.y));
        EXPECT_EQ(a->status, s.a);
        EXPECT_EQ(b->status, s.b);
    }
    b->status = kGateOutlet; // outlets are not shown in gate mode: not picked
    EXPECT_EQ(view.PickGate(int(bx), int(by)), 0);
    EXPECT_EQ(b->status, kGateOutlet);

    // Outlet mode: a click marks an opening as the current outlet (4) or lets it go; the other
    // current outlet becomes 3, and inlets are not shown.
    view.outletMode = true;
    a->status = kGateInlet;
    EXPECT_EQ(view.PickOutlet(int(ax), int(ay)), 0) << "an inlet is not an outlet's to pick";
    EXPECT_EQ(a->status, kGateInlet);
    a->status = kGateUnused;
    const Step outletSteps[] = {
        {ax, ay, kGateOutletPicked, kGateOutlet}, // picked; the current outlet becomes 3
        {bx, by, kGateOutlet, kGateOutletPicked},
        {bx, by, kGateOutlet, kGateUnused}, // picked again: no longer an outlet
    };
    for (const Step& s : outletSteps) {
        view.PickOutlet(int(s.x), int(s.y));
        EXPECT_EQ(a->status, s.a);
        EXPECT_EQ(b->status, s.b);
    }
    view.outletMode = false;

    // A pin vent on the cube's face where the depth puts it; none on the background.
    double cx, cy;
    Project(3, -4, 10, cx, cy);
    ASSERT_TRUE(view.PlacePinVent(int(std::lround(cx)), int(std::lround(cy))));
    ASSERT_EQ(vents.size(), 1);
    EXPECT_EQ(vents.at(0)->name, "Pin-Vent01");
    EXPECT_NEAR(vents.at(0)->coordinate.z, 10, 0.3);
    EXPECT_NEAR(vents.at(0)->coordinate.x, 3, 0.5);
    EXPECT_FLOAT_EQ(vents.at(0)->radius, 1.0f);
    EXPECT_FALSE(view.PlacePinVent(2, 2));
    EXPECT_EQ(vents.size(), 1);
}

TEST_F(GeomViewPicture, ReplaceUsesCleanMeshesAndExportReportsFailures) {
    CEntity* e = AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x000000, 0);
    const auto dir = std::filesystem::temp_directory_path() / ("tn_replace_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A good binary STL of one triangle, an ASCII one with a word where a number belongs.
    {
        std::ofstream good(dir / "good.stl", std::ios::binary);
        char header[80] = {};
        good.write(header, 80);
        const uint32_t count = 1;
        good.write(reinterpret_cast<const char*>(&count), 4);
        const float facet[12] = {0, 0, 1, 0, 0, 0, 30, 0, 0, 0, 30, 0};
        good.write(reinterpret_cast<const char*>(facet), sizeof(facet));
        const uint16_t attr = 0;
        good.write(reinterpret_cast<const char*>(&attr), 2);
        std::ofstream bad(dir / "bad.stl");
        bad << "solid bad\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 zero\n   vertex 1 0 0\n"
               "   vertex 0 1 0\n  endloop\n endfacet\nendsolid bad\n";
    }
    std::vector<std::string> messages;
    EXPECT_EQ(view.ReplaceFromStl({dir / "good.stl"}, messages), 0) << "nothing selected";
    e->selected = 1;
    int changed = 0;
    view.onModelChanged = [&] { ++changed; };
    EXPECT_EQ(view.ReplaceFromStl({dir / "missing.stl", dir / "bad.stl", dir / "good.stl"}, messages), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Fail to open file"});
    ASSERT_EQ(e->shapes.size(), 1u);
    EXPECT_EQ(e->getTriangleCount(), 1);
    EXPECT_FLOAT_EQ(pool.boxMax.x, 30.0f);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(view.viewMode, 1);
    COrthoMesh mesh;
    GeomViewModel model = view.Model();
    model.mesh = &mesh;
    view.SetModel(model);
    EXPECT_EQ(view.ReplaceFromStl({dir / "good.stl"}, messages), -1) << "refused under a mesh";
    model.mesh = nullptr;
    view.SetModel(model);

    std::string error;
    EXPECT_TRUE(view.ExportImage(dir / "view.jpg", 1, error)) << error;
    EXPECT_TRUE(view.ExportImage(dir / "view.bmp", 2, error)) << error;
    EXPECT_GT(std::filesystem::file_size(dir / "view.bmp"), std::uintmax_t(54 + kW * kH * 3 - 1));
    EXPECT_FALSE(view.ExportImage(dir / "no" / "such" / "view.jpg", 1, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

TEST_F(GeomViewPicture, SelectedBoxOutlinedInCyan) {
    AddCube(10, 0, 0, 0, 0x404040);
    CEntity* small = AddCube(3, 20, 0, 0, 0x404040);
    Show(0x000000, 0);
    view.prefs.showBoundingBox = true;
    double x, y;
    Project(20, 3, 3, x, y); // the top edge of the small cube's box, in front
    auto cyanNear = [&] {
        bool found = false;
        for (int d = -1; d <= 1; ++d) {
            const Rgb p = At(int(std::lround(x)), int(std::lround(y)) + d);
            found = found || (p.r > 100 && p.r < 160 && p.g > 240 && p.b > 240);
        }
        return found;
    };
    Draw();
    EXPECT_FALSE(cyanNear()) << "nothing selected";
    EXPECT_GE(view.PickEntity(int(x), int(y) + 4), 1);
    EXPECT_EQ(CEntitySelection::Instance().items(), std::vector<CEntity*>{small});
    small->highlighted = 0;
    Draw();
    EXPECT_TRUE(cyanNear());
    view.prefs.showBoundingBox = false;
    Draw();
    EXPECT_FALSE(cyanNear());
    CEntitySelection::Instance().clear();
}

TEST_F(GeomViewPicture, MeshModeSectionCellsInTheEntityColour) {
    CEntity* e = AddCube(10, 0, 0, 0, 0x2050C0);
    Show(0x000000, 0);
    COrthoMesh mesh;
    ASSERT_EQ(mesh.allocateGrid(4, 4, 4), 1);
    for (int a = 0; a < 3; ++a)
        ASSERT_TRUE(mesh.setUniformAxis(a, -10, 5, 4));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                mesh.setCell(i, j, k, i < 2 ? e->id : 0);
    GeomViewModel model = view.Model();
    model.mesh = &mesh;
    view.SetModel(model);
    ASSERT_TRUE(view.OnCommand(32800));
    EXPECT_EQ(view.viewMode, 2);
    const float mn[3] = {-10, -10, -10}, mx[3] = {10, 10, 10};
    CClipPlane* clip = view.Model().clipPlane;
    clip->OnSectionCommand(32871, mn, mx);
    clip->OnSectionCommand(32867, mn, mx); // no handle
    clip->OnSectionCommand(32865, mn, mx); // the z plane
    clip->offsets[2] = 12;                 // z = 2
    Draw();
    double x, y, ex, ey;
    Project(-2.5f, -2.5f, 2, x, y);  // the middle of a cell of the entity
    Project(7.5f, -2.5f, 2, ex, ey); // an empty cell
    const Rgb c = At(int(x), int(y));
    EXPECT_NEAR(c.r, 0xC0, 2);
    EXPECT_NEAR(c.g, 0x50, 2);
    EXPECT_NEAR(c.b, 0x20, 2);
    const Rgb empty = At(int(ex), int(ey));
    EXPECT_LT(empty.r + empty.g + empty.b, 10);
    // The section's grid lines in black between the cells.
    double gx, gy;
    Project(-5, -2.5f, 2, gx, gy);
    bool black = false;
    for (int d = -1; d <= 1; ++d) {
        const Rgb p = At(int(std::lround(gx)) + d, int(gy));
        black = black || (p.r + p.g + p.b < 30);
    }
    EXPECT_TRUE(black);
}

TEST_F(GeomViewPicture, KeptDrawingFollowsChangesOfTheEntity) {
    CEntity* e = AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x000000, 0);
    EXPECT_GT(At(kW / 2, kH / 2).g, 100);
    e->color = 0x0000C0; // a new colour
    Draw();
    EXPECT_GT(At(kW / 2, kH / 2).r, 100);
    EXPECT_LT(At(kW / 2, kH / 2).g, 10);
    double x, y;
    Project(-25, 0, 10, x, y);
    e->translate(Float3(-25, 0, 0)); // moved: drawn where it went
    Draw();
    EXPECT_GT(At(int(x), int(y)).r, 100);
    EXPECT_LT(At(kW / 2 + 20, kH / 2).r, 10);
    e->visible = 0; // hidden, then shown again from a fresh drawing
    Draw();
    EXPECT_LT(At(int(x), int(y)).r, 10);
    e->visible = 1;
    Draw();
    EXPECT_GT(At(int(x), int(y)).r, 100);
}

TEST_F(GeomViewPicture, SensorPlacedOnTheClipPlaneSelectedOrRefused) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x000000, 0);
    // A 4 x 4 x 4 mesh of 5 mm cells over the cube; the half x < 0 belongs to entity 1.
    COrthoMesh mesh;
    ASSERT_EQ(mesh.allocateGrid(4, 4, 4), 1);
    for (int a = 0; a < 3; ++a)
        ASSERT_TRUE(mesh.setUniformAxis(a, -10, 5, 4));
    mesh.fillBox(0, 0, 0, 1, 3, 3, 1);
    CSensorList sensors;
    sensors.setMesh(&mesh);
    GeomViewModel model = view.Model();
    model.mesh = &mesh;
    model.sensors = &sensors;
    view.SetModel(model);
    const float mn[3] = {-10, -10, -10}, mx[3] = {10, 10, 10};
    CClipPlane* clip = view.Model().clipPlane;
    clip->OnSectionCommand(32871, mn, mx);
    clip->OnSectionCommand(32865, mn, mx); // the z plane
    clip->offsets[2] = 12;                 // z = 2, inside layer 2
    Draw();
    double x, y, ex, ey;
    Project(-7.5f, 2.5f, 2, x, y);
    Project(7.5f, 2.5f, 2, ex, ey);
    EXPECT_EQ(view.PlaceSensor(int(x), int(y)), -1) << "the pick mode is off";
    view.pickMode = true;
    EXPECT_EQ(view.PlaceSensor(int(x), int(y)), 0);
    ASSERT_EQ(sensors.sensors().size(), 1u);
    const CSensor& s = *sensors.sensors()[0];
    EXPECT_EQ(s.cell[0], 0);
    EXPECT_EQ(s.cell[1], 2);
    EXPECT_EQ(s.cell[2], 2);
    EXPECT_NEAR(s.position.z, 2.0f, 1e-3);
    EXPECT_EQ(view.PlaceSensor(int(x), int(y)), 2); // the same cell: selected, none added
    EXPECT_EQ(sensors.sensors().size(), 1u);
    EXPECT_EQ(sensors.sensors()[0]->current, 1);
    EXPECT_EQ(view.PlaceSensor(int(ex), int(ey)), 3); // an empty cell
    EXPECT_EQ(sensors.sensors().size(), 1u);
    // The x plane seen along z: the ray runs parallel to it and nothing is placed.
    clip->OnSectionCommand(32863, mn, mx);
    EXPECT_EQ(view.PlaceSensor(int(x), int(y)), -1);
    EXPECT_EQ(sensors.sensors().size(), 1u);
}

} // namespace

namespace {

TEST(GeomViewPrint, PlacementBelowTheHeaderBand) {
    // A 1020 x 600 picture on a 4800 x 6600 portrait page.
    const tn::gl::PagePlacement p = tn::gl::PlaceOnPage(1020, 600, 4800, 6600);
    EXPECT_EQ(p.width, 4800);
    EXPECT_EQ(p.height, 2823);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 2013);
    // A tall picture is limited by the height below the band and centred across.
    const tn::gl::PagePlacement q = tn::gl::PlaceOnPage(100, 1000, 4800, 1250);
    EXPECT_EQ(q.height, 1000);
    EXPECT_EQ(q.width, 100);
    EXPECT_EQ(q.x, 2350);
    EXPECT_EQ(q.y, 250);
    EXPECT_EQ(tn::gl::PlaceOnPage(100, 100, 4800, 200).width, 0); // no room below the band
}

TEST(GeomViewPrint, MemoryTargetRoundsTheWidthDownToFour) {
    TestView view;
    ASSERT_TRUE(view.window.create(1023, 60));
    view.OnSize(1023, 60);
    ASSERT_TRUE(view.BeginOffscreen());
    EXPECT_EQ(view.OffscreenTarget()->width(), 1020);
    EXPECT_EQ(view.OffscreenTarget()->height(), 60);
    view.EndOffscreen();
    EXPECT_FALSE(view.IsOffscreen());
    view.OnSize(3, 60); // rounds to no picture: refused, nothing left behind
    EXPECT_FALSE(view.BeginOffscreen());
    EXPECT_FALSE(view.IsOffscreen());
}


// Pixels that differ between two pictures inside a rectangle (rows from the top).
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < y1; ++y)
        for (int x = std::max(0, x0); x < x1 && x < w; ++x) {
            const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30) ++n;
        }
    return n;
}

TEST_F(GeomViewPicture, ErrorBoxesWorldAxisAndDirectionGlyphs) {
    AddCube(10, 30, 0, 0, 0x00C000); // the origin left free
    Show(0x202020, 0);
    const std::vector<uint8_t> plain = rgba;
    double ox, oy;

    // Error boxes: the pieces after the largest, yellow (255, 255, 153), line width 4.
    COrthoMesh mesh;
    mesh.castParts.resize(2);
    mesh.castParts[1] = CastPartBox{{16, -14, -14}, {18, 14, 14}};
    view.Model().mesh = &mesh;
    Draw();
    Project(17, 0, 14, ox, oy);
    int yellow = 0;
    for (int y = int(oy) - 20; y < int(oy) + 20; ++y)
        for (int x = int(ox) - 4; x <= int(ox) + 4; ++x) {
            const Rgb p = At(x, y);
            if (p.r > 240 && p.g > 240 && std::abs(p.b - 153) < 10) ++yellow;
        }
    EXPECT_GT(yellow, 20);
    view.showErrorBoxes = false; // "&Error" off
    Draw();
    EXPECT_EQ(Changed(rgba, plain, kW, 0, 0, kW, kH), 0);
    view.Model().mesh = nullptr;

    // The world axis: the document's origin, outside the cube, only while its flag is on.
    COrigin origin;
    view.Model().worldAxis = &origin;
    Draw();
    EXPECT_EQ(Changed(rgba, plain, kW, 0, 0, kW, kH), 0);
    view.showWorldAxis = true;
    Draw();
    Project(0, 0, 0, ox, oy);
    EXPECT_EQ(Changed(rgba, plain, kW, 0, 0, kW, kH), Changed(rgba, plain, kW, int(ox) - 12, int(oy) - 12, int(ox) + 12, int(oy) + 12));
    EXPECT_GT(Changed(rgba, plain, kW, 0, 0, kW, kH), 3);
    view.showWorldAxis = false;

    // Gravity +X: a blue arrow 20 units right of the domain's +x face, pointing away, with its
    // label "+X" in white at the arrow's origin; every direction code draws its own label.
    CGravityForce gravity;
    gravity.setDirection(CGravityForce::PLUS_X);
    view.Model().gravity = &gravity;
    view.gravityGlyph = true;
    Draw();
    Project(60, 0, 0, ox, oy);
    int blue = 0, white = 0;
    for (int y = int(oy) - 14; y < int(oy) + 14; ++y)
        for (int x = int(ox) - 14; x < int(ox) + 14; ++x) {
            const Rgb p = At(x, y);
            if (p.b > p.r + 40 && p.b > 90) ++blue;
            if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
        }
    EXPECT_GT(blue, 3);
    EXPECT_GT(white, 5) << "the label";
    // A general direction: its label "Other(1.00, 0.00, 0.00)" at the vector scaled by twelve
    // diagonals over the unit vector's distance to the box centre (here inside the cube).
    gravity.direction = CGravityForce::GENERAL;
    gravity.vector = Float3(1, 0, 0);
    Draw();
    const float diag = std::sqrt(3.0f * 20 * 20), k = 12 * diag / 29.0f;
    Project(k, 0, 0, ox, oy);
    white = 0;
    for (int y = int(oy) - 14; y < int(oy); ++y)
        for (int x = int(ox); x < int(ox) + 40; ++x) {
            const Rgb p = At(x, y);
            white += p.r > 240 && p.g > 240 && p.b > 240;
        }
    EXPECT_GT(white, 10) << "the label over the cube";
    gravity.direction = CGravityForce::NONE; // "Unknown": an unturned arrow, a label still
    Draw();
    EXPECT_GT(Changed(rgba, plain, kW, 0, 0, kW, kH), 5);
    view.gravityGlyph = false;
    Draw();
    EXPECT_EQ(Changed(rgba, plain, kW, 0, 0, kW, kH), 0);

    // Tilt about z through (0, 0, 0) from 0 to 90 degrees: unlit lines in (79, 129, 189).
    CRotateForce tilt;
    tilt.axis = Float3(0, 0, 1);
    tilt.startAngle = 0;
    tilt.endAngle = 90;
    view.Model().tilting = &tilt;
    view.tiltGlyph = true;
    Draw();
    int exact = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb p = At(x, y);
            if (std::abs(p.r - 79) < 4 && std::abs(p.g - 129) < 4 && std::abs(p.b - 189) < 4) ++exact;
        }
    EXPECT_GT(exact, 40);
    view.tiltGlyph = false;

    // Centrifugal casting about y: a red lit rod through the box centre as long as the
    // largest |min| + |max| (here x: 20 + 40), and, off the axis under gravity, the gate's
    // yellow circle of its radius.
    CCentrifugal spin;
    spin.rotation.axis = Float3(0, 1, 0);
    view.Model().centrifugal = &spin;
    view.centrifugalGlyph = true;
    Draw();
    auto count = [&](auto pred, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kW, x1); ++x)
                n += pred(At(x, y));
        return n;
    };
    auto red = [](Rgb p) { return p.r > 120 && p.g < 40 && p.b < 40; };
    double tx, ty;
    Project(30, 25, 0, tx, ty); // above the cube's top, on the rod
    EXPECT_GT(count(red, int(tx) - 3, int(ty) - 3, int(tx) + 4, int(ty) + 4), 3);
    view.centrifugalGlyph = false;
    gravity.setDirection(CGravityForce::MINUS_Z);
    spin.rotation.enable = 1;
    spin.onRotationAxis = 0;
    spin.gateOrigin = Float3(0, 0, 0);
    spin.gateRadius = 8;
    Draw();
    auto yellowPx = [](Rgb p) { return p.r > 240 && p.g > 240 && p.b < 40; };
    Project(8, 0, 0, tx, ty);
    EXPECT_GT(count(yellowPx, int(tx) - 3, int(ty) - 3, int(tx) + 4, int(ty) + 4), 2);
    spin.onRotationAxis = 1; // the gate on the axis: no circle
    Draw();
    EXPECT_EQ(count(yellowPx, 0, 0, kW, kH), 0);

    // The auxiliary axis in the middle of the view.
    view.Model().centrifugal = nullptr;
    view.Model().gravity = nullptr;
    Draw();
    const std::vector<uint8_t> noAux = rgba;
    view.showAuxAxis = true;
    Draw();
    EXPECT_GT(Changed(rgba, noAux, kW, kW / 2 - 15, kH / 2 - 15, kW / 2 + 15, kH / 2 + 15), 3);
    EXPECT_EQ(Changed(rgba, noAux, kW, 0, 0, kW, kH),
              Changed(rgba, noAux, kW, kW / 2 - 15, kH / 2 - 15, kW / 2 + 15, kH / 2 + 15));

    // The label fonts: made once in the context, again after they were released.
    EXPECT_GE(view.LabelFontBase(), 0);
    EXPECT_GE(view.PinVentFontBase(), 0);
    view.ReleaseFonts();
    EXPECT_GE(view.PinVentFontBase(), 0);
}

TEST_F(GeomViewPicture, LogoTextBlockAndScaleBar) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0xFFFFFF, 0);
    const std::vector<uint8_t> plain = rgba;

    // The logo: a 32-bit TGA of 8 x 8 opaque red at (10, 10) from the lower left.
    const std::filesystem::path tga = std::filesystem::temp_directory_path() / ("logo" + std::to_string(getpid()) + ".tga");
    {
        std::ofstream out(tga, std::ios::binary);
        const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 32, 8};
        out.write(reinterpret_cast<const char*>(header), 18);
        for (int i = 0; i < 64; ++i)
            out.put(0).put(0).put(char(255)).put(char(255)); // blue, green, red, alpha
    }
    EXPECT_FALSE(view.LoadLogo(tga.string() + ".missing"));
    ASSERT_TRUE(view.LoadLogo(tga));
    std::filesystem::remove(tga);
    Draw();
    EXPECT_EQ(Changed(rgba, plain, kW, 0, 0, kW, kH), 0) << "the logo flag is off";
    view.showLogo = true;
    Draw();
    const Rgb logo = At(13, kH - 14);
    EXPECT_EQ(logo.r, 255);
    EXPECT_LT(logo.g, 10);
    EXPECT_EQ(Changed(rgba, plain, kW, 0, 0, kW, kH), 64);
    view.showLogo = false;

    // The measurement text in the upper left, black on the plain white background.
    view.measureText = "Distance = 25.4(mm)";
    view.showMeasureText = true;
    Draw();
    int white = 0, box = 0; // white letters on a half-black box
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < kW / 2; ++x) {
            const Rgb p = At(x, y);
            white += p.r > 240 && p.g > 240;
            box += std::abs(p.r - 127) < 4;
        }
    EXPECT_GT(white, 20);
    EXPECT_GT(box, 200);
    EXPECT_EQ(Changed(rgba, plain, kW, 0, 40, kW, kH), 0) << "only the upper left";
    view.showMeasureText = false;
    // The model summary, without a box.
    view.modelSummary = "Entity Number\t1";
    view.showText = true;
    Draw();
    EXPECT_GT(Changed(rgba, plain, kW, 0, 0, kW, 30), 20);
    view.showText = false;

    // The scale bar: orthographic, 80 pixels centred between y = 14 and 20 from the bottom,
    // the label over its right end; none in perspective or in a client under 160 pixels.
    view.showScale = true;
    view.camera.projection = 1;
    Draw();
    const Rgb inBar = At(kW / 2 + 20, kH - 17);
    EXPECT_NEAR(inBar.r, 255 - (255 - 128) * 64 / 255, 4) << "grey half at alpha 64";
    EXPECT_EQ(At(kW / 2 - 44, kH - 17).r, 255) << "left of the bar";
    EXPECT_GT(Changed(rgba, plain, kW, kW / 2, kH - 40, kW / 2 + 41, kH - 21), 5) << "the length label";
    EXPECT_GT(Changed(rgba, plain, kW, kW / 2 - 41, kH - 40, kW / 2 - 30, kH - 21), 2) << "the 0";
    EXPECT_EQ(Changed(rgba, plain, kW, kW / 2 + 42, kH - 40, kW, kH - 21), 0) << "the label ends at the bar's end";
    view.camera.projection = 0;
    Draw();
    EXPECT_EQ(Changed(rgba, plain, kW, 0, kH - 40, kW, kH), 0);
    view.camera.projection = 1;
    view.OnSize(150, kH);
    Draw();
    EXPECT_EQ(At(75 + 20, kH - 17).r, 255);
}

int g_faceCalls = 0;
std::unique_ptr<CGlyphFace> NoFace(const LogFont&) {
    ++g_faceCalls;
    return nullptr;
}

TEST_F(GeomViewPicture, LabelFontGivesUpAfterTenAttempts) {
    AddCube(10, 0, 0, 0, 0x00C000);
    Show(0x202020, 0);
    const GlyphFaceMaker qt = GetGlyphFaceMaker();
    SetGlyphFaceMaker(&NoFace);
    EXPECT_EQ(view.LabelFontBase(), -1);
    const int calls = g_faceCalls;
    EXPECT_GE(calls, 10);
    EXPECT_EQ(view.LabelFontBase(), -1);
    EXPECT_EQ(g_faceCalls, calls) << "no eleventh attempt";
    // Labels are then left out: the gravity glyph draws its arrow alone.
    CGravityForce gravity;
    gravity.setDirection(CGravityForce::PLUS_X); // at x = 30, inside the picture
    view.Model().gravity = &gravity;
    view.axisShown = false; // its arms are white too
    Draw();
    const std::vector<uint8_t> without = rgba;
    view.gravityGlyph = true;
    Draw();
    int white = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb p = At(x, y);
            white += p.r > 240 && p.g > 240 && p.b > 240;
        }
    EXPECT_EQ(white, 0);
    EXPECT_GT(Changed(rgba, without, kW, 0, 0, kW, kH), 0) << "the arrow";
    SetGlyphFaceMaker(qt);
    view.ReleaseFonts(); // a new context's fonts try again
    EXPECT_GE(view.LabelFontBase(), 0);
}

TEST(GeomViewMeasure, InfoTextForTheClipboard) {
    CTQGeomViewCore view;
    EXPECT_EQ(view.MeasureInfoText(), "") << "no measurement";
    CMeasure m;
    GeomViewModel model;
    model.measure = &m;
    view.SetModel(model);
    m.SetMode(2);
    m.addPoint(MeasurePoint{0, 0, 0});
    m.addPoint(MeasurePoint{3, 4, 0});
    EXPECT_EQ(view.MeasureInfoText(), m.FormatResult());
    EXPECT_EQ(view.MeasureInfoText().rfind("Distance\n", 0), 0u);
    m.SetMode(0);
    EXPECT_EQ(view.MeasureInfoText(), "") << "the command is disabled";
}

TEST(GeomViewMeasure, EveryPointReachesTheListener) {
    CTQGeomViewCore view;
    CMeasure m;
    GeomViewModel model;
    model.measure = &m;
    view.SetModel(model);
    m.SetMode(2);
    std::vector<size_t> seen;
    view.onMeasured = [&seen](const CMeasure& measure) { seen.push_back(measure.GetPoints().size()); };
    view.ApplyMeasurePoint(1, 2, 3);
    view.ApplyMeasurePoint(4, 5, 6);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2}));
}


TEST(GeomViewTimers, RatesAndEndConditions) {
    const struct {
        int id, ms;
    } rates[] = {{0, 20}, {2, 500}, {1027, 300}, {1028, 50}, {1029, 100}, {1, 0}};
    for (const auto& r : rates)
        EXPECT_EQ(CTQGeomViewCore::TimerInterval(r.id), r.ms) << r.id;

    CTQGeomViewCore view;
    view.OnSize(200, 160);
    // Spin: a rotating drag with spinning on keeps turning by the drag's last step, tick by
    // tick, until the next press or spinning is switched off.
    EXPECT_FALSE(view.OnTimer(0)) << "nothing spins yet";
    view.spinningEnabled = true;
    view.OnLButtonDown(100, 80, false, false);
    view.OnMouseMove(110, 80, true, false);
    view.OnLButtonUp(110, 80);
    ASSERT_TRUE(view.spinningRunning);
    const float step = view.camera.trackball.angle;
    ASSERT_NE(step, 0.0f);
    const TMatrix before = view.camera.trackball.rotation;
    EXPECT_TRUE(view.OnTimer(0));
    EXPECT_TRUE(view.OnTimer(0));
    EXPECT_NE(std::memcmp(view.camera.trackball.rotation.m, before.m, sizeof before.m), 0);
    view.OnLButtonDown(100, 80, false, false); // the next press stops it
    EXPECT_FALSE(view.OnTimer(0));
    view.OnLButtonUp(100, 80);

    // Wheel burst: its first 300 ms tick ends fast moving.
    view.fastMovingEnabled = true;
    view.OnMouseWheel(120, 100, 80, false);
    EXPECT_TRUE(view.fastMovingActive);
    EXPECT_FALSE(view.OnTimer(1027));
    EXPECT_FALSE(view.fastMovingActive);
    EXPECT_FALSE(view.wheelBurst);

    // Animation: ten 50 ms frames, perspective until the tenth, a second switch ignored.
    view.animateByTimer = true;
    view.camera.projection = 0;
    ASSERT_TRUE(view.OnCommand(32808));
    ASSERT_TRUE(view.camera.animating);
    EXPECT_FALSE(view.camera.StandardViewpoint(32809, true)) << "ignored while animating";
    int frames = 0;
    while (view.OnTimer(1028)) {
        ++frames;
        EXPECT_EQ(view.camera.projection, 0);
        EXPECT_TRUE(view.fastMovingActive);
        ASSERT_LT(frames, 20);
    }
    EXPECT_EQ(frames + 1, 10);
    EXPECT_EQ(view.camera.projection, 1);
    EXPECT_FALSE(view.fastMovingActive);
    EXPECT_FALSE(view.OnTimer(1028));

    // Tilting preview: without a condition it ends at once; 0 to 90 degrees runs ten frames
    // and puts the view back.
    EXPECT_FALSE(view.OnTimer(1029));
    CRotateForce tilt;
    tilt.startAngle = 0;
    tilt.endAngle = 90;
    view.Model().tilting = &tilt;
    const TMatrix start = view.camera.trackball.rotation;
    int ticks = 1;
    while (view.OnTimer(1029))
        ASSERT_LT(++ticks, 20);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(std::memcmp(view.camera.trackball.rotation.m, start.m, sizeof start.m), 0);
    tilt.endAngle = 10; // a sweep of at most 10 degrees ends at once
    EXPECT_FALSE(view.OnTimer(1029));
}

// In sensor mode the sensors stand in front of the model as lit spheres of their own colours:
// orange, the current one yellow; out of sensor mode they are not drawn.
TEST_F(GeomViewPicture, SensorSpheresInTheirColours) {
    AddCube(10, 0, 0, -10, 0x808080);
    Show(0x000000, 0);
    CSensorList sensors;
    for (float x : {-5.0f, 5.0f}) {
        auto s = std::make_unique<CSensor>();
        s->position = Float3(x, 0, 5);
        s->current = x > 0 ? 1 : 0;
        sensors.addSensor(std::move(s), false);
    }
    GeomViewModel model = view.Model();
    model.sensors = &sensors;
    view.SetModel(model);
    view.prefs.sensorSizeFactor = 8;
    Draw();
    double x, y, cx, cy;
    Project(-5, 0, 5, x, y);
    Project(5, 0, 5, cx, cy);
    const Rgb cube = At(int(x), int(y));
    view.sensorMode = true;
    Draw();
    // The sphere's middle faces the light's half-way direction: lit near its full colour.
    const Rgb orange = At(int(x), int(y)), yellow = At(int(cx), int(cy));
    EXPECT_GT(orange.r, 200);
    EXPECT_NEAR(orange.g, orange.r * 153 / 255, 25);
    EXPECT_NEAR(orange.b, orange.r * 51 / 255, 25);
    EXPECT_GT(yellow.r, 200);
    EXPECT_GT(yellow.g, 190);
    EXPECT_LT(yellow.b, yellow.g / 2);
    // Radius 0.012 x the zoom's half height x 8: about a tenth of the half height in pixels.
    const int r = int(0.012 * 8 * kH / 2);
    EXPECT_NEAR(At(int(x) + r - 2, int(y)).g, At(int(x), int(y)).g, 80);
    const Rgb beside = At(int(x) + r + 4, int(y));
    EXPECT_EQ(beside.r, beside.g) << "grey cube beside the sphere";
    view.sensorMode = false;
    Draw();
    const Rgb gone = At(int(x), int(y));
    EXPECT_EQ(gone.r, cube.r);
    EXPECT_EQ(gone.g, cube.g);
}

} // namespace
