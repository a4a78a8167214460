#include "backpress/airconditions.h"

#include "backpress/airmesh.h"
#include "backpress/isocellsearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tn::air {
namespace {

using Points = std::vector<std::pair<float, float>>;

TEST(ParseTableText, ReadsOnePointALineAndRepeatsThePreviousForOtherLines) {
    struct Case {
        const char* text;
        Points want;
    } cases[] = {
        {"|      XI         YI      |\n0.000000E+00 1.013250E+06\n1.000000E+00 2.026500E+06\n",
         {{0, 0}, {0, 1013250}, {1, 2026500}}},
        {"\n\n1 2\n3 4", {{1, 2}}}, // leading line feeds; a last piece without one is not read
        {"1 2\nx y\n5\n+6 7e1\r\n", {{1, 2}, {1, 2}, {1, 2}, {6, 70}}}, // one number is no point
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTableText(c.text), c.want) << c.text;
}

class AirConditions : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tnbp_cond_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // A 4 x 3 x 2 cavity, so outlet boxes can be seen in the margin labels.
        mesh.nx = 4, mesh.ny = 3, mesh.nz = 2;
        for (int a = 0; a < 3; ++a)
            mesh.size[a].assign(size_t(a == 0 ? 4 : a == 1 ? 3 : 2), 1.0f);
        mesh.entities.Resize(1);
        mesh.entities.Get(1)->type = 1;
        mesh.entity.assign(24, 1);
        mesh.Index();
        search.Initialize(mesh);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> Read(const std::string& report, const char* root = "TARNOVALIS") {
        const std::string path = (dir / "case.xml").string();
        std::ofstream(path) << "<?xml version='1.0'?><" << root
                            << "><AUTO_REPORT VERSION=\"0\"/><AUTO_REPORT>" << report << "</AUTO_REPORT></"
                            << root << ">";
        std::vector<std::string> notes;
        ReadAirConditions(path, search, notes);
        return notes;
    }
    static std::string Table(int points) {
        std::string t =
            "<PROPERTY ID=\"18\" NAME=\"P\" VALUE=\"0\" DEPENDENCY=\"TIME\"><TABLE TYPE=\"XY_PAIR\"><![CDATA["
            "|      XI         YI      |\n";
        for (int i = 0; i < points; ++i)
            t += std::to_string(i) + ".0 " + std::to_string(1000 * (i + 1)) + ".0\n";
        return t + "]]></TABLE></PROPERTY>";
    }

    std::filesystem::path dir;
    CMesh mesh;
    CIsoCellSearch search;
};

