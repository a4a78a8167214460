/*
 * Checks what the shrinkage and oxide inclusion models write for the solver, store in a project
 * and show in the summary. Tables of cases run the same model through run modes, enable flags or
 * project versions and compare the text with literals, then the binary with the text or with bytes
 * built by Bin. Storage tests go through a temporary container file and also feed it shortened
 * blocks, after which the receiving object must be as it was before the load.
 */
#include "setup/model/castproc/shrinkage.h"

#include "setup/model/values/blockio.h"
#include "setup/model/castproc/castproctest.h"
#include "setup/model/conditions/solverconfig.h"

using castproctest::Bin;
using castproctest::BlockBytes;
using castproctest::Form;
using castproctest::SummaryOf;
using testsupport::SameValues;

namespace {

CShrinkageMdl Shrinkage(int mode, float fraction) {
    CShrinkageMdl m;
    m.mode = mode;
    m.criticalFraction = fraction;
    return m;
}

// An oxide model with a temperature table for the amount, so that the table and the
// constant Phi1 record are told apart.
CSurfaceDefect Oxide(int enable) {
    CSurfaceDefect d;
    d.enable = enable;
    d.phi1 = 0.75f;
    // The amounts 0.5 and 2.0 differ from Phi1 = 0.75, and the record begins with dependency 3 and
    // row count 2 where a constant one begins with "0 1".
    d.amount.setTable(3, CSurfaceDefect::kAmountQuantity, {{600.0f, 0.5f}, {700.0f, 2.0f}});
    return d;
}

// The run mode of an analysis as the set-up writer takes it from the task.
int RunMode(int analysisType, int transient = 0) {
    // The analysis type and the run mode are different codes: type 1 gives run mode 4 and type 0
    // gives run mode 1. The case tables therefore go through this helper.
    CTask t;
    t.analysisType = analysisType;
    t.transient = transient;
    return t.runMode();
}

std::string InputText(const CInput& in) {
    return Form([&](CSetupFile& f) { in.writeText(f); });
}

// The labels are spelled out here instead of being taken from the class, so a change to the class
// constant makes the tests fail.
const std::string kShrinkLabel = "[SHRINKAGE](0:OFF,1:ON,2:Gravity_Shrinkage_Off)\n";
const std::string kAuxLabel = "[OXIDE_INCLUDION_TRACKING_AUX]\n";

} // namespace

TEST(Shrinkage, SetupSection) {
    const struct Case {
        int mode;
        float fraction;
        const char* line;
        float written;
    } cases[] = {{0, 0.3f, "0 5.000000e-01\n", 0.5f}, // off: always 0.5
                 {1, 0.4f, "1 4.000000e-01\n", 0.4f},
                 {2, 0.65f, "2 6.500000e-01\n", 0.65f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const CShrinkageMdl m = Shrinkage(c.mode, c.fraction);
        auto [text, binary] =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? m.writeBinary(f) : m.writeText(f); });
        EXPECT_EQ(text, kShrinkLabel + c.line);
        EXPECT_EQ(binary, Bin().i(c.mode).f(c.written).bytes);
        // The label is cut off first because the binary form does not contain it.
        EXPECT_TRUE(SameValues(text.substr(kShrinkLabel.size()), binary));
    }
}

TEST(Shrinkage, ProjectBlockAndSummary) {
    CShrinkageMdl m = Shrinkage(2, 0.45f);
    m.word1 = 11;
    m.word2 = 22;
    m.word3 = 33; // never stored
    m.word4 = 44;
    const std::string bytes = BlockBytes([&](ZIF_FILE* f) { return m.save(f) == 1; });
    // The order in the block is not the order of the members: the mode comes first and the
    // fraction lies between word1 and word2. The values 33 and 44 are replaced by zeros.
    EXPECT_EQ(bytes, Bin().i(2).i(11).f(0.45f).i(22).i(0).i(0).bytes);

    testsupport::ZifTemp file("shrinkage");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.save(f) == 1; }));
    CShrinkageMdl r;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f); }), 24);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.word1, 11);
    EXPECT_EQ(r.word2, 22);
    EXPECT_EQ(r.word3, 0);
    EXPECT_EQ(r.criticalFraction, 0.45f);

    // Twenty bytes lack just the last word, which save writes as zero. The block is rejected even
    // so, and the mode 1 and fraction 0.7 set beforehand show that nothing was taken over.
    ASSERT_TRUE(castproctest::WriteRaw(file, bytes.substr(0, 20), 0));
    CShrinkageMdl s = Shrinkage(1, 0.7f);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return s.load(f); }), -1);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.criticalFraction, 0.7f);

    EXPECT_EQ(SummaryOf([&](CElem* p) { m.addSummary(p); }),
              "\n[Shrinkage Model]\nMode : 2\nParamFs : 0.45\n");
    // Building the summary has cleared both words in the model itself, which is why m is not const
    // here.
    EXPECT_EQ(m.word3, 0);
    EXPECT_EQ(m.word4, 0);
}

