// Speed of the pre-processor's 3-D view in the EGL context: a frame (RenderScene, mode 0) of a
// 1 M and a 4 M triangle model, the mesh section of an 8 M-cell mesh and one entity pick on the
// 1 M model (frames and triangles per second), beside the memory bandwidth (the STREAM triad)
// measured in the same run. Built, not run as a test: tn_setup_view_bench.
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/trimesh.h"
#include "setup/view/geomviewcore.h"

#include "platform/base/benchtriad.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 800, kH = 600;

class BenchView : public tn::setup::CTQGeomViewCore {
public:
    tn::gl::OffscreenContext window;
    int MakeWindowCurrent() override { return window.makeCurrent() ? 1 : 0; }
};

// A wavy sheet of about `triangles` triangles, 100 mm across.
std::unique_ptr<CTriMesh> Sheet(int64_t triangles) {
    const int n = int(std::sqrt(double(triangles) / 2));
    std::vector<TriVertex> v;
    v.reserve(size_t(n + 1) * size_t(n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = 100.0f * i / n, y = 100.0f * j / n;
            v.push_back({Float3(x, y, 5.0f * std::sin(x * 0.2f) * std::cos(y * 0.2f)), uint32_t(v.size())});
        }
    std::vector<TriFace> f;
    f.reserve(size_t(n) * size_t(n) * 2);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            TriFace t0, t1;
            t0.v[0] = a, t0.v[1] = b, t0.v[2] = d;
            t1.v[0] = a, t1.v[1] = d, t1.v[2] = c;
            f.push_back(t0);
            f.push_back(t1);
        }
    auto m = std::make_unique<CTriMesh>();
    m->SetGeometry(std::move(v), std::move(f));
    return m;
}

struct Scene {
    BenchView view;
    CGeomEntityPool pool;
    COrthoMesh mesh;
    int64_t triangles = 0;
};

Scene& SceneOf(int64_t triangles) {
    static std::map<int64_t, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[triangles];
    if (!s) {
        s = std::make_unique<Scene>();
        s->view.window.create(kW, kH);
        s->view.InitGL();
        CEntity* e = s->pool.createEntity("sheet", Sheet(triangles));
        e->color = 0x3080C0;
        s->pool.sortAndRenumber();
        s->pool.updateBounds();
        s->triangles = e->getTriangleCount();
        tn::setup::GeomViewModel model;
        model.pool = &s->pool;
        s->view.SetModel(model);
        s->view.prefs.animateViewpointSwitch = 0;
        s->view.OnSize(kW, kH);
        s->view.OnInitialUpdate();
        s->view.Render(); // builds the display lists: the frames below reuse them
    }
    return *s;
}

void BM_RenderScene(benchmark::State& state) {
    Scene& s = SceneOf(state.range(0));
    for (auto _ : state) {
        s.view.Render();
        glFinish();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles/s"] =
        benchmark::Counter(double(state.iterations()) * double(s.triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderScene)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PickEntity(benchmark::State& state) {
    Scene& s = SceneOf(1 << 20);
    s.view.Render();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.view.PickEntity(kW / 2, kH / 2));
    state.counters["picks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PickEntity)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawMeshSection(benchmark::State& state) {
    Scene& s = SceneOf(1 << 20);
    // 200 x 200 x 200 cells of 0.5 mm over the sheet, the lower half the sheet's.
    if (!s.mesh.hasCells()) {
        s.mesh.allocateGrid(200, 200, 200);
        s.mesh.setUniformAxis(0, 0, 0.5f, 200);
        s.mesh.setUniformAxis(1, 0, 0.5f, 200);
        s.mesh.setUniformAxis(2, -5, 0.05f, 200);
        s.mesh.fillBox(0, 0, 0, 199, 199, 99, 1);
    }
    tn::setup::GeomViewModel model = s.view.Model();
    model.mesh = &s.mesh;
    s.view.SetModel(model);
    const float mn[3] = {0, 0, -5}, mx[3] = {100, 100, 5};
    CClipPlane* clip = s.view.Model().clipPlane;
    if (!clip->active) clip->OnSectionCommand(32871, mn, mx);
    clip->currentAxis = 0;
    clip->offsets[0] = 50;
    s.view.MakeCurrent();
    for (auto _ : state) {
        s.view.DrawMeshSection();
        glFinish();
    }
    state.counters["sections/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cells"] = double(s.mesh.interiorCellCount());
}
BENCHMARK(BM_DrawMeshSection)->Unit(benchmark::kMillisecond)->UseRealTime();

// The machine's memory bandwidth in the same run (the STREAM triad).
void Triad(benchmark::State& state) { tn::bench::TriadOneThread(state); }
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
