/*
 * Meshes boxes and spheres built in code into small graded grids and compares labels, volumes,
 * cut-cell records and progress calls with values worked out from the geometry, or one run with
 * another. The builders append triangles to a list, a Grid supplies the mesher's input, and the
 * Subdiv helper runs the sub-cell mesher and hands back what it wrote. Tests that need other label
 * tables or callbacks call the library directly. A Grid has to outlive each run on it, because its
 * info holds pointers into its vectors.
 */
#include "libs/tntessel/mesher.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A grid over [lo, lo + extent) per axis with cell sizes graded by a different ratio on each
// axis, so that a size taken from the wrong axis shows.
struct Grid {
    // info points into these vectors, so a copied Grid would still refer to the arrays of the one
    // it was copied from.
    std::vector<float> size[3], start[3];
    MESHER_INFO info{};

    Grid(const float lo[3], const float extent[3], const int n[3], const float ratio[3]) {
        for (int a = 0; a < 3; ++a) {
            double sum = 0, w = 1;
            std::vector<double> raw;
            // Weights 1, ratio, ratio^2 and so on are scaled to fill the extent. With ratio 1.25,
            // three cells and extent 3.8125 the weights 1, 1.25 and 1.5625 already sum to the
            // extent and become the sizes.
            for (int i = 0; i < n[a]; ++i, w *= ratio[a]) {
                raw.push_back(w);
                sum += w;
            }
            // Summed in double so that the starts do not pick up float rounding from cell to cell.
            double pos = lo[a];
            for (int i = 0; i < n[a]; ++i) {
                size[a].push_back(float(raw[size_t(i)] * extent[a] / sum));
                start[a].push_back(float(pos));
                pos += raw[size_t(i)] * extent[a] / sum;
            }
            // The closing entry comes from the bounds, not from the running sum, so the grid ends
            // where the extent says.
            start[a].push_back(lo[a] + extent[a]);
            info.origin[a] = lo[a];
            info.extent[a] = extent[a];
            info.count[a] = n[a];
            info.size[a] = size[a].data();
            info.start[a] = start[a].data();
        }
    }
    size_t cells() const { return size_t(info.count[0] + 2) * (info.count[1] + 2) * (info.count[2] + 2); }
    // Indices from -1 to the count are valid, the two ends being the padding. In a 3 x 2 x 3 grid
    // cell (0, 0, 0) lies at 1 + 5 (1 + 4 x 1) = 26.
    size_t at(int i, int j, int k) const {
        return size_t(k + 1) +
               size_t(info.count[2] + 2) * (size_t(j + 1) + size_t(info.count[1] + 2) * size_t(i + 1));
    }
};

// The normal is the unit cross product of AB and AC, so the order of the corners decides which
// side is outside.
TRIANGLE_DATA Tri(const float a[3], const float b[3], const float c[3], int entity, int32_t id0) {
    TRIANGLE_DATA t{};
    std::memcpy(t.A, a, 12);
    std::memcpy(t.B, b, 12);
    std::memcpy(t.C, c, 12);
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                        e1[0] * e2[1] - e1[1] * e2[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area gets a zero normal instead of a division by zero.
    for (int i = 0; i < 3; ++i)
        t.normal[i] = len > 0 ? n[i] / len : 0;
    // Callers pass three times the list size, which gives every triangle in a list ids of its own;
    // corners that coincide in space do not share an id.
    t.vertexIds[0] = id0;
    t.vertexIds[1] = id0 + 1;
    t.vertexIds[2] = id0 + 2;
    t.entity = entity;
    return t;
}

// An axis-aligned box with outward normals.
void AddBox(std::vector<TRIANGLE_DATA>& out, const float lo[3], const float hi[3], int entity) {
    // Bits 0, 1 and 2 choose the upper x, y and z bound: corner 5 is (hi x, lo y, hi z).
    auto P = [&](int bits) {
        return std::array<float, 3>{bits & 1 ? hi[0] : lo[0], bits & 2 ? hi[1] : lo[1],
                                    bits & 4 ? hi[2] : lo[2]};
    };
    // Each face as four corners in counter-clockwise order seen from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        // Splitting along the diagonal a-c into a, b, c and a, c, d keeps the face's winding, and
        // with it the outward normal, in both halves.
        const auto a = P(f[0]), b = P(f[1]), c = P(f[2]), d = P(f[3]);
        out.push_back(Tri(a.data(), b.data(), c.data(), entity, int32_t(out.size()) * 3));
        out.push_back(Tri(a.data(), c.data(), d.data(), entity, int32_t(out.size()) * 3));
    }
}

