#include "setup/model/values/property.h"

#include "common/io/xmlelem.h"
#include "common/units/unit.h"
#include "setup/model/values/input.h"
#include "setup/model/values/xmltable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

CProperty Prop(int id, const char* name, int dependency, std::vector<PropertyPair> values) {
    CProperty p;
    p.ID = id;
    p.name = name;
    p.dependency = dependency;
    p.values.assign(values.begin(), values.end());
    return p;
}

// Saves `root` to a real file and loads it again, as the condition file travels.
std::unique_ptr<CElem> ThroughFile(const CElem& root) {
    const auto path =
        std::filesystem::temp_directory_path() / ("tn_property_" + std::to_string(::getpid()) + ".xml");
    EXPECT_TRUE(root.Save(path));
    std::unique_ptr<CElem> back(CElem::Load(path));
    std::filesystem::remove(path);
    return back;
}

std::vector<std::string> AttrNames(const CElem* e) {
    std::vector<std::string> names;
    for (const CElemAttr* a : e->GetAttributes())
        names.push_back(a->GetName());
    return names;
}

PropertyPair PairAt(const CProperty& p, std::size_t i) {
    return boost::any_cast<PropertyPair>(p.values.at(i));
}

} // namespace

TEST(Property, QuantityNames) {
    const int named[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 18, 21, 25, 30};
    int count = 0;
    for (int id = -1; id <= 35; ++id) {
        std::string name = "keep";
        const bool has = GetQuantityName(id, name);
        const bool want = std::find(std::begin(named), std::end(named), id) != std::end(named);
        EXPECT_EQ(has, want) << id;
        if (has) {
            ++count;
            EXPECT_EQ(GetQuantityId(name), id);
        } else {
            EXPECT_EQ(name, "keep");
        }
    }
    EXPECT_EQ(count, 19);
    std::string n;
    GetQuantityName(8, n);
    EXPECT_EQ(n, "VOLUME_CHANGE_OF_SOLIDIFICATION_SHRINKAGE");
    EXPECT_EQ(GetQuantityId("velocity"), -1);
    EXPECT_EQ(GetQuantityId(""), -1);
}

// One round-trip table: each property written, saved to a file, loaded and read back.
TEST(Property, XmlRoundTrip) {
    struct Case {
        const char* what;
        CProperty prop;
        std::vector<std::string> attrs;
        const char* body; // null: no TABLE child
    } const cases[] = {
        {"constant", Prop(3, "VELOCITY", 0, {{0, 1.25f}}), {"ID", "NAME", "VALUE"}, nullptr},
        {"table",
         Prop(7, "TEMPERATURE", 0, {{0, 700}, {12.5f, -3e-5f}}),
         {"ID", "NAME", "VALUE", "DEPENDENCY"},
         "|      XI         YI      |\n0.000000E+00 7.000000E+02\n1.250000E+01 -3.000000E-05\n"},
        {"no values",
         Prop(1, "PRESSURE", 3, {}),
         {"ID", "NAME", "VALUE", "DEPENDENCY"},
         "|      XI         YI      |\n"},
        {"fill table",
         Prop(2, "ROTATION_SPEED", 1, {{0, 1}, {0.5f, 2}}),
         {"ID", "NAME", "VALUE", "DEPENDENCY"},
         "|      XI         YI      |\n0.000000E+00 1.000000E+00\n5.000000E-01 2.000000E+00\n"},
    };
    for (const Case& c : cases) {
        CElem root("CONDITION");
        CElem* e = WritePropertyXml(&root, c.prop);
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_EQ(e->GetName(), "PROPERTY");
        EXPECT_EQ(AttrNames(e), c.attrs) << c.what;
        if (c.body) {
            ASSERT_EQ(e->GetChildren().size(), 1u);
            const CElem* table = e->GetChildren()[0];
            EXPECT_EQ(table->GetName(), "TABLE");
            std::string type;
            VariantGetText(table->GetAttribute("TYPE"), type);
            EXPECT_EQ(type, "XY_PAIR");
            ASSERT_EQ(table->GetCData().size(), 1u);
            EXPECT_EQ(table->GetCData()[0]->GetText(), c.body) << c.what;
        } else {
            EXPECT_TRUE(e->GetChildren().empty());
        }

        auto back = ThroughFile(root);
        ASSERT_TRUE(back) << c.what;
        ASSERT_EQ(back->GetChildren().size(), 1u);
        CProperty read;
        ASSERT_TRUE(read.readXml(back->GetChildren()[0])) << c.what;
        EXPECT_EQ(read.ID, c.prop.ID);
        EXPECT_EQ(read.name, c.prop.name);
        ASSERT_EQ(read.values.size(), c.prop.values.size()) << c.what;
        for (std::size_t i = 0; i < read.values.size(); ++i) {
            EXPECT_EQ(PairAt(read, i), PairAt(c.prop, i)) << c.what << " value " << i;
        }
        if (c.body) {
            EXPECT_EQ(read.dependency, c.prop.dependency) << c.what;
        }
    }
}

