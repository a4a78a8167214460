// The condition XML file over the models in code: written, checked by xmllint, read into a
// fresh model and written again identical; the reader's frame rules and element edge cases;
// the in-place re-encoding checked by an independent zlib reader.
#include "setup/persist/conditionloader.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "platform/base/process.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/entity/entity.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/pinvent.h"
#include "setup/persist/materialdbtest.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own directory and material database, and records what the loader reports
// through the document's callbacks. The counters and warnings are not reset between reads, so
// expectations on them cover all reads of a test up to that point.
class ConditionXml : public ::testing::Test {
protected:
    void SetUp() override {
        // The source captures this fixture, so TearDown has to take it away again before the
        // fixture is gone.
        SetGeneralDatabasePathSource([this] { return db_.path(); });
        // A writable array, because mkdtemp replaces the X characters in place and returns the
        // same buffer.
        char tmpl[] = "/tmp/tn_condxml_XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override {
        SetGeneralDatabasePathSource(nullptr);
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A document view of a model; warnings and marks are recorded.
    ConditionDocument View(TestModel& m) {
        // Holds plain pointers into the model and callbacks that capture the fixture, so a view
        // must not outlive either.
        ConditionDocument d;
        d.entityPool = &m.entities;
        d.mesh = &m.mesh;
        d.prepData = &m.prep;
        d.projectPath = dir_ / "part.gscx";
        d.setModified = [this] { ++modified_; };
        d.setSetupComplete = [this] { ++complete_; };
        d.warn = [this](const std::string& t) { warnings_.push_back(t); };
        return d;
    }
    // Each call builds its own view and pool, so one call can affect the next only through the
    // model, the file and the recorded callbacks. The pool points at the view and is declared
    // after it, so it is destroyed first.
    int Write(TestModel& m, const fs::path& p) {
        ConditionDocument d = View(m);
        CConditionPool pool(&d);
        return CConditionLoader(pool).writeXml(p);
    }
    // The results the tests rely on: 0 for a file that was read, 1 for one that is absent or not
    // well formed, 2 for well-formed XML without the expected frame.
    int Read(TestModel& m, const fs::path& p) {
        ConditionDocument d = View(m);
        CConditionPool pool(&d);
        return CConditionLoader(pool).readXml(p);
    }
    fs::path Fixture(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // reader opens the file.
        std::ofstream(p) << text;
        return p;
    }

    setuptest::MaterialDb db_{"condxml", "tqmat2.tdb"};
    fs::path dir_;
    int modified_ = 0, complete_ = 0;
    std::vector<std::string> warnings_;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Checks that the file is well formed, independently of our own parser. The tool is required: if
// xmllint cannot be started the test fails and is not skipped.
void Lint(const fs::path& p) {
    const tn::RunResult lint = tn::RunProcess("xmllint", {"--noout", p.string()}, std::chrono::seconds(30));
    if (lint.started) EXPECT_EQ(lint.exitCode, 0) << lint.err;
    else ADD_FAILURE() << "xmllint not usable: " << lint.error;
}

// The root name is a parameter so that a test can give a wrong one; both tags use it, which keeps
// the XML well formed.
std::string Report(const std::string& body, const char* root = "TARNOVALIS") {
    return std::string("<?xml version='1.0' encoding='UTF-8'?>\n<") + root + "><AUTO_REPORT VERSION=\"1\">" + body +
           "</AUTO_REPORT></" + root + ">\n";
}

// Even empty, this element keeps the reader from marking the project and warning, so it is added
// where that is not being tested.
constexpr const char* kInit = "<ENTITY_INITIAL_CONDITION VERSION=\"1\"/>";

} // namespace

TEST_F(ConditionXml, WrittenLintedReadIntoAFreshModelAndWrittenAgainIdentical) {
    // Each maker is called twice, once for the model that is changed and written, and once for an
    // untouched one to read into.
    for (auto make : {&MakeSandModel, &MakeDieCastingModel}) {
        auto m = make();
        m->prep.fluid->partingLine = 1;
        m->prep.fluid->gapThickness = 0.15f;
        m->prep.moldErosion->enable = true;
        m->prep.misrun->enable = true;
        m->prep.simEntityPool->at(0)->getInit().temperature = 687.123f; // needs every float digit
        auto vent = CreatePinVent();
        vent->coordinate = Float3{1.5f, 2.25f, -3.0f};
        vent->setRadius(1.2f);
        m->prep.pinVents->addPinVent(std::move(vent));
        const fs::path first = dir_ / "first.xml";
        ASSERT_EQ(Write(*m, first), 0);
        Lint(first);
        const std::string text = Slurp(first);
        EXPECT_NE(text.find("<COPYRIGHT>"), std::string::npos);
        // The space after ENTITY matters: without it the search would also match
        // ENTITY_INITIAL_CONDITION. Together the two checks fix the order: entities first, initial
        // conditions after the casting settings.
        EXPECT_LT(text.find("<ENTITY "), text.find("<CENTRIFUGAL_CASTING"));
        EXPECT_LT(text.find("<CYCLIC_CASTING"), text.find("<ENTITY_INITIAL_CONDITION"));

        auto fresh = make();
        ASSERT_EQ(Read(*fresh, first), 0);
        EXPECT_TRUE(warnings_.empty());
        EXPECT_EQ(fresh->prep.fluid->partingLine, 1);
        // Compared exactly and not within a tolerance, so the text must carry enough digits to
        // give the same float back.
        EXPECT_EQ(fresh->prep.fluid->gapThickness, 0.15f);
        EXPECT_TRUE(fresh->prep.misrun->enable);
        EXPECT_EQ(fresh->prep.simEntityPool->at(0)->getInit().temperature, 687.123f);
        ASSERT_EQ(fresh->prep.pinVents->size(), 1);
        const fs::path again = dir_ / "again.xml";
        ASSERT_EQ(Write(*fresh, again), 0);
        // Compares the whole file and so covers values that are not checked one by one above.
        EXPECT_EQ(Slurp(again), text);
        // Read twice, the vents are not doubled.
        ASSERT_EQ(Read(*fresh, first), 0);
        EXPECT_EQ(fresh->prep.pinVents->size(), 1);
    }
}

TEST_F(ConditionXml, FrameRulesAndResultCodes) {
    auto m = MakeSandModel();
    EXPECT_EQ(Read(*m, dir_ / "missing.xml"), 1);
    // The elements are never closed, so parsing fails before the frame is looked at.
    EXPECT_EQ(Read(*m, Fixture("broken.xml", "<TARNOVALIS><AUTO_REPORT>")), 1);
    // Lower-case root: 2 and nothing changed.
    EXPECT_EQ(Read(*m, Fixture("lower.xml", Report("<MOLD_EROSION ENABLE=\"TRUE\"/>", "tarnovalis"))), 2);
    EXPECT_FALSE(m->prep.moldErosion->enable);
    // The root is right but there is no AUTO_REPORT, which gives the same result as a wrong root.
    EXPECT_EQ(Read(*m, Fixture("noreport.xml", "<TARNOVALIS><COPYRIGHT/></TARNOVALIS>")), 2);
    // The failures so far are reported by the result alone; the warn callback stays silent.
    EXPECT_TRUE(warnings_.empty());

    // Two AUTO_REPORT: only the second is read; an unknown element is skipped.
    const std::string two = "<TARNOVALIS><AUTO_REPORT><MOLD_EROSION ENABLE=\"TRUE\"/>" + std::string(kInit) +
                            "</AUTO_REPORT><AUTO_REPORT><NO_SUCH_THING/><FLOW_TRACING ENABLE=\"TRUE\"/>" + kInit +
                            "</AUTO_REPORT></TARNOVALIS>";
    EXPECT_EQ(Read(*m, Fixture("two.xml", two)), 0);
    // The first report would have set this to true.
    EXPECT_FALSE(m->prep.moldErosion->enable);
    EXPECT_TRUE(m->prep.flowTracing->enable);
    EXPECT_TRUE(warnings_.empty());
    // Also shows that the four failed reads before did not call it.
    EXPECT_EQ(complete_, 1); // every material of the sand model is assigned

    // Without ENTITY_INITIAL_CONDITION: read completely, then marked and warned once.
    EXPECT_EQ(Read(*m, Fixture("old.xml", Report("<MOLD_EROSION ENABLE=\"TRUE\"/>"))), 0);
    EXPECT_TRUE(m->prep.moldErosion->enable);
    // The count covers every read in this test, so the complete file read before did not mark the
    // project as modified.
    EXPECT_EQ(modified_, 1);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], CConditionLoader::kInitWarning);
}

