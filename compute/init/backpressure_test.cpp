/*
 * Drives the trapped-air model on small grids and checks it against hand-worked numbers, closed
 * formulas or a second algorithm. A Box builds the grid and points the module's globals at its own
 * vectors, so a test of the regions creates one, edits fill fractions or pressures, calls BPModule
 * or its single stages, and reads the outcome from GasRegions and the Box. Tests that bypass
 * BPModule do its preparation themselves: labels reset to -1, then MarkVoidCells, then
 * LabelGasRegions, and AirPkSetP last where pressures are wanted.
 */
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <omp.h>
#include <numeric>
#include <random>
#include <vector>

using namespace tn::compute;

namespace {

constexpr float kAmb = 1013250.0f;

// nx x ny x nz cast cells of 1 cm3 inside one ghost layer; every node is its own flow cell;
// all interior cells open (state 1) and empty. The ghost node before (2, 2, 2) on the x-min
// face is an outlet cell (state 3).
struct Box {
    int nx, ny, nz;
    // These vectors are the storage behind the global pointers, so the Box has to stay in scope
    // while the module runs, and constructing another Box redirects the globals to that one.
    std::vector<int16_t> state;
    std::vector<int32_t> g2c, labels, work, tag, entityOfNode, outGas, pinRegion;
    std::vector<float> f, p, vol, outF, outV, outA, pinV;
    std::vector<int16_t> li, lj, lk;
    int32_t material[2] = {0, 1};

