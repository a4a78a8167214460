// Floating exothermic powder on a stepped melt surface: the faces it acts on, the heat it
// releases, a held temperature through the layer, insulation, and what blocks it.
#include "compute/castiron/castiron.h"
#include "compute/castiron/castironmodules.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"
#include "compute/input/processsettings.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tn::compute;

namespace {

// A 4×4×4 cast box (nodes 2..5) under gravity −z: melt up to k = 3, and to k = 4 where i ≤ 3.
struct Riser {
    HeatHarness h{6, 6, 6, 1.0f, 2, 5};
    FloatExothermState st;
    Riser(int mode, float value) {
        HeatModel& m = h.model;
        h.SetTemperatures(700.0f, 200.0f, 20.0f);
        const HeatGrid& g = m.G;
        for (int k = 2; k <= 5; ++k)
            for (int j = 2; j <= 5; ++j)
                for (int i = 2; i <= 5; ++i) {
                    const int32_t c = g.GridToCell[g.Node(i, j, k)];
                    const bool melt = k <= 3 || (k == 4 && i <= 3);
                    h.wetFlag[size_t(c)] = melt ? 1 : 0;
                    h.fluidFraction[size_t(c)] = melt ? 1.0f : 0.0f;
                }
        h.model.Entities[1].Conductivity = MakeTable({20.0f}, {0.25f});
        FloatExothermRecord rec;
        rec.Kind = mode;
        rec.EntityFlags = {0, 1, 0};
        rec.Heat = MakeTable({5.0f, 15.0f}, {value, value}, -1e-10f);
        rec.StartTime = 5.0f;
        rec.Second = MakeTable({0.0f}, {0.1f});
        MakeFloatExothermPowders({FloatExothermRecord{}, rec}, 2, st);
        st.On = 1;
        st.Frame = {g.IMAX, 1, g.JMAX, g.IMAX, g.KMAX, g.IJMAX, g.KMAX, 2, -1};
        for (float& f : h.htcX)
            f = 1.0f;
        for (float& f : h.htcY)
            f = 1.0f;
        for (float& f : h.htcZ)
            f = 1.0f;
        m.S.FillingFinished = 1;
        m.S.CycleTime = 10.0f;
    }
    double SourceSum() const { return std::accumulate(h.source.begin(), h.source.end(), 0.0); }
    int ZeroFaces() const {
        int z = 0;
        for (const auto* v : {&h.htcX, &h.htcY, &h.htcZ})
            for (float f : *v)
                z += f == 0.0f ? 1 : 0;
        return z;
    }
};

} // namespace

TEST(SetFloatExotherm, CombustionHeatEntersThroughTopAndStepFaces) {
    Riser r(1, 0.5f);
    SetFloatExotherm(r.h.model, r.st);
    EXPECT_EQ(r.st.Records[1].Active, 1);
    // 16 columns each end on one top face; the step adds 4 side faces at k = 4: q per cm².
    EXPECT_NEAR(r.SourceSum(), 20 * 0.5, 1e-5);
    EXPECT_EQ(r.ZeroFaces(), 20);
    const HeatGrid& g = r.h.model.G;
    EXPECT_FLOAT_EQ(r.h.source[size_t(g.Node(2, 2, 4))], 0.5f);
    EXPECT_FLOAT_EQ(r.h.source[size_t(g.Node(3, 2, 4))], 1.0f); // its top and its side
    EXPECT_EQ(r.h.htcZ[size_t(g.Node(4, 2, 4))], 0.0f);         // the face above (4, 2, 3)
    EXPECT_EQ(r.h.htcX[size_t(g.Node(4, 2, 4))], 0.0f);         // between (3, 2, 4) and (4, 2, 4)
}

