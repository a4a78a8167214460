// Speed of the result view in the EGL context at 1 M and 8 M cells: a whole 800 x 600 frame of
// a temperature result and of a velocity result with vectors (frame time, exposed faces per
// second; the first frame builds the cached geometry, the timed ones draw it), tracing
// 10 000 seeds through the velocity field (points per second), progress playback (frames per
// second, each step reading the next frame's slots from its file and drawing it) and one
// navigation redraw (a small turn of the camera drawn from the cached geometry). Built, not run as a test:
// tn_view_frame_bench [--benchmark_filter=...]; files go to $TMPDIR and are removed.
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/document/anicon.h"
#include "view/document/postdoccore.h"
#include "view/document/testproject.h"
#include "view/render/drawentity.h"
#include "view/render/postviewcore.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

using namespace tn::view;
using namespace tn::view::test;

namespace {

class BenchView : public CPostViewCore {
public:
    bool Create(CPostDocCore* doc) {
        if (!window.create(800, 600)) return false;
        m_nClientWidth = 800;
        m_nClientHeight = 600;
        if (OnCreate(doc) != 0) return false;
        OnSize(800, 600);
        OnInitialUpdate();
        return true;
    }
    int MakeWindowCurrent() override { return window.isValid() && window.makeCurrent() ? 1 : 0; }
    tn::gl::OffscreenContext window;
};

// An n x n x n block, graded differently along each axis: a cast core (the middle half along
// every axis) in a mould, temperature falling off from the centre, a swirl as velocity.
std::string MakeProject(int n) {
    const fs::path dir = TestFolder("bench" + std::to_string(n));
    GridSpec g;
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < n; ++i)
            g.sizes[a].push_back(1.0f + 0.002f * float(i) * float(a + 1));
    auto core = [n](int i) { return i >= n / 4 && i < 3 * n / 4; };
    g.entity = [=](int i, int j, int k) { return core(i) && core(j) && core(k) ? 1 : 2; };
    g.entities = {{1, 1, 1, "cast"}, {2, 2, 0, "mould"}};
    const float c = 0.5f * float(n);
    FrameSpec f;
    f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
    f.grid[5] = GridValues(g, [c](int i, int j, int k) {
        const float r = std::sqrt((i - c) * (i - c) + (j - c) * (j - c) + (k - c) * (k - c));
        return 700.0f - r;
    });
    f.cast[1] = CastValues(g, [c](int, int j, int) { return -(float(j) - c); });
    f.cast[2] = CastValues(g, [c](int i, int, int) { return float(i) - c; });
    f.cast[3] = CastValues(g, [](int, int, int) { return 0.1f; });
    // Four progress frames, the centre cooling from one to the next.
    std::vector<FrameSpec> frames;
    for (int t = 0; t < 4; ++t) {
        FrameSpec ft = f;
        ft.time = 1.0f + float(t);
        ft.grid[5] = GridValues(g, [c, t](int i, int j, int k) {
            const float r = std::sqrt((i - c) * (i - c) + (j - c) * (j - c) + (k - c) * (k - c));
            return 700.0f - r - 10.0f * float(t);
        });
        frames.push_back(std::move(ft));
    }
    return WriteProject(dir, g, frames);
}

struct Scene {
    std::unique_ptr<TestDoc> doc;
    std::unique_ptr<BenchView> view;
};

// One scene at a time (the result project is process-wide).
Scene* Open(int n, int type) {
    static std::map<int, std::string> projects;
    static Scene scene;
    static int openN = -1, openType = -1;
    if (openN == n && openType == type) return &scene;
    scene.view.reset();
    SetActivePostDoc(nullptr);
    scene.doc.reset();
    CloseResultProject();
    CResultTypeHelper::GetInstance().Initialize();
    if (!projects.count(n)) projects[n] = MakeProject(n);
    if (CResultProject::OpenProject(projects[n]) != 1) return nullptr;
    scene.doc = std::make_unique<TestDoc>();
    SetActivePostDoc(scene.doc.get());
    if (scene.doc->SetCurrentResult(type, 1, 0, -1) != 1) return nullptr;
    scene.doc->m_fCriticalValue = 0.5f;
    scene.view = std::make_unique<BenchView>();
    if (!scene.view->Create(scene.doc.get())) return nullptr;
    openN = n;
    openType = type;
    return &scene;
}

