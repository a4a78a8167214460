#include "compute/heat/boundary.h"
#include "compute/heat/channels.h"
#include "compute/heat/conductance.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/exotherm.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/heatsolve.h"
#include "compute/heat/properties.h"
#include "compute/state/teamsize.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace tn::compute {
namespace {

// Cast block 3..6 in a mould on 8³ nodes of 1 cm; a gate column (1..2, 4, 4) of cast
// reaches the X− face, its outer node a flow cell.
struct Bc : ::testing::Test {
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    std::vector<GateCondition> gates;
    std::vector<int32_t> inNode, inSide, inCell, inCode, inGate;
    int32_t gateOuter = 0, gateInner = 0;
    void SetUp() override {
        HeatGrid& g = h.model.G;
        gateOuter = g.Node(1, 4, 4);
        gateInner = g.Node(2, 4, 4);
        h.entityOfNode[gateOuter] = h.entityOfNode[gateInner] = 1;
        h.Rebuild();
        std::string log;
        SetupEnthalpyCurves(h.model, log);
        h.SetHtc(1, 2, 0.1f);
        h.SetTemperatures(700.0f, 200.0f, 20.0f);
        SetIniProperties(h.model);
        gates.resize(2);
        inNode = {0, gateInner};
        inSide = {0, 1};
        inCell = {0, h.gridToCell[gateOuter]};
        inCode = {0, 4};
        inGate = {0, 1};
        HeatBoundary& b = h.model.B;
        b.Gates = &gates;
        b.GateCount = 1;
        b.InletCellCount = 1;
        b.InletNode = inNode.data();
        b.InletSide = inSide.data();
        b.InletCell = inCell.data();
        b.InletCellCode = inCode.data();
        b.InletGate = inGate.data();
        CalResist(h.model);
    }
    float Tabs(int32_t n) const { return h.temperature[n] + h.model.S.ReferenceTemperature; }
};

TEST_F(Bc, FaceTypesOnTheBoxFaces) {
    HeatGrid& g = h.model.G;
    std::vector<int32_t> codeX(static_cast<std::size_t>(g.JMAX * g.KMAX) + 1, 0);
    codeX[4 + 3 * g.JMAX] = 3; // (j 4, k 4): an outlet position
    g.FaceCode[1] = codeX.data();
    h.SetFace(1, 0);         // X− Normal: ambient
    h.SetFace(2, 1);         // X+ Adiabatic
    h.SetFace(3, 2, 450.0f); // Y− Temperature
    h.SetFace(4, 3, 0.5f);   // Y+ Heat-Flux
    h.SetFace(5, 3, 0.25f);  // Z− Heat-Flux
    h.model.S.AmbientTemperature = 35.0f;
    // Z+ Temperature by the boundary node's own temperature: 2 × T.
    h.faces[5].Symmetric = 0;
    h.faces[5].ThermalType = 2;
    h.faces[5].Thermal = MakeTable({0.0f, 1000.0f}, {0.0f, 2000.0f});
    h.faces[5].Thermal.dependency = 3;
    std::fill(h.source.begin(), h.source.end(), 0.0f);
    const std::vector<float> before = h.temperature;
    ApplyThermalDomainBC(h.model);
    // Normal: the outer node at the ambient, the link kept.
    EXPECT_FLOAT_EQ(Tabs(g.Node(1, 5, 5)), 35.0f);
    EXPECT_NE(h.htcX[g.Node(2, 5, 5)], 0.0f);
    // An outlet position on a face that is not symmetric is left to the outlet pass.
    EXPECT_EQ(h.temperature[g.Node(7, 4, 4) + 1], before[g.Node(7, 4, 4) + 1]);
    // Adiabatic X+: the outer node mirrors; in the face layout FaceHtcX of the outer node is 0.
    EXPECT_EQ(h.temperature[g.Node(8, 5, 5)], h.temperature[g.Node(7, 5, 5)]);
    EXPECT_EQ(h.htcX[g.Node(8, 5, 5)], 0.0f);
    EXPECT_FLOAT_EQ(Tabs(g.Node(5, 1, 5)), 450.0f);
    // Flux faces: q/D into the boundary node, the link cut; an edge node takes both.
    EXPECT_EQ(h.htcY[g.Node(5, 8, 5)], 0.0f);
    EXPECT_FLOAT_EQ(h.source[g.Node(5, 7, 5)], 0.5f);
    EXPECT_FLOAT_EQ(h.source[g.Node(5, 7, 2)], 0.75f);
    EXPECT_FLOAT_EQ(h.source[g.Node(5, 5, 2)], 0.25f);
    // Temperature-dependent table, per boundary node.
    const int32_t top = g.Node(4, 4, 7);
    EXPECT_NEAR(Tabs(top + g.IJMAX), 2.0f * Tabs(top), 0.01f);
}

TEST_F(Bc, SymmetryMirrorsEveryPositionAndLayoutsZeroTheirOwnLink) {
    HeatGrid& g = h.model.G;
    std::vector<int32_t> codeX(static_cast<std::size_t>(g.JMAX * g.KMAX) + 1, 4);
    g.FaceCode[1] = codeX.data();
    h.faces[1].Symmetric = 1;
    h.faces[1].ThermalType = 2; // ignored on a symmetry face
    ApplyThermalDomainBC(h.model);
    for (int k = 1; k <= g.KMAX; ++k)
        for (int j = 1; j <= g.JMAX; ++j) {
            const int32_t n = g.Node(7, j, k);
            EXPECT_EQ(h.temperature[n + 1], h.temperature[n]);
            EXPECT_EQ(h.capacity[n + 1], h.capacity[n]);
            EXPECT_EQ(h.htcX[n + 1], 0.0f);
        }
    // Per-node layout: X+ zeroes the boundary node's FaceHtcXPlus, X− its FaceHtcX.
    std::fill(h.htcXPlus.begin(), h.htcXPlus.end(), 1.0f);
    std::fill(h.htcX.begin(), h.htcX.end(), 1.0f);
    h.SetFace(1, 1);
    ApplyThermalFaceConditions(h.model);
    EXPECT_EQ(h.htcXPlus[g.Node(7, 5, 5)], 0.0f);
    EXPECT_EQ(h.htcX[g.Node(8, 5, 5)], 1.0f);
    EXPECT_EQ(h.htcX[g.Node(2, 5, 5)], 0.0f);
}

TEST_F(Bc, GateTemperatureWhileFillingSetsAConsistentMushyState) {
    HeatGrid& g = h.model.G;
    const AlloyEnthalpy& a = h.model.Alloy;
    const int32_t c = h.gridToCell[gateOuter];
    gates[1].ThermalFillingType = 2;
    for (float t : {700.0f, 590.0f, 500.0f}) {
        gates[1].ThermalFilling = MakeTable({0.0f}, {t}, -1e-10f);
        ApplyThermalDomainBC(h.model);
        EXPECT_FLOAT_EQ(Tabs(gateOuter), t);
        const float fs = h.solidFraction[c];
        if (t > 615.0f) {
            EXPECT_EQ(fs, 0.0f);
        }
        if (t < 555.0f) {
            EXPECT_EQ(fs, 1.0f);
        }
        if (t == 590.0f) {
            const float hh = h.capacity[gateOuter] * h.temperature[gateOuter];
            EXPECT_NEAR(fs, (a.LiquidusEnthalpy - hh) / (a.LiquidusEnthalpy - a.SolidusEnthalpy), 1e-5f);
            EXPECT_NEAR(h.capacity[gateOuter], MushyCapacity(h.model, fs, hh), 1e-5f);
        }
    }
    (void)g;
}

TEST_F(Bc, AfterFillingANormalGateTurnsIntoAirAndAnAdiabaticOneStays) {
    HeatGrid& g = h.model.G;
    HeatScalars& s = h.model.S;
    s.FillingFinished = 1;
    s.AirInitialTemperature = 25.0f;
    gates[1].ThermalAfterType = 1;
    SetFD(h.model);
    EXPECT_EQ(h.entityOfNode[gateOuter], 1);
    EXPECT_EQ(h.temperature[gateOuter], h.temperature[gateInner]);
    EXPECT_EQ(h.htcX[gateInner], 0.0f);
    gates[1].ThermalAfterType = 0;
    SetFD(h.model);
    const int32_t c = h.gridToCell[gateOuter];
    EXPECT_EQ(h.entityOfNode[gateOuter], 0);
    EXPECT_EQ(h.cellState[c], -1);
    EXPECT_EQ(h.wetFlag[c], 0);
    EXPECT_FLOAT_EQ(Tabs(gateOuter), 25.0f);
    EXPECT_FLOAT_EQ(h.capacity[gateOuter], s.AirSpecificHeat * s.AirDensity);
    EXPECT_EQ(h.enthalpy[gateOuter], h.temperature[gateOuter] * h.capacity[gateOuter]);
    (void)g;
}

TEST_F(Bc, OpenOutletsAreAdiabaticOnlyOverOpenCells) {
    HeatGrid& g = h.model.G;
    std::vector<OutletRecord> outlets(2);
    outlets[1].Extent[1] = 1;                        // X−
    outlets[1].Extent[2] = outlets[1].Extent[4] = 3; // j 4
    outlets[1].Extent[3] = outlets[1].Extent[5] = 3; // k 4
    h.model.B.Outlets = &outlets;
    h.model.B.OutletCount = 1;
    std::vector<int32_t> codeX(static_cast<std::size_t>(g.JMAX * g.KMAX) + 1, 0);
    codeX[4 + 3 * g.JMAX] = 3; // the face pass leaves the outlet position alone
    g.FaceCode[0] = codeX.data();
    h.model.B.GateCount = 0;
    h.temperature[gateOuter] = 0.0f;
    h.htcX[gateInner] = 0.3f;
    h.cellState[h.gridToCell[gateOuter]] = 0;
    ApplyThermalDomainBC(h.model);
    EXPECT_EQ(h.temperature[gateOuter], 0.0f);
    EXPECT_EQ(h.htcX[gateInner], 0.3f);
    h.cellState[h.gridToCell[gateOuter]] = 1;
    ApplyThermalDomainBC(h.model);
    EXPECT_EQ(h.temperature[gateOuter], h.temperature[gateInner]);
    EXPECT_EQ(h.htcX[gateInner], 0.0f);
    (void)g;
}

TEST_F(Bc, ConvectiveCoefficientsBySchemeAndPlunger) {
    HeatGrid& g = h.model.G;
    HeatScalars& s = h.model.S;
    s.RunMode = 3;
    s.SolidificationOnly = 0;
    std::fill(h.velU.begin(), h.velU.end(), 5.0f);
    h.velU[0] = 0.0f;
    const int32_t n = g.Node(4, 4, 4);
    const int32_t w = h.gridToCell[n];
    const float cw = (h.capacity[n - 1] + h.capacity[n]) / 2.0f,
                ce = (h.capacity[n + 1] + h.capacity[n]) / 2.0f;
    for (float scheme : {1.0f, 0.5f, 0.4999f}) {
        s.ConvectionScheme = scheme;
        SetFD(h.model);
        if (scheme >= 0.5f) {
            EXPECT_FLOAT_EQ(h.coefW[w], cw * 5.0f);
            EXPECT_EQ(h.coefE[w], 0.0f);
        } else {
            EXPECT_FLOAT_EQ(h.coefW[w], 0.5f * cw * 5.0f);
            EXPECT_FLOAT_EQ(h.coefE[w], -0.5f * ce * 5.0f);
        }
    }
    s.PlungerCount = 1;
    h.cellState[h.gridToCell[n - 1]] = -5;
    SetFD(h.model);
    EXPECT_EQ(h.coefW[w], 0.0f);
    // Heat only: the convective arrays are neither cleared nor rebuilt.
    s.RunMode = 4;
    h.coefE[w] = 9.0f;
    SetFD(h.model);
    EXPECT_EQ(h.coefE[w], 9.0f);
}

TEST_F(Bc, CyclicRunsAddConvectionToTheNodeLinksAndPickTheStageKernel) {
    HeatGrid& g = h.model.G;
    HeatScalars& s = h.model.S;
    HeatLinks& l = h.model.L;
    s.RunMode = 3;
    s.SolidificationOnly = 0;
    s.CyclicRun = 1;
    std::fill(h.velU.begin(), h.velU.end(), 5.0f);
    h.velU[0] = 0.0f;
    const std::vector<int32_t> kinds = {0, 0, 2};
    l.StageKind = kinds.data();
    l.CurrentStage = 1; // the casting stage
    const int32_t n = g.Node(4, 5, 5);
    CalResistC(h.model);
    const float plain = h.htcX[n];
    SetFD(h.model);
    const float cw = (h.capacity[n - 1] + h.capacity[n]) / 2.0f;
    EXPECT_FLOAT_EQ(h.htcX[n], plain + cw * 5.0f);
    // A die-event stage with every contact open: the cast face toward the mould sees air.
    const std::size_t ne = h.model.Entities.size();
    std::vector<int8_t> contact(ne * ne, 0);
    l.ContactState = contact.data();
    l.StageSlots = 1;
    l.StageCounter = 0;
    l.CurrentStage = 2;
    s.RunMode = 4;
    h.SetHtc(0, 1, 0.01f);
    SetFD(h.model);
    const int32_t face = g.Node(3, 5, 5); // cast node next to the mould at i = 2
    EXPECT_FLOAT_EQ(h.htcX[face], 1.0f / (0.5f / h.conductivity[face] + 100.0f) / 1.0f);
}

TEST(Channels, ThermostatsAndIntervals) {
    // Cooling 180/200: off until 200, on until 180 or below. Heating 200/180 the reverse.
    struct Step {
        float sensor;
        int cooling;
        int heating;
    };
    const Step steps[] = {{150, 0, 1}, {190, 0, 1}, {200, 1, 0}, {190, 1, 0},
                          {180, 0, 1}, {179, 0, 1}, {201, 1, 0}};
    int sc = 0, sh = 0;
    for (const Step& st : steps) {
        sc = ThermostatState(sc, st.sensor, 180.0f, 200.0f);
        sh = ThermostatState(sh, st.sensor, 200.0f, 180.0f);
        EXPECT_EQ(sc, st.cooling) << st.sensor;
        EXPECT_EQ(sh, st.heating) << st.sensor;
    }
    ChannelRecord r;
    r.Stages = 3;
    r.Bound = {-1e-10f, 10.0f, 20.0f, 30.0f, 1e10f};
    EXPECT_EQ(ChannelInterval(r, 10.0f), 1); // on a switch point: the interval that ends there
    EXPECT_EQ(ChannelInterval(r, 10.5f), 2);
    EXPECT_EQ(ChannelInterval(r, 0.0f), 1);
    EXPECT_EQ(ChannelInterval(r, 40.0f), 4);
    r.Stages = 1;
    EXPECT_EQ(ChannelInterval(r, 40.0f), 1);
}

TEST(Channels, OffHoldsTheAmbientAndAFluxChannelTakesItsLimit) {
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    h.model.Entities[2].Material = 5; // the mould is a channel
    std::string log;
    SetupEnthalpyCurves(h.model, log);
    h.SetTemperatures(700.0f, 30.0f, 20.0f);
    SetIniProperties(h.model);
    std::vector<ChannelRecord> recs(2);
    ChannelRecord& r = recs[1];
    r.Entity = 2;
    r.Control = 0;
    r.Stages = 2;
    r.Active = {0, 0, 1, 0};
    r.Kind = {0, 1, 1};
    r.Bound = {-1e-10f, 10.0f, 20.0f, 1e10f};
    r.Htc = {0.0f, 0.2f, 0.2f, 0.0f};
    r.Flux = {0.0f, 3.0f, 3.0f, 0.0f};
    r.MeanTemperature = {0.0f, 30.0f, 30.0f, 0.0f};
    r.OutletTemperature = {0.0f, 40.0f, 40.0f, 0.0f};
    h.model.Ch.Records = &recs;
    h.model.Ch.ChannelCount = 1;
    HeatScalars& s = h.model.S;
    s.AmbientTemperature = 22.0f;
    s.CycleTime = 5.0f;
    UpdateChannelState(h.model);
    const float tref = s.ReferenceTemperature;
    EXPECT_FLOAT_EQ(h.model.Ch.ChannelHtc[2], 0.001f);
    EXPECT_FLOAT_EQ(h.model.Ch.EntityFixedTemperature[2], 22.0f - tref);
    EXPECT_EQ(h.model.Ch.ChannelFluxLimit[2], 0.0f);
    s.CycleTime = 15.0f;
    UpdateChannelState(h.model);
    EXPECT_FLOAT_EQ(h.model.Ch.ChannelHtc[2], 0.2f);
    EXPECT_FLOAT_EQ(h.model.Ch.ChannelFluxLimit[2], 3.0f);
    // The cast face node (3, 4, 4) next to the flux channel: its wall flux would exceed the
    // limit, so it loses exactly 3 cal/cm²/s over its width, nothing through the diagonal.
    s.TimeStep = 0.1f;
    s.SolidificationOnly = 1;
    CalResist(h.model);
    std::fill(h.source.begin(), h.source.end(), 0.0f);
    std::fill(h.diagonal.begin(), h.diagonal.end(), 0.0f);
    for (int32_t n = 1; n <= h.model.G.NGRID; ++n)
        h.enthalpy[n] = h.capacity[n] * h.temperature[n];
    const int32_t n = h.model.G.Node(3, 4, 4);
    const float aW = h.htcX[n] / 1.0f;
    ASSERT_GT((h.temperature[n] - (2.0f * (30.0f - tref) - (40.0f - tref))) * aW, 3.0f);
    SetHeatWS(h.model);
    EXPECT_FLOAT_EQ(h.source[n], -3.0f * 0.1f + h.enthalpy[n]);
    // The diagonal holds the five cast neighbours only (cells of 1 cm).
    const float others = h.htcX[n + 1] + h.htcY[n] + h.htcY[n + 8] + h.htcZ[n] + h.htcZ[n + 64];
    EXPECT_FLOAT_EQ(h.diagonal[n], -others);
    // Channel nodes are held at the coolant temperature and take no part.
    EXPECT_FLOAT_EQ(h.temperature[h.model.G.Node(2, 4, 4)], 30.0f - tref);
    EXPECT_EQ(h.active[h.model.G.Node(2, 4, 4)], 0);
}

TEST(AirCells, FullyWettedCavityHasNoAirCellsAndUniformAirStays) {
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    std::string log;
    SetupEnthalpyCurves(h.model, log);
    h.SetTemperatures(700.0f, 200.0f, 20.0f);
    SetIniProperties(h.model);
    HeatScalars& s = h.model.S;
    s.TimeStep = 0.5f;
    CalResist(h.model);
    const std::vector<float> before = h.temperature;
    SetHeatAir(h.model);
    EXPECT_EQ(h.model.W.AirNodeCount, 0);
    EXPECT_EQ(s.AirResidualReference, 1e-10f);
    CalHeatAir_OMP(h.model);
    EXPECT_EQ(h.temperature, before);
    // All cast cells hold air at 300 °C with H0 = Cm·T, insulated from the mould: nothing moves.
    std::fill(h.wetFlag.begin(), h.wetFlag.end(), int16_t{0});
    h.SetHtc(0, 2, 0.0f);
    for (int32_t n = 1; n <= h.model.G.NGRID; ++n)
        if (h.gridToCell[n] != 0) {
            h.temperature[n] = 300.0f - s.ReferenceTemperature;
            h.capacity[n] = s.AirDensity * s.AirSpecificHeat;
            h.enthalpy[n] = h.capacity[n] * h.temperature[n];
        }
    CalResist(h.model);
    SetHeatAir(h.model);
    EXPECT_EQ(h.model.W.AirNodeCount, 64);
    EXPECT_EQ(h.model.W.AirNodesEvenCount + h.model.W.AirNodesOddCount, 64);
    CalHeatAir_OMP(h.model);
    EXPECT_NEAR(h.temperature[h.model.G.Node(4, 5, 4)], 300.0f - s.ReferenceTemperature, 1e-3f);
}

// The air lists are made and the air solve runs on a team: on a team of three, with two blocks
// of sums per parity, they give the bits of one thread. Air cells between 100 and 400 °C, every
// seventh cast cell wet, lose heat to the mould through their faces.
TEST(AirCells, ATeamGivesTheBitsOfOneThread) {
    const int threads = omp_get_max_threads();
    const ScopedTeamMinCells team(0);
    std::vector<float> result[2], start;
    for (int nt : {1, 3}) {
        HeatHarness h{22, 22, 22, 1.0f, 3, 20};
        std::string log;
        SetupEnthalpyCurves(h.model, log);
        h.SetTemperatures(700.0f, 200.0f, 20.0f);
        SetIniProperties(h.model);
        HeatScalars& s = h.model.S;
        s.TimeStep = 0.5f;
        s.HeatTolerance = 1e-7f;
        for (std::size_t c = 0; c < h.wetFlag.size(); ++c)
            h.wetFlag[c] = c % 7 == 3 ? int16_t{1} : int16_t{0};
        h.SetHtc(0, 2, 0.05f);
        for (int32_t n = 1; n <= h.model.G.NGRID; ++n)
            if (h.gridToCell[n] != 0) {
                h.temperature[n] = 100.0f + static_cast<float>((n * 37) % 300) - s.ReferenceTemperature;
                h.capacity[n] = s.AirDensity * s.AirSpecificHeat;
                h.enthalpy[n] = h.capacity[n] * h.temperature[n];
            }
        CalResist(h.model);
        omp_set_num_threads(nt);
        SetHeatAir(h.model);
        ASSERT_GT(h.model.W.AirNodesEvenCount, 2048);
        start = h.temperature;
        CalHeatAir_OMP(h.model);
        result[nt == 1 ? 0 : 1] = h.temperature;
    }
    omp_set_num_threads(threads);
    EXPECT_NE(result[0], start); // the air did move
    EXPECT_EQ(result[0], result[1]);
}

// The zone moves along axis a (direction 2a+1 forward, 2a+2 backward) on 8³ nodes graded
// differently along x, y and z; a void layer at index 2 of the next axis b lies beside the
// mould, whose nodes at index 3 of b face it.
class DirectionalZone : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(DirectionalZone, HoldsTheVoidNodesInItsSpanAndMoves) {
    const int a = std::get<0>(GetParam());
    const bool forward = std::get<1>(GetParam());
    const int b = (a + 1) % 3;
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    HeatGrid& g = h.model.G;
    h.dx = {0, 0.6f, 0.6f, 0.9f, 0.5f, 1.2f, 0.8f, 0.7f, 0.7f, 0};
    h.dy = {0, 1.1f, 1.1f, 0.4f, 0.75f, 0.55f, 1.3f, 0.65f, 0.65f, 0};
    h.dz = {0, 0.35f, 0.35f, 0.85f, 1.05f, 0.45f, 0.6f, 0.95f, 0.95f, 0};
    const std::vector<float>* widths[3] = {&h.dx, &h.dy, &h.dz};
    auto node = [&](int along, int across, int third) {
        int idx[3];
        idx[a] = along;
        idx[b] = across;
        idx[3 - a - b] = third;
        return g.Node(idx[0], idx[1], idx[2]);
    };
    std::string log;
    SetupEnthalpyCurves(h.model, log);
    for (int p = 2; p <= 7; ++p)
        for (int q = 2; q <= 7; ++q)
            h.entityOfNode[node(p, 2, q)] = 0;
    h.Rebuild();
    h.SetTemperatures(700.0f, 200.0f, 20.0f);
    SetIniProperties(h.model);
    const std::vector<float>& mesh = a == 0 ? h.xmesh : a == 1 ? h.ymesh : h.zmesh;
    DirectionalSolidification& d = h.model.Dir;
    d.On = 1;
    d.Direction = 2 * a + (forward ? 1 : 2);
    d.ZoneStart = mesh[3] + 0.1f;
    d.ZoneEnd = mesh[5] - 0.1f;
    const float v = forward ? 0.8f : -0.8f;
    d.Velocity = MakeTable({0.0f}, {v}, -1e-10f);
    d.Temperature = MakeTable({0.0f}, {50.0f}, -1e-10f);
    d.Htc = MakeTable({0.0f}, {0.0f}, -1e-10f);
    h.model.S.TimeStep = 0.5f;
    CalResist(h.model);
    SetDirectionSol(h.model);
    EXPECT_FLOAT_EQ(d.Displacement, 0.5f * v);
    // The narrowest cell along the moving axis, the outer layer's included (x 0.5, y 0.4, z 0.35).
    const float narrow = *std::min_element(widths[a]->begin() + 2, widths[a]->begin() + 9);
    EXPECT_FLOAT_EQ(d.TimeStepLimit, narrow / (0.8f + 1e-10f));
    EXPECT_FLOAT_EQ(d.HeldTemperature, 50.0f - h.model.S.ReferenceTemperature);
    // The zone's ends and their node indices: c[m − 1] < x ≤ c[m].
    auto indexOf = [&](float x) {
        for (int m = 2; m <= 7; ++m)
            if (mesh[m - 1] < x && x <= mesh[m]) return m;
        return x <= mesh[1] ? 2 : 7;
    };
    const int a0 = indexOf(d.ZoneStart + d.Displacement), a1 = indexOf(d.ZoneEnd + d.Displacement);
    ASSERT_LT(a0, a1);
    for (int p = 2; p <= 7; ++p) {
        const uint8_t held = p >= a0 && p <= a1 ? 1 : 0;
        for (int q = 2; q <= 7; ++q) {
            EXPECT_EQ(h.dirMask[node(p, 2, q)], held) << p << " " << q;
            EXPECT_EQ(h.dirMask[node(p, 3, q)], 0) << p << " " << q;
        }
    }
    // HTC 0: a face toward the held layer conducts through the node's own half cell plus 1e10.
    const std::vector<float>& htc = b == 0 ? h.htcX : b == 1 ? h.htcY : h.htcZ;
    const int32_t m = node(a0, 3, 4);
    EXPECT_FLOAT_EQ(htc[m], 1.0f / ((*widths[b])[3] / 2.0f / h.conductivity[m] + 1e10f));
    // A zone moved past the grid holds nothing and keeps the boundary stage's coefficients.
    d.Displacement = forward ? 100.0f : -100.0f;
    CalResist(h.model);
    const std::vector<float> before = htc;
    SetDirectionSol(h.model);
    EXPECT_EQ(std::count(h.dirMask.begin(), h.dirMask.end(), 1), 0);
    EXPECT_EQ(htc, before);
}

INSTANTIATE_TEST_SUITE_P(Axes, DirectionalZone,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(1, "xyz"[std::get<0>(i.param)]) +
                                    (std::get<1>(i.param) ? "_forward" : "_backward");
                         });

