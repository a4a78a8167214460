#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/flow/momentumbox_test.h"
#include "compute/state/teamsize.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::MomentumBox;

namespace {

// The kernels give the same bits on any number of threads (MomentumDeterminism); the other tests
// run on one, so they do not wait on teams of a machine that is busy with other work.
struct OneThread : ::testing::Environment {
    void SetUp() override { omp_set_num_threads(1); }
};
const auto* const kOneThread = ::testing::AddGlobalTestEnvironment(new OneThread);

// Widths graded differently along x, y and z (every axis its own pattern, ghosts included),
// then the cell volumes, centres and second-difference weights.
void Grade(MomentumBox& box) {
    for (size_t i = 0; i < box.dx.size(); ++i) box.dx[i] = 0.5f + 0.15f * float(i % 4);
    for (size_t j = 0; j < box.dy.size(); ++j) box.dy[j] = 0.9f - 0.12f * float((2 * j) % 5);
    for (size_t k = 0; k < box.dz.size(); ++k) box.dz[k] = 0.4f + 0.2f * float((3 * k) % 4);
    box.Geometry();
}

std::vector<float>& Face(MomentumBox& box, int a) { return a == 0 ? box.U : a == 1 ? box.V : box.W; }
const std::vector<float>& Widths(const MomentumBox& box, int a) { return a == 0 ? box.dx : a == 1 ? box.dy : box.dz; }
const std::vector<float>& Centres(const MomentumBox& box, int a) { return a == 0 ? box.xc : a == 1 ? box.yc : box.zc; }
int Stride(const MomentumBox& box, int a) { return a == 0 ? 1 : a == 1 ? box.imax : box.imax * box.jmax; }
std::string AxisName(int a) { return std::string(1, "xyz"[a]); }

// ---------------------------------------------------------------- property tables

TEST(MomentumTables, GuardedValueInterpolatesAndClampsBelowTheFirstGuard) {
    const float t[] = {-273.0f, 600.0f, 700.0f, 1.0e10f}, v[] = {2.0f, 2.0f, 4.0f, 4.0f};
    const GuardedTable two{2, t, v};
    const float one_t[] = {-273.0f, 600.0f, 1.0e10f}, one_v[] = {5.0f, 5.0f, 5.0f};
    struct Case {
        GuardedTable table;
        float at, expect;
    } cases[] = {
        {two, 650.0f, 3.0f},      // between the points
        {two, 600.0f, 2.0f},      // on a point
        {two, 300.0f, 2.0f},      // between the lower guard and the first point
        {two, -300.0f, 2.0f},     // below the first guard: the first value, not another cell's
        {two, 5000.0f, 4.0f},     // above the last point
        {{1, one_t, one_v}, -1000.0f, 5.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(GuardedValue(c.table, c.at), c.expect, 1e-5f) << c.at;
}

// ---------------------------------------------------------------- surface tension

// Exact volume fractions of a sphere of radius r about (cx, cy, cz) in cell coordinates.
void FillSphere(MomentumBox& box, float cx, float cy, float cz, float r, bool inside = true) {
    const int s = 8;
    box.FillBy([&](int i, int j, int k) {
        if (i == 1 || j == 1 || k == 1 || i == box.imax || j == box.jmax || k == box.kmax) return 0.0f;
        int in = 0;
        for (int a = 0; a < s; ++a)
            for (int b = 0; b < s; ++b)
                for (int c = 0; c < s; ++c) {
                    const float x = box.xc[i] + (a + 0.5f) / s - 0.5f - cx, y = box.yc[j] + (b + 0.5f) / s - 0.5f - cy,
                                z = box.zc[k] + (c + 0.5f) / s - 0.5f - cz;
                    in += (x * x + y * y + z * z < r * r) == inside;
                }
        return float(in) / float(s * s * s);
    });
}

// Closes the outer layer of the interior (a mould shell, whose nodes become wall cells) and
// fills the cavity inside it up to a level surface in layer k = 4 holding `level`.
void MouldWithLevel(MomentumBox& box, float level) {
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i)
                if (i == 2 || j == 2 || k == 2 || i == box.imax - 1 || j == box.jmax - 1 || k == box.kmax - 1) box.Close(i, j, k);
    box.FillBy([&](int i, int j, int k) {
        if (box.cellState[box.Node(i, j, k)] < 0) return 0.0f;
        return k < 4 ? 1.0f : k == 4 ? level : 0.0f;
    });
    box.RebuildLists();
}

TEST(SurfaceTension, FlatLevelSurfaceGivesNoForce) {
    for (float level : {0.5f, 0.25f}) {
        SCOPED_TRACE(level);
        MomentumBox box(7, 7, 7);
        MouldWithLevel(box, level);
        ASSERT_EQ(FlowLists.PartialCellCount, 25);
        FlowStage.SurfaceTensionOn = 1;
        SurfTension();
        for (int n = 0; n <= box.ngrid; ++n) {
            ASSERT_EQ(box.stx[n], 0.0f) << n;
            ASSERT_EQ(box.sty[n], 0.0f) << n;
            ASSERT_EQ(box.stz[n], 0.0f) << n;
            ASSERT_EQ(box.uold[n], 0.0f);  // the borrowed normals end cleared
        }
    }
}

TEST(SurfaceTension, SphereHasCurvatureTwoOverR) {
    const float R = 7.0f, sigma = 1500.0f;
    MomentumBox box(22, 22, 22);
    const float c = box.xc[12];
    FillSphere(box, c, c, c, R);
    box.RebuildLists();
    FlowStage.SurfaceTensionOn = 1;
    SurfTension();
    double sum = 0.0;
    int count = 0;
    for (int l = 1; l <= FlowLists.PartialCellCount; ++l) {
        const int i = box.partI[l], j = box.partJ[l], k = box.partK[l], n = box.Cell(i, j, k);
        const float fx = box.stx[n], fy = box.sty[n], fz = box.stz[n];
        const float mag = std::sqrt(fx * fx + fy * fy + fz * fz);
        if (mag == 0.0f) continue;
        // Inward force is positive curvature.
        const float inward = -(fx * (box.xc[i] - c) + fy * (box.yc[j] - c) + fz * (box.zc[k] - c));
        sum += (inward >= 0 ? 1.0 : -1.0) * mag / (sigma * box.work[n]);
        ++count;
    }
    ASSERT_GT(count, 100);
    EXPECT_NEAR(sum / count, 2.0 / R, 0.1 * 2.0 / R);
}

TEST(SurfaceTension, CellsOutsideThePartialRangeAndFlatGradientsGetNoForce) {
    MomentumBox box(5, 5, 5);
    // One partly filled cell in a uniform half-full neighbourhood: all gradients vanish.
    box.FillBy([](int, int, int) { return 0.5f; });
    box.RebuildLists();
    box.OnlySurfaceCell(4, 4, 4);
    FlowStage.SurfaceTensionOn = 1;
    SurfTension();
    EXPECT_EQ(box.stx[box.Cell(4, 4, 4)], 0.0f);
    EXPECT_EQ(box.stz[box.Cell(4, 4, 4)], 0.0f);
    EXPECT_EQ(box.work[box.Cell(4, 4, 4)], 0.0f);
}

TEST(SurfaceTension, WallAdhesionAngleBendsTheSurfaceAtTheWall) {
    // c = tan θ: the angles 0 (adhesion excluded) and 90 give c = 0, so the walls copy the
    // column heights and the level surface stays flat; 45° and −45° bend it at the wall.
    for (float angle : {0.0f, 90.0f, 45.0f, -45.0f}) {
        SCOPED_TRACE(angle);
        MomentumBox box(7, 7, 7);
        MouldWithLevel(box, 0.5f);
        FlowStage.SurfaceTensionOn = 1;
        MomentumSet.WallAdhesionAngle = angle;
        SurfTension();
        const int beside = box.Cell(3, 5, 4), middle = box.Cell(5, 5, 4);
        const float f = std::fabs(box.stx[beside]) + std::fabs(box.stz[beside]);
        if (angle == 0.0f || angle == 90.0f) EXPECT_EQ(f, 0.0f);
        else EXPECT_GT(f, 0.0f);
        EXPECT_EQ(box.stx[middle], 0.0f);
    }
}

// ---------------------------------------------------------------- implicit face solve

TEST(ImplicitMomentum, FaceTestOfTheTwoVariants) {
    for (bool filledVariant : {false, true}) {
        SCOPED_TRACE(filledVariant);
        MomentumBox box(4, 3, 3);
        box.FillBy([](int, int, int) { return 0.6e-4f; });
        box.RebuildLists();
        FlowStage.Gravity[0] = 100.0f;
        const int P = box.Cell(2, 3, 3);
        if (filledVariant) SolveMomentumImplicitFilled();
        else SolveMomentumImplicit();
        if (filledVariant) EXPECT_EQ(box.U[P], 0.0f);
        else EXPECT_GT(box.U[P], 0.0f);  // 1.2e-4 together: takes part
        EXPECT_EQ(box.U[box.Cell(5, 3, 3)], 0.0f);  // the last interior face never does
    }
}

TEST(ImplicitMomentum, SchemeCoefficientSelectsCentralHybridOrUpwind) {
    // z face of (3,3,3): cT = dt·(500 + 500)/2/1 = 0.5, cB = dt·(0 + 500)/2/1 = 0.25, and the
    // diffusion coefficient along z is dt·ν/h² = 0.1 (ν = 700/7).
    struct Case {
        float alpha, top, bottom;
    } cases[] = {{0.0f, -0.15f, 0.225f}, {1.0e-4f, 0.0f, 0.25f}, {0.5f, 0.0f, 0.25f}, {0.9999f, 0.0f, 0.25f}, {1.0f, 0.1f, 0.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        MomentumBox box(3, 3, 4);
        box.FillBy([](int, int, int) { return 1.0f; });
        std::fill(box.visc.begin(), box.visc.end(), 700.0f);
        box.RebuildLists();
        box.Uniform(0.0f, 0.0f, 0.0f);
        box.W[box.Cell(3, 3, 3)] = 500.0f;
        box.W[box.Cell(3, 3, 4)] = 500.0f;
        MomentumSet.ConvectionSchemeCoef = c.alpha;
        FlowSet.FillingMaxIterations = 0;
        SolveMomentumImplicit();
        const int P = box.Cell(3, 3, 3);
        EXPECT_NEAR(box.coefTop[P], c.top, 1e-5f);
        EXPECT_NEAR(box.coefBottom[P], c.bottom, 1e-5f);
        EXPECT_EQ(box.W[P], 500.0f);  // no sweep: as prepared
    }
}

TEST(ImplicitMomentum, LaminarWallFrictionAtYPlusOfExactly11_63) {
    // z face between (3,3,3) and (3,3,4); cores on both x sides make two wall sides.
    for (float yp : {11.63f, 11.64f}) {
        SCOPED_TRACE(yp);
        MomentumBox box(3, 3, 4);
        box.FillBy([](int, int, int) { return 1.0f; });
        for (int k = 2; k <= 5; ++k) box.Close(2, 3, k), box.Close(4, 3, k);
        box.RebuildLists();
        box.Uniform(0.0f, 0.0f, 0.0f);
        std::fill(box.yplus.begin(), box.yplus.end(), yp);
        std::fill(box.tke.begin(), box.tke.end(), 4.0f);
        FlowStage.TurbulenceOn = 1;
        FlowSet.FillingMaxIterations = 0;
        SolveMomentumImplicit();
        const int P = box.Cell(3, 3, 3);
        const float dt = FlowSet.TimeStep;
        const float wall = yp > 11.63f ? 2.0f * dt * std::pow(0.09f, 0.25f) * 0.41f * 7.0f * 2.0f / std::log(9.793f * yp) / 1.0f
                                       : 2.0f * dt * 0.05f / (1.0f * 1.0f);
        const float neighbours = box.coefWest[P] + box.coefEast[P] + box.coefSouth[P] + box.coefNorth[P] + box.coefBottom[P] +
                                 box.coefTop[P];
        EXPECT_NEAR(box.coefCentre[P] - 1.0f - neighbours, wall, 1e-6f);
    }
}

TEST(ImplicitMomentum, NoSweepsLeaveThePreparedVelocitiesAndSymmetryKeepsGateCells) {
    MomentumBox box(3, 3, 3);
    box.FillBy([](int, int, int) { return 1.0f; });
    box.RebuildLists();
    box.Uniform(1.0f, 2.0f, 3.0f);
    FlowSet.FillingMaxIterations = 0;
    FlowSet.FaceSymmetry[0] = 1;  // x min: folds the y and z systems at i = 2
    box.fcXm[3 + box.jmax * (3 - 1)] = 4;  // the row j = 3, k = 3 is a gate
    SolveMomentumImplicit();
    EXPECT_EQ(box.W[box.Cell(3, 3, 3)], 3.0f);
    // The z system is left: the gate row keeps its west coefficient, its neighbour row loses it.
    EXPECT_GT(box.coefWest[box.Cell(2, 3, 3)], 0.0f);
    EXPECT_EQ(box.coefWest[box.Cell(2, 2, 3)], 0.0f);
}

// A full box with one solute after filling: melt 50 K above the liquidus (600), β = 1e-4 from
// a one-point table, buoyancy gravity −980 along z, the solute at its reference.
struct Solidifying : MomentumBox {
    std::vector<float> expansion{0.0f, 0.02f}, reference{0.0f, 3.0f};
    Solidifying(int solutes, float fs, float sdas) : MomentumBox(3, 3, 4, 1.0f, 1) {
        FillBy([](int, int, int) { return 1.0f; });
        RebuildLists();
        Uniform(0.0f, 0.0f, 0.0f);
        std::fill(temp.begin(), temp.end(), 650.0f + 273.0f);
        std::fill(solid.begin(), solid.end(), fs);
        std::fill(solute.begin(), solute.end(), 3.0f);
        FlowSet.SoluteCount = solutes;
        FlowSet.Filled = 1;
        FlowStage.Gravity[2] = 0.0f;
        MomentumSet.DendriteArmSpacing = sdas;
        MomentumSet.SoluteExpansionCoef = expansion.data();
        MomentumSet.SoluteReference = reference.data();
        FlowSet.FillingMaxIterations = 0;
    }
};

TEST(MomentumSourceTerms, BuoyancyAndMushDragAfterFilling) {
    const float dt = 1.0e-3f, buoyancy = 50.0f * dt * 1.0e-4f * 980.0f;
    auto drag = [&](float fs) {
        const float K = std::pow(1.0f - fs, 3.0f) / (fs * fs * (180.0f / (0.01f * 0.01f)) * (std::atan(100.0f * (fs - 0.7f)) / 3.1415927f + 0.5f));
        return 0.05f / K * dt / 7.0f;
    };
    struct Case {
        int solutes;
        float fs, sdas, source, centre;
    } cases[] = {
        {0, 0.8f, 0.01f, 0.0f, 0.0f},             // no solutes: neither buoyancy nor drag
        {1, 0.7f, 0.01f, buoyancy, 0.0f},         // at the critical fraction: no drag (strict)
        {1, 0.71f, 0.01f, buoyancy, drag(0.71f)}, // just above: factor about 0.75
        {1, 0.8f, 0.0f, buoyancy, 0.0f},          // no arm spacing: no drag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs);
        Solidifying box(c.solutes, c.fs, c.sdas);
        SolveMomentumImplicitFilled();
        const int P = box.Cell(3, 3, 3);
        EXPECT_NEAR(box.coefSource[P], c.source, 1e-7f);
        const float neighbours = box.coefWest[P] + box.coefEast[P] + box.coefSouth[P] + box.coefNorth[P] + box.coefBottom[P] +
                                 box.coefTop[P];
        EXPECT_NEAR(box.coefCentre[P] - 1.0f - neighbours, c.centre, 1e-4f * (1.0f + c.centre));
    }
    // The explicit predictor adds the same buoyancy to the face velocity.
    Solidifying box(1, 0.0f, 0.0f);
    PredictMomentumLaminar();
    EXPECT_NEAR(box.W[box.Cell(3, 3, 3)], buoyancy, 1e-7f);
    // The feeding form: buoyancy as a force on the cell, and mush damping from any solid.
    Solidifying feed(1, 0.1f, 0.01f);
    FlowSet.CellCenteredSolver = 1;
    FillEffectiveViscosity();
    CalPhi_Feed(3, CellCenterW, CellCenterSavedW);
    const int P = feed.Cell(3, 3, 3);
    EXPECT_NEAR(feed.coefSource[P], 7.0f * 980.0f * 1.0e-4f * 50.0f, 1e-3f);
    const float K = std::pow(0.9f, 3.0f) / (0.01f * (180.0f / 1.0e-4f) * (std::atan(100.0f * (0.1f - 0.7f)) / 3.1415927f + 0.5f));
    const float plain = 7.0f / dt + feed.coefEast[P] + feed.coefWest[P] + feed.coefNorth[P] + feed.coefSouth[P] + feed.coefTop[P] +
                        feed.coefBottom[P];
    EXPECT_NEAR(1.0f / feed.coefCentre[P], plain + 0.05f / K, 1e-3f * plain);
}

// ---------------------------------------------------------------- explicit predictor

// A uniform velocity along one axis that crosses two of the narrowest cells of that axis per
// step: C = 2 cuts the step to 0.7/√2 of itself, and the repeated sweep then passes.
class CourantCut : public ::testing::TestWithParam<int> {};

TEST_P(CourantCut, RepeatsTheSweepAndMovesTheClockBack) {
    const int a = GetParam();
    MomentumBox box(5, 6, 7);
    Grade(box);
    box.FillBy([](int, int, int) { return 1.0f; });
    std::fill(box.visc.begin(), box.visc.end(), 0.0f);
    box.RebuildLists();
    // The narrowest cell the check sees along the axis (its last interior cell has no wet
    // neighbour beyond it).
    const std::vector<float>& w = Widths(box, a);
    const float narrow = *std::min_element(w.begin() + 2, w.end() - 2);
    const float dt = 1.0e-3f;
    FlowSet.TimeStep = dt;
    float vel[3] = {0.0f, 0.0f, 0.0f};
    vel[a] = 2.0f * narrow / dt;
    box.Uniform(vel[0], vel[1], vel[2]);
    FlowStage.Gravity[2] = 0.0f;
    FlowStage.GatePressureFlag = 1;
    GateFlow.SimTime = 1.0;
    FlowStage.TotalTime = 2.0;
    PredictMomentumLaminar();
    const float cut = 0.7f * dt / std::sqrt(2.0f);
    EXPECT_NEAR(FlowSet.TimeStep, cut, 1e-6f * cut);
    EXPECT_NEAR(GateFlow.SimTime, 1.0 + double(FlowSet.TimeStep) - dt, 1e-12);
    EXPECT_NEAR(FlowStage.TotalTime, 2.0 + double(FlowSet.TimeStep) - dt, 1e-12);
    EXPECT_EQ(MomentumIter.MomentumIterations, 2);
    EXPECT_EQ(MomentumIter.StepRejected, 0);
}

INSTANTIATE_TEST_SUITE_P(Axes, CourantCut, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return AxisName(i.param); });

TEST(ExplicitMomentum, EndlessCuttingEndsTheRunWithALoggedError) {
    struct Case {
        int repeats;
        float minimum;
        const char* says;
    } cases[] = {{0, 1.0e-7f, "cut the step 1 times"}, {20, 0.9e-3f, "below the minimum"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        MomentumBox box(4, 4, 4);
        box.FillBy([](int, int, int) { return 1.0f; });
        box.RebuildLists();
        FlowSet.TimeStep = 1.0e-3f;
        box.Uniform(3000.0f, 0.0f, 0.0f);
        FlowStage.GatePressureFlag = 1;
        FlowStage.MaxRepetitions = c.repeats;
        FlowStage.MinimumTimeStep = c.minimum;
        static std::string logged;
        logged.clear();
        FlowHooks.RunLog = [](const char* line) { logged = line; };
        try {
            PredictMomentumLaminar();
            ADD_FAILURE();
        } catch (const RunFault& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(logged, e.what());
        }
    }
}

TEST(ExplicitMomentum, FilterDecrementNeverReversesTheFlow) {
    MomentumBox box(4, 3, 3);
    box.FillBy([](int, int, int) { return 1.0f; });
    box.entityType[1] = 7;
    const FilterEntry filters[2] = {{}, {1, 1, {1.0e-9f, 1.0e-9f, 1.0e-9f}}};
    std::vector<int32_t> index(box.entityMaterial.size(), 0);
    index[1] = 1;
    MomentumSet.FilterCount = 1;
    MomentumSet.Filters = filters;
    MomentumSet.EntityFilterIndex = index.data();
    FlowStage.Gravity[2] = 0.0f;
    box.RebuildLists();
    box.Uniform(10.0f, 0.0f, 0.0f);
    PredictMomentumLaminar();
    EXPECT_EQ(box.U[box.Cell(3, 3, 3)], 0.0f);
}

// Turbulent form with a core beside the face of P = (3, 3, 3) along axis a, on the + side of
// b = a + 2 (mod 3): that edge uses the wall law from y+ = 11.63 on, the laminar viscosity
// below. Only u_P is non-zero, so every edge viscosity shows in the update.
class TurbulentEdge : public ::testing::TestWithParam<int> {};

TEST_P(TurbulentEdge, TakesTheLogLawFromYPlus11_63) {
    const int a = GetParam(), b = (a + 2) % 3, c = (a + 1) % 3;
    for (float yp : {11.63f, 11.62f}) {
        SCOPED_TRACE(yp);
        int dims[3] = {3, 3, 3};
        dims[a] = 4;
        MomentumBox box(dims[0], dims[1], dims[2]);
        Grade(box);
        box.FillBy([](int, int, int) { return 1.0f; });
        int core[3] = {3, 3, 3};
        core[b] = 4;
        box.Close(core[0], core[1], core[2]);
        box.RebuildLists();
        box.Uniform(0.0f, 0.0f, 0.0f);
        const int P = box.Cell(3, 3, 3);
        Face(box, a)[P] = 10.0f;
        std::fill(box.yplus.begin(), box.yplus.end(), yp);
        std::fill(box.tke.begin(), box.tke.end(), 100.0f);
        FlowStage.Gravity[2] = 0.0f;
        MomentumSet.ConvectionSchemeCoef = 1.0f;
        PredictMomentumTurbulent();
        const std::vector<float> &wa = Widths(box, a), &wb = Widths(box, b), &wc = Widths(box, c);
        const double pn = 0.05 / 7.0, hP = wa[3], hE = wa[4];
        const double dL = 10.0 / hP, dR = -10.0 / hE;
        // Across c both edges are open (quarter sums); across b the + edge is the wall.
        const double hmc = (wc[2] + wc[3]) / 2, hpc = (wc[3] + wc[4]) / 2;
        const double hmb = (wb[2] + wb[3]) / 2, hpb = (wb[3] + wb[4]) / 2;
        const double wall = yp >= 11.63f ? 0.41 * std::pow(0.09, 0.25) * 10.0 * hpb / std::log(9.793 * yp) : pn;
        const double visc = pn * (dR - dL) / ((hP + hE) / 2) + (pn * (-10.0 / hpc) - pn * (10.0 / hmc)) / wc[3] +
                            (wall * (-10.0 / hpb) - pn * (10.0 / hmb)) / wb[3];
        const double conv = 10.0 * dL;  // upwind, u > 0: u·(u_P − u_W)/h
        EXPECT_NEAR(Face(box, a)[P], 10.0 + FlowSet.TimeStep * (visc - conv), 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, TurbulentEdge, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return AxisName(i.param); });

// ---------------------------------------------------------------- cell-centred component solve

struct CellCentred : MomentumBox {
    CellCentred(int nx, int ny, int nz, float h = 1.0f) : MomentumBox(nx, ny, nz, h) {
        FlowSet.CellCenteredSolver = 1;
        FillBy([](int, int, int) { return 1.0f; });
        RebuildLists();
    }
    void Prepare() {
        FillEffectiveViscosity();
        ucs = uc;
        vcs = vc;
        wcs = wc;
    }
};

TEST(CellCentredMomentum, UnconvergedSolveCountsLimitPlusOne) {
    CellCentred box(6, 6, 6);
    for (int n = 0; n <= box.ngrid; ++n) box.uc[n] = float(n % 7);
    box.Prepare();
    FlowSet.TimeStep = 10.0f;
    FlowSet.FillingMaxIterations = 3;
    FlowStage.FillingTolerance = 1.0e-12f;
    CalPhi(1, CellCenterU, CellCenterSavedU);
    EXPECT_EQ(MomentumIter.MomentumIterations, 4);
    EXPECT_EQ(PressureIter.UnconvergedSolves, 1);
    FlowSet.FillingMaxIterations = 0;
    CalPhi(2, CellCenterV, CellCenterSavedV);
    EXPECT_EQ(MomentumIter.MomentumIterations, 5);
}

// Both faces of (3, 3, 3) along the component's axis closed: the mean of their velocities.
class ClosedBothSides : public ::testing::TestWithParam<int> {};

TEST_P(ClosedBothSides, CellTakesTheFaceMean) {
    const int a = GetParam();
    int dims[3] = {3, 3, 3};
    dims[a] = 5;
    CellCentred box(dims[0], dims[1], dims[2]);
    Grade(box);
    const int P = box.Cell(3, 3, 3), W = box.gridToCell[box.Node(3, 3, 3) - Stride(box, a)];
    std::vector<float>& area = a == 0 ? box.ax : a == 1 ? box.ay : box.az;
    area[P] = 0.0f;  // its + face
    area[W] = 0.0f;  // its − face
    Face(box, a)[W] = 4.0f;
    Face(box, a)[P] = 6.0f;
    box.Prepare();
    float* arrays[3] = {CellCenterU, CellCenterV, CellCenterW};
    float* saved[3] = {CellCenterSavedU, CellCenterSavedV, CellCenterSavedW};
    CalPhi(a + 1, arrays[a], saved[a]);
    EXPECT_EQ(arrays[a][P], 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Axes, ClosedBothSides, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return AxisName(i.param); });

TEST(CellCentredMomentum, SurfaceCellHasNoViscousCouplingToEmptyNeighbourWhileFilling) {
    for (int filled : {0, 1}) {
        SCOPED_TRACE(filled);
        CellCentred box(3, 3, 4);
        box.FillBy([](int, int, int k) { return k <= 3 ? 1.0f : k == 4 ? 0.5f : 0.0f; });
        box.RebuildLists();
        box.flag[box.Cell(3, 3, 4)] = 5;
        FlowSet.Filled = filled;
        box.Prepare();
        FlowSet.FillingMaxIterations = 0;
        CalPhi(1, CellCenterU, CellCenterSavedU);
        const float top = box.coefTop[box.Cell(3, 3, 4)];
        if (filled) EXPECT_GT(top, 0.0f);
        else EXPECT_EQ(top, 0.0f);
    }
}

TEST(CellCentredMomentum, BoundaryTermsAtTheirEdges) {
    // Wall law: y+ = 11.63 is laminar; the closed side loses its coefficient either way.
    for (float yp : {11.63f, 12.0f}) {
        CellCentred box(3, 3, 3);
        box.Close(3, 3, 4);
        box.RebuildLists();
        std::fill(box.yplus.begin(), box.yplus.end(), yp);
        std::fill(box.tke.begin(), box.tke.end(), 9.0f);
        FlowStage.TurbulenceOn = 1;
        box.Prepare();
        FlowSet.FillingMaxIterations = 0;
        const int P = box.Cell(3, 3, 3);
        CalPhi(1, CellCenterU, CellCenterSavedU);
        EXPECT_EQ(box.coefTop[P], 0.0f);
        const float rhoV = 7.0f;
        const float sumNb = box.coefEast[P] + box.coefWest[P] + box.coefNorth[P] + box.coefSouth[P] + box.coefBottom[P];
        const float wall = yp > 11.63f ? std::pow(0.09f, 0.25f) * 0.41f * 7.0f * 3.0f / std::log(9.793f * yp) : 0.05f / 1.0f;
        EXPECT_NEAR(1.0f / box.coefCentre[P], rhoV / FlowSet.TimeStep + sumNb + wall, 1e-2f) << yp;
    }
    // Symmetry side keeps the coefficient at a gate node; piston covering its cell zeroes it.
    CellCentred box(3, 3, 3);
    FlowSet.FaceSymmetry[4] = 1;
    box.fcZm[3 + box.imax * (3 - 1)] = 4;
    std::vector<int32_t> base{0, box.Node(2, 2, 1)};
    std::vector<int32_t> column{0, 2};
    std::vector<float> travel{0, 1.0f}, width(box.kmax + 1, 1.0f);
    Piston.PlungerCount = 1;
    Piston.Moving = 1;
    Piston.FaceDirection = 5;
    Piston.ColumnCount = 1;
    Piston.ColumnBase = base.data();
    Piston.ColumnIndex = column.data();
    Piston.ColumnTravel = travel.data();
    Piston.CellWidth = width.data();
    box.Prepare();
    FlowSet.FillingMaxIterations = 0;
    CalPhi(3, CellCenterW, CellCenterSavedW);
    EXPECT_GT(box.coefBottom[box.Cell(3, 3, 2)], 0.0f);
    EXPECT_EQ(box.coefBottom[box.Cell(3, 2, 2)], 0.0f);
    const int piston = box.Cell(2, 2, 2);
    EXPECT_EQ(box.coefEast[piston], 0.0f);
    EXPECT_EQ(box.coefNorth[piston], 0.0f);
    EXPECT_EQ(box.coefSource[piston], 0.0f);
    EXPECT_GT(box.coefTop[piston], 0.0f);
}

TEST(CellCentredMomentum, MisrunResistanceOnlyWhileFillingForTypeTwo) {
    struct Case {
        int filled, type;
        float fs;
        bool acts;
    } cases[] = {{0, 2, 0.5f, true}, {1, 2, 0.5f, false}, {0, 1, 0.5f, false}, {0, 3, 0.5f, false}, {0, 2, 0.01f, false}};
    for (const Case& c : cases) {
        CellCentred box(3, 3, 3);
        std::fill(box.solid.begin(), box.solid.end(), c.fs);
        MomentumSet.MisrunOn = 1;
        MomentumSet.MisrunType = c.type;
        MomentumSet.MisrunSdas = 0.01f;
        FlowSet.Filled = c.filled;
        box.Prepare();
        FlowSet.FillingMaxIterations = 0;
        CalPhi(1, CellCenterU, CellCenterSavedU);
        const int P = box.Cell(3, 3, 3);
        const float plain = 7.0f / FlowSet.TimeStep + box.coefEast[P] + box.coefWest[P] + box.coefNorth[P] + box.coefSouth[P] +
                            box.coefTop[P] + box.coefBottom[P];
        if (c.acts) EXPECT_GT(1.0f / box.coefCentre[P], plain * 1.01f);
        else EXPECT_NEAR(1.0f / box.coefCentre[P], plain, plain * 1e-5f);
    }
}

// ---------------------------------------------------------------- rotation on every path

// For u = Ω×r at a cell, every path's rotation term is an acceleration of exactly Ω×(Ω×r).
TEST(RotatingFrame, EveryPathAcceleratesByOmegaCrossOmegaCrossR) {
    const float omega[3] = {0.5f, -1.2f, 2.0f};
    enum Path { Explicit, Implicit, CellCentredRotation, CellCentredCentrifugal };
    for (Path path : {Explicit, Implicit, CellCentredRotation, CellCentredCentrifugal}) {
        SCOPED_TRACE(int(path));
        MomentumBox box(5, 5, 5);
        Grade(box);
        box.FillBy([](int, int, int) { return 1.0f; });
        std::fill(box.visc.begin(), box.visc.end(), 0.0f);
        box.RebuildLists();
        FlowSet.CellCenteredSolver = 1;
        const float centre[3] = {-3.0f, 1.0f, 2.5f};
        FlowStage.Gravity[2] = 0.0f;
        if (path == CellCentredCentrifugal) {
            MomentumSet.CentrifugalOn = 1;
            std::copy(omega, omega + 3, MomentumSet.CentrifugalOmega);
            std::copy(centre, centre + 3, MomentumSet.CentrifugalCentre);
        } else {
            MomentumSet.RotationOn = 1;
            std::copy(omega, omega + 3, MomentumSet.AngularVelocity);
            std::copy(centre, centre + 3, MomentumSet.RotationCentre);
        }
        const float dt = FlowSet.TimeStep;
        float got[3];
        const int Q = box.Cell(3, 4, 4);
        // Velocity Ω×r of the cell (3,4,4), uniform around it.
        const float rq[3] = {box.xc[3] - centre[0], box.yc[4] - centre[1], box.zc[4] - centre[2]};
        const float wq[3] = {omega[1] * rq[2] - omega[2] * rq[1], omega[2] * rq[0] - omega[0] * rq[2],
                             omega[0] * rq[1] - omega[1] * rq[0]};
        const float eq[3] = {omega[1] * wq[2] - omega[2] * wq[1], omega[2] * wq[0] - omega[0] * wq[2],
                             omega[0] * wq[1] - omega[1] * wq[0]};
        box.Uniform(wq[0], wq[1], wq[2]);
        if (path == Explicit || path == Implicit) {
            if (path == Explicit) {
                PredictMomentumLaminar();
            } else {
                MomentumSet.ConvectionSchemeCoef = 0.0f;
                FlowSet.FillingMaxIterations = 1;
                SolveMomentumImplicit();
            }
            const float* vel[3] = {box.U.data(), box.V.data(), box.W.data()};
            for (int a = 0; a < 3; ++a) {
                got[a] = (vel[a][Q] - wq[a]) / dt;
                EXPECT_NEAR(got[a], eq[a], 2e-3f * (1.0f + std::fabs(eq[a]))) << a;
            }
            continue;
        }
        FlowSet.FillingMaxIterations = 0;
        float* phi[3] = {CellCenterU, CellCenterV, CellCenterW};
        float* phi0[3] = {CellCenterSavedU, CellCenterSavedV, CellCenterSavedW};
        box.ucs = box.uc, box.vcs = box.vc, box.wcs = box.wc;
        FillEffectiveViscosity();
        for (int a = 0; a < 3; ++a) {
            CalPhi(a + 1, phi[a], phi0[a]);
            const float rhoV = 7.0f * box.volume[Q];
            got[a] = (box.coefSource[Q] - rhoV / dt * phi0[a][Q]) / rhoV;
            EXPECT_NEAR(got[a], eq[a], 1e-4f * (1.0f + std::fabs(eq[a]))) << a;
        }
    }
}

// ---------------------------------------------------------------- physics: free fall

// A detached block falls at g·t along whichever axis gravity points, on every path, on a grid
// graded differently along each axis. The block is 6 cells long along the fall and 3 across.
class FreeFall : public ::testing::TestWithParam<std::tuple<int, int>> {};
const char* const kPathNames[3] = {"explicit", "implicit", "cellcentred"};

TEST_P(FreeFall, DetachedBlockFallsAtGTimesT) {
    const int a = std::get<0>(GetParam());
    const auto path = std::get<1>(GetParam());
    enum Path { Explicit, Implicit, CellCentredPath };
    const float g = -980.0f, dt = 1.0e-3f;
    const int steps = 3;
    int dims[3] = {6, 6, 6};
    dims[a] = 12;
    MomentumBox box(dims[0], dims[1], dims[2]);
    Grade(box);
    auto inBlock = [&](int i, int j, int k) {
        const int idx[3] = {i, j, k};
        for (int b = 0; b < 3; ++b) {
            const int lo = b == a ? 5 : 3, hi = b == a ? 10 : 5;
            if (idx[b] < lo || idx[b] > hi) return false;
        }
        return true;
    };
    box.FillBy([&](int i, int j, int k) { return inBlock(i, j, k) ? 1.0f : 0.0f; });
    box.RebuildLists();
    for (int l = 1; l <= FlowLists.FluidCellCount; ++l) {
        const int i = box.fluidI[l], j = box.fluidJ[l], k = box.fluidK[l];
        const int idx[3] = {i, j, k};
        bool edge = false;
        for (int b = 0; b < 3; ++b) edge = edge || idx[b] == (b == a ? 5 : 3) || idx[b] == (b == a ? 10 : 5);
        box.flag[box.Cell(i, j, k)] = edge ? 7 : 0;
    }
    FlowSet.TimeStep = dt;
    FlowSet.CellCenteredSolver = path == CellCentredPath ? 1 : 0;
    FlowStage.Gravity[0] = FlowStage.Gravity[1] = FlowStage.Gravity[2] = 0.0f;
    FlowStage.Gravity[a] = g;
    float* centred[3] = {CellCenterU, CellCenterV, CellCenterW};
    float* saved[3] = {CellCenterSavedU, CellCenterSavedV, CellCenterSavedW};
    std::vector<float>* cc[3] = {&box.uc, &box.vc, &box.wc};
    std::vector<float>* ccs[3] = {&box.ucs, &box.vcs, &box.wcs};
    for (int s = 0; s < steps; ++s) {
        if (path == Explicit) PredictMomentumLaminar();
        else if (path == Implicit) SolveMomentumImplicit();
        else {
            FillEffectiveViscosity();
            *ccs[a] = *cc[a];
            CalPhi(a + 1, centred[a], saved[a]);
        }
    }
    const float expect = g * dt * steps;
    int probe[3] = {4, 4, 4};
    probe[a] = 6;
    const int P = box.Cell(probe[0], probe[1], probe[2]);
    const float v = path == CellCentredPath ? (*cc[a])[P] : Face(box, a)[P];
    EXPECT_NEAR(v, expect, 0.01f * std::fabs(expect));
    if (path == CellCentredPath) {
        double mean = 0.0;
        for (int l = 1; l <= FlowLists.FluidCellCount; ++l)
            mean += (*cc[a])[box.Cell(box.fluidI[l], box.fluidJ[l], box.fluidK[l])];
        EXPECT_NEAR(mean / FlowLists.FluidCellCount, expect, 0.01f * std::fabs(expect));
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, FreeFall, ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return AxisName(std::get<0>(i.param)) + "_" + kPathNames[std::get<1>(i.param)];
                         });

// ---------------------------------------------------------------- physics: plane Poiseuille

// Channel along axis a between closed planes across axis b (the ghost layers), one cell deep
// along the third axis, driven by a body force G = Δp/(ρL), graded smoothly across with n
// cells (the other two axes of widths 0.7 and 1.3 cm). Returns the largest error of the steady
// profile against G·y(H − y)/(2ν), relative to its peak, with y and H measured from the
// ghost-cell centres where the scheme holds zero velocity.
double PoiseuilleError(int a, int b, int n, bool cellCentred) {
    const int c = 3 - a - b;
    const float G = 8.0f, mu = 1.0f, rho = 1.0f;
    int dims[3];
    dims[a] = 4, dims[b] = n, dims[c] = 1;
    MomentumBox box(dims[0], dims[1], dims[2]);
    std::vector<float>* width[3] = {&box.dx, &box.dy, &box.dz};
    std::fill(width[a]->begin(), width[a]->end(), 0.7f);
    std::fill(width[c]->begin(), width[c]->end(), 1.3f);
    std::vector<float>& w = *width[b];
    // Smooth grading: widths from a stretched coordinate.
    for (int q = 2; q <= n + 1; ++q) {
        auto s = [&](float xi) { return xi + 0.08f * std::sin(2.0f * 3.1415927f * xi); };
        w[q] = s(float(q - 1) / n) - s(float(q - 2) / n);
    }
    w[1] = w[2];
    w[n + 2] = w[n + 1];
    box.Geometry();
    box.FillBy([](int, int, int) { return 1.0f; });
    std::fill(box.visc.begin(), box.visc.end(), mu);
    std::fill(box.dens.begin(), box.dens.end(), rho);
    box.RebuildLists();
    FlowStage.Gravity[0] = FlowStage.Gravity[1] = FlowStage.Gravity[2] = 0.0f;
    FlowStage.Gravity[a] = G;
    box.Uniform(0.0f, 0.0f, 0.0f);
    auto cell = [&](int pa, int pb, int pc) {
        int idx[3];
        idx[a] = pa, idx[b] = pb, idx[c] = pc;
        return box.Cell(idx[0], idx[1], idx[2]);
    };
    const std::vector<float>& centre = Centres(box, b);
    const float H = centre[n + 2] - centre[1];
    float hmin = 1e9f;
    for (int q = 2; q <= n + 1; ++q) hmin = std::min(hmin, w[q]);
    std::vector<float>& flow = cellCentred ? (a == 0 ? box.uc : a == 1 ? box.vc : box.wc) : Face(box, a);
    if (cellCentred) {
        FlowSet.CellCenteredSolver = 1;
        for (int d : {2 * a, 2 * a + 1, 2 * c, 2 * c + 1}) FlowSet.FaceSymmetry[d] = 1;
        FlowSet.TimeStep = 1.0e4f;
        FlowSet.FillingMaxIterations = 20000;
        FlowStage.FillingTolerance = 1.0e-30f;
        FillEffectiveViscosity();
        float* centred[3] = {CellCenterU, CellCenterV, CellCenterW};
        float* saved[3] = {CellCenterSavedU, CellCenterSavedV, CellCenterSavedW};
        std::copy(flow.begin(), flow.end(), saved[a]);
        CalPhi(a + 1, centred[a], saved[a]);
    } else {
        FlowSet.TimeStep = 0.2f * hmin * hmin * rho / mu;
        const int steps = int(1.5f * H * H * rho / mu / FlowSet.TimeStep);
        for (int s = 0; s < steps; ++s) {
            PredictMomentumLaminar();
            // Developed flow at the ends and mirror layers across the third axis.
            for (int q = 1; q <= n + 2; ++q) {
                const float u = flow[cell(3, q, 2)];
                flow[cell(1, q, 2)] = flow[cell(5, q, 2)] = u;
                for (int p = 1; p <= 6; ++p) flow[cell(p, q, 1)] = flow[cell(p, q, 3)] = flow[cell(p, q, 2)];
            }
        }
    }
    const float peak = G * H * H / (8.0f * mu / rho);
    double worst = 0.0;
    for (int q = 2; q <= n + 1; ++q) {
        const float y = centre[q] - centre[1];
        const float exact = G * y * (H - y) / (2.0f * mu / rho);
        worst = std::max(worst, std::fabs(double(flow[cell(3, q, 2)]) - exact) / peak);
    }
    return worst;
}

// Flow along x across y, along y across z and along z across x.
class Poiseuille : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(Poiseuille, PlaneProfileConvergesUnderRefinement) {
    const auto [a, cellCentred] = GetParam();
    const int b = (a + 1) % 3;
    const double e8 = PoiseuilleError(a, b, 8, cellCentred), e16 = PoiseuilleError(a, b, 16, cellCentred),
                 e32 = PoiseuilleError(a, b, 32, cellCentred);
    EXPECT_LT(e8, 0.05);
    EXPECT_LT(e16, e8);
    EXPECT_LT(e32, e16);
    EXPECT_LT(e32, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Axes, Poiseuille, ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return AxisName(std::get<0>(i.param)) + (std::get<1>(i.param) ? "_cellcentred" : "_staggered");
                         });

// ---------------------------------------------------------------- worked steps on a graded grid

// A linear velocity field v = v0 + A·x on a grid graded differently along each axis: every
// discrete derivative of the explicit predictor is exact, its viscous term vanishes, and each
// face velocity advances by the material acceleration, u += dt·(g − (v·∇)u), whatever the
// donor-cell weighting. Each face axis with central, hybrid and upwind weighting.
class LinearField : public ::testing::TestWithParam<std::tuple<int, float>> {};

TEST_P(LinearField, ExplicitPredictorGivesTheMaterialAcceleration) {
    const auto [a, alpha] = GetParam();
    const double v0[3] = {30.0, -40.0, 20.0};
    const double A[3][3] = {{15.0, -20.0, 8.0}, {6.0, 12.0, -11.0}, {-9.0, 7.0, -25.0}};
    const float g[3] = {12.0f, -7.5f, -9.8f};
    MomentumBox box(5, 6, 7);
    Grade(box);
    box.FillBy([](int, int, int) { return 1.0f; });
    std::fill(box.visc.begin(), box.visc.end(), 0.0f);
    box.RebuildLists();
    // Position of the face of component `comp` of cell (i, j, k), and the field there.
    auto at = [&](int comp, int i, int j, int k, double (&x)[3]) {
        const int idx[3] = {i, j, k};
        for (int b = 0; b < 3; ++b) x[b] = Centres(box, b)[idx[b]] + (b == comp ? 0.5 * Widths(box, b)[idx[b]] : 0.0);
    };
    auto field = [&](int comp, const double (&x)[3]) { return v0[comp] + A[comp][0] * x[0] + A[comp][1] * x[1] + A[comp][2] * x[2]; };
    for (int k = 1; k <= box.kmax; ++k)
        for (int j = 1; j <= box.jmax; ++j)
            for (int i = 1; i <= box.imax; ++i)
                for (int comp = 0; comp < 3; ++comp) {
                    double x[3];
                    at(comp, i, j, k, x);
                    Face(box, comp)[box.Cell(i, j, k)] = float(field(comp, x));
                }
    std::copy(g, g + 3, FlowStage.Gravity);
    MomentumSet.ConvectionSchemeCoef = alpha;
    const float dt = 5.0e-3f;
    FlowSet.TimeStep = dt;
    PredictMomentumLaminar();
    const int last[3] = {box.imax - 1, box.jmax - 1, box.kmax - 1};
    int checked = 0;
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i) {
                const int idx[3] = {i, j, k};
                if (idx[a] == last[a]) continue;  // the domain faces own the last face
                double x[3];
                at(a, i, j, k, x);
                double want = g[a], scale = std::fabs(g[a]);
                for (int b = 0; b < 3; ++b) {
                    want -= field(b, x) * A[a][b];
                    scale += std::fabs(field(b, x) * A[a][b]);
                }
                const double got = (Face(box, a)[box.Cell(i, j, k)] - field(a, x)) / dt;
                ASSERT_NEAR(got, want, 1e-4 * scale + 0.02) << i << " " << j << " " << k;
                ++checked;
            }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Axes, LinearField, ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0.0f, 0.5f, 1.0f)),
                         [](const ::testing::TestParamInfo<std::tuple<int, float>>& i) {
                             return AxisName(std::get<0>(i.param)) + "_alpha" + std::to_string(int(10 * std::get<1>(i.param)));
                         });

// One Jacobi sweep of the implicit predictor with distinct densities, viscosities and start
// velocities on a grid graded differently along each axis. Each face of component a takes
// (dt·g + u_P + Σ a_nb·u_nb) / (1 + Σ a_nb + walls), its coefficients from the diffusion number
// of the face, the widths along and across the axis and the convection numbers of the six
// sides; with turbulence the faces beside the closed ghost layer add their wall friction,
// laminar or by the log law as y+ of the face falls either side of 11.63.
class ImplicitSweep : public ::testing::TestWithParam<std::tuple<int, float, bool>> {};

TEST_P(ImplicitSweep, EachFaceTakesItsSevenPointUpdate) {
    const int a = std::get<0>(GetParam());
    const auto alpha = std::get<1>(GetParam());
    const bool turbulent = std::get<2>(GetParam());
    MomentumBox box(5, 6, 7);
    Grade(box);
    box.FillBy([](int, int, int) { return 1.0f; });
    box.RebuildLists();
    for (int k = 1; k <= box.kmax; ++k)
        for (int j = 1; j <= box.jmax; ++j)
            for (int i = 1; i <= box.imax; ++i) {
                const int n = box.Node(i, j, k), c = box.Cell(i, j, k);
                box.dens[n] = 6.5f + 0.1f * float((i + 2 * j + 3 * k) % 7);
                box.visc[c] = 10.0f + 4.0f * float((3 * i + j + 2 * k) % 5);
                box.eddy[c] = 2.0f + float((i + 2 * k) % 3);
                box.yplus[c] = 8.0f + 8.0f * float((i + j + k) % 2) + 0.5f * float(j % 3);
                box.tke[c] = 4.0f + float(i % 3);
                for (int comp = 0; comp < 3; ++comp)
                    Face(box, comp)[c] = 5.0f * std::sin(1.3f * i + 0.7f * j * (comp + 1) + 0.4f * k + comp);
            }
    const std::vector<float> old[3] = {box.U, box.V, box.W};
    const float g[3] = {120.0f, -75.0f, -980.0f};
    std::copy(g, g + 3, FlowStage.Gravity);
    MomentumSet.ConvectionSchemeCoef = alpha;
    FlowStage.TurbulenceOn = turbulent ? 1 : 0;
    const double dt = 5.0e-3;
    FlowSet.TimeStep = float(dt);
    FlowSet.FillingMaxIterations = 1;
    SolveMomentumImplicit();
    const int sa = Stride(box, a), last[3] = {box.imax - 1, box.jmax - 1, box.kmax - 1};
    const std::vector<float>& wa = Widths(box, a);
    auto mu = [&](int c) { return double(box.visc[c]) + (turbulent ? box.eddy[c] : 0.0f); };
    int checked = 0, walls = 0;
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i) {
                const int idx[3] = {i, j, k};
                if (idx[a] == last[a]) continue;
                const int o = box.Node(i, j, k), P = box.Cell(i, j, k), E = box.gridToCell[o + sa];
                const double hP = wa[idx[a]], hE = wa[idx[a] + 1], h = (hP + hE) / 2;
                const double D = dt * (mu(P) / box.dens[o] * hE + mu(E) / box.dens[o + sa] * hP) / (hP + hE);
                // Wall friction of the face: the log law above y+ = 11.63, else laminar.
                const double yp = (box.yplus[P] + box.yplus[E]) / 2.0;
                const bool logLaw = yp > 11.63;
                const double tau = logLaw ? dt * std::pow(0.09, 0.25) * 0.41 * box.dens[o] * std::sqrt(double(box.tke[P])) /
                                                std::log(9.793 * yp)
                                          : dt * box.visc[P];
                // The six sides: diffusion, convection and the neighbour's start velocity.
                double d[6], cv[6], nb[6], wall = 0.0;
                d[0] = D / hP / h, d[1] = D / hE / h;
                cv[0] = dt * (old[a][box.gridToCell[o - sa]] + old[a][P]) / 2 / h;
                cv[1] = dt * (old[a][P] + old[a][E]) / 2 / h;
                nb[0] = old[a][box.gridToCell[o - sa]], nb[1] = old[a][E];
                for (int q = 0, b = 0; b < 3; ++b) {
                    if (b == a) continue;
                    const int sb = Stride(box, b), x = idx[b];
                    const std::vector<float>& wb = Widths(box, b);
                    const int s = 2 + 2 * q++;
                    d[s] = D / wb[x] / ((wb[x - 1] + wb[x]) / 2), d[s + 1] = D / wb[x] / ((wb[x] + wb[x + 1]) / 2);
                    cv[s] = dt * (old[b][box.gridToCell[o - sb]] + old[b][box.gridToCell[o - sb + sa]]) / 2 / wb[x];
                    cv[s + 1] = dt * (old[b][P] + old[b][E]) / 2 / wb[x];
                    nb[s] = old[a][box.gridToCell[o - sb]], nb[s + 1] = old[a][box.gridToCell[o + sb]];
                    for (int side : {-sb, sb}) {
                        if (!turbulent || box.cellState[box.gridToCell[o + side]] + box.cellState[box.gridToCell[o + sa + side]] >= 2)
                            continue;
                        wall += logLaw ? tau / wb[x] : tau / (wb[x] * wb[x]);
                        ++walls;
                    }
                }
                double sum = 0.0, weighted = 0.0;
                for (int s = 0; s < 6; s += 2) {
                    double lo, hi;
                    if (alpha < 1e-4f) {
                        lo = d[s] + cv[s] / 2, hi = d[s + 1] - cv[s + 1] / 2;
                    } else if (alpha > 0.9999f) {
                        lo = d[s] + std::max(cv[s], 0.0), hi = d[s + 1] + std::max(-cv[s + 1], 0.0);
                    } else {
                        lo = std::max(cv[s], std::max(d[s] + cv[s] / 2, 0.0));
                        hi = std::max(-cv[s + 1], std::max(d[s + 1] - cv[s + 1] / 2, 0.0));
                    }
                    sum += lo + hi;
                    weighted += lo * nb[s] + hi * nb[s + 1];
                }
                const double want = (dt * g[a] + old[a][P] + weighted) / (1.0 + sum + wall);
                ASSERT_NEAR(Face(box, a)[P], want, 1e-4 * (1.0 + std::fabs(want))) << i << " " << j << " " << k;
                ++checked;
            }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(walls > 0, turbulent);
}

