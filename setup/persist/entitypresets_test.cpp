/*
 * Checks the preset tree from four sides: round trip through a file under two locales, the exact
 * written text, the reader's handling of absent, malformed and repeated input, and the in-memory
 * operations assign and renumber. FillTwoCycles builds the shared sample, and Saved turns a
 * condition into text so that two of them can be compared as strings. ExpectSameProperty compares
 * field by field where equal text would not be proof enough.
 */
#include "setup/persist/entitypresets.h"

#include "common/io/xmlelem.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Takes ownership of the parsed tree. A parse failure is recorded but null is still returned, so
// the caller has to assert before using it.
std::unique_ptr<CElem> Parse(std::string_view xml) {
    std::unique_ptr<CElem> e(CElem::LoadFromString(xml));
    EXPECT_TRUE(e != nullptr) << xml;
    return e;
}

// Saves under a throwaway root, so equal strings mean that both conditions write the same content.
std::string Saved(const CEntityPresetCondition& c) {
    CElem root("CONDITIONS");
    c.writeXml(&root);
    std::string xml;
    EXPECT_TRUE(root.SaveToString(xml));
    return xml;
}

std::unique_ptr<CPropHTC> Htc(int neighbour, bool constant, float value, int dependency,
                              std::vector<Float2> table) {
    auto h = std::make_unique<CPropHTC>();
    h->neighbourId = neighbour;
    h->constant = constant;
    h->value = value;
    h->dependency = dependency;
    h->table = std::move(table);
    return h;
}

// Two cycles: HTCs over time and over temperature, constants, dynamic temperatures. The
// VALUE attributes need every digit of a float32; table rows are "%g" (six digits) by format.
void FillTwoCycles(CEntityPresetCondition& c) {
    c.enable = true;
    for (int n = 1; n <= 2; ++n) {
        auto cycle = std::make_unique<CEntityPresetCycle>();
        cycle->cycleNo = n;
        // Cycle 1 gets type 0 and cycle 2 type 1, so a reader that ignored HT_TYPE would show up
        // in the second cycle.
        cycle->htType = n - 1;
        auto p = std::make_unique<CEntityPreset>();
        p->entityId = 2;
        p->hasInitTemp = true;
        p->initTemp.value = 250.1f + 0.1f * float(n);
        // The table numbers have at most six significant digits, so "%g" loses nothing and the
        // points can be compared exactly after reading. The last row forces exponent notation at
        // both ends of the range; 3.4e38 lies just below the largest float.
        p->htcs.push_back(Htc(3, false, 0, 1, {{0, 1500.3f}, {10.7f, 1200}, {1e-7f, 3.4e38f}}));
        p->htcs.push_back(Htc(4, false, 0, 2, {{200, 800}, {600.25f, 450.125f}}));
        // The table is left empty on purpose: a constant writes no TABLE, so points given here
        // would be missing after the round trip.
        p->htcs.push_back(Htc(5, true, 0.1f, 1, {}));
        for (int d = 0; d < 2; ++d) {
            auto dyn = std::make_unique<CPropInitTempDyn>();
            // The first table has rows at 0 and 10, the second at 20 and 30, so swapped entries
            // would be noticed.
            dyn->table = {{float(d * 20), 300.0f + float(d)}, {float(d * 20 + 10), 280.333f}};
            p->initTempDyns.push_back(std::move(dyn));
        }
        p->hasInitTempDyn = true;
        cycle->presets.push_back(std::move(p));
        auto q = std::make_unique<CEntityPreset>();
        q->entityId = 7;
        q->initTemp.value = 99; // kept, not written: hasInitTemp is false
        cycle->presets.push_back(std::move(q));
        c.cycles.push_back(std::move(cycle));
    }
}

void ExpectSameProperty(const CEntityProperty& a, const CEntityProperty& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.dependency, b.dependency);
    EXPECT_EQ(a.constant, b.constant);
    // Exact comparison is intended: the written digits must restore the same float, not one close
    // to it.
    EXPECT_EQ(a.value, b.value);
    // Must be an ASSERT, as the loop below indexes both tables by the size of the first. It leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(a.table.size(), b.table.size());
    for (std::size_t i = 0; i < a.table.size(); ++i) {
        EXPECT_EQ(a.table[i].x, b.table[i].x);
        EXPECT_EQ(a.table[i].y, b.table[i].y);
    }
}

} // namespace

class EntityPresetsFile : public ::testing::TestWithParam<const char*> {};

