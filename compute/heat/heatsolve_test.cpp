// Analytic checks of the heat solves: 1-D conduction against erfc, a Stefan problem against
// Neumann's solution, a composite wall at steady state, energy conservation of an insulated
// cast in its mould, and the same bits on 1 and 8 threads.
#include "compute/heat/boundary.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/farmould.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/heatkernel.h"
#include "compute/heat/heatsolve.h"
#include "compute/heat/heatstep.h"
#include "compute/heat/properties.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <omp.h>
#include <string>

namespace tn::compute {
namespace {

void Prepare(HeatHarness& h) {
    std::string log;
    SetupEnthalpyCurves(h.model, log);
}

// Enthalpy curves, cast, mould and air temperatures (°C) with their properties, and the
// solve's time step, tolerance and iteration limit.
void Start(HeatHarness& h, float cast, float mould, float air, float dt, float tolerance,
           int32_t iterations) {
    Prepare(h);
    h.SetTemperatures(cast, mould, air);
    SetIniProperties(h.model);
    h.model.S.TimeStep = dt;
    h.model.S.HeatTolerance = tolerance;
    h.model.S.HeatMaxIterations = iterations;
}

// Runs `steps` heat steps of the harness's time step.
void Steps(HeatHarness& h, int steps) {
    HeatScalars& s = h.model.S;
    for (int q = 0; q < steps; ++q) {
        HeatWS(h.model);
        s.CycleTime += s.TimeStep;
        s.StepNumber += 1;
    }
}

// The 1-D checks run along each axis of the grid: a bar of n interior nodes along axis `a`,
// one node across, whose cross widths (0.37 and 0.61 cm, in axis order) differ from each other
// and from the bar's own, so a width, stride or face taken from the wrong axis shows.
class HeatBar : public ::testing::TestWithParam<int> {
protected:
    std::unique_ptr<HeatHarness> bar;
    int a = 0;

    // The harness for n interior nodes along the axis; entities are set before MakeBar.
    HeatHarness& Make(int n, float width) {
        a = GetParam();
        int dims[3] = {3, 3, 3};
        dims[a] = n + 2;
        bar = std::make_unique<HeatHarness>(dims[0], dims[1], dims[2], width, 0, -1);
        return *bar;
    }
    std::vector<float>& Widths(int axis) { return axis == 0 ? bar->dx : axis == 1 ? bar->dy : bar->dz; }
    // Grid node of bar entry q (0-based).
    int32_t At(int q) const {
        int idx[3] = {2, 2, 2};
        idx[a] = q + 2;
        return bar->model.G.Node(idx[0], idx[1], idx[2]);
    }
    // Centre coordinate of bar entry q along the bar.
    double Centre(int q) const {
        const std::vector<float>& c = a == 0 ? bar->xc : a == 1 ? bar->yc : bar->zc;
        return c[static_cast<std::size_t>(q) + 2];
    }
    // Domain sides at the bar's two ends.
    int LowSide() const { return 2 * a + 1; }
    int HighSide() const { return 2 * a + 2; }

