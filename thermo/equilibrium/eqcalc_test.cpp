#include "thermo/equilibrium/eqcalc.h"

#include "thermo/equilibrium/kernels.h"
#include "thermo/equilibrium/phaseset.h"
#include "thermo/equilibrium/properties.h"
#include "thermo/equilibrium/testsetup.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn::thermo;
using namespace tn::thermo::testkit;

namespace {

constexpr double R = 8.31451;

class IdealLens : public ::testing::Test {
protected:
    void SetUp() override {
        loadDatabaseFixture(TN_THERMO_DB_TESTDATA, "ABIDEAL");
        compositionDerivatives = true;
    }
};

} // namespace

TEST_F(IdealLens, OnePhaseGivesIdealPotentials) {
    setUpCalculation({1, 2}, {1, 2}, 1100.0);
    double x[3] = {0, 0.7, 0.3};
    one_phase(x, 1);
    const EquilibriumState& st = equilibriumState;
    const double RT = R * 1100.0;
    EXPECT_EQ(st.outcome, MinimiserOutcome::converged);
    EXPECT_NEAR(st.chemicalPotential[1], 10000 - 10 * 1100.0 + RT * std::log(0.7), 1e-6);
    EXPECT_NEAR(st.chemicalPotential[2], 12000 - 10 * 1100.0 + RT * std::log(0.3), 1e-6);
    const double H = 0.7 * 10000 + 0.3 * 12000, S = 0.7 * 10 + 0.3 * 10 - R * (0.7 * std::log(0.7) + 0.3 * std::log(0.3));
    EXPECT_NEAR(st.systemEnthalpy, H, 1e-6);
    EXPECT_NEAR(st.systemEntropy, S, 1e-9);
}

TEST_F(IdealLens, TwoPhasesFollowTheLens) {
    setUpCalculation({1, 2}, {1, 2}, 1100.0);
    double x[3] = {0, 0.5, 0.5};
    EquilibriumState& st = equilibriumState;
    st.phaseStatus[1] = st.phaseStatus[2] = statusPresent;
    removeNegativePhases(x);
    const double RT = R * 1100.0;
    const double kA = std::exp((10000 - 11000.0) / RT), kB = std::exp((12000 - 11000.0) / RT);
    const double xL = (1 - kA) / (kB - kA), xS = kB * xL;
    ASSERT_EQ(st.phaseCount, 2);
    EXPECT_EQ(st.outcome, MinimiserOutcome::converged);
    EXPECT_NEAR(st.phaseComposition[2][1], xL, 1e-9);
    EXPECT_NEAR(st.phaseComposition[2][2], xS, 1e-9);
    EXPECT_NEAR(st.phaseAmount[1] * st.atomsPerFormula[1], (xS - 0.5) / (xS - xL), 1e-9);
}
