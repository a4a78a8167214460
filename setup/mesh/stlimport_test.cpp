// STL files of known shapes, written here, imported as a cast cavity in a generated sand mould
// and meshed: the volumes, the orientation and what the user is told, for good files and for
// damaged ones.
#include "common/io/icosphere.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/meshgen.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/geomimport.h"
#include "setup/model/entity/shapetest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

struct Facet {
    float n[3];
    float c[3][3];
};
using Facets = std::vector<Facet>;

Facets FromMesh(const CTriMesh& m) {
    Facets out;
    for (const TriFace& t : m.triangles) {
        Facet f{};
        f.n[0] = t.normal.x, f.n[1] = t.normal.y, f.n[2] = t.normal.z;
        for (int k = 0; k < 3; ++k) {
            const Float3& p = m.vertices[size_t(t.v[k])].p;
            f.c[k][0] = p.x, f.c[k][1] = p.y, f.c[k][2] = p.z;
        }
        out.push_back(f);
    }
    return out;
}

// An icosphere of three splits (1,280 facets) of radius r about c, facing out.
Facets Sphere(float r, const float c[3]) {
    const tn::stl::testshapes::UnitSphere u = tn::stl::testshapes::IcoSphere(3);
    Facets out;
    for (const auto& x : u.facets) {
        Facet q{};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                q.c[k][a] = float(c[a] + r * u.points[x[size_t(k)]][size_t(a)]);
        for (int a = 0; a < 3; ++a)
            q.n[a] = float(u.points[x[0]][size_t(a)]);
        out.push_back(q);
    }
    return out;
}

// Signed volume of the facets as they stand (positive for a solid facing out).
double Volume(const Facets& fs) {
    double v = 0;
    for (const Facet& f : fs) {
        const float *a = f.c[0], *b = f.c[1], *c = f.c[2];
        v += (a[0] * (double(b[1]) * c[2] - double(b[2]) * c[1]) - a[1] * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
              a[2] * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
             6.0;
    }
    return v;
}

void TurnFacet(Facet& f) {
    std::swap(f.c[1], f.c[2]);
    for (float& n : f.n)
        n = -n;
}

std::string Binary(const Facets& fs, long long count = -1) {
    std::string s(80, '\0');
    shapetest::PutU32(s, count < 0 ? uint32_t(fs.size()) : uint32_t(count));
    for (const Facet& f : fs) {
        for (float n : f.n)
            shapetest::PutF32(s, n);
        for (const auto& c : f.c)
            for (float x : c)
                shapetest::PutF32(s, x);
        s.append(2, '\0');
    }
    return s;
}

std::string Ascii(const Facets& fs) {
    std::string s = "solid part\n";
    char b[256];
    for (const Facet& f : fs) {
        std::snprintf(b, sizeof b, "facet normal %.9g %.9g %.9g\n outer loop\n", double(f.n[0]), double(f.n[1]),
                      double(f.n[2]));
        s += b;
        for (const auto& c : f.c) {
            std::snprintf(b, sizeof b, "  vertex %.9g %.9g %.9g\n", double(c[0]), double(c[1]), double(c[2]));
            s += b;
        }
        s += " endloop\nendfacet\n";
    }
    return s + "endsolid part\n";
}

struct Host : IImportHost {
    std::vector<std::string> shown;
    void ShowMessage(int, const std::string& text) override { shown.push_back(text); }
    bool AskYesNo(int, const std::string&) override { return true; }
};

// A project of one imported cast cavity in a generated sand mould, meshed on a grid graded
// differently along each axis.
struct Project {
    CMeshData data;
    CGeomEntityPool pool{&data};
    CTnBlock blocks{&data};
    MeshDocument doc;
    Host host;
    CEntity* cast = nullptr;
    Project() {
        doc.entityPool = &pool;
        doc.meshData = &data;
        doc.blocks = &blocks;
    }
    int Import(const std::string& bytes, const std::string& name = "part.stl") {
        shapetest::TempDir dir("stlimport");
        shapetest::WriteFile(dir / name, bytes);
        const int rc = ImportGeometryFile(pool, host, dir / name);
        if (rc == 0 && !pool.entities.empty()) {
            cast = pool.entities.back().get();
            cast->type = ENTITY_CAST;
            cast->part = PART_CAVITY;
        }
        return rc;
    }
    // Meshes the domain [lo, hi] with cells h, 1.25 h and 0.8 h along x, y and z.
    int Mesh(float lo, float hi, float h) {
        data.domainMin = Float3(lo, lo, lo);
        data.domainMax = Float3(hi, hi, hi);
        data.sizes.uniformSize[0] = h;
        data.sizes.uniformSize[1] = 1.25f * h;
        data.sizes.uniformSize[2] = 0.8f * h;
        data.liveMould.domainType = 1; // a sand mould generated around the cast
        data.liveMould.mouldType = 0;
        return GenerateDocumentMesh(doc, 0, 0, 0, 0.02f, 1);
    }
    // Volume of the cells whose centre `inside` holds: the mesh as counted independently.
    double CellsInside(const std::function<bool(double, double, double)>& inside) const {
        const COrthoMesh& m = *doc.mesh;
        double v = 0;
        for (int i = 0; i < m.nx(); ++i)
            for (int j = 0; j < m.ny(); ++j)
                for (int k = 0; k < m.nz(); ++k)
                    if (inside(m.node[0][size_t(i) + 1] - 0.5 * m.size[0][size_t(i)],
                               m.node[1][size_t(j) + 1] - 0.5 * m.size[1][size_t(j)],
                               m.node[2][size_t(k) + 1] - 0.5 * m.size[2][size_t(k)]))
                        v += double(m.size[0][size_t(i)]) * m.size[1][size_t(j)] * m.size[2][size_t(k)];
        return v;
    }
    // Volume of the cells the cast took, and how many of them lie outside its bounding box.
    std::pair<double, int> CastCells() const {
        const COrthoMesh& m = *doc.mesh;
        double v = 0;
        int outside = 0;
        for (int i = 0; i < m.nx(); ++i)
            for (int j = 0; j < m.ny(); ++j)
                for (int k = 0; k < m.nz(); ++k) {
                    if (m.cellAt(i, j, k) != cast->id) continue;
                    v += double(m.size[0][size_t(i)]) * m.size[1][size_t(j)] * m.size[2][size_t(k)];
                    const float c[3] = {m.node[0][size_t(i) + 1] - 0.5f * m.size[0][size_t(i)],
                                        m.node[1][size_t(j) + 1] - 0.5f * m.size[1][size_t(j)],
                                        m.node[2][size_t(k) + 1] - 0.5f * m.size[2][size_t(k)]};
                    const Float3 lo = cast->boxMin, hi = cast->boxMax;
                    if (c[0] < lo.x || c[0] > hi.x || c[1] < lo.y || c[1] > hi.y || c[2] < lo.z || c[2] > hi.z)
                        ++outside;
                }
        return {v, outside};
    }
};

bool Says(const std::vector<std::string>& shown, const std::string& what) {
    for (const std::string& s : shown)
        if (s.find(what) != std::string::npos) return true;
    return false;
}

} // namespace

