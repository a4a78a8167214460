/*
 * Tests the cycle presets on a small mesh with a mould, a cast bar and a channel. Model builds the
 * mesh, the cells and the global fields and offers one cycle block; a test fills in presets with
 * Static or Dynamic, runs the start or step pass and reads temperatures back in °C. The mesh, the
 * fields and PresetStep are global, so the models are built one after another, never two at once.
 */
#include "compute/init/cyclepreset.h"

#include "compute/init/fieldalloc.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// Lays a table out as PresetTableValue reads it. The guards repeat the first and last value, which
// makes the curve flat outside the given points; y must not be empty.
PropertyTable Table(std::vector<float> x, std::vector<float> y) {
    PropertyTable t;
    t.count = int(x.size());
    t.x.push_back(-273.0f), t.y.push_back(y.front());
    for (std::size_t i = 0; i < x.size(); ++i) t.x.push_back(x[i]), t.y.push_back(y[i]);
    t.x.push_back(1e10f), t.y.push_back(y.back());
    return t;
}

// A 4x3x3 mould (entity 2) with a cast bar (entity 1) at (j, k) = (1, 1) and a channel
// (entity 3, material 5) at (j, k) = (0, 0); one cycle block.
struct Model {
    InputState s;
    TempProject p{"cyclepreset"};
    CastHeatValues cast;
    std::vector<HeatCapacityCurve> curves = std::vector<HeatCapacityCurve>(4);
    // Points at members of this same object, so a copied Model would still refer to the members of
    // the one it came from.
    PresetHeat heat{&cast, &curves};
    CyclePresetRecord* rec = nullptr;
    explicit Model(int runMode = 3) {
        MeshModel m;
        m.resize(4, 3, 3, 2);
        m.entities.push_back({3, 5, 0, "Channel", "water", 0});
        for (int i = 0; i < 4; ++i) m.at(i, 1, 1) = 1, m.at(i, 0, 0) = 3;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Control.AnalysisRunMode = runMode;
        s.Run.ReferenceTemperature = -273.0f;
        // The cells are built before the allocation below, which takes its cell count from
        // FlowCells.
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        // The stored value is the absolute one minus the reference: 20 - (-273) = 293.
        for (int n = 0; n <= MeshGrid.NGRID; ++n) Temperature[n] = 293.0f; // 20 °C
        cast.LiquidusTemperature = 615.0f + 273.0f, cast.SolidusTemperature = 565.0f + 273.0f;
        cast.LiquidHeatCapacity = 1.0f, cast.SolidHeatCapacity = 0.5f;
        curves[1].Constant = 1;
        s.Optional.Presets.On = 1;
        s.Optional.Presets.Cycles.resize(2);
        rec = &s.Optional.Presets.Cycles[1];
        rec->Size(s.Mesh.EntityCount);
        rec->CycleGiven = 1;
        // Drops the values that an earlier model left in the global.
        PresetStep = {};
    }
    ~Model() { clear_memory(); }
    // Type 0 sets HtFlag2, which the step pass copies into Active. With type 1 the step pass
    // leaves mould nodes alone and writes only empty cast cells.
    void Static(int e, PropertyTable t, int htType) {
        rec->TempGiven[e] = 1, rec->Fixed[e] = 1, rec->Dynamic[e] = 0;
        rec->HtFlag1[e] = rec->HtFlag2[e] = htType == 0 ? 1 : 0;
        rec->TempTable[e] = std::move(t);
    }
    // Elements of INIT_TEMP_DYN as the reader lays them out: guards at both ends, running
    // numbers within an element, 0 for a single point.
    void Dynamic(int e, std::vector<std::vector<std::pair<float, float>>> elements) {
        // Fixed is not set here, since Apply rewrites it for dynamic presets.
        rec->TempGiven[e] = 1, rec->Dynamic[e] = 1, rec->HtFlag2[e] = 1;
        auto& list = rec->DynList[e];
        list = {PresetDynPoint{}};
        // The elements {(10, 300)} and {(20, 400), (30, 500)} become three points with the running
        // numbers 0, 1 and 2.
        for (const auto& el : elements)
            for (std::size_t i = 0; i < el.size(); ++i)
                list.push_back({el[i].first, el[i].second, el.size() == 1 ? 0.0f : float(i + 1)});
        list.push_back(PresetDynPoint{});
    }
    // Model indices start at 0 and the interior of the grid at 2, so T(0, 2, 2) reads node (2, 4,
    // 4).
    static float T(int i, int j, int k) { return Temperature[MeshGrid.ijk(i + 2, j + 2, k + 2)] - 273.0f; }
    static int cell(int i, int j, int k) { return FlowCells.GridToCell[MeshGrid.ijk(i + 2, j + 2, k + 2)]; }
};

} // namespace

TEST(CyclePreset, TableValueHoldsEndsAndInterpolates) {
    const PropertyTable t = Table({10.0f, 20.0f}, {300.0f, 400.0f});
    EXPECT_EQ(PresetTableValue(t, 0.0), 300.0f);
    // Lies below the low guard at -273: the search ends at index 0 and is moved to 1, where both
    // ends of the segment hold 300.
    EXPECT_EQ(PresetTableValue(t, -500.0), 300.0f);
    EXPECT_NEAR(PresetTableValue(t, 15.0), 350.0f, 1e-3f);
    EXPECT_EQ(PresetTableValue(t, 1e6), 400.0f);
    EXPECT_EQ(PresetTableValue(Table({5.0f}, {250.0f}), 99.0), 250.0f);
}