// Only time, filling ratio, solid fraction and temperature have XML names: an angle table
// is written with an empty DEPENDENCY and reads back as -1, as other readers of the file expect.
TEST(Property, DependencyWithoutNameReadsAsNone) {
    CElem root("R");
    WritePropertyXml(&root, Prop(2, "ROTATION_SPEED", 4, {{0, 1}, {90, 2}}));
    std::string text;
    VariantGetText(root.GetChildren()[0]->GetAttribute("DEPENDENCY"), text);
    EXPECT_EQ(text, "");
    CProperty back;
    ASSERT_TRUE(back.readXml(root.GetChildren()[0]));
    EXPECT_EQ(back.dependency, -1);
    EXPECT_EQ(back.values.size(), 2u);
}

TEST(Property, ReadingRules) {
    auto doc = std::unique_ptr<CElem>(CElem::LoadFromString(
        "<R><PROPERTY ID=\"4\" NAME=\"HEAT_FLUX\" VALUE=\"9\" DEPENDENCY=\"SOLIDIFICATION_RATIO\" "
        "EXTRA=\"x\">"
        "<TABLE TYPE=\"ANY\"><![CDATA[|h|\n1 2\n\n3\n4.5e+001 6.0E-1\n7 8]]></TABLE></PROPERTY>"
        "<PROPERTY VALUE=\"2.5\" DEPENDENCY=\"SPEED\"/>"
        "<PROPERTY DEPENDENCY=\"TIME\" VALUE=\"2.5\"><OTHER/></PROPERTY>"
        "<PROPERTY ID=\"x1\" VALUE=\"1\"/>"
        "<PROPERTY VALUE=\"abc\"/></R>"));
    ASSERT_TRUE(doc);
    const auto& el = doc->GetChildren();
    CProperty p;
    ASSERT_TRUE(p.readXml(el[0]));
    EXPECT_EQ(p.ID, 4);
    EXPECT_EQ(p.dependency, 2);
    // A lone number keeps the previous row's y; the last row without its "\n" is still read.
    ASSERT_EQ(p.values.size(), 4u);
    EXPECT_EQ(PairAt(p, 0), PropertyPair(1, 2));
    EXPECT_EQ(PairAt(p, 1), PropertyPair(3, 2));
    EXPECT_EQ(PairAt(p, 2), PropertyPair(45, 0.6f));
    EXPECT_EQ(PairAt(p, 3), PropertyPair(7, 8));

    CProperty q;
    ASSERT_TRUE(q.readXml(el[1]));
    EXPECT_EQ(q.dependency, -1);   // unknown name
    EXPECT_TRUE(q.values.empty()); // no child: empty table

    CProperty r;
    ASSERT_TRUE(r.readXml(el[2])); // VALUE after DEPENDENCY: the constant wins
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(PairAt(r, 0), PropertyPair(0, 2.5f));

    // Attributes that do not convert count as absent; the others still apply.
    CProperty s = Prop(5, "HEIGHT", 0, {{4, 7}, {5, 8}});
    EXPECT_TRUE(s.readXml(el[3]));
    EXPECT_TRUE(s.readXml(el[4]));
    EXPECT_EQ(s.ID, 5);
    EXPECT_EQ(PairAt(s, 0), PropertyPair(0, 1));
}

