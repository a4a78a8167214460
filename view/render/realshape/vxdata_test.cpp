// The RealShape display of a document: the marching-cubes tables, evaluation against fill and
// value fields (node averages, vertex values, iso-surface, threshold clipping, section faces,
// shells and extrapolation) and the GL passes read back from an off-screen context.
#include "view/render/realshape/vxdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"
#include "view/render/realshape/mctables.h"
#include "view/render/realshape/realshape_testutil.h"
#include "view/render/realshape/vxmanager.h"

namespace {

using namespace tn::realshape;
using rstest::P3;

TEST(RealShapeMarchingCubes, TablesAreTheStandardOnes) {
    EXPECT_EQ(kMcEdgeTable[1], 0x109);
    EXPECT_EQ(kMcTriTable[1][0], 0);
    EXPECT_EQ(kMcTriTable[1][1], 8);
    EXPECT_EQ(kMcTriTable[1][2], 3);
    EXPECT_EQ(kMcTriTable[1][3], -1);
    for (int index = 0; index < 256; ++index) {
        // An edge is crossed exactly when its corners fall on different sides.
        uint16_t mask = 0;
        for (int e = 0; e < 12; ++e)
            if (((index >> kMcEdgeCorners[e][0]) & 1) != ((index >> kMcEdgeCorners[e][1]) & 1))
                mask |= uint16_t(1u << e);
        EXPECT_EQ(kMcEdgeTable[index], mask) << index;
        // Triangles use only crossed edges, every crossed edge, and end with -1.
        uint16_t used = 0;
        int n = 0;
        while (n < 16 && kMcTriTable[index][n] >= 0) {
            EXPECT_TRUE(mask & (1u << kMcTriTable[index][n])) << index;
            used |= uint16_t(1u << kMcTriTable[index][n]);
            ++n;
        }
        EXPECT_EQ(n % 3, 0) << index;
        EXPECT_LE(n, 15) << index;
        EXPECT_EQ(used, mask) << index;
        // The complement crosses the same edges.
        EXPECT_EQ(kMcEdgeTable[255 - index], mask);
    }
}

// A cast filling the whole mesh, compiled, with fill and value fields over the result cells.
struct Display {
    CEntitySet set{1};
    std::unique_ptr<CMesh> mesh;
    CVXManager manager;
    VXSectionPlane section;
    GridArray fill = nullptr, value = nullptr;