// A UV sphere with outward normals.
void AddSphere(std::vector<TRIANGLE_DATA>& out, const float c[3], float r, int entity, int rings = 96) {
    // Twice as many segments as rings gives the same angular step, pi / rings, in both directions.
    const int segs = 2 * rings;
    auto P = [&](int i, int j) {
        const double th = M_PI * i / rings, ph = 2 * M_PI * j / segs;
        return std::array<float, 3>{float(c[0] + r * std::sin(th) * std::cos(ph)),
                                    float(c[1] + r * std::sin(th) * std::sin(ph)),
                                    float(c[2] + r * std::cos(th))};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            const auto a = P(i, j), b = P(i + 1, j), d = P(i + 1, j + 1), e = P(i, j + 1);
            // Triangle a, b, e has no area on the first ring, where a and e are both the pole; e,
            // b, d has none on the last, where b and d meet. Leaving them out keeps degenerate
            // triangles out of the surface.
            if (i > 0) out.push_back(Tri(a.data(), b.data(), e.data(), entity, int32_t(out.size()) * 3));
            if (i < rings - 1)
                out.push_back(Tri(e.data(), b.data(), d.data(), entity, int32_t(out.size()) * 3));
        }
}

// Owns the stream, so it can be moved but not copied.
struct MeshRun {
    std::vector<uint32_t> labels;
    std::vector<float> volumes;
    std::unique_ptr<aux_mesh_stream> stream{AuxMesh_Create()};
    int result = 0;
};

// Entity 1 is counted and has label 1; entity 2 is uncounted and has label 2. A thread count of 0
// keeps the current setting, and preset fills the whole label array, padding included, before the
// run.
MeshRun Subdiv(const Grid& g, const std::vector<TRIANGLE_DATA>& tris, int s, int threads = 0,
               int32_t useFraction = 0, float minFraction = 0, uint32_t preset = 0) {
    static const int32_t labelOf[3] = {0, 1, 2};
    static const uint8_t counted[3] = {0, 1, 0};
    const TRIMESH_DATA tm{2, labelOf, counted, 2};
    // The copy takes the fraction settings so that the caller's grid stays as it was; its size and
    // start pointers still lead into g.
    MESHER_INFO info = g.info;
    info.useFraction = useFraction;
    info.minFraction = minFraction;
    MeshRun r;
    r.labels.assign(g.cells(), preset);
    // One sum for each label from 0 to labelCount + 1 = 3.
    r.volumes.assign(4, 0.0f);
    const int before = omp_get_max_threads();
    if (threads > 0) omp_set_num_threads(threads);
    r.result = Mesher_EntityListMeshGenerate_subdiv(&info, r.stream.get(), r.labels.data(), r.volumes.data(),
                                                    &tris, &tm, s);
    omp_set_num_threads(before);
    return r;
}

// Puts the record into an array, lower faces, upper faces, then volume, so that tests can compare
// it whole or by index.
std::array<float, 7> Cell(aux_mesh_stream& s, int i, int j, int k) {
    CutCellRecord c;
    s.GetCell(i, j, k, &c);
    return {c.xm, c.ym, c.zm, c.xp, c.yp, c.zp, c.volume};
}