// Saved, checked by xmllint, read into a fresh object and saved again byte-identical; the
// same bytes whatever the user's locale.
TEST_P(EntityPresetsFile, TwoCyclesRoundTripByteIdentical) {
    const char* locale = GetParam();
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale changes nothing, so the skip has no locale to restore. The German locale
    // matters for its decimal comma, which must not reach the numbers in the file.
    if (std::setlocale(LC_ALL, locale) == nullptr) GTEST_SKIP() << locale << " not installed";
    CEntityPresetCondition c;
    FillTwoCycles(c);
    CElem root("CONDITIONS");
    c.writeXml(&root);
    // The process id separates parallel runs, and the length of the locale name separates the two
    // instances: 1 for "C", 11 for "de_DE.UTF-8".
    const fs::path path = fs::temp_directory_path() /
                          ("tn_presets_" + std::to_string(::getpid()) + "_" + std::to_string(std::strlen(locale)) + ".xml");
    ASSERT_TRUE(root.Save(path));
    // With --noout the tool only parses the file and reports errors through its exit code. If it
    // cannot be started, the test fails instead of passing unchecked.
    const tn::RunResult lint = tn::RunProcess("xmllint", {"--noout", path.string()}, std::chrono::seconds(30));
    if (lint.started) EXPECT_EQ(lint.exitCode, 0) << lint.err;
    else ADD_FAILURE() << "xmllint not usable: " << lint.error;

    std::unique_ptr<CElem> back(CElem::Load(path));
    // Removed before the assertion, so a failed load leaves no file behind.
    fs::remove(path);
    ASSERT_TRUE(back);
    CEntityPresetCondition read;
    ASSERT_EQ(read.readXml(back->FindChild("CYCLE_ENTITY_PRESET")), 1);
    const std::string first = Saved(c);
    EXPECT_EQ(Saved(read), first);
    std::setlocale(LC_ALL, previous.c_str());
    // Saved once more under the restored locale: the bytes must match those written under the
    // test's locale.
    EXPECT_EQ(Saved(read), first);

    // Equal text would also result if reader and writer lost the same field, so the objects
    // themselves are compared from here on.
    ASSERT_EQ(read.cycles.size(), 2u);
    const CEntityPreset& p = *read.cycles[0]->presets[0];
    EXPECT_TRUE(p.hasInitTemp);
    EXPECT_TRUE(p.hasInitTempDyn);
    ASSERT_EQ(p.htcs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ExpectSameProperty(*p.htcs[i], *c.cycles[0]->presets[0]->htcs[i]);
        EXPECT_EQ(p.htcs[i]->neighbourId, c.cycles[0]->presets[0]->htcs[i]->neighbourId);
    }
    ASSERT_EQ(p.initTempDyns.size(), 2u);
    ExpectSameProperty(*p.initTempDyns[1], *c.cycles[0]->presets[0]->initTempDyns[1]);
    ExpectSameProperty(p.initTemp, c.cycles[0]->presets[0]->initTemp);
    // The entity without a fixed temperature reads back without one.
    EXPECT_FALSE(read.cycles[1]->presets[1]->hasInitTemp);
    EXPECT_EQ(read.cycles[1]->htType, 1);
}

// Where the German locale is not installed, that instance skips itself and only "C" is tested.
INSTANTIATE_TEST_SUITE_P(Locales, EntityPresetsFile, ::testing::Values("C", "de_DE.UTF-8"));

TEST(EntityPresets, WrittenFormOfOneEntity) {
    CEntityPreset p;
    p.entityId = 2;
    p.initTemp.value = 250;
    p.initTemp.table = {{1, 2}}; // constant: no TABLE although it holds points
    p.hasInitTemp = true;
    p.htcs.push_back(Htc(3, false, 0, 2, {{0, 1500}}));
    p.htcs.push_back(Htc(4, true, 5, 7, {}));
    // Two default entries are enough to show the ID attribute counting 0, 1.
    p.initTempDyns.push_back(std::make_unique<CPropInitTempDyn>());
    p.initTempDyns.push_back(std::make_unique<CPropInitTempDyn>());
    CElem root("R");
    p.writeXml(&root);
    std::string xml;
    ASSERT_TRUE(root.SaveToString(xml));
    // Looks for fragments, not the whole document; the order of the elements is checked separately
    // below.
    for (const char* want : {
             "<ENTITY_PRESET ID=\"2\">",
             "<INIT_TEMP CONSTANT=\"TRUE\" VALUE=\"250\" DEPENDENCY=\"TIME\"/>",
             "<HTC CONSTANT=\"FALSE\" VALUE=\"0\" DEPENDENCY=\"TEMPERATURE\" ENTITYID=\"3\">",
             "<TABLE TYPE=\"XY_PAIR\">\n\t\t\t\t<![CDATA[|  XI  |  YI  |\n0     1500\n]]>",
             "<HTC CONSTANT=\"TRUE\" VALUE=\"5\" ENTITYID=\"4\"/>", // code 7: no DEPENDENCY
             "DEPENDENCY=\"TIME\" ID=\"0\">",
             "DEPENDENCY=\"TIME\" ID=\"1\">",
         })
        EXPECT_NE(xml.find(want), std::string::npos) << want << "\n" << xml;
    // The blank after INIT_TEMP keeps the search from matching INIT_TEMP_DYN. Together with the
    // next check this fixes the order: fixed temperature, all coefficients, then dynamic
    // temperatures.
    EXPECT_LT(xml.find("<INIT_TEMP "), xml.find("<HTC"));
    EXPECT_LT(xml.rfind("<HTC"), xml.find("<INIT_TEMP_DYN"));
}

