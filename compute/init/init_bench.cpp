// Throughput of the solver's grid set-up at 1 M and 8 M cells (Arg: cells per axis 100 or
// 200), each as cells per second and bytes per second beside BM_Triad, the memory bandwidth
// of this machine measured in the same run. Built by CI, run by hand.
#include "compute/init/fieldalloc.h"
#include "compute/init/initemp.h"
#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// A cube of n³ cells: a cast box in the middle half, mould around it.
std::string Mesh(int n) {
    // For n = 100 the box spans 25..74 on each axis, 50 cells, so an eighth of the cube is cast.
    MeshModel m;
    m.resize(n, n, n, 2);
    for (int k = n / 4; k < 3 * n / 4; ++k)
        for (int j = n / 4; j < 3 * n / 4; ++j)
            for (int i = n / 4; i < 3 * n / 4; ++i) m.at(i, j, k) = 1;
    return Binary(m);
}

std::string Side(int n) {
    // The header takes 256 + 8 + 12 = 276 bytes, and one 28-byte record per cell follows. For n =
    // 100 that makes 28,000,276 bytes. The cast of the first n carries the whole product out in
    // size_t.
    std::string s(256 + 8 + 12 + std::size_t(n) * n * n * 28, '\0');
    std::memcpy(s.data(), "MESH_PARAM_INFO", 15);
    std::memcpy(s.data() + 256, "0001000", 7);
    const int32_t c[3] = {n, n, n};
    std::memcpy(s.data() + 264, c, 12);
    // Seven floats fill one 28-byte record, and every cell gets the same one.
    const float one[7] = {1, 1, 1, 1, 1, 1, 0.5f};
    for (std::size_t r = 0; r < std::size_t(n) * n * n; ++r) std::memcpy(s.data() + 276 + 28 * r, one, 28);
    return s;
}

// Both figures are given per iteration. The invariant-rate counter multiplies by the iteration
// count itself, while SetBytesProcessed wants the total and so gets the product.
void Cells(benchmark::State& state, int64_t cells, int64_t bytes) {
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_ReadBinaryMeshWithSideFile(benchmark::State& state) {
    const int n = int(state.range(0));
    // Both inputs are built ahead of the loop, so that only reading them is timed.
    const std::string mesh = Mesh(n), side = Side(n);
    for (auto _ : state) {
        // A new state in each iteration means that no pass reuses the vectors of the one before.
        // Its construction and release are part of the measured time.
        InputState s;
        std::string error;
        ReadBinaryMeshBytes(mesh, MeshReadContext{}, s, nullptr, &error);
        ApplyCutCellSideFile(side, s, nullptr, "bench.mif6");
        benchmark::DoNotOptimize(s.Mesh.EntityOfNode.data());
    }
    Cells(state, int64_t(n) * n * n, int64_t(mesh.size() + side.size()));
}
BENCHMARK(BM_ReadBinaryMeshWithSideFile)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_BuildGridToCellAndFractions(benchmark::State& state) {
    const int n = int(state.range(0));
    InputState s;
    std::string error;
    // The mesh is read once, outside the timing. The loop then rebuilds the cell tables over the
    // same state.
    ReadBinaryMeshBytes(Mesh(n), MeshReadContext{}, s, nullptr, &error);
    for (auto _ : state) {
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        benchmark::DoNotOptimize(FlowCells.CellVolume.data());
    }
    // The byte rate is nominal: 12 bytes, or three 4-byte values, for each grid node.
    Cells(state, MeshGrid.NGRID, int64_t(MeshGrid.NGRID) * 4 * 3);
}
BENCHMARK(BM_BuildGridToCellAndFractions)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_AllocateFieldStoreAndSetIniTemp(benchmark::State& state) {
    const int n = int(state.range(0));
    InputState s;
    std::string error;
    ReadBinaryMeshBytes(Mesh(n), MeshReadContext{}, s, nullptr, &error);
    s.Control.AnalysisRunMode = 3;
    // Records 0..2 cover both entity numbers of the mesh. Without one for entity 2, SetIniTemp
    // would throw.
    s.Materials.Entities.resize(3);
    BuildGridToCell(s);
    BuildFlowCellFractions(s);
    InitCellStates(s);
    // SetIniTemp calls this step on every pass and an unset step throws, so an empty one stands in
    // and adds next to nothing to the time.
    InitSteps.ApplyThermalDomainBC = [] {};
    for (auto _ : state) {
        const FieldStoreFlags f = FieldStoreFlagsOf(s);
        AllocateFieldStore(f, MeshGrid.IMAX, MeshGrid.JMAX, MeshGrid.KMAX, FlowCells.NCELL, s.Mesh.EntityOfNode.data(),
                           s.Mesh.EntityMaterial.data(), int32_t(s.Mesh.EntityMaterial.size()));
        SetIniTemp(s);
        benchmark::DoNotOptimize(Temperature);
        // Releases the store before the next pass allocates it again, so the time covers
        // allocation, filling and release together.
        clear_memory();
    }
    // The bytes of one iteration are taken to be the peak of the memory counter, read after the
    // loop.
    Cells(state, MeshGrid.NGRID, int64_t(MemoryCounter.peak.load()));
}
BENCHMARK(BM_AllocateFieldStoreAndSetIniTemp)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Machine limit measured in the same run.
void BM_Triad(benchmark::State& state) {
    // 33,554,432 doubles make 268 MB per array, which is meant to be far more than the caches
    // hold, so that memory sets the pace.
    const size_t n = size_t(32) << 20;
    std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
    for (auto _ : state) {
        // Runs on one thread, whereas SetIniTemp has OpenMP loops. Keep this in mind when
        // comparing the two rates.
        for (size_t i = 0; i < n; ++i) a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    // Counts two reads and one write per element, 24 bytes, or about 805 MB per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n * 3 * sizeof(double)));
}
BENCHMARK(BM_Triad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
