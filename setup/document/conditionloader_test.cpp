// The condition XML file over the models in code: written, checked by xmllint, read into a
// fresh model and written again identical; the reader's frame rules and element edge cases;
// the in-place re-encoding checked by an independent zlib reader.
#include "setup/document/conditionloader.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "platform/base/process.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/channels/channel.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialdbtest.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/pinvent.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh fixture with its own temporary folder and database. The counters and the
// warnings list are not reset by Read or Write, so an expectation on them covers everything the
// test has done so far, and the order of the reads within a test matters.
class ConditionXml : public ::testing::Test {
protected:
    // The path source is a callback that captures the fixture, so it has to be taken back in
    // TearDown before the fixture goes. mkdtemp replaces the X characters in place, which is why
    // tmpl is a writable array and not a literal.
    void SetUp() override {
        SetGeneralDatabasePathSource([this] { return db_.path(); });
        char tmpl[] = "/tmp/tn_condxml_XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    // The error_code form of remove_all keeps a folder that cannot be deleted from throwing out of
    // the tear-down.
    void TearDown() override {
        SetGeneralDatabasePathSource(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A document view of a model; warnings and marks are recorded.
    ConditionDocument View(TestModel& m) {
        // The view holds plain pointers into m and callbacks into the fixture, so it must not
        // outlive either. It sets neither blocks nor meshData; a test of the grid adds them
        // itself.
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
    // The loader exists for this one call, so its messages are lost with it. A test that looks at
    // messages builds the view, the pool and the loader itself.
    int Write(TestModel& m, const fs::path& p) {
        ConditionDocument d = View(m);
        CConditionPool pool(&d);
        return CConditionLoader(pool).writeXml(p);
    }
    int Read(TestModel& m, const fs::path& p) {
        ConditionDocument d = View(m);
        CConditionPool pool(&d);
        return CConditionLoader(pool).readXml(p);
    }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is handed to a reader. A name used again overwrites the earlier file.
    fs::path Fixture(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }

    // Members are constructed before SetUp runs, so the database is there when the path source is
    // registered.
    setuptest::MaterialDb db_{"condxml", "tqmat2.tdb"};
    fs::path dir_;
    int modified_ = 0, complete_ = 0;
    std::vector<std::string> warnings_;
};

// Binary mode keeps the bytes as they are, which the byte-for-byte comparisons need. A file that
// cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Checks that the file is well-formed and nothing more, since no schema is given. A missing
// xmllint counts as a failure and not as a skipped check; the test goes on in both cases.
void Lint(const fs::path& p) {
    const tn::RunResult lint = tn::RunProcess("xmllint", {"--noout", p.string()}, std::chrono::seconds(30));
    if (lint.started) EXPECT_EQ(lint.exitCode, 0) << lint.err;
    else ADD_FAILURE() << "xmllint not usable: " << lint.error;
}

// The root name is a parameter so that a test can break the frame rule on purpose. No
// ENTITY_INITIAL_CONDITION is added: a body without one makes readXml warn and mark the document
// modified.
std::string Report(const std::string& body, const char* root = "TARNOVALIS") {
    return std::string("<?xml version='1.0' encoding='UTF-8'?>\n<") + root + "><AUTO_REPORT VERSION=\"1\">" + body +
           "</AUTO_REPORT></" + root + ">\n";
}

// The element is empty because its presence alone is enough to keep the warning away.
constexpr const char* kInit = "<ENTITY_INITIAL_CONDITION VERSION=\"1\"/>";

} // namespace

TEST_F(ConditionXml, WrittenLintedReadIntoAFreshModelAndWrittenAgainIdentical) {
    // Both makers run through the same steps, and the second pass overwrites first.xml and
    // again.xml. warnings_ carries over between the passes, so it must stay empty through both.
    for (auto make : {&MakeSandModel, &MakeDieCastingModel}) {
        auto m = make();
        // These settings go into the source model only. The fresh model comes from the same maker
        // without them, so finding them there later shows that they travelled through the file.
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
        // The blank after ENTITY matters: without it the search could also hit
        // ENTITY_INITIAL_CONDITION. Together the two lines fix the order ENTITY before
        // CENTRIFUGAL_CASTING, and CYCLIC_CASTING before ENTITY_INITIAL_CONDITION.
        EXPECT_LT(text.find("<ENTITY "), text.find("<CENTRIFUGAL_CASTING"));
        EXPECT_LT(text.find("<CYCLIC_CASTING"), text.find("<ENTITY_INITIAL_CONDITION"));

        auto fresh = make();
        ASSERT_EQ(Read(*fresh, first), 0);
        EXPECT_TRUE(warnings_.empty());
        EXPECT_EQ(fresh->prep.fluid->partingLine, 1);
        // Compared exactly, not within a tolerance: the written text must restore the same float.
        // Nine significant digits are enough for that with any float, six are not.
        EXPECT_EQ(fresh->prep.fluid->gapThickness, 0.15f);
        EXPECT_TRUE(fresh->prep.misrun->enable);
        EXPECT_EQ(fresh->prep.simEntityPool->at(0)->getInit().temperature, 687.123f);
        ASSERT_EQ(fresh->prep.pinVents->size(), 1);
        const fs::path again = dir_ / "again.xml";
        ASSERT_EQ(Write(*fresh, again), 0);
        // Equality of the whole text also covers the values that have no check of their own here,
        // such as the mould erosion switch. It needs a fixed element order and the same number
        // formatting in both runs.
        EXPECT_EQ(Slurp(again), text);
        // Read twice, the vents are not doubled.
        ASSERT_EQ(Read(*fresh, first), 0);
        EXPECT_EQ(fresh->prep.pinVents->size(), 1);
    }
}

TEST_F(ConditionXml, FrameRulesAndResultCodes) {
    auto m = MakeSandModel();
    // Result 1 stands both for a file that is not there and for one that does not parse, as the
    // next line shows with its unclosed elements.
    EXPECT_EQ(Read(*m, dir_ / "missing.xml"), 1);
    EXPECT_EQ(Read(*m, Fixture("broken.xml", "<TARNOVALIS><AUTO_REPORT>")), 1);
    // Lower-case root: 2 and nothing changed.
    EXPECT_EQ(Read(*m, Fixture("lower.xml", Report("<MOLD_EROSION ENABLE=\"TRUE\"/>", "tarnovalis"))), 2);
    EXPECT_FALSE(m->prep.moldErosion->enable);
    // The root is right but there is no AUTO_REPORT inside, which gives 2, the same code as a
    // wrong root.
    EXPECT_EQ(Read(*m, Fixture("noreport.xml", "<TARNOVALIS><COPYRIGHT/></TARNOVALIS>")), 2);
    EXPECT_TRUE(warnings_.empty());

    // Two AUTO_REPORT: only the second is read; an unknown element is skipped.
    const std::string two = "<TARNOVALIS><AUTO_REPORT><MOLD_EROSION ENABLE=\"TRUE\"/>" + std::string(kInit) +
                            "</AUTO_REPORT><AUTO_REPORT><NO_SUCH_THING/><FLOW_TRACING ENABLE=\"TRUE\"/>" + kInit +
                            "</AUTO_REPORT></TARNOVALIS>";
    // Each report switches on a different feature, so the two flags tell which one was read: mould
    // erosion from the first stays off, flow tracing from the second comes on.
    EXPECT_EQ(Read(*m, Fixture("two.xml", two)), 0);
    EXPECT_FALSE(m->prep.moldErosion->enable);
    EXPECT_TRUE(m->prep.flowTracing->enable);
    EXPECT_TRUE(warnings_.empty());
    // The count is 1 after five reads, so the four that returned an error did not report the
    // set-up as complete.
    EXPECT_EQ(complete_, 1); // every material of the sand model is assigned

    // Without ENTITY_INITIAL_CONDITION: read completely, then marked and warned once.
    EXPECT_EQ(Read(*m, Fixture("old.xml", Report("<MOLD_EROSION ENABLE=\"TRUE\"/>"))), 0);
    EXPECT_TRUE(m->prep.moldErosion->enable);
    EXPECT_EQ(modified_, 1);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], CConditionLoader::kInitWarning);
}

TEST_F(ConditionXml, ElementEdgeCases) {
    auto m = MakeSandModel();
    const auto& species = m->prep.segregation->species();
    // The body packs the odd cases together: pourings out of time order with a near duplicate, a
    // vent whose AREA contradicts its RADIUS, a radius that is no number, an unknown distribution
    // type, and entity 2 listed a second time without a temperature.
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
        "<ENTITY ID=\"2\"/><ENTITY ID=\"7\"><INIT_TEMP/></ENTITY></ENTITY_INITIAL_CONDITION>";
    // Starting from 0 makes the later check meaningful: the unknown TYPE has to set 1, not just
    // leave the old value standing.
    m->prep.icDistribution->type = 0;
    ASSERT_EQ(Read(*m, Fixture("edges.xml", Report(body))), 0);
    ASSERT_EQ(species.size(), 1u);
    const auto& pourings = m->prep.additionalPouring->pouringTimes;
    // Three pourings go in and two remain: 2.00001 is taken as the same time as 2.0. The rest are
    // sorted by time and renumbered from 0, so the pouring with ID 2 at 1.0 becomes index 0 and
    // the one with ID 1 becomes index 1.
    ASSERT_EQ(pourings.size(), 2u);
    EXPECT_FLOAT_EQ(pourings[0].time, 1.0f);
    EXPECT_EQ(pourings[0].index, 0);
    EXPECT_FLOAT_EQ(pourings[1].time, 2.0f);
    EXPECT_EQ(pourings[1].index, 1);
    ASSERT_EQ(m->prep.pinVents->size(), 2);
    const CPinVent& v = *m->prep.pinVents->vents()[0];
    // The area follows from the radius, about 12.566 for a radius of 2; the 99 in the file is not
    // taken. The name "x" is likewise replaced by a numbered one.
    EXPECT_EQ(v.area, float(2.0 * 3.14159265 * 2.0));
    EXPECT_EQ(v.name, "Pin-Vent01");
    // A radius that does not convert counts as missing: the default vent.
    EXPECT_EQ(m->prep.pinVents->vents()[1]->radius, CPinVent().radius);
    EXPECT_EQ(m->prep.icDistribution->type, 1);
    // Entity 2 keeps its 200 although a second, empty ENTITY with the same ID follows: an element
    // without INIT_TEMP leaves the temperature alone.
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
    // The script skips a 24-byte file header. Each block then has a 24-byte head (8-byte mark, two
    // little-endian 32-bit sizes for plain and packed data, a 64-bit offset into the plain data),
    // the zlib stream and a 24-byte tail. A broken assertion ends Python with a non-zero exit
    // code, which the test checks below.
    const fs::path script = dir_ / "zif.py";
    std::ofstream(script) << reader;
    // Works out to 6,295,553 bytes: six times 1,048,576 plus 4,097, so the length is not a
    // multiple of a power-of-two chunk and the last piece is a partial one.
    const size_t twoChunksAndMore = 2 * (1u << 20) + 4097 + 4 * 1048576;
    // For size 0 the script accepts an untouched empty file as well as a bare header without
    // blocks, since both give empty output.
    for (size_t size : {size_t(0), size_t(1), twoChunksAndMore}) {
        std::string bytes(size, '\0');
        // The bytes depend on the index alone, so a failure can be repeated. Each byte is 187 or
        // 188 above the one before, modulo 256, so the data is not one long run of a single value.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 2654435761u) >> 13);
        const fs::path p = dir_ / ("plain" + std::to_string(size));
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(size));
        ASSERT_TRUE(CompressFileInPlace(p, 1)) << size;
        const tn::RunResult r = tn::RunProcess("python3", {script.string(), p.string()}, std::chrono::seconds(60));
        ASSERT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing megabytes of binary
        // data, which EXPECT_EQ would do.
        EXPECT_TRUE(r.out == bytes) << size;
        const std::string compressed = Slurp(p);
        // Already compressed: nothing changes.
        ASSERT_TRUE(CompressFileInPlace(p, 1));
        EXPECT_TRUE(Slurp(p) == compressed);
        // Mode 0 turns the container back into the plain file, which must match the original to
        // the byte.
        ASSERT_TRUE(CompressFileInPlace(p, 0));
        EXPECT_TRUE(Slurp(p) == bytes) << size;
    }
    EXPECT_FALSE(CompressFileInPlace(dir_ / "none", 1));
}

