/*
 * Exercises the pin vent pool from naming and ownership through CSV, XML and set-up output to the
 * OpenGL picture. The helpers build vents with CreatePinVent, hand them to a pool and read files
 * back as raw bytes, so most expectations are on exact text. The file tests write to the temp
 * directory and remove what they wrote at their end. The drawing tests share a fixture that sets
 * up an off-screen context with one unit per pixel, and judge the result by the colours of single
 * pixels.
 */
#include "setup/model/vents/pinvent.h"

#include "platform/base/fileio.h"
#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"
#include "setup/model/testkit/conditiontest.h"

#include <fstream>
#include <sstream>

using condtest::Attr;

namespace {

// The process id in the name keeps test processes that run at the same time from writing each
// other's files.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tn_vents_" + std::to_string(::getpid()) + "_" + name);
}

// Binary mode leaves line ends as they are on disk, so comparisons see the real bytes. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pool takes over the vent; the returned pointer is borrowed and good only while the pool
// holds it. The name is set before the add on purpose: the pool replaces it, so "mine" comes out
// as "Pin-Vent01" in an empty pool.
CPinVent* AddAt(CPinVentPool& pool, float x, float y, float z, const char* name = "mine") {
    auto v = CreatePinVent();
    v->coordinate = Float3(x, y, z);
    v->name = name;
    return pool.addPinVent(std::move(v));
}

} // namespace

TEST(PinVent, DefaultsAndNamingByPosition) {
    auto v = CreatePinVent();
    EXPECT_EQ(v->id, -1);
    EXPECT_EQ(v->radius, 0.5f);
    // The area belongs to the default radius: pi * 0.5 * 0.5 = 0.785398.
    EXPECT_EQ(v->area, 0.785398f);
    EXPECT_EQ(v->enable, 1);
    EXPECT_EQ(v->selected, 0);
    EXPECT_EQ(v->name, "Default Pin-Vent");

    CPinVentPool pool;
    EXPECT_EQ(pool.getName(), "PIN_VENT");
    CPinVent* a = AddAt(pool, 1, 2, 3, "first");
    CPinVent* b = AddAt(pool, 4, 5, 6, "second");
    AddAt(pool, 7, 8, 9);
    EXPECT_EQ(a->name, "Pin-Vent01");
    EXPECT_EQ(b->name, "Pin-Vent02");
    EXPECT_EQ(pool.at(2)->name, "Pin-Vent03");
    // A null vent is refused and leaves no gap: the three vents above less the one removed below
    // give the size of 2.
    EXPECT_EQ(pool.addPinVent(nullptr), nullptr);

    // Removing keeps the other vents (and their names); the next vent takes the next number.
    EXPECT_TRUE(pool.removePinVent(b));
    ASSERT_EQ(pool.size(), 2);
    EXPECT_EQ(pool.at(1)->name, "Pin-Vent03");
    // The number is the count after the add, here 2 + 1 = 3. The vent that moved up to index 1
    // still has that name too, so a name can occur twice and does not identify a vent.
    EXPECT_EQ(AddAt(pool, 0, 0, 0)->name, "Pin-Vent03");

    // A vent the pool does not hold is neither removed nor deleted.
    CPinVent outside;
    EXPECT_FALSE(pool.removePinVent(&outside));
    EXPECT_FALSE(pool.removePinVent(nullptr));
    EXPECT_EQ(pool.size(), 3);

    // Copies own their vents.
    CPinVentPool copy(pool);
    // The source is emptied before the copy is looked at; a copy that shared the vents would lose
    // them here.
    pool.clear();
    ASSERT_EQ(copy.size(), 3);
    EXPECT_EQ(copy.at(0)->coordinate.z, 3.0f);
}

