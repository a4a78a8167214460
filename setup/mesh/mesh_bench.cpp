// Throughput of the mesher on a closed surface of about one million triangles (a finely
// tessellated torus) over about 20 million cells: one-ray voxelisation with and without the
// three-direction vote, sub-cell voxelisation (len 3) on a coarser grid, the surface build and
// the meshed volumes of the result, and saving and loading the mesh in both encodings.
// Each figure is printed as cells per second; BM_Triad (memory bandwidth) and BM_Zlib
// (compression speed) in the same run give the machine's limits to compare with.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/io/filezif.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshfile.h"
#include "setup/mesh/meshtestkit.h"
#include "setup/mesh/scanline.h"

namespace {

constexpr int kCells = 272;   // 272^3 ~ 20.1 M cells
constexpr int kCoarse = 128;  // sub-cell mode: 2.1 M cells, 9 sub-rays per column
constexpr float kDomain = 100.0f;

const std::vector<ScanTriangle>& Torus() {
    // 1000 x 500 quads = 1 M triangles.
    static const auto tris = testshapes::ToScanTriangles(
        testshapes::Torus(30.0f, 15.0f, 1000, 500, kDomain / 2, kDomain / 2, kDomain / 2), 1, 1);
    return tris;
}

struct Grid {
    std::vector<float> sizes[3], nodes[3];
    VoxelGrid g;
    explicit Grid(int n) {
        const float h = kDomain / float(n);
        for (int a = 0; a < 3; ++a) {
            sizes[a].assign(size_t(n), h);
            nodes[a].resize(size_t(n) + 1);
            for (int i = 0; i <= n; ++i)
                nodes[a][size_t(i)] = h * float(i);
            g.min[a] = 0;
            g.extent[a] = kDomain;
            g.sizes[a] = sizes[a].data();
            g.nodes[a] = nodes[a].data();
        }
        g.nx = g.ny = g.nz = n;
    }
};

ShapeIdMap Map() {
    ShapeIdMap m;
    m.resize(1);
    m.entityNumber[1] = 1;
    m.cast[1] = 1;
    m.largestEntity = 1;
    return m;
}

void CellsPerSecond(benchmark::State& state, double cells) {
    state.counters["cells/s"] = benchmark::Counter(cells * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VoxeliseOneRay(benchmark::State& state) {
    Grid grid(kCells);
    const auto& tris = Torus();
    const ShapeIdMap map = Map();
    std::vector<int32_t> cells(size_t(kCells + 2) * (kCells + 2) * (kCells + 2));
    for (auto _ : state) {
        std::fill(cells.begin(), cells.end(), 0);
        ScanLine_Voxelize(grid.g, cells.data(), tris, map, state.range(0) != 0);
        benchmark::DoNotOptimize(cells.data());
    }
    CellsPerSecond(state, double(kCells) * kCells * kCells);
    state.counters["triangles"] = double(tris.size());
}
BENCHMARK(BM_VoxeliseOneRay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_VoxeliseSubcells(benchmark::State& state) {
    Grid grid(kCoarse);
    const auto& tris = Torus();
    const ShapeIdMap map = Map();
    std::vector<int32_t> cells(size_t(kCoarse + 2) * (kCoarse + 2) * (kCoarse + 2));
    for (auto _ : state) {
        std::fill(cells.begin(), cells.end(), 0);
        MeshParamInfo cut;
        std::vector<float> vol(3, 0.0f);
        ScanLine_VoxelizeSubcells(grid.g, cut, cells.data(), vol.data(), tris, map, 3);
        benchmark::DoNotOptimize(vol.data());
    }
    CellsPerSecond(state, double(kCoarse) * kCoarse * kCoarse);
}
BENCHMARK(BM_VoxeliseSubcells)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 20 M-cell mesh of the torus over a pool holding its cast entity.
struct Meshed {
    CGeomEntityPool pool;
    std::unique_ptr<COrthoMesh> mesh;
    Meshed() {
        meshkit::Add(pool, "torus", ENTITY_CAST, PART_CAVITY);
        mesh = std::make_unique<COrthoMesh>(&pool);
        const float origin[3] = {0, 0, 0}, ext[3] = {kDomain, kDomain, kDomain};
        const float h[3] = {kDomain / kCells, kDomain / kCells, kDomain / kCells};
        mesh->buildUniformGrid(origin, ext, h);
        Grid grid(kCells);
        ScanLine_Voxelize(grid.g, mesh->cells.data(), Torus(), Map(), false);
    }
};

Meshed& Model() {
    static Meshed m;
    return m;
}

void BM_BuildSurface(benchmark::State& state) {
    COrthoMesh& m = *Model().mesh;
    for (auto _ : state)
        m.buildSurface(nullptr);
    CellsPerSecond(state, double(m.interiorCellCount()));
    state.counters["faces"] = double(m.surfaceFaces.size());
}
BENCHMARK(BM_BuildSurface)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ComputeCutCellVolumes(benchmark::State& state) {
    COrthoMesh& m = *Model().mesh;
    for (auto _ : state)
        m.computeCutCellVolumes();
    CellsPerSecond(state, double(m.interiorCellCount()));
}
BENCHMARK(BM_ComputeCutCellVolumes)->Unit(benchmark::kMillisecond)->Iterations(3);

std::filesystem::path BenchFile(const char* ext) {
    return std::filesystem::temp_directory_path() / ("tn_mesh_bench_" + std::to_string(::getpid()) + ext);
}

// Grid block and advanced block (the project file's mesh fields), then the mesh file.
void BM_SaveLoad(benchmark::State& state) {
    COrthoMesh& m = *Model().mesh;
    const int compressed = int(state.range(0));
    const auto grid = BenchFile(compressed ? ".gscx" : ".gsc");
    const auto meshFile = BenchFile(compressed ? ".mshx" : ".msh");
    CMeshData data;
    for (auto _ : state) {
        ZIF_FILE* f = ZifOpen(grid, 2, compressed, 0);
        m.save(f, grid, compressed);
        m.saveAdvMesh(f);
        ZifClose(f);
        WriteMeshFile(meshFile, compressed, m, Model().pool, data, 0);
        COrthoMesh back(&Model().pool);
        f = ZifOpen(grid, 1, 0, 0);
        if (back.load(f, grid, 1.02f, compressed, nullptr, 0) < 0) state.SkipWithError("load failed");
        ZifClose(f);
    }
    CellsPerSecond(state, double(m.interiorCellCount()));
    state.counters["bytes"] = double(std::filesystem::file_size(grid) + std::filesystem::file_size(meshFile));
    std::filesystem::remove(grid);
    std::filesystem::remove(meshFile);
}
BENCHMARK(BM_SaveLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Machine limits measured in the same run.
void BM_Triad(benchmark::State& state) {
    const size_t n = size_t(32) << 20;
    std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i)
            a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n * 3 * sizeof(double)));
}
BENCHMARK(BM_Triad)->Unit(benchmark::kMillisecond);

void BM_Zlib(benchmark::State& state) {
    COrthoMesh& m = *Model().mesh;
    const uLong n = uLong(m.cells.size() * sizeof(int32_t));
    std::vector<Bytef> out(compressBound(n));
    for (auto _ : state) {
        uLongf len = uLongf(out.size());
        compress2(out.data(), &len, reinterpret_cast<const Bytef*>(m.cells.data()), n, Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_Zlib)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
