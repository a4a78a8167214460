/*
 * Covers COutputCond from its constructor defaults through adding points to each stored form:
 * set-up sections, project block, summary and XML. The tests lean on the difference between the
 * two constructor arguments: a target built with the other argument starts with other lists and
 * another flag, which shows what an operation replaced and what it left alone. Several lists are
 * assigned directly and out of order, because storing must keep the order while only
 * addOutputPoint sorts.
 */
#include "setup/model/conditions/outputcond.h"

#include "common/io/textxml.h"
#include "platform/base/numfmt.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

#include <cmath>
#include <limits>

using condtest::Attr;
using Floats = std::vector<float>;

TEST(OutputCond, DefaultsByArgument) {
    COutputCond result(0), intermediate(1);
    EXPECT_EQ(result.intermediate, 0);
    EXPECT_EQ(result.lists[0], (Floats{5, 15, 25, 35, 45, 55, 65, 75, 85, 95}));
    EXPECT_EQ(result.lists[1], result.lists[0]);
    EXPECT_TRUE(result.lists[2].empty());
    EXPECT_EQ(intermediate.intermediate, 1);
    EXPECT_EQ(intermediate.lists[0], (Floats{0, 50, 100}));
    EXPECT_EQ(intermediate.lists[1], (Floats{0, 50, 100}));
    EXPECT_EQ(result.getName(), "OUTPUT");
}

TEST(OutputCond, AddOutputPoint) {
    COutputCond c(1);
    // 120 and -1 are outside the percentage range, 3 and -1 outside the list index; the untouched
    // list 0 afterwards shows that a refusal changes nothing there.
    EXPECT_EQ(c.addOutputPoint(0, 120), 0);
    EXPECT_EQ(c.addOutputPoint(1, -1), 0);
    EXPECT_EQ(c.addOutputPoint(3, 10), 0);
    EXPECT_EQ(c.addOutputPoint(-1, 10), 0);
    EXPECT_EQ(c.lists[0], (Floats{0, 50, 100}));
    // The 120 refused as a percentage is accepted as a time.
    EXPECT_EQ(c.addOutputPoint(2, 120), 1);
    EXPECT_EQ(c.addOutputPoint(2, 30), 1);
    EXPECT_EQ(c.lists[2], (Floats{30, 120}));
    EXPECT_EQ(c.addOutputPoint(0, 50), 1);
    EXPECT_EQ(c.addOutputPoint(0, 25), 1);
    // The second 50 stays: equal values are not merged.
    EXPECT_EQ(c.lists[0], (Floats{0, 25, 50, 50, 100}));
    // No value that is not finite enters a list (a NaN would leave it unsorted).
    for (float bad :
         {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        for (int list = 0; list < 3; ++list)
            EXPECT_EQ(c.addOutputPoint(list, bad), 0) << list << " " << bad;
    EXPECT_EQ(c.lists[2], (Floats{30, 120}));

    COutputCond d(0);
    d.assignLists(c);
    // c was built with 1 and d with 0, so an unchanged 0 shows that only the lists were copied.
    EXPECT_EQ(d.intermediate, 0);
    EXPECT_EQ(d.lists[2], (Floats{30, 120}));
    d.assignLists(d);
    EXPECT_EQ(d.lists[2], (Floats{30, 120}));
}

TEST(OutputCond, SetupSectionsBothForms) {
    COutputCond c(0);
    auto [text, bin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
    std::string want = "[OUTPUT_FILLING]\n10\n";
    for (int p = 5; p <= 95; p += 10)
        want += tn::FormatC("%e\n", double(p));
    const std::string filling = want;
    // Drops the 17 characters of the first label and its newline; both default percentage lists
    // share the rest, count and values.
    want += "[OUTPUT_SOLID]\n" + filling.substr(17) + "[OUTPUT_TIME]\n0\n";
    EXPECT_EQ(text, want);
    // Labels take no space in binary: 1 + 10 + 1 + 10 + 1 = 23 items of four bytes, 92 in all.
    EXPECT_EQ(bin.size(), 4u * (1 + 10 + 1 + 10 + 1));
    std::string values;
    std::istringstream in(text);
    // Removes the label lines, which the binary form lacks, so that the two forms can be compared
    // value by value.
    for (std::string line; std::getline(in, line);)
        if (line[0] != '[') values += line + "\n";
    EXPECT_TRUE(testsupport::SameValues(values, bin));
}

TEST(OutputCond, ProjectBlockRoundTripAndDamage) {
    testsupport::ZifTemp file("outputcond");
    COutputCond c(0);
    // Assigned past addOutputPoint, so the block must bring back 50 before 10.
    c.lists[0] = {50, 10};
    c.lists[1].clear();
    c.lists[2] = {0.5f, 7.25f, 100};
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.save(f) == 1; }, 0));
    COutputCond r(1);
    // 16 zero bytes, then a count with two values, a bare count, and a count with three values: 48
    // bytes.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f); }), 16 + 4 + 8 + 4 + 4 + 12);
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(r.lists[l], c.lists[l]) << l;
    // The block has no flag, so r keeps the 1 it was built with.
    EXPECT_EQ(r.intermediate, 1);

    // A block cut inside the last list, and a huge count: an error, the lists unchanged.
    file.truncate(16 + 4 + 8 + 4 + 4 + 6);
    COutputCond s(1);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return s.load(f); }), -1);
    EXPECT_EQ(s.lists[0], (Floats{0, 50, 100}));
    // A count of 2147483647 with no values behind it: load has to stop at the end of the stream
    // and report the failure.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) {
        const int32_t head[5] = {0, 0, 0, 0, 0x7fffffff};
        return ZifWrite(head, 4, 5, f) == 5;
    }));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return s.load(f); }), -1);
    EXPECT_EQ(s.lists[0], (Floats{0, 50, 100}));
}

