// The result writers over a run's own state: the field store, flow cells, cast-cell list and
// input of a small plate are bound, the fill kernel's output steps write through the hooks,
// and the independent reader decodes what they wrote.
#include "compute/app/bindoutput.h"
#include "compute/app/demoproject_test.h"
#include "compute/app/bindviews.h"

#include "compute/app/runloops.h"
#include "compute/app/runsync.h"
#include "compute/app/runwiring.h"
#include "compute/init/inithooks.h"
#include "compute/output/packjobs.h"
#include "compute/app/solverthread.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/flow/flowstage.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshreader.h"
#include "compute/output/outputstate.h"
#include "compute/output/steprecords.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tn::compute {
namespace {

constexpr int kN = 6; // nodes per axis: 4 interior

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A plate of 4 × 4 × 2 cast nodes in a mould, each node its own flow cell.
class BoundPlate : public ::testing::Test {
protected:
    std::filesystem::path dir;
    InputState s;
    int ncast = 0;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tn_bindoutput_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "case_Res");
        ProjectName = "case";
        ProjectFolder = dir.string();
        ResultFolder = (dir / "case_Res").string();
        CompressedProject = 0;
        RestartRun = 0;
        std::snprintf(MeshGrid.ResultTitle, sizeof MeshGrid.ResultTitle, "%s", "plate");

        s.Control.AnalysisRunMode = 2;
        auto& m = s.Mesh;
        m.IMAX = m.JMAX = m.KMAX = kN;
        m.EntityCount = 2;
        m.EntityMaterial = {0, 1, 2};
        m.EntityType = {0, 1, 0};
        m.Dx = m.Dy = m.Dz = std::vector<float>(kN + 1, 0.5f);
        const int ngrid = kN * kN * kN;
        m.EntityOfNode.assign(ngrid + 1, 2);
        s.Materials.Entities.resize(3);
        s.Materials.Entities[1].Name = "A356\n";
        s.Materials.Entities[1].Liquidus = 615.0f;
        s.Materials.Entities[1].Solidus = 555.0f;
        s.Materials.Entities[1].InitialTemperature = 700.0f;
        s.Materials.Entities[2].Name = "Sand";
        s.Materials.Entities[2].InitialTemperature = 25.0f;
        s.Cast.MainCavityEntity = 1;
        s.Cast.MoldEntity = 2;

        CastCellList = CastCellListStore{};
        CastCellList.I.assign(1, 0);
        CastCellList.J.assign(1, 0);
        CastCellList.K.assign(1, 0);
        for (int k = 2; k <= 3; ++k)
            for (int j = 2; j <= kN - 1; ++j)
                for (int i = 2; i <= kN - 1; ++i) {
                    m.EntityOfNode[Node(i, j, k)] = 1;
                    CastCellList.I.push_back(static_cast<int16_t>(i));
                    CastCellList.J.push_back(static_cast<int16_t>(j));
                    CastCellList.K.push_back(static_cast<int16_t>(k));
                }
        ncast = CastCellList.NCASTCELL = CastCellList.NCASTCELLMIN = static_cast<int>(CastCellList.I.size()) - 1;

        FieldStoreFlags flags;
        flags.RunMode = 2;
        AllocateFieldStore(flags, kN, kN, kN, ngrid, m.EntityOfNode.data(), m.EntityMaterial.data(), 3);
        FlowCells = FlowCellStore{};
        FlowCells.NCELL = ngrid;
        FlowCells.GridToCell.resize(ngrid + 1);
        for (int n = 0; n <= ngrid; ++n)
            FlowCells.GridToCell[n] = n;
        FlowCells.CellVolume.assign(ngrid + 1, 0.125f);
        FlowCells.CellState.assign(ngrid + 1, -1);
        FlowCells.WetFlag.assign(ngrid + 1, 2);
        for (int n = 1; n <= ngrid; ++n)
            if (m.EntityOfNode[n] == 1) FlowCells.CellState[n] = FlowCells.WetFlag[n] = 1;
        FlowCells.GridCastCellCount = ncast;
        for (int n = 0; n <= ngrid; ++n)
            Temperature[n] = 25.0f + 273.0f;
        SolverRun = RunWords{};
        SolverRun.RunMode = 2;
        SolverRun.ReferenceTemperature = -273.0f;
        // This plate binds no solidification modules: an array an earlier run in this process
        // bound for its own cells is not this plate's.
        Out.PreviousSolidFraction = nullptr;
        // Nor are the fill-front records an earlier run's flow binding kept: the plate binds no
        // flow, so the output's own array must be taken.
        Fill.FluidFractionRec = nullptr;
        FlowFilling.FluidFractionRecord = nullptr;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static int Node(int i, int j, int k) { return i + kN * (j - 1) + kN * kN * (k - 1); }
    std::filesystem::path Res(const std::string& name) const { return dir / "case_Res" / name; }
};

