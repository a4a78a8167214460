/*
 * Checks CEndCond in its set-up record (text and binary), its summary line and its project block.
 * The set-up record carries the solver's type number, while the project block must return the
 * model's own, so the same condition shows different codes in the two. A short block must leave
 * the condition as it was.
 */
#include "setup/model/conditions/endcond.h"

#include "common/io/textxml.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

TEST(EndCond, SetupRecordBothForms) {
    CEndCond c;
    auto [text, bin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
    // The solver's numbering: a fresh model ends at full solidification (2), not at a full cavity (1).
    EXPECT_EQ(text, "2 1.000000e+02\n");
    EXPECT_TRUE(testsupport::SameValues(text, bin));
    // Model types 0, 1 and 2 become 1, 2 and 0; type 3 is the same in both numberings.
    const struct {
        int32_t model, solver;
    } types[] = {{0, 1}, {1, 2}, {2, 0}, {3, 3}};
    for (const auto& t : types) {
        c.type = t.model;
        std::tie(text, bin) =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
        // Two characters are enough: each code is one digit, followed by the space of the format.
        EXPECT_EQ(text.substr(0, 2), std::to_string(t.solver) + " ") << t.model;
    }
    c.type = 3;
    c.value = 1e10f; // an unset limit goes out unchanged
    std::tie(text, bin) =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
    EXPECT_EQ(text, "3 1.000000e+10\n");
    EXPECT_TRUE(testsupport::SameValues(text, bin));
}

TEST(EndCond, SummaryTexts) {
    struct Case {
        int type;
        float value;
        const char* text;
    };
    // The codes just outside the known range, 4 and -1, must give an empty text and not a
    // neighbour's label.
    const Case cases[] = {{0, 95, "Filling Rate (95.000000)%"},
                          {1, 100, "Solid Fraction (100.000000)%"},
                          {2, 30, "Time (30.000000) sec."},
                          {3, 550.5f, "Max Temperature (550.500000) C"},
                          {4, 1, ""},
                          {-1, 1, ""}};
    for (const Case& k : cases) {
        CEndCond c;
        c.type = k.type;
        c.value = k.value;
        EXPECT_EQ(c.summaryText(), k.text) << k.type;
    }
    CTextXML root("casting");
    CEndCond().addSummary(&root);
    std::string out;
    CTextXML::WriteText(root.GetChildren().front(), 0, out);
    EXPECT_NE(out.find("[End Condition]"), std::string::npos) << out;
    EXPECT_NE(out.find("Solid Fraction (100.000000)%\n"), std::string::npos) << out;
}

TEST(EndCond, ProjectBlockRoundTripAndShortBlock) {
    testsupport::ZifTemp file("endcond");
    CEndCond c;
    c.type = 2;
    c.value = 42.5f;
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.save(f) == 1; }, 0));
    CEndCond r;
    // Eight bytes: four for the type and four for the value.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), 8);
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.value, 42.5f);
    // Six bytes leave the type whole and cut the value in half. The stored 2 is still readable,
    // yet load must not take it alone, so s keeps 1 and 100.
    file.truncate(6); // a plain file: the block's bytes only
    CEndCond s;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return s.load(f, 1.02f); }), -1);
    EXPECT_EQ(s.type, 1);
    EXPECT_EQ(s.value, 100.0f);
}