    void MakeBar(const std::vector<int>& entity, const std::vector<float>& width) {
        HeatHarness& h = *bar;
        HeatGrid& g = h.model.G;
        for (int32_t n = 1; n <= g.NGRID; ++n)
            h.entityOfNode[n] = 0;
        const float across[2] = {0.37f, 0.61f};
        for (int b = 0, q = 0; b < 3; ++b)
            if (b != a) {
                std::vector<float>& w = Widths(b);
                std::fill(w.begin(), w.end(), across[q++]);
            }
        for (std::size_t q = 0; q < entity.size(); ++q) {
            h.entityOfNode[At(static_cast<int>(q))] = entity[q];
            Widths(a)[q + 2] = width[q];
        }
        h.Rebuild();
    }
};

HeatEntity Solid(float rho, float cp, float k) {
    HeatEntity e;
    e.Material = 2;
    e.Density = MakeTable({20.0f}, {rho});
    e.SpecificHeat = MakeTable({20.0f}, {cp});
    e.Conductivity = MakeTable({20.0f}, {k});
    e.Viscosity = MakeTable({20.0f}, {0.0f});
    return e;
}

TEST_P(HeatBar, SemiInfiniteConductionFollowsErfc) {
    const int n = 80;
    HeatHarness& h = Make(n, 0.1f);
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    MakeBar(std::vector<int>(n, 2), std::vector<float>(n, 0.1f));
    h.SetHtc(0, 2, 1e8f);
    h.SetFace(LowSide(), 2, 100.0f);
    Start(h, 0.0f, 500.0f, 500.0f, 0.02f, 1e-8f, 500);
    Steps(h, 500);
    const double alpha = 0.08 / (7.8 * 0.12), t = 10.0;
    double worst = 0.0;
    for (int q = 0; q <= 38; ++q) {
        const double exact = 100.0 + 400.0 * std::erf(Centre(q) / (2.0 * std::sqrt(alpha * t)));
        const double got = h.temperature[At(q)] + h.model.S.ReferenceTemperature;
        worst = std::max(worst, std::fabs(got - exact));
    }
    EXPECT_LT(worst, 2.0); // 0.5 % of the step of 400 °C
}

// λ·exp(λ²)·erf(λ) = St/√π.
double NeumannLambda(double st) {
    double lo = 1e-6, hi = 5.0;
    for (int q = 0; q < 200; ++q) {
        const double mid = 0.5 * (lo + hi);
        if (mid * std::exp(mid * mid) * std::erf(mid) < st / std::sqrt(M_PI))
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

TEST_P(HeatBar, StefanFrontFollowsNeumann) {
    const int n = 100;
    HeatHarness& h = Make(n, 0.1f);
    HeatEntity& a1 = h.model.Entities[1];
    a1.Density = MakeTable({20.0f}, {2.5f});
    a1.SpecificHeat = MakeTable({20.0f}, {0.25f});
    a1.Conductivity = MakeTable({20.0f}, {0.5f});
    a1.Liquidus = 661.0f;
    a1.Solidus = 659.0f;
    a1.LatentHeat = 95.0f;
    h.model.Sf.Liquidus = 661.0f;
    h.model.Sf.Solidus = 659.0f;
    MakeBar(std::vector<int>(n, 1), std::vector<float>(n, 0.1f));
    h.SetHtc(0, 1, 1e8f);
    h.SetFace(LowSide(), 2, 400.0f);
    Start(h, 661.5f, 0.0f, 661.5f, 0.05f, 1e-8f, 500);
    Steps(h, 400);
    // Front: where the solid fraction crosses 0.5.
    double front = -1.0;
    for (int q = 0; q + 1 < n; ++q) {
        const float f0 = h.solidFraction[h.gridToCell[At(q)]];
        const float f1 = h.solidFraction[h.gridToCell[At(q + 1)]];
        if (f0 >= 0.5f && f1 < 0.5f) {
            front = Centre(q) + (f0 - 0.5) / (f0 - f1) * (Centre(q + 1) - Centre(q));
            break;
        }
    }
    const double st = 0.25 * (660.0 - 400.0) / 95.0, alpha = 0.5 / (2.5 * 0.25), t = 20.0;
    const double exact = 2.0 * NeumannLambda(st) * std::sqrt(alpha * t);
    ASSERT_GT(front, 0.0);
    EXPECT_NEAR(front, exact, 0.03 * exact) << front << " vs " << exact;
}

TEST_P(HeatBar, CompositeWallIsPiecewiseLinearWithTheSeriesFlux) {
    // Three materials on a graded mesh, an interface coefficient between the first two.
    std::vector<int> ent;
    std::vector<float> w;
    for (int q = 0; q < 18; ++q) {
        ent.push_back(q < 6 ? 2 : q < 12 ? 3 : 4);
        w.push_back(0.1f + 0.02f * static_cast<float>(q));
    }
    HeatHarness& h = Make(18, 0.1f);
    h.model.Entities.resize(5);
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    h.model.Entities[3] = Solid(2.7f, 0.22f, 0.5f);
    h.model.Entities[4] = Solid(1.5f, 0.25f, 0.02f);
    MakeBar(ent, w);
    h.SetHtc(0, 2, 1e8f);
    h.SetHtc(0, 4, 1e8f);
    h.SetHtc(2, 3, 0.05f);
    h.SetHtc(3, 4, 1e8f);
    h.SetFace(LowSide(), 2, 500.0f);
    h.SetFace(HighSide(), 2, 100.0f);
    Start(h, 0.0f, 300.0f, 300.0f, 1e5f, 1e-9f, 2000);
    Steps(h, 300);
    const float k[5] = {0, 0, 0.08f, 0.5f, 0.02f};
    // Resistance from the low face to each node centre, and in all.
    double r = 1e-8, total = 0.0;
    std::vector<double> atCentre(18);
    for (int q = 0; q < 18; ++q) {
        if (q > 0 && ent[q] != ent[q - 1]) r += ent[q] == 3 ? 1.0 / 0.05 : 1e-8;
        r += 0.5 * w[q] / k[ent[q]];
        atCentre[q] = r;
        r += 0.5 * w[q] / k[ent[q]];
    }
    total = r + 1e-8;
    const double flux = 400.0 / total;
    for (int q = 0; q < 18; ++q) {
        const double want = 500.0 - flux * atCentre[q];
        const double got = h.temperature[At(q)] + h.model.S.ReferenceTemperature;
        EXPECT_NEAR(got, want, 0.05) << q;
    }
}

TEST_P(HeatBar, BodiesInContactMeetAtTheEffusivityMean) {
    // Two semi-infinite bodies at 500 and 100 °C with a large interface coefficient: the
    // interface stays at (e1·T1 + e2·T2)/(e1 + e2), e = √(kρc), until the heat reaches the ends.
    const int n = 200;
    const float w = 0.02f;
    HeatHarness& h = Make(n, w);
    h.model.Entities.resize(4);
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    h.model.Entities[3] = Solid(2.7f, 0.22f, 0.5f);
    std::vector<int> ent(n);
    for (int q = 0; q < n; ++q)
        ent[q] = q < n / 2 ? 2 : 3;
    MakeBar(ent, std::vector<float>(n, w));
    h.SetHtc(2, 3, 1e8f);
    Prepare(h);
    h.SetTemperatures(0.0f, 0.0f, 0.0f);
    const float tref = h.model.S.ReferenceTemperature;
    for (int q = 0; q < n; ++q)
        h.temperature[At(q)] = (ent[q] == 2 ? 500.0f : 100.0f) - tref;
    SetIniProperties(h.model);
    h.model.S.TimeStep = 0.0025f;
    h.model.S.HeatTolerance = 1e-9f;
    h.model.S.HeatMaxIterations = 500;
    Steps(h, 100);
    // Interface temperature from the two face nodes by continuity of the flux.
    const int32_t ia = At(n / 2 - 1), ib = At(n / 2);
    const double ga = 0.08 / (0.5 * w), gb = 0.5 / (0.5 * w);
    const double ti = (ga * (h.temperature[ia] + tref) + gb * (h.temperature[ib] + tref)) / (ga + gb);
    const double e1 = std::sqrt(0.08 * 7.8 * 0.12), e2 = std::sqrt(0.5 * 2.7 * 0.22);
    const double want = (e1 * 500.0 + e2 * 100.0) / (e1 + e2);
    EXPECT_NEAR(ti, want, 4.0) << ti;
    // The far ends have not moved yet.
    EXPECT_NEAR(h.temperature[At(0)] + tref, 500.0f, 1.0f);
    EXPECT_NEAR(h.temperature[At(n - 1)] + tref, 100.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Axes, HeatBar, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(1, "xyz"[i.param]);
                         });

// Cast block 4..7 mushy at 590 °C in a mould at 500 °C, every face adiabatic, on a grid of
// 9 × 10 × 11 nodes graded differently along x, y and z.
struct Insulated : ::testing::Test {
    HeatHarness h{9, 10, 11, 1.0f, 4, 7};
    Insulated() {
        for (std::size_t i = 0; i < h.dx.size(); ++i)
            h.dx[i] = 0.8f + 0.05f * static_cast<float>(i);
        for (std::size_t j = 0; j < h.dy.size(); ++j)
            h.dy[j] = 1.3f - 0.06f * static_cast<float>(j);
        for (std::size_t k = 0; k < h.dz.size(); ++k)
            h.dz[k] = 0.5f + 0.09f * static_cast<float>(k % 5);
        h.Rebuild();
    }
    double Volume(int i, int j, int k) const { return double(h.dx[i]) * h.dy[j] * h.dz[k]; }
    void SetUp() override {
        h.model.Entities[1].Density = MakeTable({20.0f}, {2.5f});
        h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
        h.SetHtc(1, 2, 0.1f);
        Prepare(h);
        h.SetTemperatures(590.0f, 500.0f, 20.0f);
        for (int32_t n = 1; n <= h.model.G.NGRID; ++n)
            if (h.gridToCell[n] != 0) UpdateCellProperties(h.model, n);
        SetIniProperties(h.model);
        h.model.S.TimeStep = 0.5f;
        h.model.S.CycleTime = 0.0f;
        h.model.S.StepNumber = 1;
        h.model.S.HeatIterationTotal = 0;
        h.model.S.HeatTolerance = 1e-9f;
        h.model.S.HeatMaxIterations = 500;
    }
    void Jacobi() {
        HeatScalars& s = h.model.S;
        s.SolidificationOnly = 0;
        s.RunMode = 3;
        s.FillingFinished = 0;
    }
};

TEST_F(Insulated, ImplicitAndJacobiKeepTheHeat) {
    for (bool jacobi : {false, true}) {
        HeatHarness& hh = h;
        if (jacobi) {
            SetUp();
            Jacobi();
        }
        const double before = hh.TotalHeat();
        Steps(hh, 10);
        const double after = hh.TotalHeat();
        EXPECT_NEAR(after / before, 1.0, 2e-6) << (jacobi ? "Jacobi" : "implicit");
        // Heat moved: the cast cooled, the mould warmed.
        const int32_t c = hh.model.G.Node(4, 4, 4), d = hh.model.G.Node(3, 4, 4);
        EXPECT_LT(hh.temperature[c] + hh.model.S.ReferenceTemperature, 590.0f);
        EXPECT_GT(hh.temperature[d] + hh.model.S.ReferenceTemperature, 500.0f);
    }
}

// Long steps at the default criterion: the mushy cast's iteration stops well before its
// answer, so whatever the stop leaves undone must not show as heat lost or gained. The
// cast gives its heat to the mould; the total stays, and the cast's temperature after the
// steps agrees with the same steps solved to a tight criterion.
TEST_F(Insulated, LongStepsAtTheDefaultCriterionKeepTheHeatOfTheMushyCast) {
    const int32_t centre = h.model.G.Node(5, 5, 5);
    float converged = 0.0f;
    for (float tolerance : {1e-6f, 0.01f}) {
        SetUp();
        h.model.S.TimeStep = 20.0f;
        h.model.S.HeatTolerance = tolerance;
        h.model.S.HeatMaxIterations = 2000;
        const double before = h.TotalHeat();
        Steps(h, 5);
        EXPECT_NEAR(h.TotalHeat() / before, 1.0, 5e-4) << "criterion " << tolerance;
        const float t = h.temperature[centre] + h.model.S.ReferenceTemperature;
        EXPECT_LT(t, 585.0f);
        if (tolerance < 1e-3f)
            converged = t;
        else
            EXPECT_NEAR(t, converged, 0.02f * (590.0f - converged)) << "criterion " << tolerance;
    }
}

TEST_F(Insulated, ExothermAddsItsReleaseForEachBurningStep) {
    // Two mould nodes are an exothermic sleeve: 0.5 cal/cm³/s for a burn time of 1 s.
    h.model.Entities.push_back(Solid(1.2f, 0.3f, 0.01f));
    const int32_t a = h.model.G.Node(2, 2, 2), b = h.model.G.Node(2, 3, 2);
    h.entityOfNode[a] = h.entityOfNode[b] = 3;
    h.Rebuild();
    h.SetHtc(1, 2, 0.1f);
    SetUp();
    ExothermEntity x;
    x.Entity = 3;
    x.Kind = 0;
    x.Heat = MakeTable({0.0f}, {0.5f}, -1e-10f);
    x.IgnitionTemperature = 100.0f;
    x.BurnTime = 1.0f;
    x.Nodes = {a, b};
    x.IgnitionTime = {-1.0f, -1.0f};
    h.model.Exotherms.push_back(x);
    h.model.S.TimeStep = 0.25f;
    const double before = h.TotalHeat();
    Steps(h, 12);
    // Released at CycleTime 0, 0.25, …, 1.0 (the burn time's end included): 5 steps.
    const double added = 5 * 0.25 * 0.5 * (Volume(2, 2, 2) + Volume(2, 3, 2));
    EXPECT_NEAR(h.TotalHeat() - before, added, 2e-6 * before);
    EXPECT_EQ(h.model.Exotherms[0].IgnitionTime[0], 0.0f);
}

TEST_F(Insulated, OneAndEightThreadsGiveTheSameBits) {
    const int threads = omp_get_max_threads();
    // The team's path even on this small grid.
    const ScopedTeamMinCells team(0);
    std::vector<float> t1, f1, t8, f8;
    int it1 = 0, it8 = 0;
    for (bool jacobi : {false, true}) {
        for (int nt : {1, 8}) {
            SetUp();
            if (jacobi) Jacobi();
            omp_set_num_threads(nt);
            Steps(h, 6);
            (nt == 1 ? t1 : t8) = h.temperature;
            (nt == 1 ? f1 : f8) = h.solidFraction;
            (nt == 1 ? it1 : it8) = h.model.S.HeatIterationTotal;
        }
        EXPECT_EQ(t1, t8);
        EXPECT_EQ(f1, f8);
        EXPECT_EQ(it1, it8);
    }
    omp_set_num_threads(threads);
}

// The implicit sweeps run slab by slab over colour lists in plane order; lists in any other
// order take two whole half-sweeps. Both give the same temperatures (the change sums differ
// only in their rounding).
TEST_F(Insulated, ColourListsOutOfPlaneOrderGiveTheSameTemperatures) {
    const ScopedTeamMinCells team(0);
    std::vector<float> inOrder;
    for (bool reversed : {false, true}) {
        SetUp();
        if (reversed)
            for (auto* v : {&h.redI, &h.redJ, &h.redK, &h.blackI, &h.blackJ, &h.blackK})
                std::reverse(v->begin() + 1, v->end());
        Steps(h, 6);
        if (!reversed) inOrder = h.temperature;
    }
    ASSERT_EQ(inOrder.size(), h.temperature.size());
    for (std::size_t n = 0; n < inOrder.size(); ++n)
        ASSERT_NEAR(h.temperature[n], inOrder[n], 1e-3f) << n;
}

// Before, a NaN temperature ran every solve to its iteration limit and the run wrote NaN
// frames on. Now the solve's residual ends the run, naming the first such node (k, j, i order).
TEST_F(Insulated, ANonFiniteTemperatureEndsTheRunNamingItsFirstNode) {
    for (bool jacobi : {false, true}) {
        SetUp();
        if (jacobi) Jacobi();
        const HeatGrid& g = h.model.G;
        h.temperature[g.Node(2, 2, 8)] = std::numeric_limits<float>::infinity();
        h.temperature[g.Node(5, 6, 5)] = std::numeric_limits<float>::quiet_NaN();
        try {
            Steps(h, 1);
            ADD_FAILURE() << (jacobi ? "Jacobi" : "implicit") << ": no fault";
        } catch (const RunDiverged& e) {
            EXPECT_EQ(e.quantity(), "temperature");
            EXPECT_EQ(e.i() * 100 + e.j() * 10 + e.k(), 565)
                << (jacobi ? "Jacobi: " : "implicit: ") << e.what();
        }
    }
}

// Melt moving through a cast block of 4 × 5 × 6 nodes (i 2..5, j 2..6, k 2..7) graded
// differently along x, y and z, with velocity components along all three axes. Conduction is
// all but off, so what the heat solve does to the block is advection alone.
struct MovingMelt : ::testing::Test {
    HeatHarness h{7, 8, 9, 1.0f, 0, -1};
    static constexpr int kLast[3] = {5, 6, 7};

    MovingMelt() {
        h.dx = {0, 0.6f, 0.6f, 0.35f, 0.9f, 0.5f, 0.75f, 0.75f, 0};
        h.dy = {0, 0.45f, 0.45f, 0.8f, 0.3f, 1.1f, 0.55f, 0.65f, 0.65f, 0};
        h.dz = {0, 0.7f, 0.7f, 0.4f, 1.2f, 0.5f, 0.85f, 0.3f, 0.95f, 0.95f, 0};
        HeatGrid& g = h.model.G;
        for (int k = 2; k <= 8; ++k)
            for (int j = 2; j <= 7; ++j)
                for (int i = 2; i <= 6; ++i)
                    h.entityOfNode[g.Node(i, j, k)] = i <= kLast[0] && j <= kLast[1] && k <= kLast[2] ? 1 : 2;
        h.model.Entities[1].Conductivity = MakeTable({20.0f}, {1e-12f});
        h.Rebuild();
    }
    const std::vector<float>& Widths(int a) const { return a == 0 ? h.dx : a == 1 ? h.dy : h.dz; }
    int32_t Stride(int a) const { return a == 0 ? 1 : a == 1 ? h.model.G.IMAX : h.model.G.IJMAX; }
    std::vector<float>& Velocity(int a) { return a == 0 ? h.velU : a == 1 ? h.velV : h.velW; }
    bool Cast(int32_t n) const { return h.entityOfNode[n] == 1; }

    // Liquid melt between 700 and 900 °C, a different temperature in every node.
    void Start(float u, float v, float w) {
        Prepare(h);
        h.SetTemperatures(700.0f, 300.0f, 20.0f);
        const HeatGrid& g = h.model.G;
        for (int k = 2; k <= kLast[2]; ++k)
            for (int j = 2; j <= kLast[1]; ++j)
                for (int i = 2; i <= kLast[0]; ++i)
                    h.temperature[g.Node(i, j, k)] +=
                        static_cast<float>((7 * i + 13 * j * j + 29 * k + 3 * i * k) % 200);
        std::fill(h.velU.begin(), h.velU.end(), u);
        std::fill(h.velV.begin(), h.velV.end(), v);
        std::fill(h.velW.begin(), h.velW.end(), w);
        SetIniProperties(h.model);
        HeatScalars& s = h.model.S;
        s.RunMode = 3;
        s.SolidificationOnly = 0;
        s.TimeStep = 0.05f;
        s.HeatTolerance = 1e-9f;
        s.HeatMaxIterations = 500;
    }
};

// The convective coefficients of one node, central and upwind, against the face capacities
// (interpolated by the widths), fill fractions and face velocities of its six neighbours.
TEST_F(MovingMelt, CoefficientsOfTheSixFacesTakeEachAxisWidthsAndVelocities) {
    Start(0.0f, 0.0f, 0.0f);
    HeatGrid& g = h.model.G;
    const int idx[3] = {3, 4, 5};
    const int32_t n = g.Node(idx[0], idx[1], idx[2]);
    float* F = h.fluidFraction.data();
    float* C = h.capacity.data();
    // Distinct fractions, capacities and velocities, both signs.
    const float frac[6] = {0.9f, 0.5f, 0.7f, 0.35f, 0.6f, 0.8f},
                cap[6] = {0.7f, 0.9f, 0.55f, 1.2f, 0.65f, 1.05f};
    const float lowVel[3] = {4.0f, -3.0f, 2.5f}, ownVel[3] = {-6.0f, 5.0f, 1.5f};
    F[h.gridToCell[n]] = 0.95f;
    C[n] = 0.8f;
    for (int a = 0; a < 3; ++a) {
        const int32_t lo = n - Stride(a), hi = n + Stride(a);
        F[h.gridToCell[lo]] = frac[2 * a];
        F[h.gridToCell[hi]] = frac[2 * a + 1];
        C[lo] = cap[2 * a];
        C[hi] = cap[2 * a + 1];
        Velocity(a)[h.gridToCell[lo]] = lowVel[a];
        Velocity(a)[h.gridToCell[n]] = ownVel[a];
    }
    h.RefreshFluidList();
    for (float scheme : {0.4999f, 0.5f}) {
        h.model.S.ConvectionScheme = scheme;
        SetFD(h.model);
        const int32_t c = h.gridToCell[n];
        const float got[6] = {h.coefW[c], h.coefE[c], h.coefS[c], h.coefN[c], h.coefB[c], h.coefT[c]};
        for (int a = 0; a < 3; ++a) {
            const std::vector<float>& d = Widths(a);
            const int x = idx[a];
            const int32_t lo = n - Stride(a), hi = n + Stride(a);
            const double cLo = (C[lo] * d[x] + C[n] * d[x - 1]) / (d[x - 1] + d[x]);
            const double cHi = (C[hi] * d[x] + C[n] * d[x + 1]) / (d[x + 1] + d[x]);
            const double phiLo = cLo * 0.95 * frac[2 * a] * lowVel[a] / d[x];
            const double phiHi = cHi * 0.95 * frac[2 * a + 1] * ownVel[a] / d[x];
            const double wantLo = scheme < 0.5f ? 0.5 * phiLo : std::max(phiLo, 0.0);
            const double wantHi = scheme < 0.5f ? -0.5 * phiHi : std::max(-phiHi, 0.0);
            EXPECT_NEAR(got[2 * a], wantLo, 1e-5 * (1.0 + std::fabs(wantLo)))
                << "xyz"[a] << " low " << scheme;
            EXPECT_NEAR(got[2 * a + 1], wantHi, 1e-5 * (1.0 + std::fabs(wantHi)))
                << "xyz"[a] << " high " << scheme;
        }
    }
}

// One step of upwind advection through the implicit and the Jacobi solve: with the velocities
// all positive each node takes heat from its three lower neighbours only, so the new field
// follows node by node in increasing i, j, k from Cm·T − H0 = dt·Σ a·(T_nb − T).
class MovingMeltSolve : public MovingMelt, public ::testing::WithParamInterface<bool> {};

TEST_P(MovingMeltSolve, UpwindStepTakesHeatFromTheThreeLowerNeighbours) {
    const bool implicit = GetParam();
    Start(3.0f, 5.0f, 2.0f);
    HeatScalars& s = h.model.S;
    s.ConvectionScheme = 1.0f;
    s.FillingFinished = implicit ? 1 : 0;
    s.AirInCastTemperature = implicit ? 1 : 0;
    const std::vector<float> before = h.temperature;
    HeatWS(h.model);
    EXPECT_EQ(s.HeatImplicitness, implicit ? 1.0f : 0.0f);
    // The heat content of the step's start H0 = C0·T0 and the capacity the solve leaves C,
    // so that C·T is the node's new heat content: C0 makes the advection coefficients.
    const std::vector<float>& C = h.capacity;
    std::vector<double> C0(C.size(), 0.0);
    for (std::size_t q = 0; q < C.size(); ++q)
        if (before[q] != 0.0f) C0[q] = double(h.enthalpy[q]) / before[q];
    const HeatGrid& g = h.model.G;
    const float vel[3] = {3.0f, 5.0f, 2.0f};
    const double dt = s.TimeStep;
    std::vector<double> want(before.begin(), before.end());
    double moved = 0.0;
    for (int k = 2; k <= kLast[2]; ++k)
        for (int j = 2; j <= kLast[1]; ++j)
            for (int i = 2; i <= kLast[0]; ++i) {
                const int32_t n = g.Node(i, j, k);
                const int idx[3] = {i, j, k};
                double sumA = 0.0, sumAT = 0.0;
                for (int a = 0; a < 3; ++a) {
                    const int32_t lo = n - Stride(a);
                    if (!Cast(lo)) continue;
                    const std::vector<float>& d = Widths(a);
                    const int x = idx[a];
                    const double face = (C0[lo] * d[x] + C0[n] * d[x - 1]) / (d[x - 1] + d[x]);
                    const double coef = face * vel[a] / d[x];
                    sumA += coef;
                    sumAT += coef * want[lo];
                }
                want[n] = (h.enthalpy[n] + dt * sumAT) / (C[n] + dt * sumA);
                moved = std::max(moved, std::fabs(want[n] - before[n]));
                EXPECT_NEAR(h.temperature[n], want[n], 2e-3) << i << " " << j << " " << k;
            }
    EXPECT_GT(moved, 20.0); // the melt really carried heat
}

INSTANTIATE_TEST_SUITE_P(Solves, MovingMeltSolve, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "Implicit" : "Jacobi";
                         });

// The red/black sweeps over lists in plane order run in grid order from the grid's arrays
// where the links are plain and on entries prepared once per solve elsewhere; node by node they
// must give the same bits. Melt carried by the flow, a mould, mushy cast nodes and an empty cast
// node whose air is solved with the rest, in the plain and the kinetics solve, on a team of
// three; with the lists in grid order, and reversed within each plane (no grid-order sweep:
// every node on prepared entries).
TEST_F(MovingMelt, PreparedSweepsGiveTheBitsOfTheNodeByNodeSweeps) {
    const int threads = omp_get_max_threads();
    const ScopedTeamMinCells team(0);
    omp_set_num_threads(3);
    // Each plane's entries in reverse order (the lists run in plane order either way).
    auto reverseWithinPlanes = [](std::vector<int32_t>& li, std::vector<int32_t>& lj, const std::vector<int32_t>& lk) {
        std::size_t a = 1;
        while (a < lk.size()) {
            std::size_t b = a;
            while (b < lk.size() && lk[b] == lk[a])
                ++b;
            std::reverse(li.begin() + std::ptrdiff_t(a), li.begin() + std::ptrdiff_t(b));
            std::reverse(lj.begin() + std::ptrdiff_t(a), lj.begin() + std::ptrdiff_t(b));
            a = b;
        }
    };
    for (bool reversed : {false, true})
        for (int32_t mtsk : {0, 1}) {
            std::vector<float> t[2], cm[2], fs[2];
            int32_t iterations[2] = {0, 0};
            for (int perNode : {0, 1}) {
                Start(3.0f, -2.0f, 4.0f);
                if (reversed) {
                    reverseWithinPlanes(h.redI, h.redJ, h.redK);
                    reverseWithinPlanes(h.blackI, h.blackJ, h.blackK);
                }
                HeatGrid& g = h.model.G;
                for (int i = 2; i <= 4; ++i)
                    h.temperature[g.Node(i, 3, 4)] = 590.0f - h.model.S.ReferenceTemperature;
                const int32_t empty = g.Node(3, 5, 3);
                h.fluidFraction[h.gridToCell[empty]] = 0.0f;
                h.wetFlag[h.gridToCell[empty]] = 0;
                h.temperature[empty] = 100.0f - h.model.S.ReferenceTemperature;
                SetIniProperties(h.model);
                HeatScalars& s = h.model.S;
                s.FillingFinished = 1;
                s.AirInCastTemperature = 1;
                s.MtskModel = mtsk;
                s.HeatTolerance = 1e-6f;
                s.HeatIterationTotal = 0;
                h.model.Hooks.CalMicroStructure = [](HeatModel&) {};
                h.model.W.PerNodeSweeps = perNode == 1;
                Steps(h, 3);
                t[perNode] = h.temperature;
                cm[perNode] = h.capacity;
                fs[perNode] = h.solidFraction;
                iterations[perNode] = s.HeatIterationTotal;
                if (perNode == 0) {
                    const std::vector<uint8_t>& planes = h.model.W.RedGridPlane;
                    const bool grid = std::any_of(planes.begin(), planes.end(), [](uint8_t p) { return p != 0; });
                    EXPECT_EQ(grid, !reversed) << "mtsk " << mtsk;
                }
            }
            const std::string where = std::string(reversed ? "reversed" : "grid order") + ", mtsk " +
                                      std::to_string(mtsk);
            EXPECT_EQ(t[0], t[1]) << where;
            EXPECT_EQ(cm[0], cm[1]) << where;
            EXPECT_EQ(fs[0], fs[1]) << where;
            EXPECT_EQ(iterations[0], iterations[1]) << where;
            EXPECT_GT(iterations[0], 3) << where;
        }
    omp_set_num_threads(threads);
}

// A cast block in a sand mould, graded along x, y and z, cooling from a field of many
// temperatures: most of the mould's rows are assembled and swept whole in grid order
// (vectorised), the rest of the nodes one by one and on prepared entries; node by node the
// steps must give the same bits, in the implicit solve and in the Jacobi solve of the filling
// steps.
TEST(HeatSolve, GridOrderSweepsGiveTheBitsOfTheNodeByNodeSweeps) {
    const int threads = omp_get_max_threads();
    const ScopedTeamMinCells team(0);
    omp_set_num_threads(3);
    for (bool jacobi : {false, true}) {
        SCOPED_TRACE(jacobi ? "Jacobi" : "implicit");
        std::vector<float> t[2], cm[2];
        int32_t iterations[2] = {0, 0};
        for (int perNode : {0, 1}) {
            auto h = BenchBlock(12);
            for (std::size_t a = 1; a + 1 < h->dx.size(); ++a)
                h->dx[a] = 0.15f + 0.02f * float(a % 5);
            for (std::size_t a = 1; a + 1 < h->dy.size(); ++a)
                h->dy[a] = 0.3f - 0.015f * float(a % 7);
            for (std::size_t a = 1; a + 1 < h->dz.size(); ++a)
                h->dz[a] = 0.2f + 0.03f * float(a % 3);
            HeatModel& m = h->model;
            for (int32_t n = 1; n <= m.G.NGRID; ++n)
                h->temperature[std::size_t(n)] += float((37 * n) % 101);
            SetIniProperties(m);
            m.S.HeatMaxIterations = 8;
            m.W.PerNodeSweeps = perNode == 1;
            if (jacobi) {
                m.S.SolidificationOnly = 0;
                m.S.RunMode = 3;
                m.S.FillingFinished = 0;
            }
            for (int step = 0; step < 3; ++step) {
                m.S.HeatStepFactor = 10.0f;
                HeatWS(m);
                iterations[perNode] += m.S.HeatIterations;
            }
            t[perNode] = h->temperature;
            cm[perNode] = h->capacity;
        }
        EXPECT_EQ(t[0], t[1]);
        EXPECT_EQ(cm[0], cm[1]);
        EXPECT_EQ(iterations[0], iterations[1]);
    }
    omp_set_num_threads(threads);
}

TEST(HeatSolve, IsolatedNodeReachesBOverTheDiagonalInOneSweep) {
    // θ = ω = 1 and no neighbour coefficients: T = b/(Cm − D·dt).
    HeatHarness h{5, 5, 5, 1.0f, 3, 3};
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    Prepare(h);
    h.SetTemperatures(300.0f, 300.0f, 20.0f);
    SetIniProperties(h.model);
    HeatScalars& s = h.model.S;
    s.TimeStep = 2.0f;
    s.RunMode = 4;
    std::fill(h.htcX.begin(), h.htcX.end(), 0.0f);
    std::fill(h.htcY.begin(), h.htcY.end(), 0.0f);
    std::fill(h.htcZ.begin(), h.htcZ.end(), 0.0f);
    std::fill(h.source.begin(), h.source.end(), 0.0f);
    std::fill(h.diagonal.begin(), h.diagonal.end(), 0.0f);
    const int32_t n = h.model.G.Node(2, 2, 2);
    h.diagonal[n] = -0.01f;
    h.source[n] = 0.3f;
    for (int32_t q = 1; q <= h.model.G.NGRID; ++q)
        h.enthalpy[q] = h.capacity[q] * h.temperature[q];
    SetHeatWS(h.model);
    const float b = h.source[n];
    EXPECT_FLOAT_EQ(b, (0.3f) * 2.0f + h.enthalpy[n]);
    CalHeatWS_OMP(h.model);
    EXPECT_FLOAT_EQ(h.temperature[n], b / (h.capacity[n] + 0.01f * 2.0f));
}

TEST(HeatSolve, ActiveNodesEmptyCastAndVolumeGates) {
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    Prepare(h);
    h.SetTemperatures(700.0f, 300.0f, 20.0f);
    SetIniProperties(h.model);
    HeatScalars& s = h.model.S;
    s.TimeStep = 0.5f;
    const int32_t n = h.model.G.Node(4, 4, 4);
    h.fluidFraction[h.gridToCell[n]] = 0.0f;
    Steps(h, 1);
    EXPECT_EQ(h.active[n], 0); // an empty cast node waits for the air routines
    EXPECT_EQ(h.active[n + 1], 1);
    EXPECT_EQ(h.active[1], 0); // air
    s.AirInCastTemperature = 1;
    Steps(h, 1);
    EXPECT_EQ(h.active[n], 1);
    // The cast is a volume gate: its filled nodes are held at the inflow temperature.
    h.model.Entities[1].Type = 16;
    h.model.Ch.GateEntityCount = 1;
    h.model.Ch.GateEntity = {0, 1};
    h.model.Ch.GateInflow = {PropertyTable{}, MakeTable({0.0f}, {650.0f}, -1e-10f)};
    Steps(h, 1);
    EXPECT_FLOAT_EQ(h.temperature[n + 1] + s.ReferenceTemperature, 650.0f);
    EXPECT_EQ(h.active[n + 1], 0);
    EXPECT_EQ(h.active[n], 1); // the empty one is not filled: not held
}

TEST(HeatSolve, StopRules) {
    // A step already at rest: the residual is 0 at once, one iteration.
    HeatHarness h{6, 6, 6, 1.0f, 3, 4};
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    h.model.Entities[1].Density = MakeTable({20.0f}, {2.5f});
    Prepare(h);
    h.SetTemperatures(300.0f, 300.0f, 20.0f);
    SetIniProperties(h.model);
    h.model.S.TimeStep = 1.0f;
    Steps(h, 1);
    EXPECT_EQ(h.model.S.HeatIterations, 1);
    EXPECT_EQ(h.model.S.HeatSolveMet, 1);
    // No sweep at all with a maximum below 1.
    h.model.S.HeatMaxIterations = 0;
    h.SetTemperatures(700.0f, 300.0f, 20.0f);
    Steps(h, 1);
    EXPECT_EQ(h.model.S.HeatIterations, 1);
    // A maximum that is reached ends with maximum + 1 (one sweep: still far above the floor).
    h.model.S.HeatMaxIterations = 1;
    h.model.S.HeatTolerance = 0.0f;
    h.SetTemperatures(700.0f, 300.0f, 20.0f);
    Steps(h, 1);
    EXPECT_EQ(h.model.S.HeatIterations, 2);
    EXPECT_EQ(h.model.S.HeatSolveMet, 0); // the limit, not the tolerance, ended it
    // A criterion of 0 no residual meets: the sweeps stop, converged, at the floor single
    // precision sets, long before a generous limit.
    h.model.S.HeatMaxIterations = 1000;
    h.SetTemperatures(700.0f, 300.0f, 20.0f);
    Steps(h, 1);
    EXPECT_GT(h.model.S.HeatResidualFloor, 0.0);
    EXPECT_EQ(h.model.S.HeatSolveMet, 1);
    EXPECT_LT(h.model.S.HeatIterations, 200);
    // Jacobi: nothing wetted gives r = 0 and one sweep.
    h.model.S.HeatMaxIterations = 50;
    h.model.S.SolidificationOnly = 0;
    h.model.S.RunMode = 3;
    std::fill(h.wetFlag.begin(), h.wetFlag.end(), int16_t{0});
    Steps(h, 1);
    EXPECT_EQ(h.model.S.HeatIterations, 1);
}

// A cast block (a HeatHarness{28, 25, 23, 0.5f, 10, 14}) in sand, graded along x, y and z,
// started for filling steps with the solve's tolerance and the far mould's.
void StartCastInSand(HeatHarness& h, float tolerance, float farTolerance) {
    for (std::size_t i = 0; i < h.dx.size(); ++i)
        h.dx[i] = 0.45f + 0.01f * static_cast<float>(i);
    for (std::size_t j = 0; j < h.dy.size(); ++j)
        h.dy[j] = 0.6f - 0.008f * static_cast<float>(j);
    for (std::size_t k = 0; k < h.dz.size(); ++k)
        h.dz[k] = 0.5f + 0.03f * static_cast<float>(k % 4);
    h.Rebuild();
    h.model.Entities[2] = Solid(1.6f, 0.25f, 0.0025f); // sand
    h.SetHtc(1, 2, 0.05f);
    Start(h, 700.0f, 25.0f, 20.0f, 0.004f, tolerance, 100);
    HeatScalars& s = h.model.S;
    s.SolidificationOnly = 0;
    s.RunMode = 3;
    s.FillingFinished = 0;
    s.FarMouldTolerance = farTolerance;
    StartFarMould(h.model.W);
}

// Filling steps of a liquid cast block in a much larger sand mould (Fourier number about 1e-3 a
// step in the sand), graded differently along x, y and z: the far mould is held and solved at
// an interval, and every node ends within a few times the tolerance of a run that solves
// every node every step, with the heat kept.
TEST(FarMould, HeldMouldStaysWithinItsToleranceOfSolvingEveryNode) {
    auto run = [](float tolerance, int steps, std::vector<float>& temperature, double& heat, HeatWork& work) {
        HeatHarness h{28, 25, 23, 0.5f, 10, 14};
        StartCastInSand(h, 1e-4f, tolerance);
        Steps(h, steps);
        temperature = h.temperature;
        heat = h.TotalHeat();
        work = h.model.W;
    };
    // 191 steps end on a solve of the far nodes (intervals 2, 4, ..., 32 from the second step).
    constexpr int kSteps = 1 + 2 + 4 + 8 + 16 + 32 * 5;
    std::vector<float> every, held;
    double heatEvery = 0.0, heatHeld = 0.0;
    HeatWork wEvery, wHeld;
    run(0.0f, kSteps, every, heatEvery, wEvery);
    run(0.01f, kSteps, held, heatHeld, wHeld);
    EXPECT_EQ(wEvery.FarHeldNodeSteps, 0);
    EXPECT_EQ(wHeld.FarInterval, kFarMaxInterval);
    ASSERT_GT(wHeld.FarNodeSteps, 0);
    EXPECT_GT(static_cast<double>(wHeld.FarHeldNodeSteps) / static_cast<double>(wHeld.FarNodeSteps), 0.4);
    float worst = 0.0f;
    for (std::size_t n = 1; n < every.size(); ++n)
        worst = std::max(worst, std::fabs(held[n] - every[n]));
    EXPECT_LT(worst, 0.05f);
    EXPECT_NEAR(heatHeld / heatEvery, 1.0, 1e-6);
    // A far node touches only mould and the domain's faces.
    HeatHarness probe{28, 25, 23, 0.5f, 10, 14};
    const HeatGrid& g = probe.model.G;
    int64_t far = 0, atFace = 0;
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                if (wHeld.FarNode[static_cast<std::size_t>(n)] == 0) continue;
                ++far;
                const bool face = i == 2 || j == 2 || k == 2 || i == g.IMAX - 1 || j == g.JMAX - 1 || k == g.KMAX - 1;
                atFace += face ? 1 : 0;
                if (face) continue;
                for (int32_t d : {1, g.IMAX, g.IJMAX})
                    for (int32_t nb : {n - d, n + d})
                        EXPECT_EQ(probe.entityOfNode[static_cast<std::size_t>(nb)], 2) << "far node " << n;
            }
    EXPECT_GT(atFace, 0);
    EXPECT_EQ(far, wHeld.FarCount);
    EXPECT_GT(far, 0);
}

// The block on a team of three, filling: a third of the cast cells wet at the start and another
// third every eight steps (the dry ones take the air's solve), and heat flowing in through the
// x- face. On the steps that hold the far mould the face pass clears the sources and diagonals,
// and the solve copies the previous iterate, only over the rows' spans of the nodes that solve
// reads and changes; the node-by-node reference does both in full. They must give the same bits.
TEST(FarMould, HoldingStepsGiveTheBitsOfTheNodeByNodeSweeps) {
    const int threads = omp_get_max_threads();
    const ScopedTeamMinCells team(0);
    omp_set_num_threads(3);
    std::vector<float> t[2];
    int64_t held[2] = {0, 0};
    int32_t iterations[2] = {0, 0};
    constexpr int kSteps = 1 + 2 + 4 + 8 + 16;
    for (int perNode : {0, 1}) {
        HeatHarness h{28, 25, 23, 0.5f, 10, 14};
        h.SetFace(1, 3, 40.0f);
        StartCastInSand(h, 1e-6f, 0.01f);
        HeatScalars& s = h.model.S;
        s.AirInCastTemperature = 1;
        s.HeatIterationTotal = 0;
        h.model.W.PerNodeSweeps = perNode == 1;
        const auto wet = [&h](int part) {
            for (std::size_t c = 1; c < h.wetFlag.size(); ++c)
                if (static_cast<int>(c % 3) == part) {
                    h.wetFlag[c] = 1;
                    h.fluidFraction[c] = 1.0f;
                } else if (part == 0) {
                    h.wetFlag[c] = 0;
                    h.fluidFraction[c] = 0.0f;
                }
            h.RefreshFluidList();
        };
        wet(0);
        for (int step = 0; step < kSteps; ++step) {
            if (step == 8) wet(1);
            if (step == 16) wet(2);
            Steps(h, 1);
        }
        t[perNode] = h.temperature;
        held[perNode] = h.model.W.FarHeldNodeSteps;
        iterations[perNode] = s.HeatIterationTotal;
    }
    omp_set_num_threads(threads);
    EXPECT_GT(held[0], 0);
    EXPECT_EQ(held[0], held[1]);
    // Solves of more than one iteration, so that a later iteration reads a span copy.
    EXPECT_GT(iterations[0], 2 * kSteps);
    EXPECT_EQ(iterations[0], iterations[1]);
    EXPECT_EQ(t[0], t[1]);
}

} // namespace
} // namespace tn::compute
