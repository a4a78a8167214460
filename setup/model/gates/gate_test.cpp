#include "setup/model/gates/gate.h"

#include "common/gl/axistriad.h"
#include "platform/base/debuglog.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gatefinder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

// Mesa's software driver keeps buffers after the context is gone.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

namespace {

// A 4 x 3 x 2 mesh of 10 mm cells starting at (0, 0, 0).
COrthoGrid SmallMesh() {
    COrthoGrid m;
    m.setUniformAxis(0, 0.0f, 10.0f, 4);
    m.setUniformAxis(1, 0.0f, 10.0f, 3);
    m.setUniformAxis(2, 0.0f, 10.0f, 2);
    m.allocateCells();
    return m;
}

// Entity number -> CAST part; numbers not listed are not CAST.
GateCastLookup Casts(std::map<int32_t, int32_t> parts) {
    return [parts](int32_t e, int32_t* part) {
        auto it = parts.find(e);
        if (it == parts.end()) return false;
        *part = it->second;
        return true;
    };
}

Float3 Cross(const Float3& a, const Float3& b) {
    return Float3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Float3 Sub(const Float3& a, const Float3& b) {
    return Float3(a.x - b.x, a.y - b.y, a.z - b.z);
}

} // namespace

TEST(Gate, NewGateDefaults) {
    CGate g(4, 3);
    EXPECT_EQ(g.number, 4);
    EXPECT_EQ(g.dirCode, 3);
    EXPECT_EQ(g.particle.direction, 3);
    EXPECT_EQ(g.name, "No Name");
    EXPECT_EQ(g.normal.y, 1.0f);
    EXPECT_EQ(g.flowSel, 3);
    EXPECT_EQ(g.afterSel, 12);
    EXPECT_EQ(g.constTempFlag, 1);
    EXPECT_EQ(g.status, kGateUnused);
    EXPECT_EQ(g.velocity.quantity, 16);
    EXPECT_EQ(g.height.quantity, 13);
    EXPECT_EQ(g.heatFlux.quantity, 12);
    EXPECT_EQ(g.outlet.pressure.quantity, 18);
    EXPECT_EQ(g.tempDuring.dependency, -1);
    EXPECT_EQ(g.velTable[1].quantity, 16);
    EXPECT_EQ(g.tempAfterTable.quantity, 25);
    EXPECT_EQ(g.direction.x, 1.0f);
    EXPECT_STREQ(g.getDirectionLabel(), "y+");
    EXPECT_EQ(g.getClassKind(), kGateClassBoundary);

    CXGate x(7);
    EXPECT_EQ(x.dialogStatus, -1);
    EXPECT_EQ(x.getEntityIds(), std::vector<int32_t>{7});
    EXPECT_EQ(x.getStatus(), 1);
    EXPECT_TRUE(x.name.empty());
    x.addEntityId(9);
    x.setAttachedFlag(1);
    EXPECT_EQ(x.getEntityIds().size(), 1u);
    EXPECT_FALSE(x.getAttachedFlag());
}

TEST(Gate, KindsAndInputsBySelector) {
    CXGate g(1);
    int32_t v = 5;
    EXPECT_FALSE(g.getKind(4, v));
    EXPECT_EQ(v, -1);
    g.setKind(4, 9); // ignored
    g.setKinds(1, 2, 3, 0);
    EXPECT_TRUE(g.getKind(1, v));
    EXPECT_EQ(v, 2);

    int32_t code = 0;
    EXPECT_EQ(g.getInputChecked(1, code), &g.height);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(g.getInput(2), &g.heatFlux);
    EXPECT_EQ(g.getInput(3), &g.pressure2);
    EXPECT_EQ(g.getInputChecked(7, code), nullptr);
    EXPECT_EQ(code, -1);
    g.setKind(2, 1);
    EXPECT_EQ(g.getInputChecked(2, code), nullptr);
    EXPECT_EQ(code, -1);
    g.setKind(1, 5);
    EXPECT_EQ(g.getInput(1), nullptr);
}

TEST(Gate, TemperatureRulesOfGenericAndBoundaryGates) {
    CXGate x(1);
    x.tempDuring.setConstant(650.0f);
    EXPECT_EQ(x.getMaxTemperature(), 650.0f);
    x.tempDuring.setTable(1, 25, {{0.0f, -20.0f}, {1.0f, -5.0f}});
    x.thermalKind = 1;
    EXPECT_EQ(x.getMaxTemperature(), 0.0f); // never below 0
    x.thermalKind = 3;
    EXPECT_EQ(x.getMaxTemperature(), 0.0f);
    x.setConstantTemperature(700.0f);
    EXPECT_EQ(x.getConstantTemperature(), 700.0f);
    x.tempDuring.clearPoints();
    x.setConstantTemperature(1.0f); // nothing to set
    EXPECT_EQ(x.getConstantTemperature(), 0.0f);

    CGate g(0, 0);
    g.constTempFlag = 0;
    g.setConstantTemperature(680.0f);
    EXPECT_EQ(g.tempConst, 680.0f);
    EXPECT_EQ(g.constTempFlag, 1);
    g.thermalType = 2;
    g.tempTable.setPoints({{0.0f, 600.0f}, {1.0f, 720.0f}});
    EXPECT_EQ(g.getMaxTemperature(), 720.0f);
    g.setConstantTemperature(610.0f);
    EXPECT_EQ(g.getConstantTemperature(), 610.0f);
    EXPECT_EQ(g.tempTable.getPoints()[1].y, 720.0f);
    g.thermalType = 7;
    EXPECT_EQ(g.getConstantTemperature(), 0.0f);
    EXPECT_EQ(g.getMaxTemperature(), 0.0f);
}

TEST(Gate, SelectionsMapToKindsAndBack) {
    struct Case {
        int flowSel, fluid, sub;
    };
    const Case cases[] = {{3, 0, 0}, {4, 0, 1}, {5, 0, 2},  {6, 1, 0}, {7, 1, 1},
                          {8, 1, 2}, {9, 2, 0}, {10, 2, 1}, {11, 2, 2}};
    for (const Case& c : cases) {
        CGate g(0, 1);
        g.flowSel = c.flowSel;
        g.thermalSel = 2;
        g.afterSel = 15;
        g.applyInputType(true);
        EXPECT_EQ(g.fluidType, c.fluid) << c.flowSel;
        const int sub = c.fluid == 0 ? g.velocityType : c.fluid == 1 ? g.pressureType : g.heightType;
        EXPECT_EQ(sub, c.sub) << c.flowSel;
        EXPECT_EQ(g.thermalType, 2);
        EXPECT_EQ(g.thermalType2, 3);
        EXPECT_EQ(g.flowKind, c.fluid); // syncObjectInputs ran
        g.flowSel = 0;
        g.thermalSel = 0;
        g.afterSel = 0;
        g.applyInputType(false);
        EXPECT_EQ(g.flowSel, c.flowSel);
        EXPECT_EQ(g.thermalSel, 2);
        EXPECT_EQ(g.afterSel, 15);
    }
    // Out-of-range values leave the other side alone.
    CGate g(0, 1);
    g.flowSel = 42;
    g.thermalSel = 9;
    g.afterSel = 18;
    g.applyInputType(true);
    EXPECT_EQ(g.fluidType, 0);
    EXPECT_EQ(g.thermalType, 0);
    EXPECT_EQ(g.thermalType2, 0);
    g.thermalType2 = 6;
    g.applyInputType(false);
    EXPECT_EQ(g.afterSel, 18);
}

TEST(Gate, TablesIntoGenericInputsAndBack) {
    CGate g(0, 2); // y-
    g.fluidType = 0;
    g.velocityType = 2;
    g.velTable[1].setPoints({{0.0f, 0.1f}, {0.5f, 0.4f}});
    g.thermalType = 1;
    g.tempTable.setPoints({{0.0f, 700.0f}, {1.0f, 650.0f}});
    g.thermalType2 = 5;
    g.syncObjectInputs();
    EXPECT_EQ(g.flowKind, 0);
    EXPECT_EQ(g.velocity.dependency, 1);
    ASSERT_EQ(g.velocity.points.size(), 2u);
    EXPECT_EQ(g.velocity.points[1].y, 0.4f);
    EXPECT_EQ(g.tempDuring.dependency, 1); // filling ratio for table type 1 too
    EXPECT_EQ(g.thermalKind, 1);
    EXPECT_EQ(g.afterKind, 3);
    EXPECT_EQ(g.getInput(2), &g.heatFlux);

    // Generic inputs back into the gate: a pressure time table and a constant temperature.
    CGate h(0, 5);
    h.tempDuring.setConstant(690.0f);
    h.flowKind = 1;
    h.pressure.setTable(0, 18, {{0.0f, 1000.0f}, {2.0f, 3000.0f}});
    h.applyInputs();
    EXPECT_EQ(h.thermalType, 0);
    EXPECT_EQ(h.tempConst, 690.0f);
    EXPECT_EQ(h.fluidType, 1);
    EXPECT_EQ(h.pressureType, 1);
    EXPECT_EQ(h.constPressFlag, 0);
    EXPECT_EQ(h.pressTable.getCount(), 2);
    EXPECT_EQ(h.flowSel, 7);

    CGate k(0, 4);
    k.flowKind = 0;
    k.velocity.setConstant(0.8f);
    k.applyInputs();
    EXPECT_EQ(k.velConst[2], 0.8f);
    EXPECT_EQ(k.getConstantInput(), 0.8f);
    EXPECT_EQ(k.flowSel, 3);
}

TEST(Gate, AxisVelocityAndBadDirection) {
    CGate g(0, 5);
    const Float2 pts[3] = {{0, 1}, {1, 2}, {2, 3}};
    g.setInputTable(3, pts, 0);
    EXPECT_EQ(g.constVelFlag, 0);
    EXPECT_EQ(g.getInputPointCount(), 3);
    EXPECT_EQ(g.velTable[2].dependency, 0);
    g.setConstantInput(1.5f);
    EXPECT_EQ(g.constVelFlag, 1);
    EXPECT_EQ(g.getConstantInput(), 1.5f);

    CGate bad(0, 6);
    bad.setConstantInput(2.0f);
    bad.setInputTable(3, pts, 0);
    EXPECT_EQ(bad.getConstantInput(), 0.0f);
    EXPECT_EQ(bad.getInputPointCount(), -1);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(bad.velConst[a], 0.0f);
        EXPECT_EQ(bad.velTable[a].getCount(), 0);
    }
    EXPECT_STREQ(bad.getDirectionLabel(), "");
}

