/*
 * Pins down the bytes and text that the analysis type and the solver configuration produce, and
 * what they restore from stored blocks. Set-up output is rendered in both forms, text and binary,
 * and compared with literal strings, byte counts or each other. Project blocks are saved with the
 * current layout, cut down to what an older version held, and loaded again with that version
 * number. Task and solver blocks lie back to back without a separator, so the loads have to run in
 * the order of the saves.
 */
#include "setup/model/conditions/solverconfig.h"

#include "common/io/textxml.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

namespace {

// Renders only the first child that the callback adds under the throwaway root, at indent 0, so
// the root's own name stays out of the text. The callback must add at least one child, because
// front() on an empty list is undefined.
std::string SummaryOf(const std::function<void(CElem*)>& add) {
    CTextXML root("casting");
    add(&root);
    std::string out;
    CTextXML::WriteText(root.GetChildren().front(), 0, out);
    return out;
}

} // namespace

TEST(Task, RunModeAndSetupRecord) {
    struct Case {
        int analysis, transient, runMode;
    };
    // The transient flag matters for analysis 3 alone, where it separates run mode 3 from 5; the
    // row {1, 1, 4} shows it being ignored. The values 4 and -1 lie just outside the known range
    // on either side and give 0.
    const Case cases[] = {{0, 0, 1}, {1, 1, 4}, {2, 0, 2}, {3, 1, 3}, {3, 0, 5}, {4, 0, 0}, {-1, 1, 0}};
    for (const Case& k : cases) {
        CTask t;
        t.analysisType = k.analysis;
        t.transient = k.transient;
        t.processType = 4;
        EXPECT_EQ(t.runMode(), k.runMode) << k.analysis << " " << k.transient;
        auto [text, bin] =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? t.writeBinary(f) : t.writeText(f); });
        // The text begins with the bare process type, so the "[PROCESS_TYPE]" label must come from
        // the caller. The binary form has no labels at all and is just two int32, 8 bytes.
        EXPECT_EQ(text, "4\n[RUN_MODE]\n" + std::to_string(k.runMode) + "\n");
        EXPECT_EQ(bin, condtest::Int32(4) + condtest::Int32(k.runMode));
    }
    CTask fresh;
    EXPECT_EQ(testsupport::Text([&](CSetupFile& f) { fresh.writeText(f); }), "0\n[RUN_MODE]\n1\n");
}

// The defaults exercise the selectors too: method 1 picks relaxations 1.8 and 1.6, heat solution
// method 2 picks weighting 30, and the max time step prints 1e10 because it is off.
TEST(SolvCond, FreshSolverControlBlock) {
    CSolvCond c;
    auto [text, bin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
    EXPECT_EQ(text, "[SOLVING_SCHEME](Jacobi=0,SOR=1)\n1\n"
                    "[CONVERGENCE_CRITERIA](Flow,Solid)\n1.000000e-03 1.000000e-02\n"
                    "[MAXIMUM_ITERATION](Flow,Solid)\n100 100\n"
                    "[RELAXATION_FACTOR](Flow,Solid)\n1.800000e+00 1.600000e+00\n"
                    "[INITIAL_TIME_STEP]|VOF|Time_weight_value|Max_time_step\n"
                    "1.000000e+10 9.000000e-01 3.000000e+01 1.000000e+10\n"
                    "[CONVECTION_SCHEME](1:Upwind,0:Central)\n1.000000e+00\n"
                    "[SLIP_FACTOR](default=0.4)\n4.000000e-01\n"
                    "[HEAT_IMPLICITY_FACTOR](0:Explicit,1:Implicit)\n5.000000e-01\n"
                    "[OBSTACLE](default=0)\n0\n");
    // Fifteen four-byte values: 1 method, 2 convergence, 2 iterations, 2 relaxations, 4 on the
    // time step line, then convection, slip, heat hybrid and obstacle.
    EXPECT_EQ(bin.size(), 60u);
    // Labels carry digits and brackets; compare the value lines only.
    std::string values;
    std::istringstream in(text);
    // Digits inside a label, such as "Jacobi=0,SOR=1", would otherwise count as values with no
    // partner in the binary form. getline strips the line break, so it is put back to keep
    // neighbouring numbers apart.
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '[') values += line + "\n";
    EXPECT_TRUE(testsupport::SameValues(values, bin));
}