TEST(PinVentCsv, ExportThenImportThroughRealFile) {
    CPinVentPool pool;
    AddAt(pool, 10.5f, -2.25f, 30.0f);
    CPinVent* b = AddAt(pool, 1e3f, 0.125f, -7.0f);
    // Changes the area along with the radius: pi * 2 * 2 = 12.566371, the last column of the
    // second line below. The radius itself has no column.
    b->setRadius(2.0f);
    // The comma would split the name into two fields, so the export puts a space in its place.
    // With the space already there, the file shows two.
    b->name = "Overflow, left"; // edited in the property tab
    const auto path = TempPath("export.csv");
    ASSERT_TRUE(pool.exportCsv(path));
    EXPECT_EQ(ReadAll(path), "Pin-Vent01,10.500000,-2.250000,30.000000,0.785398\n"
                             "Overflow  left,1000.000000,0.125000,-7.000000,12.566371\n");

    CPinVentPool back;
    AddAt(back, 99, 99, 99); // replaced by the import
    std::string error;
    ASSERT_TRUE(back.importCsv(path, &error)) << error;
    ASSERT_EQ(back.size(), 2);
    // The name in the file is dropped like the area: "Overflow  left" comes back under its
    // position.
    EXPECT_EQ(back.at(1)->name, "Pin-Vent02");
    EXPECT_TRUE(VecEqual(back.at(1)->coordinate, Float3(1e3f, 0.125f, -7.0f)));
    // The area of the file is dropped: imported vents get the default radius.
    EXPECT_EQ(back.at(1)->radius, 0.5f);
    EXPECT_EQ(back.at(1)->area, 0.785398f);

    // An empty pool writes an empty file.
    CPinVentPool none;
    // Goes to the path that still holds the two lines from above, so this also shows that old
    // content is replaced and not added to.
    ASSERT_TRUE(none.exportCsv(path));
    EXPECT_EQ(ReadAll(path), "");
    std::filesystem::remove(path);
}

TEST(PinVentCsv, ExportFailureKeepsTheOldFile) {
    const auto path = TempPath("keep.csv");
    // The old content is put in place before the fault is armed, so that the fault meets the
    // export and not this write.
    ASSERT_TRUE(tn::WriteFileAtomic(path, "old\n", 4));
    CPinVentPool pool;
    AddAt(pool, 1, 2, 3);
    // With the rename failing, the old text can only survive if the export writes its lines
    // somewhere else first and moves them over the target as the last step.
    tn::fault::Inject(tn::fault::Op::Rename, 1);
    std::string error;
    EXPECT_FALSE(pool.exportCsv(path, &error));
    // Disarmed before any further file work, so that the fault cannot reach the export below or a
    // later test.
    tn::fault::Reset();
    EXPECT_NE(error.find("keep.csv"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path), "old\n");
    std::filesystem::remove(path);
    // Here the directory is absent, and the call leaves out the error string, which is optional.
    EXPECT_FALSE(pool.exportCsv(TempPath("no_such_dir") / "x.csv"));
}

TEST(PinVentCsv, ImportFixtureWithCrLfSkippedLinesAndExtraFields) {
    CPinVentPool pool;
    std::string error;
    // The path is joined from adjacent literals, so TN_TESTDATA_DIR has to be defined as a string
    // literal. The CR of a line end must neither spoil the last field of a line nor turn the blank
    // line into a vent.
    ASSERT_TRUE(pool.importCsv(TN_TESTDATA_DIR "/vents_crlf.csv", &error)) << error;
    ASSERT_EQ(pool.size(), 2); // the blank line and the line without a name are skipped
    EXPECT_EQ(pool.at(0)->name, "Pin-Vent01");
    EXPECT_TRUE(VecEqual(pool.at(0)->coordinate, Float3(10.5f, -2.25f, 30.0f)));
    EXPECT_EQ(pool.at(1)->name, "Pin-Vent02");
    EXPECT_TRUE(VecEqual(pool.at(1)->coordinate, Float3(100.0f, 7.0f, -0.5f)));
}