INSTANTIATE_TEST_SUITE_P(Axes, ImplicitSweep,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0.0f, 0.5f, 1.0f), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, float, bool>>& i) {
                             return AxisName(std::get<0>(i.param)) + "_alpha" + std::to_string(int(10 * std::get<1>(i.param))) +
                                    (std::get<2>(i.param) ? "_turbulent" : "_laminar");
                         });

// One Jacobi sweep of the cell-centred component solve with distinct densities, viscosities,
// face velocities, start and current values on a grid graded differently along each axis: at
// every cell away from the ghost layer φ takes (Σ a_nb·φ_nb + ρV/dt·φ0 + g·ρV) / (ρV/dt + Σ a_nb),
// a_nb the upwind mass flux through the side plus its diffusion conductance.
class CellCentredSweep : public ::testing::TestWithParam<int> {};

TEST_P(CellCentredSweep, EachCellTakesItsUpwindUpdate) {
    const int a = GetParam();
    MomentumBox box(5, 6, 7);
    Grade(box);
    FlowSet.CellCenteredSolver = 1;
    box.FillBy([](int, int, int) { return 1.0f; });
    box.RebuildLists();
    std::vector<float>* phi[3] = {&box.uc, &box.vc, &box.wc};
    std::vector<float>* phi0[3] = {&box.ucs, &box.vcs, &box.wcs};
    for (int k = 1; k <= box.kmax; ++k)
        for (int j = 1; j <= box.jmax; ++j)
            for (int i = 1; i <= box.imax; ++i) {
                const int n = box.Node(i, j, k), c = box.Cell(i, j, k);
                box.dens[n] = 6.5f + 0.1f * float((i + 2 * j + 3 * k) % 7);
                box.visc[c] = 0.5f + 0.3f * float((3 * i + j + 2 * k) % 5);
                box.flag[c] = 0;
                for (int comp = 0; comp < 3; ++comp) {
                    Face(box, comp)[c] = 20.0f * std::sin(1.1f * i + 0.6f * j * (comp + 1) + 0.3f * k + comp);
                    (*phi[comp])[c] = 15.0f * std::cos(0.9f * i - 0.5f * j + 0.7f * k * (comp + 1));
                    (*phi0[comp])[c] = (*phi[comp])[c] + 3.0f * std::sin(float(i * j + k + comp));
                }
            }
    const std::vector<float> start = *phi[a];
    const float g[3] = {120.0f, -75.0f, -980.0f};
    std::copy(g, g + 3, FlowStage.Gravity);
    const double dt = 2.0e-3;
    FlowSet.TimeStep = float(dt);
    FlowSet.FillingMaxIterations = 1;
    FlowStage.FillingTolerance = 0.0f;
    FillEffectiveViscosity();
    float* arrays[3] = {CellCenterU, CellCenterV, CellCenterW};
    float* saved[3] = {CellCenterSavedU, CellCenterSavedV, CellCenterSavedW};
    CalPhi(a + 1, arrays[a], saved[a]);
    int checked = 0;
    for (int k = 3; k < box.kmax - 1; ++k)
        for (int j = 3; j < box.jmax - 1; ++j)
            for (int i = 3; i < box.imax - 1; ++i) {
                const int idx[3] = {i, j, k};
                const int o = box.Node(i, j, k), P = box.Cell(i, j, k);
                const double rho = box.dens[o], volume = double(box.dx[i]) * box.dy[j] * box.dz[k];
                double sum = 0.0, weighted = 0.0;
                for (int b = 0; b < 3; ++b) {
                    const std::vector<float>& w = Widths(box, b);
                    const double area = volume / w[idx[b]];
                    for (int side : {-1, 1}) {
                        const int nb = box.gridToCell[o + side * Stride(box, b)];
                        const double wn = w[idx[b] + side];
                        const double mu = (box.visc[P] * wn + box.visc[nb] * w[idx[b]]) / (w[idx[b]] + wn);
                        const double D = 2.0 * mu * area / (w[idx[b]] + wn);
                        // The flux through the side: the face velocity stored at P (+) or at the neighbour (−).
                        const double flux = rho * area * Face(box, b)[side > 0 ? P : nb];
                        const double coef = (side > 0 ? std::max(0.0, -flux) : std::max(0.0, flux)) + D;
                        sum += coef;
                        weighted += coef * start[nb];
                    }
                }
                const double transient = rho * volume / dt;
                const double want = (weighted + transient * (*phi0[a])[P] + g[a] * rho * volume) / (transient + sum);
                ASSERT_NEAR((*phi[a])[P], want, 1e-4 * (1.0 + std::fabs(want))) << i << " " << j << " " << k;
                ++checked;
            }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Axes, CellCentredSweep, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return AxisName(i.param); });