TEST(Gate, AssignCopiesSettingsButNotIdentity) {
    CGate a(0, 0), b(3, 4);
    b.name = "Inlet";
    b.status = kGateInletPicked;
    b.enable = 1;
    b.flowSel = 8;
    b.pressureConst = 5e4f;
    b.tempTable.setPoints({{0, 1}, {1, 2}});
    b.directPour = 1;
    b.cellRange[2] = 9;
    b.tempDuring.setConstant(640.0f);
    EXPECT_TRUE(a.assign(b));
    EXPECT_EQ(a.enable, 1);
    EXPECT_EQ(a.flowSel, 8);
    EXPECT_EQ(a.pressureConst, 5e4f);
    EXPECT_EQ(a.tempTable.getCount(), 2);
    EXPECT_EQ(a.tempDuring.getConstant(), 640.0f);
    EXPECT_EQ(a.name, "No Name");
    EXPECT_EQ(a.status, kGateUnused);
    EXPECT_EQ(a.directPour, 0);
    EXPECT_EQ(a.cellRange[2], 0);
    EXPECT_EQ(a.dirCode, 0);
    EXPECT_FALSE(a.assign(a));

    CXGate x(2), y(3);
    y.dialogStatus = 1;
    y.setKinds(1, 1, 1, 0);
    EXPECT_FALSE(a.assign(y));
    EXPECT_FALSE(x.assign(a));
    EXPECT_TRUE(x.assign(y));
    EXPECT_EQ(x.dialogStatus, 1);
    EXPECT_EQ(x.flowKind, 1);
    EXPECT_EQ(x.getEntityIds(), std::vector<int32_t>{2});
    EXPECT_FALSE(x.assign(x));
}

