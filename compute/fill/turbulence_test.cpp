#include "compute/fill/fillbox_test.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/turbulence.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <omp.h>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

// A full box whose ghost layer is open melt behind six symmetry faces: no wall anywhere.
struct TurbBox : FillBox {
    TurbBox(int n, int model) : FillBox(n, n, n) {
        Turb = TurbulenceRunSettings{};
        SetTurbulenceConstants(model);
        Filling = FillingState{};
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j)
                for (int i = 1; i <= imax; ++i)
                    if (cellState[Cell(i, j, k)] < 0) OpenGhost(i, j, k, 0);
        FillBy([](int, int, int) { return 1.0f; });
        for (int s = 0; s < 6; ++s)
            FlowSet.FaceSymmetry[s] = 1;
        std::fill(dens.begin(), dens.end(), 1.0f);
        std::fill(visc.begin(), visc.end(), 0.01f);
        std::fill(turbK.begin(), turbK.end(), 1.0f);
        std::fill(turbE.begin(), turbE.end(), 1.0f);
        om.assign(size_t(ngrid) + 1, 0.0f);
        yp.assign(size_t(ngrid) + 1, 0.0f);
        TurbOmega = om.data();
        YPlus = yp.data();
        Relist();
    }
    ~TurbBox() { TurbOmega = YPlus = nullptr; }
    std::vector<float> om, yp;

    // One step as the run loop makes it: the start-of-step k and epsilon into UN and VN.
    void Step(void (*model)()) {
        un = turbK;
        vn = turbE;
        model();
    }
};

struct DecayCase {
    const char* name;
    int model;
    void (*step)();
    double exponent;
};

// Homogeneous decay without production: k = k0 s^n with s = 1 + (C2 - 1) eps0 t / k0 for the
// epsilon models and s = 1 + beta omega0 t for k-omega, n = -1/(C2 - 1) or -beta*/beta.
TEST(Turbulence, DecayOfHomogeneousTurbulence) {
    const DecayCase cases[] = {
        {"k-epsilon", 0, TurbKnE, -1.0 / 0.92},
        {"RNG k-epsilon", 1, TurbRNG, -1.0 / 0.68},
        {"k-omega", 2, TurbKnW, -0.09 / 0.075},
    };
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1); // a 27-cell box: threads only add start-up time
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TurbBox box(3, c.model);
        FlowSet.TimeStep = 0.01f;
        const double rate = c.model == 2 ? 0.075 * (1.0 / 0.09) : Turb.C2_EPS - 1.0;
        const int p = box.Cell(3, 3, 3);
        double t = 0.0, t1 = 0.0, k1 = 0.0;
        for (int s = 1; s <= 4000; ++s) {
            box.Step(c.step);
            t += FlowSet.TimeStep;
            if (s == 400) t1 = t, k1 = box.turbK[p];
        }
        const double n = std::log(box.turbK[p] / k1) / std::log((1.0 + rate * t) / (1.0 + rate * t1));
        EXPECT_NEAR(n, c.exponent, 0.02 * std::fabs(c.exponent));
        EXPECT_NEAR(box.turbK[box.Cell(2, 2, 2)], box.turbK[p], 1e-5f * box.turbK[p]); // homogeneous
        EXPECT_GE(Turb.TURB_ITER, 2);
    }
    omp_set_num_threads(threads);
}

// One cell with a wall on its -x side only (the rest of the box open), at rest but sliding
// along y with VC = 20.
struct WallCase {
    const char* name;
    float kScale; // k relative to the one that gives y+ = 11.63
    bool viscous;
};

