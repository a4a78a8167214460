// Report elements and movie slides written with our .pptx writer and read back by Python's
// zipfile and XML parser (pptx_readback.py), unzip and LibreOffice.
#include "view/analysis/report/dqelem.h"

#include "common/gl/capture.h"
#include "platform/pptx/pptx.h"
#include "view/analysis/report/statereport.h"
#include "view/analysis/report/textarray.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace tn::view;
using tn::pptx::Presentation;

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

std::string Readback(const fs::path& pptx) {
    return Shell("/usr/bin/python3 " TN_PPTX_READBACK " '" + pptx.string() + "' 2>&1");
}

struct ReportElements : testing::Test {
    fs::path dir =
        fs::temp_directory_path() /
        ("tn_dqelem_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Jpeg(const std::string& name, int w, int h) {
        const fs::path f = dir / name;
        EXPECT_EQ(CTQImageConv().SaveDibAsJpeg(MakeDib(w, h, 24), f), 1);
        return f;
    }
    fs::path Movie(const std::string& name) {
        const fs::path f = dir / name;
        std::ofstream(f, std::ios::binary)
            << std::string("RIFF\x10\0\0\0AVI LIST", 16) << std::string(32, '\0');
        Jpeg(fs::path(name).replace_extension(".jpg").string(), 64, 48); // its poster
        return f;
    }
};

TEST_F(ReportElements, PlacementModesTextLevelsFittedPictureAndMergedTable) {
    Presentation p;
    std::string error;
    ASSERT_TRUE(p.open(kTemplates / "template1.potx", &error)) << error;
    ASSERT_EQ(p.deleteSlide(1), true);

    // Slide 1: a 4:3 picture fitted into a 300 x 300 placeholder (mode 0: it stays).
    const int s1 = AddReportSlide(p, 1);
    ASSERT_EQ(s1, 1);
    SlideShapes one{&p, s1};
    ASSERT_TRUE(p.setShapeBox(s1, 2, {100, 100, 300, 300}));
    CDQElemMedia picture;
    picture.m_path = Jpeg("pic.jpg", 400, 300);
    picture.m_aspectWidth = 400;
    picture.m_aspectHeight = 300;
    EXPECT_EQ(picture.WriteToSlide(one, 2), 1);

    // Slide 2: text in mode 1 (the placeholder moves below it), then a table in mode 2.
    const int s2 = AddReportSlide(p, 1);
    SlideShapes two{&p, s2};
    ASSERT_TRUE(p.setShapeBox(s2, 2, {36, 50, 648, 200}));
    CDQElemText text;
    text.m_mode = 1;
    text.m_text = "Title\r\n\tSub a\n\t\tSub b\r\n\r\nNext";
    EXPECT_EQ(text.WriteToSlide(two, 2), 1);
    CTextArray table;
    table.SetMergedText(1, 1, 3, 1, "Header");
    table.SetText(2, 2, "b2");
    table.SetMergedText(1, 3, 1, 5, "Block");
    table.SetText(3, 8, "last");
    CDQElemTable grid;
    grid.m_mode = 2;
    grid.m_table = &table;
    EXPECT_EQ(grid.WriteToSlide(two, 2), 1);

    // Slide 3: text in mode 3 (the placeholder goes, its formatting stays with the text).
    const int s3 = AddReportSlide(p, 1);
    SlideShapes three{&p, s3};
    tn::pptx::Box content;
    ASSERT_TRUE(p.shapeBox(s3, 2, &content));
    CDQElemText replace;
    replace.m_mode = 3;
    replace.m_text = "Only";
    EXPECT_EQ(replace.WriteToSlide(three, 2), 1);
    EXPECT_EQ(p.shapeCount(s3), 2);

    const fs::path out = dir / "elements.pptx";
    ASSERT_TRUE(p.save(out, &error)) << error;
    EXPECT_NE(Shell("unzip -tq '" + out.string() + "'").find("No errors detected"), std::string::npos);
    const std::string facts = Readback(out);
    for (const char* line : {
             "slides 3\n",
             "slide 1 layout slideLayout2.xml\n",
             "shape 1 3 pic box=100,137.5,300,225\n", // 300 x 225, 37.5 points down
             // Mode 1 moved the placeholder 10 below the text (36, 260, 648, 240); mode 2 then
             // takes the table's strip from it as it was left: S - 2T - H is below 0, so the
             // placeholder keeps no height and the strip ends T above the slide's bottom.
             "shape 2 2 sp ph=1 box=36,260,648,0\n",
             "shape 2 3 sp ph=1 box=36,50,648,200\n",
             "para 2 3 1 Title\n",
             "para 2 3 2 Sub a\n",
             "para 2 3 3 Sub b\n",
             "para 2 3 1 Next\n",
             "shape 2 4 graphicFrame box=36,60,648,220\n", // S - T - H = 40, 20 lower
             "table 2 4 rows=8 cols=3\n",
             "cell 2 4 1 1 1 Header\n",
             "cell 2 4 2 2 1 b2\n",
             "cell 2 4 8 3 1 last\n",
             "span 2 4 1 1 gridSpan=3 rowSpan=1",
             "span 2 4 3 1 gridSpan=1 rowSpan=3",
             "para 3 2 1 Only\n",
         })
        EXPECT_NE(facts.find(line), std::string::npos) << line << "\n" << facts;
    EXPECT_EQ(facts.find("ph=1 box=36,50,648,200\npara 3"), std::string::npos);
    EXPECT_EQ(facts.find("shape 3 3"), std::string::npos) << facts;
}

