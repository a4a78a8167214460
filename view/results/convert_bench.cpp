// Speed of the result-set conversion beside zlib's raw deflate on the same bytes: a result
// set of 1 GB (TN_CONVERT_BENCH_MB sets another size) in eight frames of float fields that
// compress like results do (smooth fields, a noisy tail), converted plain to packed and
// packed to plain, in MB/s of stream bytes. Built, not run as a test:
// tn_view_convert_bench [--benchmark_filter=...]; files go to $TMPDIR and are removed.
#include "common/io/filezif.h"
#include "view/results/convert.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 8;

std::size_t SetBytes() {
    const char* mb = std::getenv("TN_CONVERT_BENCH_MB");
    return std::size_t(mb ? std::max(8, std::atoi(mb)) : 1024) << 20;
}

std::vector<uint8_t> FrameBytes(std::size_t bytes, unsigned seed) {
    std::vector<float> f(bytes / 4);
    std::mt19937 g(seed);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = 700.0f - 0.001f * float(i % 100000) + (i > f.size() * 3 / 4 ? noise(g) : 0.0f);
    std::vector<uint8_t> b(bytes);
    std::memcpy(b.data(), f.data(), f.size() * 4);
    return b;
}

struct Set {
    fs::path dir = fs::temp_directory_path() / ("tn_convert_bench_" + std::to_string(::getpid()));
    std::size_t bytes = SetBytes();
    std::vector<uint8_t> sample;
    Set() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int c = 1; c <= kFrames; ++c) {
            const std::vector<uint8_t> b = FrameBytes(bytes / kFrames, unsigned(c));
            if (c == 1) sample.assign(b.begin(), b.begin() + std::min<std::size_t>(b.size(), 64u << 20));
            char name[32];
            std::snprintf(name, sizeof name, "b%04d.tqf", c);
            ZIF_FILE* z = ZifOpen(dir / name, ZIF_WRITE, 0, 0);
            ZifWrite(b.data(), 1, b.size(), z);
            ZifClose(z);
        }
        ZIF_FILE* z = ZifOpen(dir / "b.rlt", ZIF_WRITE, 0, 0);
        ZifWrite("010002\n", 1, 7, z);
        ZifClose(z);
    }
    ~Set() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Set& TheSet() {
    static Set s;
    return s;
}

void BM_ConvertSet(benchmark::State& state) {
    Set& s = TheSet();
    const std::string folder = s.dir.string() + "/";
    for (auto _ : state) {
        if (!ConvertResultSet(folder + "b.rlt", 1) || !ConvertResultSet(folder + "b.rltx", 0)) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    // Both directions move the whole stream once.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes) * 2);
}
BENCHMARK(BM_ConvertSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// zlib's raw deflate at its default level over one 4 MiB block after another: what the
// packing costs at least.
void BM_RawDeflate(benchmark::State& state) {
    const std::vector<uint8_t>& in = TheSet().sample;
    std::vector<uint8_t> out(compressBound(ZIF_BLOCK_SIZE));
    for (auto _ : state) {
        for (std::size_t off = 0; off < in.size(); off += ZIF_BLOCK_SIZE) {
            z_stream z{};
            deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            z.next_in = const_cast<Bytef*>(in.data() + off);
            z.avail_in = uInt(std::min(ZIF_BLOCK_SIZE, in.size() - off));
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, Z_FINISH);
            deflateEnd(&z);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_RawDeflate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
