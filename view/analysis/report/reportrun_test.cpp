// A whole report written onto a template: LibreOffice opens it with one page per slide and the
// titles in its text; a run stopped between pages writes nothing.
#include "view/analysis/report/reportrun.h"

#include "common/gl/capture.h"
#include "platform/base/fileio.h"
#include "platform/base/otheruser_testutil.h"
#include "view/analysis/report/reportdoc.h"
#include "view/document/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tn::view;

namespace {

const fs::path kTemplates = TN_SLIDE_TEMPLATES_DIR;

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

struct ReportRun : testing::Test {
    fs::path dir =
        fs::temp_directory_path() /
        ("tn_reportrun_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    CReportDoc doc;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Page(0, "Housing study", "Filling and solidification");
        Page(2, "", "");
        Page(3, "Fill", "Temperature", State("fill", 400, 300));
        Page(3, "Solid", "Solidification Time", State("solid", 300, 400));
        // Its state is gone: no slide, the pages after it still come.
        Page(3, "Gone", "Nothing", (dir / "gone.sta").string());
        Page(0, "Summary", "Ready to cast");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A state whose snapshot is a w x h picture beside it.
    std::string State(const std::string& name, int w, int h) {
        const fs::path image = dir / (name + ".jpg");
        EXPECT_EQ(CTQImageConv().SaveDibAsJpeg(MakeDib(w, h, 24), image), 1);
        CState s;
        s.Init();
        s.m_winState.width = w;
        s.m_winState.height = h;
        const std::string path = (dir / (name + ".sta")).string();
        s.SetFilePath(path);
        s.SetMediaPath(image.string(), 1);
        EXPECT_EQ(s.SaveFile(path), 1);
        return path;
    }
    void Page(int type, const std::string& title, const std::string& sub, const std::string& state = {}) {
        CLayoutPage p;
        p.SetLayoutType(type);
        p.m_title.m_text = title;
        p.m_subTitle1.m_text = sub;
        p.m_page1.m_text = state;
        p.m_media1.m_int = 0; // the snapshot, not a movie
        doc.Add(doc.CloneItem(p));
    }
};

TEST_F(ReportRun, LibreOfficeOpensTheReportWithOnePagePerSlide) {
    const fs::path out = dir / "report.pptx";
    std::string error;
    ASSERT_EQ(WriteReportPresentation(doc, kTemplates / "template1.potx", out, &error), 5) << error;

    if (Shell("which soffice pdfinfo pdftotext | wc -l") != "3\n") {
        GTEST_SKIP() << "soffice, pdfinfo or pdftotext is not installed: the presentation was not opened";
    }
    // A profile of its own, so a LibreOffice the user runs does not take the conversion.
    Shell("cd '" + dir.string() + "' && HOME='" + dir.string() +
          "' timeout 180 soffice --headless -env:UserInstallation=file://" + dir.string() +
          "/lo --convert-to pdf report.pptx >/dev/null 2>&1");
    const fs::path pdf = dir / "report.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "soffice made no PDF";
    EXPECT_NE(Shell("pdfinfo '" + pdf.string() + "'").find("Pages:           5\n"), std::string::npos)
        << Shell("pdfinfo '" + pdf.string() + "'");
    const std::string text = Shell("pdftotext '" + pdf.string() + "' -");
    for (const char* title : {"Housing study", "Filling and solidification", "Contents", "Fill",
                              "Temperature", "Solid", "Solidification Time", "Summary", "Ready to cast"})
        EXPECT_NE(text.find(title), std::string::npos) << title << " not in\n" << text;
    // One page per slide, in page order: the contents page (the 2nd) lists the titles.
    const std::string second = Shell("pdftotext -f 2 -l 2 '" + pdf.string() + "' -");
    EXPECT_NE(second.find("Contents"), std::string::npos) << second;
    EXPECT_NE(second.find("Solid"), std::string::npos) << second;
}

TEST_F(ReportRun, StoppedBetweenPagesWritesNoFile) {
    const fs::path out = dir / "report.pptx";
    const std::set<std::string> before = Names(dir);
    for (int stopAt : {0, 3, 6}) { // before the first page, mid-way, before saving
        std::vector<std::string> steps;
        int total = 0;
        auto progress = [&](int done, int all, const std::string& step) {
            total = all;
            steps.push_back(step);
            return done < stopAt;
        };
        std::string error;
        EXPECT_EQ(WriteReportPresentation(doc, kTemplates / "template1.potx", out, &error, progress), -2);
        EXPECT_EQ(error, "The report was cancelled.");
        EXPECT_EQ(total, 7) << "six pages and the save";
        EXPECT_EQ(int(steps.size()), stopAt + 1);
        EXPECT_EQ(Names(dir), before) << "stopped at " << stopAt << ": a file was left";
        if (stopAt == 6) {
            // The pages are named by their titles (a contents page by its type) and the save by the file.
            const std::vector<std::string> expected = {
                "Housing study", "Contents Table", "Fill", "Solid", "Gone", "Summary", "report.pptx"};
            EXPECT_EQ(steps, expected);
        }
    }
    // Left to run, the same call writes the presentation.
    std::string error;
    EXPECT_EQ(WriteReportPresentation(doc, kTemplates / "template1.potx", out, &error,
                                      [](int, int, const std::string&) { return true; }),
              5)
        << error;
    EXPECT_TRUE(fs::exists(out));
}

} // namespace

namespace {

bool Holds(const fs::path& file, const std::vector<uint8_t>& part) {
    std::vector<uint8_t> bytes;
    return tn::ReadFileBytes(file, bytes) &&
           std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

} // namespace

// Another user (nobody) owns a state, its movie and the folder they lie in; the poster picture
// beside the movie is derived from the movie's name. The victim (an unprivileged user) makes a
// report of that state: a poster that is the state owner's own picture goes on the slide, a
// link to the victim's private picture or another user's picture is refused and none of its
// bytes reach the presentation.
TEST_F(ReportRun, MoviePosterIsReadAsCheckedBeneathTheStatesFolder) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to act as the victim and as nobody";
    const uid_t victim = tn::test::VictimUid(), attacker = tn::test::kOtherUid;
    const fs::path home = dir / "home", team = dir / "team";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    fs::create_directories(home);
    fs::create_directories(team);
    ASSERT_EQ(::chown(home.c_str(), victim, victim), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(::chown(team.c_str(), attacker, attacker), 0);
    // Pictures of sizes found nowhere else, so their bytes are their own.
    const fs::path secret = home / "secret.jpg", foreign = dir / "root.jpg", own = dir / "own.jpg";
    ASSERT_EQ(CTQImageConv().SaveDibAsJpeg(MakeDib(123, 45, 24), secret), 1);
    ASSERT_EQ(CTQImageConv().SaveDibAsJpeg(MakeDib(77, 33, 24), foreign), 1);
    ASSERT_EQ(CTQImageConv().SaveDibAsJpeg(MakeDib(64, 48, 24), own), 1);
    ASSERT_EQ(::chown(secret.c_str(), victim, victim), 0);
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0644), 0);
    std::vector<uint8_t> secretBytes, foreignBytes, ownBytes;
    ASSERT_TRUE(tn::ReadFileBytes(secret, secretBytes) && tn::ReadFileBytes(foreign, foreignBytes) &&
                tn::ReadFileBytes(own, ownBytes));
    const std::string movie = (team / "fill.avi").string(), sta = (team / "fill.sta").string();
    const fs::path poster = team / "fill.jpg";
    ASSERT_TRUE(tn::test::AsUser(attacker, [&] {
        const std::string avi = std::string("RIFF\x10\0\0\0AVI LIST", 16) + std::string(64, 'x');
        CState s;
        s.Init();
        s.m_winState.width = 64;
        s.m_winState.height = 48;
        s.SetFilePath(sta);
        s.SetMediaPath(movie, 2);
        return tn::WriteFileAtomic(movie, avi.data(), avi.size()) && s.SaveFile(sta) == 1;
    }));
    CReportDoc report;
    CLayoutPage page;
    page.SetLayoutType(3);
    page.m_title.m_text = "Fill";
    page.m_page1.m_text = sta;
    page.m_media1.m_int = 1; // the movie, shown by its poster
    report.Add(report.CloneItem(page));