// A field a line leaves out keeps the value of the line before (0 on the first line).
TEST(PinVentCsv, MissingFieldsCarryOverFromThePreviousLine) {
    CPinVentPool pool;
    std::string error;
    // Traced by line: B sets (5, 6, 7); A sets x and y and keeps z, giving (1, 2, 7); C has no
    // coordinates and repeats that; D has an empty x, so only y changes, giving (1, 9, 7). An
    // empty field counts as left out, not as zero or as an error.
    ASSERT_TRUE(pool.importCsvText("B,5,6,7\nA,1,2\nC\nD,,9\n", &error, "v.csv")) << error;
    ASSERT_EQ(pool.size(), 4);
    EXPECT_TRUE(VecEqual(pool.at(0)->coordinate, Float3(5, 6, 7)));
    EXPECT_TRUE(VecEqual(pool.at(1)->coordinate, Float3(1, 2, 7)));
    EXPECT_TRUE(VecEqual(pool.at(2)->coordinate, Float3(1, 2, 7)));
    EXPECT_TRUE(VecEqual(pool.at(3)->coordinate, Float3(1, 9, 7)));
    // Carry-over starts again from 0 with each import: y and z become 0, not the 9 and 7 that the
    // import before ended with. The four vents from before are replaced by the one read here.
    ASSERT_TRUE(pool.importCsvText("A,3\n", &error, "v.csv")) << error;
    ASSERT_EQ(pool.size(), 1);
    EXPECT_TRUE(VecEqual(pool.at(0)->coordinate, Float3(3, 0, 0)));
}

TEST(PinVentCsv, DamagedLineIsAnErrorAndThePoolStays) {
    struct Case {
        const char* text;
        const char* message; // part of the error
    } cases[] = {
        {"A,1,2,3\nB,1,2;5,3\n", "line 2: the coordinate y \"2;5\" is not a number"},
        {"A,1,2,3\nB,1,2,3,big\n", "line 2: the area \"big\" is not a number"},
        {"A,1,2,1e99\n", "line 1: the coordinate z \"1e99\" is not a number"},
    };
    for (const Case& c : cases) {
        CPinVentPool pool;
        AddAt(pool, 4, 5, 6);
        std::string error;
        EXPECT_FALSE(pool.importCsvText(c.text, &error, "v.csv")) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("v.csv"), std::string::npos) << error;
        ASSERT_EQ(pool.size(), 1) << c.text;
        EXPECT_EQ(pool.at(0)->coordinate.x, 4.0f);
    }
    CPinVentPool pool;
    std::string error;
    EXPECT_FALSE(pool.importCsv(TempPath("missing.csv"), &error));
    EXPECT_NE(error.find("missing.csv"), std::string::npos);
}