// ---- condition templates ---------------------------------------------------------------------

namespace {

// Trailing newlines and blanks are cut because xmllint ends its output with a newline; blanks at
// the end of a value go with them. An attribute that does not exist gives "" through string() and
// "0" through count().
std::string XPath(const fs::path& p, const std::string& expr) {
    const tn::RunResult r = tn::RunProcess("xmllint", {"--xpath", expr, p.string()}, std::chrono::seconds(30));
    EXPECT_TRUE(r.started) << r.error;
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The sand model with a channel entity and the contacts CAST-MOULD twice, MOULD-CAST,
// MOULD-MOULD and CAST-AIR, each a user constant of its own.
void TemplateSource(TestModel& m) {
    // The channel is there to be left out: its type has no name in a template, so the export test
    // counts two ENTITY elements and not three.
    CEntity* channel = m.entities.createEntity("Channel", nullptr);
    channel->type = ENTITY_CHANNEL;
    channel->id = 3;
    const int32_t cast = m.entity(1)->stamp, mould = m.entity(2)->stamp, air = 0;
    const std::pair<int32_t, int32_t> pairs[] = {{cast, mould}, {cast, mould}, {mould, cast}, {mould, mould}, {cast, air}};
    auto& contacts = m.prep.contactPool->contacts;
    // The model's own contacts go first, so the five made below are the whole list and their order
    // is known.
    contacts.clear();
    float value = 100.0f;
    for (const auto& [a, b] : pairs) {
        // The constants run 100, 200, 300, 400, 500 in the order of pairs, so a value found after
        // an import tells which contact it came from.
        auto c = std::make_unique<CBoundary>(a, b, 0, m.prep.simEntityPool.get());
        c->htc->setUserConstant(value);
        value += 100.0f;
        contacts.push_back(std::move(c));
    }
}

} // namespace

TEST_F(ConditionXml, TemplateExportNamesKindsAndFirstPairs) {
    auto m = MakeSandModel();
    TemplateSource(*m);
    // Only the third list has entries, so exactly one OUTPUT is expected. Its ID is the list index
    // plus one, hence 3, with the type TIME.
    m->prep.outputLists->lists[0].clear();
    m->prep.outputLists->lists[1].clear();
    m->prep.outputLists->lists[2] = {1.0f, 2.5f};
    const fs::path p = dir_ / "part.gst";
    ConditionDocument d = View(*m);
    CConditionPool pool(&d);
    CConditionLoader loader(pool);
    ASSERT_EQ(loader.writeTemplate(p), 0);
    Lint(p);
    EXPECT_EQ(XPath(p, "count(/TARNOVALIS/AUTO_REPORT/ENTITY)"), "2");
    // Five contacts give three elements: CAST-MOULD once with its first value 100, MOULD-CAST with
    // 300 and CAST-AIR with 500. The repeated pair and the MOULD-MOULD contact are dropped.
    EXPECT_EQ(XPath(p, "count(/TARNOVALIS/AUTO_REPORT/CONTACT)"), "3");
    EXPECT_EQ(XPath(p, "string(/TARNOVALIS/AUTO_REPORT/CONTACT[2]/@FIRST_NEIGHBOR)"), "MOULD");
    EXPECT_EQ(XPath(p, "string(/TARNOVALIS/AUTO_REPORT/CONTACT[3]/@SECOND_NEIGHBOR)"), "AIR");
    EXPECT_EQ(XPath(p, "string(/TARNOVALIS/AUTO_REPORT/ENTITY[2]/@MATERIAL)"), "2");
    EXPECT_EQ(XPath(p, "count(/TARNOVALIS/AUTO_REPORT/MATERIAL)"), "2");
    EXPECT_EQ(XPath(p, "string(/TARNOVALIS/AUTO_REPORT/OUTPUT/@TYPE)"), "TIME");
    EXPECT_EQ(XPath(p, "string(/TARNOVALIS/AUTO_REPORT/OUTPUT/@ID)"), "3");
    EXPECT_EQ(XPath(p, "count(/TARNOVALIS/AUTO_REPORT/INLET)"), "1");
    EXPECT_EQ(XPath(p, "string(/TARNOVALIS/AUTO_REPORT/THIXO_MODEL/@ENABLE)"), "FALSE");
    // With the viscosity model off, the TYPE attribute is left out altogether and not written
    // empty.
    EXPECT_EQ(XPath(p, "count(/TARNOVALIS/AUTO_REPORT/THIXO_MODEL/@TYPE)"), "0");
    // The elements in their order, UNIT first and ADDITIONAL_POURING last.
    EXPECT_EQ(XPath(p, "name(/TARNOVALIS/AUTO_REPORT/*[1])"), "UNIT");
    EXPECT_EQ(XPath(p, "name(/TARNOVALIS/AUTO_REPORT/*[last()])"), "ADDITIONAL_POURING");

    // Imported into a model with several CAST entities: every one takes the CAST temperature
    // and material; the mould's material (not in the database) is reported, not fatal.
    auto target = MakeDieCastingModel();
    // A starting temperature of 20 everywhere makes sure that the 700 found later comes from the
    // template.
    for (const auto& e : target->entities.entities)
        e->initialCondition.temperature = 20.0f;
    ConditionDocument td = View(*target);
    CConditionPool tpool(&td);
    CConditionLoader importer(tpool);
    ASSERT_EQ(importer.importTemplate(p), 0);
    int casts = 0;
    for (const auto& e : target->entities.entities) {
        if (e->type != ENTITY_CAST) continue;
        ++casts;
        EXPECT_EQ(e->initialCondition.temperature, 700.0f) << e->name;
        EXPECT_EQ(e->material.name, "AC4CH") << e->name;
    }
    // The count shows that the loop really met CAST entities; without it a model with none would
    // pass.
    EXPECT_EQ(casts, 3);
    EXPECT_FALSE(importer.messages.empty());
    // The CAST-MOULD contact takes the later of the two pair elements (MOULD-CAST: 300).
    int reached = 0;
    for (const auto& b : target->prep.contactPool->contacts) {
        const CPrepEntity* a = b->getFirstEntity();
        const CPrepEntity* c = b->getSecondEntity();
        if (!a || !c || a->kind == c->kind) continue;
        if ((a->kind == ENTITY_CAST && c->kind == ENTITY_MOLD) || (a->kind == ENTITY_MOLD && c->kind == ENTITY_CAST)) {
            ++reached;
            EXPECT_EQ(b->htc->type, HTC_USER_CONSTANT);
            ASSERT_FALSE(b->htc->input.points.empty());
            EXPECT_FLOAT_EQ(b->htc->input.points[0].y, 300.0f);
        }
    }
    // Guards the checks inside the loop: without a matching contact they would not have run at
    // all.
    EXPECT_GT(reached, 0);
    EXPECT_EQ(target->prep.outputLists->lists[2], (std::vector<float>{1.0f, 2.5f}));
}

TEST_F(ConditionXml, TemplateImportEdgeCases) {
    auto m = MakeSandModel();
    // A model with a value of its own is set first, so that the import of BINGHAM can be seen to
    // leave the CARREAU numbers alone.
    m->prep.fluid->viscosity.model = CViscoMdl::CARREAU;
    m->prep.fluid->viscosity.carreauNu = 12.0f;
    const float carreauBefore = m->prep.fluid->viscosity.carreauNu;
    CTnBlock blocks;
    CMeshData meshData;
    // The 5 in X is what the import takes off the block limits. BASE_POSITION in the file is 100
    // on purpose, to show that its value is not used.
    meshData.domainMin = Float3{5.0f, -2.0f, 0.0f};
    const std::string body =
        "<UNIT TYPE=\"MKS\" MEASUREMENT=\"MM\"/>"
        "<ENTITY ID=\"7\" TYPE=\"MOLD\" MATERIAL=\"0\" VOLUME2=\"999\"><PROPERTY ID=\"1\" NAME=\"TEMPERATURE\" "
        "VALUE=\"250\"/></ENTITY>"
        "<ENVIRONMENT GRAVITY=\"0 0 -9.81\" TEMPERATURE=\"nonsense\"/>"
        "<GRID FACTOR=\"1.3\" MAX_RATIO=\"2.5\" BASE_POSITION=\"100 100 100\">"
        "<BLOCK ID=\"1\" TYPE=\"X_DIR\" START=\"15\" END=\"40\" DIVIDE_NUMBER=\"5\"/>"
        "<BLOCK ID=\"2\" TYPE=\"W_DIR\" START=\"0\" END=\"1\"/>"
        "<BLOCK ID=\"3\" TYPE=\"X_DIR\" START=\"20\" END=\"30\"/></GRID>"
        "<OUTPUT ID=\"1\" TYPE=\"FILLING_RATIO\"><TABLE TYPE=\"LIST\"><![CDATA[|  VALUES  |\n150\n50\n25\n]]></TABLE>"
        "</OUTPUT>"
        "<THIXO_MODEL ENABLE=\"TRUE\" TYPE=\"BINGHAM\" RANGE_LOWER=\"1\" RANGE_UPPER=\"2\" NU=\"3\" TAU=\"4\"/>"
        "<SHRINKAGE_MODEL ENABLE=\"TRUE\" CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL=\"x\"/>"
        "<ENDING TYPE=\"TIME\" VALUE=\"12.5\"/>"
        "<MICROSTRUCTURE_MODEL><DETERMINISTIC_MODEL ENABLE=\"TRUE\"/></MICROSTRUCTURE_MODEL>"
        "<TURBULENCE_MODEL ENABLE=\"TRUE\"/>";
    const fs::path p = Fixture("edges.gst", Report(body));
    const float volumeBefore = m->mesh.getEntityVolume(7);
    ConditionDocument d = View(*m);
    d.blocks = &blocks;
    d.meshData = &meshData;
    CConditionPool pool(&d);
    ASSERT_EQ(CConditionLoader(pool).importTemplate(p), 0);

    EXPECT_EQ(m->entity(2)->initialCondition.temperature, 250.0f); // "MOLD" names the mould kind
    EXPECT_EQ(m->entity(1)->initialCondition.temperature, 700.0f);
    EXPECT_EQ(m->mesh.getEntityVolume(7), volumeBefore); // VOLUME2 is not applied
    // The vector lies along Z, axis 2, and points down, so the code is 2 * 2 = 4; upwards it would
    // be 5.
    EXPECT_EQ(m->prep.gravity->direction, 4);
    EXPECT_FLOAT_EQ(m->prep.gravity->magnitude, 9.81f);
    ASSERT_EQ(blocks.axisBlocks[0].size(), 1u); // the overlapping block is discarded
    // START 15 and END 40 less the domain's 5 give 10 and 35. The third block would lie at 15 to
    // 25, inside that range, and the second names an axis that does not exist.
    EXPECT_FLOAT_EQ(blocks.axisBlocks[0][0]->start, 10.0f);
    EXPECT_FLOAT_EQ(blocks.axisBlocks[0][0]->end, 35.0f);
    EXPECT_EQ(blocks.axisBlocks[0][0]->fixed, 1);
    EXPECT_FLOAT_EQ(blocks.axisBlocks[0][0]->growthFactor, 1.3f);
    EXPECT_TRUE(blocks.axisBlocks[1].empty());
    // 150 is refused as a filling ratio, and 50 and 25 come out in rising order.
    EXPECT_EQ(m->prep.outputLists->lists[0], (std::vector<float>{25.0f, 50.0f}));
    EXPECT_EQ(m->prep.fluid->viscosity.model, CViscoMdl::BINGHAM);
    EXPECT_EQ(m->prep.fluid->viscosity.binghamTau, 4.0f);
    EXPECT_EQ(m->prep.fluid->viscosity.carreauNu, carreauBefore);
    // ENABLE without ENABLE_GRAVITY_SHRINKAGE gives mode 2. The fraction "x" is no number, so the
    // value already in the model stays.
    EXPECT_EQ(m->prep.shrinkage->mode, 2);
    EXPECT_EQ(m->prep.shrinkage->criticalFraction, CShrinkageMdl().criticalFraction);
    EXPECT_EQ(m->prep.ending->type, 0);
    EXPECT_FLOAT_EQ(m->prep.ending->value, 12.5f);
    EXPECT_EQ(m->prep.microstructure->determin.enable, 0);
    EXPECT_EQ(m->prep.fluid->turbulence.enable, 0);

    // Gravity direction codes and the frame's result codes.
    const struct {
        const char* g;
        int code;
        float magnitude;
    } cases[] = {{"0 -9.81 0.1", 6, 9.8105097f}, {"0 0 0", 1, 0.0f}, {"9.81", 1, 9.81f}};
    // "0 -9.81 0.1" leans off its axis, so it gets 6 and the length sqrt(96.2461). The zero vector
    // passes at the first axis and gets 1. A single number fills X and leaves the other two at 0,
    // so it counts as +X.
    for (const auto& c : cases) {
        const fs::path q = Fixture("g.gst", Report(std::string("<ENVIRONMENT GRAVITY=\"") + c.g + "\"/>"));
        ASSERT_EQ(CConditionLoader(pool).importTemplate(q), 0);
        EXPECT_EQ(m->prep.gravity->direction, c.code) << c.g;
        EXPECT_NEAR(m->prep.gravity->magnitude, c.magnitude, 1e-5f) << c.g;
    }
    // Sensors from ID 1 replace the model's; a channel naming a sensor that is gone loses it.
    auto& twin = *m->prep.simEntityPool->at(0);
    twin.channel = std::make_unique<CChannel>();
    // The channel points at a sensor the model has now. The import below removes that sensor,
    // which must reset the reference to -1.
    twin.channel->refSensorId = m->prep.sensorList->sensors().front()->ID;
    // A CAST-MOULD table over time of three entries gives the user time type.
    const std::string sensorsAndContact =
        "<SENSOR ID=\"1\" NAME=\"S1\" POS=\"30 35 30\"/><SENSOR ID=\"2\" NAME=\"out\" POS=\"1000 0 0\"/>"
        "<CONTACT ID=\"1\" FIRST_NEIGHBOR=\"CAST\" SECOND_NEIGHBOR=\"MOULD\"><PROPERTY ID=\"1\" NAME=\"HTC\" "
        "VALUE=\"0\" DEPENDENCY=\"TIME\"><TABLE TYPE=\"XY_PAIR\"><![CDATA[|      XI         YI      |\n"
        "0 1000\n1 2000\n2 3000\n]]></TABLE></PROPERTY></CONTACT>";
    ASSERT_EQ(CConditionLoader(pool).importTemplate(Fixture("s.gst", Report(sensorsAndContact))), 0);
    // Two sensors are in the file but the second, at X = 1000, is not taken, so S1 stands alone.
    ASSERT_EQ(m->prep.sensorList->sensors().size(), 1u);
    EXPECT_EQ(m->prep.sensorList->sensors()[0]->name, "S1");
    EXPECT_EQ(twin.channel->refSensorId, -1);
    int tables = 0;
    for (const auto& b : m->prep.contactPool->contacts) {
        const CPrepEntity* a = b->getFirstEntity();
        const CPrepEntity* c = b->getSecondEntity();
        if (a == nullptr || c == nullptr || a->kind + c->kind != ENTITY_CAST + ENTITY_MOLD || a->kind == c->kind) continue;
        ++tables;
        EXPECT_EQ(b->htc->type, HTC_USER_TIME);
        EXPECT_EQ(b->htc->input.points.size(), 3u);
    }
    EXPECT_GT(tables, 0);

    EXPECT_EQ(CConditionLoader(pool).importTemplate(dir_ / "none.gst"), 1);
    // The frame codes match those of readXml: 1 for a file that cannot be read, 2 for a root in
    // the wrong case.
    EXPECT_EQ(CConditionLoader(pool).importTemplate(Fixture("r.gst", Report("", "tarnovalis"))), 2);
}

TEST_F(ConditionXml, WithoutAMeshAndAFailedResultCopy) {
    auto m = MakeSandModel();
    const fs::path result = dir_ / "old.tqr";
    std::ofstream(result) << "result";
    m->prep.icDistribution->enable = true;
    m->prep.icDistribution->inputRef = result.string();
    ConditionDocument d = View(*m);
    d.mesh = nullptr;
    // The source file exists, so the message checked below comes from the missing target folder.
    d.projectPath = dir_ / "no-such-folder" / "part.gscx"; // the copy beside it cannot be made
    CConditionPool pool(&d);
    CConditionLoader loader(pool);
    const fs::path p = dir_ / "nomesh.xml";
    // A result file that cannot be copied is no reason to fail: writeXml returns 0, leaves one
    // message, and INPUT_REF keeps the original path.
    ASSERT_EQ(loader.writeXml(p), 0);
    ASSERT_EQ(loader.messages.size(), 1u);
    EXPECT_NE(loader.messages[0].find("Failed to copy"), std::string::npos);
    // Without a mesh the mesh information and the misrun element are left out, while entities are
    // still written, with a volume of 0.
    EXPECT_EQ(XPath(p, "count(//ADV_MESH_INFO)"), "0");
    EXPECT_EQ(XPath(p, "count(//MISRUN)"), "0");
    EXPECT_EQ(XPath(p, "count(/TARNOVALIS/AUTO_REPORT/ENTITY[@VOLUME2!='0'])"), "0");
    EXPECT_EQ(XPath(p, "string(//IC_DISTRIBUTION/@INPUT_REF)"), result.string());
}