TEST(Property, PlainFloatValueIsABadCast) {
    CElem root("R");
    CProperty p;
    EXPECT_EQ(WritePropertyXml(&root, p), nullptr); // one empty value
    p.values.assign(1, boost::any(1.5f));
    EXPECT_EQ(WritePropertyXml(&root, p), nullptr);
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(Property, ConversionsWithInput) {
    CInput density;
    density.quantity = QTY_DENSITY;
    density.setConstant(7000);
    CProperty p;
    p.dependency = 5;
    InputToProperty(p, density);
    EXPECT_EQ(p.name, "");
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_EQ(PairAt(p, 0), PropertyPair(0, 7000));
    EXPECT_EQ(p.dependency, 5); // a constant leaves it
    CInput back;
    back.fromProperty(p);
    EXPECT_EQ(back.quantity, -1);
    EXPECT_TRUE(back.isConstant());
    EXPECT_EQ(back.getConstant(), 7000.0f);

    CInput speed;
    speed.setTable(0, QTY_VELOCITY, {{0, 1}, {2, 3}});
    InputToProperty(p, speed);
    EXPECT_EQ(p.name, "VELOCITY");
    EXPECT_EQ(p.dependency, 0);
    ASSERT_EQ(p.values.size(), 2u);
    back.fromProperty(p);
    EXPECT_EQ(back.quantity, QTY_VELOCITY);
    EXPECT_EQ(back.dependency, 0);
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[1].y, 3.0f);

    CInput none;
    none.clearPoints();
    InputToProperty(p, none);
    EXPECT_TRUE(p.values.empty());
}

TEST(Property, TableForms) {
    CElem root("R");
    CElem* list = WriteTableListXml(&root, {1.5f, -2}, "Times");
    CElem* ints = WriteListTableXml(&root, {3, -4}, "");
    CElem* ij = WriteTableIJPairXml(&root, {{1, 2}, {30, 40}}, "Cells");
    CElem* pairs = WritePairTableXml(&root, {{0.5f, 1e-7f}, {100000, 1234567}});
    EXPECT_EQ(list->GetCData()[0]->GetText(), "|  VALUES  |\n1.500000E+00\n-2.000000E+00\n");
    EXPECT_EQ(ints->GetCData()[0]->GetText(), "|  VALUES  |\n3\n-4\n");
    EXPECT_EQ(ij->GetCData()[0]->GetText(), "|  XI  |  YI  |\n1     2\n30     40\n");
    EXPECT_EQ(pairs->GetCData()[0]->GetText(), "|  XI  |  YI  |\n0.5     1e-07\n100000     1.23457e+06\n");
    EXPECT_EQ(AttrNames(list), (std::vector<std::string>{"TYPE", "NAME"}));
    EXPECT_EQ(AttrNames(ints), (std::vector<std::string>{"TYPE"}));
    EXPECT_EQ(AttrNames(pairs), (std::vector<std::string>{"TYPE"}));

    auto back = ThroughFile(root);
    ASSERT_TRUE(back);
    std::vector<float> values;
    XmlNode_ReadList(back->GetChildren()[0], values);
    EXPECT_EQ(values, (std::vector<float>{1.5f, -2}));
    std::vector<Float2> rows;
    XmlNode_ReadTable(back->GetChildren()[2], rows); // integer pairs read as floats
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].x, 30.0f);
    EXPECT_EQ(rows[1].y, 40.0f);
    rows.clear();
    XmlNode_ReadTable(back->GetChildren()[3], rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[1].y, 1234570.0f); // six significant digits
}

// An input travels through the condition XML as a PROPERTY: written, saved to a file, loaded,
// read and turned back into an input with the same points, dependency and quantity.
TEST(Property, InputThroughConditionXml) {
    struct Case {
        const char* what;
        int quantity, dependency;
        std::vector<Float2> points;
    } const cases[] = {
        {"velocity over time", QTY_VELOCITY, 0, {{0, 0.5f}, {1.5f, 2}, {3, 1e10f}}},
        {"pressure constant", QTY_PRESSURE, -1, {{1e10f, 101325}}},
        {"htc over temperature", QTY_HTC, 3, {{20, 1000}, {700, 2500.25f}}},
    };
    for (const Case& c : cases) {
        CInput in;
        in.setTable(c.dependency, c.quantity, c.points);
        CProperty p;
        InputToProperty(p, in);
        CElem root("CONDITION");
        ASSERT_NE(WritePropertyXml(&root, p), nullptr);
        auto back = ThroughFile(root);
        ASSERT_TRUE(back);
        CProperty read;
        ASSERT_TRUE(read.readXml(back->GetChildren()[0]));
        CInput out;
        out.fromProperty(read);
        EXPECT_EQ(out.quantity, c.quantity) << c.what;
        EXPECT_EQ(out.dependency, c.dependency) << c.what;
        ASSERT_EQ(out.points.size(), c.points.size()) << c.what;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            if (c.points.size() > 1) {
                EXPECT_FLOAT_EQ(out.points[i].x, c.points[i].x) << c.what;
            }
            EXPECT_FLOAT_EQ(out.points[i].y, c.points[i].y) << c.what;
        }
    }
}