TEST(PinVentXml, RoundTripThroughFileRenamesAndDerivesArea) {
    CPinVentPool pool;
    AddAt(pool, 1.5f, -2.0f, 1e-3f);
    AddAt(pool, 0, 0, 0)->setRadius(2.0f);
    CElem root("CONDITION");
    // Without a parent element nothing is written and the result is 0; otherwise the result is the
    // number of vents written.
    EXPECT_EQ(pool.writeXml(nullptr), 0);
    ASSERT_EQ(pool.writeXml(&root), 2);
    auto back = condtest::ThroughFile(root);
    ASSERT_EQ(back->GetChildren().size(), 2u);
    const CElem* first = back->GetChildren()[0];
    EXPECT_EQ(condtest::AttrNames(first),
              (std::vector<std::string>{"ID", "NAME", "COORDINATE", "RADIUS", "AREA"}));
    // The ID is the position counted from 1, not the id field of the vent.
    EXPECT_EQ(Attr(first, "ID"), "1");
    EXPECT_EQ(Attr(first, "COORDINATE"), "1.500000E+00 -2.000000E+00 1.000000E-03");
    EXPECT_EQ(Attr(back->GetChildren()[1], "AREA"), "12.566371");

    CPinVentPool read;
    for (const CElem* e : back->GetChildren())
        EXPECT_EQ(read.readXml(e), 1);
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(VecEqual(read.at(0)->coordinate, Float3(1.5f, -2.0f, 1e-3f)));
    EXPECT_EQ(read.at(1)->radius, 2.0f);
    // Derived from the radius on reading: pi * 2 * 2.
    EXPECT_FLOAT_EQ(read.at(1)->area, 12.5663706f);

    // Names come from the position; AREA is not read; a bad coordinate keeps the default.
    std::unique_ptr<CElem> doc(CElem::LoadFromString(
        "<R><PIN_VENT ID=\"7\" NAME=\"Side\" COORDINATE=\"1 2\" RADIUS=\"1\" AREA=\"99\"/>"
        "<PIN_VENT NAME=\"x\"/><OTHER/></R>"));
    ASSERT_NE(doc, nullptr);
    CPinVentPool p;
    EXPECT_EQ(p.readXml(doc->GetChildren()[0]), 1);
    EXPECT_EQ(p.readXml(doc->GetChildren()[1]), 1);
    // An element with another tag gives 0 and adds nothing, so the size stays 2.
    EXPECT_EQ(p.readXml(doc->GetChildren()[2]), 0);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.at(0)->name, "Pin-Vent01");
    // Two numbers do not make a coordinate: the 1 and 2 are not taken over in part, and the vent
    // is still added.
    EXPECT_TRUE(VecEqual(p.at(0)->coordinate, Float3()));
    // pi * 1 * 1 from RADIUS, not the 99 in the AREA attribute.
    EXPECT_FLOAT_EQ(p.at(0)->area, 3.14159265f);
    EXPECT_EQ(p.at(1)->name, "Pin-Vent02");
    EXPECT_EQ(p.at(1)->radius, 0.5f);
}

TEST(PinVentSetup, RecordOnlyWithBackPressure) {
    CPinVentPool pool;
    AddAt(pool, 1, 2, 3);
    AddAt(pool, 4, 5, 6)->setRadius(1.0f);
    // The vents go into the record for a back pressure of 1 and for neither of these. The value
    // itself is still written as given, so 2 comes out as 2.
    for (int32_t bp : {0, 2}) {
        auto [text, bin] = condtest::BothForms(
            [&](CSetupFile& f, bool b) { b ? pool.writeBinary(f, bp) : pool.writeText(f, bp); });
        EXPECT_EQ(bin, condtest::Int32(bp));
        // The text form keeps its count (0) so that its reader, which always takes one, stays in step.
        EXPECT_EQ(text, "[PIN_VENT]\n" + std::to_string(bp) + "\n0\n");
    }
    auto [text, bin] = condtest::BothForms(
        [&](CSetupFile& f, bool b) { b ? pool.writeBinary(f, 1) : pool.writeText(f, 1); });
    // Four bytes for each value: the back pressure, the count and nine values for each of the two
    // vents, 80 bytes in all.
    EXPECT_EQ(bin.size(), 4u * (2 + 2 * 9));
    EXPECT_EQ(text, "[PIN_VENT]\n1\n2\n"
                    "1 1.000000e+00 2.000000e+00 3.000000e+00 7.853980e-01 5.000000e-01 0.000000e+00 "
                    "0.000000e+00 0\n"
                    "1 4.000000e+00 5.000000e+00 6.000000e+00 3.141593e+00 1.000000e+00 0.000000e+00 "
                    "0.000000e+00 0\n");
    // The label line is cut off first, because the binary form has no label.
    EXPECT_TRUE(testsupport::SameValues(text.substr(text.find('\n') + 1), bin));
}

