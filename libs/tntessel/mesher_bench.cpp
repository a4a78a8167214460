// Speed of the sub-cell entity-list mesher: a sphere of about 1 M triangles into a grid of
// 8 M cells (200^3) with s = 3, on one thread and on all, beside the machine's memory
// bandwidth (the STREAM triad) measured in the same run. Built, not run as a test:
// tntessel_bench [--benchmark_filter=...].
#include "libs/tntessel/mesher.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Cells per axis, so a run meshes 200 x 200 x 200 = 8,000,000 cells; the label array needs kSide +
// 2 per axis for the padding.
const int kSide = 200;

// Built once, before main, so the tessellation stays out of the timings. info points into this
// object's own vectors: a copy would still point at the source's arrays.
struct Input {
    std::vector<float> size[3], start[3];
    MESHER_INFO info{};
    std::vector<TRIANGLE_DATA> triangles;
    Input() {
        for (int a = 0; a < 3; ++a) {
            for (int i = 0; i < kSide; ++i) {
                // The axes get cell sizes 1, 1.001 and 1.002 from a lower corner of -100, so the
                // grid reaches at least +100 on each axis and encloses the sphere of radius 90.
                size[a].push_back(1.0f + 0.001f * float(a));
                start[a].push_back(-100.0f + float(i) * size[a].back());
            }
            // The extra start entry closes the last cell; the extent below is taken from it.
            start[a].push_back(start[a].back() + size[a].back());
            info.origin[a] = start[a].front();
            info.extent[a] = start[a].back() - start[a].front();
            info.count[a] = kSide;
            // Taken after the last push_back on this axis, since a vector that grows may move its
            // data.
            info.size[a] = size[a].data();
            info.start[a] = start[a].data();
        }
        // A UV sphere of radius 90 with 2 x 500 x 1000 (about 1 M) triangles, outward.
        const int rings = 500, segs = 2 * rings;
        // Ring i = 0 is the pole at z = +90 and i = rings the one at z = -90.
        auto P = [&](int i, int j, float* out) {
            const double th = M_PI * i / rings, ph = 2 * M_PI * j / segs;
            out[0] = float(90 * std::sin(th) * std::cos(ph));
            out[1] = float(90 * std::sin(th) * std::sin(ph));
            out[2] = float(90 * std::cos(th));
        };
        auto add = [&](const float* a, const float* b, const float* c) {
            TRIANGLE_DATA t{};
            std::memcpy(t.A, a, 12), std::memcpy(t.B, b, 12), std::memcpy(t.C, c, 12);
            const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                        e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int k = 0; k < 3; ++k)
                t.normal[k] = l > 0 ? n[k] / l : 0;
            // The three ids need only differ from each other, as equal ids would mark the triangle
            // as degenerate.
            t.vertexIds[0] = 0, t.vertexIds[1] = 1, t.vertexIds[2] = 2;
            t.entity = 1;
            triangles.push_back(t);
        };
        triangles.reserve(size_t(2) * rings * segs);
        float a[3], b[3], d[3], e[3];
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segs; ++j) {
                P(i, j, a), P(i + 1, j, b), P(i + 1, j + 1, d), P(i, j + 1, e);
                // At a pole two corners of the quad coincide, so each pole row gives one triangle
                // per segment: 1,000,000 - 2 x 1000 = 998,000 in all.
                if (i > 0) add(a, b, e);
                if (i < rings - 1) add(e, b, d);
            }
    }
} gInput;

void Triad(benchmark::State& state) {
    // 8,388,608 doubles make 64 MiB per array, 192 MiB for the three.
    const std::size_t n = 8u << 20;
    std::vector<double> a(n), b(n, 1.0), c(n, 2.0);
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (long i = 0; i < long(n); ++i)
            a[size_t(i)] = b[size_t(i)] + 3.0 * c[size_t(i)];
        benchmark::DoNotOptimize(a.data());
    }
    // Counts two reads and one write of 8 bytes per element.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * n * sizeof(double));
}
// Wall time is needed because the work is spread over OpenMP threads.
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: thread count (0: all).
void Subdiv(benchmark::State& state) {
    static const int32_t labelOf[2] = {0, 1};
    static const uint8_t counted[2] = {0, 1};
    const TRIMESH_DATA tm{1, labelOf, counted, 1};
    const int before = omp_get_max_threads();
    if (state.range(0) > 0) omp_set_num_threads(int(state.range(0)));
    std::vector<uint32_t> labels(size_t(kSide + 2) * (kSide + 2) * (kSide + 2));
    // Labels 0 to labelCount + 1, here 0 to 2.
    std::vector<float> volumes(3);
    for (auto _ : state) {
        // Clearing the arrays and creating and releasing the stream fall inside the timed loop.
        std::fill(labels.begin(), labels.end(), 0u);
        std::fill(volumes.begin(), volumes.end(), 0.0f);
        std::unique_ptr<aux_mesh_stream> stream(AuxMesh_Create());
        if (Mesher_EntityListMeshGenerate_subdiv(&gInput.info, stream.get(), labels.data(), volumes.data(),
                                                 &gInput.triangles, &tm, 3) != 1)
            state.SkipWithError("mesher failed");
        benchmark::DoNotOptimize(volumes.data());
    }
    // Puts the thread count back so that a run with Arg(1) does not limit the one with Arg(0)
    // after it.
    omp_set_num_threads(before);
    state.counters["triangles"] = double(gInput.triangles.size());
}
BENCHMARK(Subdiv)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