TEST(EntityPresets, ReadingRules) {
    // Three condition elements are read into one object below. The first carries most of the
    // malformed input, the second has no ENABLE, and the third has ENABLE but no cycles.
    auto doc = Parse(
        "<R>"
        "<CYCLE_ENTITY_PRESET ENABLE=\"TRUE\"><CYCLE>"
        "<ENTITY_PRESET>"
        "<HTC CONSTANT=\"FALSE\" DEPENDENCY=\"TEMPERATURE\"><TABLE TYPE=\"X\"><![CDATA[|h|\n0 500\n10 480\n]]></TABLE></HTC>"
        "<HTC DEPENDENCY=\"SPEED\" ENTITYID=\"x\"/>"
        "<INIT_TEMP_DYN ID=\"5\" VALUE=\"abc\" CONSTANT=\"maybe\"><TABLE><![CDATA[|h|\n1 2\nbad\n]]></TABLE></INIT_TEMP_DYN>"
        "<INIT_TEMP_DYN ID=\"0\"/>"
        "<OTHER/>"
        "</ENTITY_PRESET>"
        "<ENTITY_PRESET ID=\"4\"><INIT_TEMP CONSTANT=\"TRUE\" VALUE=\"3\"/><INIT_TEMP CONSTANT=\"TRUE\" VALUE=\"4\"/></ENTITY_PRESET>"
        "<OTHER/></CYCLE></CYCLE_ENTITY_PRESET>"
        "<CYCLE_ENTITY_PRESET><CYCLE NO=\"3\" HT_TYPE=\"1\"/></CYCLE_ENTITY_PRESET>"
        "<CYCLE_ENTITY_PRESET ENABLE=\"FALSE\"/>"
        "</R>");
    ASSERT_TRUE(doc);
    CEntityPresetCondition c;
    EXPECT_EQ(c.readXml(doc.get()), 0); // another name: nothing
    // ENABLE goes TRUE, absent, FALSE over the three reads, while the cycles add up as 1 + 1 + 0.
    for (const CElem* e : doc->GetChildren())
        EXPECT_EQ(c.readXml(e), 1);
    EXPECT_FALSE(c.enable); // from the last element that carries it
    ASSERT_EQ(c.cycles.size(), 2u); // the second element's cycle appended
    EXPECT_EQ(c.cycles[0]->cycleNo, -1);
    EXPECT_EQ(c.cycles[0]->htType, 0);
    EXPECT_EQ(c.cycles[1]->cycleNo, 3);
    EXPECT_EQ(c.cycles[1]->htType, 1);
    // Both presets count, including the one without an ID, and the OTHER element between the
    // cycle's children is passed over.
    ASSERT_EQ(c.cycles[0]->presets.size(), 2u);
    const CEntityPreset& p = *c.cycles[0]->presets[0];
    EXPECT_EQ(p.entityId, -1);
    EXPECT_FALSE(p.hasInitTemp);
    ASSERT_EQ(p.htcs.size(), 2u);
    EXPECT_EQ(p.htcs[0]->dependency, 2);
    EXPECT_FALSE(p.htcs[0]->constant);
    // The |h| heading is not taken as a point: the two rows after it give two entries.
    ASSERT_EQ(p.htcs[0]->table.size(), 2u);
    EXPECT_EQ(p.htcs[0]->table[1].y, 480.0f);
    EXPECT_EQ(p.htcs[0]->neighbourId, -1);
    EXPECT_EQ(p.htcs[1]->dependency, 1);  // unknown text keeps the new property's code
    EXPECT_EQ(p.htcs[1]->neighbourId, -1); // ENTITYID that does not convert: absent
    EXPECT_FALSE(p.htcs[1]->constant);     // CONSTANT absent: false
    // Entries keep document order whatever their ID says: the one with ID 5 comes first and is the
    // one holding the table.
    ASSERT_EQ(p.initTempDyns.size(), 2u);
    EXPECT_TRUE(p.hasInitTempDyn);
    // "abc" does not convert, so VALUE falls back to 0 as if it were absent.
    EXPECT_EQ(p.initTempDyns[0]->value, 0.0f);
    EXPECT_FALSE(p.initTempDyns[0]->constant);
    ASSERT_EQ(p.initTempDyns[0]->table.size(), 2u); // a bad row reads as (0, 0)
    EXPECT_EQ(p.initTempDyns[0]->table[1].x, 0.0f);
    EXPECT_EQ(p.initTempDyns[0]->table[1].y, 0.0f);
    const CEntityPreset& q = *c.cycles[0]->presets[1];
    EXPECT_EQ(q.entityId, 4);
    EXPECT_TRUE(q.hasInitTemp);
    EXPECT_EQ(q.initTemp.value, 4.0f); // the later INIT_TEMP reads into the same object

    // A constant with a table writes no TABLE; reading back leaves the table of a fresh
    // property empty.
    CEntityPresetCondition withTable;
    withTable.cycles.push_back(std::make_unique<CEntityPresetCycle>());
    withTable.cycles[0]->presets.push_back(std::make_unique<CEntityPreset>());
    withTable.cycles[0]->presets[0]->htcs.push_back(Htc(1, true, 9, 1, {{1, 1}, {2, 2}}));
    CElem root("R");
    withTable.writeXml(&root);
    CEntityPresetCondition back;
    // The condition element is the only child of the root, hence index 0.
    ASSERT_EQ(back.readXml(root.GetChildren()[0]), 1);
    EXPECT_TRUE(back.cycles[0]->presets[0]->htcs[0]->table.empty());
    EXPECT_EQ(back.cycles[0]->presets[0]->htcs[0]->value, 9.0f);
}