// The vents in a 64 x 64 view over -32 .. 32, a pixel per model unit.
class PinVentDraw : public testing::Test {
protected:
    static constexpr int S = 64;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(S, S, &error)) << error;
        glMatrixMode(GL_PROJECTION);
        // Multiplies the current matrix and so relies on the new context starting with the
        // identity.
        glOrtho(-32, 32, -32, 32, -100, 100);
        // The model-view matrix is left current, so that transforms made while drawing do not
        // change the projection.
        glMatrixMode(GL_MODELVIEW);
        // Grey reads back as 128 (0.5 * 255, rounded), the value the tests take for background. It
        // differs from the 255 that both sphere colours have in red.
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Takes model units from -32 to 31 and does no range check. Rows in px run from the top down,
    // so y = 31 is row 0 and y = -32 is row 63. The point (-16, -2) is row 33, column 16, which is
    // byte (33 * 64 + 16) * 4 = 8512.
    const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) const {
        return px.data() + (size_t(S - 1 - (y + 32)) * S + size_t(x + 32)) * 4;
    }
    // Every printable character a filled 4 x 6 block that advances 5 pixels.
    GLuint MakeBlockFont() {
        const GLuint base = glGenLists(96);
        // One byte for each of the six rows; 0xF0 sets the left four pixels.
        static const GLubyte ones[6] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
        // Has to come before glBitmap, which reads the rows while the list is compiled. With GL's
        // default alignment of 4 each row would start four bytes after the last, beyond the end of
        // the six-byte array.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < 96; ++i) {
            glNewList(base + GLuint(i), GL_COMPILE);
            glBitmap(4, 6, 0, 0, 5, 0, ones);
            glEndList();
        }
        return base;
    }
    tn::gl::OffscreenContext ctx_;
};

TEST_F(PinVentDraw, SpheresNumbersAndColoursStateKept) {
    CPinVentPool pool;
    AddAt(pool, -16, 0, 0);
    CPinVent* sel = AddAt(pool, 16, 0, 0);
    sel->selected = 1;
    AddAt(pool, 0, -16, 0)->enable = 0;
    const GLuint base = MakeBlockFont();
    // With the depth test on, numbers inside a sphere's depth could be hidden, so this makes the
    // check that they appear over it a real one. The draw must also leave the test switched on.
    glEnable(GL_DEPTH_TEST);
    GLUquadric* q = gluNewQuadric();
    // Captured after the font and the depth test are set up, since both change GL state; from here
    // on a difference can only come from the draw.
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    pool.draw(base, q);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    gluDeleteQuadric(q);

    const std::vector<uint8_t> px = ctx_.readRGBA();
    // Red sphere of radius 3 left, yellow right, nothing where the disabled vent is.
    const uint8_t* red = At(px, -16, -2);
    // The sample lies two pixels below the centre, inside the radius of 3 and away from the number
    // on the right.
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2]}), (std::vector<int>{255, 0, 0}));
    const uint8_t* yellow = At(px, 16, -2);
    EXPECT_EQ((std::vector<int>{yellow[0], yellow[1], yellow[2]}), (std::vector<int>{255, 255, 0}));
    EXPECT_EQ(At(px, 0, -16)[0], 128);
    EXPECT_EQ(At(px, -16, -5)[0], 128); // radius 3
    // Numbers 3.6 pixels right of the vent, drawn over the sphere: black, white when selected.
    const uint8_t* black = At(px, -16 + 5, 2);
    // The block is 4 pixels wide and starts 3.6 to the right, so it covers about 3.6 to 7.6; the
    // sample at 5 is inside it and outside the sphere.
    EXPECT_EQ((std::vector<int>{black[0], black[1], black[2]}), (std::vector<int>{0, 0, 0}));
    const uint8_t* white = At(px, 16 + 5, 2);
    EXPECT_EQ((std::vector<int>{white[0], white[1], white[2]}), (std::vector<int>{255, 255, 255}));
    // A second digit would start at 3.6 + 5 = 8.6 and cover this pixel.
    EXPECT_EQ(At(px, -16 + 10, 2)[0], 128); // one digit only
    glDeleteLists(base, 96);
}

TEST_F(PinVentDraw, WithoutQuadricAndFontStillDrawsSpheres) {
    CPinVentPool pool;
    AddAt(pool, 0, 0, 0);
    pool.draw(0, nullptr);
    const std::vector<uint8_t> px = ctx_.readRGBA();
    EXPECT_EQ(At(px, 0, 0)[0], 255);
    // This is where the number would be; with a font base of 0 none is drawn.
    EXPECT_EQ(At(px, 5, 2)[0], 128);
}
