/*
 * Checks the initial condition's three outputs: set-up records against literal text, project
 * blocks by byte count and read-back, and the XML element by a round trip. The record helpers run
 * the text and binary writers on the same object so that their values can be compared. Expected
 * sizes are spelled out as sums of fields, which makes a change in the block layout show up as a
 * wrong count.
 */
#include "setup/model/values/initcond.h"

#include "common/io/xmlelem.h"
#include "common/units/unit.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::SameValues;
using testsupport::Text;
using testsupport::ZifTemp;

namespace {

std::string TextOf(const CInit& c) {
    return Text([&](CSetupFile& f) { c.writeText(f); });
}
std::string BinaryOf(const CInit& c) {
    return Text([&](CSetupFile& f) { c.writeBinary(f); });
}

// The record of a constant 0, which is also what a table without points writes.
const std::string kZero = "0 1 1e+10 0.000000e+00\n";

} // namespace

TEST(InitialCondition, SetupRecords) {
    CInit fresh;
    CInit moving;
    // The 1e10 component is an unset value and must come out unscaled, while 1.5 and -0.25 become
    // 150 and -25.
    moving.velocity = Float3(1.5f, 1e10f, -0.25f);
    CInit tempTableEmpty;
    // The flag selects a table that has no points, so the record ends with the zero placeholder
    // and not with the default 25 degrees.
    tempTableEmpty.temperatureTableFlag = 1;
    CInit tables;
    tables.velocityTableFlag[1] = 1;
    // Velocities in the table are scaled like constants, 2 to 200 and 3 to 300; the temperature
    // 700 below stays as it is.
    tables.velocityTable[1].setPoints({{0, 2}, {1, 3}});
    tables.temperatureTableFlag = 1;
    tables.temperatureTable.setPoints({{0, 700}});
    struct Case {
        const char* what;
        const CInit& init;
        std::string text;
    } const cases[] = {
        {"new", fresh, kZero + kZero + kZero + "0 1 1e+10 2.500000e+01\n"},
        {"velocity", moving,
         "0 1 1e+10 1.500000e+02\n0 1 1e+10 1.000000e+10\n0 1 1e+10 -2.500000e+01\n0 1 1e+10 2.500000e+01\n"},
        {"empty temperature table", tempTableEmpty, kZero + kZero + kZero + kZero},
        {"tables", tables,
         kZero + "0 2 0.000000e+00 2.000000e+02 1.000000e+00 3.000000e+02 \n" + kZero +
             "0 1 0.000000e+00 7.000000e+02 \n"},
    };
    for (const Case& c : cases) {
        const std::string text = TextOf(c.init);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_TRUE(SameValues(text, BinaryOf(c.init))) << c.what;
    }
}

TEST(InitialCondition, ProjectBlockWithConstants) {
    ZifTemp file("init_const");
    CInit src;
    src.reservedA = 11;
    src.reservedB = 22;
    src.velocity = Float3(1, 2, 3);
    src.temperature = 640;
    src.heatFlux = 5;
    src.temperatureTableFlag = 1;
    src.velocityTableFlag[0] = 1;
    src.velocityTableFlag[1] = 1; // not stored
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.save(f) == 1; }));
    CInit dst;
    // Seven integers, the heat flux, the temperature and three velocity components make 48 bytes.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return dst.load(f); }), 7 * 4 + 4 + 4 + 12);
    EXPECT_EQ(dst.reservedA, 11);
    EXPECT_EQ(dst.reservedB, 22);
    EXPECT_TRUE(VecEqual(dst.velocity, Float3(1, 2, 3)));
    EXPECT_EQ(dst.temperature, 640.0f);
    EXPECT_EQ(dst.heatFlux, 5.0f);
    EXPECT_EQ(dst.temperatureTableFlag, 1);
    EXPECT_EQ(dst.velocityTableFlag[0], 1);
    EXPECT_EQ(dst.velocityTableFlag[1], 0);
}