// ---------------------------------------------------------------- determinism

struct BigBox : MomentumBox {
    BigBox() : MomentumBox(24, 22, 20) {
        const float c = xc[13];
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j)
                for (int i = 1; i <= imax; ++i) {
                    const int n = Cell(i, j, k);
                    U[n] = std::sin(0.3f * i + 0.1f * j) * 20.0f;
                    V[n] = std::cos(0.2f * j - 0.4f * k) * 15.0f;
                    W[n] = std::sin(0.5f * k + 0.2f * i) * 10.0f;
                    uc[n] = U[n] * 0.9f, vc[n] = V[n] * 0.8f, wc[n] = W[n] * 1.1f;
                    visc[n] = 0.05f + 0.01f * float((i + j + k) % 5);
                }
        FillBy([&](int i, int j, int k) {
            const float x = xc[i] - c, y = yc[j] - c, z = zc[k] - c;
            const float d = std::sqrt(x * x + y * y + z * z) - 8.0f;
            if (i == 1 || j == 1 || k == 1 || i == imax || j == jmax || k == kmax) return 0.0f;
            return std::clamp(0.5f + d, 0.0f, 1.0f);  // melt around a bubble
        });
        Close(3, 3, 3);
        RebuildLists();
        for (int l = 1; l <= FlowLists.PartialCellCount; ++l) flag[Cell(partI[l], partJ[l], partK[l])] = 7;
        FlowStage.SurfaceTensionOn = 1;
        FlowStage.TurbulenceOn = 1;
        std::fill(yplus.begin(), yplus.end(), 20.0f);
        std::fill(tke.begin(), tke.end(), 4.0f);
        FlowSet.TimeStep = 2.0e-3f;
        FlowSet.FillingMaxIterations = 30;
        FlowStage.FillingTolerance = 1.0e-9f;
    }
    std::vector<float> Run(int which) {
        switch (which) {
        case 0:
            SolveMomentumImplicit();
            break;
        case 1:
            FlowSet.CellCenteredSolver = 1;
            SurfTension();
            FillEffectiveViscosity();
            ucs = uc, vcs = vc, wcs = wc;
            CalPhi(1, CellCenterU, CellCenterSavedU);
            CalPhi(2, CellCenterV, CellCenterSavedV);
            CalPhi(3, CellCenterW, CellCenterSavedW);
            break;
        case 3: {
            // The three solves in one region, as the cell-centred stage takes them.
            FlowSet.CellCenteredSolver = 1;
            SurfTension();
            FillEffectiveViscosity();
            ucs = uc, vcs = vc, wcs = wc;
            float* const phi[3] = {CellCenterU, CellCenterV, CellCenterW};
            float* const phi0[3] = {CellCenterSavedU, CellCenterSavedV, CellCenterSavedW};
            CalPhiComponents(false, phi, phi0);
            break;
        }
        default:
            PredictMomentumTurbulent();
            break;
        }
        std::vector<float> out;
        for (auto* a : {&U, &V, &W, &uc, &vc, &wc, &stx, &sty, &stz}) out.insert(out.end(), a->begin(), a->end());
        return out;
    }
};