TEST(GateFinder, PatchesPerDomainFaceWithEntitiesAndGeometry) {
    COrthoGrid m = SmallMesh();
    // Entity 1 (CAST cavity) fills the -X layer at j 0..1; entity 2 (CAST GATE part) the +Z
    // cells (3, 2, 1); entity 3 (a mould) covers the -Y layer at i = 2 and is no gate.
    m.fillBox(0, 0, 0, 1, 2, 2, 1);
    m.setCell(3, 2, 1, 2);
    m.fillBox(2, 0, 0, 3, 1, 2, 3);
    // Two separate cast cells on the +Y face: two patches.
    m.setCell(0, 2, 0, 1);
    m.setCell(2, 2, 0, 1);
    CGatePool pool;
    pool.add(std::make_unique<CGate>(0, 0)); // a stale gate is cleared
    const int n = FindGates(m, pool, Casts({{1, PART_CAVITY}, {2, PART_GATE}}));

    // -X: one patch (0,2,0) joins the j 0..1 block; +X: (3,2,1); -Y: (0,0,k) only, the
    // mould cells break nothing; +Y: (0,2,0), (2,2,0) and (3,2,1) touch only diagonally, so
    // three patches; -Z and +Z two each.
    ASSERT_EQ(n, pool.size());
    std::map<int, int> perDir;
    for (int i = 0; i < pool.size(); ++i) {
        EXPECT_EQ(pool.at(i)->number, i);
        ++perDir[pool.at(i)->dirCode];
        if (i > 0) {
            EXPECT_LE(pool.at(i - 1)->dirCode, pool.at(i)->dirCode); // creation order
        }
    }
    EXPECT_EQ(perDir[0], 1);
    EXPECT_EQ(perDir[2], 1);
    EXPECT_EQ(perDir[3], 3);
    EXPECT_EQ(perDir[1], 1);
    EXPECT_EQ(perDir[4], 2);
    EXPECT_EQ(perDir[5], 2);

    const CGate* minusX = pool.at(0);
    ASSERT_EQ(minusX->dirCode, 0);
    // In-plane axes y, z: cells j 0..2, k 0..1 minus (0,2,1): range (0,0)-(3,2).
    EXPECT_EQ(minusX->cellRange[0], 0);
    EXPECT_EQ(minusX->cellRange[1], 0);
    EXPECT_EQ(minusX->cellRange[2], 3);
    EXPECT_EQ(minusX->cellRange[3], 2);
    EXPECT_EQ(minusX->faceList->size(), 5u);
    EXPECT_FLOAT_EQ(minusX->getArea(), 500.0f);
    EXPECT_EQ(minusX->getEntityIds(), std::vector<int32_t>{1});
    EXPECT_FALSE(minusX->getAttachedFlag());
    // Centre of the box around the face centres (x = 0, y 5..25, z 5..15).
    EXPECT_FLOAT_EQ(minusX->pourPoint.x, 0.0f);
    EXPECT_FLOAT_EQ(minusX->pourPoint.y, 15.0f);
    EXPECT_FLOAT_EQ(minusX->pourPoint.z, 10.0f);

    // Every face is wound counter-clockwise seen from outside and lies on its domain face.
    for (int i = 0; i < pool.size(); ++i) {
        const CGate* g = pool.at(i);
        const Float3 out = GateDirectionNormal(g->dirCode);
        for (int32_t fi : *g->faceList) {
            const COrthoFace& f = m.gateFaces[size_t(fi)];
            EXPECT_EQ(f.dir, g->dirCode);
            const Float3& p0 = m.gateVertices[size_t(f.v[0])];
            const Float3 nrm =
                Cross(Sub(m.gateVertices[size_t(f.v[1])], p0), Sub(m.gateVertices[size_t(f.v[2])], p0));
            EXPECT_GT(nrm.x * out.x + nrm.y * out.y + nrm.z * out.z, 0.0f) << "gate " << i;
        }
    }

    // The +X gate sits on the GATE part: attached, and so never drawn.
    for (int i = 0; i < pool.size(); ++i)
        if (pool.at(i)->dirCode == 1) {
            EXPECT_TRUE(pool.at(i)->getAttachedFlag());
            EXPECT_EQ(pool.at(i)->getEntityIds(), std::vector<int32_t>{2});
        }
}

