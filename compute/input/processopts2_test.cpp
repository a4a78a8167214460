// Process option sections, part two.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include "common/io/xmlelem.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

// Checks the second group of option readers by writing small sections in memory, running one
// reader on them and comparing both the stored state and the exact log text. Each test repeats
// everything in text and binary form, so the two encodings must give the same result. Most go
// through the RunSection helper; the centrifugal test builds its own context because it also needs
// XML and a project directory for the result file.
TEST(AdditionalPouring, EchoedThenOffInFillingOnlyRuns) {
    for (bool binary : {false, true}) {
        InputState s;
        s.Control.AnalysisRunMode = 1;
        const std::string log = RunSection(
            binary, [](SetupBytes& w) { w.Label("[ADDITIONAL_POURING]").I(1).I(2).F(10).F(25.5f); },
            ReadAdditionalPouring, s);
        // Run mode 1 switches pouring off, but the echo comes first and therefore still lists both
        // pours.
        EXPECT_EQ(log, "[ADDITIONAL_POURING]\n\t1-Additional Pouring at 10 sec.\n\t2-Additional Pouring at 25.5 sec.\n\n");
        EXPECT_EQ(s.Process.AdditionalPouringOn, 0);
        // Two pours give 4 * 2 + 5 = 13 slots, and slot 3 is the closing entry right after the
        // last pour.
        EXPECT_EQ(s.Process.PourTimes.size(), 13u);
        EXPECT_FLOAT_EQ(s.Process.PourTimes[3], 1e10f);
        InputState on;
        // In run mode 3 the switch survives and reaches the module flag.
        on.Control.AnalysisRunMode = 3;
        RunSection(binary, [](SetupBytes& w) { w.Label("[ADDITIONAL_POURING]").I(1).I(1).F(10); }, ReadAdditionalPouring,
                   on);
        EXPECT_EQ(on.Modules.AdditionalPouringOn, 1);
    }
}

TEST(VariableAirTemperature, SameForAllAndPerEntity) {
    for (bool binary : {false, true}) {
        InputState s;
        s.Materials.EntityCount = 3;
        s.Materials.Air.ReferenceTemperature = 25.0f;
        std::string log = RunSection(binary, [](SetupBytes& w) { w.Label("[VARIABLE_AIR_TEMPERATURE]").I(0); },
                                     ReadVariableAirTemperature, s);
        EXPECT_EQ(log, "[VARIABLE_AIR_TEMPERATURE]\n\tAir Temperature is same for all entities\n\n");
        // Slot 0 is the low bound, slot 1 the single row and slot 2 padding, which is why there
        // are three values for a count of 1.
        EXPECT_EQ(s.Process.AirTemperature[2].x, (std::vector<float>{-273, 1e10f, 1e10f}));
        EXPECT_EQ(s.Process.AirTemperature[2].y, (std::vector<float>{25, 25, 25}));
        // Uses the same state again, so this also shows that a second read replaces the constant
        // tables of the first.
        log = RunSection(binary, [](SetupBytes& w) { w.Label("[VARIABLE_AIR_TEMPERATURE]").I(1).I(2).Table(0, {{0, 40}, {60, 30}}); },
                         ReadVariableAirTemperature, s);
        EXPECT_EQ(s.Process.VariableAirTemperatureOn, 1);
        EXPECT_EQ(s.Process.AirTemperature[2].count, 2);
        // Entity 3 is not listed in the section and keeps its one-row default, while entity 2 gets
        // the two rows from the file.
        EXPECT_EQ(s.Process.AirTemperature[3].count, 1);
        EXPECT_EQ(log, "[VARIABLE_AIR_TEMPERATURE]\n\tEnt #002 Air Temperature( \xE2\x84\x83 ):     2 \n"
                       "\t\t\t\t\t   0.00000e+00     6.00000e+01\n\t\t\t\t\t   4.00000e+01     3.00000e+01\n\n\n");
        // Entity 9 lies outside the three of the model and has to fail before it is used as an
        // index.
        EXPECT_THROW(RunSection(binary, [](SetupBytes& w) { w.Label("[VARIABLE_AIR_TEMPERATURE]").I(1).I(9).Table(0, {}); },
                                ReadVariableAirTemperature, s),
                     InputError);
    }
}

