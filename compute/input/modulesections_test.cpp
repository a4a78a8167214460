// Set-up sections of the optional modules, in both encodings: same state, same echo.
#include "compute/input/moduletest_test.h"

#include <gtest/gtest.h>

#ifdef _OPENMP
#include <omp.h>
#endif

using namespace tn::compute;
using tn::compute::test::ModuleRun;
using tn::compute::test::SeedEntities;
using tn::compute::test::SetupBytes;

namespace {

// Writes a complete section for one solute with `pours` additional pours, in whichever encoding
// `w` was built for. The caller must give Process.PourCount the same number, as the pour-row test
// does with 2.
void OneSolute(SetupBytes& w, int pours) {
    w.Label("[SEGREGATION_MODEL]").I(1).NewLine();
    w.Word("Si").F(7.0f).F(0.13f).F(1e-8f).F(1e-5f).F(0.01f).NewLine();
    w.F(0.005f).I(pours).NewLine();
    for (int p = 1; p <= pours; ++p) {
        w.F(1.0f).I(p).NewLine();
        // The concentration grows with the pour number, 8 % for pour 1 and 9 % for pour 2, so a
        // row stored under the wrong pour shows up in the checks.
        w.Word("Si").F(7.0f + p).F(0).F(0).F(0).F(0).NewLine();
        w.F(0.0f).NewLine();
    }
}

} // namespace

TEST(SegregationSection, NoSolutesEchoesOnlyTheCountAndChangesNoRunSetting) {
    for (bool binary : {false, true}) {
        // A fresh run for each encoding: the second pass cannot succeed on state left behind by
        // the first.
        ModuleRun r("seg0");
        r.state.Control.AnalysisRunMode = 4;
        const std::string log = r.Section(binary, [](SetupBytes& w) { w.Label("[SEGREGATION_MODEL]").I(0); },
                                          ReadSegregationModel);
        EXPECT_EQ(log, "[SEGREGATION_MODEL]\n\tNumber of Solute = 0     \n\n");
        EXPECT_EQ(r.state.Control.AnalysisRunMode, 4);
        EXPECT_EQ(r.state.Modules.FeedingFlowOn, 0);
    }
}

TEST(SegregationSection, OneSoluteRaisesASolidificationRunAndKeepsPourRows) {
    for (bool binary : {false, true}) {
        ModuleRun r("seg1");
        // These starting values differ from what is expected afterwards (4 becomes 3, 0.95 becomes
        // 0.9, 1.3 becomes 1.0), so a reader that left them alone would fail.
        r.state.Control.AnalysisRunMode = 4;
        r.state.Control.HeatTimeWeight = 0.95f;
        r.state.Control.HeatRelaxationFactor = 1.3f;
        r.state.Modules.AdditionalPouringOn = 1;
        r.state.Process.PourCount = 2;
        // The side file must exist before Section runs the reader. Its two points are (0, 7.0) and
        // (10, 7.5).
        r.Side(".con", "0 2\n0 7.0\n10 7.5\n");
        const std::string log = r.Section(binary, [](SetupBytes& w) { OneSolute(w, 2); }, ReadSegregationModel);
        const SegregationSettings& seg = r.state.Optional.Segregation;
        EXPECT_EQ(seg.SoluteCount, 1);
        EXPECT_EQ(seg.SoluteName[1], "Si");
        EXPECT_EQ(r.state.Control.AnalysisRunMode, 3);
        EXPECT_EQ(r.state.Switches.SolidificationRunRaised, 1);
        EXPECT_EQ(r.state.Control.SolidCellObstacle, 1);
        EXPECT_EQ(r.state.Modules.FeedingFlowOn, 1);
        EXPECT_FLOAT_EQ(r.state.Control.HeatTimeWeight, 0.9f);
        EXPECT_FLOAT_EQ(r.state.Control.HeatRelaxationFactor, 1.0f);
        // One solute and two pours give (1+1) × (2+1) = 6 entries, row 0 being spare. ASSERT stops
        // the test here because the lookups below index the vector unchecked.
        ASSERT_EQ(seg.SolutePourConcentration.size(), 2u * 3u);
        // PourConcentration has no const overload. The cast is valid because the object behind the
        // reference, r.state, is not const.
        auto& s = const_cast<SegregationSettings&>(seg);
        // Column 0 holds the solute's initial concentration, at index 1·3 + 0 = 3; the pours
        // follow in columns 1 and 2.
        EXPECT_FLOAT_EQ(s.PourConcentration(1, 0), 7.0f);
        EXPECT_FLOAT_EQ(s.PourConcentration(1, 2), 9.0f);
        EXPECT_EQ(seg.SoluteConcTableOn, 1);
        // Halfway between the two side-file points: 7.0 + 0.5 · 5/10 = 7.25.
        EXPECT_FLOAT_EQ(seg.SoluteConcTable[1].At(5.0f), 7.25f);
        EXPECT_NE(log.find("\t 2-Additional Pouring\n\t\t Solute Si Concentration(%) : 9.000000\n"), std::string::npos)
            << log;
        EXPECT_NE(log.find("\t\t Solute Si Concentration(%)\n\t\t\t\t\t   0.00000e+00     1.00000e+01\n"),
                  std::string::npos)
            << log;
    }
}

