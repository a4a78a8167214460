/*
 * These tests pin the table of condition kinds, the key and element lookups of CConditionSet, the
 * generic section writer, and the XML and section output of a whole set. Expected text, bytes and
 * child names are spelled out literally, so a change of order, spelling or default shows up as a
 * failure. Round trips write one set through a file and read a second, freshly built set from it.
 * Section tests run the same write once as text and once as binary, then compare both results.
 */
#include "setup/model/conditions/condition.h"

#include "setup/model/conditions/conditionsection.h"
#include "setup/model/conditions/conditionset.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

#include <set>

using condtest::Attr;
using condtest::BothForms;

namespace {

// A keyed condition of a kind the generic writer does not know.
class CStrayCondition : public CCondition {
public:
    // The key is free text here, so a stray object can carry the key of a real kind while being of
    // another class. That is the case the checked downcast in WriteConditionSection has to catch.
    explicit CStrayCondition(const char* key) : CCondition(key) {}
};

} // namespace

// Both lookups must return the address of the very row being visited, not merely an equal one. If
// two rows shared a key, the set insertion would fail, and a lookup could match only one of the
// two rows.
TEST(ConditionKinds, TableKeysAndElementsAreUniqueAndFound) {
    int count = 0;
    const ConditionKindInfo* kinds = ConditionKinds(&count);
    // The count is exact, so adding or removing a table row means changing it here. The assertion
    // is fatal because the loop below relies on count to stay inside the table.
    ASSERT_EQ(count, 29);
    std::set<std::string> keys, elements;
    for (int i = 0; i < count; ++i) {
        // Rows without a key are skipped; they can be reached through their element only.
        if (kinds[i].key != nullptr) {
            EXPECT_TRUE(keys.insert(kinds[i].key).second) << kinds[i].key;
            EXPECT_EQ(FindConditionKind(kinds[i].key), &kinds[i]);
        }
        // Both element slots of a row are visited, and either may be null. Uniqueness is checked
        // across the whole table, so two kinds cannot claim one element.
        for (const char* e : kinds[i].xmlElements)
            if (e != nullptr) {
                EXPECT_TRUE(elements.insert(e).second) << e;
                EXPECT_EQ(FindConditionKindByElement(e), &kinds[i]);
            }
    }
    // The additional-pouring key is spelled without the first I; its element with it.
    EXPECT_STREQ(FindConditionKind("ADDTIONAL_POURING")->className, "CAdvPouring");
    EXPECT_EQ(FindConditionKind("ADDITIONAL_POURING"), nullptr);
    EXPECT_STREQ(FindConditionKindByElement("ADDITIONAL_POURING")->key, "ADDTIONAL_POURING");
    EXPECT_STREQ(FindConditionKindByElement("EXOTHERMIC")->key, "LARGE_CASTING");
    EXPECT_STREQ(FindConditionKindByElement("OUTPUT_CONDITION")->key, "OUTPUT");
    EXPECT_EQ(FindConditionKindByElement("GAS_ENTRAPMENT")->key, nullptr); // a plain record
    EXPECT_EQ(FindConditionKind("core_gas"), nullptr);                     // case-sensitive
    EXPECT_TRUE(FindConditionKindByElement("MISRUN")->xmlOnlyWhenEnabled);
}

// Checks that the set and the table agree: each key the set answers to must also have a table row,
// while a table row alone does not make a key findable in the set.
TEST(ConditionSet, FindsOnlyBuiltKindsByKeyAndElement) {
    CConditionSet set;
    for (const char* key : {"AIR_IN_CAST", "CHILL_TRACING", "MISRUN", "MOLD_EROSION", "CORE_GAS", "ENDING",
                            "ANALYSIS_TYPE", "SOLVER_CONFIGURATION", "OUTPUT"}) {
        pre::ICondition* c = set.findByKey(key);
        // Fatal, because the checks that follow dereference the pointer.
        ASSERT_NE(c, nullptr) << key;
        EXPECT_EQ(c->getName(), key);
        EXPECT_NE(FindConditionKind(key), nullptr) << key;
        // The reserved slots answer as the base does.
        EXPECT_EQ(c->reserved2(), 0);
        EXPECT_FALSE(c->reserved3());
        EXPECT_EQ(c->reserved8(), 0);
    }
    // The set holds two COutputCond objects. Only the result output is in the key lookup; the
    // intermediate output is reached through its XML element or as a member.
    EXPECT_EQ(set.findByKey("OUTPUT"), &set.resultOutput);
    // Kinds of the table without a class here are not registered.
    for (const char* key : {"CAST_IRON", "ADDTIONAL_POURING", "LARGE_CASTING", "Core_Gas", ""})
        EXPECT_EQ(set.findByKey(key), nullptr) << key;
    EXPECT_TRUE(set.knowsElement("DIRECTIONAL_SOLIDIFICATION"));
    EXPECT_FALSE(set.knowsElement("CAST_IRON"));
}

