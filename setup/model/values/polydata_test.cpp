#include "setup/model/values/polydata.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "setup/model/values/input.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

using testsupport::SameValues;
using testsupport::Text;
using testsupport::ZifTemp;

namespace {

CPolyData Table(int quantity, int dependency, std::vector<Float2> pts) {
    CPolyData t;
    t.quantity = quantity;
    t.dependency = dependency;
    t.setPoints(pts);
    return t;
}

std::string TextOf(const CPolyData& t) {
    return Text([&](CSetupFile& f) { t.writeText(f); });
}
std::string BinaryOf(const CPolyData& t) {
    return Text([&](CSetupFile& f) { t.writeBinary(f); });
}

} // namespace

TEST(PolyData, DefaultsAndEmptyTablePlaceholder) {
    const CPolyData t;
    EXPECT_EQ(t.quantity, 25);
    EXPECT_EQ(t.dependency, -1);
    EXPECT_EQ(t.getCount(), 0);
    EXPECT_EQ(t.getLabel(), "None");
    EXPECT_EQ(TextOf(t), "0 1 1e+10 0.000000e+00\n");
    const std::string bin = BinaryOf(t);
    ASSERT_EQ(bin.size(), 16u);
    EXPECT_TRUE(SameValues(TextOf(t), bin));
}

TEST(PolyData, SetupRecordConvertsValuesButNotTemperaturesOrUnset) {
    struct Case {
        CPolyData table;
        const char* text;
    } const cases[] = {
        {Table(QTY_DENSITY, 3, {{20, 7000}, {600, 1e10f}}),
         "3 2 2.000000e+01 7.000000e+00 6.000000e+02 1.000000e+10 \n"},
        {Table(QTY_TEMPERATURE, 0, {{0, 700}, {10, 650}}),
         "0 2 0.000000e+00 7.000000e+02 1.000000e+01 6.500000e+02 \n"},
        {Table(QTY_SOLIDUS_TEMPERATURE, 0, {{1, 500}}), "0 1 1.000000e+00 5.000000e+02 \n"},
        {Table(QTY_LIQUIDUS_TEMPERATURE, 2, {{0.5f, 600}}), "2 1 5.000000e-01 6.000000e+02 \n"},
        {Table(QTY_HTC, 3, {{100, 1000}}), "3 1 1.000000e+02 2.388345e-02 \n"},
    };
    for (const Case& c : cases) {
        const std::string text = TextOf(c.table);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(SameValues(text, BinaryOf(c.table))) << c.text;
    }
}

TEST(PolyData, FiveColumnRows) {
    const CPolyData t = Table(QTY_DENSITY, 4, {{0, 7000}, {90, 1}});
    const std::string text = Text([&](CSetupFile& f) { EXPECT_EQ(t.writeTextRows(f, 1, 2, 3), 2); });
    EXPECT_EQ(text, "4 2\n0.000000 7000.000000 1.000000 2.000000 3.000000\n"
                    "90.000000 1.000000 1.000000 2.000000 3.000000\n");
    EXPECT_TRUE(SameValues(text, Text([&](CSetupFile& f) { t.writeBinaryRows(f, 1, 2, 3); })));

    const CPolyData empty;
    EXPECT_EQ(Text([&](CSetupFile& f) { EXPECT_EQ(empty.writeTextRows(f, 1, 2, 3), 0); }), "");
    EXPECT_EQ(Text([&](CSetupFile& f) { EXPECT_EQ(empty.writeBinaryRows(f, 1, 2, 3), 0); }).size(), 8u);
}

TEST(PolyData, CopyAssignAndSetPoints) {
    CPolyData a = Table(QTY_VELOCITY, 0, {{0, 1}, {2, 3}});
    a.label = "Inlet";
    CPolyData b;
    b = a;
    EXPECT_EQ(b.quantity, QTY_VELOCITY);
    EXPECT_EQ(b.getLabel(), "Inlet");
    ASSERT_EQ(b.getCount(), 2);
    a.setPoints(nullptr, 5);
    EXPECT_EQ(a.getCount(), 0);
    EXPECT_EQ(b.getCount(), 2); // own copy
    b = b;
    EXPECT_EQ(b.getCount(), 2);
    const Float2 one[1] = {{4, 5}};
    b.setPoints(one, 0);
    EXPECT_EQ(b.getCount(), 0);
}

