// The report file is read back by an independent XML parser: python3's xml.etree, run as
// a process of its own, prints every element with its attributes in order.
#include "libs/tndossier/reportpool.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The first output line gives the root tag and the list of its children's tags, then each item
// gets one line. The %r form quotes values as Python does, so a line feed inside an attribute
// shows up as \n and every item stays on a single line of the expected text.
const char* kDumpScript = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.tag, [c.tag for c in root])
for item in root.find('AUTO_REPORT'):
    print(item.tag + ''.join(' %s=%r' % kv for kv in item.attrib.items()))
)";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

dq::tagEntityType Entity(int id, int type, int subtype, const char* name, const char* material,
                         const char* category = "", bool hasTemperature = false, float temperature = 0) {
    // Zeroed first: each strncpy below copies at most the field size less one, so the last byte
    // stays NUL however long the text is.
    dq::tagEntityType e{};
    e.id = id;
    e.type = type;
    e.subtype = subtype;
    std::strncpy(e.name, name, sizeof e.name - 1);
    std::strncpy(e.material, material, sizeof e.material - 1);
    std::strncpy(e.materialCategory, category, sizeof e.materialCategory - 1);
    e.hasTemperature = hasTemperature ? 1 : 0;
    e.temperature = temperature;
    return e;
}

class ReportPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into its argument, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/tn_dossier_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The project folder lies one level inside the temporary folder and has a space in its
        // name. The level above holds dump.py and is what TearDown removes.
        dir_ = fs::path(tmpl) / "project folder";
        fs::create_directories(dir_);
        // The pool is one object for the whole process, so items left by an earlier test would
        // otherwise appear in this one's report.
        pool().removeAllReportItems();
    }
    void TearDown() override {
        pool().removeAllReportItems();
        fs::remove_all(dir_.parent_path());
    }
    static CReportPool& pool() { return CReportPool::instance(); }

    // The file as python's parser sees it; fails the test when it does not parse.
    std::string Parsed() {
        const fs::path script = dir_.parent_path() / "dump.py";
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before python starts.
        std::ofstream(script) << kDumpScript;
        const std::string python = std::strlen(TN_PYTHON3) ? TN_PYTHON3 : "python3";
        tn::RunResult r =
            tn::RunProcess(python, {script.string(), (dir_ / "report" / "auto_report.xml").string()},
                           std::chrono::seconds(30));
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning a string cannot do.
        EXPECT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    fs::path dir_;
};

} // namespace

TEST_F(ReportPoolTest, FullReportReadsBackWithAnIndependentParser) {
    pool().setRootPath((dir_ / "old.prpx").string());
    // Each setRootPath call adds its own PROJECT item. Without this removal the report would hold
    // two, "old" and "Casting A".
    pool().removeReportItem("PROJECT");
    pool().setRootPath((dir_ / "Casting A.prpx").string());
    EXPECT_EQ(pool().getRootPath(), (dir_ / "report").string());

    // Of the four, "riser" (cast of sub-type 2) and "runner" (type 5) must be left out. The other
    // two keep their model ids 2 and 3, and "part <1>" names the MODEL item. Its empty category
    // must come out as "AL", while its 720.5 replaces the default of 25.
    pool().addEntities(
        {Entity(1, 1, 2, "riser", "AC4C"), Entity(2, 1, 1, "part <1>", "AC4C", "", true, 720.5f),
         Entity(3, 2, 0, "mould", "SAND", "SAND", true, 30), Entity(4, 5, 0, "runner", "AC4C")});
    // The line feed in the last argument must be written as a character reference, since an XML
    // parser turns a raw one inside an attribute into a space.
    pool().addResult("Temperature & \"fill\"", dq::IMAGE, 1.5f, 0.25f, 0, "in\nref");
    pool().addResult("Plot", dq::PLOT, 2, 1, 0.5f, "");
    // 3 is outside tagLinkType, which gives an empty TYPE, and the byte 0xFF is never valid in
    // UTF-8, so it is expected back as U+FFFD.
    pool().addResult("odd", static_cast<dq::tagLinkType>(3), 0, 0, 0, "bad\xff utf8");
    CReportItem* custom = CReportPool::createReportItem("CUSTOM");
    custom->addChild({"A", 1});
    custom->addChild({"A", 2}); // an element can hold one attribute of a name
    // Only the pointer is stored. A literal lives as long as the program and so outlasts the
    // property.
    custom->addChild({"WIDE", L"\u00e9t\u00e9"});
    custom->addChild({"EMPTY", dq::value_type{}});
    pool().addReportItem(custom);

    ASSERT_EQ(pool().saveReport(""), 0);
    const std::string raw = ReadAll(dir_ / "report" / "auto_report.xml");
    // rfind with position 0 tests only the start of the file. The comparison ends before the free
    // text, which holds a date.
    EXPECT_EQ(raw.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--XML FILEFORMAT "
                        "VERSION=\"0.9\"\nVERSION=\"0.9\"\n",
                        0),
              0u);
    // A parser drops line breaks between attributes, so the layout of one attribute per line can
    // be checked in the raw text only.
    EXPECT_NE(raw.find("<PROJECT\nTITLE=\"Casting A\"\n/>\n"), std::string::npos);

    EXPECT_EQ(Parsed(),
              "TARNOVALIS ['AUTO_REPORT']\n"
              "PROJECT TITLE='Casting A'\n"
              "MODEL NAME='part <1>'\n"
              "ENTITY ID='2' NAME='part <1>' TYPE='CAST' MATERIAL='AC4C' MATERIAL_CATEGORY='AL' "
              "TEMPERATURE='720.5'\n"
              "ENTITY ID='3' NAME='mould' TYPE='MOULD' MATERIAL='SAND' MATERIAL_CATEGORY='SAND' "
              "TEMPERATURE='30'\n"
              "RESULT ID='1' NAME='Temperature & \"fill\"' TYPE='IMAGE' TIME='1.5' FILLING_RATIO='0.25' "
              "SOLIDIFICATION_RATIO='0' INPUT_REF='in\\nref'\n"
              "RESULT ID='2' NAME='Plot' TYPE='PLOT' TIME='2' FILLING_RATIO='1' SOLIDIFICATION_RATIO='0.5' "
              "INPUT_REF=''\n"
              "RESULT ID='3' NAME='odd' TYPE='' TIME='0' FILLING_RATIO='0' SOLIDIFICATION_RATIO='0' "
              "INPUT_REF='bad\uFFFD utf8'\n"
              "CUSTOM A='1' WIDE='\u00e9t\u00e9' EMPTY=''\n");
}