TEST(GenED, WallLawBranches) {
    const WallCase cases[] = {{"y+ = 11.63: viscous", 1.0f, true}, {"above: log law", 4.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TurbBox box(3, 0);
        const int p = box.Cell(2, 3, 3);
        box.cellState[box.Cell(1, 3, 3)] = -1; // the wall
        const float rho = 1.0f, mu = 0.01f, y = 0.5f;
        const float c25 = std::sqrt(std::sqrt(Turb.CMU));
        // The k whose y+ is 11.63 in float, found by stepping k to the exact value.
        float k = std::pow(11.63f * mu / (rho * c25 * y), 2.0f);
        for (int n = 0; n < 1000; ++n) {
            const float yp = rho * c25 * std::sqrt(k) * y / (mu + 1e-10f);
            if (yp == 11.63f) break;
            k = yp < 11.63f ? std::nextafter(k, 1e10f) : std::nextafter(k, 0.0f);
        }
        k *= c.kScale;
        box.turbK[p] = k;
        box.vc[p] = 20.0f;
        box.Relist();
        GenED(1);
        const float yp = box.yp[p];
        const float ut = 20.0f * (1.0f - FlowSet.SlipFactor);
        if (c.viscous) {
            EXPECT_EQ(yp, 11.63f);
            EXPECT_NEAR(box.wn[p], (mu / y) * ut * ut / y, 1e-4f * box.wn[p]);
            EXPECT_NEAR(box.turbE[p], std::pow(Turb.CMU, 0.75f) * k * std::sqrt(k) * yp / y, 1e-5f);
        } else {
            EXPECT_GT(yp, 11.63f);
            const double lambda = rho * c25 * std::sqrt(k) * Turb.KAPPA / std::log(9.793 * yp);
            EXPECT_NEAR(box.wn[p], lambda * ut * ut / y, 1e-4 * box.wn[p]);
        }
        // Cells without a wall keep the production of the strain (0 here).
        EXPECT_EQ(box.wn[box.Cell(3, 3, 3)], 0.0f);
        GenED(2);
        EXPECT_NEAR(box.turbE[p], std::pow(Turb.CMU, 0.75f) * k * std::sqrt(k) / (Turb.KAPPA * y), 1e-5f);
    }
}

TEST(SetFDCoeffTurb, WallSidesCloseAndGateEntityCellsOpen) {
    TurbBox box(3, 0);
    FlowSet.FaceSymmetry[0] = 0;
    const int p = box.Cell(2, 3, 3);
    box.cellState[box.Cell(1, 3, 3)] = -1;
    const int q = box.Cell(2, 2, 3);
    box.cellState[box.Cell(1, 2, 3)] = -4; // gate-entity cell holding melt: open
    box.Relist();
    SetFDCoeffTurb(1);
    EXPECT_EQ(box.coefWest[p], 0.0f);
    EXPECT_GT(box.coefEast[p], 0.0f);
    EXPECT_GT(box.coefWest[q], 0.0f);
    // Symmetry on X+: the coefficient towards the face went into the diagonal.
    const int r = box.Cell(4, 3, 3);
    EXPECT_EQ(box.coefEast[r], 0.0f);
    EXPECT_FLOAT_EQ(box.coefCentre[r], -(box.coefWest[r] + box.coefNorth[r] + box.coefSouth[r] +
                                         box.coefTop[r] + box.coefBottom[r]));
}

TEST(UpdateEddyViscosity, ZeroEpsilonGivesTheBound) {
    TurbBox box(2, 0);
    const int p = box.Cell(2, 2, 2);
    box.turbE[p] = 0.0f;
    UpdateEddyViscosity();
    EXPECT_EQ(box.turbV[p], 100000.0f * 0.01f);
    Turb.TURB_LENGTH = 0.0f;
    EXPECT_THROW(CheckTurbulenceSettings(), RunFault);
    Turb.TURB_LENGTH = 2.0f;
    EXPECT_NO_THROW(CheckTurbulenceSettings());
}

// Strong strain: eta far above 4.38 makes C2 + R negative; the step must stay finite and
// positive (R moves to the right-hand side).
TEST(TurbRNG, StrongStrainKeepsEpsilonPositive) {
    TurbBox box(3, 1);
    FlowSet.TimeStep = 0.01f;
    for (int n = 1; n <= box.ngrid; ++n)
        box.uc[n] = 0.0f;
    for (int i = 1; i <= box.imax; ++i)
        for (int k = 1; k <= box.kmax; ++k)
            for (int j = 1; j <= box.jmax; ++j)
                box.uc[box.Cell(i, j, k)] = 500.0f * float(j);
    std::fill(box.turbV.begin(), box.turbV.end(), 1.0f);
    std::fill(box.turbE.begin(), box.turbE.end(), 0.01f);
    box.Step(TurbRNG);
    for (int e = 1; e <= FlowLists.FluidCellCount; ++e) {
        const int c = box.Cell(box.fluidI[e], box.fluidJ[e], box.fluidK[e]);
        EXPECT_TRUE(std::isfinite(box.turbE[c]));
        EXPECT_GT(box.turbE[c], 0.0f);
        EXPECT_TRUE(std::isfinite(box.turbK[c]));
    }
}

TEST(Turbulence, OneAndEightThreadsGiveTheSameBits) {
    const int threads = omp_get_max_threads();
    std::vector<float> k[2], e[2];
    for (int r = 0; r < 2; ++r) {
        omp_set_num_threads(r == 0 ? 1 : 8);
        TurbBox box(8, 0);
        FlowSet.FaceSymmetry[2] = 0;
        for (int i = 1; i <= box.imax; ++i)
            box.cellState[box.Cell(i, 1, 3)] = -1;
        for (int n = 1; n <= box.ngrid; ++n) {
            box.uc[n] = float(n % 7) * 3.0f, box.U[n] = float(n % 5), box.V[n] = float(n % 3);
            box.turbK[n] = 1.0f + float(n % 11) * 0.1f;
        }
        box.Relist();
        FlowSet.TimeStep = 0.01f;
        box.Step(TurbKnE);
        k[r] = box.turbK, e[r] = box.turbE;
    }
    omp_set_num_threads(threads);
    EXPECT_EQ(0, std::memcmp(k[0].data(), k[1].data(), k[0].size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(e[0].data(), e[1].data(), e[0].size() * sizeof(float)));
}

} // namespace