// Covers the three outcomes of WriteConditionSection: nothing written with 0 returned, a section
// in the set-up file, and an element in the set-up XML with an empty set-up file.
TEST(ConditionSet, GenericSectionWriterByKey) {
    CConditionSet set;
    CStrayCondition stray("NOT_A_CONDITION"), castIron("CAST_IRON"), lookalike("MOLD_EROSION");
    for (bool binary : {false, true}) {
        testsupport::Capture c;
        // Unknown keys, a known key whose class is not built, and a condition that carries a
        // known key but is of another class write nothing.
        EXPECT_EQ(WriteConditionSection(&stray, c.file(), binary, nullptr), 0);
        EXPECT_EQ(WriteConditionSection(&castIron, c.file(), binary, nullptr), 0);
        // The key comparison succeeds here and the downcast fails. The writer tests the cast
        // before it prints the label, so not even "[MOLD_EROSION]" may appear in the text form.
        EXPECT_EQ(WriteConditionSection(&lookalike, c.file(), binary, nullptr), 0);
        EXPECT_EQ(WriteConditionSection(nullptr, c.file(), binary, nullptr), 0);
        EXPECT_EQ(c.str(), "");
    }
    // A disabled mould erosion: the label and "0", one int32 0 in binary.
    auto [text, bin] =
        BothForms([&](CSetupFile& f, bool b) { WriteConditionSection(&set.moldErosion, f, b, nullptr); });
    EXPECT_EQ(text, "[MOLD_EROSION]\n0\n");
    // The label belongs to the text form alone, so the binary form is just the four bytes of the
    // integer.
    EXPECT_EQ(bin, condtest::Int32(0));
    // Core gas and air go to the set-up XML only.
    CElem root("SETUP");
    testsupport::Capture c;
    // The return value 1 means the condition was recognised, although the set-up file receives
    // nothing. The binary flag makes no difference for these two kinds, which is why one call
    // passes true and the other false.
    EXPECT_EQ(WriteConditionSection(&set.coreGas, c.file(), true, &root), 1);
    EXPECT_EQ(WriteConditionSection(&set.air, c.file(), false, &root), 1);
    EXPECT_EQ(c.str(), "");
    // Children appear in call order, core gas before air, since each writer appends to the parent
    // it is given.
    EXPECT_EQ(condtest::ChildNames(&root), (std::vector<std::string>{"CORE_GAS", "AIR_IN_CAST"}));
}

// One or more members of each XML condition are set, so a reader that is not registered, or is
// bound to the wrong member, shows up in the second set.
TEST(ConditionSet, ConditionXmlRoundTripThroughFile) {
    CConditionSet a;
    a.air.airTemperature = 40.5f;
    a.chill.enable = 1;
    a.gasEntrapment.criticalPressure = 5e4f;
    a.misrun.enable = true;
    a.moldErosion.enable = true;
    a.dirSolid.direction = 5;
    a.dirSolid.heatingEntities = {3, 7};
    a.coreGas.coreEntities = {2};
    a.coreGas.porosity = 0.45f;
    a.intermediateOutput.lists[2] = {1.5f};
    CElem root("CONDITION");
    // All eight conditions count here because misrun is enabled; a model with misrun off gives
    // seven elements, as the fresh-model test below lists.
    EXPECT_EQ(a.writeXml(&root), 8);
    auto back = condtest::ThroughFile(root);

    CConditionSet b;
    EXPECT_EQ(b.readXml(back.get()), 8);
    // Floats are compared exactly, so the text in the file must carry enough digits to restore the
    // same float.
    EXPECT_EQ(b.air.airTemperature, 40.5f);
    EXPECT_EQ(b.chill.enable, 1);
    EXPECT_EQ(b.gasEntrapment.criticalPressure, 5e4f);
    EXPECT_TRUE(b.misrun.enable);
    EXPECT_TRUE(b.moldErosion.enable);
    EXPECT_EQ(b.dirSolid.direction, 5);
    EXPECT_EQ(b.dirSolid.heatingEntities, (std::vector<int>{3, 7}));
    EXPECT_EQ(b.coreGas.coreEntities, (std::vector<int>{2}));
    EXPECT_EQ(b.coreGas.porosity, 0.45f);
    EXPECT_EQ(b.intermediateOutput.lists[2], (std::vector<float>{1.5f}));
}