TEST(InitialDistributionSection, CastEntitiesClearedInAFillingRunKeptWhenSolidifying) {
    auto write = [](SetupBytes& w) {
        w.Label("[INIT_DISTRIBUTION]").I(1).NameLine("/data/old/P.tqrx");
        if (w.binary()) w.I(0); // paths are 260-byte fields
        // Field 6 is the temperature, the only field number the input selects; flags for other
        // fields have to be derived by the reader.
        w.I(1).I(6).I(2).I(0);
    };
    for (bool binary : {false, true}) {
        ModuleRun fill("idf");
        SeedEntities(fill.state, {1, 2});
        fill.state.Control.AnalysisRunMode = 3;
        // Even when the outcome is Disabled the reader has to consume the whole section, since
        // Section reports a failure for leftover bytes.
        EXPECT_EQ(fill.Section(binary, write, ReadInitialDistribution), "[INIT_DISTRIBUTION]\n\tDisabled\n\n");
        EXPECT_EQ(fill.state.Optional.InitDistribution.Enabled, 0);

        ModuleRun solid("ids");
        SeedEntities(solid.state, {1, 2});
        solid.state.Control.AnalysisRunMode = 4;
        const std::string log = solid.Section(binary, write, ReadInitialDistribution);
        const InitDistributionSettings& d = solid.state.Optional.InitDistribution;
        EXPECT_EQ(d.Enabled, 1);
        EXPECT_EQ(d.Entities[1].Flags[1], 1); // temperature selected: the flow fields go with it
        EXPECT_EQ(d.FlowFieldsFlag, 1);
        EXPECT_EQ(d.Entities[2].Used, 0);
        // rfind with position 0 is a prefix test, so the echo after the path is left open.
        EXPECT_EQ(log.rfind("[INIT_DISTRIBUTION]\n\tEnabled\n\t/data/old/P.tqrx", 0), 0u) << log;
    }
}

TEST(ErosionSandGapFlowTracing, RunModeRulesAndUnits) {
    for (bool binary : {false, true}) {
        ModuleRun r("ero");
        r.state.Control.AnalysisRunMode = 4;
        // The companion has to be loaded before Section, which hands its root to the reader. The
        // zero impact leaves the 3e-4 default in force, while the diameter is given in mm and
        // stored in cm.
        r.Xml("<TARNOVALIS><SAND_TRACING ENABLE=\"1\" CRITICAL_IMPACT=\"0\" STANDARD_DIAMETER=\"2\"/></TARNOVALIS>");
        const std::string log = r.Section(
            binary,
            [](SetupBytes& w) {
                w.Label("[MOLD_EROSION]").I(1);
                for (int i = 0; i < 9; ++i) w.F(1.0f + i);
                w.I(0).NewLine();
            },
            ReadMoldErosionAndSandTracing);
        EXPECT_EQ(r.state.Optional.Erosion.On, 0); // echoed enabled, off in a solidification run
        EXPECT_NE(log.find("[MOLD_EROSION]\n\tEnabled\n\tHardness Dependency : BH = 1.000000"), std::string::npos);
        EXPECT_FLOAT_EQ(r.state.Optional.Sand.StandardDiameter, 0.2f);
        EXPECT_FLOAT_EQ(r.state.Optional.Sand.CriticalImpact, 3e-4f);
        EXPECT_NE(log.find("\tStandard Diameter: 2 mm\n"), std::string::npos) << log;
        // Flags is empty in a default-constructed stream, so 50 entries show that the reader reset
        // it.
        EXPECT_EQ(r.state.Optional.Sand.Stream.Flags.size(), 50u);

        // The same run is used again: state, including run mode 4, carries over, but Section
        // clears the log first, so the echo holds this section alone.
        EXPECT_EQ(r.Section(binary, [](SetupBytes& w) { w.Label("[PARTING_GAP_THICKNESS]").I(1).F(0.5f); },
                            ReadPartingGapThickness),
                  "[PARTING_GAP_THICKNESS]\n\tEnabled\n\tGap Thickness = 0.5 mm\n\n");
        EXPECT_FLOAT_EQ(r.state.Optional.PartingGap.Thickness, 0.05f);
        // The input switches tracing on, yet the echo is Disabled in run mode 4; the 7 must still
        // be consumed.
        EXPECT_EQ(r.Section(binary, [](SetupBytes& w) { w.Label("[FLOW_TRACING]").I(1).I(7); }, ReadFlowTracing),
                  "[FLOW_TRACING]\n\tDisabled\n\n");
    }
}