// Each selector is driven by its own code, so one method can change without disturbing the values
// stored for the others.
TEST(SolvCond, SelectorsPickByMethod) {
    CSolvCond c;
    c.fluidMethod = 0;
    EXPECT_EQ(c.selectedFluidRelaxation(), 0.8f);
    EXPECT_EQ(c.fluidRelaxation[1], 1.8f); // the SOR value is kept
    c.heatSolutionMethod = 0;
    c.timeWeighting[0] = 0.25f;
    EXPECT_EQ(c.selectedTimeWeighting(), 0.25f);
    c.heatSolutionMethod = 17; // damaged project: the hybrid weighting, no read past the array
    EXPECT_EQ(c.selectedTimeWeighting(), 30.0f);
    c.convectionScheme = 0;
    EXPECT_EQ(c.convectionValue(), 0.0f);
    c.convectionScheme = 2;
    c.convectionHybridFactor = 0.7f;
    EXPECT_EQ(c.convectionValue(), 0.7f);
    c.maxTimeStepEnabled = 1;
    c.maxTimeStep = 0.01f;
    // The heat solution method is still 17 here, so the time step line ends with the fallback
    // weighting 30 followed by the enabled limit 0.01.
    const std::string text = testsupport::Text([&](CSetupFile& f) { c.writeText(f); });
    EXPECT_NE(text.find("3.000000e+01 1.000000e-02\n"), std::string::npos) << text;
    // Fluid is on Jacobi (0.8) while heat remains on SOR (1.6), which shows that the two
    // relaxations are chosen independently.
    EXPECT_NE(text.find("(Flow,Solid)\n8.000000e-01 1.600000e+00\n"), std::string::npos) << text;
}

// One table over the project versions: what each version's loader restores.
TEST(SolverConfig, ProjectBlocksOverVersions) {
    struct Version {
        float version;
        long long taskBytes, solvBytes;
        bool groupRead, tailRead, fluidForcedSor;
    };
    // The task block grows from 8 to 16 bytes when group and process type join it, and the solver
    // block from 84 to 96 with its three tail fields. 1.004f and 1.005f already count as having
    // reached their thresholds, whereas 1.007f still falls before its own and is forced to SOR.
    const Version versions[] = {{1.003f, 8, 84, false, false, true}, {1.004f, 16, 84, true, false, true},
                                {1.005f, 16, 96, true, true, true},  {1.007f, 16, 96, true, true, true},
                                {1.008f, 16, 96, true, true, false}, {1.009f, 16, 96, true, true, false},
                                {1.02f, 16, 96, true, true, false}};
    CTask t;
    t.analysisType = 3;
    t.transient = 1;
    t.group = 2;
    t.processType = 7;
    CSolvCond s;
    s.fluidMethod = 0;
    s.slipFactor = -0.5f;
    s.obstacle = 1;
    s.maxTimeStepEnabled = 1;
    s.maxTimeStep = 0.05f;
    s.heatRelaxation[0] = 0.6f;
    s.convectionScheme = 2;
    for (const Version& v : versions) {
        SCOPED_TRACE(v.version);
        testsupport::ZifTemp file("solverconfig");
        // Write the current blocks, then keep only the fields an older version holds.
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return t.save(f) == 1 && s.save(f) == 1; }));
        std::string bytes;
        file.read([&](ZIF_FILE* f) {
            char b[112];
            const std::size_t n = ZifRead(b, 1, sizeof(b), f);
            bytes.assign(b, n);
            return (long long)n;
        });
        ASSERT_EQ(bytes.size(), 112u);
        // The cut works because fields were only appended: an older block is a prefix of the
        // current one. The solver block starts at offset 16, after the full task block; for 1.003
        // the result is 8 + 84 = 92 bytes.
        std::string older = bytes.substr(0, v.taskBytes) + bytes.substr(16, v.solvBytes);
        ASSERT_TRUE(file.write(
            [&](ZIF_FILE* f) { return ZifWrite(older.data(), 1, older.size(), f) == older.size(); }));

        CTask rt;
        // Group 1 and process type 3 differ from both the defaults (0) and the saved values (2 and
        // 7), so a field left alone can be told from one that was read or reset.
        rt.group = 1;
        rt.processType = 3;
        CSolvCond rs;
        rs.obstacle = 0;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) {
            const long long a = rt.load(f, v.version);
            const long long b = rs.load(f, v.version);
            return a < 0 || b < 0 ? -1 : a + b;
        }),
                  v.taskBytes + v.solvBytes);
        EXPECT_EQ(rt.analysisType, 3);
        EXPECT_EQ(rt.transient, 1); // stored in every version: run mode 3 survives a reopen
        EXPECT_EQ(rt.runMode(), 3);
        EXPECT_EQ(rt.group, v.groupRead ? 2 : 1);
        EXPECT_EQ(rt.processType, v.groupRead ? 7 : 3);
        EXPECT_EQ(rs.slipFactor, -0.5f);
        EXPECT_EQ(rs.heatRelaxation[0], 0.6f);
        EXPECT_EQ(rs.convectionScheme, 2);
        EXPECT_EQ(rs.obstacle, v.tailRead ? 1 : 0);
        EXPECT_EQ(rs.maxTimeStep, v.tailRead ? 0.05f : 1e10f);
        // Jacobi (0) was saved, so a 1 here means that the loader replaced the stored method.
        EXPECT_EQ(rs.fluidMethod, v.fluidForcedSor ? 1 : 0);
    }
}