TEST_F(ConditionXml, ElementEdgeCases) {
    auto m = MakeSandModel();
    // The reference is taken before the read and used after it, so the reader has to fill this
    // container in place and not put a new object in its stead.
    const auto& species = m->prep.segregation->species();
    const std::string body =
        "<SEGREGATION_MODEL ENABLE=\"TRUE\"><SPECIES NAME=\"Si\" INITIAL_SOLUTE_CONCENTRATION=\"7\"/>"
        "</SEGREGATION_MODEL>"
        "<ADDITIONAL_POURING ENABLE=\"TRUE\"><POURING ID=\"1\" TIME=\"2.0\"/><POURING ID=\"2\" TIME=\"1.0\"/>"
        "<POURING ID=\"3\" TIME=\"2.00001\"/></ADDITIONAL_POURING>"
        "<PIN_VENT NAME=\"x\" COORDINATE=\"1 2 3\" RADIUS=\"2\" AREA=\"99\"/>"
        "<PIN_VENT RADIUS=\"many\"/>"
        "<IC_DISTRIBUTION TYPE=\"SOMETHING\"/>"
        "<ENTITY_INITIAL_CONDITION><ENTITY ID=\"0\"><INIT_TEMP VALUE=\"30\"/></ENTITY>"
        "<ENTITY ID=\"1\"><INIT_TEMP VALUE=\"700\"/></ENTITY><ENTITY ID=\"2\"><INIT_TEMP VALUE=\"200\"/></ENTITY>"
        "<ENTITY ID=\"2\"/></ENTITY_INITIAL_CONDITION>";
    // Starts at 0 so that the 1 expected for an unknown TYPE must come from the reader.
    m->prep.icDistribution->type = 0;
    ASSERT_EQ(Read(*m, Fixture("edges.xml", Report(body))), 0);
    ASSERT_EQ(species.size(), 1u);
    const auto& pourings = m->prep.additionalPouring->pouringTimes;
    // Three pourings are given with the times 2.0, 1.0 and 2.00001. They are sorted by time, and
    // the third is dropped as being at the same time as the first, which leaves 1.0 and 2.0. The
    // index is counted anew from 0; the ID attributes play no part.
    ASSERT_EQ(pourings.size(), 2u);
    EXPECT_FLOAT_EQ(pourings[0].time, 1.0f);
    EXPECT_EQ(pourings[0].index, 0);
    EXPECT_FLOAT_EQ(pourings[1].time, 2.0f);
    EXPECT_EQ(pourings[1].index, 1);
    ASSERT_EQ(m->prep.pinVents->size(), 2);
    const CPinVent& v = *m->prep.pinVents->vents()[0];
    // pi * r * r for the radius 2, calculated in double and then rounded to float; the 99 in the
    // file is not used.
    EXPECT_EQ(v.area, float(2.0 * 3.14159265 * 2.0));
    EXPECT_EQ(v.name, "Pin-Vent01");
    // A radius that does not convert counts as missing: the default vent.
    EXPECT_EQ(m->prep.pinVents->vents()[1]->radius, CPinVent().radius);
    EXPECT_EQ(m->prep.icDistribution->type, 1);
    // Entity 2 occurs twice, and its second element has no INIT_TEMP. The 200 from the first must
    // remain, so a missing value does not reset anything.
    for (int32_t n : {0, 1, 2}) {
        const float want[] = {30.0f, 700.0f, 200.0f};
        EXPECT_EQ(m->prep.simEntityPool->findByNumber(n)->getInit().temperature, want[n]) << n;
    }
}

