// Core gas and blow gas on a small box: a core block (entity 2) in cast melt or in void.
#include "compute/modules/secondary.h"
#include "compute/modules/secondaryfixtures_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tn::compute {
namespace {

using testkit::CoreFixture;
using testkit::kEnergy;
using testkit::kRate;
using testkit::SecBox;

float DecayRate(float kelvin) {
    return kRate * std::exp(-kEnergy / (1.985f * kelvin));
}

TEST(CoreGas, BinderAtConstantTemperatureDecaysAsTheArrheniusExponential) {
    SecBox b(5, 5, 5);
    // The core in void: no node of the box is melt.
    b.ForInterior([&](int i, int j, int k) { b.Set(i, j, k, 0, 0); });
    const int core[6] = {3, 4, 3, 4, 2, 3};
    CoreFixture f(b, core);
    // K = 1 / s.
    const float T = kEnergy / (1.985f * std::log(kRate));
    f.Temperature(T);
    const float K = DecayRate(T);
    ASSERT_NEAR(K, 1.0f, 1e-3f);
    Sec.TimeStep = 0.005f;
    Sec.FillingFinished = 1;
    const float b0 = f.Binder(3, 3, 2);
    double t = 0.0;
    for (int s = 0; s < 200; ++s) {
        UpdateCoreGas();
        t += Sec.TimeStep;
    }
    // The sub-steps are explicit Euler steps of the decay: within 0.3 % of exp(−K t) at K dt = 0.005.
    EXPECT_NEAR(f.Binder(3, 3, 2) / b0, std::exp(-K * t), 3e-3 * std::exp(-K * t));
    EXPECT_GT(CoreGasModel.escapedGasTotal, 0.0f) << "the gas of a core in void leaves it";
    for (float m : f.melt) ASSERT_EQ(m, 0.0f) << "no melt: nothing enters a melt cell";
}

TEST(CoreGas, AStepOfTwoAndAHalfLimitsStartsWithATerceOfTheLimitAndEndsAtTheStep) {
    SecBox b(4, 4, 4);
    const int core[6] = {3, 3, 3, 3, 3, 3};
    CoreFixture f(b, core);
    const float T = kEnergy / (1.985f * std::log(kRate));
    f.Temperature(T);
    // Without mobility the gas never moves: the limit after the first sub-step is unbounded,
    // so the step has two sub-steps, L/3 and the rest.
    f.st.Mobility[2] = 0.0f;
    const float K = DecayRate(T);
    const float L = 0.04f;
    CoreGasModel.subStepLimit = L;
    Sec.TimeStep = 2.5f * L;
    Sec.FillingFinished = 1;
    const float b0 = f.Binder(3, 3, 3);
    UpdateCoreGas();
    const float h1 = L / 3.0f;
    const float h2 = Sec.TimeStep - h1;
    EXPECT_NEAR(f.Binder(3, 3, 3), b0 * (1.0f - K * h1) * (1.0f - K * h2), 1e-5f * b0);
}

TEST(CoreGas, DarcyVelocityOfALinearPressureIsMobilityTimesTheGradient) {
    // A core slab across x of the box: pressures rising linearly along x at the cell centres.
    SecBox b(6, 3, 3);
    const int core[6] = {2, 7, 2, 4, 2, 4};
    CoreFixture f(b, core);
    f.Temperature(600.0f);
    const float slope = 2000.0f; // dyn/cm² per cm
    const float R = f.st.GasConstant[2];
    b.ForInterior([&](int i, int j, int k) {
        // ρ such that R T ρ is the wanted pressure.
        f.Rho(i, j, k) = (1000.0f + slope * b.xc[static_cast<std::size_t>(i)]) / (R * 600.0f);
    });
    Sec.TimeStep = 1.0f;
    UpdateCoreGasPressureVelocity(1.0f, 1.0f);
    const float lambda = f.st.Mobility[2];
    for (int i = 3; i <= 7; ++i) {
        const float u = f.fx[static_cast<std::size_t>(b.Node(i, 3, 3))];
        EXPECT_NEAR(u, -lambda * slope, 1e-3f * lambda * slope) << "face " << i;
    }
    // No gradient across y or z: no flow there.
    EXPECT_NEAR(f.fy[static_cast<std::size_t>(b.Node(4, 3, 3))], 0.0f, 1e-6f);
    EXPECT_NEAR(f.fz[static_cast<std::size_t>(b.Node(4, 3, 3))], 0.0f, 1e-6f);
}

TEST(CoreGas, AtACoresOuterFaceTheGasFlowsOverHalfTheCoreNodeOnly) {
    // The melt or the void beyond the face holds its pressure at the face: the Darcy path is the
    // core node's half width, whatever the width of the node beyond.
    for (const int beyond : {0, 1}) {
        SCOPED_TRACE(beyond == 0 ? "void" : "liquid melt");
        SecBox b(4, 3, 3);
        b.ForInterior([&](int i, int j, int k) { b.Set(i, j, k, beyond, beyond); });
        if (beyond == 1) b.FillAll(1.0f);
        const int core[6] = {2, 2, 2, 4, 2, 4};
        CoreFixture f(b, core);
        f.Temperature(600.0f);
        const float R = f.st.GasConstant[2];
        const float pCore = 3000.0f, pBeyond = 1000.0f;
        b.ForInterior([&](int i, int j, int k) {
            if (i == 2) f.Rho(i, j, k) = pCore / (R * 600.0f);
            else f.p[static_cast<std::size_t>(b.Node(i, j, k))] = pBeyond;
        });
        UpdateCoreGasPressureVelocity(1.0f, 1.0f);
        const float lambda = f.st.Mobility[2];
        const float u = f.fx[static_cast<std::size_t>(b.Node(3, 3, 3))];
        EXPECT_NEAR(u, lambda * (pCore - pBeyond) / (0.5f * b.dx[2]), 1e-3f * std::fabs(u));
    }
}

TEST(CoreGas, GasPassesIntoLiquidMeltOnlyWhileTheCoreIsAboveTheMeltPressure) {
    SecBox b(5, 4, 4);
    b.FillAll(1.0f);
    const int core[6] = {2, 3, 2, 5, 2, 5};
    CoreFixture f(b, core);
    f.Temperature(900.0f);
    Sec.TimeStep = 0.01f;
    Sec.FillingFinished = 0;
    // Melt pressure during filling: the flow's, never below 0.
    b.pressure[b.C(4, 3, 3)] = -500.0f;
    b.pressure[b.C(5, 3, 3)] = 300.0f;
    for (int s = 0; s < 20; ++s) UpdateCoreGas();
    EXPECT_EQ(f.p[static_cast<std::size_t>(b.Node(4, 3, 3))], 0.0f);
    EXPECT_EQ(f.p[static_cast<std::size_t>(b.Node(5, 3, 3))], 300.0f);
    // The core's gas pressure has risen above the melt's: gas entered the melt beside it and
    // the interface record holds it on both sides.
    EXPECT_GT(f.melt[b.C(4, 3, 3)], 0.0f);
    EXPECT_GT(f.iface[b.C(4, 3, 3)], 0.0f);
    EXPECT_GT(f.iface[b.C(3, 3, 3)], 0.0f);
    EXPECT_EQ(f.melt[b.C(6, 3, 3)], 0.0f) << "no core beside it";
    // A melt pressure above the core's closes the face.
    const int32_t face = b.Node(4, 3, 3);
    b.pressure[b.C(4, 3, 3)] = 1e9f;
    UpdateCoreGas();
    EXPECT_EQ(f.fx[static_cast<std::size_t>(face)], 0.0f);
}

TEST(CoreGas, AfterFillingTheMeltPressureIsMetallostaticBelowTheRegionsTop) {
    SecBox b(3, 3, 5);
    b.FillAll(1.0f);
    b.F[b.C(2, 2, 6)] = 0.5f; // the top row is not full
    const int core[6] = {4, 4, 4, 4, 2, 6};
    CoreFixture f(b, core);
    b.SetDensity(1, 2.4f);
    f.Temperature(900.0f);
    Sec.Gravity[2] = -980.0f;
    Sec.FillingFinished = 1;
    Sec.TimeStep = 0.01f;
    UpdateCoreGas();
    EXPECT_EQ(CoreGasModel.RegionCount, 1);
    const float top = b.zc[6];
    for (int k = 2; k <= 5; ++k) {
        const float depth = top - b.zc[static_cast<std::size_t>(k)];
        EXPECT_NEAR(f.p[static_cast<std::size_t>(b.Node(3, 3, k))], 2.4f * 980.0f * depth, 1e-3f * 2.4f * 980.0f * depth + 1e-3f)
            << "k " << k;
    }
    EXPECT_EQ(f.p[static_cast<std::size_t>(b.Node(2, 2, 6))], 0.0f) << "a cell that is not full is at ambient";
}

TEST(CoreGas, ImplicitWithoutIterationsLeavesPressureAndVelocityAlone) {
    SecBox b(4, 4, 4);
    const int core[6] = {3, 4, 3, 4, 3, 4};
    CoreFixture f(b, core);
    f.Temperature(900.0f);
    f.st.Implicit = 1;
    Sec.MaxIterationsFlow = 0;
    Sec.TimeStep = 0.01f;
    Sec.FillingFinished = 1;
    f.p[static_cast<std::size_t>(b.Node(3, 3, 3))] = 123.0f;
    f.fx[static_cast<std::size_t>(b.Node(4, 3, 3))] = 7.0f;
    UpdateCoreGas();
    EXPECT_EQ(f.p[static_cast<std::size_t>(b.Node(3, 3, 3))], 123.0f);
    EXPECT_EQ(f.fx[static_cast<std::size_t>(b.Node(4, 3, 3))], 7.0f);
    EXPECT_LT(f.Binder(3, 3, 3), 1e-3f) << "the binder still decomposes";
}

TEST(CoreGas, TheShellClosesOnceNoLiquidMeltTouchesACore) {
    SecBox b(4, 3, 3);
    b.FillAll(1.0f);
    const int core[6] = {2, 2, 2, 4, 2, 4};
    CoreFixture f(b, core);
    f.Temperature(900.0f);
    f.st.SolidShellCheck = 1;
    Sec.FillingFinished = 1;
    Sec.SolidifiedRate = 0.5f;
    Sec.TimeStep = 0.01f;
    UpdateCoreGas();
    EXPECT_EQ(CoreGasModel.shellClosed, 0);
    b.ForInterior([&](int i, int j, int k) { b.SF[b.C(i, j, k)] = 0.9f; });
    const float before = f.Binder(2, 3, 3);
    UpdateCoreGas();
    EXPECT_EQ(CoreGasModel.shellClosed, 1);
    EXPECT_EQ(f.Binder(2, 3, 3), before) << "the model stops once the shell has closed";
}

TEST(BlowGas, AfterFillingWithoutFeedingOnlyTheRiseMovesTheGasAndOnlyAlongGravity) {
    SecBox b(3, 3, 6);
    b.FillAll(1.0f);
    const int core[6] = {4, 4, 4, 4, 2, 2};
    CoreFixture f(b, core);
    f.Temperature(950.0f);
    b.SetDensity(1, 2.4f);
    std::fill(b.density.begin(), b.density.end(), 2.4f);
    std::fill(b.U.begin(), b.U.end(), 5.0f); // the melt's velocities are not used
    Sec.Gravity[2] = -980.0f;
    Sec.FillingFinished = 1;
    Sec.FeedingFlow = 0;
    Sec.TimeStep = 0.01f;
    Sec.VofTimeWeight = 0.9f;
    f.melt[b.C(3, 3, 3)] = 1e-6f;
    const double before = [&] {
        double s = 0;
        b.ForInterior([&](int i, int j, int k) { s += f.melt[b.C(i, j, k)] * b.vol[b.C(i, j, k)]; });
        return s;
    }();
    TraceBlowGas(Sec.TimeStep);
    double after = 0.0;
    b.ForInterior([&](int i, int j, int k) {
        after += f.melt[b.C(i, j, k)] * b.vol[b.C(i, j, k)];
        if (i != 3 || j != 3) {
            EXPECT_EQ(f.melt[b.C(i, j, k)], 0.0f) << i << " " << j << " " << k;
        }
    });
    EXPECT_GT(f.melt[b.C(3, 3, 4)], 0.0f) << "the gas rises";
    EXPECT_NEAR(after, before, 1e-3 * before);
}

TEST(BlowGas, WhileFillingCellsThatAreNotFullHoldNoGas) {
    SecBox b(3, 3, 3);
    b.FillAll(1.0f);
    b.F[b.C(3, 3, 4)] = 0.5f;
    const int core[6] = {2, 2, 2, 2, 2, 2};
    CoreFixture f(b, core);
    f.Temperature(950.0f);
    Sec.FillingFinished = 0;
    Sec.TimeStep = 0.01f;
    f.melt[b.C(3, 3, 4)] = 1e-4f;
    f.melt[b.C(3, 3, 3)] = 1e-4f;
    TraceBlowGas(Sec.TimeStep);
    EXPECT_EQ(f.melt[b.C(3, 3, 4)], 0.0f);
    EXPECT_GT(f.melt[b.C(3, 3, 3)], 0.0f);
}

} // namespace
} // namespace tn::compute
