// Throughput of the step prologue's heavy passes at 100³ (1 M) and 200³ (8 M) cast cells, on one
// thread and on all cores: the void pressure, the back-pressure step (labelling and region
// pressures) on a half-full cavity holding some hundreds of trapped bubbles, and the
// static-gate transport with a tenth of the cells in the stream. Each prints cells per second
// and effective GB/s beside the STREAM triad measured in the same run. Built by CI, run by hand.
//
// Bytes per cell (the model behind GB/s): void pressure 4 (list) x 3 / 2 + 4 (map) + 4 (F) +
// 4 (p) = 18; back pressure ~ 10 passes over F, state, labels and p, 64; transport the three
// flux passes and the clean-up copies, 120.
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>
#include <numeric>
#include <vector>

using namespace tn::compute;

namespace {

// n³ cast cells of 1 cm inside a ghost layer, every node its own flow cell.
struct Cavity {
    int n, imax;
    std::vector<int16_t> state, li, lj, lk;
    std::vector<int32_t> g2c, entity, labels, work, tag, outGas, pinRegion, outI;
    std::vector<float> f, fold, fsaved, wf, p, vol, open, ax, ay, az, qx, qy, qz, cx, dx, outF, outV, outA, pinV;
    std::vector<int8_t> flag, mask;
    int32_t material[2] = {0, 1};

    explicit Cavity(int cells) : n(cells), imax(cells + 2) {
        Proc = ProcessStepState{};
        GasRegions = GasRegionTables{};
        BackPressure = BackPressureInputs{};
        Centrifugal = CentrifugalState{};
        Entities = EntityState{};
        Proc.IMAX = Proc.JMAX = Proc.KMAX = imax;
        Proc.IJMAX = imax * imax;
        Proc.NGRID = Proc.NCELL = Proc.IJMAX * imax;
        const std::size_t ng = std::size_t(Proc.NGRID) + 1;
        state.assign(ng, -1), entity.assign(ng, 0), g2c.resize(ng);
        std::iota(g2c.begin(), g2c.end(), 0);
        labels.assign(ng, -1), work.assign(ng, 0), tag.assign(ng, 0), outI.assign(ng, 0);
        f.assign(ng, 0.0f), fold.assign(ng, 0.0f), p.assign(ng, 0.0f), vol.assign(ng, 1.0f);
        outGas.assign(4, -1), pinRegion.assign(4, -1);
        outF.assign(ng, 0.0f), outV.assign(4, 0.0f), outA.assign(4, 0.0f), pinV.assign(4, 0.0f);
        li = lj = lk = std::vector<int16_t>(ng, 0);
        int32_t m = 0;
        for (int k = 2; k <= n + 1; ++k)
            for (int j = 2; j <= n + 1; ++j)
                for (int i = 2; i <= n + 1; ++i) {
                    state[node(i, j, k)] = 1, entity[node(i, j, k)] = 1;
                    ++m, li[m] = int16_t(i), lj[m] = int16_t(j), lk[m] = int16_t(k);
                }
        Proc.NCASTCELL = Proc.CastCellCount = Proc.NCASTCELLEXT = m;
        Entities.CastListCount = m;
        Proc.CellState = state.data(), Proc.GridToCell = g2c.data();
        Proc.CastListI = Proc.OpenCastI = li.data();
        Proc.CastListJ = Proc.OpenCastJ = lj.data();
        Proc.CastListK = Proc.OpenCastK = lk.data();
        Proc.EntityOfNode = entity.data(), Proc.EntityMaterial = material;
        FluidFraction = f.data(), FluidFractionOld = fold.data(), Pressure = p.data();
        CellTag = tag.data(), WorkIndexList = work.data();
        GasRegionOfCell = labels.data(), GasRegionWork = outI.data();
        OutletFloat = outF.data(), OutletVentVelocity = outV.data(), OutletVentArea = outA.data();
        OutletGasRegion = outGas.data(), PinVentRegion = pinRegion.data(), PinVentVelocity = pinV.data();
        BackPressure.CellVolume = vol.data();
        Entities.CellVolume = vol.data();
        BackPressure.TimeStep = 1e-3f;
        Proc.VoidPressure = 1013250.0f;
    }
    int32_t node(int i, int j, int k) const { return i + imax * (j - 1) + Proc.IJMAX * (k - 1); }