TEST_F(ConditionXml, CompressFileInPlaceBothWaysReadByAnIndependentZlibReader) {
    // The frames of the container followed by Python's zlib, not by our reader.
    const std::string reader = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
if data[:8] != b'_zifile_':
    sys.stdout.buffer.write(data); sys.exit(0)
pos, out = 24, b''
while pos < len(data):
    assert data[pos:pos+8] == b'_z_head_', 'head frame'
    usize, csize, off = struct.unpack('<IIq', data[pos+8:pos+24])
    block = zlib.decompress(data[pos+24:pos+24+csize])
    assert len(block) == usize and off == len(out)
    out += block
    pos += 24 + csize
    assert data[pos:pos+8] == b'_z_tail_', 'tail frame'
    pos += 24
sys.stdout.buffer.write(out)
)";
    // The script walks frames of a 24-byte head, a zlib block and a 24-byte tail after a 24-byte
    // file header. It asserts that each block has the stated length and starts where the output so
    // far ends.
    const fs::path script = dir_ / "zif.py";
    std::ofstream(script) << reader;
    // Comes to 6295553 bytes. The odd number leaves a partial block at the end for any even block
    // size, and the length needs several blocks of 1 MiB.
    const size_t twoChunksAndMore = 2 * (1u << 20) + 4097 + 4 * 1048576;
    for (size_t size : {size_t(0), size_t(1), twoChunksAndMore}) {
        std::string bytes(size, '\0');
        // A fixed pattern and not random data, so a failure can be repeated.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 2654435761u) >> 13);
        const fs::path p = dir_ / ("plain" + std::to_string(size));
        // The stream is a temporary and closes with the statement; the file has to be complete
        // before it is compressed in place.
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(size));
        // The second argument gives the wanted form: 1 for compressed, 0 for plain.
        ASSERT_TRUE(CompressFileInPlace(p, 1)) << size;
        const tn::RunResult r = tn::RunProcess("python3", {script.string(), p.string()}, std::chrono::seconds(60));
        ASSERT_TRUE(r.started) << r.error;
        // A failed assert ends Python with a non-zero code, so a damaged frame shows up here, with
        // the reason in r.err.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of binary data on a
        // mismatch.
        EXPECT_TRUE(r.out == bytes) << size;
        const std::string compressed = Slurp(p);
        // Already compressed: nothing changes.
        ASSERT_TRUE(CompressFileInPlace(p, 1));
        EXPECT_TRUE(Slurp(p) == compressed);
        // The way back goes through our own reader and must give the first bytes again, for the
        // empty file too.
        ASSERT_TRUE(CompressFileInPlace(p, 0));
        EXPECT_TRUE(Slurp(p) == bytes) << size;
    }
    EXPECT_FALSE(CompressFileInPlace(dir_ / "none", 1));
}
