// RealShape speed: compiling a sphere of about 1 M triangles over 1 M and 8 M cells
// (triangles per second), one display update of a cast over 1 M cells (vertices per second)
// and one capped draw in the EGL context (facets per second). Built, not run as a test:
// tn_view_realshape_bench [--benchmark_filter=...]; mesh files go to $TMPDIR and are removed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/render/realshape/vxdata.h"
#include "view/render/realshape/vxmanager.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"

namespace {

using tn::realshape::CVXManager;

// A cube of n^3 cells of 1 mm, cast inside the sphere of radius 0.4 n at its centre.
struct Case {
    CEntitySet set{2};
    CMesh mesh;
    CVXManager manager;
    std::filesystem::path path;

    Case(int n, int bands) {
        set.Get(1)->type = 1;
        set.Get(2)->type = 2;
        path = std::filesystem::temp_directory_path() / ("realshape_bench_" + std::to_string(n) + ".msh");
        const float c = n / 2.0f, r = 0.4f * n;
        {
            std::ofstream f(path, std::ios::binary);
            auto i32 = [&](int32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
            f.write("010000", 6);
            i32(0);
            i32(2);
            i32(0);
            for (int a = 0; a < 3; ++a)
                i32(n);
            const float one = 1.0f;
            for (int a = 0; a < 3 * n; ++a)
                f.write(reinterpret_cast<const char*>(&one), 4);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k)
                        f.put(std::hypot(i + 0.5f - c, j + 0.5f - c, k + 0.5f - c) < r ? 1 : 2);
        }
        mesh.Load(path.string(), "", &set);
        // Latitude-longitude sphere: 2 x bands x 2 bands triangles.
        std::vector<float> soup;
        auto at = [&](int i, int j) {
            const double th = M_PI * i / bands, ph = 2 * M_PI * j / (2 * bands);
            return std::array<float, 3>{float(c + r * std::sin(th) * std::cos(ph)),
                                        float(c + r * std::sin(th) * std::sin(ph)),
                                        float(c + r * std::cos(th))};
        };
        auto tri = [&](std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> d) {
            soup.insert(soup.end(), {a[0], a[1], a[2], b[0], b[1], b[2], d[0], d[1], d[2]});
        };
        for (int i = 0; i < bands; ++i)
            for (int j = 0; j < 2 * bands; ++j) {
                tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        auto e = std::make_unique<CVXEntity>(1, 1, 0xffffff);
        e->m_patch.Build(reinterpret_cast<const float(*)[3]>(soup.data()),
                         static_cast<int32_t>(soup.size() / 3));
        manager.m_entities.push_back(std::move(e));
    }
    ~Case() { std::filesystem::remove(path); }
};

void BM_Compile(benchmark::State& state) {
    Case c(static_cast<int>(state.range(0)), 500); // 1 M triangles
    for (auto _ : state)
        c.manager.Build(&c.mesh, &c.set);
    state.SetItemsProcessed(state.iterations() * c.manager.m_entities[0]->m_patch.m_nFacets);
}
BENCHMARK(BM_Compile)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Fields {
    GridArray fill, value;
    int n;
    explicit Fields(int n_) : n(n_) {
        fill = Alloc3DInt(n, n, n);
        value = Alloc3DInt(n, n, n);
        for (int i = -1; i <= n; ++i)
            for (int j = -1; j <= n; ++j)
                for (int k = -1; k <= n; ++k) {
                    fill[i][j][k].f = k < n / 2 ? 1.0f : 0.0f;
                    value[i][j][k].f = float(i + j);
                }
    }
    ~Fields() {
        Free3DInt(fill, n, n);
        Free3DInt(value, n, n);
    }
};

void BM_Update(benchmark::State& state) {
    Case c(100, 200);
    c.manager.Build(&c.mesh, &c.set);
    Fields f(100);
    tn::realshape::VXSectionPlane section;
    tn::realshape::CVXData data(c.manager, &section);
    for (auto _ : state)
        data.Update(f.value, f.fill, 0.5f, 2, 0);
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(c.manager.m_entities[0]->m_vertices.size()));
}
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CappedDraw(benchmark::State& state) {
    Case c(100, 200);
    c.manager.Build(&c.mesh, &c.set);
    Fields f(100);
    tn::realshape::VXSectionPlane section;
    tn::realshape::CVXData data(c.manager, &section);
    data.Update(f.value, f.fill, 0.5f, 2, 0);
    tn::gl::OffscreenContext ctx;
    if (!ctx.create(800, 600)) {
        state.SkipWithError("no EGL context");
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glOrtho(-10, 110, -10, 110, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_LIGHT0);
    data.ComputeFrustumCorners();
    for (auto _ : state) {
        data.DrawCapped(0, 1, 0xff);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(c.manager.m_entities[0]->m_facets.size()));
}
BENCHMARK(BM_CappedDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