TEST(PolyData, ProjectBlockRoundTrip) {
    for (int compressed : {0, 1}) {
        ZifTemp file("polydata");
        const CPolyData t = Table(QTY_HTC, 3, {{20, 1000}, {600, 1e10f}, {700, -5}});
        const CPolyData empty;
        ASSERT_TRUE(
            file.write([&](ZIF_FILE* f) { return t.save(f) == 1 && empty.save(f) == 1; }, compressed));
        CPolyData a, b = Table(QTY_HTC, 1, {{1, 1}});
        const long long n = file.read([&](ZIF_FILE* f) { return a.load(f) + b.load(f); });
        EXPECT_EQ(n, 8 + 3 * 8 + 8);
        EXPECT_EQ(a.dependency, 3);
        ASSERT_EQ(a.getCount(), 3);
        EXPECT_EQ(a.getPoints()[1].y, 1e10f);
        EXPECT_EQ(a.getPoints()[2].y, -5.0f);
        EXPECT_EQ(a.quantity, 25); // not stored: the owner sets it
        EXPECT_EQ(b.dependency, -1);
        EXPECT_EQ(b.getCount(), 0);
    }
}

TEST(PolyData, DamagedBlockIsRejectedAndKeepsTheTable) {
    ZifTemp file("polydata_bad");
    const CPolyData t = Table(QTY_HTC, 3, {{20, 1000}, {600, 2000}});
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return t.save(f) == 1; }, 0));
    file.truncate(8 + 12); // count says 2 pairs, 1.5 follow
    CPolyData keep = Table(QTY_HTC, 0, {{1, 2}});
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return keep.load(f); }), -1);
    EXPECT_EQ(keep.dependency, 0);
    EXPECT_EQ(keep.getCount(), 1);

    // A negative count is damage, not an empty table.
    ASSERT_TRUE(file.write(
        [&](ZIF_FILE* f) {
            const int32_t head[2] = {0, -3};
            return ZifWrite(head, 4, 2, f) == 2;
        },
        0));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return keep.load(f); }), -1);
    EXPECT_EQ(keep.getCount(), 1);
}

TEST(PolyData, SummaryItems) {
    CTextXML root("casting");
    Table(QTY_HTC, 2, {{0.5f, 1000}, {1, 2000.5f}}).addSummary(&root);
    ASSERT_EQ(root.GetChildren().size(), 1u);
    std::string out;
    CTextXML::WriteText(root.GetChildren().front(), 0, out);
    EXPECT_EQ(out, "\n[Value Series]\nDependency : Solid Fraction\nData Count : 2\n0.5, 1000\n1, 2000.5\n");
    EXPECT_STREQ(DependencySummaryName(6), "Displacement");
    EXPECT_STREQ(DependencySummaryName(-1), "Unknown");
}

TEST(PolyData, ConversionsWithInput) {
    CInput in;
    CPolyData empty;
    empty.toInput(42, in);
    EXPECT_TRUE(in.isConstant());
    EXPECT_EQ(in.getConstant(), 42.0f);
    EXPECT_EQ(in.dependency, -1);

    const CPolyData t = Table(QTY_VELOCITY, 0, {{0, 1}, {5, 2}});
    t.toInput(42, in);
    EXPECT_EQ(in.dependency, 0);
    ASSERT_EQ(in.points.size(), 2u);
    EXPECT_EQ(in.points[1].x, 5.0f);

    CPolyData back;
    float constant = -1;
    in.toPolyData(back, constant);
    EXPECT_EQ(back.getCount(), 2);
    EXPECT_EQ(back.dependency, 0);
    EXPECT_EQ(constant, -1.0f);
    in.setConstant(7);
    in.toPolyData(back, constant);
    EXPECT_EQ(constant, 7.0f);
    EXPECT_EQ(back.getCount(), 2); // untouched by a constant
}
