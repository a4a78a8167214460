#include "compute/heat/channels.h"
#include "compute/heat/conductance.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tn::compute {
namespace {

// Cast block 3..6 in a mould on 8³ nodes of 1 cm, properties evaluated at 700 / 200 / 20 °C:
// alloy K 0.2 (liquid), mould K 0.08, air K 6e-5.
struct Faces : ::testing::Test {
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    void SetUp() override {
        std::string log;
        SetupEnthalpyCurves(h.model, log);
        h.SetTemperatures(700.0f, 200.0f, 20.0f);
        SetIniProperties(h.model);
    }
    float Gx(int i, int j, int k) {
        CalResist(h.model);
        return h.htcX[h.model.G.Node(i, j, k)];
    }
};

TEST_F(Faces, SeriesResistanceByCase) {
    const float kc = 0.2f, km = 0.08f, ka = 6e-5f;
    // Mould–mould: one entity, no interface.
    EXPECT_FLOAT_EQ(Gx(3, 2, 4), 1.0f / (0.5f / km + 0.5f / km));
    // Melt (i = 3) facing mould (i = 2) with h = 0.05.
    h.SetHtc(1, 2, 0.05f);
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / km + 0.5f / kc + 1.0f / 0.05f));
    // No coefficient between melt and mould: R = 1e10.
    h.SetHtc(1, 2, 1e-10f);
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / km + 0.5f / kc + 1e10f));
    // A dry cast node turns into air: its half-cell drops out, the mould–air coefficient holds.
    h.wetFlag[h.gridToCell[h.model.G.Node(3, 4, 4)]] = 0;
    h.SetHtc(0, 2, 0.002f);
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / km + 1.0f / 0.002f));
    // Dry next to wet cast node: a cast–air interface, the dry half-cell gone.
    h.SetHtc(0, 1, 0.01f);
    EXPECT_FLOAT_EQ(Gx(4, 4, 4), 1.0f / (0.5f / kc + 1.0f / 0.01f));
    // Two dry cast nodes: air on both sides, no interface.
    h.wetFlag[h.gridToCell[h.model.G.Node(4, 4, 4)]] = 0;
    EXPECT_FLOAT_EQ(Gx(4, 4, 4), 1.0f / (0.5f / ka + 0.5f / ka));
}

// Inside the mould, and inside the cast where the melt is on both sides, every face is the series
// rule of its two half-cells; inside the dry cast both half-cells are air. Bit for bit, on a grid
// graded differently along x, y and z with a conductivity of each node's own: the faces of whole
// runs of such nodes are formed together, and a width or neighbour from the wrong axis shows.
TEST(FacesGraded, FacesInsideOneEntityAreTheSeriesRuleOnAGradedGrid) {
    HeatHarness h{16, 12, 10, 1.0f, 4, 8};
    for (std::size_t a = 1; a < h.dx.size(); ++a)
        h.dx[a] = 0.7f + 0.11f * float(a % 4);
    for (std::size_t a = 1; a < h.dy.size(); ++a)
        h.dy[a] = 1.3f - 0.07f * float(a % 5);
    for (std::size_t a = 1; a < h.dz.size(); ++a)
        h.dz[a] = 0.9f + 0.05f * float(a % 3);
    std::string log;
    SetupEnthalpyCurves(h.model, log);
    h.SetTemperatures(700.0f, 200.0f, 20.0f);
    SetIniProperties(h.model);
    const HeatGrid& g = h.model.G;
    for (int32_t n = 1; n <= g.NGRID; ++n)
        h.conductivity[std::size_t(n)] = 0.05f + 0.001f * float((13 * n) % 29);
    const float air = h.model.Entities[0].Conductivity.y[1];
    auto series = [](float wa, float ka, float wb, float kb) {
        const float sum = 0.5f * wa / ka + 0.5f * wb / kb + 0.0f;
        return sum > 0.0f ? 1.0f / sum : 0.0f;
    };
    // Wet cast, then dry cast (the mould alike in both).
    for (int16_t wet : {1, 0}) {
        SCOPED_TRACE(wet ? "wet cast" : "dry cast");
        for (int32_t n = 1; n <= g.NGRID; ++n)
            if (h.gridToCell[std::size_t(n)] != 0) h.wetFlag[std::size_t(h.gridToCell[std::size_t(n)])] = wet;
        CalResist(h.model);
        const float* kc = g.Conductivity;
        int checked[3] = {0, 0, 0};
        for (int k = 2; k <= g.KMAX; ++k)
            for (int j = 2; j <= g.JMAX; ++j)
                for (int i = 2; i <= g.IMAX; ++i) {
                    const int32_t n = g.Node(i, j, k), e = h.entityOfNode[std::size_t(n)];
                    if (e == 0 || h.entityOfNode[std::size_t(n - 1)] != e ||
                        h.entityOfNode[std::size_t(n - g.IMAX)] != e || h.entityOfNode[std::size_t(n - g.IJMAX)] != e)
                        continue;
                    ++checked[e];
                    SCOPED_TRACE(testing::Message() << "node " << i << ", " << j << ", " << k);
                    const bool asAir = e == 1 && wet == 0;
                    auto kOf = [&](int32_t q) { return asAir ? air : kc[q] + 0.0f; };
                    ASSERT_EQ(h.htcX[std::size_t(n)], series(g.DX[i], kOf(n), g.DX[i - 1], kOf(n - 1)));
                    ASSERT_EQ(h.htcY[std::size_t(n)], series(g.DY[j], kOf(n), g.DY[j - 1], kOf(n - g.IMAX)));
                    ASSERT_EQ(h.htcZ[std::size_t(n)], series(g.DZ[k], kOf(n), g.DZ[k - 1], kOf(n - g.IJMAX)));
                }
        EXPECT_GT(checked[1], 50);
        EXPECT_GT(checked[2], 500);
    }
}

