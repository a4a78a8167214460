#include "thermo/equilibrium/lingld.h"
#include "thermo/equilibrium/sparse.h"
#include "thermo/equilibrium/state.h"
#include "thermo/equilibrium/testsystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace tn::thermo;

namespace {

std::unique_ptr<SystemMatrix> emptySystem() { return std::unique_ptr<SystemMatrix>(new SystemMatrix()); }

// max |A x - b| over the rows, from a copy taken before the solve.
double residual(const SystemMatrix& m, const double* x, int n) {
    double worst = 0.0;
    for (int i = 1; i <= n; ++i) {
        double r = -m.a[i][n + 1];
        for (int j = 1; j <= n; ++j)
            r += m.a[i][j] * x[j];
        worst = std::max(worst, std::fabs(r));
    }
    return worst;
}

// The componentwise backward error max_i |A x - b|_i / (|A| |x| + |b|)_i. The sparse path
// solves the system whose exact diagonal zeros are 5e-8 (zeroDiagonal): measured against it.
double backwardError(const SystemMatrix& m, const double* x, int n, double zeroDiagonal) {
    double worst = 0.0;
    for (int i = 1; i <= n; ++i) {
        double r = -m.a[i][n + 1], scale = std::fabs(m.a[i][n + 1]);
        for (int j = 1; j <= n; ++j) {
            const double a = (i == j && m.a[i][j] == 0.0) ? zeroDiagonal : m.a[i][j];
            r += a * x[j];
            scale += std::fabs(a * x[j]);
        }
        worst = std::max(worst, std::fabs(r) / scale);
    }
    return worst;
}

std::unique_ptr<SystemMatrix> newtonLikeSystem(int phases, int species, unsigned seed) {
    return testkit::newtonShapedSystem(testkit::newtonOrder(phases, species), species, seed);
}

int order(int phases, int species) { return testkit::newtonOrder(phases, species); }

} // namespace