// Reads a stored file into a fresh set. Values named in the file must replace the defaults, and
// values the file leaves out must keep them.
TEST(ConditionSet, ReadsStoredFileAndIgnoresUnknownElements) {
    std::unique_ptr<CElem> root(CElem::Load(TN_TESTDATA_DIR "/condition.xml"));
    // Fatal, so a file that cannot be loaded stops the test before root is used.
    ASSERT_NE(root, nullptr);
    CConditionSet set;
    EXPECT_EQ(set.readXml(root.get()), 8); // CAST_IRON and FOO are not ours
    EXPECT_EQ(set.air.enable, 0);
    EXPECT_EQ(set.air.calculateTemperature, 1); // "7" is stored as 1
    EXPECT_EQ(set.air.airTemperature, 30.0f);
    EXPECT_EQ(set.chill.criticalGap, 0.25f);
    EXPECT_EQ(set.chill.solidificationToFilm, 0.3f); // absent: unchanged
    EXPECT_EQ(set.gasEntrapment.enable, 1);
    EXPECT_EQ(set.gasEntrapment.c0, 0.7f);
    EXPECT_TRUE(set.misrun.enable);
    EXPECT_TRUE(set.moldErosion.enable);
    EXPECT_TRUE(set.dirSolid.enable);
    EXPECT_EQ(set.dirSolid.moveMode, 1);
    EXPECT_FALSE(set.dirSolid.velocityConstant);
    EXPECT_EQ(set.dirSolid.velocity.values.size(), 2u);
    EXPECT_EQ(set.dirSolid.heatingEntities, (std::vector<int>{4, 9}));
    EXPECT_EQ(set.coreGas.enable, 1);
    EXPECT_EQ(set.coreGas.coreEntities, (std::vector<int>{5, 6}));
    EXPECT_EQ(set.coreGas.ventingEntities, (std::vector<int>{2}));
    EXPECT_EQ(set.coreGas.bindingEnergy, 30000.0f);
    EXPECT_EQ(set.intermediateOutput.intermediate, 0);
    EXPECT_EQ(set.intermediateOutput.lists[0], (std::vector<float>{20, 10})); // file order, not sorted
    EXPECT_TRUE(set.intermediateOutput.lists[1].empty());
    // Missed on reading, kept from the constructor.
    EXPECT_EQ(set.resultOutput.lists[0].size(), 10u);
}

// Fixes which elements a fresh model writes and in what order. The order differs between the two
// files: the condition XML starts with air, the set-up XML with gas entrapment.
TEST(ConditionSet, FreshModelWritesEveryElementWithDefaults) {
    CConditionSet set;
    CElem cond("CONDITION"), setup("SETUP");
    set.writeXml(&cond);
    set.writeSetupXml(&setup);
    // Misrun is off: no element in either file; mould erosion only in the condition XML.
    EXPECT_EQ(condtest::ChildNames(&cond),
              (std::vector<std::string>{"AIR_IN_CAST", "CHILL_TRACING", "GAS_ENTRAPMENT", "MOLD_EROSION",
                                        "DIRECTIONAL_SOLIDIFICATION", "CORE_GAS", "OUTPUT_CONDITION"}));
    // Mould erosion is missing because writeSetupXml does not call its writer; its set-up data
    // goes out through the section writer instead.
    EXPECT_EQ(condtest::ChildNames(&setup),
              (std::vector<std::string>{"GAS_ENTRAPMENT", "AIR_IN_CAST", "CHILL_TRACING",
                                        "DIRECTIONAL_SOLIDIFICATION", "CORE_GAS", "OUTPUT_CONDITION"}));
    EXPECT_EQ(Attr(cond.FindChild("CHILL_TRACING"), "ENABLE"), "0");
    EXPECT_EQ(Attr(cond.FindChild("AIR_IN_CAST"), "ENABLE"), "1");
}

// Every condition exists from the start: the sections of a fresh model come out with the
// constructors' defaults, in text and binary alike.
TEST(ConditionSet, FreshModelWritesEverySectionInBothForms) {
    CConditionSet set;
    // The process type and end condition labels are written here by the caller, and only in text
    // form. The other labels come out of the writers themselves, so adding one here would print it
    // twice.
    auto write = [&](CSetupFile& f, bool b) {
        if (!b) f.text("[PROCESS_TYPE]\n");
        b ? set.task.writeBinary(f) : set.task.writeText(f);
        b ? set.solvCond.writeBinary(f) : set.solvCond.writeText(f);
        if (!b) f.text("[END_CONDITION]\n");
        b ? set.endCond.writeBinary(f) : set.endCond.writeText(f);
        b ? set.resultOutput.writeBinary(f) : set.resultOutput.writeText(f);
        WriteConditionSection(&set.moldErosion, f, b, nullptr);
    };
    auto [text, bin] = BothForms(write);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The whole text is printed on failure.
    EXPECT_EQ(text.rfind("[PROCESS_TYPE]\n0\n[RUN_MODE]\n1\n[SOLVING_SCHEME]", 0), 0u) << text;
    EXPECT_NE(text.find("[END_CONDITION]\n2 1.000000e+02\n[OUTPUT_FILLING]\n10\n5.000000e+00\n"),
              std::string::npos);
    EXPECT_NE(text.find("[OUTPUT_TIME]\n0\n[MOLD_EROSION]\n0\n"), std::string::npos);
    // Drops the label lines, since the binary form has none, and keeps the value lines. getline
    // removes the line break, so it is put back to keep the values of neighbouring lines apart.
    std::string values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line[0] != '[') values += line + "\n";
    EXPECT_TRUE(testsupport::SameValues(values, bin));
    // The terms follow the write calls: task 2, solver 15, end condition 2, result output 23,
    // mould erosion 1. That is 43 values of four bytes, 172 bytes in all.
    EXPECT_EQ(bin.size(), 4u * (2 + 15 + 2 + 23 + 1));
}