TEST(GateFinder, EmptyOrInconsistentMeshGivesNoGates) {
    COrthoGrid m;
    CGatePool pool;
    pool.add(std::make_unique<CGate>(0, 0));
    EXPECT_EQ(FindGates(m, pool, Casts({{1, 0}})), 0);
    EXPECT_EQ(pool.size(), 0);
    COrthoGrid air = SmallMesh();
    EXPECT_EQ(FindGates(air, pool, Casts({{1, 0}})), 0);
}

TEST(GateGeometry, EffectiveAreaAndPouringFaces) {
    COrthoGrid m = SmallMesh();
    m.fillBox(0, 0, 0, 4, 3, 1, 1); // the whole -Z layer
    CGatePool pool;
    ASSERT_GE(FindGates(m, pool, Casts({{1, 0}})), 1);
    CGate* g = pool.at(0);
    ASSERT_EQ(g->dirCode, 0); // -X patch first
    CGate* bottom = nullptr;
    for (int i = 0; i < pool.size(); ++i)
        if (pool.at(i)->dirCode == 4) bottom = pool.at(i);
    ASSERT_NE(bottom, nullptr);
    EXPECT_FLOAT_EQ(bottom->getArea(), 1200.0f);
    EXPECT_FLOAT_EQ(bottom->getEffectiveArea(), 1200.0f);
    EXPECT_EQ(bottom->countPouringFaces(100.0f, bottom->pourPoint), 0); // direct pouring off

    bottom->directPour = 1;
    bottom->pourPoint = Float3(20.0f, 10.0f, 0.0f);
    bottom->pourRadius = 0.5f; // covers no face centre
    tn::DebugCapture log;
    EXPECT_FLOAT_EQ(bottom->getEffectiveArea(), 0.0f);
    EXPECT_NE(log.text().find("Gate Area = ID:" + std::to_string(bottom->number) + ", Area:0.000000"),
              std::string::npos);
    bottom->pourRadius = 5.0f * std::sqrt(2.0f) + 0.01f; // the four centres around the point
    EXPECT_FLOAT_EQ(bottom->getEffectiveArea(), 400.0f);
    EXPECT_EQ(bottom->countPouringFaces(bottom->pourRadius, bottom->pourPoint), 4);
    EXPECT_EQ(bottom->countPouringFaces(100.0f, bottom->pourPoint), 12);
    EXPECT_TRUE(bottom->acceptsPouringRadius(bottom->pourRadius, bottom->pourPoint)); // 4 faces
    EXPECT_FALSE(bottom->acceptsPouringRadius(5.0f, Float3(15.0f, 15.0f, 0.0f)));     // 1 face
}