TEST(CyclePreset, MouldFullOverrideEveryStepOrOnlyAtCycleStart) {
    for (int htType : {0, 1}) {
        Model m;
        m.Static(2, Table({0.0f}, {200.0f}), htType);
        m.Static(1, Table({0.0f, 10.0f}, {500.0f, 600.0f}), htType);
        InitCycleEntPreset(m.s, m.heat, 0.0, 0.1f);
        EXPECT_FLOAT_EQ(Model::T(0, 2, 2), 200.0f) << htType;
        // The mould then evolves; the next step forces it back only with HT_TYPE 0.
        Temperature[MeshGrid.ijk(2, 4, 4)] = 100.0f + 273.0f;
        // 5 s is halfway through the cast table, hence 550 between 500 and 600.
        CycleEntPresetModule(m.s, m.heat, 5.0, 0.1f);
        EXPECT_FLOAT_EQ(Model::T(0, 2, 2), htType == 0 ? 200.0f : 100.0f) << htType;
        // Empty cast cells follow the table in every step either way.
        EXPECT_NEAR(Model::T(1, 1, 1), 550.0f, 1e-3f) << htType;
    }
}

TEST(CyclePreset, DynamicEventsFireInTheStepThatHoldsThem) {
    struct Case {
        double t;
        float dt;
        bool fires;
    };
    // The steps cover (1.75, 1.9], (1.9, 2.05] and (1.9, 2.0]. The event at 2.0 is missing from
    // the first, inside the second and on the closed end of the third.
    for (const Case c : {Case{1.9, 0.15f, false}, Case{2.05, 0.15f, true}, Case{2.0, 0.1f, true}}) {
        Model m;
        m.Dynamic(2, {{{2.0f, 400.0f}}});
        CycleEntPresetModule(m.s, m.heat, c.t, c.dt);
        EXPECT_FLOAT_EQ(Model::T(0, 2, 2), c.fires ? 400.0f : 20.0f) << c.t;
    }
}

TEST(CyclePreset, DynamicElementsEventThenRampThenNothing) {
    struct Case {
        double t;
        float expected; // °C; 20 = nothing imposed
    };
    // With dt = 0.5 the step ending at 10.2 starts at 9.7 and holds the event at 10. 25 and 30 lie
    // on the ramp, 15 and 31 outside it, so the nodes keep their 20.
    const Case cases[] = {{10.2, 300.0f}, {15.0, 20.0f}, {25.0, 450.0f}, {30.0, 500.0f}, {31.0, 20.0f}, {45.0, 650.0f}};
    for (const Case& c : cases) {
        Model m;
        // At 45 s a third element is present, joined to the second by a ramp from 500 at 30 s
        // to 800 at 60 s.
        m.Dynamic(2, {{{10.0f, 300.0f}}, {{20.0f, 400.0f}, {30.0f, 500.0f}}});
        // The points at 30 and 60 both have running numbers above 0, so the gap between the
        // elements is itself a ramp: 500 + 15 / 30 * 300 = 650.
        if (c.t == 45.0) m.Dynamic(2, {{{10.0f, 300.0f}}, {{20.0f, 400.0f}, {30.0f, 500.0f}}, {{60.0f, 800.0f}, {70.0f, 900.0f}}});
        CycleEntPresetModule(m.s, m.heat, c.t, 0.5f);
        EXPECT_NEAR(Model::T(0, 2, 2), c.expected, 1e-2f) << c.t;
    }
}

TEST(CyclePreset, CycleStartSolidFractionInHeatOnlyRunsOnly) {
    for (int runMode : {3, 4}) {
        Model m(runMode);
        const int c = Model::cell(1, 1, 1);
        // A full cell takes the branch for filled cells, which writes in run mode 4 only; in mode
        // 3 the 700 set below must survive.
        FluidFraction[c] = 1.0f;
        Temperature[MeshGrid.ijk(3, 3, 3)] = 700.0f + 273.0f;
        // One fifth of the way from the liquidus down to the solidus.
        m.Static(1, Table({0.0f}, {605.0f}), 0);
        InitCycleEntPreset(m.s, m.heat, 0.0, 0.1f);
        if (runMode == 3) {
            EXPECT_FLOAT_EQ(Model::T(1, 1, 1), 700.0f);
        } else {
            EXPECT_FLOAT_EQ(Model::T(1, 1, 1), 605.0f);
            // On the stored scale, (888 - 878) / (888 - 838) = 0.2.
            EXPECT_NEAR(SolidFraction[c], 0.2f, 1e-5f);
            EXPECT_NEAR(HeatCapacity[MeshGrid.ijk(3, 3, 3)], 0.2f * 0.5f + 0.8f * 1.0f, 1e-5f);
        }
    }
}

TEST(CyclePreset, ChannelEntitiesOnlyFollowTheStepRules) {
    Model m;
    // Type 0 lets the step pass impose the value, so the 20 after the start pass can only come
    // from the rule for material 5.
    m.Static(3, Table({0.0f}, {30.0f}), 0);
    InitCycleEntPreset(m.s, m.heat, 0.0, 0.1f);
    EXPECT_FLOAT_EQ(Model::T(0, 0, 0), 20.0f);
    CycleEntPresetModule(m.s, m.heat, 0.1, 0.1f);
    EXPECT_FLOAT_EQ(Model::T(0, 0, 0), 30.0f);
}
