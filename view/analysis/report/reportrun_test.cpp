// A whole report written onto a template: LibreOffice opens it with one page per slide and the
// titles in its text; a run stopped between pages writes nothing.
#include "view/analysis/report/reportrun.h"

#include "common/gl/capture.h"
#include "view/analysis/report/reportdoc.h"
#include "view/document/state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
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