    Display(const std::vector<float>& sx, const std::vector<float>& sy, const std::vector<float>& sz,
            const std::vector<P3>& soup = {}) {
        set.Get(1)->type = 1;
        mesh = rstest::MakeMesh(
            "display.msh", set, [](float, float, float) { return 1; }, sx, sy, sz);
        auto e = std::make_unique<CVXEntity>(1, 1, 0xffffff);
        e->m_patch.Build(reinterpret_cast<const float(*)[3]>(soup.data()), static_cast<int32_t>(soup.size()));
        manager.m_entities.push_back(std::move(e));
        EXPECT_EQ(manager.Build(mesh.get(), &set), 1);
        fill = Alloc3DInt(mesh->nx, mesh->ny, mesh->nz);
        value = Alloc3DInt(mesh->nx, mesh->ny, mesh->nz);
    }
    ~Display() {
        Free3DInt(fill, mesh->nx, mesh->ny);
        Free3DInt(value, mesh->nx, mesh->ny);
    }
    // Sets both fields in every cell, halo included, from the cell centre (halo cells are
    // centred half a neighbouring size outside).
    void Set(const std::function<float(float, float, float)>& f,
             const std::function<float(float, float, float)>& v) {
        auto centre = [&](int a, int i) {
            const float* node = mesh->NodeArray(a);
            const int n = mesh->Count(a);
            if (i < 0) return node[0] - mesh->SizeArray(a)[0] / 2;
            if (i >= n) return node[n] + mesh->SizeArray(a)[n - 1] / 2;
            return node[i] + mesh->SizeArray(a)[i] / 2;
        };
        for (int i = -1; i <= mesh->nx; ++i)
            for (int j = -1; j <= mesh->ny; ++j)
                for (int k = -1; k <= mesh->nz; ++k) {
                    const float x = centre(0, i), y = centre(1, j), z = centre(2, k);
                    fill[i][j][k].f = f(x, y, z);
                    value[i][j][k].f = v(x, y, z);
                }
    }
};

std::vector<float> Uniform(int n, float size) {
    return std::vector<float>(static_cast<std::size_t>(n), size);
}

// The fill iso-surface of a sphere: closed, and its area approaches 4 pi r^2 as cells shrink.
TEST(RealShapeEvaluation, SphereFillGivesClosedIsoSurfaceNearItsArea) {
    const float r = 2.0f, c[3] = {2.9f, 3.1f, 2.8f};
    double lastError = 1e9;
    for (int n : {12, 24}) {
        SCOPED_TRACE(n);
        // Cell sizes differ per axis, so a stride or size from the wrong axis shows.
        Display d(Uniform(n, 6.0f / n), Uniform(n + 2, 6.4f / (n + 2)), Uniform(n + 1, 5.9f / (n + 1)));
        // Signed distance as fill: 0.5 on the sphere, linear across it, and above the
        // extrapolation's 0.1 near it, so the value field there stays as given.
        d.Set(
            [&](float x, float y, float z) {
                return 0.5f + 0.25f * (r - std::sqrt((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) +
                                                     (z - c[2]) * (z - c[2])));
            },
            [](float x, float, float) { return x; });
        CVXData data(d.manager, &d.section);
        ASSERT_EQ(data.Update(d.value, d.fill, 0.5f, 2, 0), 1);
        const CVXEntityData& e = *data.m_entityData[0];
        ASSERT_TRUE(e.IsEvaluated());
        ASSERT_GT(e.m_innerIso.count, 0);
        // Closed: positions are computed identically from both cells of an edge.
        rstest::Surface s;
        std::map<std::array<float, 3>, int32_t> index;
        auto id = [&](const float* p) {
            const std::array<float, 3> key{p[0], p[1], p[2]};
            auto it = index.find(key);
            if (it != index.end()) return it->second;
            s.v.push_back(key);
            return index[key] = static_cast<int32_t>(s.v.size() - 1);
        };
        for (int32_t t = 0; t < e.m_innerIso.count; ++t) {
            const tagVXTmpFacet& f = data.m_buffers.iso[e.m_innerIso.start + t];
            s.f.push_back({id(f.position[0]), id(f.position[1]), id(f.position[2])});
            // The value field is x: interpolated along the edge it stays x.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(f.value[k], f.position[k][0], 1e-4);
        }
        // Degenerate facets (two corners on one node) are no holes; drop them before counting.
        std::erase_if(s.f, [](const auto& t) { return t[0] == t[1] || t[1] == t[2] || t[2] == t[0]; });
        int open = 0;
        {
            std::map<std::pair<int32_t, int32_t>, int> edges;
            for (const auto& t : s.f)
                for (int k = 0; k < 3; ++k) {
                    const int32_t a = t[static_cast<std::size_t>(k)],
                                  b = t[static_cast<std::size_t>((k + 1) % 3)];
                    ++edges[{std::min(a, b), std::max(a, b)}];
                }
            for (const auto& [edge, count] : edges)
                open += count != 2;
        }
        EXPECT_EQ(open, 0);
        const double error = std::fabs(s.Area() - 4 * M_PI * r * r) / (4 * M_PI * r * r);
        // Facets turn counter-clockwise seen from the empty side: the enclosed volume counts
        // positive, as for an outward-facing surface of the metal.
        const double ball = 4.0 / 3.0 * M_PI * r * r * r;
        EXPECT_NEAR(s.Volume(), ball, 0.1 * ball);
        // About 4.6 % with 12 cells across the box, 1.2 % with 24: second order.
        EXPECT_LT(error, n == 12 ? 0.05 : 0.015);
        EXPECT_LT(error, lastError);
        lastError = error;
    }
}

// A surface facet's corners against the threshold: whole, one or two clipped facets, a front
// line; equal to the threshold counts as outside. Without a value field the pieces carry the
// legend minimum and the iso-surface 0.5.
TEST(RealShapeEvaluation, SurfaceIsSplitByTheFillThreshold) {
    // At least one cell from the mesh border: the shells overwrite the halo cells.
    const auto box = rstest::Box({0.8f, 0.9f, 0.7f}, {3.2f, 2.3f, 3.2f});
    Display d(Uniform(8, 0.5f), Uniform(4, 0.8f), Uniform(6, 0.65f), box);
    // Linear fill along x: node averages and vertex values are exact on per-axis uniform cells.
    auto fx = [](float x, float, float) { return 0.25f * x; };
    d.Set(fx, [](float, float y, float) { return 10 * y; });
    CVXData data(d.manager, &d.section);
    data.UpdateColorRange(40.0f, -7.0f, 1.0f / 1024, 0.9990225f);
    const float threshold = 0.5f; // x = 2
    for (int inverse : {0, 1}) {
        SCOPED_TRACE(inverse);
        for (bool withValue : {true, false}) {
            ASSERT_EQ(data.Update(withValue ? d.value : nullptr, d.fill, threshold, 1, inverse), 1);
            const CVXEntityData& e = *data.m_entityData[0];
            const CVXEntity& ent = *d.manager.m_entities[0];
            ASSERT_EQ(e.m_vertexFill.size(), ent.m_vertices.size());
            int whole = 0, partial = 0, expectPieces = 0;
            for (std::size_t k = 0; k < ent.m_facets.size(); ++k) {
                const auto& f = ent.m_facets[k];
                uint8_t mask = 0;
                int bit = 0;
                for (int32_t v : {f.a, f.b, f.c}) {
                    const auto& p = ent.m_vertices[static_cast<std::size_t>(v)];
                    EXPECT_NEAR(e.m_vertexFill[static_cast<std::size_t>(v)], fx(p.x, p.y, p.z), 1e-5);
                    const float fl = e.m_vertexFill[static_cast<std::size_t>(v)];
                    if (inverse ? fl < threshold : fl > threshold) mask = uint8_t(mask | (1u << bit));
                    ++bit;
                }
                EXPECT_EQ(e.m_facetFlags[k], mask);
                whole += mask == 7;
                if (mask != 0 && mask != 7) {
                    ++partial;
                    expectPieces += __builtin_popcount(mask);
                }
            }
            EXPECT_GT(whole, 0);
            EXPECT_GT(partial, 0);
            EXPECT_EQ(e.m_clipped.count, expectPieces);
            EXPECT_EQ(e.m_frontLines.count, partial);
            for (int32_t t = 0; t < e.m_clipped.count; ++t) {
                const tagVXTmpFacet& f = data.m_buffers.iso[e.m_clipped.start + t];
                for (int k = 0; k < 3; ++k) {
                    // Pieces lie on the kept side of x = 2, crossings on it.
                    EXPECT_TRUE(inverse ? f.position[k][0] <= 2.0f + 1e-5f
                                        : f.position[k][0] >= 2.0f - 1e-5f);
                    EXPECT_FLOAT_EQ(f.value[k], withValue ? 10 * f.position[k][1] : -7.0f);
                }
            }
            for (int32_t t = 0; t < e.m_frontLines.count; ++t) {
                const tagVXTmpEdge& l = data.m_buffers.front[e.m_frontLines.start + t];
                EXPECT_NEAR(l.a[0], 2.0f, 1e-5);
                EXPECT_NEAR(l.b[0], 2.0f, 1e-5);
            }
            for (int32_t t = 0; t < e.m_innerIso.count && !withValue; ++t)
                EXPECT_EQ(data.m_buffers.iso[e.m_innerIso.start + t].value[0], 0.5f);
        }
    }
    // Zero legend range: a defined texture coordinate.
    data.UpdateColorRange(3.0f, 3.0f, 1.0f / 1024, 0.9990225f);
    EXPECT_EQ(data.m_entityData[0]->m_surfaceMap.TexCoord(3.0f), 0.5f);
    EXPECT_EQ(data.m_entityData[0]->m_isoMap.TexCoord(-1.0f), 0.5f);
    // No field at all: a failed update.
    EXPECT_EQ(data.Update(nullptr, nullptr, 0.5f, 1, 0), 0);
}

TEST(RealShapeEvaluation, SectionFacesCoverTheFilledPartOfThePlane) {
    const auto box = rstest::Box({0.3f, 0.35f, 0.4f}, {3.7f, 2.85f, 3.1f});
    Display d(Uniform(8, 0.5f), Uniform(4, 0.8f), Uniform(6, 0.65f), box);
    // Filled where x < 2 (fill 1 - x / 4 reaches 0.5 at x = 2).
    d.Set([](float x, float, float) { return 1.0f - 0.25f * x; }, [](float, float, float z) { return z; });
    d.section.active = 1;
    d.section.plane[0] = 0;
    d.section.plane[1] = 0;
    d.section.plane[2] = -1;
    d.section.plane[3] = 1.7; // z = 1.7
    CVXData data(d.manager, &d.section);
    ASSERT_EQ(data.Update(d.value, d.fill, 0.5f, 2, 0), 1);
    const CVXEntityData& e = *data.m_entityData[0];
    ASSERT_GT(e.m_sectionFaces.count, 0);
    double area = 0;
    for (int32_t t = 0; t < e.m_sectionFaces.count; ++t) {
        const tagVXTmpFacet& f = data.m_buffers.section[e.m_sectionFaces.start + t];
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(f.position[k][2], 1.7f, 1e-5);
            EXPECT_LE(f.position[k][0], 2.0f + 1e-5f);
            EXPECT_NEAR(f.value[k], 1.7f, 1e-5);
        }
        EXPECT_EQ(f.normal[0][2], -1.0f);
        area +=
            0.5 * std::fabs((f.position[1][0] - f.position[0][0]) * (f.position[2][1] - f.position[0][1]) -
                            (f.position[1][1] - f.position[0][1]) * (f.position[2][0] - f.position[0][0]));
    }
    // The cells of the cast cover the mesh (x 0..4, y 0..3.2); the filled part ends at x = 2.
    EXPECT_NEAR(area, 2.0 * 3.2, 1e-3);
    EXPECT_EQ(e.m_sectionLines.count > 0, true);
    // The plane cuts the box's four sides: its outline is the rectangle's perimeter.
    double outline = 0;
    for (int32_t t = 0; t < e.m_cutLines.count; ++t) {
        const tagVXTmpEdge& l = data.m_buffers.cut[e.m_cutLines.start + t];
        outline += std::hypot(l.b[0] - l.a[0], l.b[1] - l.a[1]);
    }
    EXPECT_NEAR(outline, 2 * (3.4 + 2.5), 1e-4);
    // Moving the plane: only the section geometry is rebuilt.
    const int32_t iso = data.m_buffers.iso.m_nCount;
    d.section.plane[3] = 2.2;
    EXPECT_EQ(data.RecomputeSection(0), 1);
    EXPECT_EQ(d.section.changed, 0);
    EXPECT_EQ(data.m_buffers.iso.m_nCount, iso);
    EXPECT_NEAR(data.m_buffers.section[0].position[0][2], 2.2f, 1e-5);
}

