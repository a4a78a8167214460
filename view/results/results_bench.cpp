// Speed of the result readers at 1 M and 8 M cells, printed beside the machine's memory
// bandwidth (the STREAM triad) measured in the same run: the mesh load with its indexing,
// a direct final result and the progress velocity magnitude, the progress-frame list over
// 1000 frames and a cell-event file of 10 M events. Built, not run as a test:
// tn_view_results_bench [--benchmark_filter=...]; files go to $TMPDIR and are removed.
#include "view/results/eventfile.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"
#include "view/results/sensorfile.h"

#include "platform/base/benchtriad.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path Work() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("tn_view_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Made before the folder's name is first used, so the name outlives it.
struct Cleanup {
    Cleanup() { Work(); }
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(Work(), ec);
    }
} gCleanup;

void Put(std::string& b, const void* p, std::size_t n) {
    b.append(static_cast<const char*>(p), n);
}
template <class T> void Put(std::string& b, T v) {
    Put(b, &v, sizeof v);
}

// A result folder with an n x n x n mesh (a cast block in the middle third along z, mould
// around), one final file (slots 0-2 and 8) and two progress frames (slots 0-5).
struct Project {
    int side = 0;
    std::string path;
    int64_t cast = 0;

    void Make(int n) {
        if (side == n) return;
        side = n;
        const fs::path dir = Work() / ("p" + std::to_string(n));
        fs::create_directories(dir / "cast_Res");
        auto entity = [&](int, int, int k) { return k >= n / 3 && k < 2 * n / 3 ? 1 : 2; };
        std::string mesh = "010003";
        for (int32_t v : {0, 2, 1, n, n, n})
            Put(mesh, v);
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < n; ++i)
                Put(mesh, 1.0f + 0.01f * i + a);
        std::string cells(static_cast<std::size_t>(n) * n * n, '\0');
        std::size_t q = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    cells[q++] = static_cast<char>(entity(i, j, k));
        mesh += cells;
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
        std::ofstream(dir / "cast_Res" / "cast.rlt")
            << "010002\ncast\n1\n1\n2 2\n1 1 1\ncasting\n255\n2 2 0\nmould\n128\n"
               "$FIN_TIME_STEP= 1.0e-02\n";
        cast = static_cast<int64_t>(n) * n * (2 * n / 3 - n / 3);
        auto frame = [&](const fs::path& file, float time, const std::map<int, int>& slots) {
            std::string b = "010002";
            Put(b, int32_t(100));
            unsigned char flags[100] = {};
            for (const auto& [s, f] : slots)
                flags[s] = static_cast<unsigned char>(f);
            Put(b, flags, 100);
            b += std::string(100, '\0');
            Put(b, int32_t(5));
            for (float v : {time, 0.01f, 0.5f, 0.25f})
                Put(b, v);
            for (int32_t v : {n, n, n})
                Put(b, v);
            std::vector<float> values;
            for (const auto& [s, f] : slots) {
                values.assign(static_cast<std::size_t>(f == 2 ? cast : int64_t(n) * n * n), 0.0f);
                for (std::size_t v = 0; v < values.size(); ++v)
                    values[v] = static_cast<float>(s) + 0.001f * static_cast<float>(v % 1000);
                Put(b, values.data(), values.size() * sizeof(float));
            }
            std::ofstream(file, std::ios::binary) << b;
        };
        frame(dir / "cast_Res" / "cast0001.tqf", 10.0f, {{0, 2}, {1, 2}, {2, 2}, {8, 1}});
        for (int f = 1; f <= 2; ++f)
            frame(dir / "cast_Res" / ("cast000" + std::to_string(f) + "_001.tqr"), static_cast<float>(f),
                  {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 1}});
        path = (dir / "cast_Res" / "cast.rlt").string();
    }
};

Project gProject;

int Side(int64_t cells) {
    return cells >= 8000000 ? 200 : 100;
}

using tn::bench::Triad;
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