TEST(GateDraw, StatusColoursAndPouringCircle) {
    tn::gl::OffscreenContext ctx;
    std::string error;
    if (!ctx.create(40, 30, &error))
        GTEST_SKIP() << "no off-screen OpenGL (Mesa's EGL: libegl-mesa0, libgl1-mesa-dri): " << error;

    COrthoGrid m = SmallMesh();
    m.fillBox(0, 0, 0, 4, 3, 1, 1);
    CGatePool pool;
    FindGates(m, pool, Casts({{1, 0}}));
    CGate* bottom = nullptr;
    for (int i = 0; i < pool.size(); ++i)
        if (pool.at(i)->dirCode == 4) bottom = pool.at(i);
    ASSERT_NE(bottom, nullptr);

    // Looking at the -Z face from below: x 0..40 and y 0..30 fill the picture.
    auto render = [&](const CGate& g) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 40, 0, 30, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        CAxis axis;
        g.draw(axis, 1e-3f);
        glFinish();
        return ctx.readRGBA();
    };
    auto pixel = [&](const std::vector<uint8_t>& img, int x, int yFromBottom) {
        const size_t i = (size_t(29 - yFromBottom) * 40 + size_t(x)) * 4;
        return std::array<int, 3>{img[i], img[i + 1], img[i + 2]};
    };

    std::vector<uint8_t> img = render(*bottom);
    EXPECT_EQ(pixel(img, 35, 25), (std::array<int, 3>{178, 128, 128}));

    bottom->status = kGateInletPicked;
    bottom->directPour = 1;
    bottom->pourPoint = Float3(5.0f, 5.0f, 0.0f);
    bottom->pourRadius = 1.0f; // only the face of cell (0, 0)
    img = render(*bottom);
    EXPECT_EQ(pixel(img, 3, 3), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(img, 35, 25), (std::array<int, 3>{255, 255, 0}));

    bottom->status = kGateOutlet;
    bottom->directPour = 0;
    img = render(*bottom);
    EXPECT_EQ(pixel(img, 3, 3), (std::array<int, 3>{255, 255, 255}));

    bottom->setAttachedFlag(1); // attached gates draw nothing
    img = render(*bottom);
    EXPECT_EQ(pixel(img, 35, 25), (std::array<int, 3>{0, 0, 0}));

    CGate noMesh(0, 4);
    noMesh.status = kGateInlet;
    img = render(noMesh);
    EXPECT_EQ(pixel(img, 20, 15), (std::array<int, 3>{0, 0, 0}));
}