// Components 2 and 3 copying component 1's coefficients (as the stage has them do) give the
// bits of three assemblies, with the wall law and surface tension changing each component's
// system after assembly.
TEST(MomentumDeterminism, SharedCoefficientsGiveTheBitsOfThreeAssemblies) {
    std::vector<float> results[2];
    for (int shared : {0, 1}) {
        BigBox box;
        ShareMomentumCoefficients(shared == 1);
        results[shared] = box.Run(1);
        ShareMomentumCoefficients(false);
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(float)));
}

TEST(MomentumDeterminism, OneAndEightThreadsAndTheSerialSumsGiveTheSameBits) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    struct Config {
        int threads, reduction;
    } configs[] = {{1, 1}, {8, 1}, {8, 0}};
    for (int which : {0, 1, 2}) {
        SCOPED_TRACE(which);
        std::vector<float> results[3];
        int iterations[3];
        for (int t = 0; t < 3; ++t) {
            omp_set_num_threads(configs[t].threads);
            BigBox box;
            FlowSet.UseOmpReduction = configs[t].reduction;
            results[t] = box.Run(which);
            iterations[t] = MomentumIter.MomentumIterations;
        }
        omp_set_num_threads(1);
        for (int t = 1; t < 3; ++t) {
            ASSERT_EQ(results[0].size(), results[t].size());
            EXPECT_EQ(0, std::memcmp(results[0].data(), results[t].data(), results[0].size() * sizeof(float))) << t;
            EXPECT_EQ(iterations[0], iterations[t]) << t;
        }
    }
}

// The three solves in one region give the bits and sweep counts of three calls, on one thread
// and on a team, with and without the shared neighbour coefficients.
TEST(MomentumDeterminism, OneRegionForTheThreeComponentsGivesTheBitsOfThreeCalls) {
    const ScopedTeamMinCells team(0);
    for (int shared : {0, 1})
        for (int threads : {1, 8}) {
            SCOPED_TRACE(::testing::Message() << "shared " << shared << ", threads " << threads);
            std::vector<float> results[2];
            int iterations[2];
            for (int fused : {0, 1}) {
                omp_set_num_threads(fused == 1 ? threads : 1);
                BigBox box;
                MomentumIter.MomentumIterations = 0;
                ShareMomentumCoefficients(shared == 1);
                results[fused] = box.Run(fused == 1 ? 3 : 1);
                ShareMomentumCoefficients(false);
                iterations[fused] = MomentumIter.MomentumIterations;
            }
            omp_set_num_threads(1);
            ASSERT_EQ(results[0].size(), results[1].size());
            EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(float)));
            EXPECT_EQ(iterations[0], iterations[1]);
            EXPECT_GT(iterations[0], 3);
        }
}

}  // namespace
