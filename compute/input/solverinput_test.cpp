#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tn::compute;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

namespace {

std::string BinaryHeader(const char* tag) {
    std::string h(264, '\0');
    std::memcpy(h.data(), tag, 6);
    h[6] = '1';
    std::memcpy(h.data() + 8, "C:\\old\\P.msh", 12);
    return h;
}

} // namespace

TEST(ProjectHeader, FourForms) {
    struct Case {
        std::string bytes;
        const char* tag;
        int encoding;
        std::string rest; // what follows the header
        const char* echo;
    } cases[] = {
        {BinaryHeader("010008") + "ABCD", "010008", 1, "ABCD", " File Version\n\t010008\n Mesh File Name\n"},
        {"010008\n0\n[VERSION]\n[MESH_FILE]\nC:\\x\\P.msh\n[PROCESS_TYPE]\n", "010008", 0, "[PROCESS_TYPE]\n",
         " File Version\n\t010008\n Mesh File Name\n"},
        {"010008\r\n0\r\n[VERSION]\r\n[MESH_FILE]\r\nP.msh\r\n1\r\n", "010008", 0, "1\n",
         " File Version\n\t010008\n Mesh File Name\n"},
        {"010004\n[VERSION]\n\n[MESH_FILE]\nP.msh\nX", "010004", 0, "X", "\t010004\n"},
        {"[VERSION]\n\nA\n\nB\nP.msh\nY", "010001", 0, "Y", ""},
    };
    for (const Case& c : cases) {
        TempProject p("hdr");
        std::string data = c.bytes;
        SetupHeader h;
        {
            InfoLog echo(&p.paths(), 1, false);
            ParseProjectHeader(data, "P.prp", h, &echo);
        }
        EXPECT_STREQ(h.VersionTag, c.tag);
        EXPECT_EQ(h.Encoding, c.encoding);
        EXPECT_EQ(data.substr(h.SectionsOffset), c.rest) << c.tag;
        EXPECT_EQ(p.Log(), c.echo);
    }
    std::string bin = BinaryHeader("010008");
    SetupHeader h;
    ParseProjectHeader(bin, "P.prp", h, nullptr);
    EXPECT_EQ(h.SectionsOffset, 264u);
}

TEST(ProjectHeader, ShortHeaderIsAnInputError) {
    for (std::string bytes : {std::string("010008\n0\n[VERSION]\n"), BinaryHeader("010008").substr(0, 100)}) {
        SetupHeader h;
        EXPECT_THROW(ParseProjectHeader(bytes, "P.prp", h, nullptr), InputError);
    }
}

TEST(ProjectPaths, CompressedProjectNames) {
    TempProject p("paths");
    std::filesystem::remove_all(p.dir() / "P_Res");
    SolverInputArgs args;
    args.projectName = "P";
    args.projectFolder = p.dir().string();
    args.compressed = true;
    // Without a set-up file no result folder is made.
    ProjectPaths none = MakeProjectPaths(args);
    EXPECT_FALSE(std::filesystem::exists(p.dir() / "P_Res"));
    p.Write("P.prpx", BinaryHeader("010008"));
    const ProjectPaths paths = MakeProjectPaths(args);
    EXPECT_EQ(paths.basePath, "P");
    EXPECT_EQ(paths.resultFolder, "P_Res");
    EXPECT_TRUE(std::filesystem::is_directory(p.dir() / "P_Res"));
    EXPECT_EQ(MakeProjectFileName(paths, kFileRunLog), "P_Res/P.inf");
    EXPECT_EQ(MakeProjectFileName(paths, kFileResultProject), "P_Res/P.rltx");
    InputState s;
    std::string data;
    ReadProjectHeader(paths, data, s, nullptr);
    EXPECT_EQ(s.Header.SetupFilePath, "P.prpx");
    EXPECT_EQ(s.Header.Encoding, 1); // the header decides, whatever the extension
    EXPECT_EQ(s.Header.StoredMeshName, "P.msh"); // the folder of a Windows path dropped
    // The mesh the header names when it is there, else the project's own name, else the named
    // one (to be reported missing).
    EXPECT_EQ(s.Header.MeshFilePath, (p.dir() / "P.msh").string());
    p.Write("P.mshx", "mesh");
    ReadProjectHeader(paths, data, s, nullptr);
    EXPECT_EQ(s.Header.MeshFilePath, (p.dir() / "P.mshx").string());
    p.Write("P.msh", "mesh");
    ReadProjectHeader(paths, data, s, nullptr);
    EXPECT_EQ(s.Header.MeshFilePath, (p.dir() / "P.msh").string());
}