// One table over run modes and the enable flag.
TEST(OxideInclusion, TrackingRecordByRunMode) {
    CInput constant;
    constant.setConstant(0.75f);
    constant.quantity = 25;
    const std::string phiRecord = InputText(constant);
    const std::string amountRecord = InputText(Oxide(1).amount);
    // These two checks make sure that the expected records really differ. If they were equal, the
    // table could not tell whether Phi1 or the amount was written.
    ASSERT_EQ(phiRecord, "0 1 1e+10 7.500000e-01\n");
    ASSERT_EQ(amountRecord.substr(0, 4), "3 2 ");
    const struct Case {
        const char* name;
        int runMode;
        int enable;
        std::string text;
    } cases[] = {
        {"heat only, enabled", RunMode(1), 1, "0\n"},
        {"filling only, enabled", RunMode(0), 1, "1\n0.750000\n" + phiRecord + "1 2.500000\n"},
        {"filling with heat, enabled", RunMode(2), 1, "1\n0.750000\n" + amountRecord + "1 2.500000\n"},
        {"solidification, enabled", RunMode(3), 1, "1\n0.750000\n" + amountRecord + "1 2.500000\n"},
        {"transient solidification, enabled", RunMode(3, 1), 1,
         "1\n0.750000\n" + amountRecord + "1 2.500000\n"},
        {"filling only, disabled", RunMode(0), 0, "0\n"},
        {"solidification, disabled", RunMode(3), 0, "0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model is made for each case, with output settings 7 and 9.0 that must not
        // appear, as the expected text ends in "1 2.500000".
        CSurfaceDefect d = Oxide(c.enable);
        d.outputType = 7; // stored values never reach the record: the solver's are fixed
        d.outputInterval = 9.0f;
        auto [text, binary] = condtest::BothForms(
            [&](CSetupFile& f, bool b) { b ? d.writeBinary(f, c.runMode) : d.writeText(f, c.runMode); });
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(SameValues(text, binary));
    }
    // Pins the two codes for which the writers have special branches. If the task returned other
    // codes, the first two cases would no longer reach them.
    EXPECT_EQ(RunMode(1), 4);
    EXPECT_EQ(RunMode(0), 1);
}

TEST(OxideInclusion, AuxiliarySection) {
    CSurfaceDefect d;
    // The first value keeps its default 0.001, so the two differ and an exchange would be noticed.
    d.aux[1] = 0.002f;
    const struct Case {
        int enable;
        std::string text, binary;
    } cases[] = {{1, kAuxLabel + "1 0.001000 0.002000\n0\n", Bin().i(1).f(0.001f).f(0.002f).i(0).bytes},
                 {0, kAuxLabel + "0\n0\n", Bin().i(0).i(0).bytes}};
    for (const Case& c : cases) {
        d.enable = c.enable;
        auto [text, binary] =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? d.writeAuxBinary(f) : d.writeAuxText(f); });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(binary, c.binary);
    }
}