TEST(SolverConfig, ShortBlocksLeaveConditionsUnchanged) {
    testsupport::ZifTemp file("solvershort");
    CSolvCond s;
    s.slipFactor = 0.1f;
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return s.save(f) == 1; }, 0));
    // 90 bytes cover the slip factor, which comes first, but not the whole 96-byte block. The slip
    // factor must still be 0.4 rather than the stored 0.1, so nothing is applied until the block
    // is complete.
    file.truncate(90);
    CSolvCond r;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1);
    EXPECT_EQ(r.slipFactor, 0.4f);
    // 12 of the 16 task bytes remain, enough for an analysis type, yet the preset 2 has to
    // survive.
    file.truncate(12);
    CTask t;
    t.analysisType = 2;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return t.load(f, 1.02f); }), -1);
    EXPECT_EQ(t.analysisType, 2);
}

TEST(SolverConfig, Summaries) {
    CTask t;
    t.analysisType = 3;
    t.transient = 1;
    t.group = 1;
    t.processType = 10;
    const std::string task = SummaryOf([&](CElem* p) { t.addSummary(p); });
    EXPECT_NE(
        task.find("[Task]\nAnalysis Type : Mold Filing Heat/Solidification during and after Filling\n"
                  "Transient : TRUE\nGroup : Metal Mold\nTask Process : Electro Slug Melting Process\n"),
        std::string::npos)
        << task;
    // 10 is the last named process type, so 11 is the first one outside. Unknown codes keep their
    // summary line and leave the value empty.
    t.processType = 11;
    t.analysisType = 9;
    const std::string bad = SummaryOf([&](CElem* p) { t.addSummary(p); });
    EXPECT_NE(bad.find("Analysis Type : \n"), std::string::npos) << bad;
    EXPECT_NE(bad.find("Task Process : \n"), std::string::npos) << bad;

    CSolvCond s;
    std::string solver = SummaryOf([&](CElem* p) { s.addSummary(p); });
    EXPECT_NE(solver.find("[Solver Control]\nSlip Factor : 0.4\nInitial Time Step : 1e+10\n"
                          "Fluid Iteration Method : SOR\nFluid Solver Max Iteration : 100\n"
                          "Heat Solver Max Iteration : 100\nFluid Relaxation Factor : 1.8\n"
                          "Heat Relaxation Factor : 1.6\nFluid Convergence Criterion : 0.001\n"
                          "Heat Convergence Criterion : 0.01\nHeat Hybrid Factor : 0.5\n"
                          "Convection Hybrid Factor : 0.5\nConvection Scheme : Fully Upwind\n"
                          "Treat the Solidified Cell as Obstacle : FALSE\nMax Time Step Enable : FALSE\n"
                          "Max Time Step : 1e+10\n"),
              std::string::npos)
        << solver;
    // With method 5 neither relaxation applies, so that line is dropped instead of showing a wrong
    // number, while the method and scheme lines read "Unknown".
    s.fluidMethod = 5;
    s.convectionScheme = 9;
    solver = SummaryOf([&](CElem* p) { s.addSummary(p); });
    EXPECT_EQ(solver.find("Fluid Relaxation Factor"), std::string::npos);
    EXPECT_NE(solver.find("Fluid Iteration Method : Unknown"), std::string::npos);
    EXPECT_NE(solver.find("Convection Scheme : Unknown"), std::string::npos);
}