// Good shapes and shapes with wrong normals or turned facets: each comes in facing out, with
// its true volume, and the mesh puts the cast inside the part, never around it.
TEST(StlImport, ShapesAreMeshedInsideThePartWhateverTheirNormals) {
    const float centre[3] = {30, 30, 30};
    CTriMesh cubeMesh = shapetest::Box(50, 50, 50);
    cubeMesh.Translate(Float3(5, 5, 5));
    const Facets cube = FromMesh(cubeMesh);
    CTriMesh cylMesh = shapetest::Cylinder(20, 40, 64);
    cylMesh.Translate(Float3(30, 30, 10));
    const Facets cyl64 = FromMesh(cylMesh);
    CTriMesh cyl256Mesh = shapetest::Cylinder(20, 40, 256);
    cyl256Mesh.Translate(Float3(30, 30, 10));
    const Facets cyl256 = FromMesh(cyl256Mesh);
    const Facets sphere = Sphere(20, centre);

    Facets inwardNormals = cube, insideOut = cube, sphereSeventh = sphere;
    for (Facet& f : inwardNormals)
        for (float& n : f.n)
            n = -n;
    for (Facet& f : insideOut)
        TurnFacet(f);
    for (size_t i = 0; i < sphereSeventh.size(); i += 7)
        TurnFacet(sphereSeventh[i]);
    Facets inch = cube;
    for (Facet& f : inch)
        for (auto& c : f.c)
            for (float& x : c)
                x /= 25.4f;

    struct Case {
        const char* what;
        std::string bytes;
        double volume;   // mm^3 the import must report
        float h;         // cell size of the mesh
        double meshTol;  // relative difference of the cast cells' volume from the cells counted
        const char* told; // what the user is told ("" nothing)
        std::function<bool(double, double, double)> inside; // the shape, to count cells by
        bool inches = false;
    };
    const double vSphere = Volume(sphere);
    const auto inCube = [](double x, double y, double z) {
        return x > 5 && x < 55 && y > 5 && y < 55 && z > 5 && z < 55;
    };
    const auto inCylinder = [](double x, double y, double z) {
        return (x - 30) * (x - 30) + (y - 30) * (y - 30) < 400 && z > 10 && z < 50;
    };
    const auto inSphere = [](double x, double y, double z) {
        return (x - 30) * (x - 30) + (y - 30) * (y - 30) + (z - 30) * (z - 30) < 400;
    };
    const std::vector<Case> cases = {
        {"ascii cube", Ascii(cube), 125000, 5, 0.0, "", inCube},
        {"binary cube", Binary(cube), 125000, 5, 0.0, "", inCube},
        {"cube, normals inward", Ascii(inwardNormals), 125000, 5, 0.0, "", inCube},
        {"cube inside out", Binary(insideOut), 125000, 5, 0.0, "The solid was inside out and has been turned.", inCube},
        {"cylinder of 64 facets", Binary(cyl64), Volume(cyl64), 2, 0.01, "", inCylinder},
        {"cylinder of 256 facets", Ascii(cyl256), Volume(cyl256), 2, 0.01, "", inCylinder},
        {"sphere", Binary(sphere), vSphere, 2, 0.01, "", inSphere},
        {"sphere, every 7th facet turned", Ascii(sphereSeventh), vSphere, 2, 0.01,
         "183 facets were turned to agree with their neighbours (facets 1, 8, 15, 22, 29, 36, 43, 50, ...).", inSphere},
        {"cube in inches", Binary(inch), 125000, 5, 0.0, "", inCube, true},
    };
    for (const Case& c : cases) {
        CTriMesh::s_unitImporter = c.inches ? 1 : 0;
        Project p;
        const int rc = p.Import(c.bytes);
        CTriMesh::s_unitImporter = 0;
        ASSERT_EQ(rc, 0) << c.what;
        ASSERT_NE(p.cast, nullptr) << c.what;
        const auto* mesh = dynamic_cast<const CTriMesh*>(p.cast->shapes.at(0).get());
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(mesh->volume, c.volume, 2e-4 * c.volume) << c.what;
        EXPECT_GT(mesh->area, 0.0f) << c.what;
        if (*c.told == '\0')
            EXPECT_TRUE(p.host.shown.empty()) << c.what << ": " << (p.host.shown.empty() ? "" : p.host.shown[0]);
        else
            EXPECT_TRUE(Says(p.host.shown, std::string("part.stl: ") + c.told))
                << c.what << ": " << (p.host.shown.empty() ? "(nothing)" : p.host.shown[0]);
        ASSERT_EQ(p.Mesh(0, 60, c.h), 1) << c.what << ": " << p.doc.error;
        const auto [cells, outside] = p.CastCells();
        const double counted = p.CellsInside(c.inside);
        EXPECT_NEAR(cells, counted, c.meshTol * counted + 1e-6) << c.what;
        EXPECT_EQ(outside, 0) << c.what;
        // The middle of the part is cast, the domain's corner is the generated mould.
        const COrthoMesh& m = *p.doc.mesh;
        EXPECT_EQ(m.cellAt(m.nx() / 2, m.ny() / 2, m.nz() / 2), p.cast->id) << c.what;
        EXPECT_EQ(m.cellAt(0, 0, 0), m.getGeneratedMouldNumber()) << c.what;
    }
}

