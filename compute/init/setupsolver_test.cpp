/*
 * Runs SetupSolver on a small generated mesh and checks the values it leaves in SolverSetup, in
 * the field arrays and in the input. Each test but the sweep one builds a Model, changes the
 * settings it is about and then calls the set-up. Model fills the global grid, fields and hooks
 * and empties fields, hooks and SolverSetup again when it goes out of scope, so the tests do not
 * see each other's results. Expected numbers follow from the mesh sizes and the input values given
 * in each test.
 */
#include "compute/init/setupsolver.h"

#include "compute/init/castcontacts.h"
#include "compute/init/cody_erf.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// Builds a table in the layout the set-up reads: points from index 1, with a bound entry on either
// side that repeats the nearest value. {2.6, 2.4} is stored as 2.6, 2.6, 2.4, 2.4 while count
// stays 2. y must not be empty, since front() and back() are read.
PropertyTable Table(std::vector<float> x, std::vector<float> y, int dependency = 0) {
    PropertyTable t;
    t.dependency = dependency;
    t.count = int(x.size());
    t.x.push_back(-1e10f), t.y.push_back(y.front());
    for (std::size_t i = 0; i < x.size(); ++i) t.x.push_back(x[i]), t.y.push_back(y[i]);
    t.x.push_back(1e10f), t.y.push_back(y.back());
    return t;
}

// Globals, because the hooks are plain function pointers and a lambda that captures cannot become
// one.
int g_heatCalls = 0, g_eventCalls = 0;

// A 5x4x3 mould (entity 2) with a cast bar (entity 1) along x at (j, k) = (1, 1), a sleeve
// (entity 3, material 6) on the bar's end and a channel (entity 4, material 5) along y.
struct Model {
    InputState s;
    TempProject p{"setupsolver"};
    // Materials and cast list are in place before the build steps, and the fields are allocated
    // last. A test that changes a setting on which the set of arrays depends has to allocate
    // again.
    explicit Model(int runMode = 3) {
        MeshModel m;
        m.resize(5, 4, 3, 2);
        m.entities.push_back({3, 6, 0, "Sleeve", "sleeve", 0});
        m.entities.push_back({4, 5, 0, "Channel", "water", 0});
        for (int i = 0; i < 4; ++i) m.at(i, 1, 1) = 1;
        m.at(4, 1, 1) = 3;
        m.at(4, 2, 1) = 3;
        for (int j = 0; j < 4; ++j) m.at(2, j, 2) = 4;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Control.AnalysisRunMode = runMode;
        s.Run.ReferenceTemperature = 0.0f;
        s.Materials.Entities.resize(5);
        s.Materials.Entities[1].Liquidus = 615.0f, s.Materials.Entities[1].Solidus = 555.0f;
        s.Materials.Entities[1].Density = Table({500.0f, 700.0f}, {2.6f, 2.4f});
        s.Materials.Entities[1].ShrinkageVolume = 6.5f;
        s.Cast.CastEntityList = {0, 1};
        s.Cast.CastEntityCount = 1;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        s.Models.Gravity.G[2] = -981.0f;
        SetupSolverHooks.InitialHeatState = [] { ++g_heatCalls; };
        SetupSolverHooks.InitCellEventFiles = [] { ++g_eventCalls; };
        g_heatCalls = g_eventCalls = 0;
    }
    // SolverSetup and the hooks are global, so without this reset a later test would start with
    // the values of the one before.
    ~Model() {
        clear_memory();
        SetupSolverHooks = {};
        SolverSetup = {};
    }
    // Turns mesh indices from 0 into grid indices, whose interior starts at 2: mesh cell (0, 1, 1)
    // is grid node (2, 3, 3).
    static int node(int i, int j, int k) { return MeshGrid.ijk(i + 2, j + 2, k + 2); }
};

} // namespace

// The 7·6·5 grid has three different sizes, so a mixed-up axis shows in the end points or the
// stride. The third case has an x component beside a larger z one: x becomes the axis, while the
// negative sum makes the sweep run from 7 down to 2.
TEST(SetupSolver, SweepAxisFollowsGravity) {
    struct Case {
        float g[3];
        int axis, start, end, step, stride3;
    };
    // Grid 7x6x5 nodes.
    const Case cases[] = {
        {{0, 0, -981}, 3, 5, 2, -1, 42},
        {{0, -981, 0}, 2, 6, 2, -1, 7},
        {{5, 0, -981}, 1, 7, 2, -1, 1},
        {{0, 0, 981}, 3, 1, 4, 1, 42},
        {{0, 0, 0}, 3, 5, 2, -1, 42},
    };
    for (const Case& c : cases) {
        const SweepDescription d = MakeSweepDescription(c.g, 7, 6, 5);
        EXPECT_EQ(d.SweepAxis, c.axis) << c.g[0] << " " << c.g[1] << " " << c.g[2];
        EXPECT_EQ(d.SweepStart, c.start);
        EXPECT_EQ(d.SweepEnd, c.end);
        EXPECT_EQ(d.SweepStep, c.step);
        EXPECT_EQ(d.SweepStride3, c.stride3);
        EXPECT_EQ(d.SweepPlaneSize, d.SweepSize1 * d.SweepSize2);
        EXPECT_EQ(d.SweepPlaneSize * d.SweepSize3, 7 * 6 * 5);
    }
}