    Box(int x, int y, int z) : nx(x), ny(y), nz(z) {
        // The three globals outlive a test, so they are reset here; a leftover region count would
        // otherwise be taken for the previous step.
        Proc = ProcessStepState{};
        GasRegions = GasRegionTables{};
        BackPressure = BackPressureInputs{};
        Proc.IMAX = nx + 2, Proc.JMAX = ny + 2, Proc.KMAX = nz + 2;
        Proc.IJMAX = Proc.IMAX * Proc.JMAX;
        Proc.NGRID = Proc.NCELL = Proc.IJMAX * Proc.KMAX;
        const int ng = Proc.NGRID;
        state.assign(ng + 1, -1);
        g2c.resize(ng + 1);
        std::iota(g2c.begin(), g2c.end(), 0);
        labels.assign(ng + 1, -1), work.assign(ng + 1, -1), tag.assign(ng + 1, 0), entityOfNode.assign(ng + 1, 0);
        f.assign(ng + 1, 0.0f), p.assign(ng + 1, 0.0f), vol.assign(ng + 1, 1.0f);
        // Four slots with slot 0 unused leave room for three outlets or pin vents.
        outF.assign(4, 0.0f), outV.assign(4, 0.0f), outA.assign(4, 0.0f), outGas.assign(4, -1);
        pinRegion.assign(4, -1), pinV.assign(4, 0.0f);
        li = lj = lk = std::vector<int16_t>(ng + 1, 0);
        int m = 0;
        for (int k = 2; k <= nz + 1; ++k)
            for (int j = 2; j <= ny + 1; ++j)
                for (int i = 2; i <= nx + 1; ++i) {
                    state[node(i, j, k)] = 1, entityOfNode[node(i, j, k)] = 1;
                    ++m, li[m] = static_cast<int16_t>(i), lj[m] = static_cast<int16_t>(j), lk[m] = static_cast<int16_t>(k);
                }
        Proc.NCASTCELL = Proc.CastCellCount = Proc.NCASTCELLEXT = m;
        state[node(1, 2, 2)] = 3;
        Proc.CellState = state.data(), Proc.GridToCell = g2c.data();
        // The cast list and the open list share the same arrays, as no cell of the box is closed.
        Proc.CastListI = Proc.OpenCastI = li.data();
        Proc.CastListJ = Proc.OpenCastJ = lj.data();
        Proc.CastListK = Proc.OpenCastK = lk.data();
        FluidFraction = f.data(), Pressure = p.data(), CellTag = tag.data();
        GasRegionOfCell = labels.data(), GasRegionWork = work.data();
        OutletFloat = outF.data(), OutletVentVelocity = outV.data(), OutletVentArea = outA.data();
        OutletGasRegion = outGas.data(), PinVentRegion = pinRegion.data(), PinVentVelocity = pinV.data();
        BackPressure.CellVolume = vol.data();
        Proc.EntityOfNode = entityOfNode.data();
        Proc.EntityMaterial = material;
        BackPressure.TimeStep = 1e-3f;
        BackPressure.AirDensity = 0.0012f;
        Proc.BackPressureOn = 1;
        Proc.VoidPressure = kAmb;
    }
    int node(int i, int j, int k) const { return i + Proc.IMAX * (j - 1) + Proc.IJMAX * (k - 1); }
    // Adds one outlet on face 1 covering the single ghost cell (1, 2, 2). Numbering starts at 1,
    // so the first call also creates the unused slot 0.
    void AddOutlet(int type, float area) {
        OutletRecord o;
        o.Extent[1] = 1, o.Extent[2] = 1, o.Extent[3] = 1, o.Extent[4] = 1, o.Extent[5] = 1;
        o.Type = type;
        if (Proc.Outlets.empty()) Proc.Outlets.resize(1);
        Proc.Outlets.push_back(o);
        Proc.OutletCount = static_cast<int>(Proc.Outlets.size()) - 1;
        outA[Proc.OutletCount] = area;
    }
};

// Halving the void would double the pressure, but one step may raise it by no more than a tenth.
// That leaves 1.1 kAmb in the region and 0.1 kAmb of gauge pressure in the cells.
TEST(BackPressure, BoyleCompressionIsHeldByTheCeiling) {
    Box b(10, 1, 1);
    BPModule(); // the first step opens one region at the void pressure
    ASSERT_EQ(GasRegions.Count, 1);
    EXPECT_EQ(GasRegions.Pressure[1], kAmb);
    EXPECT_EQ(b.p[b.node(5, 2, 2)], 0.0f); // vented-at-ambient cavity: gauge 0
    for (float& x : b.f) x = 0.5f;          // 10 cm3 of void shrink to 5
    BPModule();
    EXPECT_NEAR(GasRegions.Pressure[1], 1.1f * kAmb, 1.0f);
    EXPECT_NEAR(b.p[b.node(3, 2, 2)], 0.1f * kAmb, 1.0f);
}

TEST(BackPressure, ClosedRegionOfConstantVolumeKeepsItsPressureBesideAnOutlet) {
    Box b(10, 1, 1);
    b.AddOutlet(1, 1.0f);
    b.f[b.node(2, 2, 2)] = 1.0f; // the outlet's inner cell is full: the region has no vent
    BPModule();
    // Written to the current table because BPModule copies it to PressureOld at the start of the
    // next step. Nine empty cells keep their volume, so P V / V must return the same 1.5e6.
    GasRegions.Pressure[1] = 1.5e6f;
    for (int s = 0; s < 5; ++s) BPModule();
    EXPECT_NEAR(GasRegions.Pressure[1], 1.5e6f, 1.0f);
    EXPECT_EQ(b.outGas[1], -1);
}

TEST(BackPressure, ClosedRegionKeepsPVWhileShrinkingSlowly) {
    Box b(20, 1, 1);
    BPModule();
    const float pv0 = GasRegions.Pressure[1] * GasRegions.VoidVolume[1];
    // The void falls from 20 to 16 cm3 in all. A step changes the pressure by well under one
    // percent, far from the change limit, so P V has to survive unclipped.
    for (int s = 1; s <= 40; ++s) {
        for (int i = 2; i <= 21; ++i) b.f[b.node(i, 2, 2)] = 0.005f * s; // 0.5 % of the void per step
        BPModule();
        EXPECT_NEAR(GasRegions.Pressure[1] * GasRegions.VoidVolume[1] / pv0, 1.0f, 1e-4f) << s;
    }
}

TEST(BackPressure, OneStepAfterMoreThanHalfFullWithNoRegionTheModelStops) {
    Box b(4, 1, 1);
    // A fresh Box has no region, and 0.6 is above one half, so BPModule leaves before labelling.
    // At 0.4 the same state passes the test and the region is found.
    Proc.FillingRate = 0.6f;
    BPModule();
    EXPECT_EQ(GasRegions.Count, 0);
    EXPECT_EQ(b.labels[b.node(2, 2, 2)], -1); // nothing labelled
    Proc.FillingRate = 0.4f;
    BPModule();
    EXPECT_EQ(GasRegions.Count, 1);
}

// Previous labels and pressures set by hand; the current labels come from the fill pattern.
TEST(BackPressure, RegionFatesMergeSplitSmallAndNew) {
    struct Case {
        const char* name;
        std::vector<int> prev;    // previous label per cell of a 15-cell row (0: none)
        std::vector<float> full;  // 1 where the cell is full now
        std::vector<float> oldP, oldV;
        std::vector<float> expect; // per current region
    };
    // Merge: (7.5 x 1e6 + 7.5 x 2e6) / 15 = 1.5e6. Split: both seven-cell pieces take the old
    // 1.2e6. Six cells: below the limit of seven, so the mean 1.05e6 replaces P V / V, which would
    // be 1.05e7. New region: no old label, hence the void pressure.
    const std::vector<Case> cases = {
        {"merge", {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, {}, {0, 1e6f, 2e6f}, {0, 7.5f, 7.5f}, {1.5e6f}},
        {"split", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
         {0, 1.2e6f}, {0, 15.0f}, {1.2e6f, 1.2e6f}},
        {"six cells take the mean", {1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {0, 1.0e6f, 1.1e6f}, {0, 30.0f, 30.0f}, {1.05e6f}},
        {"new region", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {0}, {0}, {kAmb}},
    };
    for (const Case& c : cases) {
        Box b(15, 1, 1);
        for (int i = 0; i < 15; ++i) {
            // The old labels go straight into the work array, since BPModule, which normally
            // copies them there, is not called.
            b.work[b.node(i + 2, 2, 2)] = c.prev[i];
            if (!c.full.empty()) b.f[b.node(i + 2, 2, 2)] = c.full[i];
        }
        GasRegions.CountOld = static_cast<int32_t>(c.oldP.size()) - 1;
        GasRegions.Reserve(GasRegions.CountOld);
        for (size_t o = 0; o < c.oldP.size(); ++o) GasRegions.PressureOld[o] = c.oldP[o], GasRegions.VoidVolumeOld[o] = c.oldV[o];
        std::fill(b.labels.begin(), b.labels.end(), -1);
        MarkVoidCells();
        LabelGasRegions();
        ASSERT_EQ(GasRegions.Count, static_cast<int>(c.expect.size())) << c.name;
        AirPkSetP();
        for (size_t r = 0; r < c.expect.size(); ++r)
            EXPECT_NEAR(GasRegions.Pressure[r + 1], c.expect[r], 2.0f) << c.name << " region " << r + 1;
    }
}

TEST(BackPressure, VentVelocityIsIsentropicAndChokes) {
    const double n = 1.14, rho0 = 0.0012, p0 = 1013250.0;
    EXPECT_EQ(VentVelocity(kAmb, kAmb, 0.0012f), 0.0f); // at ambient: no outflow
    EXPECT_EQ(VentVelocity(1e6f, 2e6f, 0.0012f), 0.0f); // outside pressure higher: none
    // The two ratios cover both branches: pe / p is 0.833 for 1.2, above the critical 0.576, and
    // 0.333 for 3.0, below it.
    for (double ratio : {1.2, 3.0}) {
        const double p = 1.2e6, pe = p / ratio;
        const double rho = rho0 * std::pow(p / p0, 1.0 / n);
        const double critical = std::pow(2.0 / (n + 1.0), n / (n - 1.0));
        double expect;
        if (pe / p > critical) // subsonic nozzle: v² = 2n/(n-1) p/ρ (1 - (pe/p)^((n-1)/n))
            expect = std::sqrt(2.0 * n / (n - 1.0) * p / rho * (1.0 - std::pow(pe / p, (n - 1.0) / n)));
        else // choked: the speed of sound at the throat, c*² = 2n/(n+1) p/ρ
            expect = std::sqrt(2.0 * n / (n + 1.0) * p / rho);
        EXPECT_NEAR(VentVelocity(static_cast<float>(p), static_cast<float>(pe), 0.0012f), expect, expect * 1e-4) << ratio;
    }
}

TEST(BackPressure, VentedRegionAboveAmbientLosesPressureDownToTheOutside) {
    Box b(10, 1, 1);
    b.AddOutlet(1, 0.5f);
    BPModule();
    // The change limit alone would allow a fall to 0.945 kAmb, so the last check really tests the
    // floor set by the vent at kAmb.
    GasRegions.Pressure[1] = 1.05f * kAmb;
    BPModule();
    EXPECT_EQ(b.outGas[1], 1);
    EXPECT_GT(b.outV[1], 0.0f);
    EXPECT_LT(GasRegions.Pressure[1], 1.05f * kAmb);
    EXPECT_GE(GasRegions.Pressure[1], kAmb);
}

// Gas labels equal an independent union-find over 6-connected empty open cells.
TEST(BackPressure, LabelsMatchAUnionFindOnRandomMasks) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 5; ++trial) {
        Box b(9, 7, 6);
        std::bernoulli_distribution full(0.45);
        for (int m = 1; m <= Proc.NCASTCELL; ++m) b.f[b.node(b.li[m], b.lj[m], b.lk[m])] = full(rng) ? 1.0f : 0.0f;
        std::vector<int> parent(Proc.NGRID + 1);
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](int x) {
            while (parent[x] != x) x = parent[x] = parent[parent[x]];
            return x;
        };
        auto empty = [&](int n) { return b.state[n] == 1 && b.f[n] < 0.9999f; };
        for (int n = 1; n <= Proc.NGRID; ++n) {
            if (!empty(n)) continue;
            // Looking in the three positive directions is enough, because a pair of neighbours is
            // met from its lower node.
            for (int d : {1, Proc.IMAX, Proc.IJMAX})
                if (n + d <= Proc.NGRID && empty(n + d)) parent[find(n)] = find(n + d);
        }
        std::fill(b.labels.begin(), b.labels.end(), -1);
        MarkVoidCells();
        LabelGasRegions();
        // Checks that one root maps to one label. The comparison of the counts at the end then
        // catches two separate regions that share a label.
        std::map<int, int> rootToLabel;
        int regions = 0;
        for (int n = 1; n <= Proc.NGRID; ++n) {
            if (!empty(n)) {
                EXPECT_LE(b.labels[n], 0);
                continue;
            }
            auto it = rootToLabel.find(find(n));
            if (it == rootToLabel.end()) {
                rootToLabel[find(n)] = b.labels[n];
                ++regions;
            } else {
                EXPECT_EQ(it->second, b.labels[n]);
            }
        }
        EXPECT_EQ(GasRegions.Count, regions);
    }
}

