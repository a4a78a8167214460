#include "libs/tnshapes/tnshapes.h"

#include "common/io/filezif.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Little-endian bytes of an entity section.
struct Bytes {
    std::string b;
    void i(int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
    void u(uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
    void f(float v) { b.append(reinterpret_cast<const char*>(&v), 4); }
    void text(const std::string& s) {
        std::string t = s.substr(0, 256);
        t.resize(256, '\0');
        b += t;
    }
};

struct Mesh {
    std::vector<tq::tagVertex> v;
    std::vector<tq::tagTriangle> t;
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        tq::tagTriangle x{};
        x.v[0] = a, x.v[1] = b, x.v[2] = c;
        x.number = uint32_t(t.size());
        t.push_back(x);
    }
};

Mesh Box(const float lo[3], const float hi[3]) {
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.v.push_back({i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2], 0});
    static const uint32_t q[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : q) {
        m.tri(f[0], f[1], f[2]);
        m.tri(f[0], f[2], f[3]);
    }
    return m;
}

Mesh Sphere(float r, int rings) {
    Mesh m;
    const int segs = 2 * rings;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segs; ++j) {
            const double th = M_PI * i / rings, ph = 2 * M_PI * j / segs;
            m.v.push_back({float(r * std::sin(th) * std::cos(ph)), float(r * std::sin(th) * std::sin(ph)),
                           float(r * std::cos(th)), 0});
        }
    auto at = [&](int i, int j) { return uint32_t(i * segs + (j % segs)); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            if (i > 0) m.tri(at(i, j), at(i + 1, j), at(i, j + 1));
            if (i < rings - 1) m.tri(at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
        }
    return m;
}

void Shape(Bytes& s, const Mesh& m, const float lo[3], const float hi[3]) {
    s.u(0x00FF00);
    for (int a = 0; a < 3; ++a)
        s.f(hi[a]);
    for (int a = 0; a < 3; ++a)
        s.f(lo[a]);
    s.i(int32_t(m.v.size()));
    s.b.append(reinterpret_cast<const char*>(m.v.data()), m.v.size() * 16);
    s.i(int32_t(m.t.size()));
    s.b.append(reinterpret_cast<const char*>(m.t.data()), m.t.size() * 40);
}

struct EntitySpec {
    int32_t id;
    std::string name;
    int32_t type, part;
    std::vector<Mesh> shapes;
    bool material = false;
};

std::string Section(const std::string& version, const std::vector<EntitySpec>& entities) {
    Bytes s;
    s.text(version);
    s.i(int32_t(entities.size()));
    s.i(99);
    const float lo[3] = {-1, -2, -3}, hi[3] = {1, 2, 3};
    for (const EntitySpec& e : entities) {
        s.i(1); // class code
        s.i(7); // running number
        s.i(e.id);
        s.text(e.name);
        s.u(0x112233);
        s.u(0x0F); // style
        s.f(1.0f); // opacity
        s.i(1);
        s.i(e.type), s.i(e.part);
        s.i(0);
        for (int a = 0; a < 3; ++a)
            s.f(hi[a]);
        for (int a = 0; a < 3; ++a)
            s.f(lo[a]);
        for (int k = 0; k < 12; ++k)
            s.f(0);
        s.i(e.material ? 1 : 0);
        if (e.material) {
            s.i(5);
            s.text("alloy"), s.text("system"), s.text("grade");
            for (int c = 0; c < 11; ++c) {
                s.i(2);
                for (int p = 0; p < 4; ++p)
                    s.f(float(p));
            }
            s.b.append(88, '\0');
            s.text("db");
        }
        s.i(int32_t(e.shapes.size()));
        for (const Mesh& m : e.shapes) {
            s.i(0);
            Shape(s, m, lo, hi);
        }
        s.i(0); // trailing value
    }
    return s.b;
}

class Shapes : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tnshapes_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::wstring Write(const std::string& bytes, bool packed = false) {
        const fs::path p = dir / (packed ? "p.gscx" : "p.gsc");
        ZIF_FILE* f = ZifOpen(p, ZIF_WRITE, packed ? 1 : 0, 0);
        ZifWrite(bytes.data(), 1, bytes.size(), f);
        ZifClose(f);
        return p.wstring();
    }
    fs::path dir;
};