TEST(SetupSolver, SolutesMtskAndHooksInOrder) {
    Model m;
    m.s.Process.SpeciesCount = 2;
    m.s.Process.SpeciesConcentration = {0.0f, 7.0f, 0.3f};
    // The fields are made anew now that the species count is set, and the fluid fractions are
    // written after that, into the new array.
    clear_memory();
    AllocateFieldsAndReportGrid(m.s, m.p.paths(), false, GridReportInputs{});
    ASSERT_NE(SoluteConcentration, nullptr);
    const int ncell = FieldSizes.NCELL;
    const int full = FlowCells.GridToCell[Model::node(0, 1, 1)];
    const int edge = FlowCells.GridToCell[Model::node(1, 1, 1)];
    const int empty = FlowCells.GridToCell[Model::node(2, 1, 1)];
    FluidFraction[full] = 1.0f;
    FluidFraction[edge] = EmptyFractionLimit; // exactly empty-limit counts as holding melt
    FluidFraction[empty] = 0.0f;
    m.s.Models.Microstructure.MtskOn = 1;
    m.s.Models.Microstructure.NucleiFunction = 1;
    m.s.Models.Microstructure.MaxNucleiDensity = 1000.0f;
    m.s.Models.Microstructure.Undercooling = 2.0f;
    m.s.Models.Microstructure.StdDeviation = 0.5f;
    SetupSolver(m.s);
    EXPECT_EQ(SoluteConcentration[full], 7.0f);
    EXPECT_EQ(SoluteConcentration[edge], 7.0f);
    EXPECT_EQ(SoluteConcentration[empty], 0.0f);
    // Species 2 follows the NCELL cells of species 1, hence the shift by ncell.
    EXPECT_FLOAT_EQ(SoluteConcentration[ncell + full], 0.3f);
    EXPECT_FLOAT_EQ(m.s.Optional.Feeding.Tolerance, 0.1f * m.s.Control.FillingTolerance);
    EXPECT_EQ(m.s.Optional.Feeding.BuoyancyGravity[2], -981.0f);
    EXPECT_FLOAT_EQ(SolverSetup.MtskNucleiOffset, 0.5f * 1000.0f * CodyErf(-2.0f / (1.4142135f * 0.5f)));
    EXPECT_FLOAT_EQ(SolverSetup.MtskConstantB, 3.0f * SolverSetup.MtskConstantA);
    EXPECT_EQ(g_heatCalls, 1);
    EXPECT_EQ(g_eventCalls, 1);
}

// The input still asks for the model, but run mode 2 clears the copy in SolverSetup before SetMtsk
// looks at it. The constant stays 0 because SetMtsk returned early.
TEST(SetupSolver, RunModeTwoTurnsMicrostructureOff) {
    Model m2(2);
    m2.s.Models.Microstructure.MtskOn = 1;
    SetupSolver(m2.s);
    EXPECT_EQ(SolverSetup.MtskModelOn, 0);
    EXPECT_EQ(SolverSetup.MtskConstantA, 0.0f);
}

// InitialHeatState stays filled and runs first, so the fault comes from the second hook and has to
// carry its name.
TEST(SetupSolver, MissingHookEndsTheRunByName) {
    Model m;
    SetupSolverHooks.InitCellEventFiles = nullptr;
    try {
        SetupSolver(m.s);
        FAIL();
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "InitCellEventFiles is not available in this build.");
    }
}