TEST_F(AirConditions, OutletsTakeIdTypeDirectionRangeAndTheLastProperty) {
    const auto notes = Read(
        "<OUTLET NAME=\"a\" TYPE=\"ATMOSPHERE\" DIRECTION=\"+Z\" RANGE_BEGIN2I=\"2 3\" RANGE_END2I=\"3 4\">"
        "<PROPERTY ID=\"18\" VALUE=\"5\"/>" +
        Table(2) +
        "</OUTLET>"
        "<OUTLET ID=\"3\" TYPE=\"CONTINUOUS_FLOWOUT\" DIRECTION=\"sideways\">" +
        Table(3) +
        "</OUTLET>"
        "<OUTLET ID=\"4\" TYPE=\"PREDEFINED_PRESSURE\" DIRECTION=\"-Y\" RANGE_BEGIN2I=\"1 1\" "
        "RANGE_END2I=\"5 3\">"
        "<PROPERTY VALUE=\"2e6\"/></OUTLET>"
        "<OUTLET ID=\"0\"/><OUTLET ID=\"17\"/><OUTLET ID=\"x\"/>");
    EXPECT_EQ(notes.size(), 3u); // IDs 0, 17 and x
    // No ID: outlet 1, from its table (header point first); its box is the one cell
    // (x 1, y 2) above the top face, as the pre-processor writes first + 1 and end + 1.
    const AirOutlet& o1 = search.outlets[0];
    EXPECT_EQ(o1.enabled, 1);
    EXPECT_EQ(o1.mode, 1);
    EXPECT_EQ(o1.currentPressure, float(kAtmosphere));
    ASSERT_EQ(o1.pointCount, 3);
    EXPECT_EQ(o1.times[1], 0.0f);
    EXPECT_EQ(o1.pressures[2], 2000.0f);
    EXPECT_EQ(search.LabelAt(1, 2, 2), kOutletLabel + 1);
    EXPECT_EQ(search.LabelAt(1, 1, 2), kOtherLabel);
    EXPECT_EQ(search.LabelAt(2, 2, 2), kOtherLabel);
    // Flowing out vents at atmospheric pressure, no table; an unknown direction is -X.
    EXPECT_EQ(search.outlets[2].mode, 0);
    EXPECT_EQ(search.outlets[2].pointCount, 0);
    EXPECT_EQ(search.LabelAt(-1, 0, 0), kOtherLabel); // no range: no cell
    // A constant: one point; -Y face over x 0..3, z 0..1.
    EXPECT_EQ(search.outlets[3].pointCount, 1);
    EXPECT_EQ(search.outlets[3].pressures[0], 2e6f);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(search.LabelAt(i, -1, k), kOutletLabel + 4);
    EXPECT_EQ(search.outlets[1].enabled, 0);
    search.Relabel();
    EXPECT_DOUBLE_EQ(search.Region(1).outletArea[3], 8.0);
    EXPECT_DOUBLE_EQ(search.Region(1).outletArea[0], 1.0);
}

TEST_F(AirConditions, LongTablesKeepTheirFirstThirtyTwoPoints) {
    const auto notes = Read("<OUTLET ID=\"2\" TYPE=\"PREDEFINED_PRESSURE\">" + Table(40) + "</OUTLET>");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("41 points"), std::string::npos);
    EXPECT_EQ(search.outlets[1].pointCount, 32);
    EXPECT_EQ(search.outlets[1].pressures[31], 31000.0f);
}

TEST_F(AirConditions, PartingLineNeedsExactlyTrue) {
    struct Case {
        const char* element;
        int32_t enabled;
        float gap;
    } cases[] = {
        {"<PARTING_LINE ENABLE=\"TRUE\" GAP_THICKNESS=\"0.05\"/>", 1, 0.05f},
        {"<PARTING_LINE ENABLE=\"true\"/>", 0, 0.01f},
        {"<PARTING_LINE ENABLE=\"1\"/>", 0, 0.01f},
        {"<PARTING_LINE GAP_THICKNESS=\"0.2\"/>", 0, 0.2f},
    };
    for (const Case& c : cases) {
        search.partingEnabled = 0;
        search.gapThickness = 0.01f;
        Read(c.element);
        EXPECT_EQ(search.partingEnabled, c.enabled) << c.element;
        EXPECT_EQ(search.gapThickness, c.gap) << c.element;
    }
}

TEST_F(AirConditions, AMissingOrForeignFileLeavesEverythingClosed) {
    std::vector<std::string> notes;
    EXPECT_FALSE(ReadAirConditions((dir / "none.xml").string(), search, notes));
    EXPECT_EQ(notes.size(), 1u);
    notes = Read("<OUTLET ID=\"1\"/><PARTING_LINE ENABLE=\"TRUE\"/>", "OTHER");
    EXPECT_EQ(notes.size(), 1u);
    std::ofstream((dir / "bad.xml").string()) << "<TARNOVALIS><AUTO_REPORT>";
    notes.clear();
    EXPECT_FALSE(ReadAirConditions((dir / "bad.xml").string(), search, notes));
    EXPECT_EQ(notes.size(), 1u);
    for (const AirOutlet& o : search.outlets)
        EXPECT_EQ(o.enabled, 0);
    EXPECT_EQ(search.partingEnabled, 0);
}

} // namespace
} // namespace tn::air
