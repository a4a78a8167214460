/*
 * Checks the curves and alloy constants on small models whose results can be worked out by hand.
 * Alloy makes a cast entity, WithCast puts it at index 1 behind a one-point entity, and
 * ExpectLatentBalance tests the heat balance across the freezing range. The inputs reach both cast
 * forms, a table point exactly on the solidus and two alloys that disagree. One test compares the
 * whole run-log text, so a change of format or rounding shows up there.
 */
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tn::compute {
namespace {

// The liquidus comes before the solidus in the argument list; both are plain floats, so the
// compiler will not notice a swap.
HeatEntity Alloy(PropertyTable rho, PropertyTable cp, float tl, float ts, float lat) {
    HeatEntity e;
    // Material 1 is what sends the entity through the cast pass.
    e.Material = 1;
    e.Density = std::move(rho);
    e.SpecificHeat = std::move(cp);
    e.Liquidus = tl;
    e.Solidus = ts;
    e.LatentHeat = lat;
    return e;
}

HeatModel WithCast(HeatEntity cast) {
    HeatModel m;
    m.Entities.resize(2);
    m.Entities[0].Density = MakeTable({20.0f}, {0.0012f});
    // A single specific-heat point, so this entity gets no curve and adds nothing to
    // AllocatedBytes.
    m.Entities[0].SpecificHeat = MakeTable({20.0f}, {0.24f});
    m.Entities[1] = std::move(cast);
    return m;
}

// Hl − Hs is the latent heat at the mid density plus the mean product over the range, in
// both forms.
void ExpectLatentBalance(const HeatModel& m, float c, float lat, float u, float v, float tl, float ts) {
    const AlloyEnthalpy& a = m.Alloy;
    const float want = c * lat + (u + v) / 2.0f * (tl - ts);
    // The tolerance is relative, about 0.027 for a balance of 271.25, because the difference is
    // taken between two larger float values.
    EXPECT_NEAR(a.LiquidusEnthalpy - a.SolidusEnthalpy, want, 1e-4f * want);
}

// Points 570 and 600 both lie inside 555 to 615, so u = 0.5 and v = 0.625 come from the guards and
// Tref moves to −1315.
TEST(EnthalpyCurves, TwoPointFormMovesTheReferenceTemperature) {
    // Specific heat only inside the freezing range and a rising product: no curve.
    HeatModel m = WithCast(
        Alloy(MakeTable({20.0f}, {2.5f}), MakeTable({570.0f, 600.0f}, {0.2f, 0.25f}), 615.0f, 555.0f, 95.0f));
    std::string log;
    SetupEnthalpyCurves(m, log);
    const float u = 2.5f * 0.2f, v = 2.5f * 0.25f;
    const float tref = m.S.ReferenceTemperature;
    EXPECT_NE(tref, -273.0f);
    EXPECT_EQ(m.Entities[1].CurveTwoPoint, 1);
    EXPECT_FLOAT_EQ(m.Alloy.SolidusCapacity, u);
    EXPECT_FLOAT_EQ(m.Alloy.LiquidusCapacity, v);
    // Cl·(TL − Tref) − Cs·(TS − Tref) = c·L + (TL − TS)·(u + v)/2.
    const double lhs = double(v) * (615.0 - tref) - double(u) * (555.0 - tref);
    // 237.5 + 33.75 = 271.25.
    const double rhs = 2.5 * 95.0 + 60.0 * (u + v) / 2.0;
    EXPECT_NEAR(lhs, rhs, 1e-3);
    ExpectLatentBalance(m, 2.5f, 95.0f, u, v, 615.0f, 555.0f);
    EXPECT_FLOAT_EQ(m.Alloy.LiquidusRel, 615.0f - tref);
    EXPECT_FLOAT_EQ(m.Alloy.SolidusRel, 555.0f - tref);
    // The two specific-heat points still give a direct curve starting at the new Tref.
    ASSERT_EQ(m.Entities[1].Curve.count, 2);
    // Proves that the direct curve is built after the move and not against the old reference.
    EXPECT_FLOAT_EQ(m.Entities[1].Curve.x[0], tref);
}

// TL − Tref is 615 + 273 = 888, and 2 · 888 − 273 = 1503, which falls between TL and the point at
// 1800 and so becomes a curve point of its own.
TEST(EnthalpyCurves, CurvePointsAroundTheFreezingRange) {
    // One point below TS, one above TL beyond Tref + 2·(TL − Tref) = 1503.
    HeatModel m = WithCast(Alloy(MakeTable({500.0f, 700.0f}, {2.7f, 2.4f}),
                                 MakeTable({300.0f, 1800.0f}, {0.22f, 0.26f}), 615.0f, 555.0f, 95.0f));
    std::string log;
    SetupEnthalpyCurves(m, log);
    // The curve form leaves the reference temperature where it was.
    EXPECT_EQ(m.S.ReferenceTemperature, -273.0f);
    const PropertyTable& c = m.Entities[1].Curve;
    const std::vector<float> want = {-273.0f, 300.0f, 555.0f, 615.0f, 1503.0f, 1800.0f, 1e10f};
    ASSERT_EQ(c.x.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_FLOAT_EQ(c.x[i], want[i]) << i;
    // Seven entries less the two guards.
    EXPECT_EQ(c.count, 5);
    // u = ρ(300)·cp(300), v = ρ(1800)·cp(1800), c = ρ(585).
    ExpectLatentBalance(m, Lookup(m.Entities[1].Density, 585.0f), 95.0f, 2.7f * 0.22f, 2.4f * 0.26f, 615.0f,
                        555.0f);
    // Entries 2 and 3 are TS and TL, where the curve must meet the alloy constants exactly or the
    // heat content would jump at the ends of the range.
    EXPECT_FLOAT_EQ(c.y[2], m.Alloy.SolidusCapacity);
    EXPECT_FLOAT_EQ(c.y[3], m.Alloy.LiquidusCapacity);
    // Enthalpy rises monotonically along the curve.
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(c.y[i] * (c.x[i] + 273.0f), c.y[i + 1] * (c.x[i + 1] + 273.0f)) << i;
    // The curve's two arrays are counted in the run's memory total (air has one point: none).
    EXPECT_EQ(m.S.AllocatedBytes, static_cast<int64_t>(2 * 7 * sizeof(float)));
}

// The point at 555 equals TS, so its product serves as u while the exact TS takes its place. A
// duplicate would make eight entries instead of seven.
TEST(EnthalpyCurves, PointOnTheSolidusIsReplacedNotDuplicated) {
    HeatModel m =
        WithCast(Alloy(MakeTable({20.0f}, {2.5f}), MakeTable({300.0f, 555.0f, 1800.0f}, {0.2f, 0.21f, 0.26f}),
                       615.0f, 555.0f, 95.0f));
    std::string log;
    SetupEnthalpyCurves(m, log);
    const PropertyTable& c = m.Entities[1].Curve;
    const std::vector<float> want = {-273.0f, 300.0f, 555.0f, 615.0f, 1503.0f, 1800.0f, 1e10f};
    ASSERT_EQ(c.x.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_FLOAT_EQ(c.x[i], want[i]) << i;
    // u is the product at the replaced point.
    ExpectLatentBalance(m, 2.5f, 95.0f, 2.5f * 0.21f, 2.5f * 0.26f, 615.0f, 555.0f);
}

// Entity 1 by hand: Hs = 0.5 · 100 = 50, Hl = 50 + 2 · 50 + 0.5 · 100 = 200, and at the inserted
// 400 the enthalpy is 200 + 0.5 · 200 = 300, so Cm = 0.75.
TEST(EnthalpyCurves, RunLogText) {
    HeatModel m;
    // With a zero reference, H is simply Cm · T, so a row's third column can be checked from the
    // other two.
    m.S.ReferenceTemperature = 0.0f;
    m.Entities.resize(3);
    m.Entities[0].Density = MakeTable({20.0f}, {0.0012f}, 0.0f);
    m.Entities[0].SpecificHeat = MakeTable({20.0f}, {0.24f}, 0.0f);
    m.Entities[1] =
        Alloy(MakeTable({20.0f}, {2.0f}, 0.0f), MakeTable({20.0f}, {0.25f}, 0.0f), 200.0f, 100.0f, 50.0f);
    m.Entities[2].Material = 2;
    m.Entities[2].Density = MakeTable({20.0f}, {1.0f}, 0.0f);
    // Two points give a direct curve: at 300, h = 10 + 200 · 0.2 = 50 and Cm = 50 / 300.
    m.Entities[2].SpecificHeat = MakeTable({100.0f, 300.0f}, {0.1f, 0.3f}, 0.0f);
    std::string log;
    SetupEnthalpyCurves(m, log);
    const std::string golden =
        "\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
        " Enthalpy Curve (Cs, Cl, Tr, Hs, Hl) \n 0.500000 1.000000 0.000000 50.000000 200.000000 \n\n"
        "\n Entity   0 , Material   0 (Temp., Cm, H)\n"
        "\n Entity   1 , Material   1 (Temp., Cm, H)\n"
        "   2.000000e+01    5.000000e-01    1.000000e+01\n"
        "   1.000000e+02    5.000000e-01    5.000000e+01\n"
        "   2.000000e+02    1.000000e+00    2.000000e+02\n"
        "   4.000000e+02    7.500000e-01    3.000000e+02\n"
        // 5e9 + 300 rounds up to the next float, 5e9 + 512.
        "   1.000000e+10    5.000001e-01    5.000001e+09\n"
        "\n Entity   2 , Material   2 (Temp., Cm, H)\n"
        "   1.000000e+02    1.000000e-01    1.000000e+01\n"
        "   3.000000e+02    1.666667e-01    5.000000e+01\n"
        "   1.000000e+10    3.000000e-01    3.000000e+09\n"
        " Enthalpy Curve Setting is Completed!\n\n";
    EXPECT_EQ(log, golden);
}

TEST(EnthalpyCurves, DifferingCastEntitiesAreReported) {
    HeatModel m = WithCast(Alloy(MakeTable({20.0f}, {2.5f}), MakeTable({300.0f, 1800.0f}, {0.2f, 0.26f}),
                                 615.0f, 555.0f, 95.0f));
    // Differs from entity 1 in liquidus, solidus and latent heat, while the tables are the same.
    m.Entities.push_back(Alloy(MakeTable({20.0f}, {2.5f}), MakeTable({300.0f, 1800.0f}, {0.2f, 0.26f}),
                               640.0f, 560.0f, 90.0f));
    std::string log;
    SetupEnthalpyCurves(m, log);
    EXPECT_NE(log.find("Warning: the cast entities differ; the enthalpy constants of entity 2 are used."),
              std::string::npos);
    // The last alloy's 913 holds, not the first one's 888.
    EXPECT_FLOAT_EQ(m.Alloy.LiquidusRel, 640.0f + 273.0f);
}

} // namespace
} // namespace tn::compute