TEST(SetFloatExotherm, NothingBeforeTheEndOfFillingOrTheStartTime) {
    for (int when : {0, 1}) {
        Riser r(1, 0.5f);
        if (when == 0)
            r.h.model.S.FillingFinished = 0;
        else
            r.h.model.S.CycleTime = 4.0f;
        SetFloatExotherm(r.h.model, r.st);
        EXPECT_EQ(r.st.Records[1].Active, 0);
        EXPECT_EQ(r.SourceSum(), 0.0);
        EXPECT_EQ(r.ZeroFaces(), 0);
    }
}

TEST(SetFloatExotherm, HeldTemperatureAndInsulation) {
    Riser t(2, 1200.0f);
    const HeatGrid& g = t.h.model.G;
    const int32_t n = g.Node(2, 2, 4);
    SetFloatExotherm(t.h.model, t.st);
    const float u = 1.0f / (0.5f * 1.0f / 0.25f + 1.0f / 0.1f) / 1.0f;
    EXPECT_FLOAT_EQ(t.h.diagonal[size_t(n)], -u);
    EXPECT_FLOAT_EQ(t.h.source[size_t(n)], u * (1200.0f + 273.0f));
    EXPECT_EQ(t.ZeroFaces(), 20);
    Riser a(3, 0.0f);
    SetFloatExotherm(a.h.model, a.st);
    EXPECT_EQ(a.SourceSum(), 0.0);
    EXPECT_EQ(a.ZeroFaces(), 20);
}

TEST(SetFloatExotherm, BlockingEntitiesAndFullColumnsGetNoPowder) {
    Riser r(1, 0.5f);
    const HeatGrid& g = r.h.model.G;
    // Melt to the top in one column; a sleeve (type 4) node above another.
    for (int k = 4; k <= 5; ++k) {
        const int32_t c = g.GridToCell[g.Node(5, 5, k)];
        r.h.wetFlag[size_t(c)] = 1;
    }
    r.h.model.Entities.push_back(r.h.model.Entities[2]);
    r.h.model.Entities[3].Type = 4;
    r.h.entityOfNode[size_t(g.Node(5, 2, 6))] = 3;
    SetFloatExotherm(r.h.model, r.st);
    // The full column's top face gets nothing; its sides beside empty columns do.
    EXPECT_EQ(r.h.htcZ[size_t(g.Node(5, 5, 6))], 1.0f);
    EXPECT_FLOAT_EQ(r.h.source[size_t(g.Node(5, 5, 5))], 1.0f);
    EXPECT_EQ(r.h.source[size_t(g.Node(5, 5, 3))], 0.0f);
    EXPECT_EQ(r.h.source[size_t(g.Node(5, 2, 3))], 0.0f);
    EXPECT_FLOAT_EQ(r.h.source[size_t(g.Node(5, 3, 3))], 0.5f);
}

TEST(ConnectCastIronModules, TheHeatStagesReachThePowderAndTheMicrostructure) {
    Riser r(1, 0.5f);
    HeatModel& m = r.h.model;
    CastIronState st;
    st.Powder = r.st;
    std::vector<float> radius(size_t(m.G.NCELL) + 1, 0.0f), density(size_t(m.G.NCELL) + 1, 0.0f);
    st.Mtsk.GrainRadius = radius.data();
    st.Mtsk.GrainDensity = density.data();
    m.Hooks.CalShrinkage = [](HeatModel&) {}; // another area's hook stays as it was
    ConnectCastIronModules(m, st);
    EXPECT_EQ(m.Hooks.FloatExothermOn, 1);
    ASSERT_TRUE(m.Hooks.SetFloatExotherm);
    ASSERT_TRUE(m.Hooks.CalMicroStructure);
    EXPECT_TRUE(m.Hooks.CalShrinkage);
    m.Hooks.SetFloatExotherm(m);
    EXPECT_NEAR(r.SourceSum(), 20 * 0.5, 1e-5);
    m.Hooks.CalMicroStructure(m); // runs over the model's cells without a fault
    st.Powder.On = 0;
    ConnectCastIronModules(m, st);
    EXPECT_EQ(m.Hooks.FloatExothermOn, 0);
}
