// Throughput of the compressed container on field-like data: 256 MiB of float32 values
// shaped like a temperature field (smooth in space, a little noise), written and read
// through one stream in 1 MiB calls. Compare with BM_ZlibOnly and BM_UnzlibOnly, zlib alone
// on the same data in 4 MiB blocks: the container should cost little beyond them.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/io/filezif.h"

namespace {

constexpr std::size_t kBytes = std::size_t(256) << 20;
constexpr std::size_t kChunk = std::size_t(1) << 20;

const std::vector<float>& Field() {
    static const std::vector<float> field = [] {
        std::vector<float> v(kBytes / sizeof(float));
        const std::size_t nx = 512, ny = 512;
        uint32_t seed = 12345;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::size_t x = i % nx, y = (i / nx) % ny, z = i / (nx * ny);
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(seed >> 24) * 1e-4f;
            v[i] =
                650.0f +
                40.0f * std::sin(0.01f * static_cast<float>(x)) * std::cos(0.013f * static_cast<float>(y)) +
                0.05f * static_cast<float>(z) + noise;
        }
        return v;
    }();
    return field;
}

std::filesystem::path BenchFile() {
    return std::filesystem::temp_directory_path() / ("tn_zif_bench_" + std::to_string(::getpid()) + ".zif");
}

void BM_ZifWrite(benchmark::State& state) {
    const auto* data = reinterpret_cast<const unsigned char*>(Field().data());
    const auto path = BenchFile();
    for (auto _ : state) {
        ZIF_FILE* zf = ZifOpen(path, ZIF_WRITE, 1, 0);
        if (!zf) {
            state.SkipWithError("cannot open");
            break;
        }
        for (std::size_t at = 0; at < kBytes; at += kChunk)
            ZifWrite(data + at, 1, kChunk, zf);
        if (ZifClose(zf) != 0) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    state.counters["ratio"] =
        static_cast<double>(kBytes) / static_cast<double>(std::filesystem::file_size(path));
}

void BM_ZifRead(benchmark::State& state) {
    const auto path = BenchFile();
    {
        const auto* data = reinterpret_cast<const unsigned char*>(Field().data());
        ZIF_FILE* zf = ZifOpen(path, ZIF_WRITE, 1, 0);
        ZifWrite(data, 1, kBytes, zf);
        ZifClose(zf);
    }
    std::vector<unsigned char> buf(kChunk);
    for (auto _ : state) {
        ZIF_FILE* zf = ZifOpen(path, ZIF_READ, 0, 0);
        std::size_t total = 0;
        while (std::size_t n = ZifRead(buf.data(), 1, kChunk, zf))
            total += n;
        ZifClose(zf);
        if (total != kBytes) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    std::filesystem::remove(path);
}

void BM_ZlibOnly(benchmark::State& state) {
    const auto* data = reinterpret_cast<const unsigned char*>(Field().data());
    std::vector<unsigned char> out(compressBound(ZIF_BLOCK_SIZE));
    for (auto _ : state) {
        for (std::size_t at = 0; at < kBytes; at += ZIF_BLOCK_SIZE) {
            uLongf n = out.size();
            compress(out.data(), &n, data + at, ZIF_BLOCK_SIZE);
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_UnzlibOnly(benchmark::State& state) {
    const auto* data = reinterpret_cast<const unsigned char*>(Field().data());
    std::vector<std::vector<unsigned char>> blocks;
    for (std::size_t at = 0; at < kBytes; at += ZIF_BLOCK_SIZE) {
        std::vector<unsigned char> c(compressBound(ZIF_BLOCK_SIZE));
        uLongf n = c.size();
        compress(c.data(), &n, data + at, ZIF_BLOCK_SIZE);
        c.resize(n);
        blocks.push_back(std::move(c));
    }
    std::vector<unsigned char> out(ZIF_BLOCK_SIZE);
    for (auto _ : state) {
        for (const auto& c : blocks) {
            uLongf n = out.size();
            uncompress(out.data(), &n, c.data(), c.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

} // namespace

BENCHMARK(BM_ZifWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZifRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzlibOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