TEST(Lingld, DenseEliminationPivotsAndSolves) {
    auto m = emptySystem();
    // a11 = 0: the scaled pivot choice must take another row first.
    const double a[3][4] = {{0, 2, 1, 7}, {1, 1, 1, 6}, {4, -1, 2, 8}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m->a[i + 1][j + 1] = a[i][j];
    const auto copy = *m;
    double x[4] = {};
    int singular = -1;
    equilibriumState.equilibriumMode = modeEquilibrium;
    ASSERT_EQ(LINGLD(*m, x, 3, singular), 0);
    EXPECT_EQ(singular, 0);
    EXPECT_LT(residual(copy, x, 3), 1e-13);
    EXPECT_NEAR(x[1], 1.0, 1e-14);
    EXPECT_NEAR(x[2], 2.0, 1e-14);
    EXPECT_NEAR(x[3], 3.0, 1e-14);

    // n = 1, with and without a usable pivot.
    m->a[1][1] = 4.0;
    m->a[1][2] = 2.0;
    LINGLD(*m, x, 1, singular);
    EXPECT_EQ(x[1], 0.5);
    m->a[1][1] = 0.0;
    LINGLD(*m, x, 1, singular);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(singular, 1);
}

// A row whose entries are all below 1e-36 never becomes a pivot: its unknown comes out 0 and
// counts as singular; the others are still solved.
TEST(Lingld, GuardedUpdatesAndTinyRows) {
    auto m = emptySystem();
    m->a[1][1] = 1e-40;
    m->a[1][2] = 1e-39;
    m->a[1][4] = 1.0;
    m->a[2][2] = 2.0;
    m->a[2][3] = 1.0;
    m->a[2][4] = 5.0;
    m->a[3][3] = 1.0;
    m->a[3][4] = 1.0;
    double x[4] = {};
    int singular = 0;
    LINGLD(*m, x, 3, singular);
    EXPECT_GE(singular, 1);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_DOUBLE_EQ(x[3], 1.0);
    EXPECT_DOUBLE_EQ(x[2], 2.0);
    for (double v : x)
        EXPECT_TRUE(std::isfinite(v));

    // Entries near the upper guard: nothing overflows.
    m = emptySystem();
    m->a[1][1] = 1e300;
    m->a[1][2] = 1.0;
    m->a[1][3] = 1.0;
    m->a[2][1] = 1.0;
    m->a[2][2] = 1e-300;
    m->a[2][3] = 1e300;
    LINGLD(*m, x, 2, singular);
    EXPECT_TRUE(std::isfinite(x[1]) && std::isfinite(x[2]));
}

// Ten or more unknowns go to the sparse solver, except in the driving-force mode.
TEST(Lingld, LargeSystemsGoToTheSparseSolver) {
    for (int mode : {modeEquilibrium, modeDrivingForce}) {
        auto m = newtonLikeSystem(2, 4, 7);
        const int n = order(2, 4);
        ASSERT_GE(n, 10);
        const auto copy = *m;
        equilibriumState.equilibriumMode = mode;
        const long before = sparseSolveCount;
        std::vector<double> x(std::size_t(n) + 1);
        int singular = -1, status = -1;
        LINGLD(*m, x.data(), n, singular, &status);
        EXPECT_EQ(sparseSolveCount - before, mode == modeDrivingForce ? 0 : 1) << mode;
        EXPECT_EQ(singular, 0);
        EXPECT_EQ(status, 0);
        EXPECT_LT(backwardError(copy, x.data(), n, mode == modeDrivingForce ? 0.0 : 5e-8), 1e-11) << mode;
    }
    equilibriumState.equilibriumMode = modeEquilibrium;
}

TEST(SparseSolver, DiagonalSystemOfTen) {
    auto m = emptySystem();
    for (int i = 1; i <= 10; ++i) {
        m->a[i][i] = i + 0.5;
        m->a[i][11] = 3.0 * i;
    }
    std::vector<double> A(200), x(11);
    std::vector<int> IA(12), JA(200);
    EXPECT_EQ(sprsin(*m, 10, 0.0, A.data(), IA.data(), JA.data()), 0);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(IA[std::size_t(i)], i);
    const auto copy = *m;
    ASSERT_EQ(sparseSolve(*m, x.data(), 10), 0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_DOUBLE_EQ(x[std::size_t(i)], 3.0 * i / (i + 0.5));
    EXPECT_EQ(std::memcmp(&copy, m.get(), sizeof copy), 0); // the system itself is unchanged
}

TEST(SparseSolver, StoredEntriesAndTheZeroDiagonal) {
    auto m = emptySystem();
    m->a[1][1] = 1.0;
    m->a[1][2] = 0.0;
    m->a[1][3] = 1e-300;
    m->a[2][2] = 1.0;
    m->a[3][3] = 1.0;
    std::vector<double> A(20);
    std::vector<int> IA(5), JA(20);
    sprsin(*m, 3, 0.0, A.data(), IA.data(), JA.data());
    EXPECT_EQ(IA[2] - IA[1], 2); // 0.0 is not stored, 1e-300 is
    EXPECT_EQ(JA[2], 3);

    // An exact zero on the diagonal is solved as 5e-8 (to the digits a pivot of 5e-8 leaves
    // without pivoting: its multiplier 2e7 costs seven of them).
    m = emptySystem();
    m->a[1][2] = m->a[2][1] = 1.0;
    m->a[1][3] = 1.0;
    m->a[2][3] = 2.0;
    double x[3] = {};
    ASSERT_EQ(sparseSolve(*m, x, 2), 0);
    const double d = 5e-8, det = d * d - 1.0;
    EXPECT_NEAR(x[1], (1.0 * d - 2.0) / det, 1e-8);
    EXPECT_NEAR(x[2], (2.0 * d - 1.0) / det, 1e-8);
    EXPECT_NE(x[1], 2.0); // not the answer of the matrix with zero diagonals
}

TEST(SparseSolver, FailuresAreReportedNotHidden) {
    auto m = emptySystem();
    m->a[1][1] = m->a[1][2] = m->a[2][1] = m->a[2][2] = 1.0;
    double x[3] = {};
    const int zeroPivot = sparseSolve(*m, x, 2);
    EXPECT_GT(zeroPivot, 8 * 2);
    EXPECT_LE(zeroPivot, 8 * 2 + 2);
    m->a[2][2] = std::nan("");
    EXPECT_EQ(sparseSolve(*m, x, 2), 2 + 2);
    m->a[2][2] = 1.0;
    m->a[1][3] = INFINITY;
    EXPECT_EQ(sparseSolve(*m, x, 2), 2 + 1);
    EXPECT_EQ(sparseSolve(*m, x, 0), sparseBadOrder);
    EXPECT_EQ(sparseSolve(*m, x, 349), sparseBadOrder);
    // Through LINGLD the failure is a singular count and the status.
    auto big = newtonLikeSystem(2, 4, 3);
    big->a[5][5] = std::nan("");
    std::vector<double> xs(20);
    int singular = 0, status = 0;
    equilibriumState.equilibriumMode = modeEquilibrium;
    LINGLD(*big, xs.data(), order(2, 4), singular, &status);
    EXPECT_EQ(singular, 1);
    EXPECT_EQ(status, order(2, 4) + 5);
}

// The minimum-degree order leaves an arrow matrix (one full row and column) without fill;
// eliminated in the given order it would fill completely.
TEST(SparseSolver, MinimumDegreeOrderAvoidsFill) {
    const int n = 60;
    auto m = emptySystem();
    for (int i = 1; i <= n; ++i) {
        m->a[i][i] = 4.0 + i;
        m->a[1][i] = m->a[i][1] = 1.0;
        m->a[i][n + 1] = i;
    }
    m->a[1][1] = 100.0;
    std::vector<double> x(std::size_t(n) + 1);
    ASSERT_EQ(sparseSolve(*m, x.data(), n), 0);
    EXPECT_EQ(sparseFactorEntries(), 3 * n - 2);
    EXPECT_LT(residual(*m, x.data(), n), 1e-12);
}

// Newton-shaped systems with zero diagonals and curvatures over eight decades, up to the
// largest order, solved to ten digits' worth of backward error; and the same input twice
// gives bitwise the same solution.
TEST(SparseSolver, NewtonShapedSystemsAndReproducibility) {
    for (const auto& [phases, species] : {std::pair{2, 3}, std::pair{5, 10}, std::pair{30, 9}}) {
        const int n = order(phases, species);
        ASSERT_LE(n, maxSystemOrder);
        auto m = newtonLikeSystem(phases, species, unsigned(n));
        std::vector<double> x(std::size_t(n) + 1), again(std::size_t(n) + 1);
        ASSERT_EQ(sparseSolve(*m, x.data(), n), 0) << n;
        EXPECT_LT(backwardError(*m, x.data(), n, 5e-8), 1e-11) << n;
        ASSERT_EQ(sparseSolve(*m, again.data(), n), 0);
        EXPECT_EQ(std::memcmp(x.data(), again.data(), sizeof(double) * x.size()), 0);
    }
}