TEST(InitialCondition, ProjectBlockWithTables) {
    ZifTemp file("init_tables");
    CInit src;
    src.heatFluxConstant = 0;
    src.temperatureConstant = 0;
    src.velocityConstant[0] = 0;
    src.heatFluxTable.setPoints({{0, 100}});
    src.temperatureTable.setPoints({{0, 700}, {10, 650}});
    src.velocityTable[2].setPoints({{0, -1}});
    src.temperatureTableFlag = -3;
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.save(f) == 1; }, 0));
    CInit dst;
    // Values other than the defaults show that load keeps constants the block does not hold.
    dst.velocity = Float3(7, 8, 9);
    dst.temperature = 99;
    // A table takes 8 bytes plus 8 for each point: 28 + 16 + 24 + 8 + 8 + 16 = 100 bytes. The two
    // velocity tables without points still take their 8.
    const long long want = 7 * 4 + (8 + 8) + (8 + 16) + (8 + 0) + (8 + 0) + (8 + 8);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return dst.load(f); }), want);
    EXPECT_EQ(dst.temperatureTableFlag, 0); // negative flag read as 0
    EXPECT_EQ(dst.temperatureTable.getCount(), 2);
    EXPECT_EQ(dst.temperatureTable.quantity, QTY_TEMPERATURE);
    EXPECT_EQ(dst.heatFluxTable.getCount(), 1);
    EXPECT_EQ(dst.velocityTable[2].getCount(), 1);
    EXPECT_TRUE(VecEqual(dst.velocity, Float3(7, 8, 9))); // constants not in the block
    EXPECT_EQ(dst.temperature, 99.0f);

    // The cut leaves 56 bytes: the integers (28), the heat flux table (16), the head of the
    // temperature table (8) and the x of its first point. The load thus fails after it has already
    // read new flags and a whole table, none of which may reach the object.
    file.truncate(7 * 4 + 8 + 8 + 8 + 4);
    CInit keep;
    keep.temperature = 123;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return keep.load(f); }), -1);
    EXPECT_EQ(keep.temperature, 123.0f);
    // The block holds 0 for this flag, so the 1 proves that the flags read before the failure were
    // dropped.
    EXPECT_EQ(keep.heatFluxConstant, 1);
}

TEST(InitialCondition, AssignCopiesEverything) {
    CInit src;
    src.reservedA = 1;
    src.reservedB = 2;
    src.velocityTableFlag[2] = 1;
    src.velocityTable[2].setPoints({{0, 4}});
    src.velocityTable[2].label = "Vz";
    src.temperature = 700;
    CInit dst;
    dst.assign(src);
    EXPECT_EQ(dst.reservedA, 1);
    EXPECT_EQ(dst.reservedB, 2);
    EXPECT_EQ(dst.velocityTableFlag[2], 1);
    EXPECT_EQ(dst.velocityTable[2].getLabel(), "Vz");
    EXPECT_EQ(dst.temperature, 700.0f);
    // Equal records also cover the table points and flags that are not compared one by one above.
    EXPECT_EQ(TextOf(dst), TextOf(src));
    // Assigning an object to itself must leave it as it was.
    dst.assign(dst);
    EXPECT_EQ(dst.temperature, 700.0f);
}

TEST(InitialCondition, InitTempXml) {
    CElem root("ENTITY_INITIAL_CONDITION");
    CElem* entity = XmlAddElement("ENTITY", &root);
    CInit src;
    // 712.5 has an exact binary form, so the exact comparison after the trip through text is fair.
    src.temperature = 712.5f;
    src.writeInitTempXml(entity);
    std::string xml;
    ASSERT_TRUE(root.SaveToString(xml));
    std::unique_ptr<CElem> back(CElem::LoadFromString(xml));
    ASSERT_TRUE(back);
    const CElem* init = back->GetChildren()[0]->GetChildren()[0];
    EXPECT_EQ(init->GetName(), "INIT_TEMP");
    std::string text;
    VariantGetText(init->GetAttribute("CONSTANT"), text);
    EXPECT_EQ(text, "TRUE");
    VariantGetText(init->GetAttribute("DEPENDENCY"), text);
    EXPECT_EQ(text, "TIME");

    CInit dst;
    // Cleared first, so that the 1 checked below can only come from the read.
    dst.temperatureConstant = 0;
    ASSERT_TRUE(dst.readInitTempXml(back->GetChildren()[0]));
    EXPECT_EQ(dst.temperature, 712.5f);
    EXPECT_EQ(dst.temperatureConstant, 1);

    std::unique_ptr<CElem> bad(CElem::LoadFromString("<ENTITY><INIT_TEMP VALUE=\"hot\"/></ENTITY>"));
    CInit keep;
    // With 0 here, a read that marked the temperature constant before refusing the text would be
    // noticed.
    keep.temperatureConstant = 0;
    EXPECT_FALSE(keep.readInitTempXml(bad.get()));
    EXPECT_EQ(keep.temperature, 25.0f);
    EXPECT_EQ(keep.temperatureConstant, 0);
}