    // The lower half full with empty 3 x 3 x 3 bubbles every 8 cells: some hundreds of
    // trapped regions below one open region.
    void HalfFullWithBubbles() {
        for (int k = 2; k <= n + 1; ++k)
            for (int j = 2; j <= n + 1; ++j)
                for (int i = 2; i <= n + 1; ++i) {
                    const bool lower = k <= n / 2 + 1;
                    const bool bubble = (i % 8) < 3 && (j % 8) < 3 && (k % 8) < 3 && k + 2 <= n / 2 + 1;
                    f[node(i, j, k)] = lower && !bubble ? 1.0f : 0.0f;
                }
    }

    // Transport views; the stream is a slab of a tenth of the cells.
    void Transport() {
        const std::size_t ng = std::size_t(Proc.NGRID) + 1;
        fsaved.assign(ng, 0.0f), wf.assign(ng, 0.0f), qx.assign(ng, 0.0f), qy.assign(ng, 0.0f), qz.assign(ng, 0.0f);
        open.assign(ng, 1.0f), ax.assign(ng, 1.0f), ay.assign(ng, 1.0f), az.assign(ng, 1.0f);
        flag.assign(ng, 8), mask.assign(ng, 0);
        for (int32_t c = 1; c < Proc.NGRID; ++c) flag[c] = f[c] >= 0.9999f ? 0 : f[c] < 1e-4f ? 8 : 7;
        for (int k = 2; k <= n / 10 + 1; ++k)
            for (int j = 2; j <= n + 1; ++j)
                for (int i = 2; i <= n + 1; ++i) mask[node(i, j, k)] = 1;
        cx.resize(std::size_t(imax) + 1);
        for (int i = 0; i <= imax; ++i) cx[std::size_t(i)] = i - 1.5f;
        dx.assign(std::size_t(imax) + 1, 1.0f);
        CentrifugalState& c = Centrifugal;
        c.CellCentreX = c.CellCentreY = c.CellCentreZ = cx.data();
        c.Dx = c.Dy = c.Dz = dx.data();
        c.OpenVolume = open.data(), c.AreaX = ax.data(), c.AreaY = ay.data(), c.AreaZ = az.data();
        c.GateStreamMask = mask.data();
        c.Centre[0] = c.Centre[1] = 0.5f * float(n);
        c.Omega[2] = 0.5f;
        c.TimeStep = 1e-3f;
        Entities.Type.assign(2, 0);
        FluidFractionSaved = fsaved.data(), WorkField = wf.data(), SurfaceFlag = flag.data();
        VelocityUOld = qx.data(), VelocityVOld = qy.data(), VelocityWOld = qz.data();
        ProcHooks.write_filling_event = [](float*, const float*) {};
    }
};

int Threads(const benchmark::State& state) { return state.range(1) == 0 ? omp_get_num_procs() : int(state.range(1)); }

void Report(benchmark::State& state, int64_t cells, double bytesPerCell, int threads) {
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["effective_GB/s"] =
        benchmark::Counter(double(cells) * bytesPerCell / 1e9, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triad_GB/s"] = tn::compute::testkit::StreamTriadGBs(threads);
    state.counters["threads"] = threads;
}

// Args: cells per axis, threads (0 all cores).
void BM_SetVoidPressure(benchmark::State& state) {
    const int threads = Threads(state);
    omp_set_num_threads(threads);
    auto cav = std::make_unique<Cavity>(int(state.range(0)));
    cav->HalfFullWithBubbles();
    for (auto _ : state) {
        SetVoidPressure();
        benchmark::DoNotOptimize(Pressure);
    }
    Report(state, Proc.NCASTCELLEXT, 18.0, threads);
}
BENCHMARK(BM_SetVoidPressure)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BPModule(benchmark::State& state) {
    const int threads = Threads(state);
    omp_set_num_threads(threads);
    auto cav = std::make_unique<Cavity>(int(state.range(0)));
    cav->HalfFullWithBubbles();
    Proc.BackPressureOn = 1;
    BPModule(); // the regions exist: the timed steps carry them over
    for (auto _ : state) {
        BPModule();
        benchmark::DoNotOptimize(Pressure);
    }
    state.counters["regions"] = GasRegions.Count;
    Report(state, Proc.NCASTCELL, 64.0, threads);
}
BENCHMARK(BM_BPModule)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VfConvJ_CentRev(benchmark::State& state) {
    const int threads = Threads(state);
    omp_set_num_threads(threads);
    auto cav = std::make_unique<Cavity>(int(state.range(0)));
    cav->HalfFullWithBubbles();
    cav->Transport();
    for (auto _ : state) {
        VfConvJ_CentRev();
        benchmark::DoNotOptimize(FluidFraction);
    }
    Report(state, Proc.CastCellCount, 120.0, threads);
}
BENCHMARK(BM_VfConvJ_CentRev)->ArgsProduct({{100, 200}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
