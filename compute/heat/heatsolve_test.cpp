// Analytic checks of the heat solves: 1-D conduction against erfc, a Stefan problem against
// Neumann's solution, a composite wall at steady state, energy conservation of an insulated
// cast in its mould, and the same bits on 1 and 8 threads.
#include "compute/heat/boundary.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/heatsolve.h"
#include "compute/heat/heatstep.h"
#include "compute/heat/properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <omp.h>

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

// A bar along x: n interior nodes, one node across, the given entity per interior node.
void MakeBar(HeatHarness& h, const std::vector<int>& entity, const std::vector<float>& width) {
    HeatGrid& g = h.model.G;
    for (int32_t n = 1; n <= g.NGRID; ++n)
        h.entityOfNode[n] = 0;
    for (std::size_t q = 0; q < entity.size(); ++q) {
        const int i = static_cast<int>(q) + 2;
        h.entityOfNode[g.Node(i, 2, 2)] = entity[q];
        h.dx[i] = width[q];
    }
    h.Rebuild();
}

HeatEntity Solid(float rho, float cp, float k) {
    HeatEntity e;
    e.Material = 2;
    e.Density = MakeTable({20.0f}, {rho});
    e.SpecificHeat = MakeTable({20.0f}, {cp});
    e.Conductivity = MakeTable({20.0f}, {k});
    e.Viscosity = MakeTable({20.0f}, {0.0f});
    return e;
}