// Damaged files: refused with the facet named, or read as far as they go with the user told;
// a cast whose surface is open is then refused by the mesher instead of meshed as something.
TEST(StlImport, DamagedFilesAreRefusedOrToldAndAnOpenCastIsNotMeshed) {
    CTriMesh cubeMesh = shapetest::Box(50, 50, 50);
    cubeMesh.Translate(Float3(5, 5, 5));
    const Facets cube = FromMesh(cubeMesh);
    const float nan = std::nanf(""), inf = INFINITY;
    Facets nanVertex = cube, infVertex = cube;
    nanVertex[2].c[1][0] = nan;
    infVertex[4].c[0][2] = -inf;
    std::string half = Ascii(cube);
    half.resize(half.size() / 2);
    Facets doubled = cube;
    doubled.insert(doubled.end(), cube.begin(), cube.end());
    Facets open = cube;
    open.erase(open.begin() + 2, open.begin() + 4); // the top
    // Two boxes written as one surface, touching along a face: its edges have more than two
    // facets, and the face inside reads as a wall.
    CTriMesh besideMesh = shapetest::Box(50, 50, 50);
    besideMesh.Translate(Float3(55, 5, 5));
    Facets touching = cube;
    for (const Facet& f : FromMesh(besideMesh))
        touching.push_back(f);
    // A closed surface that cannot face one way: the six-corner projective plane.
    Facets projective;
    {
        float corner[6][3] = {{30, 30, 50}};
        for (int v = 1; v < 6; ++v) {
            corner[v][0] = 30 + 20 * std::cos(1.2566370f * float(v));
            corner[v][1] = 30 + 20 * std::sin(1.2566370f * float(v));
            corner[v][2] = v % 2 ? 10.0f : 20.0f;
        }
        const int faces[10][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1},
                                  {1, 2, 4}, {2, 3, 5}, {3, 4, 1}, {4, 5, 2}, {5, 1, 3}};
        for (const auto& t : faces) {
            Facet f{};
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a)
                    f.c[k][a] = corner[t[k]][a];
            projective.push_back(f);
        }
    }
    std::string noise(1000, '\0');
    std::mt19937 rng(7);
    for (char& ch : noise)
        ch = static_cast<char>(rng() & 0xFF);
    noise[84] = static_cast<char>(0xC1); // read as binary whatever else the bytes hold

    struct Case {
        const char* what;
        std::string bytes;
        bool imported;
        std::vector<const char*> told;
        bool meshes = false; // as a cast entity
        double volume = 0;
        // How meshing it as a cast entity is refused (the text's start).
        const char* refusal = "The surface of the cast entity \"part\" is not closed (";
    };
    const std::vector<Case> cases = {
        {"binary NaN vertex", Binary(nanVertex), false, {"part.stl: Facet 3 has a corner that is not a finite number."}},
        {"binary infinite vertex", Binary(infVertex), false,
         {"part.stl: Facet 5 has a corner that is not a finite number."}},
        {"ascii cut in half", half, true,
         {"part.stl: The file ends inside facet ", "The surface is not closed"}, false},
        {"binary count beyond the file", Binary(cube, 0x7FFFFFFF), true,
         {"part.stl: The file's header states 2147483647 facets, but the file holds only 12; they were read."}, true,
         125000},
        {"every facet twice", Binary(doubled), true,
         {"part.stl: 12 duplicate facets were dropped (facets 13, 14, 15, 16, 17, 18, 19, 20, ...)."}, true, 125000},
        {"open box", Ascii(open), true, {"part.stl: The surface is not closed: 4 edges have a facet on one side only"},
         false},
        {"two boxes touching along a face", Binary(touching), true,
         {"part.stl: 4 edges are shared by more than two facets (facets "}, false, 0,
         "The surface of the cast entity \"part\" has 4 edges shared by more than two facets (facets "},
        {"projective plane", Ascii(projective), true, {"whichever way it is turned (facet"}, false, 0,
         "The surface of the cast entity \"part\" cannot face one way: "},
    };
    for (const Case& c : cases) {
        Project p;
        const int rc = p.Import(c.bytes);
        EXPECT_EQ(rc == 0, c.imported) << c.what;
        for (const char* t : c.told)
            EXPECT_TRUE(Says(p.host.shown, t)) << c.what << ": " << t << " / "
                                               << (p.host.shown.empty() ? "(nothing)" : p.host.shown[0]);
        if (!c.imported) {
            EXPECT_TRUE(p.pool.entities.empty()) << c.what;
            EXPECT_TRUE(Says(p.host.shown, kFailOpenFileText)) << c.what;
            continue;
        }
        ASSERT_NE(p.cast, nullptr) << c.what;
        const auto* mesh = dynamic_cast<const CTriMesh*>(p.cast->shapes.at(0).get());
        if (c.meshes) {
            EXPECT_NEAR(mesh->volume, c.volume, 2e-4 * c.volume) << c.what;
            ASSERT_EQ(p.Mesh(0, 60, 5), 1) << c.what;
            EXPECT_NEAR(p.CastCells().first,
                        p.CellsInside([](double x, double y, double z) {
                            return x > 5 && x < 55 && y > 5 && y < 55 && z > 5 && z < 55;
                        }),
                        1e-6)
                << c.what;
        } else {
            EXPECT_EQ(p.Mesh(0, 60, 5), 0) << c.what;
            EXPECT_EQ(p.doc.mesh, nullptr) << c.what;
            EXPECT_EQ(p.doc.error.rfind(c.refusal, 0), 0u) << c.what << ": " << p.doc.error;
        }
    }
    // Bytes that are no STL at all never become an entity silently.
    Project p;
    const int rc = p.Import(noise);
    EXPECT_TRUE(rc != 0 || !p.host.shown.empty());
    if (rc == 0) {
        const auto* mesh = dynamic_cast<const CTriMesh*>(p.cast->shapes.at(0).get());
        EXPECT_TRUE(std::isfinite(mesh->area));
        EXPECT_TRUE(Says(p.host.shown, "part.stl: The file's header states"));
    }
}
