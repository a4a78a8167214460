// Speed of CStreamHelper::loadSimulationCondition on a packed 8 M-cell mesh (200 x 200 x 200,
// a cast block inside a mould), beside zlib's raw inflate of the same mesh bytes: the load
// can be no faster than inflating the mesh. Built, not run as a test: tnstream_bench.
#include "libs/tnstream/tnstream.h"

#include "common/io/filezif.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const int kSide = 200;

struct Files {
    fs::path dir, setup, mesh;
    std::string meshBytes;
    Files() {
        dir = fs::temp_directory_path() / ("tnstream_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        setup = dir / "bench.prpx";
        mesh = dir / "bench.mshx";
        auto put = [&](std::string& b, int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        std::string& m = meshBytes;
        m = "010003";
        for (int32_t v : {0, 2, 1, kSide, kSide, kSide})
            put(m, v);
        const float size = 2.0f;
        for (int a = 0; a < 3 * kSide; ++a)
            m.append(reinterpret_cast<const char*>(&size), 4);
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                for (int k = 0; k < kSide; ++k) {
                    const bool inside = i > 20 && i < 180 && j > 20 && j < 180 && k > 20 && k < 180;
                    m += char(inside ? 1 : 2);
                }
        put(m, 2), put(m, 2);
        for (int e = 1; e <= 2; ++e) {
            put(m, e), put(m, e == 1 ? 1 : 2), put(m, 1);
            m.append(512 + 4, '\0');
        }
        put(m, 0);
        m.append(12, '\0');
        ZIF_FILE* z = ZifOpen(mesh, ZIF_WRITE, 1, 0);
        ZifWrite(m.data(), 1, m.size(), z);
        ZifClose(z);
        // A set-up file with every section empty.
        std::string s = "010008";
        s.append("1\0", 2);
        std::string name = "bench.mshx";
        name.resize(256, '\0');
        s += name;
        put(s, 0), put(s, 5);
        s.append(60, '\0');
        put(s, 1), put(s, 0x42c80000); // filling target 100 %
        for (int n = 0; n < 3; ++n)
            put(s, 0);
        put(s, 0);
        for (int f = 0; f < 6; ++f)
            put(s, 1);
        s.append(4 * 60, '\0');
        std::ofstream(setup, std::ios::binary) << s;
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
} gFiles;

void LoadSimulationCondition(benchmark::State& state) {
    const std::wstring path = gFiles.setup.wstring();
    for (auto _ : state) {
        CStreamHelper h;
        if (h.loadSimulationCondition(path.c_str()) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(h.getPseudoCavityVoxelCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(gFiles.meshBytes.size()));
}
BENCHMARK(LoadSimulationCondition)->Unit(benchmark::kMillisecond)->UseRealTime();

// zlib's inflate of the same bytes, compressed in one stream at the container's level.
void RawInflate(benchmark::State& state) {
    const std::string& raw = gFiles.meshBytes;
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<Bytef> packed(packedSize);
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    std::vector<Bytef> out(raw.size());
    for (auto _ : state) {
        uLongf outSize = uLongf(out.size());
        uncompress(out.data(), &outSize, packed.data(), packedSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(raw.size()));
}
BENCHMARK(RawInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