TEST(EntityPresets, AssignIsDeepAndReplacesWhatWasHeld) {
    CEntityPreset src;
    src.entityId = 3;
    src.hasInitTemp = true;
    src.initTemp.value = 111;
    // Gives the entries alternating codes 1, 2, 1 and only the first one constant, so each copied
    // field differs somewhere in the list.
    for (int i = 0; i < 3; ++i)
        src.htcs.push_back(Htc(10 + i, i == 0, float(i), 1 + i % 2, {{float(i), 2}}));
    src.initTempDyns.push_back(std::make_unique<CPropInitTempDyn>());
    src.initTempDyns[0]->table = {{0, 1}, {5, 2}};
    src.hasInitTempDyn = true;
    // Starts with five coefficients of its own, so the count of 3 after assign proves replacement;
    // appending would give 8.
    CEntityPreset dst;
    for (int i = 0; i < 5; ++i)
        dst.htcs.push_back(Htc(i, false, 7, 2, {}));
    dst.assign(src);
    ASSERT_EQ(dst.htcs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Different addresses show that the entries were cloned and are not shared with the
        // source.
        EXPECT_NE(dst.htcs[i].get(), src.htcs[i].get());
        ExpectSameProperty(*dst.htcs[i], *src.htcs[i]);
        EXPECT_EQ(dst.htcs[i]->neighbourId, src.htcs[i]->neighbourId);
    }
    ExpectSameProperty(dst.initTemp, src.initTemp);
    ExpectSameProperty(*dst.initTempDyns[0], *src.initTempDyns[0]);
    EXPECT_TRUE(dst.hasInitTempDyn);
    // Changing and then destroying the source's entries must not reach the copy, whose first table
    // still starts at 0.
    src.htcs[0]->table[0].x = 99;
    src.htcs.clear();
    EXPECT_EQ(dst.htcs[0]->table[0].x, 0.0f);

    // Repeats the check at the top level, where assign has to pass through cycles and presets down
    // to the properties.
    CEntityPresetCondition a, b;
    FillTwoCycles(a);
    b.assign(a);
    EXPECT_EQ(Saved(b), Saved(a));
    b.assign(b); // self-assignment keeps everything
    EXPECT_EQ(Saved(b), Saved(a));
}

TEST(EntityPresets, RenumberFollowsThePoolAndDropsRemovedEntities) {
    CEntityPresetCondition c;
    FillTwoCycles(c);
    // 2 -> 5, 3 -> -1 (removed), 4 -> 3, 7 removed.
    c.renumber({{2, 5}, {3, -1}, {4, 3}, {7, -1}});
    for (const auto& cycle : c.cycles) {
        // Entity 7 is gone from each cycle and entity 2 remains under its new number.
        ASSERT_EQ(cycle->presets.size(), 1u);
        const CEntityPreset& p = *cycle->presets[0];
        EXPECT_EQ(p.entityId, 5);
        // Neighbours 3, 4 and 5 turn into removed, 3 and 5. The old 4 must survive as 3 although
        // the map removes 3: a number is looked up once, by its old value.
        ASSERT_EQ(p.htcs.size(), 2u);
        EXPECT_EQ(p.htcs[0]->neighbourId, 3);
        EXPECT_EQ(p.htcs[1]->neighbourId, 5); // not in the map: unchanged
    }
}