TEST(EntityListMesher, SphereVolumeTendsToTheExactVolume) {
    const float centre[3] = {0.1f, -0.2f, 0.3f}, r = 3.0f;
    std::vector<TRIANGLE_DATA> tris;
    AddSphere(tris, centre, r, 1, 192);
    const double exact = 4.0 / 3.0 * M_PI * r * r * r;
    // The 192-ring tessellation itself holds 0.011 % less than the sphere.
    for (int n : {8, 16, 32}) {
        // The box leaves room around the sphere on every side, and the counts differ per axis so
        // that a mix-up of axes would show.
        const float lo[3] = {-3.5f, -3.7f, -3.3f}, ext[3] = {7.2f, 7.4f, 7.6f};
        const int counts[3] = {n, n + 1, n + 2};
        const float ratio[3] = {1.02f, 0.97f, 1.05f};
        const Grid g(lo, ext, counts, ratio);
        const MeshRun run = Subdiv(g, tris, 3);
        ASSERT_EQ(run.result, 1);
        const double error = std::fabs(run.volumes[1] - exact) / exact;
        // The finest grid has the tighter limit. It cannot go to zero, because the error is
        // measured against the true sphere and includes the tessellation's own 1.1e-4.
        EXPECT_LT(error, n < 32 ? 2e-3 : 5e-4) << n;
    }
}

TEST(EntityListMesher, TopFaceAtFourTenthsOfACellGivesAThirdOfItsSubCells) {
    // Three cells along z of 1, 1.25 and 1.5625 cm; the solid reaches 0.4 into the middle one.
    const float lo[3] = {0, 0, 0}, ext[3] = {3, 2, 3.8125f};
    const int n[3] = {3, 2, 3};
    const float ratio[3] = {1, 1, 1.25f};
    const Grid g(lo, ext, n, ratio);
    std::vector<TRIANGLE_DATA> tris;
    // The box sticks out of the grid on every side but the top, so its top face at z = 1.5 is the
    // one surface that cuts cells. The three sub-layers of the middle cell have their centres at
    // 1/6, 1/2 and 5/6 of its height; just the first lies below 0.4, which makes 9 of 27
    // sub-cells.
    const float blo[3] = {-1, -1, -1}, bhi[3] = {4, 3, 1.0f + 0.4f * 1.25f};
    AddBox(tris, blo, bhi, 1);
    const MeshRun run = Subdiv(g, tris, 3);
    ASSERT_EQ(run.result, 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            const float third = 1.0f / 3.0f;
            // The side faces are covered for one of three sub-layers, the lower z face wholly and
            // the upper one not at all.
            const std::array<float, 7> want{third, third, 1, third, third, 0, third},
                got = Cell(*run.stream, i, j, 1);
            for (int f = 0; f < 7; ++f)
                EXPECT_FLOAT_EQ(got[size_t(f)], want[size_t(f)]) << f;
            EXPECT_EQ(Cell(*run.stream, i, j, 0),
                      (std::array<float, 7>{1, 1, 1, 1, 1, 1, 1})); // stored as full
            EXPECT_EQ(Cell(*run.stream, i, j, 2), (std::array<float, 7>{0, 0, 0, 0, 0, 0, 0}));
            EXPECT_EQ(run.labels[g.at(i, j, 0)], 1u);
            // A third is enough for the counted label here because useFraction is 0.
            EXPECT_EQ(run.labels[g.at(i, j, 1)], 1u);
            EXPECT_EQ(run.labels[g.at(i, j, 2)], 0u);
        }
    // The full layer and a third of the cut one.
    EXPECT_NEAR(run.volumes[1], 3 * 2 * (1.0 + 1.25 / 3.0), 1e-4);
}

