// Process option sections, part one.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;

namespace {

InputState Entities(int n) {
    InputState s;
    s.Mesh.EntityCount = n;
    s.Mesh.EntityMaterial.assign(static_cast<std::size_t>(n) + 1, 2);
    s.Mesh.EntityType.assign(static_cast<std::size_t>(n) + 1, 0);
    return s;
}

} // namespace

TEST(Rolls, TablesByModeAndEcho) {
    for (bool binary : {false, true})
        for (int mode : {0, 1}) {
            InputState s = Entities(3);
            const std::string log = RunSection(
                binary,
                [&](SetupBytes& w) {
                    w.Label("[ROLL]").I(2).I(mode).I(1).NewLine();
                    for (int r = 1; r <= 2; ++r) {
                        w.I(r + 1).F(100.0f * r).F(500).F(10).F(20).F(30).NewLine();
                        for (int t = 0; t < (mode == 1 ? 5 : 4); ++t)
                            w.Table(0, {{0, float(t)}});
                    }
                },
                ReadRolls, s);
            EXPECT_FLOAT_EQ(s.Process.Rolls[2].Diameter, 20.0f);
            EXPECT_EQ(s.Mesh.EntityType[3], 14);
            EXPECT_EQ(s.Process.Rolls[1].HeatFlux.count, mode == 1 ? 1 : 0);
            EXPECT_NE(log.find("\t1 Roll ( Entity Number :     2 ) \n\t\tDiameter : 10.000000\n"), std::string::npos);
            EXPECT_NE(log.find("\t2 Roll ( Entity Number :     3 ) \n\t\tDiameter : 20.000000\n"), std::string::npos);
            EXPECT_EQ(log.find("\te. Heat Flux (cal/cm^2*s) :     1 \n") != std::string::npos, mode == 1);
            const std::string head = std::string("[ROLL]\n\tNumber of Roller = 2     \n") +
                                     (mode ? "\tFlux based Heat Transfer for Roller \n\n"
                                           : "\tHTC based Heat Transfer for Roller \n\n") +
                                     "\tVelocity in Cylinder Coordinates. \n\n";
            EXPECT_EQ(log.substr(0, head.size()), head);
        }
}

TEST(Stalks, RecordsAndEntityType) {
    for (bool binary : {false, true}) {
        InputState s = Entities(2);
        const std::string log = RunSection(
            binary, [](SetupBytes& w) { w.Label("[STALK]").I(1).I(2).F(5).F(0.3f).F(25).I(0); }, ReadStalks, s);
        EXPECT_EQ(s.Mesh.EntityType[2], 15);
        EXPECT_EQ(log, "[STALK]\n\tNumber of Stalk = 1     \n\t\t1 Stalk ( Entity Number :     2 ) \n"
                       "\t\t\tPressure Out Time  : 5.000000\n\t\t\tCri. Sol. Frac. : 0.300000\n"
                       "\t\t\tAir Temperature : 25.000000\n\n");
    }
}

TEST(VolumeGates, FaceCodesStopValueAndEcho) {
    for (bool binary : {false, true}) {
        InputState s = Entities(3);
        s.Inflow.GateCount = 2;
        const std::string log = RunSection(
            binary,
            [](SetupBytes& w) {
                w.Label("[INSIDE_GATE]").I(2);
                w.I(2).I(0).F(0).F(0).F(-2).Table(0, {{0, 5}, {2, 5}, {3, 0}, {4, 0}}).Table(3, {{0, 700}});
                w.I(3).I(1).F(1).F(1).F(0).Table(1, {{50, 2e6f}}).Table(0, {{0, 680}});
            },
            ReadVolumeGates, s);
        const GateEntityRecord& a = s.Process.VolumeGates[1];
        const GateEntityRecord& b = s.Process.VolumeGates[2];
        EXPECT_EQ(a.FaceCode, 6);
        EXPECT_EQ(b.FaceCode, 0);
        EXPECT_FLOAT_EQ(a.FlowStop, 3.0f);
        EXPECT_FLOAT_EQ(b.FlowStop, 1e10f);
        EXPECT_EQ(a.GateNumber, 3);
        EXPECT_EQ(s.Modules.VolumeGateFlowKind, (std::vector<int32_t>{0, 0, 1}));
        EXPECT_NE(log.find("\t\tNo( 2) GATE within Mold - Entity Number :  3\n"
                           "\t\t\t\tFlow direction (x, y, z) : 1.000000, 1.000000, 0.000000\n"
                           "\t\t\tFluid Flow Condition during Filling \n"
                           "\t\t\t\tGate Condition : Pressure Depend on Filling Rate\n"
                           "\t\t\t\t\t   5.00000e+01\n\t\t\t\t\t   2.00000e+06\n"
                           "\t\t\tThermal Condition during Filling \n"
                           "\t\t\t\tGate Condition : Temperature Depend on Time\n"
                           "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   6.80000e+02\n"
                           "\t\t\tThermal Condition After Filling \n\t\t\t\tGate Condition : Normal\n\n"),
                  std::string::npos)
            << log;
    }
}

