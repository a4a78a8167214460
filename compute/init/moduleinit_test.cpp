#include "compute/init/moduleinit.h"

#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>
#include <array>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

PropertyTable Line(float x0, float y0, float x1, float y1) {
    PropertyTable t;
    t.count = 2;
    t.x = {x0, x0, x1, x1};
    t.y = {y0, y0, y1, y1};
    return t;
}

// A cast row of three along x at (j, k) = (3, 3) in a 3x3x3 block: the middle cell has void
// (entity 0) above and below and cast on both x sides, mould on the y sides.
struct Model {
    InputState s;
    TempProject p{"moduleinit"};
    Model() {
        MeshModel m;
        m.resize(3, 3, 3, 2);
        for (int i = 0; i < 3; ++i) m.at(i, 1, 1) = 1;
        m.at(1, 0, 1) = 0, m.at(1, 2, 1) = 0; // void on both y sides of the middle cell
        m.at(1, 1, 0) = 0, m.at(1, 1, 2) = 0; // and on both z sides
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        BuildCastEntityList(s);
        s.Control.AnalysisRunMode = 3;
        s.Optional.Stress.On = 1;
        s.Optional.Erosion.On = 1;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
    }
    ~Model() { clear_memory(); }
    static int cell(int i) { return FlowCells.GridToCell[MeshGrid.ijk(i, 3, 3)]; }
};

} // namespace

TEST(ModuleInit, WetFlagsFromTheFluidFraction) {
    Model m;
    FluidFraction[Model::cell(2)] = EmptyFractionLimit; // exactly FEmpty: wet
    FluidFraction[Model::cell(3)] = 0.5e-4f;
    const int mould = FlowCells.GridToCell[MeshGrid.ijk(2, 2, 2)];
    const int16_t before = FlowCells.WetFlag[mould];
    SetInitMatFlg();
    EXPECT_EQ(FlowCells.WetFlag[Model::cell(2)], 1);
    EXPECT_EQ(FlowCells.WetFlag[Model::cell(3)], 0);
    EXPECT_EQ(FlowCells.WetFlag[mould], before); // negative state keeps its flag
}

TEST(ModuleInit, MouldWallCellsAndStressProperties) {
    Model m;
    m.s.Materials.Entities.resize(3);
    m.s.Materials.Entities[1].ThermalExpansion = Line(0, 2e-5f, 1000, 3e-5f);
    m.s.Optional.Stress.Elasticity = Line(0, 7e11f, 1000, 5e11f);
    m.s.Optional.Stress.PoissonRatio = Line(0, 0.3f, 1000, 0.4f);
    m.s.Run.ReferenceTemperature = 0.0f;
    for (int n = 1; n <= MeshGrid.NGRID; ++n) Temperature[n] = 500.0f;
    StressField01[3] = 9.0f;
    InitThermalStress(m.s);
    EXPECT_EQ(StressField01[3], 0.0f);
    EXPECT_FLOAT_EQ(StressField07[Model::cell(3)], 6e11f);
    EXPECT_FLOAT_EQ(StressField08[Model::cell(3)], 0.35f);
    EXPECT_FLOAT_EQ(StressField09[Model::cell(3)], 2.5e-5f);

    InitMoldErosion(m.s);
    // The middle cell touches only cast and void: not on a mould wall.
    EXPECT_EQ(MoldErosionWallCount, 2);
    EXPECT_EQ(MoldErosionWallCells[1], 1);
    EXPECT_EQ(MoldErosionWallCells[2], 3);
}

