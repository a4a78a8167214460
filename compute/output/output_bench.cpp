// Throughput of the progress frame and restart writers to disk, plain and packed, in MB/s,
// printed beside zlib's raw compression speed on the same bytes measured in the same run.
// Built, not run as a test: tn_output_bench [--benchmark_filter=...]; files go to $TMPDIR.
#include "compute/output/frames.h"
#include "compute/output/outputstate.h"
#include "compute/output/packjobs.h"
#include "compute/output/restart.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

using namespace tn::compute;

namespace {

// Builds a synthetic cube of cast cells in memory and times the frame and restart writers on it.
// Build fills the shared Out state with pointers into the one global Model, so the Model's vectors
// must stay alive and unresized while a writer runs. Each benchmark calls Build first, which costs
// nothing if the size is unchanged, then writes real files in a timed loop. Report turns the bytes
// per iteration into a rate and adds a fresh zlib measurement for comparison.
struct Model {
    std::vector<int16_t> ci, cj, ck, state, wet, lists[12];
    std::vector<int32_t> gridToCell, entityOfNode, entityMaterial{0, 1}, entityType{0, 0};
    std::vector<std::vector<float>> fields;
    std::vector<uint8_t> surface;
    // Side of the cube now built; 0 means nothing is built yet.
    int n = 0;

    // Allocates one element more than size because cells and nodes are numbered from 1. The seed
    // is the number of fields so far, so fields differ from each other but repeat from run to run.
    float* field(int size) {
        fields.emplace_back(size + 1);
        std::mt19937 rng(static_cast<unsigned>(fields.size()));
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (float& v : fields.back())
            v = u(rng);
        return fields.back().data();
    }

