// A piston stroke through a 1 M-cell sleeve (100 x 100 x 100, the piston pushing along x over
// 10 000 columns): twenty steps of a quarter cell, so every fourth step turns 10 000 cells into
// piston cells and rebuilds the wall, open and melt lists over the grid. Printed as grid
// cells per second and bytes per second beside the STREAM triad of this machine, measured in
// the same run ("triad GB/s"). The second argument: 1 one thread, 0 all cores. Built by CI,
// run by hand.
// First: the flow headers declare a variable named like the outlet record type, which
// hides the type from headers parsed after them.
#include "compute/init/processconditions.h"

#include "compute/fill/fillbox_test.h"
#include "compute/fill/plunger.h"
#include "compute/testkit/streamtriad.h"

#include <benchmark/benchmark.h>

#include <omp.h>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

constexpr int kSteps = 20;

struct Stroke {
    FillBox box;
    std::vector<int16_t> fullI, fullJ, fullK;
    std::vector<float> F0, T0;
    explicit Stroke(int n) : box(n, n, n) {
        box.entityMaterial = {0, 1, 2, 2};
        box.Bind();
        Fill.Entities.assign(4, EntityRecord{});
        for (int k = 2; k < box.kmax; ++k)
            for (int j = 2; j < box.jmax; ++j)
                for (int i = 2; i < box.imax; ++i) {
                    const int m = box.Node(i, j, k);
                    if (i <= 3) {
                        box.Close(i, j, k, 2);
                        box.temp[size_t(m)] = 200.0f;
                    } else {
                        box.F[size_t(m)] = 1.0f;
                        box.temp[size_t(m)] = 700.0f;
                        Fill.Entities[1].Nodes.push_back(m);
                    }
                }
        Fill.Entities[1].Volume = float(Fill.Entities[1].Nodes.size());
        box.Relist();
        PlungerFaceState& p = Fill.Plunger;
        p.NPLUNGER = 1, p.PLUNGER_SLEEVE = 1, p.PLUNGER_PISTON = 2, p.PLUNGER_DIR = 1, p.PLUNGER_SIGN = 1;
        p.PLUNGER_FILLRATE = 1.0f, p.PLUNGER_MAX_STROKE = 1e6f;
        p.PlungerAxisWidth = box.dx;
        BuildPlungerFaces(4, box.imax - 1, 2, box.jmax - 1, 2, box.kmax - 1);
        ProcessStepState& s = Proc;
        s = ProcessStepState{};
        s.IMAX = box.imax, s.JMAX = box.jmax, s.KMAX = box.kmax, s.IJMAX = box.imax * box.jmax;
        s.NGRID = s.NCELL = box.ngrid;
        s.CellState = box.cellState.data(), s.GridToCell = box.gridToCell.data();
        s.EntityOfNode = box.entityOfNode.data(), s.EntityMaterial = box.entityMaterial.data();
        fullI = box.castI, fullJ = box.castJ, fullK = box.castK;
        s.CastListI = fullI.data(), s.CastListJ = fullJ.data(), s.CastListK = fullK.data();
        s.OpenCastI = box.openI.data(), s.OpenCastJ = box.openJ.data(), s.OpenCastK = box.openK.data();
        s.NCASTCELL = s.NCASTCELLEXT = FlowLists.NCASTCELL;
        Entities.NCASTCELLMIN = FlowLists.NCASTCELL;
        s.PlungerCount = 1;
        FlowSet.TimeStep = 0.01f;
        F0 = box.F, T0 = box.temp;
    }
    // Back to the start of the stroke (outside the timing).
    void Reset() {
        box.F = F0, box.temp = T0;
        for (int k = 2; k < box.kmax; ++k)
            for (int j = 2; j < box.jmax; ++j)
                for (int i = 4; i < box.imax; ++i) {
                    const int m = box.Node(i, j, k);
                    box.cellState[size_t(m)] = 1;
                    box.entityOfNode[size_t(m)] = 1;
                }
        box.Bind();
        box.BindFill();
        PlungerFaceState& p = Fill.Plunger;
        for (int r = 1; r <= p.NPLUNGERFACE; ++r)
            p.PlungerFaceAxis[size_t(r)] = 3, p.PlungerFaceCover[size_t(r)] = 1.0f;
        p.PLUNGER_STARTED = 1, p.PLUNGER_START_TIME = -1.0f, p.PLUNGER_STROKE = 0.0f;
        PlungerSettings settings;
        settings.Speed.dependency = 0, settings.Speed.count = 1;
        settings.Speed.x = {-1e-10f, 0.0f, 1e10f}, settings.Speed.y = {25.0f, 25.0f, 25.0f};
        AdoptPlungerSetUp(settings);
        Proc.SimTime = 0.0;
    }
};

void BM_PistonStroke(benchmark::State& state) {
    const int n = int(state.range(0));
    const int threads = state.range(1) == 1 ? 1 : omp_get_num_procs();
    omp_set_num_threads(threads);
    Stroke stroke(n);
    for (auto _ : state) {
        state.PauseTiming();
        stroke.Reset();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            Proc.SimTime += 0.01;
            PlungerStep();
        }
        benchmark::DoNotOptimize(stroke.box.F.data());
    }
    const double cells = double(n) * n * n;
    state.counters["cells/s"] =
        benchmark::Counter(cells * kSteps, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["columns"] = double(Fill.Plunger.NPLUNGERFACE);
    state.counters["threads"] = threads;
    state.counters["triad GB/s"] = tn::compute::testkit::StreamTriadGBs(threads);
    // At least: each crossing step reads the cell states and map twice over the grid (wall
    // list, open list) and the melt list reads fractions and entities: about 16 bytes a cell.
    const double crossings = kSteps / 4.0;
    state.SetBytesProcessed(int64_t(double(state.iterations()) * crossings * cells * 16.0));
}
BENCHMARK(BM_PistonStroke)->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