TEST(RunLog, NewRunAndRestartLines) {
    TempProject p("runlog");
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 3;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    OpenRunLog(p.paths(), false, t);
    const std::string rule(50, '=');
    const std::string first = "[0]" + rule + "\n[0]" + std::string(12, '=') + " Simulation Date and Time " +
                              std::string(12, '=') + "\n[0]" + rule + "\n\n" +
                              "The current date and time are: Mon Dec  7 09:05:03 2026\n\n";
    EXPECT_EQ(p.Log(), first);
    OpenRunLog(p.paths(), true, t);
    EXPECT_EQ(p.Log(), first + "\n// Simulation is restarted.\nThe current date and time are: Mon Dec  7 09:05:03 2026\n");
    OpenRunLog(p.paths(), false, t); // a new run empties the old log
    EXPECT_EQ(p.Log(), first);
}

TEST(CastEntities, ListMainCavityAndMould) {
    InputState s;
    s.Mesh.EntityCount = 5;
    s.Mesh.EntityMaterial = {0, 1, 2, 1, 3, 2};
    s.Mesh.EntityType = {0, 1, 0, 1, 0, 0};
    BuildCastEntityList(s);
    EXPECT_EQ(s.Cast.CastEntityCount, 2);
    EXPECT_EQ(s.Cast.CastEntityList, (std::vector<int32_t>{0, 1, 3, 0, 0, 0}));
    EXPECT_EQ(s.Cast.MainCavityEntity, 3);
    EXPECT_EQ(s.Cast.MoldEntity, 5);
}