TEST(FillingEndCriterion, ReplacesTheTargetOnlyWhereItApplies) {
    // Only the second case changes the target, to 0.98. In the first the flag is 0 and the default
    // 0.995 equals the old value; run modes 1 and 4 block the third and fourth, and end type 1
    // blocks the last.
    struct Case {
        int runMode, endType, flag;
        float before, after;
    } cases[] = {{2, 0, 0, 0.995f, 0.995f}, {3, 0, 1, 0.995f, 0.98f}, {1, 0, 1, 0.9f, 0.9f},
                 {4, 2, 1, 0.9f, 0.9f},     {3, 1, 1, 0.8f, 0.8f}};
    for (bool binary : {false, true})
        for (const Case& c : cases) {
            InputState s;
            s.Control.AnalysisRunMode = c.runMode;
            s.End.EndType = c.endType;
            s.End.FillingEndFraction = c.before;
            const std::string log = RunSection(
                binary,
                [&](SetupBytes& w) {
                    w.Label("[FILLING_END_CRITERION]").I(c.flag);
                    // The value is written only with flag 1, matching the reader, which would
                    // otherwise leave it unread.
                    if (c.flag == 1) w.F(0.98f);
                },
                ReadFillingEndCriterion, s);
            EXPECT_FLOAT_EQ(s.End.FillingEndFraction, c.after);
            // The expected line uses the fraction in force after the call, so a blocked criterion
            // must not show up in the log.
            char line[64];
            std::snprintf(line, sizeof line, "[FILLING_END_CRITERION]\n\t%f\n\n", double(c.after));
            EXPECT_EQ(log, line);
        }
}

TEST(OxideAuxAndFilters, ValuesAndEcho) {
    for (bool binary : {false, true}) {
        InputState s;
        // The echoed heading is the reader's own text and does not depend on how the label in the
        // input is spelt.
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[OXIDE_INCLUDION_TRACKING_AUX]").I(1).F(0.5f).F(0.25f).I(0); },
                             ReadOxideInclusionAux, s),
                  "[OXIDE_INCLUSION_TRACKING_AUX]\n\tFluid = 0.500000, Temperature = 0.250000\n\n");
        // A disabled section still carries the reserved value, hence the second zero.
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[OXIDE_INCLUDION_TRACKING_AUX]").I(0).I(0); },
                             ReadOxideInclusionAux, s),
                  "[OXIDE_INCLUSION_TRACKING_AUX]\n\tDisabled\n\n");
        const std::string log = RunSection(
            binary, [](SetupBytes& w) { w.Label("[FILTER]").I(1).I(4).F(1e-9f).F(2e-9f).F(3e-9f).I(0); }, ReadFilters, s);
        // 1e-9 times 10000 gives 1e-5. The comparison allows a small tolerance because of float
        // rounding.
        EXPECT_NEAR(s.Process.Filters[1].Permeability[0], 1e-5f, 1e-12);
        EXPECT_EQ(log, "[FILTER]\n\tNumber of Filter = 1\n"
                       "\tEntity 4 : Permeability(cm^2) =    1.00000e-05,   2.00000e-05,   3.00000e-05\n\n");
    }
}

