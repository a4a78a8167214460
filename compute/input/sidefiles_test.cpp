// Side files beside the project: presence switches, small value files, Windows names and line ends.
#include "compute/input/moduletest_test.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::ModuleRun;

TEST(SolverOptionFiles, NoFilesGiveTheDefaultsAndEverySection) {
    ModuleRun r("opt0");
    r.state.Control.AnalysisRunMode = 3;
    const std::string log = r.Run(ReadSolverOptionFiles);
    const SolverOptions& o = r.state.Optional.Options;
    EXPECT_EQ(o.CellCenteredSolver, 1);
    EXPECT_EQ(o.VofPackingLimited, 1);
    EXPECT_EQ(o.SurfaceVelocityScheme, 1);
    EXPECT_EQ(o.UseOmpReduction, 1);
    EXPECT_EQ(log, "[Real Flow Module]\n\tDisabled\n\n[Cell Centered Solver]\n\tEnabled\n\n"
                   "[VOF Packing Option]\n\tLimited Packing\n\n[Surface Cell Velocity]\n\tConserved type\n\n"
                   "[Rough Time Step Module]\n\tDisabled\n\n[Sqence Mid Save]\n\tDisabled\n\n"
                   "[Multi-Processing]\n\tUse OMP Reduction: Enabled\n\tUse OMP Implicit : Disabled\n\n"
                   "[Solidification Only Initial Tempterature Normalize]\n\tDisabled\n\n");
}

TEST(SolverOptionFiles, PresenceMatrix) {
    struct Case {
        std::vector<const char*> files;
        int runMode;
        int scheme, packing, cellCentred;
    } cases[] = {
        {{".nco", ".ncm"}, 3, 3, 1, 1},
        {{".nco", ".ncm", ".con"}, 3, 3, 1, 1},
        {{".nco", ".con"}, 3, 1, 1, 1},
        {{".vfp", ".vlp", ".STG"}, 3, 1, 1, 0}, // a Windows-cased name is found too
        {{".vfp"}, 3, 1, 0, 1},
        {{".vfp"}, 4, 1, 1, 1},
    };
    for (const Case& c : cases) {
        ModuleRun r("optm");
        r.state.Control.AnalysisRunMode = c.runMode;
        for (const char* f : c.files) r.Side(f, "");
        const std::string log = r.Run(ReadSolverOptionFiles);
        const SolverOptions& o = r.state.Optional.Options;
        EXPECT_EQ(o.SurfaceVelocityScheme, c.scheme) << c.files.size();
        EXPECT_EQ(o.VofPackingLimited, c.packing);
        EXPECT_EQ(o.CellCenteredSolver, c.cellCentred);
        EXPECT_EQ(log.find("[VOF Packing Option]") != std::string::npos, c.runMode != 4);
    }
    ModuleRun omp("omp");
    omp.Side(".omp", "Threads 8\r\nReduction 0\r\nImplicit 1\r\n");
    omp.Run(ReadSolverOptionFiles);
    EXPECT_EQ(omp.state.Optional.Options.UseOmpReduction, 0);
    EXPECT_EQ(omp.state.Optional.Options.UseOmpImplicit, 1);
}

TEST(FeedingStayAndSolidFractionFiles, SideFilesSwitchModules) {
    ModuleRun r("fed");
    r.state.Control.AnalysisRunMode = 4;
    r.state.Control.FillingTolerance = 0.001f;
    r.state.Models.Gravity.G[2] = -980.0f;
    r.Side(".fed", "0.02\n");
    r.Side(".sta", "");
    r.Side(".fsr", "Enable 1\nModel 2\nTm 660\nk 0.13\nTe 577\n");
    const std::string log = r.Run(ReadSideFileModules);
    EXPECT_EQ(r.state.Modules.FeedingFlowOn, 1);
    EXPECT_FLOAT_EQ(r.state.Optional.Feeding.DendriteArmSpacing, 0.02f);
    EXPECT_EQ(r.state.Control.AnalysisRunMode, 3);
    EXPECT_EQ(r.state.Switches.SolidificationRunRaised, 1);
    EXPECT_FLOAT_EQ(r.state.Optional.Feeding.BuoyancyGravity[2], -980.0f);
    EXPECT_FLOAT_EQ(r.state.Optional.Feeding.Tolerance, 0.0001f);
    EXPECT_EQ(r.state.Switches.StayTimeOn, 1);
    EXPECT_EQ(r.state.Optional.AdvSolid.Model, 2);
    EXPECT_FLOAT_EQ(r.state.Optional.AdvSolid.Eutectic, 577.0f);
    EXPECT_EQ(log.rfind("[Feeding Flow]\n\tEnabled\n\n[Stay Time Module]\n\tEnabled\n\n"
                        "[Advanced Solid Fraction Module]\n\tEnabled\n\n",
                        0),
              0u)
        << log;

    // Solutes without a .fed: feeding on at the default SDAS.
    ModuleRun s("fed2");
    s.state.Optional.Segregation.SoluteCount = 1;
    s.Side(".fsr", "Enable 1\nModel 3\nTable 3 2\n3 2\n500 1\n600 0\n");
    s.Run(ReadSideFileModules);
    EXPECT_EQ(s.state.Modules.FeedingFlowOn, 1);
    EXPECT_FLOAT_EQ(s.state.Optional.Feeding.DendriteArmSpacing, 0.0143f);
    EXPECT_EQ(s.state.Optional.AdvSolid.Table.count, 2);
    EXPECT_FLOAT_EQ(s.state.Optional.AdvSolid.Table.At(550.0f), 0.5f);
}