// The two formulas should give about 0.505 and 0.526 for these temperatures. A new Model per case
// keeps the result of one model from passing for that of the next.
TEST(SetupSolver, SolidFractionModelConstants) {
    struct Case {
        int model;
        float expected;
    };
    const float Tm = 660, Te = 577, k = 0.13f, TL = 615;
    const Case cases[] = {
        {1, 1.0f - std::pow((Tm - Te) / (Tm - TL), 1.0f / (k - 1.0f))},
        {2, (TL - Te) / ((1.0f - k) * (Tm - Te))},
    };
    for (const Case& c : cases) {
        Model m;
        auto& a = m.s.Optional.AdvSolid;
        a.On = 1, a.Model = c.model, a.Melting = Tm, a.Eutectic = Te, a.Partition = k;
        SetupSolver(m.s);
        EXPECT_FLOAT_EQ(SolverSetup.AdvSolidFractionEutecticFs, c.expected) << c.model;
        EXPECT_EQ(SolverSetup.AdvSolidFractionLiquidus, 615.0f);
        EXPECT_EQ(SolverSetup.AdvSolidFractionSolidus, 555.0f);
    }
    // A one-point graph still gives a curve from (0, liquidus) to (1, solidus).
    Model m;
    auto& a = m.s.Optional.AdvSolid;
    a.On = 1, a.Model = 3, a.Table = Table({590.0f}, {0.4f});
    SetupSolver(m.s);
    ASSERT_EQ(SolverSetup.AdvSolidFractionCurveFs.size(), 3u);
    EXPECT_EQ(SolverSetup.AdvSolidFractionCurveT, (std::vector<float>{615.0f, 590.0f, 555.0f}));
    EXPECT_EQ(SolverSetup.AdvSolidFractionCurveFs, (std::vector<float>{0.0f, 0.4f, 1.0f}));
    // Two points come out reversed: rising in solid fraction.
    Model m3;
    m3.s.Optional.AdvSolid.On = 1, m3.s.Optional.AdvSolid.Model = 3;
    m3.s.Optional.AdvSolid.Table = Table({570.0f, 600.0f}, {0.8f, 0.2f});
    SetupSolver(m3.s);
    EXPECT_EQ(SolverSetup.AdvSolidFractionCurveFs, (std::vector<float>{0.0f, 0.2f, 0.8f, 1.0f}));
}

TEST(SetupSolver, ShrinkageGeometryAndFirstRegion) {
    Model m;
    m.s.Run.ShrinkageModelMode = 1;
    m.s.Switches.ShrinkageVolumeOn = 1;
    clear_memory();
    AllocateFieldsAndReportGrid(m.s, m.p.paths(), false, GridReportInputs{});
    ASSERT_NE(CastVolumeField, nullptr);
    ASSERT_NE(ShrinkRegion1, nullptr);
    // Half-full cells of volume 1 make the melt in the region, 4 · 0.5 = 2, differ from the cast
    // volume of 4.
    for (int c = 1; c <= 4; ++c) FluidFraction[FlowCells.GridToCell[Model::node(c - 1, 1, 1)]] = 0.5f;
    SetupSolver(m.s);
    // Four 1 cm cubes in a row: volume 4, faces to other materials 4·4 + 2 ends - the sleeve
    // contact counts too = 18 faces of 1 cm² (V / mean width = 1).
    EXPECT_FLOAT_EQ(CastVolumeField[0], 4.0f);
    EXPECT_FLOAT_EQ(CastVolumeField[FieldSizes.NCELL], 4.0f);
    EXPECT_FLOAT_EQ(CastSurfaceField[1], 18.0f);
    EXPECT_FLOAT_EQ(CellMeanWidth[FlowCells.GridToCell[Model::node(3, 0, 0)]], 1.0f);
    EXPECT_EQ(SolverSetup.ShrinkRegionCount, 1);
    EXPECT_EQ(SolverSetup.ShrinkMaterialWord, 6.5f);
    EXPECT_FLOAT_EQ(ShrinkRegion1[1], 2.0f);
    EXPECT_FLOAT_EQ(ShrinkRegion2[1], 2.0f);
    EXPECT_EQ(ShrinkRegionOfCell[FlowCells.GridToCell[Model::node(0, 1, 1)]], 1);
    EXPECT_EQ(ShrinkRegionOfCell[FlowCells.GridToCell[Model::node(0, 0, 0)]], 0);
}

