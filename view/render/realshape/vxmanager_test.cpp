#include "view/render/realshape/vxmanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "libs/tnshapes/tnshapes.h"
#include "platform/base/fileio.h"
#include "view/render/realshape/realshape_testutil.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"

namespace {

namespace fs = std::filesystem;

fs::path Temp(const char* name) { return rstest::ProcessTempDir() / name; }

// A plain mesh file of nx x ny x nz cells graded differently on each axis; cells of
// entity 1 where k >= 1, else entity 2.
std::unique_ptr<CMesh> MakeMesh(int nx, int ny, int nz, const CEntitySet& set) {
    const fs::path path = Temp("grid.msh");
    std::ofstream f(path, std::ios::binary);
    auto i32 = [&](int32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [&](float v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    f.write("010000", 6);
    i32(0);
    i32(2);
    i32(0);
    i32(nx);
    i32(ny);
    i32(nz);
    for (int i = 0; i < nx; ++i)
        f32(1.0f + i);
    for (int j = 0; j < ny; ++j)
        f32(0.5f);
    for (int k = 0; k < nz; ++k)
        f32(2.0f + 0.25f * k);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                f.put(static_cast<char>(k >= 1 ? 1 : 2));
    f.close();
    auto mesh = std::make_unique<CMesh>();
    EXPECT_EQ(mesh->Load(path.string(), "", &set), 1);
    return mesh;
}

struct Fixture {
    CEntitySet set{2};
    std::unique_ptr<CMesh> mesh;
    Fixture() {
        set.Get(1)->type = 1;
        set.Get(2)->type = 2;
        mesh = MakeMesh(2, 3, 4, set);
    }
};

void Fill(tn::realshape::CVXManager& m, const CMesh& mesh, const CEntitySet& set) {
    m.m_mesh.Build(&mesh, &set);
    for (int n = 0; n < 2; ++n) {
        auto e = std::make_unique<CVXEntity>(4 + n, n == 0 ? 1 : 2, 0x00ff00 + n);
        const int32_t c = 2 + 2 * m.m_mesh.m_nStrideY + 3 * m.m_mesh.m_nStrideZ;
        if (n == 0) e->m_innerCells = {c, c + 1};
        e->m_surfaceCells = {c + m.m_mesh.m_nStrideY};
        const float soup[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
        e->m_patch.Build(soup, 6);
        e->m_vertices = {{0, 0, 0, c}, {1, 0, 0, c}, {0, 1, 0, c + 1}};
        e->m_facets = {{0, 1, 2, 1, 0}};
        e->m_shells[0] = {{c + 2, 0x5, 2, {0, 0}}};
        e->m_shells[4] = {{c - 1, 0x20, 1, {0, 0}}, {c + 3, 0x1, 1, {0, 0}}};
        m.m_entities.push_back(std::move(e));
    }
    m.BuildNodeFlags();
}

TEST(RealShapeFile, PlainAndCompressedReadBackIdentically) {
    Fixture fx;
    tn::realshape::CVXManager saved;
    Fill(saved, *fx.mesh, fx.set);
    EXPECT_EQ(saved.m_mesh.m_cellCodes[2 + 2 * 6 + 3 * 42], -1) << "cast cell";
    EXPECT_EQ(saved.m_mesh.m_cellCodes[2 + 2 * 6 + 2 * 42], 2) << "mould cell";
    saved.m_mesh.m_bounds[3] = 999.0f; // the stored bounds are never used
    for (const char* name : {"model.fse", "model.fsx"}) {
        const fs::path path = Temp(name);
        ASSERT_EQ(saved.SaveFile(path, name[8] == 'x' ? 1 : 0), 1);
        tn::realshape::CVXManager m;
        std::string message;
        ASSERT_EQ(m.LoadFile(path, fx.mesh.get(), &message), 1) << name;
        EXPECT_EQ(m.m_mesh.m_cellCodes, saved.m_mesh.m_cellCodes);
        EXPECT_EQ(m.m_mesh.m_bounds[3], fx.mesh->NodeArray(0)[2]);
        EXPECT_EQ(m.m_nodeFlags, saved.m_nodeFlags);
        ASSERT_EQ(m.m_entities.size(), 2u);
        for (std::size_t n = 0; n < 2; ++n) {
            const CVXEntity &a = *saved.m_entities[n], &b = *m.m_entities[n];
            EXPECT_EQ(b.m_pMesh, &m.m_mesh);
            EXPECT_EQ(b.m_nCellValue, n == 0 ? -1 : 5);
            EXPECT_EQ(b.m_nColor, a.m_nColor);
            EXPECT_EQ(b.m_innerCells, a.m_innerCells);
            EXPECT_EQ(b.m_surfaceCells, a.m_surfaceCells);
            EXPECT_EQ(b.m_patch.m_vertices, a.m_patch.m_vertices);
            EXPECT_EQ(b.m_patch.m_nEdges, 1);
            EXPECT_EQ(std::memcmp(b.m_vertices.data(), a.m_vertices.data(), 48), 0);
            EXPECT_EQ(std::memcmp(b.m_facets.data(), a.m_facets.data(), 20), 0);
            for (int s = 0; s < 5; ++s) {
                ASSERT_EQ(b.m_shells[s].size(), a.m_shells[s].size());
                if (!a.m_shells[s].empty()) {
                    EXPECT_EQ(
                        std::memcmp(b.m_shells[s].data(), a.m_shells[s].data(), 8 * a.m_shells[s].size()), 0);
                }
            }
        }
    }
}

TEST(RealShapeFile, NoEntitiesGivesEmptyListAndZeroFlags) {
    Fixture fx;
    tn::realshape::CVXManager saved;
    saved.m_mesh.Build(fx.mesh.get(), &fx.set);
    const fs::path path = Temp("empty.fse");
    ASSERT_EQ(saved.SaveFile(path, 0), 1);
    // tag, mesh block, entityCount 0, flags of every cell
    EXPECT_EQ(fs::file_size(path), 4u + 12 + 4 * 6 * 7 * 8 + 24 + 4 + 4 + 6 * 7 * 8);
    tn::realshape::CVXManager m;
    ASSERT_EQ(m.LoadFile(path, fx.mesh.get()), 1);
    EXPECT_TRUE(m.m_entities.empty());
    EXPECT_EQ(m.m_nodeFlags, std::vector<uint8_t>(6 * 7 * 8, 0));
}

std::vector<char> Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
void Put(const fs::path& p, const std::vector<char>& b) {
    std::ofstream(p, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

TEST(RealShapeFile, DamagedOrForeignFilesAreRefusedAndChangeNothing) {
    Fixture fx;
    tn::realshape::CVXManager saved;
    Fill(saved, *fx.mesh, fx.set);
    const fs::path good = Temp("good.fse");
    ASSERT_EQ(saved.SaveFile(good, 0), 1);
    const std::vector<char> bytes = Bytes(good);
    const std::size_t entity0 = 4 + 12 + 4 * 336 + 24 + 4;
    const std::size_t entity0Cells = entity0 + 16; // inner-cell count, then the cells
    auto setI32 = [](std::vector<char> b, std::size_t at, int32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<char> file;
    };
    std::vector<Case> cases = {
        {"wrong tag", setI32(bytes, 0, 8192)},
        {"strides of another mesh", setI32(bytes, 4, 7)},
        {"cell count of another mesh", setI32(bytes, 12, 335)},
        {"inner cell past the grid", setI32(bytes, entity0Cells + 4, 336)},
        {"negative inner-cell count", setI32(bytes, entity0Cells, -1)},
        {"inner-cell count beyond the file", setI32(bytes, entity0Cells, 1 << 28)},
        {"six shells", {}},
        {"short by one byte", std::vector<char>(bytes.begin(), bytes.end() - 1)},
        {"cut inside the cell codes", std::vector<char>(bytes.begin(), bytes.begin() + 100)},
        {"three bytes", std::vector<char>(bytes.begin(), bytes.begin() + 3)},
    };
    // The first entity's shell count: 5, then shell 1 of one record at cell 142.
    for (std::size_t i = entity0; i + 12 <= bytes.size(); ++i) {
        int32_t v[3];
        std::memcpy(v, bytes.data() + i, 12);
        if (v[0] == 5 && v[1] == 1 && v[2] == 142) {
            cases[6].file = setI32(bytes, i, 6);
            break;
        }
    }
    ASSERT_FALSE(cases[6].file.empty());

    tn::realshape::CVXManager m;
    ASSERT_EQ(m.LoadFile(good, fx.mesh.get()), 1);
    const std::vector<uint8_t> flags = m.m_nodeFlags;
    for (const Case& c : cases) {
        const fs::path bad = Temp("bad.fse");
        Put(bad, c.file);
        std::string message;
        EXPECT_EQ(m.LoadFile(bad, fx.mesh.get(), &message), 0) << c.what;
        EXPECT_EQ(message, tn::realshape::kRealShapeOldVersion) << c.what;
        EXPECT_EQ(m.m_entities.size(), 2u) << c.what;
        EXPECT_EQ(m.m_nodeFlags, flags) << c.what;
    }
    // A missing file fails quietly.
    std::string message = "x";
    EXPECT_EQ(m.LoadFile(Temp("missing.fse"), fx.mesh.get(), &message), 0);
    EXPECT_TRUE(message.empty());

    // The same file opened over a mesh of other counts.
    auto other = MakeMesh(3, 3, 4, fx.set);
    EXPECT_EQ(m.LoadFile(good, other.get(), &message), 0);
    EXPECT_EQ(message, tn::realshape::kRealShapeOldVersion);
}

// A write, flush or rename failing at any point of a save: SaveFile reports 0 and the old
// file still loads with its old content.
TEST(RealShapeFile, FailedSaveKeepsTheOldFile) {
    Fixture fx;
    tn::realshape::CVXManager old;
    old.m_mesh.Build(fx.mesh.get(), &fx.set);
    tn::realshape::CVXManager next;
    Fill(next, *fx.mesh, fx.set);
    using tn::fault::Op;
    for (int packed : {0, 1})
        for (Op op : {Op::Write, Op::Flush, Op::Rename}) {
            bool refused = false;
            for (int nth = 1;; ++nth) {
                const fs::path path = Temp(packed ? "keep.fsx" : "keep.fse");
                ASSERT_EQ(old.SaveFile(path, packed), 1);
                tn::fault::Inject(op, nth);
                const int saved = next.SaveFile(path, packed);
                tn::fault::Reset();
                tn::realshape::CVXManager m;
                ASSERT_EQ(m.LoadFile(path, fx.mesh.get()), 1);
                if (saved == 1) {
                    EXPECT_EQ(m.m_entities.size(), 2u);
                    break;
                }
                refused = true;
                EXPECT_TRUE(m.m_entities.empty()) << "fault " << int(op) << " at call " << nth;
                ASSERT_LT(nth, 1000);
            }
            EXPECT_TRUE(refused) << "no fault of kind " << int(op) << " reached the save";
        }
}

// A shape of the pool holding the given soup's triangles (shared corners not merged).
CShapeBase* Shape(const std::vector<rstest::P3>& soup, std::size_t first, std::size_t count) {
    auto* shape = new CShapeTriSurface();
    std::vector<tq::tagVertex> v;
    std::vector<tq::tagTriangle> t;
    for (std::size_t i = first; i < first + count; ++i)
        v.push_back({soup[i][0], soup[i][1], soup[i][2], 0});
    for (uint32_t k = 0; k + 2 < v.size(); k += 3) {
        tq::tagTriangle tri{};
        tri.v[0] = k;
        tri.v[1] = k + 1;
        tri.v[2] = k + 2;
        tri.number = k / 3;
        t.push_back(tri);
    }
    shape->insertVertex(v.data(), v.data() + v.size());
    shape->insertFace(t.data(), t.data() + t.size());
    return shape;
}

// Build from a pool: a cast box split over two shapes and a mould whose shape has no faces;
// compiled, written and read back identically.
TEST(RealShapeManager, BuildFromPoolCompilesAndRoundTrips) {
    CEntitySet set{2};
    set.Get(1)->type = 1;
    set.Get(2)->type = 2;
    const rstest::P3 lo{0.7f, 0.4f, 0.55f}, hi{5.3f, 3.1f, 4.9f};
    auto mesh = rstest::MakeMesh("pool.msh", set, [&](float x, float y, float z) {
        return x > lo[0] && x < hi[0] && y > lo[1] && y < hi[1] && z > lo[2] && z < hi[2] ? 1 : 2;
    });
    const auto soup = rstest::Box(lo, hi);
    CEntityPool pool;
    auto* cast = new CEntityBase();
    cast->setIndex(1);
    cast->setType({1, 1});
    cast->setColor(0x3366cc);
    cast->addShape(Shape(soup, 0, 18));
    cast->addShape(Shape(soup, 18, soup.size() - 18));
    auto* mould = new CEntityBase();
    mould->setIndex(2);
    mould->setType({2, 0});
    mould->addShape(Shape({}, 0, 0));
    pool.addEntity(cast);
    pool.addEntity(mould);

    tn::realshape::CVXManager m;
    for (const IEntityBase* e : pool)
        EXPECT_EQ(m.AddEntity(*e), 1);
    ASSERT_EQ(m.m_entities.size(), 2u);
    EXPECT_EQ(m.m_entities[1]->m_patch.m_nFacets, 0);
    EXPECT_EQ(m.Build(nullptr, &set), 0);
    int last = 0, total = 0;
    ASSERT_EQ(m.Build(mesh.get(), &set,
                      [&](int done, int all) {
                          EXPECT_EQ(done, last + 1);
                          last = done;
                          total = all;
                      }),
              1);
    EXPECT_EQ(last, total);
    const CVXEntity& e = *m.m_entities[0];
    EXPECT_EQ(e.m_nCellValue, -1);
    EXPECT_EQ(e.m_nColor, 0x3366cc);
    EXPECT_EQ(e.m_patch.m_nFacets, 12);
    EXPECT_GT(e.m_facets.size(), 100u);
    // Shapes are appended unmerged; the compiled surface joins them.
    rstest::Surface compiled;
    for (const auto& v : e.m_vertices)
        compiled.v.push_back({v.x, v.y, v.z});
    for (const auto& f : e.m_facets)
        compiled.f.push_back({f.a, f.b, f.c});
    EXPECT_EQ(compiled.OpenEdges(), 0);
    EXPECT_TRUE(m.m_entities[1]->m_facets.empty());
    // The mould without faces still lists its own cells.
    EXPECT_FALSE(m.m_entities[1]->m_innerCells.empty());
    // Node flags: the eight corners of every inner and surface cell of either entity.
    std::vector<uint8_t> want(static_cast<std::size_t>(m.m_mesh.m_nCells), 0);
    const int32_t sy = m.m_mesh.m_nStrideY, sz = m.m_mesh.m_nStrideZ;
    for (const auto& ent : m.m_entities)
        for (const auto* list : {&ent->m_innerCells, &ent->m_surfaceCells})
            for (int32_t c : *list)
                for (int32_t d : {0, 1, sy, sy + 1, sz, sz + 1, sy + sz, sy + sz + 1})
                    want[static_cast<std::size_t>(c + d)] = 1;
    EXPECT_EQ(m.m_nodeFlags, want);

    const fs::path path = Temp("pool.fsx");
    ASSERT_EQ(m.SaveFile(path, 1), 1);
    tn::realshape::CVXManager back;
    ASSERT_EQ(back.LoadFile(path, mesh.get()), 1);
    ASSERT_EQ(back.m_entities.size(), 2u);
    const CVXEntity& b = *back.m_entities[0];
    EXPECT_EQ(b.m_innerCells, e.m_innerCells);
    EXPECT_EQ(b.m_surfaceCells, e.m_surfaceCells);
    ASSERT_EQ(b.m_vertices.size(), e.m_vertices.size());
    ASSERT_EQ(b.m_facets.size(), e.m_facets.size());
    EXPECT_EQ(std::memcmp(b.m_vertices.data(), e.m_vertices.data(), e.m_vertices.size() * 16), 0);
    EXPECT_EQ(std::memcmp(b.m_facets.data(), e.m_facets.data(), e.m_facets.size() * 20), 0);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(b.m_shells[s].size(), e.m_shells[s].size());
    EXPECT_EQ(back.m_nodeFlags, m.m_nodeFlags);
}

} // namespace