TEST(RealShapeEvaluation, EmptyCastCellsTakeTheirFilledNeighboursValues) {
    Display d(Uniform(10, 0.5f), Uniform(3, 0.8f), Uniform(3, 0.65f));
    d.Set([](float x, float, float) { return x < 1.0f ? 1.0f : 0.05f; },
          [](float x, float, float) { return x < 1.0f ? 100.0f + x : 0.0f; });
    CVXData data(d.manager, &d.section);
    data.ExtrapolateIntoEmptyCells(d.value, d.fill, 0.1f);
    // Cells 0 and 1 are filled; cell 2 takes cell 1's value in the first pass, cell 3 cell 2's
    // in the second, ... up to five passes; the sixth empty cell keeps its value.
    const float filled = 100.0f + 0.75f;
    for (int i = 2; i <= 6; ++i)
        EXPECT_FLOAT_EQ(d.value[i][1][1].f, filled) << i;
    EXPECT_EQ(d.value[7][1][1].f, 0.0f);
}

// ---- passes ---------------------------------------------------------------------------------

class RealShapePasses : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx.create(kSize, kSize, &error)) << error;
    }
    static constexpr int kSize = 96;
    tn::gl::OffscreenContext ctx;
};

TEST_F(RealShapePasses, LayerAlphasComposeToTheOpacity) {
    float first, second;
    CVXData::LayerAlphas(0.6f, 0.5f, first, second);
    EXPECT_FLOAT_EQ(first, 0.3f);
    EXPECT_NEAR(second, 0.428571f, 1e-6);
    EXPECT_NEAR(1 - (1 - first) * (1 - second), 0.6f, 1e-6);
}