TEST(Centrifugal, AxisSpeedGatesAndHistoryFile) {
    for (bool binary : {false, true}) {
        InputState s;
        // An origin other than zero shows that centre and gate positions are shifted as well as
        // scaled.
        s.Mesh.Origin[0] = 100.0f;
        // The gates are set up by hand since the volume gate section is not read here. Three slots
        // hold two gates, as slot 0 is unused.
        s.Process.VolumeGateCount = 2;
        s.Process.VolumeGates.resize(3);
        s.Process.VolumeGates[1].Entity = 5;
        s.Process.VolumeGates[2].Entity = 6;
        SetupBytes w(binary);
        // In order: flag, centre, axis, speed table, entity count with two entities, and the
        // reserved value.
        w.Label("[CENTRIFUGAL_CASTING]").I(1).F(200).F(0).F(50).F(0).F(0).F(2).Table(0, {{0, 60}}).I(2).I(1).I(2).I(0);
        TempProject p("centrifugal");
        SetupReader in(w.str(), binary, "t");
        // The first gate is complete, the second lacks ON_ROTATION_AXIS and the solver element
        // sets just the transition time, so full, skipped and defaulted input are covered
        // together.
        CSafePtr<CElem> root(CElem::LoadFromString(
            "<TARNOVALIS><CENTRIFUGAL_CASTING><GATE UUID=\"5\" ORIGIN=\"110 0 0\" RADIUS=\"20\" ON_ROTATION_AXIS=\"0\"/>"
            "<GATE UUID=\"6\" ORIGIN=\"1 2 3\" RADIUS=\"4\"/><SOLVER_CONTROL TRANSITION_TIME=\"0.2\"/>"
            "</CENTRIFUGAL_CASTING></TARNOVALIS>"));
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ctx.paths = &p.paths();
        ctx.xml = root.get();
        ReadCentrifugalCasting(ctx);
        // Confirms that the reserved value was consumed too, so a following section would start in
        // the right place.
        EXPECT_TRUE(in.AtEnd());
        const CentrifugalSettings& c = s.Process.Centrifugal;
        // The first two components are negative zero, which compares equal to 0 here but shows its
        // sign in the log text below.
        EXPECT_EQ(std::vector<float>(c.Axis, c.Axis + 3), (std::vector<float>{0, 0, -1}));
        EXPECT_FLOAT_EQ(c.Speed.y[1], 6.2831855f);
        // 200 * 0.1 - 100 * 0.1 = 10.
        EXPECT_FLOAT_EQ(c.Center[0], 10.0f);
        EXPECT_FLOAT_EQ(c.TransitionTime, 0.2f);
        // The solver element has no SAFETY_FACTOR, so the default must remain.
        EXPECT_FLOAT_EQ(c.SafetyFactor, 1.5f);
        EXPECT_EQ(c.StaticGateCount, 1);
        // 110 * 0.1 - 100 * 0.1 = 1, and the radius of 20 becomes 2.
        EXPECT_FLOAT_EQ(s.Process.VolumeGates[1].Origin[0], 1.0f);
        EXPECT_FLOAT_EQ(s.Process.VolumeGates[1].Radius, 2.0f);
        EXPECT_FLOAT_EQ(s.Process.VolumeGates[2].Radius, 0.0f); // no ON_ROTATION_AXIS: unchanged
        // The history file holds nothing but the six characters of the result tag at this point.
        EXPECT_EQ(TempProject::Read(p.dir() / "P_Res" / "P.ctf"), "010002");
        // Centre and speed appear as written in the section, 200 and 60, which proves that the
        // echo runs before the conversion.
        EXPECT_EQ(p.Log(), "[CENTRIFUGAL_CASTING]\n\tEnabled\n\tCenter = 200.000000 0.000000 50.000000\n"
                           "\tVector = -0.000000 -0.000000 -1.000000\n"
                           "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   6.00000e+01\n\tEntity = 2 : 1 2 \n"
                           "\tStatic Gate is Enabled\n\tUnder Relaxation Factor of Revolution Velocity = 0.450000\n"
                           "\tSafety Factor = 1.500000\n\n");
    }
}

TEST(FastFlow, CriticalFractionIsAlwaysPointThree) {
    for (bool binary : {false, true}) {
        InputState s;
        // The section asks for 0.5 but the log must show 0.3; the option after the table still has
        // to be read correctly.
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[FAST_FLOW]").I(1).F(0.5f).Table(0, {{0, 1}}).I(2).I(0); },
                             ReadFastFlow, s),
                  "[FAST_FLOW]\n\tEnabled\n\tFasting Level is 5\n\tCritical VOF is 0.300000\n\n");
        EXPECT_EQ(s.Process.FastFlow.Option, 2);
        EXPECT_EQ(s.Modules.FastFlowOn, 1);
        // Reads into the state left enabled above, so the level must change from 5 to the disabled
        // value.
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[FAST_FLOW]").I(0); }, ReadFastFlow, s),
                  "[FAST_FLOW]\n\tDisabled\n\n");
        EXPECT_EQ(s.Process.FastFlow.Level, 2147483647);
    }
}