    const struct {
        const char* what;
        std::function<bool()> plant; // as the attacker
        const std::vector<uint8_t>* bytes;
        bool shown;
    } cases[] = {
        {"a link to the victim's picture", [&] { return ::symlink(secret.c_str(), poster.c_str()) == 0; },
         &secretBytes, false},
        {"a link to another user's picture", [&] { return ::symlink(foreign.c_str(), poster.c_str()) == 0; },
         &foreignBytes, false},
        {"the state owner's own picture", [&] { return tn::CopyFileAtomic(own, poster); }, &ownBytes, true},
    };
    for (const auto& c : cases) {
        ::unlink(poster.c_str());
        ASSERT_TRUE(tn::test::AsUser(attacker, c.plant)) << c.what;
        const fs::path out = home / "report.pptx";
        ::unlink(out.c_str());
        ASSERT_TRUE(tn::test::AsUser(victim, [&] {
            std::string error;
            // Refused: no slide (the state is refused) or no presentation (the page fails).
            const int written = WriteReportPresentation(report, kTemplates / "template1.potx", out, &error);
            return c.shown ? written == 1 : written < 1;
        })) << c.what;
        const bool holds = tn::test::AsUser(victim, [&] { return Holds(out, *c.bytes); });
        EXPECT_EQ(holds, c.shown) << c.what;
        EXPECT_FALSE(tn::test::AsUser(victim, [&] { return Holds(out, secretBytes); })) << c.what;
    }
}