TEST(SpeciesBackFlowBackPressureFastHeat, ValuesAndEcho) {
    for (bool binary : {false, true}) {
        InputState s;
        std::string log = RunSection(
            binary, [](SetupBytes& w) { w.Label("[SPECIES_TRANSFER]").I(1).Word("Si").F(7).F(0.1f).F(1e-8f).F(1e-5f); },
            ReadSpeciesTransfer, s);
        EXPECT_EQ(s.Process.SpeciesNames[1], "Si");
        EXPECT_EQ(log, "[SPECIES_TRANSFER]\n\tNumber of Species = 1     \n\t Solute 1: Si \n"
                       "\t\t Initial Concen.(%) : 7.000000\n\t\t Partition Coeff(%) : 0.100000\n"
                       "\t\t Sol. Diff. Coef(cm^2/s) : 0.000000\n\t\t Liq. Diff. Coef(cm^2/s) : 0.000010\n\n");
        log = RunSection(binary, [](SetupBytes& w) { w.Label("[BACK_FLOW_AT_GATE]").I(2); }, ReadBackFlow, s);
        EXPECT_EQ(log, "[BACK_FLOW]\n\tControlled by Pressure of Gate\n\n");
        log = RunSection(binary, [](SetupBytes& w) { w.Label("[BACK_PRESSURE]").I(1).F(0); }, ReadBackPressure, s);
        EXPECT_FLOAT_EQ(s.Process.InitialVoidPressure, 1e-6f);
        EXPECT_FLOAT_EQ(s.Run.AmbientPressure, 1013250.0f);
        EXPECT_EQ(log, "[BACK_PRESSURE]\n\tEnabled\n\t\tInital Pressure of Void Region : 0.000001 dyne/cm^2\n\n");
        s.Control.AnalysisRunMode = 4;
        RunSection(binary, [](SetupBytes& w) { w.Label("[BACK_PRESSURE]").I(1).F(100); }, ReadBackPressure, s);
        EXPECT_EQ(s.Process.BackPressureOn, 0);
        EXPECT_FLOAT_EQ(s.Process.InitialVoidPressure, 1000.0f);
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[INDUCTION_HEATING]").I(0); }, ReadInductionHeating, s),
                  "");
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[SCOPE]").I(1); }, ReadFastHeatSolver, s),
                  "[FAST_HEAT_SOLVER]\n\tFast Heat Solver Working for Filling Process\n\n");
    }
}

TEST(OxideTracking, EchoBlankInBinaryAndHeatOnlyRuns) {
    const auto write = [](SetupBytes& w) {
        w.Label("[OXIDE_INCLUSION_TRACKING]").I(1).F(0).Table(3, {{600, 0.5f}, {700, 2}}).I(1).F(5);
    };
    for (bool binary : {false, true}) {
        InputState s;
        s.Control.AnalysisRunMode = 3;
        const std::string log = RunSection(binary, write, ReadOxideInclusionTracking, s);
        const OxideSettings& o = s.Process.Oxide;
        EXPECT_FLOAT_EQ(o.GenerationRate, 1.0f);
        EXPECT_FLOAT_EQ(o.MaxGenerationRate, 2.0f);
        EXPECT_FLOAT_EQ(o.DerivedInterval, 0.05f);
        EXPECT_EQ(log, std::string("[OXIDE_INCLUSION_TRACKING]\n\tGeneration Rate(g/cm^3/sec) : 1.000000\n") +
                           (binary ? " " : "") +
                           "\tGeneration Rate Interval :     2 \n"
                           "\t\t\t\t\t   6.00000e+02     7.00000e+02\n\t\t\t\t\t   5.00000e-01     2.00000e+00\n"
                           "\tOxide File Written at 5.000000 % intervals\n\n");
        // A heat-only run reads the whole enabled section, then switches it off.
        InputState h;
        h.Control.AnalysisRunMode = 4;
        EXPECT_EQ(RunSection(binary, write, ReadOxideInclusionTracking, h), "[OXIDE_INCLUSION_TRACKING]\n\tNot Working\n\n");
        EXPECT_EQ(h.Process.Oxide.Enabled, 0);
    }
}
