/*
 * Tests the two stages of the starting temperature apart from each other. The first part builds
 * bare entity records without a mesh and runs a table of schemes through
 * SetSolidificationOnlyInitialTemperature. The second part uses TempRun, a small real mesh with
 * allocated fields, to check SetIniTemp node by node along with the order of the steps it calls.
 * InitSteps, CastCellList and SleeveNeighbourEntities are globals, so TempRun resets them in its
 * constructor and frees the fields at its end.
 */
#include "compute/init/initemp.h"

#include "compute/init/fieldalloc.h"
#include "compute/init/flowinit.h"
#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// The code under test reads the first y value of a table, so a flat table stands for one
// temperature.
PropertyTable Const(float v) {
    PropertyTable t;
    t.count = 1;
    t.x = {0, 0, 0};
    t.y = {v, v, v};
    return t;
}

// Entities: 1 cast (cavity), 2 mould, 3 cast (basin). Records 0..3.
InputState Entities(float t1, float t3) {
    InputState s;
    s.Mesh.EntityCount = 3;
    // The table is longer than EntityCount, so the numbers above 3 exist without a record.
    s.Mesh.EntityMaterial = {0, 1, 2, 1, 0, 0, 0, 0};
    s.Materials.Entities.resize(4);
    s.Materials.Entities[1].InitialTemperature = t1;
    s.Materials.Entities[2].InitialTemperature = 20.0f;
    s.Materials.Entities[3].InitialTemperature = t3;
    s.Inflow.Basin.BasinEntity = 3;
    return s;
}

void Gates(InputState& s, std::initializer_list<float> temps) {
    // Gates count from 1, and index 0 is a filler.
    s.Inflow.Conditions.resize(1);
    for (float t : temps) {
        s.Inflow.Conditions.emplace_back();
        s.Inflow.Conditions.back().ThermalFilling = Const(t);
    }
    s.Inflow.GateCount = int(temps.size());
}

} // namespace

TEST(InitialTemperature, SchemesForTheCastEntities) {
    struct Case {
        const char* what;
        int scheme, normalize;
        float t1, t3;
        std::vector<float> gates;
        float gateEntity; // 0: none
        int basin;
        // In the last row the gate first lifts the basin from 640 to 700, and the basin then hands
        // 700 to the cavity. In the second row 700.3 belongs to the basin and is ignored, so 650.7
        // cut to 650 goes to both.
        float expect1, expect3;
    } cases[] = {
        {"IC kept", 1, 0, 650.7f, 700.3f, {}, 0, 0, 650.7f, 700.3f},
        {"IC normalised, basin left out of the maximum", 1, 1, 650.7f, 700.3f, {}, 0, 0, 650.0f, 650.0f},
        {"IC normalised below 25", 1, 1, 10.0f, 5.0f, {}, 0, 0, 25.0f, 25.0f},
        {"hottest gate, not the last", 0, 0, 600, 600, {700, 680}, 0, 0, 700, 700},
        {"gate entity raises", 0, 0, 600, 600, {700, 680}, 720, 0, 720, 720},
        {"basin decides", 0, 0, 600, 640, {700}, 0, 1, 700, 700},
    };
    for (const Case& c : cases) {
        InputState s = Entities(c.t1, c.t3);
        s.Run.InitialTemperatureScheme = c.scheme;
        s.Run.InitialTemperatureNormalize = c.normalize;
        Gates(s, {});
        s.Inflow.Conditions.resize(1);
        for (float t : c.gates) {
            s.Inflow.Conditions.emplace_back();
            s.Inflow.Conditions.back().ThermalFilling = Const(t);
        }
        s.Inflow.GateCount = int(c.gates.size());
        if (c.gateEntity > 0) {
            s.Process.VolumeGateCount = 1;
            s.Process.VolumeGates.resize(2);
            // Like the inflow gates, volume gates start at index 1, hence the size of 2 for one
            // gate.
            s.Process.VolumeGates[1].Thermal = Const(c.gateEntity);
        }
        s.Modules.BasinPresent = c.basin;
        SetSolidificationOnlyInitialTemperature(s);
        EXPECT_FLOAT_EQ(s.Materials.Entities[1].InitialTemperature, c.expect1) << c.what;
        EXPECT_FLOAT_EQ(s.Materials.Entities[3].InitialTemperature, c.expect3) << c.what;
        // The mould is not a cast entity, so no scheme may change its 20 degrees.
        EXPECT_FLOAT_EQ(s.Materials.Entities[2].InitialTemperature, 20.0f) << c.what;
    }
}