TEST_F(Faces, WallLawFromItsThresholdAndOnlyWhileFilling) {
    HeatLinks& l = h.model.L;
    std::vector<float> eddy(h.viscosity.size(), 0.0f), k(h.viscosity.size(), 4.0f), yplus(h.viscosity.size());
    l.EddyViscosity = eddy.data();
    l.TurbulentEnergy = k.data();
    l.WallYPlus = yplus.data();
    l.TurbulenceModel = 1;
    h.SetHtc(1, 2, 0.05f);
    const int32_t melt = h.model.G.Node(3, 4, 4);
    const float km = 0.08f, kc = h.conductivity[melt];
    for (float& y : yplus)
        y = 11.62f;
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / km + 0.5f / kc + 20.0f));
    for (float& y : yplus)
        y = 11.63f;
    const float prr = h.viscosity[h.gridToCell[melt]] * h.specificHeat[melt] / (kc * l.TurbulentPrandtl);
    const float p = 9.24f * (std::pow(prr, 0.75f) - 1.0f) * (1.0f + 0.28f * std::exp(-0.007f * prr));
    const float tplus = l.TurbulentPrandtl * (std::log(9.793f * 11.63f) / l.Kappa + p);
    const float hw = std::pow(0.09f, 0.25f) * h.density[melt] * 2.0f * h.specificHeat[melt] / tplus;
    EXPECT_NEAR(Gx(3, 4, 4), 1.0f / (0.5f / km + 0.5f / hw + 20.0f), 1e-6f);
    h.model.S.FillingFinished = 1;
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / km + 0.5f / kc + 20.0f));
}

TEST_F(Faces, CyclicLayoutDividesByEachNodesWidth) {
    for (int i = 1; i <= 8; ++i)
        h.dx[i] = 0.5f + 0.25f * static_cast<float>(i);
    h.SetHtc(1, 2, 0.05f);
    h.Rebuild();
    h.SetTemperatures(700.0f, 200.0f, 20.0f);
    SetIniProperties(h.model);
    h.SetHtc(1, 2, 0.05f);
    CalResist(h.model);
    const std::vector<float> g = h.htcX;
    CalResistC(h.model);
    for (int i = 2; i <= 8; ++i) {
        const int32_t n = h.model.G.Node(i, 4, 4);
        EXPECT_FLOAT_EQ(h.htcX[n], g[n] / h.dx[i]) << i;
        EXPECT_FLOAT_EQ(h.htcXPlus[n - 1], g[n] / h.dx[i - 1]) << i;
    }
}

TEST_F(Faces, OpenContactInADieEventIsFinite) {
    // Contact state 0 everywhere: every node sees air across every face; all finite.
    std::vector<int8_t> contact(9, 0);
    h.model.L.ContactState = contact.data();
    h.model.L.StageSlots = 1;
    CalResistCEvent(h.model);
    for (int32_t n = 1; n <= h.model.G.NGRID; ++n) {
        EXPECT_TRUE(std::isfinite(h.htcX[n]));
        EXPECT_TRUE(std::isfinite(h.htcXPlus[n]));
    }
}