TEST(EntityListMesher, OneAndEightThreadsAgreeBitForBit) {
    const float centre[3] = {0, 0, 0};
    std::vector<TRIANGLE_DATA> tris;
    AddSphere(tris, centre, 2.2f, 1, 40);
    const float c2[3] = {1.5f, 1.5f, 1.5f};
    AddSphere(tris, c2, 1.0f, 2, 20); // an uncounted entity overlapping the first
    const float lo[3] = {-3, -3.1f, -2.9f}, ext[3] = {6, 6.2f, 5.8f};
    const int n[3] = {21, 19, 23};
    const float ratio[3] = {1.01f, 0.98f, 1.03f};
    const Grid g(lo, ext, n, ratio);
    const MeshRun one = Subdiv(g, tris, 3, 1);
    const MeshRun eight = Subdiv(g, tris, 3, 8);
    EXPECT_EQ(one.labels, eight.labels);
    // Compares the bytes, so even a difference in the sign of a zero would fail, which == would
    // let pass.
    EXPECT_EQ(0, std::memcmp(one.volumes.data(), eight.volumes.data(), one.volumes.size() * sizeof(float)));
    int cut = 0;
    for (int i = 0; i < n[0]; ++i)
        for (int j = 0; j < n[1]; ++j)
            for (int k = 0; k < n[2]; ++k) {
                const auto a = Cell(*one.stream, i, j, k), b = Cell(*eight.stream, i, j, k);
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), sizeof a)) << i << " " << j << " " << k;
                cut += a[6] > 0 && a[6] < 1;
            }
    // Guards against a comparison that passes because nearly all cells are empty or full.
    EXPECT_GT(cut, 100);
    // An uncounted entity leaves no cut-cell records of its own but still has its volume summed.
    EXPECT_GT(one.volumes[2], 0.0f);
}

TEST(EntityListMesher, MinimumFractionDecidesWhetherACellTakesTheCountedLabel) {
    // One sub-cell layer of nine (s = 3): taken when 9 > (int)(27 f).
    const float lo[3] = {0, 0, 0}, ext[3] = {1, 1, 1};
    const int n[3] = {1, 1, 1};
    const float ratio[3] = {1, 1, 1};
    const Grid g(lo, ext, n, ratio);
    std::vector<TRIANGLE_DATA> tris;
    const float blo[3] = {-1, -1, -1}, bhi[3] = {2, 2, 0.3f};
    AddBox(tris, blo, bhi, 1);
    // The solid's top at 0.3 lies above the first sub-layer centre (1/6) and below the second
    // (1/2), hence nine sub-cells. 27 x 0.3 = 8.1 truncates to 8, and 9 > 8 takes the cell; 27 x
    // 0.34 = 9.18 truncates to 9, and 9 > 9 does not. In the first case the 0.9 is ignored because
    // use is 0.
    struct Case {
        int32_t use;
        float fraction;
        uint32_t label;
    } cases[] = {{0, 0.9f, 1}, {1, 0.3f, 1}, {1, 0.34f, 0}, {1, 0.5f, 0}};
    for (const Case& c : cases) {
        const MeshRun run = Subdiv(g, tris, 3, 0, c.use, c.fraction);
        EXPECT_EQ(run.labels[g.at(0, 0, 0)], c.label) << c.fraction;
    }
}

TEST(EntityListMesher, ColumnsWithoutTrianglesAddWholeVolumesToTheCallersLabels) {
    const float lo[3] = {0, 0, 0}, ext[3] = {2, 3, 4};
    const int n[3] = {2, 3, 4};
    const float ratio[3] = {1, 1.1f, 0.9f};
    const Grid g(lo, ext, n, ratio);
    const std::vector<TRIANGLE_DATA> none;
    // The labels are preset to 2. With no triangle to change them the whole grid, 2 x 3 x 4 = 24,
    // must go to that label and nothing to label 0.
    const MeshRun run = Subdiv(g, none, 3, 0, 0, 0, 2);
    ASSERT_EQ(run.result, 1);
    EXPECT_NEAR(run.volumes[2], 24.0, 1e-4);
    EXPECT_EQ(run.volumes[0], 0.0f);
    EXPECT_EQ(Cell(*run.stream, 1, 2, 3), (std::array<float, 7>{0, 0, 0, 0, 0, 0, 0}));
}

// Global because the callbacks are plain function pointers and cannot capture. They append without
// a lock, so they must not be called from two threads at once.
std::vector<int> g_progress;