namespace {

// A 4 × 3 × 3 interior grid of 1 cm cells centred at 0.5, 1.5 ...; entity 1 (cast) fills
// the nodes with i >= `castFrom`, entity 2 the rest.
void SeedGrid(InputState& s, int castFrom) {
    SeedEntities(s, {1, 2});
    GridGeometry& g = s.Optional.Grid;
    // Each dimension is the interior count plus one ghost layer on both sides, hence 4 + 2, 3 + 2
    // and 3 + 2.
    g.IMAX = 6;
    g.JMAX = 5;
    g.KMAX = 5;
    for (auto* c : {&g.CellCentreX, &g.CellCentreY, &g.CellCentreZ}) {
        c->assign(7, 0.0f);
        // Node 1 is a ghost at -0.5 cm, node 2 the first interior centre at 0.5 and node 5 the
        // last in i at 3.5. J and K use the first five entries only.
        for (int i = 1; i <= 6; ++i) (*c)[i] = i - 1.5f;
    }
    // Ghost nodes keep entity 0, the air, and index 0 is spare. A `castFrom` above 5 yields a grid
    // without cast nodes.
    g.NodeEntity.assign(6 * 5 * 5 + 1, 0);
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j)
            for (int i = 2; i <= 5; ++i) g.NodeEntity[i + (j - 1) * 6 + (k - 1) * 30] = i >= castFrom ? 1 : 2;
}

} // namespace

TEST(PinVentSection, VentsOnTheNearestCastNodeFirstInLoopOrderOnTies) {
    for (bool binary : {false, true}) {
        ModuleRun r("pv");
        SeedGrid(r.state, 2);
        // Vent 1 sits between nodes (2,2,2) and (3,2,2): the first met wins. Vent 2 has a table.
        const std::string log = r.Section(
            binary,
            [](SetupBytes& w) {
                w.Label("[PIN_VENT]").I(1).I(2).NewLine();
                // Positions are in mm against cell centres in cm: x = 10 becomes 1.0, midway
                // between 0.5 and 1.5. The leading 7 does not reach the echo, which numbers vents
                // by order.
                w.I(7).F(10.0f).F(5.0f).F(5.0f).F(0.7854f).F(0.5f).F(0).F(0).I(0).NewLine();
                w.I(8).F(35.0f).F(25.0f).F(25.0f).F(2.0f).F(0.5f).F(0).F(0).I(1).NewLine();
                w.Table(0, {{0.0f, 1.0f}, {1.0f, 2.0f}});
            },
            ReadPinVents);
        const PinVentSettings& pv = r.state.Optional.PinVents;
        EXPECT_EQ(pv.On, 0); // no back pressure
        ASSERT_EQ(pv.Count, 2);
        EXPECT_EQ(pv.Node[1], 2 + 6 + 30);
        // (35, 25, 25) mm is exactly the centre of node (5,4,4), giving 5 + 18 + 90 = 113.
        EXPECT_EQ(pv.Node[2], 5 + 3 * 6 + 3 * 30);
        EXPECT_FLOAT_EQ(pv.Area[2], 0.02f);
        EXPECT_EQ(log, "[PIN_VENT]\n\tDisabled\n\tVent01, Area = 0.7854 (mm^2)\n\tVent02, Area = 2 (mm^2)\n\n");
    }
}

