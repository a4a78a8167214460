// Information page tables from a written result project and state, and the window-size presets
// file read back by xmllint and by hand-made files.
#include "view/analysis/report/infotable.h"
#include "view/analysis/report/reportfit.h"
#include "view/analysis/testutil.h"
#include "view/document/state.h"
#include "view/results/entityset.h"
#include "view/results/property.h"
#include "view/results/resulttypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace fs = std::filesystem;
using namespace tn::view;
using analysistest::Scratch;
using analysistest::WriteText;

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        if (pclose(p) != 0) out = "<failed> " + out;
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string Cell(const CTextArray& t, int col, int row) {
    const std::string* s = t.GetText(col, row);
    return s ? *s : "<unset>";
}

// A three-entity project file (no mesh: the tables need only the project file) and a state
// that names it; returns the state's path.
std::string WriteStateOfProject(const fs::path& dir, const std::string& extra) {
    fs::create_directories(dir / "cast_Res");
    WriteText(dir / "cast_Res" / "cast.rlt", "010002\ncast\n1\n1\n3\n"
                                             "1 1 1\nHousing\n255\n"
                                             "2 2 0\nDie\n255\n"
                                             "3 5 0\nSleeve\n255\n" +
                                                 extra);
    CState state;
    state.m_docState.path = (dir / "cast_Res" / "cast.rlt").string();
    const std::string path = (dir / "states" / "state_000.sta").string();
    fs::create_directories(dir / "states");
    EXPECT_EQ(state.SaveFile(path), 1);
    return path;
}

CLayoutPage PageOf(const std::string& statePath, int infoPage) {
    CLayoutPage page;
    page.SetLayoutType(4);
    page.m_page1.m_text = statePath;
    page.m_infoPage.m_int = infoPage;
    return page;
}

} // namespace

TEST(InfoTable, ProjectKindsComeFromTheProjectOfTheFirstState) {
    const fs::path dir = Scratch();
    const std::string state = WriteStateOfProject(dir, "$CAST_TEMP_INI= 700.0\n$MOLD_TEMP_INI= 250.5\n"
                                                       "$FILL_END_TIME= 3.25\n$MATERIAL= 1 AC4C CATEGORY\n");
    CTextArray entity;
    ASSERT_TRUE(FillInfoTable(entity, PageOf(state, 1)));
    EXPECT_EQ(entity.m_maxRow, 4);
    EXPECT_EQ(entity.m_maxCol, 3);
    EXPECT_EQ(Cell(entity, 3, 1), "Material Name");
    EXPECT_EQ(Cell(entity, 1, 2), "Housing");
    EXPECT_EQ(Cell(entity, 2, 2), GetEntityTypeName(1, 1));
    EXPECT_EQ(Cell(entity, 3, 2), "AC4C");
    EXPECT_EQ(Cell(entity, 1, 4), "Sleeve");
    EXPECT_EQ(Cell(entity, 2, 3), GetEntityTypeName(2, 0));

    CTextArray condition;
    ASSERT_TRUE(FillInfoTable(condition, PageOf(state, 2)));
    EXPECT_EQ(Cell(condition, 2, 1), "700");
    EXPECT_EQ(Cell(condition, 2, 2), "250.5");
    EXPECT_EQ(Cell(condition, 1, 3), "Gate Velocity");
    EXPECT_EQ(Cell(condition, 2, 3), "") << "no gate velocity is made up";

    CTextArray analysis;
    ASSERT_TRUE(FillInfoTable(analysis, PageOf(state, 3)));
    EXPECT_EQ(Cell(analysis, 2, 1), "Flow");
    EXPECT_EQ(Cell(analysis, 2, 2), "3.25");
    EXPECT_EQ(Cell(analysis, 2, 3), "0") << "an absent property prints 0";
}

TEST(InfoTable, TheOpenProjectKeepsItsResultNames) {
    const fs::path dir = Scratch();
    // The other project names its own solute results.
    const std::string state = WriteStateOfProject(dir, "$SOLUTE_NAME01 \"Other Solute\"\n");
    CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    types.Initialize();
    types.SetProgressResultName(50, "Open Solute");
    const std::string sensor = types.GetSensorTypeName(3);
    CTextArray t;
    ASSERT_TRUE(FillInfoTable(t, PageOf(state, 2)));
    EXPECT_EQ(types.GetProgressResultName(50), "Open Solute");
    EXPECT_EQ(types.GetSensorTypeName(50), "Open Solute");
    EXPECT_EQ(types.GetSensorTypeName(3), sensor);
    types.Initialize();
}