void MeshLoadAndIndex(benchmark::State& state) {
    gProject.Make(Side(state.range(0)));
    const fs::path dir = fs::path(gProject.path).parent_path().parent_path();
    CEntitySet set(2);
    set.Get(1)->type = 1;
    set.Get(2)->type = 2;
    for (auto _ : state) {
        CMesh mesh;
        if (!mesh.Load((dir / "cast.msh").string(), "", &set)) state.SkipWithError("mesh does not load");
        benchmark::DoNotOptimize(mesh.castCells.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(MeshLoadAndIndex)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadFieldFinalDirect(benchmark::State& state) {
    gProject.Make(Side(state.range(0)));
    tn::view::CResultDocData doc;
    tn::view::SetActivePostDoc(&doc);
    CResultProject p;
    if (!p.Load(gProject.path, 0)) state.SkipWithError("project does not load");
    for (auto _ : state) {
        GridArray a = nullptr;
        // A full-grid slot, masked.
        p.LoadField(MainType::kFinal, FinalType::kTemperatureGradient, 0, &a, nullptr);
        Free3DIntParallel(a, p.mesh->nx, p.mesh->ny);
    }
    tn::view::SetActivePostDoc(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(LoadFieldFinalDirect)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadFieldVelocityMagnitude(benchmark::State& state) {
    gProject.Make(Side(state.range(0)));
    tn::view::CResultDocData doc;
    tn::view::SetActivePostDoc(&doc);
    CResultProject p;
    if (!p.Load(gProject.path, 0)) state.SkipWithError("project does not load");
    for (auto _ : state) {
        GridArray a = nullptr, b = nullptr;
        p.LoadField(MainType::kProgress, ProgressType::kVelocity, 0, &a, &b);
        Free3DIntParallel(a, p.mesh->nx, p.mesh->ny);
        Free3DIntParallel(b, p.mesh->nx, p.mesh->ny);
    }
    tn::view::SetActivePostDoc(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(LoadFieldVelocityMagnitude)
    ->Arg(1000000)
    ->Arg(8000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void ProgressFrameList(benchmark::State& state) {
    const fs::path dir = Work() / "frames";
    static bool made = false;
    if (!made) {
        gProject.Make(100);
        fs::create_directories(dir / "cast_Res");
        fs::copy_file(fs::path(gProject.path).parent_path().parent_path() / "cast.msh", dir / "cast.msh",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(gProject.path, dir / "cast_Res" / "cast.rlt", fs::copy_options::overwrite_existing);
        // 1000 frames, each the header and one cast-cell slot.
        std::ifstream in(fs::path(gProject.path).parent_path() / "cast0001_001.tqr", std::ios::binary);
        std::string head(242, '\0');
        in.read(head.data(), 242);
        std::memset(head.data() + 10, 0, 100);
        head[10] = 2;
        const std::string body(static_cast<std::size_t>(gProject.cast) * 4, '\0');
        for (int f = 1; f <= 1000; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "cast%04d_001.tqr", f);
            std::string b = head;
            const float t = static_cast<float>((f * 7919) % 1000);
            std::memcpy(b.data() + 214, &t, 4);
            std::ofstream(dir / "cast_Res" / name, std::ios::binary) << b << body;
        }
        made = true;
    }
    CResultProject p;
    if (!p.Load((dir / "cast_Res" / "cast.rlt").string(), 0)) state.SkipWithError("project does not load");
    for (auto _ : state)
        p.BuildProgressFrameList(0);
    state.counters["frames"] = static_cast<double>(p.progressFrames.size());
}
BENCHMARK(ProgressFrameList)->Unit(benchmark::kMillisecond)->UseRealTime();

void EventFileRead(benchmark::State& state) {
    const fs::path file = Work() / "events.tcs";
    const int64_t count = 10000000;
    if (!fs::exists(file)) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite("010002", 1, 6, f);
        std::vector<unsigned char> block(20 * 100000);
        for (int64_t done = 0; done < count; done += 100000) {
            for (int r = 0; r < 100000; ++r) {
                const float t = static_cast<float>(done + r) * 1e-3f;
                const int32_t v[4] = {2 + r % 200, 2 + (r / 200) % 200, 2 + r % 100, 1};
                std::memcpy(&block[20 * r], &t, 4);
                std::memcpy(&block[20 * r + 4], v, 16);
            }
            std::fwrite(block.data(), 1, block.size(), f);
        }
        std::fclose(f);
    }
    std::vector<tagEVENTITEM> list;
    for (auto _ : state) {
        CEventFile events(1, 0.0f, 1);
        if (!events.Read(file.string(), 200, 200, 100, list)) state.SkipWithError("events do not read");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(EventFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sensor file of one million records (3 sensors x 6 components, 86 bytes each) read by the
// worker; bytes per second.
void SensorFileRead(benchmark::State& state) {
    const int records = 1000000;
    const fs::path file = Work() / "million.sen";
    if (!fs::exists(file)) {
        std::string head("010002");
        head.append(100, ' ');
        Put(head, int32_t(3));
        for (int32_t s = 1; s <= 3; ++s) {
            const int32_t h[5] = {s, s, 2, 3, 6};
            Put(head, h, sizeof h);
            char flags[100] = {1, 1, 1, 1, 1, 1};
            Put(head, flags, sizeof flags);
        }
        std::string body;
        body.reserve(std::size_t(records) * 86);
        for (int r = 0; r < records; ++r) {
            const float h[3] = {0.01f * r, r / float(records), 0.0f};
            Put(body, h, 12);
            body.append(2, '\0');
            for (int v = 0; v < 18; ++v)
                Put(body, float(r + v));
        }
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(head.data(), 1, head.size(), f);
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        tn::view::CSensor sensor;
        if (!sensor.Load(file.string())) state.SkipWithError("sensor file does not open");
        sensor.Join();
        if (sensor.timeSeries.size() != std::size_t(records)) state.SkipWithError("sensor file short");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(SensorFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