// 24 x 20 x 12 cells (every region forks) filling in random patches over six steps, with
// an outlet open to the air: the gas regions, their pressures and the cell pressures are the
// same bits on one and on eight threads.
TEST(BackPressure, OneAndEightThreadsGiveTheSameBits) {
    auto run = [](int threads) {
        omp_set_num_threads(threads);
        Box b(24, 20, 12);
        b.AddOutlet(1, 0.5f);
        std::mt19937 rng(11);
        std::bernoulli_distribution fill(0.12);
        std::vector<float> trace;
        for (int step = 0; step < 6; ++step) {
            for (int m = 1; m <= Proc.NCASTCELL; ++m) {
                float& f = b.f[b.node(b.li[m], b.lj[m], b.lk[m])];
                // A cell needs two hits to fill, 0.6 and then 1.0, so partly filled cells also
                // enter the volume sums.
                if (fill(rng)) f = std::min(1.0f, f + 0.6f);
            }
            BPModule();
            for (int r = 1; r <= GasRegions.Count; ++r) trace.push_back(GasRegions.Pressure[r]);
        }
        trace.insert(trace.end(), b.p.begin(), b.p.end());
        for (int32_t l : b.labels) trace.push_back(static_cast<float>(l));
        return trace;
    };
    const std::vector<float> one = run(1), eight = run(8);
    omp_set_num_threads(omp_get_num_procs());
    // A differing number of regions changes the trace length, so this has to hold before memcmp
    // reads both buffers over one length.
    ASSERT_EQ(one.size(), eight.size());
    EXPECT_EQ(std::memcmp(one.data(), eight.data(), one.size() * sizeof(float)), 0);
}

} // namespace