TEST_F(ReportPoolTest, EmptyPoolAndModelWithoutCastWriteEmptyElements) {
    pool().setRootPath((dir_ / "p.prpx").string());
    // This drops the PROJECT item that setRootPath has just added but keeps the root path, so the
    // save still has a folder to write to.
    pool().removeAllReportItems();
    ASSERT_EQ(pool().saveReport(""), 0);
    EXPECT_EQ(Parsed(), "TARNOVALIS ['AUTO_REPORT']\n");
    pool().addEntities({Entity(5, 1, 3, "not counted", "X")});
    ASSERT_EQ(pool().saveReport(""), 0);
    EXPECT_EQ(Parsed(), "TARNOVALIS ['AUTO_REPORT']\nMODEL\n");
}

TEST_F(ReportPoolTest, ResultIdsCountTheResultItemsPresent) {
    for (int i = 0; i < 3; ++i)
        pool().addResult("r", dq::ANIMATION, 0, 0, 0, "");
    EXPECT_EQ(pool().getReportItemCount("RESULT"), 3);
    pool().removeReportItem("RESULT");
    // Numbers follow the count of RESULT items present and not a running counter: with the three
    // removed, the next one gets 0 + 1 = 1 again.
    pool().addResult("again", dq::ANIMATION, 0, 0, 0, "");
    EXPECT_EQ(pool().getReportItemCount("RESULT"), 1);
    pool().setRootPath((dir_ / "p.prpx").string());
    ASSERT_EQ(pool().saveReport(""), 0);
    EXPECT_NE(Parsed().find("RESULT ID='1' NAME='again' TYPE='ANIMATION'"), std::string::npos);
}

TEST_F(ReportPoolTest, ItemsCopyAndLookUpProperties) {
    CReportItem a("X");
    a.setIdx(7);
    a.addChild({"K", 1});
    a.addChild({"K", std::string("second")});
    a.addChild({"L", 2.5f});
    CReportItem b(a);
    EXPECT_EQ(b.getIdx(), 7u);
    // any_cast throws unless the held type matches exactly. Both entries named "K" are kept, and
    // the lookup by name gives the first, the integer 1.
    EXPECT_EQ(boost::any_cast<int32_t>(b.getChild("K").value), 1);
    EXPECT_EQ(b.getChild(1u).name, "K");
    EXPECT_TRUE(b.getChild("missing").name.empty());
    EXPECT_TRUE(b.getChild(99u).value.empty());
    b.removeChild("K");
    // Both "K" entries go, leaving 3 - 2 = 1, while the source of the copy keeps its three.
    EXPECT_EQ(b.getChildCount(), 1u);
    EXPECT_EQ(a.getChildCount(), 3u);
    b.removeAllChilds();
    EXPECT_FALSE(b.haveChild());
}

TEST_F(ReportPoolTest, FailedSaveIsReported) {
    // When other tests ran before in the same process, the pool may still hold their root path.
    // TearDown has removed that folder with its parent, and a save makes one level only, so the
    // result is -1 then too.
    EXPECT_EQ(pool().saveReport(""), -1); // no root path yet

    pool().setRootPath((dir_ / "p.prpx").string());
    ASSERT_EQ(pool().saveReport(""), 0);
    // The file's name taken by a folder: the write cannot be completed.
    fs::remove(dir_ / "report" / "auto_report.xml");
    fs::create_directory(dir_ / "report" / "auto_report.xml");
    pool().addResult("r", dq::IMAGE, 0, 0, 0, "");
    EXPECT_EQ(pool().saveReport(""), -1);
    EXPECT_TRUE(fs::is_directory(dir_ / "report" / "auto_report.xml"));

    // The report folder's name taken by a file.
    pool().setRootPath((dir_ / "sub" / "q.prpx").string());
    // With the parent folder in place, it is the plain file named "report" that stops the save,
    // not a missing path.
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "sub" / "report") << "x";
    EXPECT_EQ(pool().saveReport(""), -1);
}
