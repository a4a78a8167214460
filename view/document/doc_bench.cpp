// Speed of the document's per-cell passes at 1 M and 8 M cells beside the machine's memory
// bandwidth (the STREAM triad) of the same run: the display-array rebuild of a final and of a
// progress result, and the entity range pass. Counters give cells per second and the
// effective bandwidth of the bytes each pass must move. Built, not run as a test:
// tn_view_doc_bench [--benchmark_filter=...]; files go to $TMPDIR and are removed.
#include "view/document/postdoccore.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tn::view;

namespace {

fs::path Work() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("tn_doc_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Cleanup {
    Cleanup() { Work(); }
    ~Cleanup() {
        CloseResultProject();
        std::error_code ec;
        fs::remove_all(Work(), ec);
    }
} gCleanup;

template <class T> void Put(std::string& b, T v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// An n x n x n result (cast block in the middle third along z, mould around; sizes graded per
// axis): a final file with the temperature gradient as a full-grid slot and one progress
// frame with fill and temperature.
std::string MakeProject(int n) {
    const fs::path dir = Work() / ("p" + std::to_string(n));
    const std::string path = (dir / "cast_Res" / "cast.rlt").string();
    if (fs::exists(path)) return path;
    fs::create_directories(dir / "cast_Res");
    auto cast = [&](int k) { return k >= n / 3 && k < 2 * n / 3; };
    std::string mesh = "010003";
    for (int32_t v : {0, 2, 1, n, n, n})
        Put(mesh, v);
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < n; ++i)
            Put(mesh, 1.0f + 0.01f * float(i) + float(a));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                mesh += char(cast(k) ? 1 : 2);
    Put(mesh, int32_t(2));
    Put(mesh, int32_t(2));
    for (int e = 1; e <= 2; ++e) {
        for (int32_t v : {e, e == 1 ? 1 : 2, 1})
            Put(mesh, v);
        mesh += std::string(512, '\0');
        Put(mesh, int32_t(255));
    }
    Put(mesh, int32_t(0));
    for (int a = 0; a < 3; ++a)
        Put(mesh, 0.0f);
    std::ofstream(dir / "cast.msh", std::ios::binary) << mesh;
    std::ofstream(path) << "010002\ncast\n1\n1\n2 2\n1 1 1\ncasting\n255\n2 2 0\nmould\n128\n"
                           "$FIN_TIME_STEP= 1.0e-02\n";
    const int64_t cells = int64_t(n) * n * n, castCells = int64_t(n) * n * (2 * n / 3 - n / 3);
    auto frame = [&](const fs::path& file, float time, std::vector<std::pair<int, int>> slots) {
        std::string b = "010002";
        Put(b, int32_t(100));
        std::string flags(100, '\0');
        for (auto [s, f] : slots)
            flags[size_t(s)] = char(f);
        b += flags + std::string(100, '\0');
        Put(b, int32_t(5));
        for (float v : {time, 0.01f, 0.5f, 0.25f})
            Put(b, v);
        for (int32_t v : {n, n, n})
            Put(b, v);
        for (auto [s, f] : slots) {
            const int64_t count = f == 2 ? castCells : cells;
            std::vector<float> values(static_cast<size_t>(count));
            for (int64_t v = 0; v < count; ++v)
                values[size_t(v)] = s == 0 ? float(v % 3) * 0.5f : float(s) + 0.001f * float(v % 1000);
            b.append(reinterpret_cast<const char*>(values.data()), values.size() * 4);
        }
        std::ofstream(file, std::ios::binary) << b;
    };
    frame(dir / "cast_Res" / "cast0001.tqf", 10.0f, {{0, 2}, {1, 2}, {2, 2}, {8, 1}});
    frame(dir / "cast_Res" / "cast0001_001.tqr", 1.0f, {{0, 2}, {5, 1}});
    return path;
}

// The document of the current project with a result loaded (kind 0: the temperature
// gradient, 1: the progress temperature).
struct Loaded {
    int side = 0, kind = -1;
    std::unique_ptr<CPostDocCore> doc;

    CPostDocCore* Get(int64_t cells, int mainType) {
        const int n = cells >= 8000000 ? 200 : 100;
        if (side != n) {
            doc.reset();
            CResultTypeHelper::GetInstance().Initialize();
            if (CResultProject::OpenProject(MakeProject(n)) != 1) return nullptr;
            side = n;
            kind = -1;
            doc = std::make_unique<CPostDocCore>();
        }
        if (kind != mainType) {
            SetActivePostDoc(doc.get());
            const int type = mainType == MainType::kFinal ? int(FinalType::kTemperatureGradient)
                                                          : int(ProgressType::kTemperature);
            if (!doc->SetCurrentResult(type, mainType, 0, -1)) return nullptr;
            kind = mainType;
        }
        return doc.get();
    }
} gLoaded;

void Report(benchmark::State& state, int64_t cells, int bytesPerCell) {
    state.SetItemsProcessed(int64_t(state.iterations()) * cells);
    state.SetBytesProcessed(int64_t(state.iterations()) * cells * bytesPerCell);
}

void Triad(benchmark::State& state) {
    const size_t n = 8u << 20;
    std::vector<double> a(n), b(n, 1.0), c(n, 2.0);
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (long i = 0; i < long(n); ++i)
            a[size_t(i)] = b[size_t(i)] + 3.0 * c[size_t(i)];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * int64_t(n) * int64_t(sizeof(double)));
}
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Final result: reads the value, writes fraction and display value (12 bytes a cell).
void BuildDisplayArraysFinal(benchmark::State& state) {
    CPostDocCore* d = gLoaded.Get(state.range(0), 0);
    if (!d) return state.SkipWithError("project does not load");
    const int64_t cells = int64_t(d->Nx()) * d->Ny() * d->Nz();
    for (auto _ : state)
        d->BuildDisplayArrays();
    Report(state, cells, 12);
}
BENCHMARK(BuildDisplayArraysFinal)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Progress result: reads fill and value, writes fraction and display value (16 bytes a cell).
void BuildDisplayArraysProgress(benchmark::State& state) {
    CPostDocCore* d = gLoaded.Get(state.range(0), 1);
    if (!d) return state.SkipWithError("project does not load");
    const int64_t cells = int64_t(d->Nx()) * d->Ny() * d->Nz();
    for (auto _ : state)
        d->BuildDisplayArrays();
    Report(state, cells, 16);
}
BENCHMARK(BuildDisplayArraysProgress)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The entity range pass of a progress result: fill, value and the cell's entity (12 bytes).
void EntityRanges(benchmark::State& state) {
    CPostDocCore* d = gLoaded.Get(state.range(0), 1);
    if (!d) return state.SkipWithError("project does not load");
    const int64_t cells = int64_t(d->Nx()) * d->Ny() * d->Nz();
    for (auto _ : state)
        d->ComputeEntityRanges();
    Report(state, cells, 12);
}
BENCHMARK(EntityRanges)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
