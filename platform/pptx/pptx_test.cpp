#include "platform/pptx/pptx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "platform/base/fileio.h"
#include "platform/base/otheruser_testutil.h"

#include <sys/stat.h>

namespace fs = std::filesystem;
using tn::pptx::Box;
using tn::pptx::Presentation;

namespace {

fs::path Templates() {
    return std::getenv("TN_SLIDE_TEMPLATES");
}

fs::path TempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("tn_pptx_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

int Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

bool HaveTool(const char* tool) {
    return Shell(std::string("command -v ") + tool) == 0;
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Unpacks the archive with an outside reader and checks that every part is well-formed XML.
void ExpectSoundPackage(const fs::path& file, const fs::path& into) {
    ASSERT_EQ(Shell("unzip -t '" + file.string() + "'"), 0) << file;
    ASSERT_EQ(Shell("unzip -o -q '" + file.string() + "' -d '" + into.string() + "'"), 0);
    int parts = 0;
    for (const auto& e : fs::recursive_directory_iterator(into)) {
        std::string ext = e.path().extension().string();
        if (ext != ".xml" && ext != ".rels") continue;
        ++parts;
        EXPECT_EQ(Shell("xmllint --noout '" + e.path().string() + "'"), 0) << e.path();
    }
    EXPECT_GT(parts, 10);
}

pugi::xml_document Load(const fs::path& file) {
    pugi::xml_document d;
    EXPECT_TRUE(d.load_file(file.c_str())) << file;
    return d;
}

void ExpectBox(const Box& b, double l, double t, double w, double h) {
    EXPECT_NEAR(b.left, l, 1e-3);
    EXPECT_NEAR(b.top, t, 1e-3);
    EXPECT_NEAR(b.width, w, 1e-3);
    EXPECT_NEAR(b.height, h, 1e-3);
}

// A small real JPEG written by libjpeg's cjpeg from a PPM, 400 x 300.
fs::path MakeJpeg(const fs::path& dir) {
    fs::path ppm = dir / "p.ppm", jpg = dir / "p.jpg";
    std::ofstream(ppm, std::ios::binary) << "P6\n400 300\n255\n" << std::string(400 * 300 * 3, '\x80');
    if (Shell("cjpeg -outfile '" + jpg.string() + "' '" + ppm.string() + "'") != 0) {
        // Without cjpeg a JPEG start marker is enough for the writer's check.
        std::ofstream(jpg, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0", 4) << std::string(64, '\0');
    }
    return jpg;
}

} // namespace

TEST(Pptx, PointsAndFittedBoxes) {
    EXPECT_EQ(tn::pptx::PointsToEmu(1), 12700);
    EXPECT_EQ(tn::pptx::PointsToEmu(37.5), 476250);
    EXPECT_EQ(tn::pptx::PointsToEmu(720), 9144000);
    struct Case {
        double w, h;
        Box expect;
    } cases[] = {
        {400, 300, {10, 20 + 37.5, 300, 225}}, // wider picture: full width, centred down
        {300, 400, {10 + 37.5, 20, 225, 300}}, // taller picture: full height, centred right
        {300, 300, {10, 20, 300, 300}},
        {0, 300, {10, 20, 300, 300}}, // no size: the box as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Box b = tn::pptx::FitBox({10, 20, 300, 300}, c.w, c.h);
        ExpectBox(b, c.expect.left, c.expect.top, c.expect.width, c.expect.height);
    }
}

TEST(Pptx, TemplateLayoutsAndInheritedPlaceholderGeometry) {
    Presentation p;
    std::string error;
    ASSERT_TRUE(p.open(Templates() / "template1.potx", &error)) << error;
    EXPECT_EQ(p.slideCount(), 1);
    EXPECT_DOUBLE_EQ(p.slideWidth(), 720);
    EXPECT_DOUBLE_EQ(p.slideHeight(), 540);
    ASSERT_EQ(p.layoutCount(), 4);
    EXPECT_EQ(p.layoutShapeCount(3), 6);
    EXPECT_EQ(p.layoutShapeCount(5), 0);

    // Layout 2 has no geometry of its own: title and content come from the master.
    ASSERT_EQ(p.addSlide(2, 2), 2);
    ASSERT_EQ(p.shapeCount(2), 2); // date, footer and number stay on the layout
    Box b;
    ASSERT_TRUE(p.shapeBox(2, 1, &b));
    ExpectBox(b, 36, 22, 648, 90);
    ASSERT_TRUE(p.shapeBox(2, 2, &b));
    ExpectBox(b, 36, 126, 648, 356);
    // Layout 3 places its two halves itself; inserting before slide 2 shifts it.
    ASSERT_EQ(p.addSlide(2, 3), 2);
    EXPECT_EQ(p.shapeCount(3), 2);
    ASSERT_EQ(p.shapeCount(2), 3);
    ASSERT_TRUE(p.shapeBox(2, 3, &b));
    ExpectBox(b, 366, 126, 318, 356);

    Presentation s;
    ASSERT_TRUE(s.open(Templates() / "short3.potx", &error)) << error;
    EXPECT_EQ(s.slideCount(), 0);
    EXPECT_EQ(s.layoutShapeCount(3), 5);
    EXPECT_EQ(s.layoutShapeCount(4), 6);
}

// The whole writer on the three-slide template: every kind of content, saved as .pptx and
// read back by outside tools.
TEST(Pptx, ReportSlideWrittenAndReadBack) {
    const fs::path dir = TempDir("report");
    Presentation p;
    std::string error;
    ASSERT_TRUE(p.open(Templates() / "template3.potx", &error)) << error;
    const int s = p.addSlide(p.slideCount() + 1, 2);
    ASSERT_EQ(s, 4);

    // Text levels.
    ASSERT_TRUE(p.addParagraph(s, 1, "Temperature at 11th cycle"));
    ASSERT_TRUE(p.addParagraph(s, 2, "A"));
    ASSERT_TRUE(p.addParagraph(s, 2, "B", 2));
    ASSERT_TRUE(p.addParagraph(s, 2, "C <&> \x01 \xC3", 3));
    EXPECT_FALSE(p.addParagraph(s, 2, "too deep", 10));

    // A copy of the content placeholder carries its inherited box; then it is moved.
    const int copy = p.copyShape(s, 2);
    ASSERT_EQ(copy, 3);
    Box b;
    ASSERT_TRUE(p.shapeBox(s, copy, &b));
    ExpectBox(b, 36, 126, 648, 356);
    ASSERT_TRUE(p.setShapeBox(s, copy, {400, 300, 200, 100}));

    // A 4:3 picture in a 300 x 300 box.
    const fs::path jpg = MakeJpeg(dir);
    const int pic = p.addPicture(s, jpg, tn::pptx::FitBox({50, 100, 300, 300}, 400, 300));
    ASSERT_EQ(pic, 4);
    EXPECT_EQ(p.addPicture(s, dir / "missing.jpg", {0, 0, 10, 10}), 0);
    EXPECT_EQ(p.shapeCount(s), 4);

    // An 8 x 3 table with a row merge and a block merge.
    const int table = p.addTable(s, 8, 3, {400, 120, 300, 160});
    ASSERT_EQ(table, 5);
    ASSERT_TRUE(p.addCellParagraph(s, table, 1, 1, "Criterion"));
    ASSERT_TRUE(p.addCellParagraph(s, table, 8, 3, "last"));
    EXPECT_FALSE(p.addCellParagraph(s, table, 9, 1, "outside"));
    ASSERT_TRUE(p.mergeCells(s, table, 1, 1, 1, 3));
    ASSERT_TRUE(p.mergeCells(s, table, 3, 2, 5, 3));
    EXPECT_FALSE(p.mergeCells(s, table, 4, 1, 4, 2)); // overlaps the block
    EXPECT_FALSE(p.mergeCells(s, table, 7, 1, 9, 1)); // leaves the table
    ASSERT_TRUE(p.setShapeBox(s, table, {400, 120, 150, 320}));

    // A movie shown by its poster; a movie without poster or of no known kind is refused.
    std::ofstream(dir / "m.avi", std::ios::binary)
        << std::string("RIFF\x10\0\0\0AVI LIST", 16) << std::string(32, '\0');
    ASSERT_EQ(p.addMovie(s, dir / "m.avi", jpg, {50, 400, 40, 30}), 6);
    EXPECT_EQ(p.addMovie(s, dir / "m.avi", dir / "none.jpg", {}), 0);
    EXPECT_EQ(p.addMovie(s, dir / "p.ppm", jpg, {}), 0);

    // A shape deleted: the copy goes, the others move up one index.
    ASSERT_TRUE(p.deleteShape(s, copy));
    EXPECT_FALSE(p.deleteShape(s, 9));
    ASSERT_EQ(p.shapeCount(s), 5);

    const fs::path out = dir / "Report.pptx";
    ASSERT_TRUE(p.save(out, &error)) << error;
    const fs::path x = dir / "x";
    ExpectSoundPackage(out, x);
    ASSERT_TRUE(fs::exists(x / "ppt/media/image1.jpeg"));

    // The slide as written.
    pugi::xml_document types = Load(x / "[Content_Types].xml");
    EXPECT_TRUE(types.select_node("//*[@PartName='/ppt/presentation.xml' and "
                                  "@ContentType='application/vnd.openxmlformats-officedocument."
                                  "presentationml.presentation.main+xml']"));
    EXPECT_TRUE(types.select_node("//*[@PartName='/ppt/slides/slide4.xml']"));
    pugi::xml_document slide = Load(x / "ppt/slides/slide4.xml");
    auto paras = slide.select_nodes("//p:sp[2]/p:txBody/a:p");
    ASSERT_EQ(paras.size(), 3u);
    const char* want[][2] = {{"0", "A"}, {"1", "B"}, {"2", "C <&>  \xEF\xBF\xBD"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(paras[i].node().child("a:pPr").attribute("lvl").value(), want[i][0]);
        EXPECT_STREQ(paras[i].node().child("a:r").child_value("a:t"), want[i][1]);
    }
    pugi::xml_node off = slide.select_node("//p:pic/p:spPr/a:xfrm/a:off").node();
    pugi::xml_node ext = off.next_sibling("a:ext");
    EXPECT_EQ(off.attribute("x").as_llong(), 50 * 12700);
    EXPECT_EQ(off.attribute("y").as_llong(), 137.5 * 12700);
    EXPECT_EQ(ext.attribute("cx").as_llong(), 300 * 12700);
    EXPECT_EQ(ext.attribute("cy").as_llong(), 225 * 12700);
    pugi::xml_document rels = Load(x / "ppt/slides/_rels/slide4.xml.rels");
    const std::string rid = slide.select_node("//a:blip").node().attribute("r:embed").value();
    EXPECT_STREQ(rels.select_node(("//*[@Id='" + rid + "']").c_str()).node().attribute("Target").value(),
                 "../media/image1.jpeg");

    pugi::xml_node movie = slide.select_node("//p:pic[p:nvPicPr/p:nvPr/a:videoFile]").node();
    ASSERT_TRUE(movie);
    const std::string video = movie.select_node(".//a:videoFile").node().attribute("r:link").value();
    const std::string embed = movie.select_node(".//p14:media").node().attribute("r:embed").value();
    for (const std::string& id : {video, embed})
        EXPECT_STREQ(rels.select_node(("//*[@Id='" + id + "']").c_str()).node().attribute("Target").value(),
                     "../media/media1.avi");
    EXPECT_TRUE(fs::exists(x / "ppt/media/media1.avi"));
    EXPECT_TRUE(types.select_node("//*[@Extension='avi' and @ContentType='video/x-msvideo']"));

    auto rows = slide.select_nodes("//a:tbl/a:tr");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(slide.select_nodes("//a:tbl/a:tblGrid/a:gridCol").size(), 3u);
    long long width = 0, height = 0;
    for (auto g : slide.select_nodes("//a:gridCol"))
        width += g.node().attribute("w").as_llong();
    for (auto r : rows)
        height += r.node().attribute("h").as_llong();
    EXPECT_NEAR(width, 150 * 12700, 3); // the grid follows the resized frame
    EXPECT_NEAR(height, 320 * 12700, 8);
    auto cell = [&](int r, int c) {
        return slide
            .select_node(("//a:tbl/a:tr[" + std::to_string(r) + "]/a:tc[" + std::to_string(c) + "]").c_str())
            .node();
    };
    EXPECT_EQ(cell(1, 1).attribute("gridSpan").as_int(), 3);
    EXPECT_STREQ(cell(1, 1).select_node(".//a:t").node().child_value(), "Criterion");
    EXPECT_TRUE(cell(1, 2).attribute("hMerge") && cell(1, 3).attribute("hMerge"));
    EXPECT_EQ(cell(3, 2).attribute("gridSpan").as_int(), 2);
    EXPECT_EQ(cell(3, 2).attribute("rowSpan").as_int(), 3);
    EXPECT_TRUE(cell(5, 3).attribute("hMerge") && cell(5, 3).attribute("vMerge"));
    EXPECT_TRUE(cell(4, 2).attribute("vMerge") && !cell(4, 2).attribute("hMerge"));
    EXPECT_FALSE(cell(4, 1).attribute("vMerge") || cell(6, 2).attribute("vMerge"));

    // Read back by our own reader: masters, layouts and slides kept.
    Presentation q;
    ASSERT_TRUE(q.open(out, &error)) << error;
    EXPECT_EQ(q.slideCount(), 4);
    EXPECT_EQ(q.layoutCount(), 4);
    ASSERT_TRUE(q.shapeBox(4, 3, &b));
    ExpectBox(b, 50, 137.5, 300, 225);

    // Converted by an independent office suite: the one-slide template gives one page, the
    // report four.
    for (const char* tool : {"soffice", "pdfinfo"})
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is not installed (libreoffice-impress-nogui, poppler-utils)";
    Presentation one;
    ASSERT_TRUE(one.open(Templates() / "template1.potx", &error)) << error;
    ASSERT_TRUE(one.save(dir / "One.pptx", &error)) << error;
    ASSERT_EQ(Shell("cd '" + dir.string() + "' && soffice --headless -env:UserInstallation=file://" +
                    dir.string() + "/lo --convert-to pdf --outdir pdf One.pptx Report.pptx"),
              0);
    EXPECT_NE(Output("pdfinfo '" + (dir / "pdf/One.pdf").string() + "'").find("Pages:           1\n"),
              std::string::npos);
    EXPECT_NE(Output("pdfinfo '" + (dir / "pdf/Report.pdf").string() + "'").find("Pages:           4\n"),
              std::string::npos);
    fs::remove_all(dir);
}

TEST(Pptx, DeletedSlideLeavesNoPartsBehind) {
    const fs::path dir = TempDir("delete");
    Presentation p;
    std::string error;
    ASSERT_TRUE(p.open(Templates() / "template3.potx", &error)) << error;
    ASSERT_EQ(p.addPicture(2, MakeJpeg(dir), {0, 0, 40, 30}), 3);
    ASSERT_TRUE(p.deleteSlide(2));
    EXPECT_FALSE(p.deleteSlide(3));
    EXPECT_EQ(p.slideCount(), 2);
    // A new slide does not reuse a relationship or slide id still in the file.
    ASSERT_EQ(p.addSlide(3, 1), 3);
    const fs::path out = dir / "d.potx";
    ASSERT_TRUE(p.save(out, &error)) << error;
    ExpectSoundPackage(out, dir / "x");
    // Written through a private temporary file, yet readable as any document is.
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_FALSE(fs::exists(dir / "x/ppt/media/image1.jpeg")); // its picture went with it

    pugi::xml_document pres = Load(dir / "x/ppt/presentation.xml");
    pugi::xml_document rels = Load(dir / "x/ppt/_rels/presentation.xml.rels");
    std::vector<std::string> targets;
    for (auto id : pres.select_nodes("//p:sldId")) {
        std::string rid = id.node().attribute("r:id").value();
        targets.push_back(
            rels.select_node(("//*[@Id='" + rid + "']").c_str()).node().attribute("Target").value());
    }
    // The new slide takes the freed part name; slide ids stay unique.
    EXPECT_EQ(targets,
              (std::vector<std::string>{"slides/slide1.xml", "slides/slide3.xml", "slides/slide2.xml"}));
    auto ids = pres.select_nodes("//p:sldId/@id");
    EXPECT_EQ(std::string(ids[2].attribute().value()), "259");
    pugi::xml_document types = Load(dir / "x/[Content_Types].xml");
    EXPECT_TRUE(types.select_node("//*[@ContentType='application/vnd.openxmlformats-officedocument."
                                  "presentationml.template.main+xml']"));
    fs::remove_all(dir);
}

TEST(Pptx, BadFilesAndFailedSavesLoseNothing) {
    const fs::path dir = TempDir("bad");
    std::ofstream(dir / "text.pptx") << "not an archive";
    // A valid archive that holds no presentation.
    ASSERT_EQ(Shell("cd '" + dir.string() + "' && cp text.pptx a.txt && zip -q empty.pptx a.txt"), 0);
    struct Case {
        fs::path file;
        const char* message;
    } cases[] = {{dir / "missing.pptx", "cannot read"},
                 {dir / "text.pptx", "not a presentation archive"},
                 {dir / "empty.pptx", "no content types"}};
    for (const Case& c : cases) {
        Presentation p;
        std::string error;
        EXPECT_FALSE(p.open(c.file, &error)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(p.addSlide(1, 1), 0);
        EXPECT_FALSE(p.save(dir / "never.pptx", &error));
    }

    Presentation p;
    std::string error;
    ASSERT_TRUE(p.open(Templates() / "template1.potx", &error)) << error;
    EXPECT_EQ(p.addSlide(3, 1), 0);
    EXPECT_EQ(p.addSlide(1, 5), 0);
    EXPECT_EQ(p.addTable(1, 0, 3, {}), 0);
    EXPECT_FALSE(p.setShapeBox(2, 1, {}));
    EXPECT_EQ(p.addPicture(1, dir / "text.pptx", {}), 0); // no picture format
    EXPECT_FALSE(p.save(dir / "no/such/folder/r.pptx", &error));

    // A failed rename leaves the old file whole and no temporary file beside it.
    const fs::path target = dir / "r.pptx";
    std::ofstream(target) << "old";
    tn::fault::Inject(tn::fault::Op::Rename, 1);
    EXPECT_FALSE(p.save(target, &error));
    tn::fault::Reset();
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 4); // text.pptx, a.txt, empty.pptx, r.pptx
    ASSERT_TRUE(p.save(target, &error)) << error;
    Presentation q;
    EXPECT_TRUE(q.open(target, &error)) << error;
    fs::remove_all(dir);
}

namespace {

// A saved presentation's mode comes from the umask, or from the user's own file it replaces;
// a link another user planted at its name is refused and what it points to keeps its bytes
// and its mode. The victim is an unprivileged user, the attacker nobody.
TEST(Pptx, SavedModeFollowsTheUmaskNeverALink) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to act as the victim and as nobody";
    const uid_t victim = tn::test::VictimUid();
    const fs::path dir = TempDir("mode"), team = dir / "team", bait = dir / "bait.pptx";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    fs::create_directory(team);
    ASSERT_EQ(::chown(team.c_str(), victim, victim), 0);
    ASSERT_EQ(::chmod(team.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_TRUE(tn::test::AsOtherUser([&] {
        return tn::WriteFileAtomic(bait, "bait", 4) && ::chmod(bait.c_str(), 0666) == 0 &&
               ::symlink(bait.c_str(), (team / "shared.pptx").c_str()) == 0;
    }));
    auto mode = [](const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_TRUE(tn::test::AsUser(victim, [&] {
        Presentation p;
        if (!p.open(Templates() / "template1.potx") || p.addSlide(1, 1) == 0) return false;
        ::umask(077);
        bool ok = p.save(team / "new.pptx") && mode(team / "new.pptx") == 0600;
        ::umask(022);
        ok = ok && p.save(team / "other.pptx") && mode(team / "other.pptx") == 0644;
        ok = ok && ::chmod((team / "other.pptx").c_str(), 0640) == 0 && p.save(team / "other.pptx") &&
             mode(team / "other.pptx") == 0640;
        std::string error;
        return ok && !p.save(team / "shared.pptx", &error) &&
               error.find("symbolic link") != std::string::npos;
    }));
    std::ifstream in(bait);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bait");
    EXPECT_EQ(mode(bait), 0666);
    EXPECT_TRUE(fs::is_symlink(team / "shared.pptx"));
    fs::remove_all(dir);
}

} // namespace