TEST(OutputCond, Summary) {
    COutputCond c(0);
    c.lists[1].clear();
    c.lists[2] = {2.5f};
    CTextXML root("casting");
    c.addSummary(&root);
    // Two sections and not three: the empty solid-fraction list gets none, so index 1 is the time
    // section.
    ASSERT_EQ(root.GetChildren().size(), 2u);
    std::string out;
    CTextXML::WriteText(root.GetChildren()[1], 0, out);
    EXPECT_EQ(out, "\n[Output, Time]\n2.5\n");
    out.clear();
    CTextXML::WriteText(root.GetChildren()[0], 0, out);
    EXPECT_NE(out.find("[Output, Filling Rate]\n5\n15\n"), std::string::npos) << out;
}

TEST(OutputCond, XmlElementThroughFile) {
    COutputCond c(1);
    c.lists[2] = {3, 1};
    CElem root("ROOT");
    EXPECT_EQ(c.writeXml(nullptr), 0);
    ASSERT_EQ(c.writeXml(&root), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("OUTPUT_CONDITION");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attr(e, "INTERMEDIATE"), "TRUE");
    ASSERT_EQ(e->GetChildren().size(), 3u);
    EXPECT_EQ(Attr(e->GetChildren()[1], "NAME"), "SOLIDIFICATION");
    EXPECT_EQ(Attr(e->GetChildren()[1], "TYPE"), "LIST");

    COutputCond r(0);
    ASSERT_EQ(r.readXml(e), 1);
    EXPECT_EQ(r.intermediate, 1);
    EXPECT_EQ(r.lists[0], (Floats{0, 50, 100}));
    EXPECT_EQ(r.lists[2], (Floats{3, 1})); // file order, not sorted

    c.intermediate = 0;
    c.lists[0].clear();
    CElem root2("ROOT");
    c.writeXml(&root2);
    auto back2 = condtest::ThroughFile(root2);
    // r still holds the values of the first read, so its empty list 0 shows that reading clears
    // old content.
    ASSERT_EQ(r.readXml(back2->GetChildren().front()), 1);
    EXPECT_EQ(r.intermediate, 0);
    EXPECT_TRUE(r.lists[0].empty()); // an empty table is written and read as empty
}

TEST(OutputCond, ReadingRules) {
    // The second table differs only in the case of its name, so its 9 must be ignored. The other
    // two lists have no table and must lose their ten default values.
    std::unique_ptr<CElem> root(CElem::LoadFromString(
        "<R><OUTPUT_CONDITION><TABLE TYPE=\"LIST\" NAME=\"TIME\"><![CDATA[|  VALUES  |\n4\n2\n]]></TABLE>"
        "<TABLE TYPE=\"LIST\" NAME=\"time\"><![CDATA[|  VALUES  |\n9\n]]></TABLE></OUTPUT_CONDITION>"
        "<OUTPUT INTERMEDIATE=\"FALSE\"/></R>"));
    ASSERT_NE(root, nullptr);
    COutputCond c(0);
    c.intermediate = 0;
    ASSERT_EQ(c.readXml(root->GetChildren()[0]), 1);
    EXPECT_EQ(c.intermediate, 1); // no INTERMEDIATE: on
    EXPECT_TRUE(c.lists[0].empty());
    EXPECT_TRUE(c.lists[1].empty());
    EXPECT_EQ(c.lists[2], (Floats{4, 2}));
    // The element is refused by name before its INTERMEDIATE is looked at, so the flag stays 1.
    EXPECT_EQ(c.readXml(root->GetChildren()[1]), 0);
    EXPECT_EQ(c.intermediate, 1);
}