TEST(EntityListMesher, ProgressCallsOnlyTheCallbacksThatAreSet) {
    const float lo[3] = {0, 0, 0}, ext[3] = {2, 2, 2};
    const int n[3] = {4, 4, 4};
    const float ratio[3] = {1, 1, 1};
    Grid g(lo, ext, n, ratio);
    std::vector<TRIANGLE_DATA> tris;
    const float blo[3] = {0.3f, 0.3f, 0.3f}, bhi[3] = {1.7f, 1.6f, 1.5f};
    AddBox(tris, blo, bhi, 1);
    static const int32_t labelOf[2] = {0, 1};
    static const uint8_t counted[2] = {0, 1};
    const TRIMESH_DATA tm{1, labelOf, counted, 1};
    // A range without position or step callbacks, then all three.
    for (int full = 0; full < 2; ++full) {
        g_progress.clear();
        // Negative entries are upper range limits, 1000 marks a step and other values are
        // positions, so one list keeps the order of all three.
        g.info.setRange = [](int, int hi) { g_progress.push_back(-hi); };
        // The unary plus turns the lambda into a function pointer, which gives the conditional a
        // common type with nullptr.
        g.info.setPosition = full ? +[](int p) { g_progress.push_back(p); } : nullptr;
        g.info.step = full ? +[]() { g_progress.push_back(1000); } : nullptr;
        std::vector<uint32_t> labels(g.cells(), 0);
        std::vector<float> volumes(3, 0.0f);
        std::unique_ptr<aux_mesh_stream> stream(AuxMesh_Create());
        ASSERT_EQ(Mesher_EntityListMeshGenerate_subdiv(&g.info, stream.get(), labels.data(), volumes.data(),
                                                       &tris, &tm, 2),
                  1);
        ASSERT_EQ(Mesher_EntityListMeshGenerate_base(&g.info, labels.data(), &tris, &tm, 1), 1);
        if (full) {
            EXPECT_EQ(std::count(g_progress.begin(), g_progress.end(), 100), 1); // the last triangle, once
            EXPECT_GE(std::count(g_progress.begin(), g_progress.end(), 1000), 4);
        } else {
            // subdiv: triangles, x slabs; base, three passes: passes, lines of y, z, x, then z slabs.
            EXPECT_EQ(g_progress, (std::vector<int>{-100, -4, -2, -4, -4, -4, -4}));
        }
    }
}

TEST(EntityListMesher, BaseMesherLabelsCellCentresByTwoOfThreePasses) {
    const float lo[3] = {-2, -2, -2}, ext[3] = {4, 4, 4};
    const int n[3] = {9, 10, 11};
    const float ratio[3] = {1.03f, 0.96f, 1.0f};
    const Grid g(lo, ext, n, ratio);
    std::vector<TRIANGLE_DATA> tris;
    const float c[3] = {0, 0, 0};
    AddSphere(tris, c, 1.5f, 1, 32);
    // Label 7 for entity 1 tells a written label from a written entity index. The counted array is
    // null, as this mesher computes no fractions or volumes.
    static const int32_t labelOf[2] = {0, 7};
    const TRIMESH_DATA tm{1, labelOf, nullptr, 7};
    for (int three = 0; three < 2; ++three) {
        std::vector<uint32_t> labels(g.cells(), 0);
        ASSERT_EQ(Mesher_EntityListMeshGenerate_base(&g.info, labels.data(), &tris, &tm, three), 1);
        int wrong = 0;
        for (int i = 0; i < n[0]; ++i)
            for (int j = 0; j < n[1]; ++j)
                for (int k = 0; k < n[2]; ++k) {
                    const float x = g.start[0][i] + g.size[0][i] / 2, y = g.start[1][j] + g.size[1][j] / 2,
                                z = g.start[2][k] + g.size[2][k] / 2;
                    const float d = std::sqrt(x * x + y * y + z * z);
                    // The facets of the 32-ring sphere dip about 0.004 below radius 1.5, so within
                    // 0.01 of it the exact sphere cannot say on which side of the facets a centre
                    // lies.
                    if (std::fabs(d - 1.5f) < 0.01f) continue; // centres on the tessellated surface
                    wrong += labels[g.at(i, j, k)] != (d < 1.5f ? 7u : 0u);
                }
        EXPECT_EQ(wrong, 0) << three;
        // Index 0 is the padding corner, cell (-1, -1, -1).
        EXPECT_EQ(labels[0], 0u); // the padding is never written
    }
}

} // namespace