TEST(DerivedSwitches, Table) {
    struct Case {
        const char* what;
        std::function<void(InputState&)> set;
        std::function<void(const InputState&)> check;
    } cases[] = {
        {"feeding flow with run mode 4",
         [](InputState& s) {
             s.Control.AnalysisRunMode = 4;
             s.Modules.FeedingFlowOn = 1;
             s.Modules.GateConditionKind = {0, 0};
             s.Modules.FastFlowOn = 1;
             s.Control.HeatRelaxationFactor = 1.8f;
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Control.AnalysisRunMode, 3);
             EXPECT_EQ(s.Switches.SolidificationRunRaised, 1);
             EXPECT_EQ(s.Control.SolidCellObstacle, 1);
             EXPECT_EQ(s.Modules.FastFlowOn, 0);
             EXPECT_FLOAT_EQ(s.Control.HeatRelaxationFactor, 1.0f);
         }},
        {"implicity always 1",
         [](InputState& s) { s.Control.HeatImplicityFactor = 0.2f; },
         [](const InputState& s) { EXPECT_FLOAT_EQ(s.Control.HeatImplicityFactor, 1.0f); }},
        {"no gates: no fast flow",
         [](InputState& s) {
             s.Control.AnalysisRunMode = 3;
             s.Modules.FastFlowOn = 1;
         },
         [](const InputState& s) { EXPECT_EQ(s.Modules.FastFlowOn, 0); }},
        {"velocity gate keeps fast flow",
         [](InputState& s) {
             s.Control.AnalysisRunMode = 3;
             s.Modules.FastFlowOn = 1;
             s.Modules.GateConditionKind = {0, 0};
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Modules.FastFlowOn, 1);
             EXPECT_EQ(s.Switches.InflowKind, 1);
         }},
        {"pressure volume gate",
         [](InputState& s) {
             s.Control.AnalysisRunMode = 3;
             s.Modules.FastFlowOn = 1;
             s.Modules.VolumeGateFlowKind = {0, 2};
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Switches.GatePressureFlag, 1);
             EXPECT_EQ(s.Modules.FastFlowOn, 0);
         }},
        {"cyclic casting and plunger",
         [](InputState& s) {
             s.Modules.CyclicCastingOn = 1;
             s.Modules.AdditionalPouringOn = 1;
             s.Modules.PlungerCount = 1;
             s.Modules.BasinPresent = 1;
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Switches.ProcessType, 1);
             EXPECT_EQ(s.Switches.InflowKind, 3);
         }},
        {"additional pouring and basin",
         [](InputState& s) {
             s.Control.AnalysisRunMode = 2;
             s.Modules.AdditionalPouringOn = 1;
             s.Modules.BasinPresent = 1;
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Switches.ProcessType, 2);
             EXPECT_EQ(s.Control.SolidCellObstacle, 1);
             EXPECT_EQ(s.Switches.InflowKind, 2);
         }},
        {"cast iron",
         [](InputState& s) {
             s.Modules.CastIronOn = 1;
             s.End.EndType = 2;
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Switches.StayTimeOn, 1);
             EXPECT_EQ(s.End.EndType, 3);
             EXPECT_FLOAT_EQ(s.End.EndTemperature, 300.0f);
             EXPECT_FLOAT_EQ(s.Control.HeatRelaxationWorking, 0.5f);
         }},
        {"shrinkage volume and air in cast",
         [](InputState& s) {
             s.Control.AnalysisRunMode = 3;
             s.Run.ShrinkageModelMode = 2;
             s.Modules.ExothermCount = 2;
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Switches.ShrinkageVolumeOn, 1);
             EXPECT_EQ(s.Switches.AirInCastOnStart, 1);
             EXPECT_EQ(s.Switches.AirInCastCalculateStart, 1);
         }},
        {"filling only: no shrinkage volume, obstacle off",
         [](InputState& s) {
             s.Run.ShrinkageModelMode = 2;
             s.Control.SolidCellObstacle = 1;
             s.Modules.AirInCastCalculate = 1;
         },
         [](const InputState& s) {
             EXPECT_EQ(s.Switches.ShrinkageVolumeOn, 0);
             EXPECT_EQ(s.Control.SolidCellObstacle, 0);
             EXPECT_EQ(s.Modules.AirInCastCalculate, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState s;
        SetSolverDefaults(s);
        c.set(s);
        DeriveRunSwitches(s);
        c.check(s);
    }
}

TEST(SolverInput, DefaultsAndTags) {
    InputState s;
    s.Control.AnalysisRunMode = 4;
    s.Tags.AuxFilePresence[5] = 1;
    SetSolverDefaults(s);
    EXPECT_EQ(s.Control.AnalysisRunMode, 1);
    EXPECT_STREQ(s.Tags.ResultTag, "010002");
    EXPECT_STREQ(s.Tags.RestartWriteTag, "010017");
    EXPECT_STREQ(s.Header.VersionTag, "010004");
    EXPECT_EQ(s.Tags.AuxFileFlagCount, 100);
    EXPECT_EQ(s.Tags.AuxFilePresence[5], 0);
    EXPECT_FLOAT_EQ(s.Run.AmbientPressure, 1013250.0f);
    EXPECT_FLOAT_EQ(s.End.EndTime, 1.0f);
}

namespace {

// A project whose set-up file holds the control and material sections and then stops.
void WriteProject(const TempProject& p, bool binary) {
    SetupBytes w(binary);
    w.Label("[PROCESS_TYPE]").I(0).Label("[RUN_MODE]").I(3).Label("[SOLVING_SCHEME]").I(1);
    w.Label("[CONVERGENCE_CRITERIA]").F(0.001f).F(0.001f).Label("[MAXIMUM_ITERATION]").I(100).I(100);
    w.Label("[RELAXATION_FACTOR]").F(1.8f).F(1.8f).Label("[INITIAL_TIME_STEP]").F(1).F(0.9f).F(0.9f).F(1);
    w.Label("[CONVECTION_SCHEME]").F(1).Label("[SLIP_FACTOR]").F(0.4f).Label("[HEAT_IMPLICITY_FACTOR]").F(0.5f);
    w.Label("[OBSTACLE]").I(0).Label("[END_CONDITION]").I(0).F(10);
    w.Label("[OUTPUT_FILLING]").I(0).Label("[OUTPUT_SOLID]").I(0).Label("[OUTPUT_TIME]").I(0);
    w.Label("[MATERIAL]").I(1).I(0).NameLine("Air");
    for (int t = 0; t < 15; ++t)
        w.Table(-1, {{0, 1}});
    w.Label("[HEAT_TRANSFER_COEFFICIENT]").I(0).I(0).Table(-1, {{0, 1}});
    w.Label("[DOMAIN_BOUNDARY_CONDITION]").I(1).I(1).I(1).I(1).I(1).I(1);
    w.Label("[GATE]").I(0).Label("[PARTICLE_TRACING]").I(0).Label("[POURING_BASIN]").I(0);
    w.Label("[VISCOSITY]").I(0).Label("[TURBULENCE]").I(0).Label("[SURFACE_TENSION]").I(0);
    w.Label("[SHRINKAGE_MODEL]").I(0).F(0.5f).Label("[MICROSTRUCTURE_MODEL]").I(0).I(0).Label("[SENSOR]").I(0);
    w.Label("[GRAVITY_FORCE]").F(0).F(0).F(0).Label("[ROTATIONAL_FORCE]").I(0).Label("[EMF]").F(0).F(0).F(0);
    w.Label("[CYCLIC_CASTING]").I(0).Label("[CHANNEL]").I(0);
    w.Label("[OUTLET]").I(0).Label("[PLUNGER]").I(0).Label("[HPDC_BISCUIT_GRAVITY]").I(0);
    w.Label("[STOPPER]").I(0);
    std::string file = binary ? BinaryHeader("010008") : "010008\n0\n[VERSION]\n[MESH_FILE]\nP.msh\n";
    p.Write("P.prp", file + w.str());
    p.Write("P.pxm", "<TARNOVALIS><ENTITY_INITIAL_CONDITION/></TARNOVALIS>");
}

} // namespace

TEST(SolverInput, AFileEndingEarlyNamesTheSectionBeingRead) {
    for (bool binary : {false, true}) {
        TempProject p(binary ? "drv_b" : "drv_t");
        WriteProject(p, binary);
        p.Write("P_Res/P.rlt", "the previous run's result project");
        SolverInputArgs args;
        args.projectName = "P";
        args.projectFolder = p.dir().string();
        InputState s;
        int hooksRun = 0;
        SolverInputHooks hooks;
        hooks.initGateCells = [&](InputState&) { ++hooksRun; };
        std::string error;
        EXPECT_FALSE(ReadSolverInput(args, s, hooks, &error));
        EXPECT_EQ(error, "P.prp: [ROLL]: roll count: the file ends early");
        EXPECT_EQ(hooksRun, 0);
        EXPECT_EQ(s.Control.AnalysisRunMode, 3);
        EXPECT_EQ(s.Run.InitialTemperatureScheme, 1);
        const std::string log = p.Log();
        EXPECT_NE(log.find(" File Version\n\t010008\n Mesh File Name\n\t" + (p.dir() / "P.msh").string() + " \n\n\n"),
                  std::string::npos);
        EXPECT_NE(log.find("[2]" + std::string(14, '=') + " Program Control Part " + std::string(14, '=') + "\n"),
                  std::string::npos);
        EXPECT_NE(log.find(" Special Module Part "), std::string::npos);
        EXPECT_NE(log.find("[Solidification Only Initial Tempterature Scheme]\n\tIC Temperature of Cast Entities\n"),
                  std::string::npos);
        // The head written before the fault was staged beside: the previous file stays whole.
        EXPECT_EQ(p.Read(p.dir() / "P_Res" / "P.rlt"), "the previous run's result project");
        for (const auto& e : std::filesystem::directory_iterator(p.dir() / "P_Res"))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST(SolverInput, RestartWritesOnlyTheRestartLines) {
    TempProject p("drv_restart");
    WriteProject(p, false);
    SolverInputArgs args;
    args.projectName = "P";
    args.projectFolder = p.dir().string();
    args.restarting = true;
    InputState s;
    std::string error;
    ReadSolverInput(args, s, {}, &error);
    const std::string log = p.Log();
    EXPECT_EQ(log.find("\n// Simulation is restarted.\nThe current date and time are: "), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
    EXPECT_EQ(s.Control.AnalysisRunMode, 3); // values are still read
}

TEST(SolverInput, MissingTextMeshGivesUpAfterItsRetries) {
    TempProject p("drv_mesh");
    WriteProject(p, false);
    SolverInputArgs args;
    args.projectName = "P";
    args.projectFolder = p.dir().string();
    args.meshOpenRetries = 2;
    args.meshRetryDelayMs = 1;
    SolverInputHooks hooks;
    hooks.readMesh = [](InputState&, const std::string&, bool, std::FILE*, std::string*) { return true; };
    InputState s;
    std::string error;
    EXPECT_FALSE(ReadSolverInput(args, s, hooks, &error));
    EXPECT_EQ(error, (p.dir() / "P.msh").string() + ": mesh: file: does not exist (P.prp names it)");
    EXPECT_FALSE(std::filesystem::exists(p.dir() / "P_Res" / "P.inf")); // refused before it wrote anything
}
