// RealShape through the project record, the document's display data and the view's drawing:
// reading the file through the record's hook, "Build RealShape" from a pool, and the metal
// front drawn with the fill colour on the filled side only.
#include "view/render/realshape/realshapehooks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "libs/tnshapes/tnshapes.h"
#include "platform/base/usermsg.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/document/section.h"
#include "view/render/realshape/realshape_testutil.h"
#include "view/render/realshape/vxmanager.h"
#include "view/results/postrecords.h"

namespace {

namespace fs = std::filesystem;
using rstest::P3;

struct Model {
    CEntitySet set{2};
    std::unique_ptr<CMesh> mesh;
    CEntityPool pool;
    P3 lo{0.8f, 0.9f, 0.7f}, hi{3.2f, 2.3f, 3.2f};

    Model() {
        set.Get(1)->type = 1;
        set.Get(2)->type = 2;
        mesh = rstest::MakeMesh(
            "hooks.msh", set,
            [&](float x, float y, float z) {
                return x > lo[0] && x < hi[0] && y > lo[1] && y < hi[1] && z > lo[2] && z < hi[2] ? 1 : 2;
            },
            std::vector<float>(8, 0.5f), std::vector<float>(4, 0.8f), std::vector<float>(6, 0.65f));
        const auto soup = rstest::Box(lo, hi);
        auto* shape = new CShapeTriSurface();
        std::vector<tq::tagVertex> v;
        std::vector<tq::tagTriangle> t;
        for (const auto& p : soup)
            v.push_back({p[0], p[1], p[2], 0});
        for (uint32_t k = 0; k < v.size(); k += 3) {
            tq::tagTriangle tri{};
            tri.v[0] = k;
            tri.v[1] = k + 1;
            tri.v[2] = k + 2;
            tri.number = k / 3;
            t.push_back(tri);
        }
        shape->insertVertex(v.data(), v.data() + v.size());
        shape->insertFace(t.data(), t.data() + t.size());
        auto* cast = new CEntityBase();
        cast->setIndex(1);
        cast->setType({1, 1});
        cast->addShape(shape);
        pool.addEntity(cast);
        auto* mould = new CEntityBase();
        mould->setIndex(2);
        mould->setType({2, 0});
        pool.addEntity(mould);
    }
};

TEST(RealShapeHooks, BuildWritesTheFileAndTheRecordReadsItBack) {
    tn::realshape::InstallRealShape();
    Model m;
    const std::string path =
        (rstest::ProcessTempDir() / "hooks.fsx").string();
    fs::remove(path);
    ::CVXManager record;
    ASSERT_EQ(tn::realshape::BuildRealShape(record, m.pool, {1}, m.mesh.get(), &m.set, path, 1), 1);
    ASSERT_TRUE(record.geometry);
    EXPECT_EQ(record.geometry->m_entities.size(), 1u);
    ASSERT_TRUE(fs::exists(path));

    // A build that cannot finish keeps the record and the file.
    const auto before = record.geometry;
    const auto size = fs::file_size(path);
    EXPECT_EQ(tn::realshape::BuildRealShape(record, m.pool, {1, 2}, nullptr, &m.set, path, 1), 0);
    EXPECT_EQ(tn::realshape::BuildRealShape(record, m.pool, {1}, m.mesh.get(), &m.set,
                                            (fs::path(testing::TempDir()) / "no" / "such" / "x.fsx").string(),
                                            1),
              0);
    EXPECT_EQ(record.geometry, before);
    EXPECT_EQ(fs::file_size(path), size);

    // Reading through the project's record.
    ::CVXManager read;
    ASSERT_EQ(read.LoadFile(path, m.mesh.get()), 1);
    EXPECT_EQ(read.loaded, 1);
    ASSERT_TRUE(read.geometry);
    EXPECT_EQ(read.geometry->m_entities[0]->m_facets.size(), record.geometry->m_entities[0]->m_facets.size());

    // A file of another mesh asks for a rebuild and keeps what the record had.
    auto other = rstest::MakeMesh("other.msh", m.set, [](float, float, float) { return 1; });
    tn::UserMessageRecorder messages;
    EXPECT_EQ(read.LoadFile(path, other.get()), 0);
    ASSERT_EQ(messages.records().size(), 1u);
    EXPECT_EQ(messages.records()[0].text, tn::realshape::kRealShapeOldVersion);
    EXPECT_TRUE(read.geometry);

    // An empty choice: a geometry without entities, which the document still takes.
    ::CVXManager empty;
    ASSERT_EQ(tn::realshape::BuildRealShape(empty, m.pool, {}, m.mesh.get(), &m.set, path, 0), 1);
    EXPECT_TRUE(empty.geometry->m_entities.empty());
    tn::view::CVXSection section;
    auto data = tn::view::GetRealShapeFactory()(empty, section);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Recolor(nullptr, nullptr, 0.5f, 2, 0), 1);
}

// The metal front: with the cast filled for x < 2 the fill colour shows on the filled side
// and nothing on the empty side (translucent model off).
TEST(RealShapeHooks, MetalFrontIsDrawnOnTheFilledSideOnly) {
    tn::realshape::InstallRealShape();
    Model m;
    ::CVXManager record;
    const std::string path =
        (rstest::ProcessTempDir() / "front.fse").string();
    ASSERT_EQ(tn::realshape::BuildRealShape(record, m.pool, {1}, m.mesh.get(), &m.set, path, 0), 1);
    tn::view::CVXSection section;
    auto made = tn::view::GetRealShapeFactory()(record, section);
    auto* data = dynamic_cast<tn::realshape::CRealShapeData*>(made.get());
    ASSERT_TRUE(data);
    const int nx = m.mesh->nx, ny = m.mesh->ny, nz = m.mesh->nz;
    GridArray fill = Alloc3DInt(nx, ny, nz), value = Alloc3DInt(nx, ny, nz);
    for (int i = -1; i <= nx; ++i)
        for (int j = -1; j <= ny; ++j)
            for (int k = -1; k <= nz; ++k) {
                fill[i][j][k].f = i < 4 ? 1.0f : 0.0f; // cells below x = 2
                value[i][j][k].f = 1.0f;
            }
    ASSERT_EQ(data->Recolor(value, fill, 0.5f, 2, 0), 1);
    Free3DInt(fill, nx, ny);
    Free3DInt(value, nx, ny);

    constexpr int kSize = 80;
    tn::gl::OffscreenContext ctx;
    ASSERT_TRUE(ctx.create(kSize, kSize));
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 4, -0.4, 3.6, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    tn::realshape::RealShapeDrawOptions o;
    o.singleColor = 1;
    o.fillColor = 0x00ff00;
    o.transparency = 0;
    o.meshLines = 0;
    o.outline = 0;
    const double plane[4] = {0, 0, 1, 0};
    tn::realshape::DrawRealShapeModel(*data, 0, plane, section.m_bChanged, o);
    glFinish();
    const auto px = ctx.readRGBA();
    auto at = [&](double x, double y) {
        const int cx = int(x / 4.0 * kSize), cy = kSize - 1 - int((y + 0.4) / 4.0 * kSize);
        return &px[(std::size_t(cy) * kSize + std::size_t(cx)) * 4];
    };
    const uint8_t* filled = at(1.2, 1.6);
    EXPECT_GT(int(filled[1]), 60);
    EXPECT_EQ(int(filled[0]), 0);
    const uint8_t* empty = at(2.8, 1.6);
    EXPECT_EQ(int(empty[0]) + int(empty[1]) + int(empty[2]), 0);
}

} // namespace