TEST(InfoTable, NothingKindsAndUnreadableStatesLeaveTheTableUntouched) {
    const fs::path dir = Scratch();
    const std::string state = WriteStateOfProject(dir, "");
    for (int type : {0, 4, 15, -1}) {
        CTextArray t;
        EXPECT_FALSE(FillInfoTable(t, PageOf(state, type))) << type;
        EXPECT_TRUE(t.m_cells.empty());
    }
    // A missing state, or a state whose project is gone, gives no table even for the forms.
    for (const std::string& path : {(dir / "gone.sta").string(), std::string()}) {
        CTextArray t;
        EXPECT_FALSE(FillInfoTable(t, PageOf(path, 9)));
        EXPECT_TRUE(t.m_cells.empty() && t.m_merged.empty());
    }
    fs::remove(dir / "cast_Res" / "cast.rlt");
    CTextArray t;
    EXPECT_FALSE(FillInfoTable(t, PageOf(state, 5)));
    EXPECT_TRUE(t.m_cells.empty());
}

TEST(InfoTable, FormsKeepLabelsAndMergesWithEmptyValueCells) {
    struct Case {
        int type;
        int cols, rows;
        size_t merges;
        bool table;
        std::vector<std::tuple<int, int, std::string>> cells;
    };
    const Case cases[] = {
        {5, 3, 8, 5, true, {{1, 1, "Material"}, {2, 8, "High Speed"}, {3, 1, ""}, {3, 8, ""}}},
        {6, 1, 7, 0, false, {{1, 1, "Volume of Sleeve"}, {1, 7, "Optimized Low Speed Length"}}},
        {8, 2, 4, 0, true, {{1, 4, "Recovery"}, {2, 4, ""}}},
        {9, 2, 7, 0, true, {{1, 7, "Liquidus / Solidus (Castings)"}, {2, 5, ""}}},
        {10, 3, 8, 3, true, {{1, 1, "소재"}, {2, 8, "경동각도"}, {3, 8, ""}}},
        {11, 3, 5, 1, true, {{2, 1, "Volume (mm3)"}, {3, 1, "Weight (kg)"}, {2, 5, ""}, {3, 4, ""}}},
        {12, 4, 7, 5, true, {{1, 3, "Mold"}, {4, 1, "Initial Temperature"}, {4, 7, ""}}},
        {13, 2, 6, 0, true, {{1, 1, "Time(sec)Shape Type"}, {2, 1, "Pressure(kgf/sq.cm)"}, {1, 6, ""}}},
        {14,
         7,
         6,
         8,
         true,
         {{1, 6, "ch 4"}, {6, 1, "Temperature(℃)"}, {7, 2, "OUT"}, {5, 6, ""}, {7, 3, ""}}},
    };
    for (const Case& c : cases) {
        CTextArray t;
        ASSERT_TRUE(FillInfoTableFrom(t, c.type, nullptr, nullptr)) << c.type;
        EXPECT_EQ(t.m_maxCol, c.cols) << c.type;
        EXPECT_EQ(t.m_maxRow, c.rows) << c.type;
        EXPECT_EQ(t.m_merged.size(), c.merges) << c.type;
        EXPECT_EQ(t.m_bTable, c.table) << c.type;
        for (const auto& [col, row, text] : c.cells)
            EXPECT_EQ(Cell(t, col, row), text) << c.type << " (" << col << "," << row << ")";
        // No sample figure of another project survives in any cell.
        for (const auto& [key, text] : t.m_cells)
            for (const char* sample :
                 {"650", "8.1kg", "11.3kg", "FC 250", "359", "A345.2", "0.15", "200", "7,690,610"})
                EXPECT_EQ(text.find(sample), std::string::npos) << c.type << ": " << text;
    }
    CTextArray velocity;
    EXPECT_TRUE(FillInfoTableFrom(velocity, 7, nullptr, nullptr));
    EXPECT_TRUE(velocity.m_cells.empty());
    CTextArray merged14;
    FillInfoTableFrom(merged14, 14, nullptr, nullptr);
    EXPECT_EQ(merged14.m_merged[1], (CTextArray::Range{1, 2, 2, 2})) << "Media over rows 1 and 2";
    EXPECT_EQ(merged14.m_merged[2], (CTextArray::Range{3, 2, 6, 2})) << "the media cell spans the channels";
}