// One table over project versions: what is stored, what is read, and that the model read
// back writes the same set-up record and summary.
TEST(OxideInclusion, ProjectBlockOverVersions) {
    CSurfaceDefect saved = Oxide(1);
    saved.outputType = 3;
    saved.outputInterval = 4.5f;
    // Assigning a CInput leaves the target's cyclic fields alone, so load has to copy them
    // separately; values other than the defaults reveal whether it does.
    saved.amount.cyclic = 1;
    saved.amount.cyclicNumber = 5;
    const struct Case {
        float version;
        // Versions below 1.02 store nothing. At 1.02 the block has 8 bytes for the flag and Phi1,
        // 44 for the amount and 8 for the output settings, 60 in total.
        std::size_t bytes; // the block's size in the file
    } cases[] = {{1.009f, 0}, {1.01f, 0}, {1.02f, 8 + (12 + 16 + 4 + 12) + 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(BlockBytes([&](ZIF_FILE* f) { return saved.save(f, c.version) == 1; }).size(), c.bytes);
        testsupport::ZifTemp file("oxide");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) {
            // The marker 55 follows the block directly. For an older version it is the first thing
            // in the file, so load must not touch the stream at all.
            BlockWriter after(f);
            const bool ok = saved.save(f, c.version) == 1;
            after.i32(55);
            return ok && after.ok();
        }));
        CSurfaceDefect r;
        int32_t next = 0;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) {
            const long long n = r.load(f, c.version);
            next = BlockReader(f).i32();
            return n;
        }),
                  static_cast<long long>(c.bytes));
        EXPECT_EQ(next, 55);
        EXPECT_EQ(r.loaded, 1); // every load marks the model
        if (c.bytes == 0) {
            // An older project leaves the defaults in place, although the saved model was enabled
            // and had a table.
            EXPECT_EQ(r.enable, 0);
            EXPECT_EQ(InputText(r.amount), InputText(CSurfaceDefect().amount));
            continue;
        }
        // The output settings are compared one by one because the set-up record does not show the
        // stored values.
        EXPECT_EQ(r.outputType, 3);
        EXPECT_EQ(r.outputInterval, 4.5f);
        EXPECT_EQ(r.amount.cyclic, 1);
        EXPECT_EQ(r.amount.cyclicNumber, 5);
        // The 3 is passed as a run mode, not an analysis type. It is neither 1 nor 4, so the
        // stored amount table is written and compared.
        EXPECT_EQ(Form([&](CSetupFile& f) { r.writeText(f, 3); }),
                  Form([&](CSetupFile& f) { saved.writeText(f, 3); }));
        EXPECT_EQ(SummaryOf([&](CElem* p) { r.addSummary(p, c.version); }),
                  SummaryOf([&](CElem* p) { saved.addSummary(p, c.version); }));
    }
}

TEST(OxideInclusion, DamagedBlockLeavesModelUnchanged) {
    const CSurfaceDefect saved = Oxide(1);
    const std::string bytes = BlockBytes([&](ZIF_FILE* f) { return saved.save(f, 1.02f) == 1; });
    // The cuts hit the three stages of load: 6 ends inside the 8 leading bytes, 20 inside the
    // amount's block, and the last inside the output interval. In that last case the flag, Phi1
    // and the table have been read in full and must still be dropped.
    for (std::size_t cut : {std::size_t{6}, std::size_t{20}, bytes.size() - 2}) {
        SCOPED_TRACE(cut);
        testsupport::ZifTemp file("oxide_short");
        ASSERT_TRUE(castproctest::WriteRaw(file, bytes.substr(0, cut)));
        CSurfaceDefect r;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1);
        EXPECT_EQ(r.loaded, 0);
        EXPECT_EQ(r.enable, 0);
        EXPECT_EQ(r.phi1, 1.0f);
        EXPECT_EQ(InputText(r.amount), InputText(CSurfaceDefect().amount));
    }
}

TEST(OxideInclusion, DefaultsAndSummary) {
    CSurfaceDefect d;
    EXPECT_EQ(d.getName(), "OXIDE_INCLUSION_MODEL");
    EXPECT_EQ(InputText(d.amount), "0 1 1e+10 1.000000e+00\n");
    EXPECT_EQ(d.amount.dependency, -1);
    EXPECT_EQ(d.amount.quantity, 25);
    // Before version 1.02 the summary has the heading but no lines below it.
    EXPECT_EQ(SummaryOf([&](CElem* p) { d.addSummary(p, 1.01f); }), "\n[Surface Defect]\n");
    d.enable = 1;
    // The amount is added before the output settings, yet its element is printed after them,
    // indented one level. The 92 characters compared end right after the "[Input]" line.
    const std::string s = SummaryOf([&](CElem* p) { d.addSummary(p, 1.02f); });
    // The section's own lines come first, its Input element below them.
    EXPECT_EQ(s.substr(0, 92), "\n[Surface Defect]\nEnable : TRUE\nPhi1 : 1\nOutput Type : 1\n"
                               "Output Interval : 2.5\n\n    [Input]\n")
        << s;
}