TEST(ShearRate, CutCellRateMatchesTheOpenGridAndSeesWalls) {
    HeatHarness h{8, 8, 8, 1.0f, 2, 7};
    HeatGrid& g = h.model.G;
    h.SetTemperatures(700.0f, 200.0f, 20.0f);
    const std::size_t cells = static_cast<std::size_t>(g.NCELL) + 1;
    std::vector<float> ax(cells, 1.0f), ay(cells, 1.0f), az(cells, 1.0f), cu(cells), cv(cells, 0.0f),
        cw(cells, 0.0f);
    ax[0] = ay[0] = az[0] = 0.0f;
    for (int32_t n = 1; n <= g.NGRID; ++n)
        if (h.gridToCell[n] != 0) {
            const int j = (n - 1) / g.IMAX % g.JMAX + 1;
            h.velU[h.gridToCell[n]] = 4.0f * static_cast<float>(j);
            cu[h.gridToCell[n]] = 4.0f * static_cast<float>(j);
        }
    g.AreaFractionX = ax.data();
    g.AreaFractionY = ay.data();
    g.AreaFractionZ = az.data();
    g.CellVelocityU = cu.data();
    g.CellVelocityV = cv.data();
    g.CellVelocityW = cw.data();
    EXPECT_NEAR(ViscosityShearRateCut(h.model, 4, 4, 4), 4.0f, 1e-5f);
    EXPECT_NEAR(ViscosityShearRate(h.model, 4, 4, 4), 4.0f, 1e-5f);
    // Close the face toward j + 1: the wall carries 0, so du/dy = (0 − (16·1 + 12·1)/2)/1.
    ay[h.gridToCell[g.Node(4, 4, 4)]] = 0.0f;
    EXPECT_NEAR(ViscosityShearRateCut(h.model, 4, 4, 4), 14.0f, 1e-4f);
}

} // namespace
} // namespace tn::compute