TEST(ModuleInit, MisrunFileOnTheFirstCycleOnly) {
    Model m;
    Misrun.Recorded = 1;
    ASSERT_TRUE(InitMisrun(m.s, m.p.paths()));
    EXPECT_EQ(Misrun.Recorded, 0);
    const auto file = m.p.dir() / "P_Res" / "Misrun.dat";
    EXPECT_EQ(TempProject::Read(file), "Cycle\t Type\t        Time\t        Fill\t         Sol\n");
    {
        std::FILE* f = std::fopen(file.c_str(), "a");
        std::fputs("    1\t    1\t 1.0\t 0.5\t 0.0\n", f);
        std::fclose(f);
    }
    m.s.Run.CycleNumber = 2;
    ASSERT_TRUE(InitMisrun(m.s, m.p.paths()));
    EXPECT_NE(TempProject::Read(file).find("0.5"), std::string::npos);
    // A resumed first cycle keeps the lines its stopped run wrote.
    m.s.Run.CycleNumber = 1;
    ASSERT_TRUE(InitMisrun(m.s, m.p.paths(), true));
    EXPECT_NE(TempProject::Read(file).find("0.5"), std::string::npos);
}

TEST(ModuleInit, CoreNodeListWithBothLayers) {
    InputState s;
    TempProject p{"coregas"};
    MeshModel m;
    m.resize(5, 4, 3, 2);
    m.entities.push_back({3, 3, 0, "Core", "core", 0});
    m.at(1, 1, 1) = 3, m.at(2, 1, 1) = 3; // core nodes (3, 3, 3) and (4, 3, 3)
    m.at(0, 0, 0) = 1;
    std::string error;
    ASSERT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
    BuildCastEntityList(s);
    s.Control.AnalysisRunMode = 3;
    s.Models.Gravity.G[2] = -981.0f;
    CoreGasSettings& cg = s.Optional.CoreGas;
    cg.On = 1;
    cg.CoreFlag.assign(4, 0), cg.CoreFlag[3] = 1;
    cg.BinderDensity.assign(4, 0.0f), cg.BinderDensity[3] = 0.05f;
    BuildGridToCell(s);
    BuildFlowCellFractions(s);
    InitCellStates(s);
    BuildCastCellsAndContacts(s, ContactInputs{});
    AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
    ASSERT_EQ(FlowCells.CoreGasCellCount, 36); // the core nodes and every node around them
    CoreGasGrid2[5] = 3.0f;

    InitCoreGas(s);
    const CoreGasList& c = CoreGas;
    EXPECT_EQ(c.CoreNodeListCount, 2);
    EXPECT_EQ(c.CoreNodeListLower, 7);
    EXPECT_EQ(c.CoreNodeListAll, 12);
    const auto at = [&](int n) { return std::array<int, 3>{c.I[n], c.J[n], c.K[n]}; };
    EXPECT_EQ(at(1), (std::array<int, 3>{3, 3, 3}));
    EXPECT_EQ(at(3), (std::array<int, 3>{5, 3, 3})); // minus layer in k, j, i order
    EXPECT_EQ(at(7), (std::array<int, 3>{4, 3, 4}));
    EXPECT_EQ(at(8), (std::array<int, 3>{3, 3, 2})); // plus layer starts at the lowest k
    EXPECT_EQ(at(12), (std::array<int, 3>{2, 3, 3}));
    EXPECT_EQ(std::vector<int>(c.GrownBox, c.GrownBox + 6), (std::vector<int>{5, 2, 4, 2, 4, 2}));
    EXPECT_FLOAT_EQ(CoreGasNode1[FlowCells.CoreGasGridToCell[MeshGrid.ijk(4, 3, 3)]], 0.05f);
    EXPECT_EQ(CoreGasGrid2[5], 0.0f);
    EXPECT_EQ(NodeHeatFlag[MeshGrid.ijk(2, 3, 3)], 1);
    EXPECT_EQ(NodeHeatFlag[MeshGrid.ijk(6, 5, 4)], 0);
    EXPECT_EQ(c.TimeWord, 1e10f);
    // Gravity along -z: the cast box's maximum k; x and y take the minimum.
    EXPECT_EQ(c.UpperBound[2], CastContacts.CastBoxCore[4]);
    EXPECT_EQ(c.UpperBound[0], CastContacts.CastBoxCore[1]);
    clear_memory();
}