TEST_F(BoundPlate, OutPointsAtTheRunsStateAndTheVariablesFollowTheHead) {
    s.Outputs.Filling = OutputList{1, 3, {0.0f, 0.25f, 0.5f, 1.1f}}; // two points and the guard
    WriteRunResultVariables(s);
    // The filling-rate stage writes a frame as it passes each point of the set-up.
    EXPECT_EQ(Filling.OutFill.On, 1);
    EXPECT_EQ(Filling.OutFill.Points, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(Filling.OutSolid.On, 0);
    EXPECT_EQ(Out.FluidFraction, FluidFraction);
    EXPECT_EQ(Out.Temperature, Temperature);
    EXPECT_EQ(Out.VelocityU, VelocityU);
    EXPECT_EQ(Out.Pressure, Pressure);
    EXPECT_EQ(Out.OldEnthalpy, HeatContent);
    EXPECT_EQ(Out.CellState, FlowCells.CellState.data());
    EXPECT_EQ(Out.NCAST, ncast);
    EXPECT_EQ(Out.CastCellK, CastCellList.K.data());
    EXPECT_EQ(Out.NGRID, kN * kN * kN);
    EXPECT_EQ(Out.CavityCellCount, ncast);
    EXPECT_EQ(std::string(Out.ProjectTitle), "plate");
    // One fill-front record for the fill kernel's and the flow bookkeeping's passes and the restart.
    ASSERT_NE(Out.FillFrontFraction, nullptr);
    EXPECT_EQ(Fill.FluidFractionRec, Out.FillFrontFraction);
    EXPECT_EQ(FlowFilling.FluidFractionRecord, Out.FillFrontFraction);
    const std::string rlt = ReadText(Res("case.rlt"));
    EXPECT_EQ(rlt.rfind("// Variables\n$LIQUIDUS_TEMP= 6.15000e+02\n$SOLIDUS__TEMP= 5.55000e+02\n"
                        "$CAST_TEMP_INI= 7.00000e+02\n$MOLD_TEMP_INI= 2.50000e+01\n",
                        0),
              0u)
        << rlt;
    // The entity name as read keeps its line feed; the line does not.
    EXPECT_NE(rlt.find("$MATERIAL= 1 A356 CATEGORY\n$MATERIAL= 2 Sand CATEGORY\n"), std::string::npos) << rlt;
}

// One step of the filling-rate stage: its output steps run through the hooks while the fill
// kernel's own state is ahead of the run words (filling ratio 0.5 there, 0.1 in the run
// words), and what they write is read back by the independent reader.
// With the parametric microstructure model on, the result project carries the alloy's constants
// from the set-up (cm and s as read) and from the cast's materials: latent heat over the first
// specific heat, and the first conductivity over the first specific heat and density.
TEST_F(BoundPlate, MicrostructureConstantsComeFromTheModelAndTheCastsMaterial) {
    EntityPropertyRecord& a356 = s.Materials.Entities[1];
    // Two-point tables: the first point's value counts (CGS, as the material reader leaves them).
    a356.SpecificHeat = PropertyTable{0, 2, {-273.0f, 25.0f, 700.0f, 1e10f}, {0.215f, 0.215f, 0.28f, 0.28f}};
    a356.Density = PropertyTable{0, 2, {-273.0f, 25.0f, 700.0f, 1e10f}, {2.67f, 2.67f, 2.4f, 2.4f}};
    a356.Conductivity = PropertyTable{0, 2, {-273.0f, 25.0f, 700.0f, 1e10f}, {0.36f, 0.36f, 0.2f, 0.2f}};
    a356.LatentHeat = 92.9f;
    s.Run.MicrostructureModel = 1;
    s.Models.Microstructure.ParametricOn = 1;
    const float set[7] = {1.96e-5f, 5.5e-5f, -6.5f, 0.13f, 7.0f, 2.86e-8f, 0.0f};
    std::copy(set, set + 7, s.Models.Microstructure.Parametric);
    WriteRunResultVariables(s);
    const std::string rlt = ReadText(Res("case.rlt"));
    auto value = [&](const std::string& key) {
        const std::size_t at = rlt.find(key + "= ");
        EXPECT_NE(at, std::string::npos) << key << "\n" << rlt;
        return at == std::string::npos ? 0.0 : std::strtod(rlt.c_str() + at + key.size() + 2, nullptr);
    };
    EXPECT_FLOAT_EQ(float(value("$DIFFUS_COEFFI")), 5.5e-5f);
    EXPECT_FLOAT_EQ(float(value("$G_T_COEEFICIE")), 1.96e-5f);
    EXPECT_FLOAT_EQ(float(value("$LIQUIDUS_SLOP")), -6.5f);
    EXPECT_FLOAT_EQ(float(value("$INI_CONCENTRA")), 7.0f);
    EXPECT_FLOAT_EQ(float(value("$ATOMIC_LENGTH")), 2.86e-8f);
    EXPECT_FLOAT_EQ(float(value("$PARTITN_COEFF")), 0.13f);
    EXPECT_NEAR(value("$CAST_CHR_TEMP"), 92.9 / 0.215, 1e-3);
    EXPECT_NEAR(value("$THERMAL_DIFFU"), 0.36 / 0.215 / 2.67, 1e-5);
    // The partition coefficient follows the nine keys older readers count.
    EXPECT_LT(rlt.find("$THERMAL_DIFFU="), rlt.find("$PARTITN_COEFF="));
}

TEST_F(BoundPlate, FillStageStepWritesFramesAndRecordsTheReaderDecodes) {
    // One sensor on node (3, 3, 2): the set-up's 0-based padded indices from table entry 1.
    s.Run.SensorOn = 1;
    s.Models.Sensors.Count = 1;
    s.Models.Sensors.I = {0, 2};
    s.Models.Sensors.J = {0, 2};
    s.Models.Sensors.K = {0, 1};
    BindOutputViews(s);
    InstallOutputCalls();
    CreateFillFrontFile(); // as the filling loops create it before their first step
    std::ofstream(Res("case.tlt"), std::ios::binary) << "010002"; // the input step's gravity tag
    InitCellEventFiles();
    std::vector<float> recorded(FlowCells.NCELL + 1, 0.0f);
    for (int m = 1; m <= ncast; ++m) {
        const int n = Node(CastCellList.I[m], CastCellList.J[m], CastCellList.K[m]);
        FluidFraction[n] = CastCellList.K[m] == 2 ? 1.0f : 0.0f;
        Temperature[n] = 700.0f + 273.0f;
    }
    SolverRun.FillingRate = 0.1f;
    SolverRun.StepCount = 1;
    SolverRun.SimTime = SolverRun.TotalTime = 0.25f;
    Filling.NSTEP = 1;
    Filling.FILL_RATE = 0.5f;
    FillHooks.CheckDiskSpaceForProgressResult(2);
    FillHooks.PrintTQRVer010002(0);
    FillHooks.write_filling_event(recorded.data(), FluidFraction);
    FillHooks.WriteSensorFile();
    FillHooks.WriteStepOutputs();
    EXPECT_EQ(SolverRun.ProgressWritten, 1);
    EXPECT_EQ(ProgressResultMarker, 1);
    // The pass keeps the fill it saw for the next step.
    EXPECT_EQ(recorded[Node(2, 2, 2)], 1.0f);

    const std::string code = R"PY(
import sys
sys.path.insert(0, sys.argv[1])
import tnresults
res, ncast = sys.argv[2], int(sys.argv[3])
f = tnresults.read_frame(res + "/case0001_001.tqr", ncast)
p = sum(1 for s in f["selection"][1:] if s == 1)
q = sum(1 for s in f["selection"][1:] if s == 2)
nodes = f["ibar"] * f["jbar"] * f["kbar"]
assert nodes == 64, nodes
assert f["size"] == 242 + 4 * (q * ncast + p * nodes), (f["size"], p, q)
assert f["title"] == "plate" and f["run_mode"] == 2, f
assert f["filling_ratio"] == 0.5 and f["total_time"] == 0.25, f
assert sum(tnresults.frame_block(f, 1)) == ncast / 2
temps = tnresults.frame_block(f, 6)
assert temps is not None and min(temps) == 25.0 and max(temps) == 700.0, (min(temps), max(temps))
tvf = tnresults.read_records(res + "/case0001.tvf")
assert len(tvf) == ncast // 2 and all(r[4] == 1 and r[3] == 2 for r in tvf), tvf
tlt = tnresults.read_records(res + "/case.tlt")
assert len(tlt) == 1 and tlt[0][0] == 0.25, tlt
sen = tnresults.read_sensor(res + "/case.sen")
assert sen["sensors"][0]["ijk"] == (2, 2, 1) and sen["sensors"][0]["quantities"] == [0, 1, 2, 3, 4, 5], sen
rec = sen["records"]
assert len(rec) == 1 and rec[0]["filling"] == 0.5 and rec[0]["values"][0][0] == 1.0, rec
assert rec[0]["values"][0][5] == 700.0, rec
inf = open(res + "/case.inf").read()
assert "iter(F)  all(F)" in inf and "  50.000 " in inf, inf
print("ok")
)PY";
    const auto r = tn::RunProcess("python3",
                                  {"-c", code, TN_OUTPUT_DIR, (dir / "case_Res").string(), std::to_string(ncast)},
                                  std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

// Between cycles the writers record the next filling end again, and lists an initialisation
// call rebuilds reach the writers.
TEST_F(BoundPlate, CycleResetAndRebuiltListsReachTheWriters) {
    BindOutputViews(s);
    static std::vector<int16_t> rebuilt;
    RunCalls.InitCellStates = [] {
        rebuilt.assign(FlowCells.CellState.begin(), FlowCells.CellState.end());
        FlowCells.CellState.swap(rebuilt); // new storage, as a first allocation gives
    };
    InstallOutputCalls();
    RunCalls.InitCellStates();
    EXPECT_EQ(Out.CellState, FlowCells.CellState.data());

    InstallOutputCalls();
    SolverRun.StepCount = Filling.NSTEP = 3;
    Filling.FILLED = 1;
    SolverRun.SimTime = 1.5f;
    FillHooks.WriteStepOutputs();
    Filling.OutFill.Next = Filling.OutTime.Next = 3;
    RunCalls.ResetCycleExtras();
    EXPECT_EQ(Filling.FILLED, 0);
    // Every cycle writes its frames on the run's schedule from its first point.
    EXPECT_EQ(Filling.OutFill.Next, 1);
    EXPECT_EQ(Filling.OutTime.Next, 1);
    Filling.FILLED = 1;
    SolverRun.SimTime = 2.5f;
    FillHooks.WriteStepOutputs();
    const std::string rlt = ReadText(Res("case.rlt"));
    EXPECT_NE(rlt.find("$FILL_END_TIME= 1.50000e+00\n$FILL_END_TIME= 2.50000e+00\n"), std::string::npos) << rlt;
}

// A restart written from the bound state is read back through the loops' entry: the reader
// checks the blocks against the whole file, and the restored words reach the loops.
TEST_F(BoundPlate, RestartWrittenFromTheRunReadsBackIntoTheLoops) {
    s.Outputs.Filling = OutputList{1, 3, {0.0f, 0.25f, 0.5f, 1.1f}};
    BindOutputViews(s);
    InstallOutputCalls();
    const int n = Node(3, 3, 2);
    FluidFraction[n] = 0.75f;
    Temperature[n] = 950.0f;
    SolverRun.StepCount = 7;
    SolverRun.SimTime = SolverRun.TotalTime = 1.25f;
    SolverRun.TimeStep = 0.002f;
    SolverRun.FillingRate = 0.6f;
    // The filling stage fires one point per step: it has written the frame at 0.25 and the
    // one at 0.5 is still due although the ratio has passed it.
    Filling.OutFill.Next = 2;
    Filling.OutFill.Written.assign(Filling.OutFill.Points.size(), 0);
    Filling.OutFill.Written[1] = 1;
    Out.FillEndTime = 1.0f; // as recorded by the interrupted run
    Hooks.writeRestartFile();
    const std::filesystem::path mid = Res("case.mid");
    ASSERT_TRUE(std::filesystem::exists(mid));

    SolverRun = RunWords{};
    SolverRun.RunMode = 2;
    WriteRunResultVariables(s); // the resumed run's input step writes the result project anew
    FluidFraction[n] = 0.0f;
    Temperature[n] = 0.0f;
    std::FILE* f = std::fopen(mid.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char tag[7] = {};
    ASSERT_EQ(std::fread(tag, 1, 6, f), 6u); // as the loops' restart entry reads it
    std::memcpy(SolverRun.RestartReadTag, tag, 7);
    EXPECT_NO_THROW(RunCalls.ReadRestartFile(f));
    std::fclose(f);
    EXPECT_EQ(SolverRun.StepCount, 7);
    EXPECT_EQ(SolverRun.SimTime, 1.25f);
    EXPECT_EQ(SolverRun.TimeStep, 0.002f);
    EXPECT_EQ(SolverRun.FillingRate, 0.6f);
    EXPECT_EQ(FluidFraction[n], 0.75f);
    EXPECT_EQ(Temperature[n], 950.0f);
    // The stage goes on from its own position, the frame at 0.5 still due; the reader's
    // position by the ratio is past it.
    EXPECT_EQ(Filling.OutFill.Next, 2);
    EXPECT_EQ(Filling.OutFill.Written[1], 1);
    EXPECT_EQ(Filling.OutFill.Written[2], 0);
    EXPECT_EQ(Out.FillOutputIndex, 3);
    // The recorded filling end stays in the rewritten result project.
    EXPECT_EQ(SolverRun.FillEndTime, 1.0f);
    const std::string rlt = ReadText(Res("case.rlt"));
    EXPECT_NE(rlt.find("$FILL_END_TIME= 1.00000e+00\n"), std::string::npos) << rlt;
}

// The cell-event pass of the run loops (through the run wiring's entry) gives the loops the
// solidified fraction it found: half the melt of the plate solid.
TEST_F(BoundPlate, CellEventPassGivesTheLoopsTheSolidifiedFraction) {
    InstallRunHooks();
    BindOutputViews(s);
    InitCellEventFiles();
    for (int m = 1; m <= ncast; ++m) {
        const int n = Node(CastCellList.I[m], CastCellList.J[m], CastCellList.K[m]);
        FluidFraction[n] = 1.0f;
        SolidFraction[n] = CastCellList.K[m] == 2 ? 1.0f : 0.0f;
        HeatCapacity[n] = 1.0f;
        Temperature[n] = 900.0f;
    }
    Out.SolidusEnthalpy = 800.0f; // every cell above the solidus: not yet solid
    SolverRun.RunMode = 5;
    SolverRun.StepCount = 4;
    SolverRun.SolidificationDone = 1;
    RunCalls.WriteCellEventRecords();
    EXPECT_FLOAT_EQ(SolverRun.SolidifiedFraction, 0.5f);
    EXPECT_EQ(SolverRun.SolidificationDone, 0);
}

// Without an entry the loops name the routine; every output entry the demo's loops reach is
// filled.
TEST(OutputCalls, EveryOutputEntryIsFilled) {
    InstallOutputCalls();
    EXPECT_NE(FillHooks.write_filling_event, nullptr);
    EXPECT_NE(FillHooks.CheckDiskSpaceForProgressResult, nullptr);
    EXPECT_NE(FillHooks.PrintTQRVer010002, nullptr);
    EXPECT_NE(FillHooks.WriteSensorFile, nullptr);
    EXPECT_NE(FillHooks.WriteStepOutputs, nullptr);
    EXPECT_NE(FillHooks.OpenAuxResultFileMarked, nullptr);
    EXPECT_NE(FillHooks.RunLogLine, nullptr);
    EXPECT_NE(FlowHooks.write_filling_event, nullptr);
    EXPECT_NE(FlowHooks.RunLog, nullptr);
    EXPECT_NE(RunCalls.RecordFillFrontCrossings, nullptr);
    EXPECT_NE(RunCalls.AppendRunLog, nullptr);
    EXPECT_NE(RunCalls.CompressResultFile, nullptr);
    EXPECT_NE(RunCalls.ResetCycleExtras, nullptr);
    EXPECT_NE(Hooks.writeRestartFile, nullptr);
    EXPECT_NE(Hooks.removeEmptyResultFiles, nullptr);
}

// The demo casting in filling-only mode, read by the solver's input step and filled through the
// filling-only loop with every output step on: the result folder it leaves passes the demo's
// checker and the independent reader (frame sizes, a filling ratio that never falls, one
// gravity-history record per step, the fill front of every cast cell, the history frame's
// filling times). Run by the BindOutputDemoFilling CTest, which names makedemo in
// TN_OUTPUT_DEMO_MAKER; the loop's heat callees are stood in for (this build has no heat model).

void StartDemoRun(const std::filesystem::path& dir, int restart) {
    clear_memory();
    ProjectName = "demo";
    ProjectFolder = dir.string();
    ResultFolder = (dir / "demo_Res").string();
    CompressedProject = 1;
    RestartRun = restart;
    InstallRunHooks();
    Hooks.readSolverInput();
    test::StandInHeatCallees();
}

std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One run of the demo in a process of its own (a run's state is the process's, as in
// tncompute): TN_DEMO_PHASE_DIR names the project folder, TN_DEMO_PHASE_RESTART 1 resumes from
// its restart file, TN_DEMO_PHASE_STOP n saves a restart after step n and stops there. It is a
// case of this program only in the processes BindOutputDemo.StoppedFilling... starts (the
// variable set), so it is neither listed nor run on its own.
void RunDemoPhase(const char* dir) {
    const char* restart = std::getenv("TN_DEMO_PHASE_RESTART");
    const char* stop = std::getenv("TN_DEMO_PHASE_STOP");
    ASSERT_NO_THROW(StartDemoRun(dir, restart && std::string(restart) == "1" ? 1 : 0));
    static int stopAt = 0;
    stopAt = stop ? std::atoi(stop) : 0;
    if (stopAt > 0)
        RunCalls.ProcessInterrupt = [] {
            if (SolverRun.StepCount < stopAt) return;
            Hooks.checkDiskSpaceForRestart(1);
            Hooks.writeRestartFile();
            throw RunFault("stopped with a restart save");
        };
    if (stopAt > 0)
        EXPECT_THROW(Hooks.runFillingOnly(), RunFault);
    else
        EXPECT_NO_THROW(Hooks.runFillingOnly());
    ASSERT_TRUE(WaitPackingJobsDone(std::chrono::seconds(120)));
    std::printf("steps %d\n", SolverRun.StepCount);
}

class DemoPhase : public ::testing::Test {
public:
    explicit DemoPhase(const char* dir) : dir_(dir) {}
    void TestBody() override { RunDemoPhase(dir_); }

private:
    const char* dir_;
};

[[maybe_unused]] const bool kDemoPhaseRegistered = [] {
    const char* dir = std::getenv("TN_DEMO_PHASE_DIR");
    if (dir)
        ::testing::RegisterTest("BindOutputDemoPhase", "Run", nullptr, nullptr, __FILE__, __LINE__,
                                [dir]() -> ::testing::Test* { return new DemoPhase(dir); });
    return dir != nullptr;
}();

// A filling run stopped after a restart save resumes from the file in a new process and runs to
// its end: the frames written before the stop are those of the run never stopped, and the
// resumed run's result folder passes the demo's checker. (The frames after the stop are not
// yet bitwise those of the whole run: the flow stage's own iteration state is not in the file.)
TEST(BindOutputDemo, StoppedFillingResumesFromItsRestartToResultsTheCheckerAccepts) {
    const char* maker = std::getenv("TN_OUTPUT_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_OUTPUT_DEMO_MAKER names no makedemo";
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tn_bindoutput_resume_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    for (const char* name : {"whole", "resumed"}) {
        const auto made = tn::RunProcess(maker, {(base / name).string(), "10", "--run-mode", "1"}, std::chrono::seconds(300));
        ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    auto phase = [&](const std::string& name, const char* restart, const char* stop) {
        ::setenv("TN_DEMO_PHASE_DIR", (base / name).c_str(), 1);
        ::setenv("TN_DEMO_PHASE_RESTART", restart, 1);
        ::setenv("TN_DEMO_PHASE_STOP", stop, 1);
        auto r = tn::RunProcess(self, {"--gtest_filter=BindOutputDemoPhase.Run"}, std::chrono::seconds(600));
        ::unsetenv("TN_DEMO_PHASE_DIR");
        return r;
    };
    const auto whole = phase("whole", "0", "0");
    ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
    const auto stopped = phase("resumed", "0", "60");
    ASSERT_EQ(stopped.exitCode, 0) << stopped.out << stopped.err;
    const auto resumed = phase("resumed", "1", "0");
    ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
    const auto check =
        tn::RunProcess("python3", {TN_DEMO_CHECKER, (base / "resumed").string()}, std::chrono::seconds(300));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // The resumed run numbers its frames on from the file: the same frames as the whole run.
    auto frameNames = [](const std::filesystem::path& res) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(res))
            if (e.path().filename().string().find(".tq") != std::string::npos) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(frameNames(base / "resumed" / "demo_Res"), frameNames(base / "whole" / "demo_Res"));
    // Frames 1..3 were written before the stop at step 60.
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "demo" + std::string(n < 10 ? "000" : "00") + std::to_string(n) + "_001.tqrx";
        const std::string a = FileBytes(base / "whole" / "demo_Res" / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, FileBytes(base / "resumed" / "demo_Res" / name)) << name;
    }
    if (!HasFailure()) std::filesystem::remove_all(base);
}

TEST(BindOutputDemo, FillingRunLeavesResultsTheCheckerAndReaderAccept) {
    const char* maker = std::getenv("TN_OUTPUT_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_OUTPUT_DEMO_MAKER names no makedemo";
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_bindoutput_demo", {"--run-mode", "1"}, dir));
    test::StandInHeatCallees();
    ASSERT_NO_THROW(Hooks.runFillingOnly());
    const int steps = SolverRun.StepCount;
    clear_memory();
    InstallRunHooks();
    ASSERT_TRUE(WaitPackingJobsDone(std::chrono::seconds(120)));

    const auto check = tn::RunProcess("python3", {TN_DEMO_CHECKER, dir.string()}, std::chrono::seconds(300));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const std::string code = R"PY(
import glob, sys
sys.path.insert(0, sys.argv[1])
import tnresults as t
d, steps = sys.argv[2], int(sys.argv[3])
res = d + "/demo_Res"
cells = t.cast_cells(t.read_mesh(d + "/demo.mshx"))
frames = sorted(glob.glob(res + "/demo[0-9][0-9][0-9][0-9]_001.tqr*"))
assert len(frames) >= 10, frames
last = -1.0
for p in frames:
    f = t.read_frame(p, len(cells))
    P = sum(1 for s in f["selection"][1:] if s == 1)
    Q = sum(1 for s in f["selection"][1:] if s == 2)
    assert f["size"] == 242 + 4 * (Q * len(cells) + P * f["ibar"] * f["jbar"] * f["kbar"]), p
    assert f["filling_ratio"] >= last, (p, f["filling_ratio"], last)
    last = f["filling_ratio"]
assert last == 1.0, last
keys = t.read_rlt(res + "/demo.rltx")["keys"]
end = float(keys["$FILL_END_TIME"])
tlt = t.read_records(res + "/demo.tlt")
assert len(tlt) == steps and abs(tlt[-1][0] - end) < 1e-5 * end, (len(tlt), steps, tlt[-1], end)
rising = {(r[1], r[2], r[3]) for r in t.read_records(res + "/demo0001.tvf") if r[4] == 1}
assert len(rising) == len(cells), (len(rising), len(cells))
times = t.frame_block(t.read_frame(glob.glob(res + "/demo0001.tqf*")[0], len(cells)), 1)
assert len(times) == len(cells) and 0 < min(times) and max(times) <= end * (1 + 1e-5), (min(times), max(times), end)
inf = open(res + "/demo.inf").read()
assert inf.count("iter(F)  all(F)") == 1, "one progress-table header"
print("ok")
)PY";
    const auto r = tn::RunProcess("python3", {"-c", code, TN_OUTPUT_DIR, dir.string(), std::to_string(steps)},
                                  std::chrono::seconds(300));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tn::compute