void Frame(benchmark::State& state, int type, bool vectors) {
    const int n = int(state.range(0));
    Scene* s = Open(n, type);
    if (!s) {
        state.SkipWithError("the scene could not be made");
        return;
    }
    s->view->m_showState.showVector = vectors ? 1 : 0;
    s->view->RenderFrame(); // builds the cached geometry
    glFinish();
    for (auto _ : state) {
        s->view->RenderFrame();
        s->view->MakeCurrent(1);
        glFinish();
    }
    const auto& counts = s->view->m_pDrawEntity->m_counts;
    state.counters["faces"] = double(counts.faces + counts.entityFaces);
    state.counters["faces/s"] =
        benchmark::Counter(double(counts.faces + counts.entityFaces), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vectors"] = double(counts.vectors);
}

void BM_TemperatureFrame(benchmark::State& state) {
    Frame(state, 0, false);
}

void BM_VelocityFrameWithVectors(benchmark::State& state) {
    Frame(state, 2, true);
}

void BM_Trace10000Seeds(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene* s = Open(n, 2);
    if (!s) {
        state.SkipWithError("the scene could not be made");
        return;
    }
    CPostDocCore& d = *s->doc;
    d.m_streamSeeds.clear();
    const int lo = n / 4, hi = 3 * n / 4;
    for (int t = 0; d.m_streamSeeds.size() < 10000; ++t) {
        const int i = lo + (t * 7) % (hi - lo), j = lo + (t * 13) % (hi - lo), k = lo + (t / 97) % (hi - lo);
        d.m_streamSeeds.push_back({i, j, k});
    }
    size_t points = 0;
    for (auto _ : state) {
        ClearStreamlines(d);
        RecomputeStreamlines(d);
        points = d.m_streamPoints.size() / 3;
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ProgressPlayback(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene* s = Open(n, 0);
    if (!s) {
        state.SkipWithError("the scene could not be made");
        return;
    }
    s->view->RenderFrame();
    CAniCon* c = s->doc->m_pAniController.get();
    if (!c || c->GetCount() < 2) {
        state.SkipWithError("the progress result has no frames to play");
        return;
    }
    for (auto _ : state) {
        // The playback step: the next frame (the first after the last) read and drawn.
        const int r = c->GetCurrent() >= c->GetCount() - 1 ? c->First() : c->Next();
        if (r != 1) {
            state.SkipWithError("a progress frame could not be read");
            return;
        }
        s->view->RenderFrame();
        s->view->MakeCurrent(1);
        glFinish();
    }
    state.counters["frames/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_NavigationRedraw(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene* s = Open(n, 0);
    if (!s) {
        state.SkipWithError("the scene could not be made");
        return;
    }
    s->view->RenderFrame();
    glFinish();
    for (auto _ : state) {
        // One mouse step of a drag: the track ball turns a little, the frame is drawn again.
        s->view->m_transform.m_trackBall.Drag(0, 0, CPoint{402, 300}, CPoint{400, 300}, CSize{800, 600});
        s->view->RenderFrame();
        s->view->MakeCurrent(1);
        glFinish();
    }
    state.counters["redraws/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// 100^3 = 1 M and 200^3 = 8 M cells.
BENCHMARK(BM_TemperatureFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelocityFrameWithVectors)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trace10000Seeds)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressPlayback)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavigationRedraw)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

struct Cleanup {
    ~Cleanup() {
        CloseResultProject();
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("tn_render_test_" + std::to_string(::getpid())), ec);
    }
} gCleanup;

} // namespace

BENCHMARK_MAIN();
