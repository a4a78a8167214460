// Report text tables, report pages and the auto report file.
#include "view/analysis/report/reportdoc.h"
#include "view/analysis/report/textarray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tn::view;

namespace {

struct TempDir {
    fs::path dir = fs::temp_directory_path() /
                   ("report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                    std::to_string(::getpid()));
    TempDir() { fs::create_directories(dir); }
    ~TempDir() { fs::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        if (pclose(p) != 0) out = "<failed> " + out;
    }
    return out;
}

std::vector<std::string> WrittenAttributes(CLayoutPage& page) {
    CElem element("LayoutPage");
    page.Write(&element, "/r/");
    std::vector<std::string> names;
    for (const CElemAttr* a : element.GetAttributes()) names.push_back(a->GetName());
    return names;
}

CLayoutPage Page(int type, const std::string& title, const std::string& sub1, const std::string& sub2 = {}) {
    CLayoutPage p;
    p.SetLayoutType(type);
    p.m_title.m_text = title;
    p.m_subTitle1.m_text = sub1;
    p.m_subTitle2.m_text = sub2;
    return p;
}

} // namespace

TEST(ReportTextArray, CellsExtentAndMergedRanges) {
    CTextArray t;
    t.SetText(3, 2, "a");
    t.SetText(1, 5, "b");
    EXPECT_EQ(t.m_maxCol, 3);
    EXPECT_EQ(t.m_maxRow, 5);
    EXPECT_EQ(t.GetText(2, 2), nullptr); // inside the extent, never set
    t.SetText(3, 2, "c");
    ASSERT_NE(t.GetText(3, 2), nullptr);
    EXPECT_EQ(*t.GetText(3, 2), "c");
    EXPECT_EQ(t.m_cells.size(), 2u);
    t.SetMergedText(1, 4, 1, 5, "Mold");
    t.SetMergedText(1, 3, 2, 5, "Over");
    ASSERT_EQ(t.m_merged.size(), 2u);
    EXPECT_EQ(t.m_merged[0], (CTextArray::Range{4, 1, 5, 1}));
    EXPECT_EQ(t.m_merged[1], (CTextArray::Range{3, 1, 5, 2}));
    EXPECT_EQ(*t.GetText(1, 4), "Mold");
}

TEST(ReportLayoutPage, AttributesFollowTheTypeMaskInOrder) {
    const struct {
        int type;
        std::vector<std::string> attributes;
    } cases[] = {
        {0, {"layoutType", "title", "subtitle1"}},
        {1, {"layoutType", "title", "subtitle1", "autoTitle", "infoPage", "page1"}},
        {2, {"layoutType"}},
        {3, {"layoutType", "title", "subtitle1", "autoTitle", "page1", "media1"}},
        {4, {"layoutType", "title", "subtitle1", "autoTitle", "infoPage", "page1", "media1"}},
        {6, {"layoutType", "title", "subtitle1", "subtitle2", "autoTitle", "page1", "page2", "media1", "media2"}},
        {7, {"layoutType"}},
        {-3, {"layoutType"}},
    };
    for (const auto& c : cases) {
        CLayoutPage p;
        p.SetLayoutType(c.type);
        EXPECT_EQ(WrittenAttributes(p), c.attributes) << "type " << c.type;
    }
    EXPECT_EQ(CLayoutPage::GetLayoutTypeName(7), "NULL");
    EXPECT_EQ(CLayoutPage::FindLayoutType("Half Standard"), 6);
    EXPECT_EQ(CLayoutPage::FindLayoutType("standard"), 7);
    EXPECT_EQ(CLayoutPage::GetInfoPageTypeName(4), "Nothing");
    EXPECT_EQ(CLayoutPage::GetInfoPageTypeName(14), "LDPC Cooling System");
}

TEST(ReportLayoutPage, ReadsOnlyTheItemsOfItsType) {
    CElem e("LayoutPage");
    XmlPutString("T", "title", &e);
    XmlPutString("S2", "subtitle2", &e);
    XmlPutString("9", "infoPage", &e);
    XmlPutString("false", "media1", &e);
    XmlPutString("false", "media2", &e);
    XmlPutString("yes", "autoTitle", &e); // not a truth value: stays at its reset value
    CLayoutPage p;
    p.m_subTitle2.m_text = "kept?";
    p.Read(&e, "/r/");
    EXPECT_EQ(p.GetLayoutType(), 3); // no layoutType
    EXPECT_EQ(p.m_title.m_text, "T");
    EXPECT_EQ(p.m_subTitle2.m_text, ""); // reset, not in the mask of type 3
    EXPECT_EQ(p.m_infoPage.m_int, 0);
    EXPECT_EQ(p.m_media1.m_int, 0);
    EXPECT_EQ(p.m_media2.m_int, 1);
    EXPECT_EQ(p.m_autoTitle.m_int, 0);

    // Types 4 and 5 share a mask but are different pages; items outside the mask do not count.
    CLayoutPage l = Page(4, "A", "x"), r = Page(5, "A", "x");
    EXPECT_EQ(l.GetMask(), r.GetMask());
    EXPECT_FALSE(l.IsEqual(r));
    CLayoutPage a = Page(3, "A", "x", "one"), b = Page(3, "A", "x", "two");
    EXPECT_TRUE(a.IsEqual(b));
    b.Copy(Page(0, "B", "y", "three"));
    EXPECT_EQ(b.m_subTitle2.m_text, "two"); // outside the copied type's mask: kept
    EXPECT_EQ(b.m_title.m_text, "B");
}

TEST(ReportDoc, ContentsTextListsNewTitlesAndSubTitles) {
    CReportDoc doc;
    doc.Add(std::make_unique<CLayoutPage>(Page(0, "Cover", "Intro")));
    doc.Add(std::make_unique<CLayoutPage>(Page(2, "Ignored", "Ignored")));
    doc.Add(std::make_unique<CLayoutPage>(Page(3, "A", "x")));
    doc.Add(std::make_unique<CLayoutPage>(Page(3, "A", "y")));
    doc.Add(std::make_unique<CLayoutPage>(Page(3, "B", "y")));
    doc.Add(std::make_unique<CLayoutPage>(Page(6, "B", "", "z")));
    EXPECT_EQ(doc.BuildContentsText(), "\rA\r\tx\r\ty\rB\r\tz");
}

TEST(ReportDoc, ArfRoundTripThroughXmllint) {
    TempDir t;
    fs::create_directories(t.dir / "states");
    CReportDoc doc;
    doc.Add(std::make_unique<CLayoutPage>(Page(0, "Housing & <cover>", "Filling \"study\"")));
    CLayoutPage half = Page(6, "Fill", "Temperature", "Velocity");
    half.m_page1.m_text = t / "states/state_000.sta";
    half.m_page2.m_text = "/elsewhere/other.sta";
    half.m_media2.m_int = 0;
    half.m_autoTitle.m_int = 1;
    doc.Add(std::make_unique<CLayoutPage>(half));
    CLayoutPage table = Page(1, "Gie\xc3\x9f" "form", "Conditions");
    table.m_infoPage.m_int = 2;
    doc.Add(std::make_unique<CLayoutPage>(table));
    const std::string arf = t / "report.arf";
    ASSERT_EQ(doc.SaveFile(arf), 1);

    // An independent reader sees the same document.
    EXPECT_EQ(Shell("xmllint --noout " + arf), "");
    EXPECT_EQ(Shell("xmllint --xpath 'count(/Tarnovalis/TndossierDocument/LayoutPage)' " + arf), "3\n");
    EXPECT_EQ(Shell("xmllint --xpath 'string(//LayoutPage[2]/@page1)' " + arf), "./states/state_000.sta\n");
    EXPECT_EQ(Shell("xmllint --xpath 'string(//LayoutPage[1]/@title)' " + arf), "Housing & <cover>\n");
    EXPECT_EQ(Shell("xmllint --xpath 'string(//LayoutPage[3]/@infoPage)' " + arf), "2\n");

    // Reformatted by xmllint (another writer), the file still reads as the same document.
    const std::string other = t / "formatted.arf";
    ASSERT_EQ(Shell("xmllint --format --encode UTF-8 " + arf + " > " + other + " && echo ok"), "ok\n");
    CReportDoc back;
    back.Add(std::make_unique<CLayoutPage>()); // emptied by reading
    ASSERT_EQ(back.LoadFile(other), 1);
    ASSERT_EQ(back.GetCount(), doc.GetCount());
    for (int i = 0; i < doc.GetCount(); ++i) EXPECT_TRUE(back.GetPage(i)->IsEqual(*doc.GetPage(i))) << i;
    EXPECT_EQ(back.GetPage(1)->m_page1.m_text, t / "states/state_000.sta");

    // A page written elsewhere with '\' separators reads with '/'.
    std::ofstream(t / "win.arf") << "<Tarnovalis><TndossierDocument><Other/>"
                                    "<LayoutPage layoutType=\"3\" page1=\"states\\state_001.sta\"/>"
                                    "</TndossierDocument></Tarnovalis>";
    ASSERT_EQ(back.LoadFile(t / "win.arf"), 1);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetPage(0)->m_page1.m_text, t / "states/state_001.sta");
}

TEST(ReportDoc, UnreadableFileLeavesTheDocument) {
    TempDir t;
    CReportDoc doc;
    doc.Add(std::make_unique<CLayoutPage>(Page(3, "A", "x")));
    const char* bad[] = {"<Tarnovalis><TndossierDocument><LayoutPage", "<Tarnovalis><Other/></Tarnovalis>", ""};
    for (const char* text : bad) {
        std::ofstream(t / "bad.arf", std::ios::trunc) << text;
        EXPECT_EQ(doc.LoadFile(t / "bad.arf"), 0) << text;
        EXPECT_EQ(doc.GetCount(), 1);
    }
    EXPECT_EQ(doc.LoadFile(t / "absent.arf"), 0);
}

TEST(ReportLayoutPage, FreeStateFileNameSkipsTakenNumbers) {
    TempDir t;
    EXPECT_EQ(CLayoutPage::MakeFreeStateFileName(t / "any.arf"), t / "state_000.sta");
    std::ofstream(t / "state_000.sta") << "x";
    std::ofstream(t / "state_001.sta") << "x";
    EXPECT_EQ(CLayoutPage::MakeFreeStateFileName(t / "any.arf"), t / "state_002.sta");
}
