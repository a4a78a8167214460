#include "compute/init/processmodules.h"

#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// Every step records its name.
struct Recorder {
    std::vector<std::string> calls;
    Recorder() {
        ProcessSteps = ProcessModuleSteps{};
        const auto rec = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        ProcessModuleSteps& p = ProcessSteps;
        p.BlockClosedCells = rec("BlockClosedCells"), p.InitBackPressureVents = rec("InitBackPressureVents");
        p.InitStoppers = rec("InitStoppers"), p.InitTilting = rec("InitTilting");
        p.InitPouringBasin = rec("InitPouringBasin"), p.InitPlungerInlet = rec("InitPlungerInlet");
        p.CloseBasinGateFaces = rec("CloseBasinGateFaces"), p.PlungerEntSolid = rec("PlungerEntSolid");
        p.SetOutletFlags = rec("SetOutletFlags"), p.BuildRemovedEntityList = rec("BuildRemovedEntityList");
        p.InitMoldErosion = rec("InitMoldErosion"), p.InitFlowTracing = rec("InitFlowTracing");
        p.InitParticles = rec("InitParticles"), p.InitCoreGasArrays = rec("InitCoreGasArrays");
        p.InitFastFlow = rec("InitFastFlow"), p.SetupCastIronParameters = rec("SetupCastIronParameters");
        p.InitCentrifugal = rec("InitCentrifugal"), p.ClearGasPocketField = rec("ClearGasPocketField");
        p.InitCycleSleeveEvents = rec("InitCycleSleeveEvents"), p.InitChillTracing = rec("InitChillTracing");
        p.InitThermalStress = rec("InitThermalStress"), p.InitMisrun = rec("InitMisrun");
        p.FillPouringBasin = [this](float v) { calls.push_back("FillPouringBasin " + std::to_string(int(v))); };
        p.AdjustPouringBasinVolume = [this] {
            calls.push_back("AdjustPouringBasinVolume");
            return 1.5f;
        };
    }
};

// Cast row of four cells; the last is a pouring basin (entity 3), entity 4 a gate entity
// without cells.
struct Model {
    InputState s;
    TempProject p{"procmod"};
    Model() {
        MeshModel m;
        m.resize(4, 3, 3, 2);
        m.entities.push_back({3, 1, 5, "Basin", "basin", 0});
        m.entities.push_back({4, 1, 16, "Gate", "gate", 0});
        for (int i = 0; i < 3; ++i) m.at(i, 1, 1) = 1;
        m.at(3, 1, 1) = 3;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        BuildCastEntityList(s);
        s.Control.AnalysisRunMode = 4;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        ProcessModules = ProcessModuleState{};
    }
    ~Model() { clear_memory(); }
};

} // namespace

TEST(ProcessModules, ModulesRunInTheFixedOrder) {
    Model m;
    Recorder r;
    ProcessModuleFlags f;
    f.fillingRun = true;
    f.MisrunOn = f.ThermalStressOn = f.CoreGasOn = f.MoldErosionOn = f.FlowTracingOn = 1;
    f.RealFlowOn = f.BackPressureOn = 1;
    f.StopperCount = 1;
    f.OutletCount = 1;
    InitProcessModules(m.s, f);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"BlockClosedCells", "InitBackPressureVents", "InitStoppers",
                                                 "SetOutletFlags", "BuildRemovedEntityList", "InitMoldErosion",
                                                 "InitFlowTracing", "InitCoreGasArrays", "InitThermalStress",
                                                 "InitMisrun"}));
}

TEST(ProcessModules, CyclicCastingSkipsInletsAndParticles) {
    Model m;
    Recorder r;
    ProcessModuleFlags f;
    f.CyclicCastingOn = f.ParticleTracingOn = 1;
    f.BasinPresent = f.PlungerCount = 1;
    InitProcessModules(m.s, f);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"BuildRemovedEntityList", "InitCycleSleeveEvents"}));
    f.CyclicCastingOn = 0;
    r.calls.clear();
    InitProcessModules(m.s, f);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"InitPouringBasin", "InitPlungerInlet", "BuildRemovedEntityList",
                                                 "InitParticles"}));
}

TEST(ProcessModules, HeatOnlyBasinAndGateEntities) {
    Model m;
    Recorder r;
    m.s.Process.VolumeGateCount = 1;
    m.s.Process.VolumeGates.resize(2);
    m.s.Process.VolumeGates[1].Entity = 4;
    m.s.Inflow.Basin.BasinEntity = 3;
    FluidFraction[FlowCells.GridToCell[MeshGrid.ijk(5, 3, 3)]] = 0.5f;
    ProcessModuleFlags f = ProcessModuleFlagsOf(m.s);
    EXPECT_FALSE(f.fillingRun);
    f.BasinPresent = 1;
    InitProcessModules(m.s, f);
    // Fill ratio 0: no filling, but the gate faces close and the melt fraction is measured.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"CloseBasinGateFaces", "BuildRemovedEntityList"}));
    EXPECT_FLOAT_EQ(ProcessModules.BasinCastVolume, 1.0f);
    EXPECT_NEAR(ProcessModules.BasinMeltFraction, 0.5f, 1e-6f);
    EXPECT_EQ(ProcessModules.BasinBox[0], 5);
    EXPECT_EQ(ProcessModules.BasinBox[1], 2);
    EXPECT_EQ(FluidFractionOld[FlowCells.GridToCell[MeshGrid.ijk(5, 3, 3)]], 0.5f);
    const EntityCellRecord& gate = CastContacts.EntityCellList[4];
    EXPECT_EQ(gate.EntityMeltVolume, 0.0f);
    EXPECT_EQ(gate.EntityLinkIndex, 1);

    ProcessModules.BasinFillRatio = 2.0f;
    r.calls.clear();
    InitProcessModules(m.s, f);
    EXPECT_EQ(r.calls[0], "FillPouringBasin 2");
    EXPECT_EQ(r.calls[1], "AdjustPouringBasinVolume");
    EXPECT_FLOAT_EQ(ProcessModules.PouredVolume, 1.5f);
}

TEST(ProcessModules, AMissingSetUpEndsTheRunByName) {
    Model m;
    Recorder r;
    ProcessSteps.InitChillTracing = nullptr;
    ProcessModuleFlags f;
    f.ChillTracingOn = 1;
    try {
        InitProcessModules(m.s, f);
        FAIL();
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "InitChillTracing is not available in this build.");
    }
}

TEST(ProcessModules, AirEntrapmentLaysItsFieldsDownAfterTheOtherSetUps) {
    Model m;
    Recorder r;
    m.s.Optional.AirEntrapment.On = 1;
    m.s.Optional.Misrun.On = 1;
    m.s.Models.Rotation.Enabled = 1;
    const ProcessModuleFlags f = ProcessModuleFlagsOf(m.s);
    EXPECT_EQ(f.RotationOn, 1); // the tilting set-up follows the set-up's switch
    InitProcessModules(m.s, f);
    const auto at = [&](const char* name) {
        return std::find(r.calls.begin(), r.calls.end(), name) - r.calls.begin();
    };
    ASSERT_LT(at("ClearGasPocketField"), static_cast<long>(r.calls.size())) << "the gas-pocket fields are cleared";
    EXPECT_LT(at("InitTilting"), at("ClearGasPocketField"));
    EXPECT_LT(at("ClearGasPocketField"), at("InitMisrun")) << "the misrun set-up comes last";
}
