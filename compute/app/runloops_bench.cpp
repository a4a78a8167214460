// Throughput of the run control's own cell passes at 1 M and 8 M cells (Arg: cells per axis
// 100 or 200): the two time-step kernels and the InterfaceCellList rebuild, as cells per
// second and bytes per second beside BM_Triad, the memory bandwidth measured in the same run.
// Built by CI, run by hand.
#include "compute/app/runloops.h"

#include "compute/state/solverstate.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace tn::compute;

namespace {

// A cube of n³ interior cells (one ghost layer around), every node its own flow cell: a cast
// box in the middle half, half full, mould around it.
struct Cube {
    int n = 0, imax = 0;
    std::vector<int32_t> g2c, eon, mat{0, 1, 2};
    std::vector<int16_t> state, ci, cj, ck;
    std::vector<float> F, u, v, w, mu, mut, rho, rhocp, ax, vf, d, kmax{0.0f, 0.25f, 0.5f};
    int32_t open = 0;

    explicit Cube(int cells) : n(cells), imax(cells + 2) {
        const std::size_t nodes = std::size_t(imax) * imax * imax;
        g2c.resize(nodes + 1);
        for (std::size_t i = 0; i <= nodes; ++i) g2c[i] = int32_t(i);
        eon.assign(nodes + 1, 2);
        state.assign(nodes + 1, 1);
        for (auto* a : {&F, &u, &v, &w, &mu, &mut, &rho, &rhocp, &ax, &vf}) a->assign(nodes + 1, 1.0f);
        d.assign(imax + 1, 0.5f);
        ci.push_back(0), cj.push_back(0), ck.push_back(0);
        for (int k = n / 4 + 2; k < 3 * n / 4 + 2; ++k)
            for (int j = n / 4 + 2; j < 3 * n / 4 + 2; ++j)
                for (int i = n / 4 + 2; i < 3 * n / 4 + 2; ++i) {
                    const std::size_t node = i + std::size_t(imax) * (j - 1) + std::size_t(imax) * imax * (k - 1);
                    eon[node] = 1;
                    F[node] = (i + j + k) % 3 == 0 ? 0.5f : 1.0f;
                    ci.push_back(int16_t(i)), cj.push_back(int16_t(j)), ck.push_back(int16_t(k));
                }
        open = int32_t(ci.size()) - 1;
        RunFieldViews& r = RunFields;
        r = RunFieldViews{};
        r.IMAX = r.JMAX = r.KMAX = imax;
        r.NGRID = r.NCELL = int32_t(nodes);
        r.GridToCell = g2c.data();
        r.CellState = state.data();
        r.FluidFraction = F.data();
        r.U = u.data(), r.V = v.data(), r.W = w.data();
        r.Viscosity = mu.data(), r.EddyViscosity = mut.data(), r.Density = rho.data(), r.RhoCp = rhocp.data();
        r.AreaX = r.AreaY = r.AreaZ = ax.data();
        r.OpenVolume = vf.data();
        r.Dx = r.Dy = r.Dz = d.data();
        r.EntityOfNode = eon.data();
        r.EntityMaterial = mat.data();
        r.EntityMaxConductivity = kmax.data();
        r.CastI = r.OpenI = ci.data();
        r.CastJ = r.OpenJ = cj.data();
        r.CastK = r.OpenK = ck.data();
        r.CastCount = open;
        r.OpenCount = &open;
    }
};

void Rates(benchmark::State& state, int64_t cells, int64_t bytesPerCell) {
    state.counters["cells/s"] =
        benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * cells * bytesPerCell);
}

void BM_FlowStepLimitKernel(benchmark::State& state) {
    Cube c(int(state.range(0)));
    for (auto _ : state) {
        float r[3] = {1e-10f, 1e-10f, 1e-10f}, vis = 1e10f;
        FlowStepLimitKernel(r, &vis);
        benchmark::DoNotOptimize(vis);
    }
    // indices, map, state, F, u, v, w, three areas, open volume, μ, ρ
    Rates(state, c.open, 3 * 2 + 4 + 2 + 4 * 10);
}
BENCHMARK(BM_FlowStepLimitKernel)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeatStepLimitKernel(benchmark::State& state) {
    Cube c(int(state.range(0)));
    for (auto _ : state) {
        float h = 1e10f;
        HeatStepLimitKernel(&h);
        benchmark::DoNotOptimize(h);
    }
    // entity, map, F, ρc per node
    Rates(state, int64_t(c.n) * c.n * c.n, 4 * 4);
}
BENCHMARK(BM_HeatStepLimitKernel)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InterfaceCellListRebuild(benchmark::State& state) {
    Cube c(int(state.range(0)));
    for (auto _ : state) {
        RebuildInterfaceCellList();
        benchmark::DoNotOptimize(InterfaceCellList.Count);
    }
    Rates(state, c.open, 3 * 2 + 4 + 2 + 4);
}
BENCHMARK(BM_InterfaceCellListRebuild)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Triad(benchmark::State& state) {
    const size_t n = size_t(32) << 20;
    std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) a[i] = b[i] + 3.0 * c[i];
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n * 3 * sizeof(double)));
}
BENCHMARK(BM_Triad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