TEST(GateDraw, PickingNamesTheGate) {
    tn::gl::OffscreenContext ctx;
    if (!ctx.create(20, 20))
        GTEST_SKIP() << "no off-screen OpenGL (Mesa's EGL: libegl-mesa0, libgl1-mesa-dri)";
    COrthoGrid m = SmallMesh();
    m.fillBox(0, 0, 0, 4, 3, 1, 1);
    CGatePool pool;
    FindGates(m, pool, Casts({{1, 0}}));
    CGate* bottom = nullptr;
    for (int i = 0; i < pool.size(); ++i)
        if (pool.at(i)->dirCode == 4) bottom = pool.at(i);
    ASSERT_NE(bottom, nullptr);

    GLuint buffer[64] = {};
    glSelectBuffer(64, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 40, 0, 30, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    bottom->drawForPicking();
    const GLint hits = glRenderMode(GL_RENDER);
    ASSERT_EQ(hits, 1);
    EXPECT_EQ(buffer[0], 1u);                     // one name on the stack
    EXPECT_EQ(buffer[3], GLuint(bottom->number)); // the gate number
}

TEST(GateFinder, CastTestComesFromTheEntityPool) {
    CGeomEntityPool entities;
    struct Def {
        int32_t id, type, part;
    };
    for (const Def& d :
         {Def{1, ENTITY_MOLD, PART_NONE}, Def{2, ENTITY_CAST, PART_GATE}, Def{3, ENTITY_CAST, PART_RUNNER}}) {
        auto e = std::make_unique<CEntity>();
        e->id = d.id;
        e->type = d.type;
        e->part = d.part;
        entities.addEntity(std::move(e));
    }
    COrthoGrid m = SmallMesh();
    m.fillBox(0, 0, 0, 4, 3, 2, 1); // the mould everywhere
    m.setCell(0, 0, 0, 2);          // a GATE part in the -X, -Y, -Z corner
    m.setCell(3, 2, 1, 3);          // a runner in the +X, +Y, +Z corner
    CGatePool pool;
    ASSERT_EQ(FindGates(m, pool, entities), 6);
    for (int i = 0; i < pool.size(); ++i) {
        const CGate* g = pool.at(i);
        EXPECT_EQ(g->getEntityIds(), std::vector<int32_t>{g->dirCode % 2 == 0 ? 2 : 3});
        EXPECT_EQ(g->getAttachedFlag(), g->dirCode % 2 == 0);
        EXPECT_FLOAT_EQ(g->getArea(), 100.0f);
    }
}
