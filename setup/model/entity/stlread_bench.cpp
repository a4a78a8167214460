// STL reading speed: a generated binary STL of 1 M facets (a welded grid surface, so every
// vertex is shared by six facets) and the same facets as ASCII STL, read into a mesh with
// welding, topology, area and volume. BM_MemoryTriad, a STREAM-style triad over arrays well
// beyond the caches, measured in the same run, is the machine's limit to compare with: reading
// moves each facet's 50 (binary) or ~250 (ASCII) bytes once and touches the weld table.
#include "setup/model/entity/trimesh.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 708; // 2 x 707 x 707 = 999,698 facets (about 1 M)

std::filesystem::path BenchPath(const char* kind) {
    return std::filesystem::temp_directory_path() /
           (std::string("tn_stl_bench_") + kind + "_" + std::to_string(::getpid()) + ".stl");
}

struct Facet {
    float n[3];
    float p[3][3];
};

std::vector<Facet> GridFacets() {
    std::vector<Facet> out;
    out.reserve(std::size_t(2) * (kSide - 1) * (kSide - 1));
    auto z = [](int i, int j) { return 0.001f * float((i * 7 + j * 13) % 100); };
    for (int i = 0; i + 1 < kSide; ++i)
        for (int j = 0; j + 1 < kSide; ++j) {
            const float x0 = float(i), x1 = float(i + 1), y0 = float(j), y1 = float(j + 1);
            out.push_back({{0, 0, 1}, {{x0, y0, z(i, j)}, {x1, y0, z(i + 1, j)}, {x1, y1, z(i + 1, j + 1)}}});
            out.push_back({{0, 0, 1}, {{x0, y0, z(i, j)}, {x1, y1, z(i + 1, j + 1)}, {x0, y1, z(i, j + 1)}}});
        }
    return out;
}

const std::filesystem::path& BinaryFile() {
    static const std::filesystem::path path = [] {
        const std::vector<Facet> f = GridFacets();
        std::string s(80, '\0');
        const uint32_t n = static_cast<uint32_t>(f.size());
        s.append(reinterpret_cast<const char*>(&n), 4);
        for (const Facet& x : f) {
            s.append(reinterpret_cast<const char*>(&x), sizeof x);
            s.append(2, '\0');
        }
        const auto p = BenchPath("bin");
        std::ofstream(p, std::ios::binary) << s;
        return p;
    }();
    return path;
}

const std::filesystem::path& AsciiFile() {
    static const std::filesystem::path path = [] {
        const auto p = BenchPath("ascii");
        std::FILE* out = std::fopen(p.c_str(), "w");
        std::fprintf(out, "solid grid\n");
        for (const Facet& x : GridFacets()) {
            std::fprintf(out, "  facet normal %e %e %e\n    outer loop\n", x.n[0], x.n[1], x.n[2]);
            for (const auto& v : x.p)
                std::fprintf(out, "      vertex %e %e %e\n", v[0], v[1], v[2]);
            std::fprintf(out, "    endloop\n  endfacet\n");
        }
        std::fprintf(out, "endsolid grid\n");
        std::fclose(out);
        return p;
    }();
    return path;
}

void Read(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t facets = 0;
    for (auto _ : state) {
        CTriMesh mesh;
        if (CTriMesh::ReadStl(mesh, path) != 0) {
            state.SkipWithError("read failed");
            break;
        }
        facets = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.volume);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * facets));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
    state.counters["facets"] = static_cast<double>(facets);
}

void BM_ReadBinaryStl(benchmark::State& state) {
    Read(state, BinaryFile());
}

void BM_ReadAsciiStl(benchmark::State& state) {
    Read(state, AsciiFile());
}

// a[i] = b[i] + s * c[i] over 3 x 64 MiB: bytes moved per second is the memory bandwidth.
void BM_MemoryTriad(benchmark::State& state) {
    const std::size_t n = std::size_t(16) << 20;
    std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 3 * sizeof(double)));
}

} // namespace

BENCHMARK(BM_MemoryTriad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryStl)->Unit(benchmark::kMillisecond)->UseRealTime(); // the read runs on a worker
BENCHMARK(BM_ReadAsciiStl)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(BenchPath("bin"), ec);
    std::filesystem::remove(BenchPath("ascii"), ec);
    return 0;
}
