/*
 * Pins the exact output of the low-pressure records: set-up bodies in both forms, project blocks
 * and summaries. The tables run each record through its writers and compare the result with
 * literal text, bytes or sizes. The block tests save to a temporary file, in some cases cut it
 * short, and load into a record whose members are known, so that a field taken can be told from
 * one left alone. The gate list test needs no file, as it only counts pointers.
 */
#include "setup/model/castproc/lowpressure.h"

#include "setup/model/castproc/castproctest.h"

using castproctest::Bin;
using castproctest::BlockBytes;
using castproctest::Form;
using castproctest::SummaryOf;
using testsupport::SameValues;

namespace {

// The three values default to 0, which is enough for types that do not store them.
CBackFlow BackFlow(int type, float up = 0, float down = 0, float delay = 0) {
    CBackFlow b;
    b.type = type;
    b.up = up;
    b.down = down;
    b.delay = delay;
    return b;
}

} // namespace

// Each record's body after its label, in both forms; the binary form must carry the text's
// values in the same order.
TEST(LowPressure, SetupBodies) {
    CBackPressure on;
    on.enable = 1;
    CBackPressure custom;
    custom.enable = 1;
    // A float holds this value exactly, so the text shows 250000.500000 without rounding.
    custom.initialPressure = 250000.5f;
    CBackPressure offCustom; // a pressure set while disabled stays out of the file
    offCustom.initialPressure = 5.0f;
    CIHMng ih;
    // Any address will do as an entry. It only makes the list non-empty, to show that the body is
    // still 0.
    ih.coils.push_back(&ih);
    const struct Case {
        const char* name;
        std::function<void(CSetupFile&, bool)> write;
        std::string text, binary;
    } cases[] = {
        {"fresh back pressure",
         [](CSetupFile& f, bool b) { b ? CBackPressure().writeBinary(f) : CBackPressure().writeText(f); },
         "0\n", Bin().i(0).bytes},
        {"enabled back pressure", [&](CSetupFile& f, bool b) { b ? on.writeBinary(f) : on.writeText(f); },
         "1 101325.000000\n", Bin().i(1).f(101325.0f).bytes},
        {"custom back pressure",
         [&](CSetupFile& f, bool b) { b ? custom.writeBinary(f) : custom.writeText(f); }, "1 250000.500000\n",
         Bin().i(1).f(250000.5f).bytes},
        {"disabled back pressure",
         [&](CSetupFile& f, bool b) { b ? offCustom.writeBinary(f) : offCustom.writeText(f); }, "0\n",
         Bin().i(0).bytes},
        {"fresh back flow",
         [](CSetupFile& f, bool b) { b ? CBackFlow().writeBinary(f) : CBackFlow().writeText(f); }, "0\n",
         Bin().i(0).bytes},
        {"controlled back flow",
         [](CSetupFile& f, bool b) {
             // up, down and delay are set to show that neither form carries them, even for type 2.
             const CBackFlow c = BackFlow(2, 1, 2, 3);
             b ? c.writeBinary(f) : c.writeText(f);
         },
         "2\n", Bin().i(2).bytes},
        {"induction heating with entries",
         [&](CSetupFile& f, bool b) { b ? ih.writeBinary(f) : ih.writeText(f); }, "0\n", Bin().i(0).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [text, binary] = condtest::BothForms(c.write);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(binary, c.binary);
        // The literals above are typed separately for each form, so this check ties the two
        // outputs to each other.
        EXPECT_TRUE(SameValues(text, binary));
    }
    EXPECT_STREQ(CBackFlow::kSection, "[BACK_FLOW_AT_GATE]");
    EXPECT_STREQ(CBackPressure::kSection, "[BACK_PRESSURE]");
    EXPECT_STREQ(CIHMng::kSection, "[INDUCTION_HEATING]");
}

// One table over records and file versions: what a block holds, what a reader of that
// version takes from it, and that the record read back writes the same set-up forms.
TEST(LowPressure, BackFlowRecordOverVersions) {
    // The sizes follow from the type: 4 bytes for the type alone, and 4 + 3 * 4 = 16 for type 2.
    // The version affects only the load, which refuses what is below 1.007 and accepts 1.007
    // itself.
    const struct Case {
        CBackFlow saved;
        float version;
        std::size_t bytes; // what save leaves in the file
        long long read;    // what load returns
        bool taken;        // the reader took the values
    } cases[] = {
        {BackFlow(0), 1.02f, 4, 4, true},
        {BackFlow(1, 5, 6, 7), 1.02f, 4, 4, true}, // only type 2 stores its values
        {BackFlow(2, 0.5f, 0.25f, 3.5f), 1.02f, 16, 16, true},
        {BackFlow(2, 0.5f, 0.25f, 3.5f), 1.007f, 16, 16, true},
        {BackFlow(2, 0.5f, 0.25f, 3.5f), 1.006f, 16, 0, false}, // older files have no record
        {BackFlow(2, 0.5f, 0.25f, 3.5f), 1.005f, 16, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.saved.type << " version " << c.version);
        EXPECT_EQ(BlockBytes([&](ZIF_FILE* f) { return c.saved.save(f) == 1; }).size(), c.bytes);
        testsupport::ZifTemp file("backflow");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.saved.save(f) == 1; }));
        // Type 3 and the 9s appear in no saved record, so each member shows whether load replaced
        // it.
        CBackFlow r = BackFlow(3, 9, 9, 9);
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, c.version); }), c.read);
        // Without a record nothing is restored, so the comparisons with the saved values are
        // skipped.
        if (!c.taken) {
            EXPECT_EQ(r.type, 3);
            continue;
        }
        EXPECT_EQ(r.type, c.saved.type);
        if (c.saved.type == CBackFlow::kControlled) {
            EXPECT_EQ(r.up, c.saved.up);
            EXPECT_EQ(r.down, c.saved.down);
            EXPECT_EQ(r.delay, c.saved.delay);
        } else {
            // The second row was saved with up at 5, but a type 1 block leaves it out, so r still
            // has its 9.
            EXPECT_EQ(r.up, 9.0f); // not in the block: kept
        }
        // Both outputs agree even where up, down and delay differ, because the body is the type
        // alone and the summary lists the three just for type 2.
        EXPECT_EQ(Form([&](CSetupFile& f) { r.writeText(f); }),
                  Form([&](CSetupFile& f) { c.saved.writeText(f); }));
        EXPECT_EQ(SummaryOf([&](CElem* p) { r.addSummary(p); }),
                  SummaryOf([&](CElem* p) { c.saved.addSummary(p); }));
    }
}