TEST_F(ReportElements, SlideKindsPickTheirLayoutsAndMissingMediaChangesNothing) {
    struct Case {
        const char* file;
        int kind, layout;
    } cases[] = {
        {"template1.potx", 0, 1}, {"template1.potx", 1, 2}, {"template1.potx", 2, 3}, {"short3.potx", 2, 4}};
    for (const Case& c : cases) {
        Presentation p;
        ASSERT_TRUE(p.open(kTemplates / c.file));
        const int before = p.slideCount();
        const int s = AddReportSlide(p, c.kind);
        ASSERT_EQ(s, before + 1) << c.file;
        ASSERT_TRUE(p.save(dir / "kinds.pptx"));
        EXPECT_NE(Readback(dir / "kinds.pptx")
                      .find("slide " + std::to_string(s) + " layout slideLayout" + std::to_string(c.layout) +
                            ".xml"),
                  std::string::npos)
            << c.file << " kind " << c.kind;
    }

    Presentation p;
    ASSERT_TRUE(p.open(kTemplates / "template1.potx"));
    const int s = AddReportSlide(p, 1);
    SlideShapes shapes{&p, s};
    tn::pptx::Box before, after;
    ASSERT_TRUE(p.shapeBox(s, 2, &before));
    for (int movie : {0, 1}) {
        CDQElemMedia media;
        media.m_mode = 1;
        media.m_isMovie = movie;
        media.m_path = dir / "nothing.avi";
        EXPECT_EQ(media.WriteToSlide(shapes, 2), 0);
    }
    CDQElemMedia noPoster; // a movie without its poster picture
    noPoster.m_mode = 1;
    noPoster.m_isMovie = 1;
    noPoster.m_path = dir / "bare.avi";
    std::ofstream(noPoster.m_path) << "RIFF";
    EXPECT_EQ(noPoster.WriteToSlide(shapes, 2), 0);
    ASSERT_TRUE(p.shapeBox(s, 2, &after));
    EXPECT_EQ(p.shapeCount(s), 2);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.height, before.height);
}

TEST_F(ReportElements, MovieSlidesSkipFailedStatesAndNeverLeaveAPartialFile) {
    std::vector<std::string> states = {(dir / "a.sta").string(), (dir / "b.sta").string(),
                                       (dir / "c.sta").string()};
    std::vector<std::string> movies = MakeMovieList(states);
    EXPECT_TRUE(states.empty());
    ASSERT_EQ(movies.size(), 3u);
    EXPECT_EQ(movies[1], (dir / "b.avi").string());
    Movie("a.avi");
    Movie("c.avi"); // b failed: no movie

    const fs::path out = dir / "batch.pptx";
    std::string error;
    EXPECT_EQ(ExportMoviesToPresentation(dir / "none.pot", movies, out, &error), 0);
    EXPECT_EQ(error, "There is no template file for Tndossier.");
    std::ofstream(dir / "d.avi") << "RIFF"; // a movie without a poster fails the whole export
    std::vector<std::string> withBad = movies;
    withBad.push_back((dir / "d.avi").string());
    EXPECT_EQ(ExportMoviesToPresentation(kTemplates / "template1.potx", withBad, out, &error), 0);
    EXPECT_FALSE(fs::exists(out));

    ASSERT_EQ(ExportMoviesToPresentation(kTemplates / "template3.potx", movies, out, &error), 1) << error;
    const std::string facts = Readback(out);
    EXPECT_NE(facts.find("slides 5\n"), std::string::npos) << facts; // three kept + a and c
    EXPECT_NE(facts.find("movie 4 3 ppt/media/"), std::string::npos) << facts;
    EXPECT_NE(facts.find("movie 5 3 ppt/media/"), std::string::npos) << facts;
    // The movie fills the content placeholder's box of layout 2.
    EXPECT_NE(facts.find("shape 4 3 pic box=36,126,648,356"), std::string::npos) << facts;

    // LibreOffice opens it: one page per slide.
    for (const char* tool : {"soffice", "pdfinfo"})
        if (Shell(std::string("command -v ") + tool + " >/dev/null && echo found") != "found\n")
            GTEST_SKIP() << tool << " is not installed (libreoffice-impress-nogui, poppler-utils)";
    Shell("cd '" + dir.string() + "' && HOME='" + dir.string() +
          "' timeout 120 soffice --headless --convert-to pdf batch.pptx >/dev/null 2>&1");
    EXPECT_NE(Shell("pdfinfo '" + (dir / "batch.pdf").string() + "'").find("Pages:           5"),
              std::string::npos);
}

} // namespace