TEST_F(Faces, DieEventOpenedInterfaceSeesAirNotTheSprayMedium) {
    // A spray medium (entity 3) in the current stage; the mould (2) is sprayed where it faces
    // air (state 2 toward 0) and parted from the cast (state 0 toward 1).
    h.model.Entities.resize(4);
    HeatEntity& medium = h.model.Entities[3];
    medium.Material = 7;
    medium.Density = medium.SpecificHeat = medium.Viscosity = MakeTable({20.0f}, {1.0f});
    medium.Conductivity = MakeTable({20.0f}, {0.0015f});
    h.Rebuild();
    h.SetTemperatures(700.0f, 200.0f, 20.0f);
    SetIniProperties(h.model);
    h.SetHtc(2, 0, 0.002f);
    h.SetHtc(2, 3, 0.3f);
    std::vector<int8_t> contact(16, 1);
    auto set = [&](int a, int b, int8_t v) { contact[a * 4 + b] = contact[b * 4 + a] = v; };
    set(1, 2, 0);
    set(2, 0, 2);
    std::vector<int32_t> mediumEntity{0, 3}, mediumMaterial{0, 7};
    HeatLinks& l = h.model.L;
    l.ContactState = contact.data();
    l.StageSlots = 1;
    l.StageCounter = 0;
    l.CurrentStage = 1;
    l.StageMediumEntity = mediumEntity.data();
    l.StageMediumMaterial = mediumMaterial.data();
    CalResistCEvent(h.model);
    const float km = 0.08f;
    // Mould node (2, 4, 4): toward the parted cast it sees air through the mould–air
    // coefficient, as the die-event terms see the ambient there; toward the outer air node
    // it faces the medium.
    const int32_t n = h.model.G.Node(2, 4, 4);
    EXPECT_FLOAT_EQ(h.htcXPlus[n], 1.0f / (0.5f / km + 1.0f / 0.002f));
    EXPECT_FLOAT_EQ(h.htcX[n], 1.0f / (0.5f / km + 1.0f / 0.3f));
}

TEST_F(Faces, ChannelFaceCarriesTheFilmOrItsDistanceTable) {
    // The mould becomes a channel (entity 2) with one interval: on, film 0.1, then a mode-4
    // interval whose table runs along +x from x0 = 0.
    h.model.Entities[2].Material = 5;
    std::vector<ChannelRecord> recs(2);
    ChannelRecord& r = recs[1];
    r.Entity = 2;
    r.Control = 0;
    r.Stages = 2;
    r.Active = {0, 1, 1, 0};
    r.Kind = {0, 3, 4};
    r.Bound = {-1e-10f, 10.0f, 20.0f, 1e10f};
    r.Htc = {0.0f, 0.1f, 0.0f, 0.0f};
    r.Flux = r.MeanTemperature = r.OutletTemperature = r.InletTemperature = {0.0f, 30.0f, 30.0f, 0.0f};
    for (auto& v : r.Direction)
        v.assign(3, 0.0f);
    for (auto& v : r.Work)
        v.assign(3, 0.0f);
    r.Direction[0][2] = 1.0f;
    r.StageTables.resize(3);
    r.StageTables[2] = MakeTable({0.0f, 10.0f}, {0.0f, 1.0f}, -1e-10f);
    r.StageTables[2].dependency = 6;
    h.model.Ch.Records = &recs;
    h.model.Ch.ChannelCount = 1;
    const float kc = h.conductivity[h.model.G.Node(3, 4, 4)];
    h.model.S.CycleTime = 5.0f;
    UpdateChannelState(h.model);
    // The channel side carries only its film: melt half-cell plus 1/h.
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / kc + 10.0f));
    h.model.S.CycleTime = 15.0f;
    UpdateChannelState(h.model);
    // Channel node (2, 4, 4) sits at x = 0.5 cm (x measured from the lower domain face): h = 0.05.
    EXPECT_FLOAT_EQ(h.model.G.XC[2], 0.5f);
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / kc + 1.0f / 0.05f));
    // Upstream of the reference point the distance is mirrored.
    r.Work[0][2] = 1.0f;
    EXPECT_FLOAT_EQ(Gx(3, 4, 4), 1.0f / (0.5f / kc + 1.0f / 0.05f));
}

} // namespace
} // namespace tn::compute