// Covers four features in one run, since each writes its own part of the state. Records, channels
// and stages count from 1, which is why the vectors are one longer than their counts and entry 0
// is left empty.
TEST(SetupSolver, SleevesChannelsHeaterAndFeedingDensities) {
    Model m;
    m.s.Modules.FeedingFlowOn = 1;
    auto& ex = m.s.Optional.Exotherm;
    ex.Count = 2;
    ex.Records.resize(3);
    ex.Records[1].Id = 3;
    ex.Records[2].Id = 2; // a record on an entity without sleeve nodes: one entry
    auto& ch = m.s.Channels;
    ch.ChannelCount = 1;
    ch.Channels.resize(2);
    // The reference stays valid through the checks because Channels is not resized after this
    // line.
    ChannelRecord& r = ch.Channels[1];
    r.Entity = 4, r.Stages = 2;
    r.Kind = {0, 4, 4};
    r.StageTables = {PropertyTable{}, Table({0.0f, 5.0f}, {1.0f, 2.0f}, 6), Table({0.0f}, {1.0f}, 6)};
    for (auto& d : r.Direction) d.assign(3, 0.0f);
    r.Direction[1][1] = -2.0f; // along -y: starts at the channel's largest j
    r.Direction[1][2] = -2.0f; // one-point table: untouched
    auto& ds = m.s.Optional.DirSolid;
    ds.On = 1, ds.Direction = 2, ds.HeatingEntity = 1;
    ds.Velocity = Table({0.0f, 10.0f}, {0.1f, 0.2f});
    SetupSolver(m.s);

    // Sleeve nodes in k, j, i order.
    ASSERT_EQ(SolverSetup.ExothermCells[3].size(), 3u);
    EXPECT_EQ(SolverSetup.ExothermCells[3][1], Model::node(4, 1, 1));
    EXPECT_EQ(SolverSetup.ExothermCells[3][2], Model::node(4, 2, 1));
    EXPECT_EQ(SolverSetup.ExothermLink[3], 1);
    EXPECT_EQ(SolverSetup.ExothermCellState[1], (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(SolverSetup.ExothermCellState[2], (std::vector<int32_t>{-1}));

    // Channel at i = 2 (node 4), j 0..3 (nodes 2..5), k = 2 (node 4); direction -y.
    EXPECT_EQ(SolverSetup.ChannelLink[4], 1);
    EXPECT_FLOAT_EQ(r.Direction[1][1], -1.0f);
    EXPECT_EQ(r.Work[4][1], 5.0f);                        // start j index: the box maximum
    EXPECT_FLOAT_EQ(r.Work[1][1], MeshGrid.y[5]);         // its upper face
    EXPECT_FLOAT_EQ(r.Work[0][1], MeshGrid.x[4]);         // x component 0: box maximum too
    EXPECT_EQ(r.Direction[1][2], -2.0f);

    // Heater: the cast bar, x from node 2 to 5; direction 2 negates the velocity table.
    EXPECT_FLOAT_EQ(SolverSetup.DirSolidStartCoord, MeshGrid.x[1]);
    EXPECT_FLOAT_EQ(SolverSetup.DirSolidEndCoord, MeshGrid.x[5]);
    // y[0] is the lower bound entry, so y[1] is the first given velocity, 0.1, now negated.
    EXPECT_EQ(ds.Velocity.y[1], -0.1f);
    EXPECT_EQ(SolverSetup.DirSolidBound, 1e10f);
    EXPECT_EQ(SolverSetup.DirSolidNodeFlag.size(), std::size_t(MeshGrid.NGRID) + 1);
    // The next casting cycle keeps the sign.
    m.s.Run.CycleNumber = 2;
    // With cycle 2 the sign flip is skipped; a second call in cycle 1 would have brought back 0.1.
    SetupSolver(m.s);
    EXPECT_EQ(ds.Velocity.y[1], -0.1f);

    // Between (500, 2.6) and (700, 2.4) the density falls by 0.001 per degree: 115 degrees take
    // off 0.115 and 55 degrees 0.055.
    EXPECT_FLOAT_EQ(SolverSetup.EntityDensity[1], 2.485f);      // at 615
    EXPECT_FLOAT_EQ(SolverSetup.EntityDensitySolid[1], 2.545f); // at 555
}

// The first call has no presets and copies the start switches. The second finds a preset for cycle
// 1, so the flags go to 0 in SolverSetup and in the input's modules, although the start switches
// are still 1.
TEST(SetupSolver, CyclePresetsTurnAirInCastOffAndFillMissingTemperatures) {
    Model m;
    m.s.Switches.AirInCastOnStart = 1, m.s.Switches.AirInCastCalculateStart = 1;
    SetupSolver(m.s);
    EXPECT_EQ(SolverSetup.AirInCastOn, 1);

    auto& p = m.s.Optional.Presets;
    p.On = 1;
    p.Cycles.resize(2);
    p.Cycles[1].Size(m.s.Mesh.EntityCount);
    p.Cycles[1].CycleGiven = 1;
    m.s.Optional.AirInCast.InitialAirTemperature = 40.0f;
    SetupSolver(m.s);
    EXPECT_EQ(SolverSetup.AirInCastOn, 0);
    EXPECT_EQ(m.s.Modules.AirInCastCalculate, 0);
    // Entity 1 is the cast entity and has no temperature of its own in the preset, so it gets the
    // constant air table, and time 3 reads 40 like any other time.
    EXPECT_EQ(p.Cycles[1].TempTable[1].At(3.0f), 40.0f);
}