TEST(HeatSolve, SemiInfiniteConductionFollowsErfc) {
    const int n = 80;
    HeatHarness h{n + 2, 3, 3, 0.1f, 0, -1};
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    MakeBar(h, std::vector<int>(n, 2), std::vector<float>(n, 0.1f));
    h.SetHtc(0, 2, 1e8f);
    h.SetFace(1, 2, 100.0f);
    Start(h, 0.0f, 500.0f, 500.0f, 0.02f, 1e-8f, 500);
    Steps(h, 500);
    const double alpha = 0.08 / (7.8 * 0.12), t = 10.0;
    double worst = 0.0;
    for (int i = 2; i <= 40; ++i) {
        const double x = h.xc[i];
        const double exact = 100.0 + 400.0 * std::erf(x / (2.0 * std::sqrt(alpha * t)));
        const double got = h.temperature[h.model.G.Node(i, 2, 2)] + h.model.S.ReferenceTemperature;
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

TEST(HeatSolve, StefanFrontFollowsNeumann) {
    const int n = 100;
    HeatHarness h{n + 2, 3, 3, 0.1f, 0, -1};
    HeatEntity& a = h.model.Entities[1];
    a.Density = MakeTable({20.0f}, {2.5f});
    a.SpecificHeat = MakeTable({20.0f}, {0.25f});
    a.Conductivity = MakeTable({20.0f}, {0.5f});
    a.Liquidus = 661.0f;
    a.Solidus = 659.0f;
    a.LatentHeat = 95.0f;
    h.model.Sf.Liquidus = 661.0f;
    h.model.Sf.Solidus = 659.0f;
    MakeBar(h, std::vector<int>(n, 1), std::vector<float>(n, 0.1f));
    h.SetHtc(0, 1, 1e8f);
    h.SetFace(1, 2, 400.0f);
    Start(h, 661.5f, 0.0f, 661.5f, 0.05f, 1e-8f, 500);
    Steps(h, 400);
    // Front: where the solid fraction crosses 0.5.
    double front = -1.0;
    for (int i = 2; i < n; ++i) {
        const float f0 = h.solidFraction[h.gridToCell[h.model.G.Node(i, 2, 2)]];
        const float f1 = h.solidFraction[h.gridToCell[h.model.G.Node(i + 1, 2, 2)]];
        if (f0 >= 0.5f && f1 < 0.5f) {
            front = h.xc[i] + (f0 - 0.5) / (f0 - f1) * (h.xc[i + 1] - h.xc[i]);
            break;
        }
    }
    const double st = 0.25 * (660.0 - 400.0) / 95.0, alpha = 0.5 / (2.5 * 0.25), t = 20.0;
    const double exact = 2.0 * NeumannLambda(st) * std::sqrt(alpha * t);
    ASSERT_GT(front, 0.0);
    EXPECT_NEAR(front, exact, 0.03 * exact) << front << " vs " << exact;
}

TEST(HeatSolve, CompositeWallIsPiecewiseLinearWithTheSeriesFlux) {
    // Three materials on a graded mesh, an interface coefficient between the first two.
    std::vector<int> ent;
    std::vector<float> w;
    for (int q = 0; q < 18; ++q) {
        ent.push_back(q < 6 ? 2 : q < 12 ? 3 : 4);
        w.push_back(0.1f + 0.02f * static_cast<float>(q));
    }
    HeatHarness h{20, 3, 3, 0.1f, 0, -1};
    h.model.Entities.resize(5);
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    h.model.Entities[3] = Solid(2.7f, 0.22f, 0.5f);
    h.model.Entities[4] = Solid(1.5f, 0.25f, 0.02f);
    MakeBar(h, ent, w);
    h.SetHtc(0, 2, 1e8f);
    h.SetHtc(0, 4, 1e8f);
    h.SetHtc(2, 3, 0.05f);
    h.SetHtc(3, 4, 1e8f);
    h.SetFace(1, 2, 500.0f);
    h.SetFace(2, 2, 100.0f);
    Start(h, 0.0f, 300.0f, 300.0f, 1e5f, 1e-9f, 2000);
    Steps(h, 300);
    const float k[5] = {0, 0, 0.08f, 0.5f, 0.02f};
    // Resistance from the left face to each node centre, and in all.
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
        const double got = h.temperature[h.model.G.Node(q + 2, 2, 2)] + h.model.S.ReferenceTemperature;
        EXPECT_NEAR(got, want, 0.05) << q;
    }
}

TEST(HeatSolve, BodiesInContactMeetAtTheEffusivityMean) {
    // Two semi-infinite bodies at 500 and 100 °C with a large interface coefficient: the
    // interface stays at (e1·T1 + e2·T2)/(e1 + e2), e = √(kρc), until the heat reaches the ends.
    const int n = 200;
    const float w = 0.02f;
    HeatHarness h{n + 2, 3, 3, w, 0, -1};
    h.model.Entities.resize(4);
    h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
    h.model.Entities[3] = Solid(2.7f, 0.22f, 0.5f);
    std::vector<int> ent(n);
    for (int q = 0; q < n; ++q)
        ent[q] = q < n / 2 ? 2 : 3;
    MakeBar(h, ent, std::vector<float>(n, w));
    h.SetHtc(2, 3, 1e8f);
    Prepare(h);
    h.SetTemperatures(0.0f, 0.0f, 0.0f);
    const float tref = h.model.S.ReferenceTemperature;
    for (int q = 0; q < n; ++q)
        h.temperature[h.model.G.Node(q + 2, 2, 2)] = (ent[q] == 2 ? 500.0f : 100.0f) - tref;
    SetIniProperties(h.model);
    h.model.S.TimeStep = 0.0025f;
    h.model.S.HeatTolerance = 1e-9f;
    h.model.S.HeatMaxIterations = 500;
    Steps(h, 100);
    // Interface temperature from the two face nodes by continuity of the flux.
    const int32_t a = h.model.G.Node(n / 2 + 1, 2, 2), b = a + 1;
    const double ga = 0.08 / (0.5 * w), gb = 0.5 / (0.5 * w);
    const double ti = (ga * (h.temperature[a] + tref) + gb * (h.temperature[b] + tref)) / (ga + gb);
    const double e1 = std::sqrt(0.08 * 7.8 * 0.12), e2 = std::sqrt(0.5 * 2.7 * 0.22);
    const double want = (e1 * 500.0 + e2 * 100.0) / (e1 + e2);
    EXPECT_NEAR(ti, want, 4.0) << ti;
    // The far ends have not moved yet.
    EXPECT_NEAR(h.temperature[h.model.G.Node(2, 2, 2)] + tref, 500.0f, 1.0f);
    EXPECT_NEAR(h.temperature[h.model.G.Node(n + 1, 2, 2)] + tref, 100.0f, 1.0f);
}

// Cast block 4..7 mushy at 590 °C in a mould at 500 °C, every face adiabatic.
struct Insulated : ::testing::Test {
    HeatHarness h{10, 10, 10, 1.0f, 4, 7};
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
    const double added = 5 * 0.25 * 0.5 * 2.0;
    EXPECT_NEAR(h.TotalHeat() - before, added, 2e-6 * before);
    EXPECT_EQ(h.model.Exotherms[0].IgnitionTime[0], 0.0f);
}

TEST_F(Insulated, OneAndEightThreadsGiveTheSameBits) {
    const int threads = omp_get_max_threads();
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
    // A maximum that is reached ends with maximum + 1.
    h.model.S.HeatMaxIterations = 3;
    h.model.S.HeatTolerance = 0.0f;
    h.SetTemperatures(700.0f, 300.0f, 20.0f);
    Steps(h, 1);
    EXPECT_EQ(h.model.S.HeatIterations, 4);
    EXPECT_EQ(h.model.S.HeatSolveMet, 0); // the limit, not the tolerance, ended it
    // Jacobi: nothing wetted gives r = 0 and one sweep.
    h.model.S.HeatMaxIterations = 50;
    h.model.S.SolidificationOnly = 0;
    h.model.S.RunMode = 3;
    std::fill(h.wetFlag.begin(), h.wetFlag.end(), int16_t{0});
    Steps(h, 1);
    EXPECT_EQ(h.model.S.HeatIterations, 1);
}

} // namespace
} // namespace tn::compute