TEST_F(Shapes, NewObjectsAndTheirStyleTypeAndLists) {
    CEntityBase e;
    EXPECT_EQ(e.getIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(e.getColor(), 0xFFFFFFu);
    EXPECT_EQ(e.getSectionEdgeColor(), 0x0000FFu);
    EXPECT_EQ(e.getType(), (std::pair<int, int>{0, 0}));
    EXPECT_TRUE(e.isStyle(~0ul, 0));
    e.setStyle(0xF0, 0xF0);
    e.setStyle(0x0F, 0x05);
    EXPECT_TRUE(e.isStyle(0xFF, 0xF5));
    EXPECT_TRUE(e.isStyle(0x0F, 0x05));
    EXPECT_FALSE(e.isStyle(0xFF, 0x05));
    e.setType({1, 3});
    EXPECT_TRUE(e.isType({1, 3}));
    EXPECT_FALSE(e.isType({1, 2}));
    auto* s = new CShapeTriSurface;
    EXPECT_EQ(s->getIndex(), 0xFFFFFFFFu);
    e.addShape(s);
    e.addShape(new CShapeTriSurface);
    e.addShape(s);
    EXPECT_EQ(e.removeShape(s), 0); // both entries go, the shape once
    EXPECT_EQ(e.size(), 1u);
    CEntityPool pool;
    EXPECT_EQ(pool.getRange().first.x, 0.0f);
    auto* a = new CEntityBase;
    pool.addEntity(a);
    pool.addEntity(new CEntityBase);
    pool.removeEntity(a);
    EXPECT_EQ(pool.size(), 1u);
    CShapeBase base(3);
    EXPECT_EQ(base.makeShapeSection(nullptr), 1);
    EXPECT_EQ(base.drawShapeSection(), 1);
    EXPECT_EQ(base.loadShape(nullptr), 0);
}

TEST_F(Shapes, LoaderAcceptsVersionsFromOnePointZeroTwo) {
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    struct Case {
        const char* version;
        int result;
    } cases[] = {{"1.0301", 0}, {"1.02", 0}, {"1.020", 0}, {"  1.03", 0}, {"1.019", 2},
                 {"1.0", 2},    {"", 2},     {"abc", 2},   {"0", 2}};
    for (const Case& c : cases) {
        const std::wstring path = Write(Section(c.version, {{3, "Box", 1, 1, {Box(lo, hi)}}}));
        CEntityPool pool;
        EXPECT_EQ(pool.loadEntities(path), c.result) << c.version;
        EXPECT_EQ(pool.size(), c.result == 0 ? 1u : 0u);
    }
    CEntityPool none;
    EXPECT_EQ(none.loadEntities((dir / "missing.gscx").wstring()), 1);
    EXPECT_EQ(none.loadEntities(static_cast<ZIF_FILE*>(nullptr)), 1);
}

TEST_F(Shapes, EntitiesShapesAndRangesComeFromTheRecords) {
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    const std::string bytes = Section("1.0301", {{3,
                                                  "Gu\xC3\x9F"
                                                  "form",
                                                  1,
                                                  2,
                                                  {Box(lo, hi), Box(lo, hi)},
                                                  true},
                                                 {9, "Empty", 2, 0, {}, false}});
    for (bool packed : {false, true}) {
        CEntityPool pool;
        ASSERT_EQ(pool.loadEntities(Write(bytes, packed)), 0);
        ASSERT_EQ(pool.size(), 2u);
        const IEntityBase* e = pool.getEntity(0);
        EXPECT_EQ(e->getIndex(), 3u);
        EXPECT_EQ(e->getName(), L"Gu\u00DFform");
        EXPECT_EQ(e->getColor(), 0x112233u);
        EXPECT_TRUE(e->isStyle(0xFFFFFFFF, 0x0F));
        EXPECT_EQ(e->getType(), (std::pair<int, int>{1, 2}));
        EXPECT_EQ(e->size(), 2u);
        const IShape* s = *e->begin();
        EXPECT_EQ(s->size(), 12u);
        EXPECT_EQ(s->getColor(), 0x00FF00u);
        EXPECT_EQ(s->getRange().first.y, -2.0f);
        EXPECT_EQ(s->getRange().second.z, 3.0f);
        EXPECT_EQ(s->getVolume() + s->getSurfaceArea() + e->getVolume(), 0.0f);
        EXPECT_TRUE(pool.getEntity(1)->empty());
        EXPECT_EQ(pool.getRange().first.z, -3.0f);
        EXPECT_EQ(pool.getRange().second.x, 1.0f);
    }
    // Loading again appends; a rejected file leaves the pool and its range alone.
    CEntityPool pool;
    const std::wstring path = Write(bytes);
    ASSERT_EQ(pool.loadEntities(path), 0);
    ASSERT_EQ(pool.loadEntities(path), 0);
    EXPECT_EQ(pool.size(), 4u);
    EXPECT_EQ(pool.loadEntities(Write(Section("1.01", {}))), 2);
    EXPECT_EQ(pool.size(), 4u);
    EXPECT_EQ(pool.getRange().first.z, -3.0f);
}

TEST_F(Shapes, ShortOrDamagedFilesKeepWhatWasRead) {
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    Mesh bad = Box(lo, hi);
    bad.t[5].v[1] = 99; // no such vertex
    std::string bytes = Section("1.03", {{1, "A", 1, 1, {Box(lo, hi)}}, {2, "B", 1, 1, {bad}}});
    CEntityPool pool;
    ASSERT_EQ(pool.loadEntities(Write(bytes)), 0);
    EXPECT_EQ((*pool.getEntity(1)->begin())->size(), 11u); // the bad triangle is dropped
    // Cut inside the second entity's vertices: the first entity whole, the second with what is there.
    bytes.resize(bytes.size() - 600);
    CEntityPool cut;
    ASSERT_EQ(cut.loadEntities(Write(bytes)), 0);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ((*cut.getEntity(0)->begin())->size(), 12u);
    // Counts far beyond the file make nothing of bytes that are not there.
    std::string huge = Section("1.03", {{1, "A", 1, 1, {}}});
    const int32_t many = 0x7FFFFFFF;
    std::memcpy(&huge[256], &many, 4);
    CEntityPool big;
    ASSERT_EQ(big.loadEntities(Write(huge)), 0);
    EXPECT_EQ(big.size(), 1u);
    // A shape read from a short file still reports 0.
    CShapeTriSurface s;
    ZIF_FILE* f = ZifOpen(dir / "p.gsc", ZIF_READ, 1, 0);
    EXPECT_EQ(s.loadShape(f), 0);
    ZifClose(f);
    CLoader loader;
    CShapeBase notSurface(0);
    EXPECT_EQ(loader.loadShape(&notSurface, f), 2);
    EXPECT_EQ(loader.loadShape(&s, nullptr), 1);
}

// Sections of single triangles against the plane z = 0.
TEST_F(Shapes, SectionOfOneTriangle) {
    struct Case {
        float z[3];
        size_t segments;
        float length;
    } cases[] = {
        {{1, 2, 3}, 0, 0},   // wholly on one side
        {{-1, 1, 1}, 1, -1}, // crossing, no vertex on the plane
        {{0, 1, 2}, 1, 0},   // one vertex on the plane, the others on one side: a point
        {{0, -1, 1}, 0, 0},  // one vertex on it, the others apart: three edges cross
        {{0, 0, 0}, 0, 0},   // lying in the plane
        {{0, 0, 1}, 1, 1},   // one edge in the plane: that edge
        {{-1, 1, 7}, 0, 0},  // crossing, but its third vertex is not in the shape (7 marks it)
    };
    for (const Case& c : cases) {
        CShapeTriSurface s;
        const tq::tagVertex v[3] = {{0, 0, c.z[0], 0}, {1, 0, c.z[1], 0}, {0, 1, c.z[2], 0}};
        tq::tagTriangle t{};
        t.v[0] = 0, t.v[1] = 1, t.v[2] = c.z[2] == 7 ? 1000000 : 2;
        t.number = 0;
        s.insertVertex(v, v + 3);
        s.insertFace(&t, &t + 1);
        float plane[4] = {0, 0, 1, 0};
        EXPECT_EQ(s.makeShapeSection(plane), 0);
        ASSERT_EQ(s.sectionSegments().size(), c.segments) << c.z[0] << c.z[1] << c.z[2];
        if (c.segments == 0) continue;
        float p1[3], p2[3];
        ASSERT_TRUE(s.segmentPoints(0, p1, p2));
        EXPECT_EQ(p1[2], 0.0f);
        EXPECT_EQ(p2[2], 0.0f);
        const float len = std::hypot(p1[0] - p2[0], p1[1] - p2[1]);
        if (c.length >= 0) {
            EXPECT_NEAR(len, c.length, 1e-6);
        }
        EXPECT_TRUE(std::isfinite(len));
    }
}

TEST_F(Shapes, SphereSectionPerimeterApproachesTwoPiR) {
    const float r = 2.5f;
    double last = 1e9;
    for (int rings : {8, 32, 128}) {
        const Mesh m = Sphere(r, rings);
        CShapeTriSurface s;
        s.insertVertex(m.v.data(), m.v.data() + m.v.size());
        s.insertFace(m.t.data(), m.t.data() + m.t.size());
        float plane[4] = {0.3f, 0.2f, 0.9f, -0.4f}; // through the sphere off its centre
        s.makeShapeSection(plane);
        const float n = std::sqrt(0.09f + 0.04f + 0.81f);
        const double d = 0.4 / n, radius = std::sqrt(r * r - d * d);
        double perimeter = 0;
        float p1[3], p2[3];
        for (size_t i = 0; i < s.sectionSegments().size(); ++i) {
            ASSERT_TRUE(s.segmentPoints(i, p1, p2));
            perimeter +=
                std::sqrt(double(p1[0] - p2[0]) * (p1[0] - p2[0]) + double(p1[1] - p2[1]) * (p1[1] - p2[1]) +
                          double(p1[2] - p2[2]) * (p1[2] - p2[2]));
        }
        const double error = std::fabs(perimeter - 2 * M_PI * radius) / (2 * M_PI * radius);
        EXPECT_LT(error, last) << rings;
        last = error;
    }
    EXPECT_LT(last, 1e-3);
}

// Draws the pool's section into an off-screen picture of w x h pixels over [lo, hi]^2 and
// returns it (RGBA, top row first).
std::vector<uint8_t> Draw(CEntityPool& pool, float* plane, int w, int h, float lo, float hi, bool* ok) {
    tn::gl::OffscreenContext ctx;
    std::string error;
    *ok = ctx.create(w, h, &error);
    if (!*ok) return {};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(lo, hi, lo, hi, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    pool.makeSection(plane);
    pool.drawSection();
    glFinish();
    return ctx.readRGBA();
}

TEST_F(Shapes, SectionDrawnOffscreenInTheEntitysEdgeColour) {
    // A box 2 < x < 6, 1 < y < 3, 4 < z < 5 cut at z = 4.5: its outline in the (x, y) view;
    // cut at x = 4 it shows in (z, y), at y = 2 in (x, z); a plane facing -x is seen as +x.
    const float lo[3] = {2, 1, 4}, hi[3] = {6, 3, 5};
    const Mesh m = Box(lo, hi);
    CEntityPool pool;
    auto* e = new CEntityBase;
    auto* s = new CShapeTriSurface;
    s->insertVertex(m.v.data(), m.v.data() + m.v.size());
    s->insertFace(m.t.data(), m.t.data() + m.t.size());
    e->addShape(s);
    e->setSectionEdgeColor(0x00FF00); // green
    pool.addEntity(e);
    struct Case {
        float plane[4];
        float u0, u1, v0, v1; // the outline's extent in the picture's x and y
    } cases[] = {
        {{0, 0, 1, -4.5f}, 2, 6, 1, 3},
        {{1, 0, 0, -4}, 4, 5, 1, 3},
        {{-1, 0, 0, 4}, 4, 5, 1, 3},
        {{0, 1, 0, -2}, 2, 6, 4, 5},
    };
    const int W = 80, H = 80;
    for (Case& c : cases) {
        bool ok = false;
        const std::vector<uint8_t> px = Draw(pool, c.plane, W, H, 0, 8, &ok);
        if (!ok)
            GTEST_SKIP() << "no off-screen OpenGL: Mesa's EGL (libegl-mesa0, libgl1-mesa-dri) is missing";
        // Pixel of a point (u, v): 10 pixels a unit, row 0 at the top.
        auto green = [&](float u, float v) {
            const int x = int(u * 10), y = H - 1 - int(v * 10);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = std::clamp(x + dx, 0, W - 1), yy = std::clamp(y + dy, 0, H - 1);
                    const uint8_t* p = &px[size_t(yy * W + xx) * 4];
                    if (p[0] < 40 && p[1] > 200 && p[2] < 40) return true;
                }
            return false;
        };
        const float um = (c.u0 + c.u1) / 2, vm = (c.v0 + c.v1) / 2;
        EXPECT_TRUE(green(um, c.v0) && green(um, c.v1) && green(c.u0, vm) && green(c.u1, vm))
            << c.plane[0] << " " << c.plane[1] << " " << c.plane[2];
        EXPECT_FALSE(green(um, vm)); // lines only, nothing inside
        int lit = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            lit += px[i + 1] > 200;
        const int outline = int(2 * ((c.u1 - c.u0) + (c.v1 - c.v0)) * 10);
        EXPECT_GT(lit, outline / 2);
        EXPECT_LT(lit, outline * 3);
    }
}

// A project saved by the pre-processor's document: its entities load (`expected` of them, when
// not 0), and a cut through the middle of the first entity lies on the plane, inside the
// model's box, and draws in the default edge colour.
void LoadAndCut(const char* path, int expected) {
    CEntityPool pool;
    ASSERT_EQ(pool.loadEntities(fs::path(path).wstring()), 0);
    if (expected > 0) {
        EXPECT_EQ(int(pool.size()), expected);
    }
    ASSERT_GT(pool.size(), 0u);
    const CRange r = pool.getRange();
    ASSERT_LT(r.first.x, r.second.x);
    // Through the middle of the first entity (the casting of both projects).
    const CRange first = pool.getEntity(0)->getRange();
    float plane[4] = {0, 0, 1, -(first.first.z + first.second.z) / 2};
    pool.makeSection(plane);
    size_t segments = 0;
    for (const IEntityBase* e : pool) {
        EXPECT_FALSE(e->getName().empty());
        for (const IShape* s : *e) {
            const auto* t = dynamic_cast<const CShapeTriSurface*>(s);
            ASSERT_NE(t, nullptr);
            segments += t->sectionSegments().size();
            // Every segment's two points lie on the plane, within the model's box.
            float p1[3], p2[3];
            for (size_t i = 0; i < t->sectionSegments().size(); ++i) {
                ASSERT_TRUE(t->segmentPoints(i, p1, p2));
                EXPECT_NEAR(p1[2], -plane[3], 1e-3);
                EXPECT_GE(p1[0], r.first.x - 1e-3);
                EXPECT_LE(p1[0], r.second.x + 1e-3);
            }
        }
    }
    EXPECT_GT(segments, 0u);
    bool ok = false;
    const float span = std::max(r.second.x - r.first.x, r.second.y - r.first.y);
    const std::vector<uint8_t> px = Draw(pool, plane, 64, 64, std::min(r.first.x, r.first.y) - 1,
                                         std::min(r.first.x, r.first.y) + span + 1, &ok);
    if (!ok) GTEST_SKIP() << "no off-screen OpenGL: Mesa's EGL (libegl-mesa0, libgl1-mesa-dri) is missing";
    int red = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        red += px[i] > 200 && px[i + 1] < 40;
    EXPECT_GT(red, 20); // the default edge colour
}

// The projects come from other tests' runs (CTest names them in these variables).
TEST(RealProject, LoadsAndCutsATwoEntityProjectSavedByTheDocument) {
    const char* path = std::getenv("TN_SHAPES_TWO_ENTITY_PROJECT");
    if (path == nullptr) GTEST_SKIP() << "TN_SHAPES_TWO_ENTITY_PROJECT names no project";
    LoadAndCut(path, 2);
}

TEST(RealProject, LoadsAndCutsTheDemoProject) {
    const char* path = std::getenv("TN_SHAPES_DEMO_PROJECT");
    if (path == nullptr) GTEST_SKIP() << "TN_SHAPES_DEMO_PROJECT names no project";
    LoadAndCut(path, 0);
}

} // namespace