TEST(ReportFit, PresetsRoundTripThroughTheFileAndReadByXmllint) {
    const fs::path dir = Scratch();
    const std::string path = (dir / "reportfit.rff").string();
    CReportFitDoc doc;
    CReportFitSize a, b;
    a.m_name = "800 x 600";
    a.m_size = {800, 600};
    b.m_name = "Wide <&> \"slides\"";
    b.m_size = {1920, 1080};
    doc.Add(doc.CloneItem(a));
    doc.Add(doc.CloneItem(b));
    ASSERT_EQ(doc.SaveFile(path), 1);
    EXPECT_EQ(Shell("xmllint --noout " + path + " 2>&1"), "");
    EXPECT_EQ(Shell("xmllint --xpath 'count(/Tarnovalis/ReportFitDoc/ReportFitSize)' " + path), "2");
    EXPECT_EQ(Shell("xmllint --xpath 'string(/Tarnovalis/ReportFitDoc/ReportFitSize[1]/@name)' " + path),
              "800 x 600");
    EXPECT_EQ(Shell("xmllint --xpath "
                    "'string(/Tarnovalis/ReportFitDoc/ReportFitSize[2]/size[@varname=\"window\"]/@x)' " +
                    path),
              "1920");
    CReportFitDoc back;
    ASSERT_EQ(back.LoadFile(path), 1);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.GetSize(0)->IsEqual(a));
    EXPECT_TRUE(back.GetSize(1)->IsEqual(b));
    EXPECT_EQ(fs::directory_iterator(dir) == fs::directory_iterator(), false);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "reportfit.rff") << "no temporary left behind";
    // A write that cannot happen leaves the old file as it was.
    EXPECT_EQ(doc.SaveFile((dir / "no" / "such" / "reportfit.rff").string()), 0);
}

TEST(ReportFit, HandMadeFilesReadFromDefaults) {
    const fs::path dir = Scratch();
    struct Case {
        const char* body;
        int cx, cy;
        const char* name;
    };
    const Case cases[] = {
        {R"(<ReportFitSize name="a"><size varname="window" x="640" y="480"/></ReportFitSize>)", 640, 480,
         "a"},
        {R"(<ReportFitSize name="b"><size varname="other" x="640" y="480"/></ReportFitSize>)", 400, 300, "b"},
        {R"(<ReportFitSize><size varname="window" x="640"/></ReportFitSize>)", 400, 300, ""},
        {R"(<ReportFitSize name="z"><size varname="window" x="0" y="0"/><extra/></ReportFitSize>)", 0, 0,
         "z"},
        {R"(<ReportFitSize name="n"><size varname="window" x="wide" y="480"/></ReportFitSize>)", 400, 300,
         "n"},
    };
    for (const Case& c : cases) {
        const fs::path path = dir / "reportfit.rff";
        WriteText(path, std::string("<Tarnovalis><ReportFitDoc><Other/>") + c.body +
                            "</ReportFitDoc></Tarnovalis>");
        CReportFitDoc doc;
        ASSERT_EQ(doc.LoadFile(path.string()), 1) << c.body;
        ASSERT_EQ(doc.GetCount(), 1) << c.body;
        EXPECT_EQ(doc.GetSize(0)->m_size, (CSize{c.cx, c.cy})) << c.body;
        EXPECT_EQ(doc.GetSize(0)->m_name, c.name) << c.body;
    }
    for (const char* bad : {"", "<Tarnovalis><ReportFitDoc>", "<Tarnovalis/>"}) {
        WriteText(dir / "bad.rff", bad);
        CReportFitDoc doc;
        EXPECT_EQ(doc.LoadFile((dir / "bad.rff").string()), 0) << bad;
        EXPECT_EQ(doc.GetCount(), 0);
    }
}