TEST_F(RealShapePasses, HiddenEntitiesChangeNoState) {
    const auto box = rstest::Box({0.3f, 0.35f, 0.4f}, {3.7f, 2.85f, 3.1f});
    Display d(Uniform(8, 0.5f), Uniform(4, 0.8f), Uniform(6, 0.65f), box);
    d.Set([](float, float, float) { return 1.0f; }, [](float, float, float) { return 1.0f; });
    CVXData data(d.manager, &d.section);
    ASSERT_EQ(data.Update(d.value, d.fill, 0.5f, 2, 0), 1);
    data.SetEntityVisible(1, 0);
    const auto before = tn::gl::GlState::Capture();
    data.DrawCapped(0, 0, 0xff);
    data.DrawLayered(0.6f, 0.5f, 0, 0xff);
    data.DrawFrontLines(0xff, 2, 1);
    data.DrawSectionFaces(1, 1, 0, 1, 0, 1, 0xff);
    data.DrawSectionOutline(0);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
}

// A filled box cut at its mid-plane and seen along the plane's normal: inside the section the
// cap colour shows, outside the box the background.
TEST_F(RealShapePasses, BoxCutAtMidPlaneIsCapped) {
    const P3 lo{0.3f, 0.35f, 0.4f}, hi{3.7f, 2.85f, 3.1f};
    Display d(Uniform(8, 0.5f), Uniform(4, 0.8f), Uniform(6, 0.65f), rstest::Box(lo, hi));
    d.Set([](float, float, float) { return 1.0f; }, [](float, float, float) { return 1.0f; });
    const double mid = (lo[2] + hi[2]) / 2;
    d.section.active = 1;
    d.section.plane[0] = 0;
    d.section.plane[1] = 0;
    d.section.plane[2] = -1; // GL keeps -z + mid >= 0: the lower half
    d.section.plane[3] = mid;
    CVXData data(d.manager, &d.section);
    ASSERT_EQ(data.Update(d.value, d.fill, 0.5f, 2, 0), 1);

    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 4.5, -1.0, 4.0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_LIGHT0);
    glClipPlane(GL_CLIP_PLANE0, d.section.plane);
    glEnable(GL_CLIP_PLANE0);
    data.ComputeFrustumCorners();
    data.DrawCapped(0, 1, 0x00ff00);
    const uint32_t cap = 0x0000ff; // red
    data.DrawSectionFaces(1, 0, 0, 1, 0, 1, cap);
    glFinish();
    const auto px = ctx.readRGBA();
    auto at = [&](double x, double y) {
        const int cx = int((x + 0.5) / 5.0 * kSize), cy = kSize - 1 - int((y + 1.0) / 5.0 * kSize);
        return &px[(std::size_t(cy) * kSize + std::size_t(cx)) * 4];
    };
    for (const auto& p : {std::array<double, 2>{2.0, 1.6}, {0.6, 0.6}, {3.4, 2.6}}) {
        const uint8_t* c = at(p[0], p[1]);
        EXPECT_EQ(int(c[0]), 255) << p[0] << "," << p[1];
        EXPECT_EQ(int(c[1]), 0);
        EXPECT_EQ(int(c[2]), 0);
    }
    for (const auto& p : {std::array<double, 2>{4.2, 1.6}, {2.0, 3.5}, {0.0, -0.5}}) {
        const uint8_t* c = at(p[0], p[1]);
        EXPECT_EQ(int(c[0]) + int(c[1]) + int(c[2]), 0) << p[0] << "," << p[1];
    }
}

} // namespace