    // n³ cast cells in an (n + 2)³ grid.
    void Build(int side) {
        if (n == side) return;
        *this = Model{};
        n = side;
        fields.reserve(32);
        Out = OutputState{};
        const auto dir = std::filesystem::temp_directory_path() / "tn_output_bench";
        std::filesystem::create_directories(dir / "b_Res");
        Out.Paths.projectName = "b";
        Out.Paths.projectFolder = dir.string();
        Out.Paths.resultFolder = "b_Res";
        Out.IMAX = Out.JMAX = Out.KMAX = side + 2;
        Out.NGRID = Out.IMAX * Out.JMAX * Out.KMAX;
        gridToCell.assign(Out.NGRID + 1, 0);
        entityOfNode.assign(Out.NGRID + 1, 0);
        // Element 0 is a filler, so that cell c is found at index c after the push_backs below.
        ci = cj = ck = std::vector<int16_t>(1, 0);
        int c = 0;
        for (int k = 2; k <= side + 1; ++k)
            for (int j = 2; j <= side + 1; ++j)
                for (int i = 2; i <= side + 1; ++i) {
                    // Nodes count from 1 with i fastest. For side 100, IMAX is 102 and the first
                    // cell (2,2,2) lands on node 2 + 102 + 10404 = 10508; the outer layer keeps
                    // cell 0.
                    const int node = i + Out.IMAX * (j - 1) + Out.IMAX * Out.JMAX * (k - 1);
                    gridToCell[node] = ++c;
                    entityOfNode[node] = 1;
                    ci.push_back(int16_t(i));
                    cj.push_back(int16_t(j));
                    ck.push_back(int16_t(k));
                }
        Out.NCELL = Out.NCAST = Out.CavityCellCount = c;
        // Taken only after the loops, since push_back may move the storage.
        Out.CastCellI = ci.data();
        Out.CastCellJ = cj.data();
        Out.CastCellK = ck.data();
        Out.GridToCell = gridToCell.data();
        Out.EntityOfNode = entityOfNode.data();
        Out.EntityMaterial = entityMaterial.data();
        Out.EntityType = entityType.data();
        Out.EntityCount = 1;
        Out.RunMode = 3;
        for (float** f : {&Out.FluidFraction, &Out.FluidFractionOld, &Out.FillFrontFraction,
                          &Out.SolidFraction, &Out.PreviousSolidFraction, &Out.Viscosity, &Out.VelocityU,
                          &Out.VelocityV, &Out.VelocityW, &Out.Pressure})
            *f = field(Out.NCELL);
        for (float** f : {&Out.Temperature, &Out.Density, &Out.EffectiveHeatCapacity, &Out.OldEnthalpy,
                          &Out.SpecificHeat, &Out.Conductivity})
            *f = field(Out.NGRID);
        state.assign(Out.NCELL + 1, 1);
        wet.assign(Out.NCELL + 1, 1);
        surface.assign(Out.NCELL + 1, 0);
        Out.CellState = state.data();
        Out.WetFlag = wet.data();
        Out.SurfaceFlag = surface.data();
        for (auto& l : lists)
            l.assign(Out.NCELL + 1, 0);
        for (int a = 0; a < 12; ++a)
            Out.R.NodeLists[a] = lists[a].data();
        Out.R.EntityCellCount = {0, 0};
        // A fixed answer, whatever the real disk holds.
        Out.FreeDiskBytes = [] { return 1e15; };
        Out.SelectResultFields = [](int) {
            std::memset(Out.ProgressFieldSelection, 0, 110);
            // Five slots of NCAST values and one of interior-node values; the byte count in
            // BM_PrintTQRVer010002 depends on this choice.
            for (int s = 1; s <= 5; ++s)
                Out.ProgressFieldSelection[s] = 2;
            Out.ProgressFieldSelection[6] = 1;
        };
        // Comes last because the buffers are sized from the grid and lists set above.
        InitFrameBuffers();
    }
};

Model M;

// zlib's compress on the frame's own bytes (the temperature field), MB/s.
double ZlibMBs() {
    const std::size_t bytes = 4u * static_cast<std::size_t>(Out.NGRID);
    // compressBound gives the worst-case size, so data that hardly shrinks still fits. The
    // allocation stays outside the timed span.
    std::vector<unsigned char> out(compressBound(bytes));
    uLongf len = out.size();
    const auto t0 = std::chrono::steady_clock::now();
    compress(out.data(), &len, reinterpret_cast<const Bytef*>(Out.Temperature), bytes);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return bytes / s / 1e6;
}

void Report(benchmark::State& state, double bytesPerIteration) {
    // kIsRate divides the total by the elapsed time, which is wall time here because both
    // benchmarks use UseRealTime.
    state.counters["MB/s"] =
        benchmark::Counter(bytesPerIteration * state.iterations() / 1e6, benchmark::Counter::kIsRate);
    state.counters["cells"] = Out.NCELL;
    state.counters["zlib_MB/s"] = ZlibMBs();
}

void BM_PrintTQRVer010002(benchmark::State& state) {
    M.Build(static_cast<int>(state.range(0)));
    // Set after Build, which resets Out whenever the size changes.
    Out.PackedFormat = static_cast<int>(state.range(1));
    for (auto _ : state) {
        // Restarts the frame count so that iterations do not pile up new frames.
        Out.ProgressFrameCount = 0;
        PrintTQRVer010002(1);
        // Inside the timed loop, so a packed run also pays for its background job and no job
        // overlaps the next iteration.
        WaitPackingJobsDone();
    }
    // Unpacked frame size, used for packed runs too: side 100 gives 242 + 4 · (5,000,000 +
    // 1,000,000) = 24,000,242 bytes.
    Report(state, 242.0 + 4.0 * (5.0 * Out.NCAST + Out.NCELL));
}
BENCHMARK(BM_PrintTQRVer010002)
    ->ArgsProduct({{100, 200}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WriteRestartFile(benchmark::State& state) {
    M.Build(static_cast<int>(state.range(0)));
    double bytes = 0;
    for (auto _ : state) {
        WriteRestartFile();
        // Read from the disk because the restart size is not computed here; the last iteration's
        // value goes into the rate.
        bytes = static_cast<double>(std::filesystem::file_size(Out.Paths.Resolve(RestartFileName())));
    }
    Report(state, bytes);
}
BENCHMARK(BM_WriteRestartFile)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