namespace {

// The steps are replaced by functions that note their name in calls, so a test can check which
// ones ran and in what order. They capture this, so they must not be called once the object is
// gone.
struct TempRun {
    InputState s;
    TempProject p{"initemp"};
    std::vector<std::string> calls;
    TempRun() {
        MeshModel m;
        m.resize(3, 3, 3, 2);
        m.entities.push_back({3, 4, 11, "Insert", "insert", 0});
        // The cast cells are grid nodes (3, 3, 3) and (4, 3, 3), and the insert below is (2, 2,
        // 2). The remaining interior cells are mould.
        m.at(1, 1, 1) = 1, m.at(2, 1, 1) = 1;
        m.at(0, 0, 0) = 3;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Materials.Entities.resize(4);
        s.Materials.Entities[0].InitialTemperature = 30.0f;
        s.Materials.Entities[1].InitialTemperature = 700.0f;
        s.Materials.Entities[2].InitialTemperature = 200.0f;
        s.Materials.Entities[3].InitialTemperature = 100.0f;
        s.Optional.AirInCast.InitialAirTemperature = 40.0f;
        s.Run.ReferenceTemperature = -273.0f;
        s.Control.AnalysisRunMode = 3;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        InitSteps = InitHooks{};
        InitSteps.ApplyThermalDomainBC = [this] { calls.push_back("thermal"); };
        InitSteps.ApplyInitialDistribution = [this] { calls.push_back("distribution"); };
        InitSteps.InitCycleEntPreset = [this] { calls.push_back("preset"); };
        // Drops a list left by an earlier test, so the plunger step finds no cast cells unless a
        // test adds them.
        CastCellList = CastCellListStore{};
        SleeveNeighbourEntities.clear();
    }
    // Frees the global field store, which the next TempRun allocates afresh.
    ~TempRun() { clear_memory(); }
    static float T(int i, int j, int k) { return Temperature[MeshGrid.ijk(i, j, k)]; }
};

} // namespace

TEST(InitialTemperature, FirstAndLaterCycles) {
    TempRun r;
    const int cast = MeshGrid.ijk(3, 3, 3);
    // An empty cell takes the air temperature in place of its entity's: 40 + 273 = 313.
    FlowCells.WetFlag[FlowCells.GridToCell[MeshGrid.ijk(4, 3, 3)]] = 0; // an empty cast cell
    SetIniTemp(r.s);
    EXPECT_FLOAT_EQ(Temperature[cast], 973.0f);
    EXPECT_FLOAT_EQ(TempRun::T(4, 3, 3), 313.0f);
    EXPECT_FLOAT_EQ(TempRun::T(2, 4, 4), 473.0f);   // mould
    EXPECT_FLOAT_EQ(TempRun::T(1, 1, 1), 303.0f);   // ghost void, entity 0
    EXPECT_EQ(r.calls, std::vector<std::string>{"thermal"});

    // Later cycle after a heat-only one: the mould keeps its temperature, cast restarts,
    // the insert beside the sleeve is reset.
    for (int n = 1; n <= MeshGrid.NGRID; ++n) Temperature[n] = 5.0f;
    r.s.Run.CycleNumber = 2;
    // Cycle 2 looks at entry 1, the cycle before it, and finds the 4 that triggers the reset.
    r.s.Cyclic.CycleRunMode = {0, 4, 5};
    // Index 0 is skipped, so entity 3, the insert, is the only one reset.
    SleeveNeighbourEntities = {0, 3};
    r.s.Optional.Presets.On = 1;
    r.calls.clear();
    SetIniTemp(r.s);
    EXPECT_FLOAT_EQ(Temperature[cast], 973.0f);
    // The node still holds the 5 written to the whole grid, so the main loop passed over it.
    EXPECT_FLOAT_EQ(TempRun::T(2, 4, 4), 5.0f);
    // The insert is not cast, so the main loop leaves it alone. Its 100 + 273 = 373 comes from the
    // neighbour reset.
    EXPECT_FLOAT_EQ(TempRun::T(2, 2, 2), 373.0f);
    // The preset step has to come after the thermal one, because both may write the same nodes.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"thermal", "preset"}));
    // After a filling cycle no reset.
    r.s.Cyclic.CycleRunMode = {0, 5, 5};
    // Puts the marker back, since the previous call had set this node to 373.
    Temperature[MeshGrid.ijk(2, 2, 2)] = 5.0f;
    SetIniTemp(r.s);
    EXPECT_FLOAT_EQ(TempRun::T(2, 2, 2), 5.0f);
}

TEST(InitialTemperature, PrefilledSleeveAndMissingSteps) {
    // Mode 1 fills the melt in from the plunger; mode 2 is the counter-check with all else equal.
    for (int mode : {1, 2}) {
        TempRun r;
        r.s.Modules.PlungerCount = 1;
        r.s.Hpdc.Plunger.Mode = mode;
        r.s.Hpdc.Plunger.MeltTemperature = 680.0f;
        CastCellList.NCASTCELL = 2;
        // The cast cell list is filled by hand, because TempRun does not call the step that builds
        // it.
        CastCellList.I = {0, 3, 4}, CastCellList.J = {0, 3, 3}, CastCellList.K = {0, 3, 3};
        FluidFraction[FlowCells.GridToCell[MeshGrid.ijk(3, 3, 3)]] = 1.0f;
        SetIniTemp(r.s);
        // Mode 1 gives the plunger's 680 + 273 = 953. Otherwise the record's 700 + 273 = 973
        // stays.
        EXPECT_FLOAT_EQ(TempRun::T(3, 3, 3), mode == 1 ? 953.0f : 973.0f);
        EXPECT_FLOAT_EQ(TempRun::T(4, 3, 3), 973.0f); // empty: not filled
    }
    TempRun r;
    InitSteps.ApplyThermalDomainBC = nullptr;
    // A step that is not set ends the run with an error and is not passed over in silence.
    EXPECT_THROW(SetIniTemp(r.s), RunFault);
    r.s.Materials.Entities.resize(2); // entity 2 and 3 in the mesh without a record
    InitSteps.ApplyThermalDomainBC = [] {};
    try {
        SetIniTemp(r.s);
        FAIL();
    } catch (const RunFault& e) {
        // The check goes up through the entity numbers and stops at the first without a record, so
        // it names 2 although 3 lacks one too.
        EXPECT_STREQ(e.what(), "entity 2 has no material record");
    }
}