TEST(PinVentSection, SameNodeForEveryThreadCountAndNoCastIsAnError) {
    InputState s;
    SeedGrid(s, 4);
    const float between[3] = {2.0f, 1.0f, 1.0f}; // equidistant from several cast nodes
#ifdef _OPENMP
    // The thread count outlives this test, so it is saved here and put back after the comparison.
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const int64_t one = NearestCastNode(s, between);
    omp_set_num_threads(8);
    EXPECT_EQ(NearestCastNode(s, between), one);
    omp_set_num_threads(threads);
#endif
    // Nodes (4,2,2), (4,3,2), (4,2,3) and (4,3,3) all lie at squared distance 0.75; the lowest
    // index, 40, must win. This check also runs without OpenMP.
    EXPECT_EQ(NearestCastNode(s, between), 3 + 1 * 6 + 1 * 30 + 1); // (4,2,2)
    ModuleRun r("pvnone");
    SeedGrid(r.state, 99);
    r.state.Process.BackPressureOn = 1;
    EXPECT_THROW(r.Section(true, [](SetupBytes& w) {
                     w.I(1).I(1).I(1).F(0).F(0).F(0).F(1).F(0).F(0).F(0).I(0);
                 }, ReadPinVents),
                 InputError);
}

TEST(StopperSection, FillTargetsAsFractionsEchoedInPercent) {
    for (bool binary : {false, true}) {
        ModuleRun r("stop");
        // Five entities, so that stopper 5 and targets 3 and 4 all exist in the model.
        SeedEntities(r.state, {1, 2, 2, 2, 2});
        const std::string log = r.Section(
            binary, [](SetupBytes& w) { w.Label("[STOPPER]").I(1).I(5).I(1).F(80.0f).I(2).I(3).I(4); },
            ReadStopperSection);
        const StopperRecord& s = r.state.Optional.Stoppers.Stoppers[1];
        EXPECT_FLOAT_EQ(s.Threshold, 0.8f);
        // Entry 0 is the spare of the 1-based table, so two targets make three elements.
        EXPECT_EQ(s.Targets, (std::vector<int32_t>{0, 3, 4}));
        EXPECT_EQ(log, "[STOPPER]\n\tNumber of Stopper : 1\n\t\tStopper Entity : 5 \n"
                       "\t\t\tStopper will open at 80.000000 % fill-up of Target Entity.\n"
                       "\t\t\t\tTarget Entities : 3 4 \n\n");
    }
}

TEST(ModuleSections, DamagedSectionsAreCleanInputErrors) {
    struct Case {
        const char* what;
        tn::compute::test::Writer write;
        tn::compute::test::Reader reader;
    } cases[] = {
        {"50 solutes", [](SetupBytes& w) { w.I(50); }, ReadSegregationModel},
        {"solute count beyond the file", [](SetupBytes& w) { w.I(40).Word("Si"); }, ReadSegregationModel},
        {"field 100", [](SetupBytes& w) {
             w.I(1).NameLine("x");
             if (w.binary()) w.I(0);
             // Valid field indices end at 99, because Flags has kDistributionFields = 100 entries.
             w.I(1).I(100).I(1).I(0);
         }, ReadInitialDistribution},
        {"stopper entity 9", [](SetupBytes& w) { w.I(1).I(9).I(0).F(1.0f); }, ReadStopperSection},
        {"truncated stopper", [](SetupBytes& w) { w.I(1).I(1); }, ReadStopperSection},
        {"target count beyond the file", [](SetupBytes& w) { w.I(1).I(1).I(1).F(1).I(1000000); }, ReadStopperSection},
    };
    for (const Case& c : cases)
        for (bool binary : {false, true}) {
            ModuleRun r("bad");
            SeedEntities(r.state, {1, 2});
            // Only InputError passes: an allocation failure from sizing an array by an unchecked
            // count would fail the case.
            EXPECT_THROW(r.Section(binary, c.write, c.reader), InputError) << c.what << " binary " << binary;
        }
}