TEST(LowPressure, ShortBlocksLeaveRecordsUnchanged) {
    testsupport::ZifTemp file("lowpressure_short");
    ASSERT_TRUE(file.write([](ZIF_FILE* f) { return BackFlow(2, 1, 2, 3).save(f) == 1; }, 0));
    // A whole block takes 16 bytes. Whatever load could still read from the 10 that are left must
    // not reach r.
    file.truncate(10); // type 2 announces three values; only a part of them is there
    CBackFlow r = BackFlow(1, 4, 4, 4);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1);
    EXPECT_EQ(r.type, 1);
    EXPECT_EQ(r.up, 4.0f);

    CBackPressure p;
    p.enable = 1;
    p.initialPressure = 2e5f;
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return p.save(f) == 1; }, 0));
    CBackPressure back;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f); }), 8);
    EXPECT_EQ(back.enable, 1);
    EXPECT_EQ(back.initialPressure, 2e5f);
    // A whole block takes 8 bytes, so both fields cannot fit in 6. The saved enable of 1 must not
    // be stored without its pressure: fresh keeps 0 and 101325.
    file.truncate(6);
    CBackPressure fresh;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return fresh.load(f); }), -1);
    EXPECT_EQ(fresh.enable, 0);
    EXPECT_EQ(fresh.initialPressure, 101325.0f);
}

TEST(LowPressure, Summaries) {
    // The 5, 6 and 7 stay out of the summary, since type 1 does not use them.
    EXPECT_EQ(SummaryOf([](CElem* p) { BackFlow(1, 5, 6, 7).addSummary(p); }), "\n[Back Flow]\nType : 1\n");
    EXPECT_EQ(SummaryOf([](CElem* p) { BackFlow(2, 0.5f, 1, 2.25f).addSummary(p); }),
              "\n[Back Flow]\nType : 2\nUp : 0.5\nDown : 1\nDelay : 2.25\n");
    CBackPressure p;
    EXPECT_EQ(SummaryOf([&](CElem* e) { p.addSummary(e); }),
              "\n[Back Pressure]\nEnable : FALSE\nInitial Pressure : 101325\n");
    p.enable = 2; // only 1 reads as on
    EXPECT_NE(SummaryOf([&](CElem* e) { p.addSummary(e); }).find("Enable : FALSE"), std::string::npos);
    p.enable = 1;
    EXPECT_NE(SummaryOf([&](CElem* e) { p.addSummary(e); }).find("Enable : TRUE"), std::string::npos);
}

TEST(LowPressure, GateListIsNotOwnedAndSkipsNull) {
    CLPDC lp;
    EXPECT_EQ(lp.backFlow.type, 0);
    auto* gate = reinterpret_cast<CGateObj*>(&lp); // any address: the record never dereferences it
    lp.addGate(gate);
    lp.addGate(nullptr);
    // Two adds leave one entry, because addGate drops null.
    EXPECT_EQ(lp.gates.size(), 1u);
    lp.clearGates();
    EXPECT_TRUE(lp.gates.empty());
}
