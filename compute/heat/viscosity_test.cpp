// The shear rate and the non-Newtonian viscosity models on a grid of 7 × 8 × 9 nodes graded
// differently along x, y and z. A linear velocity field has exact discrete derivatives on any
// grading, so its rate is known by hand; a derivative taken along the wrong axis, over the
// wrong width or from the wrong neighbour changes it.
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tn::compute {
namespace {

struct Gradient {
    const char* name;
    float A[3][3]; // A[c][b] = ∂v_c/∂x_b
};

// sqrt(2 Σ A_cc² + Σ_{c<b} (A_cb + A_bc)²).
double RateOf(const float (&A)[3][3]) {
    double r = 0.0;
    for (int c = 0; c < 3; ++c) {
        r += 2.0 * A[c][c] * A[c][c];
        for (int b = c + 1; b < 3; ++b)
            r += double(A[c][b] + A[b][c]) * (A[c][b] + A[b][c]);
    }
    return std::sqrt(r);
}

// Every interior node a full cast cell at 700 °C.
struct ShearBlock {
    HeatHarness h{7, 8, 9, 1.0f, 2, 9};
    std::vector<float> ax, ay, az, cu, cv, cw;

    ShearBlock() {
        h.dx = {0, 0.6f, 0.6f, 0.35f, 0.9f, 0.5f, 0.75f, 0.75f, 0};
        h.dy = {0, 0.45f, 0.45f, 0.8f, 0.3f, 1.1f, 0.55f, 0.65f, 0.65f, 0};
        h.dz = {0, 0.7f, 0.7f, 0.4f, 1.2f, 0.5f, 0.85f, 0.3f, 0.95f, 0.95f, 0};
        h.Rebuild();
        std::string log;
        SetupEnthalpyCurves(h.model, log);
        h.SetTemperatures(700.0f, 200.0f, 20.0f);
        SetIniProperties(h.model);
        const std::size_t cells = static_cast<std::size_t>(h.model.G.NCELL) + 1;
        for (auto* v : {&ax, &ay, &az})
            v->assign(cells, 1.0f);
        for (auto* v : {&cu, &cv, &cw})
            v->assign(cells, 0.0f);
        HeatGrid& g = h.model.G;
        g.AreaFractionX = ax.data();
        g.AreaFractionY = ay.data();
        g.AreaFractionZ = az.data();
        g.CellVelocityU = cu.data();
        g.CellVelocityV = cv.data();
        g.CellVelocityW = cw.data();
        h.model.S.RunMode = 3;
    }

    // Face velocities (component c on the cell's +c face) and cell-centred velocities of the
    // field v = A·x in every cell.
    void Field(const float (&A)[3][3]) {
        const HeatGrid& g = h.model.G;
        const std::vector<float>* centre[3] = {&h.xc, &h.yc, &h.zc};
        const std::vector<float>* width[3] = {&h.dx, &h.dy, &h.dz};
        std::vector<float>* face[3] = {&h.velU, &h.velV, &h.velW};
        std::vector<float>* mid[3] = {&cu, &cv, &cw};
        for (int k = 2; k < g.KMAX; ++k)
            for (int j = 2; j < g.JMAX; ++j)
                for (int i = 2; i < g.IMAX; ++i) {
                    const int idx[3] = {i, j, k};
                    const int32_t c = h.gridToCell[g.Node(i, j, k)];
                    for (int comp = 0; comp < 3; ++comp) {
                        double atFace = 0.0, atCentre = 0.0;
                        for (int b = 0; b < 3; ++b) {
                            const double x = (*centre[b])[idx[b]];
                            atCentre += A[comp][b] * x;
                            atFace += A[comp][b] * (b == comp ? x + 0.5 * (*width[b])[idx[b]] : x);
                        }
                        (*face[comp])[c] = static_cast<float>(atFace);
                        (*mid[comp])[c] = static_cast<float>(atCentre);
                    }
                }
    }
};

class LinearShear : public ::testing::TestWithParam<Gradient> {};

TEST_P(LinearShear, LinearFieldGivesItsExactRateOnTheGradedGrid) {
    const Gradient& p = GetParam();
    ShearBlock s;
    s.Field(p.A);
    const double want = RateOf(p.A);
    // Interior nodes whose neighbours are all full cast cells.
    const int nodes[2][3] = {{4, 4, 5}, {3, 6, 3}};
    for (const auto& n : nodes) {
        EXPECT_NEAR(ViscosityShearRate(s.h.model, n[0], n[1], n[2]), want, 1e-4 * want)
            << n[0] << n[1] << n[2];
        EXPECT_NEAR(ViscosityShearRateCut(s.h.model, n[0], n[1], n[2]), want, 1e-4 * want)
            << n[0] << n[1] << n[2];
    }
}

const Gradient kGradients[] = {
    {"u_along_y", {{0, 4, 0}, {0, 0, 0}, {0, 0, 0}}},
    {"u_along_z", {{0, 0, 2.5f}, {0, 0, 0}, {0, 0, 0}}},
    {"v_along_x", {{0, 0, 0}, {-6, 0, 0}, {0, 0, 0}}},
    {"v_along_z", {{0, 0, 0}, {0, 0, 3}, {0, 0, 0}}},
    {"w_along_x", {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}},
    {"w_along_y", {{0, 0, 0}, {0, 0, 0}, {0, 1.5f, 0}}},
    {"stretch", {{2, 0, 0}, {0, -0.5f, 0}, {0, 0, -1.5f}}},
    {"general", {{1, 2, -3}, {0.5f, -2, 1.5f}, {2.5f, -1, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Fields, LinearShear, ::testing::ValuesIn(kGradients),
                         [](const ::testing::TestParamInfo<Gradient>& i) {
                             return std::string(i.param.name);
                         });

// The models besides the power law, in the general field: g = √18.75 ≈ 4.33 per s at the
// node, mu the table viscosity of the property stage (0.01 P at 700 °C), the rate range
// [0.01, 1000] not reached.
TEST(ViscosityModels, BinghamCarreauEllisAndEffective) {
    const Gradient& general = kGradients[7];
    const double g = RateOf(general.A);
    struct Case {
        int model;
        float p[4];
        float solidified, fs;
        double (*want)(double mu, double g);
    };
    const Case cases[] = {
        {2, {0.05f, 0.02f}, 0, 0, [](double, double r) { return 0.02 / r + 0.05; }}, // mu·g ≥ τy
        {2, {0.05f, 1.0f}, 0, 0, [](double, double) { return 0.05; }},               // below τy
        {3,
         {0.5f, 0.4f, 0.01f, 0.3f},
         0,
         0,
         [](double, double r) { return 0.01 + 0.49 * std::pow(1.0 + 0.09 * r * r, -0.3); }},
        {5,
         {0.2f, 2.5f, 0.03f},
         0,
         0,
         [](double mu, double r) { return 0.2 / (1.0 + std::pow(r * mu / 0.03, 1.5)); }},
        {1,
         {3.0f, 0.4f},
         0.2f,
         0.5f,
         [](double mu, double) { return mu * ((std::atan(100.0 * 0.1) / M_PI + 0.5) * 3.0 + 1.0); }},
        {1, {3.0f, 0.4f}, 0.0f, 0.5f, [](double mu, double) { return mu; }}, // nothing solid yet
    };
    for (const Case& c : cases) {
        ShearBlock s;
        s.Field(general.A);
        HeatModel& m = s.h.model;
        const int32_t cell = s.h.gridToCell[m.G.Node(4, 4, 5)];
        for (std::size_t q = 1; q < s.h.solidFraction.size(); ++q)
            s.h.solidFraction[q] = c.fs;
        SetProperties(m);
        const double mu = s.h.viscosity[cell];
        ASSERT_NEAR(mu, 0.01, 1e-6);
        m.S.ViscosityModel = c.model;
        m.Entities[1].ViscosityModel = c.model;
        std::copy(c.p, c.p + 4, m.S.ViscosityParam);
        m.S.ViscosityRange[0] = 0.01f;
        m.S.ViscosityRange[1] = 1000.0f;
        m.S.SolidifiedRatio = c.solidified;
        SetProperties(m);
        const double want = c.want(mu, g);
        EXPECT_NEAR(s.h.viscosity[cell], want, 1e-5 * want) << c.model << " " << c.p[1];
    }
}

} // namespace
} // namespace tn::compute
