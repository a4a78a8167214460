/*
 * Checks the sensor list against a small mesh whose columns along x are air, runner and mould, so
 * that x decides which entity owns a point inside it. A fixture builds the entities and the mesh
 * for each test, and its Place helper looks up the cell before adding, as the list expects.
 * Round-trip tests write from one list and read into another, so that a lost field is not hidden
 * by what was there before. Files and set-up text are compared exactly where the layout matters,
 * and the last test reads pixels back from an offscreen OpenGL context.
 */
#include "setup/model/simentity/sensor.h"

#include "common/io/textxml.h"
#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/testkit/entityowner.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Mesa's software driver keeps buffers after the context is gone (see entitydraw_test).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by name and skips leaks with a frame in the named library; the
    // attributes keep the symbol present and visible to it.
    return "leak:swrast_dri.so\n";
}

namespace {

using testsupport::ZifTemp;

// The process ID keeps test programs running side by side from sharing files.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tn_sensor_" + std::to_string(::getpid()) + "_" + name);
}

// Binary mode keeps line ends as stored, which exact comparisons need. A file that cannot be
// opened reads as empty text.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next statement reads it.
void WriteAll(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A 3 x 2 x 2 mesh over x 0..30 (nodes 0, 10, 15, 30), y 0..20, z 0..20. Cells with i = 0 are
// air, i = 1 the runner (entity 1), i = 2 the mould (entity 2).
class Sensors : public ::testing::Test {
protected:
    void SetUp() override {
        // The selection is one object shared by the tests of a process, so it is emptied before
        // and after each.
        CEntitySelection::Instance().clear();
        CEntity* runner = model.createEntity("Runner", nullptr);
        runner->type = ENTITY_CAST;
        runner->part = PART_RUNNER;
        runner->id = 1;
        CEntity* mould = model.createEntity("Mould", nullptr);
        mould->type = ENTITY_MOLD;
        mould->id = 2;
        // Runs once type, part and id are set; the mesh cells below refer to the entities by these
        // numbers.
        prep.simEntities.updateEntities(&model, &prep.links, 1, false);
        ASSERT_TRUE(mesh.setAxis(0, {0.0f, 10.0f, 15.0f, 30.0f}));
        ASSERT_TRUE(mesh.setUniformAxis(1, 0.0f, 10.0f, 2));
        ASSERT_TRUE(mesh.setUniformAxis(2, 0.0f, 10.0f, 2));
        mesh.allocateCells();
        // The second corner is exclusive: this fills i = 1 for all j and k with entity 1, while i
        // = 0 keeps the 0 of a cell without an entity.
        mesh.fillBox(1, 0, 0, 2, 2, 2, 1);
        mesh.fillBox(2, 0, 0, 3, 2, 2, 2);
        // No setSimEntities call is needed here: the tests below find parents without one, so the
        // owner already links its pool to the list.
        list().setMesh(&mesh);
    }
    void TearDown() override { CEntitySelection::Instance().clear(); }

    CSensorList& list() { return prep.sensors; }
    // The point must be free and lie in the runner or the mould. The cell is stored before
    // addSensor, which takes the parent from it.
    CSensor* Place(float x, float y, float z, bool rename = true) {
        int32_t i, j, k;
        auto [code, other] = list().addSensorAtPoint(Float3(x, y, z), i, j, k, true);
        EXPECT_EQ(code, kSensorPlaced);
        auto s = std::make_unique<CSensor>();
        s->position = Float3(x, y, z);
        s->cell[0] = i;
        s->cell[1] = j;
        s->cell[2] = k;
        return list().addSensor(std::move(s), rename);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> n;
        for (const auto& s : list().sensors())
            n.push_back(s->name);
        return n;
    }

    CGeomEntityPool model;
    testsupport::EntityOwner prep;
    COrthoGrid mesh;
};

TEST_F(Sensors, LocatesCellsPerAxis) {
    struct Case {
        float x;
        bool found;
        int32_t i;
    };
    const Case cases[] = {
        {0.0f, true, 0},                                          // the minimum
        {30.0f, true, 2},                                         // the maximum face lies in the last cell
        {10.0f, true, 1},                                         // a node belongs to the cell above it
        {12.0f, true, 1},   {29.9f, true, 2}, {-0.5f, false, -1}, // below
        {30.5f, false, -2},                                       // above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // 99 is no possible answer here, so an output still holding it was not written.
        int32_t i = 99, j = 99, k = 99;
        // z = 20 is the top of the mesh, so the rows that are found also check that a maximum face
        // gives the last cell, k = 1.
        EXPECT_EQ(list().locateCell(Float3(c.x, 5.0f, 20.0f), i, j, k), c.found);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(j, c.found ? 0 : 99); // the lookup stops at the first axis that fails
        EXPECT_EQ(k, c.found ? 1 : 99);
    }
    int32_t i = 0, j = 0, k = 0;
    EXPECT_FALSE(list().locateCell(Float3(5.0f, 25.0f, 5.0f), i, j, k));
    EXPECT_EQ(j, -2);
}

TEST_F(Sensors, PlacementCodes) {
    int32_t i, j, k;
    EXPECT_EQ(list().addSensorAtPoint(Float3(5, 5, 5), i, j, k, true).first, kSensorEmptyCell);
    EXPECT_EQ(list().addSensorAtPoint(Float3(31, 5, 5), i, j, k, true).first, kSensorOutside);
    CSensor* s = Place(12.0f, 5.0f, 0.0f);
    // The limit at x = 12 is 12 x 1e-5 = 0.00012: a shift of 0.0001 is the same place, while the
    // 0.01 tried further down is not.
    auto [code, existing] = list().addSensorAtPoint(Float3(12.0001f, 5.0f, 0.0f), i, j, k, true);
    EXPECT_EQ(code, kSensorOverlap);
    EXPECT_EQ(existing, s);
    // An existing coordinate 0 matches only 0; without the check the point is free.
    EXPECT_EQ(list().addSensorAtPoint(Float3(12.0f, 5.0f, 1e-7f), i, j, k, true).first, kSensorPlaced);
    EXPECT_EQ(list().addSensorAtPoint(Float3(12.0f, 5.0f, 0.0f), i, j, k, false).first, kSensorPlaced);
    EXPECT_EQ(list().addSensorAtPoint(Float3(12.01f, 5.0f, 0.0f), i, j, k, true).first, kSensorPlaced);

    // A mesh object without cells has to act like no mesh; otherwise updateCells would refuse each
    // sensor's place and delete the sensor.
    COrthoGrid empty;
    list().setMesh(&empty);
    EXPECT_EQ(list().addSensorAtPoint(Float3(12, 5, 5), i, j, k, true).first, kSensorNoMesh);
    list().updateCells(); // an emptied mesh object keeps the sensors
    EXPECT_EQ(list().sensors().size(), 1u);
    list().setMesh(nullptr);
    EXPECT_EQ(list().addSensorAtPoint(Float3(12, 5, 5), i, j, k, true).first, kSensorNoMesh);
}

TEST_F(Sensors, AddingNamesNumbersAndBindsSensors) {
    Place(12, 5, 5);
    Place(20, 5, 5);
    CSensor* third = Place(12, 15, 15);
    EXPECT_EQ(third->name, "Sensor03");
    EXPECT_EQ(third->ID, 2);
    EXPECT_EQ(third->getParentEntity(), "CAST(RUNNER)");
    EXPECT_EQ(third->parentType, ENTITY_CAST);
    EXPECT_EQ(third->parentPart, PART_RUNNER);
    EXPECT_EQ(list().sensors()[1]->parentText, "MOLD");
    EXPECT_EQ(list().sensors()[0]->current, 0);
    EXPECT_EQ(third->current, 1);

    // The properties dialog: cancel discards, OK adds without renaming.
    std::string title;
    // Three sensors exist, so the next ID is 3 and the title says 04. Cancelling must not use the
    // ID up: the accepted sensor below still gets 3.
    EXPECT_EQ(list().addNewSensor([&](CSensor&, const std::string& t) {
        title = t;
        return false;
    }),
              nullptr);
    EXPECT_EQ(title, "Sensor04 Properties");
    CSensor* added = list().addNewSensor([](CSensor& s, const std::string&) {
        // The callback must fill in the cell itself, since addNewSensor adds the sensor without a
        // lookup.
        s.name = "Probe";
        s.position = Float3(25, 5, 5);
        s.cell[0] = 2;
        s.cell[1] = 0;
        s.cell[2] = 0;
        return true;
    });
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, "Probe");
    EXPECT_EQ(added->ID, 3);
    EXPECT_EQ(list().addNewSensor(nullptr), nullptr);

    list().removeSensor(third);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sensor01", "Sensor02", "Probe"}));
    list().clear();
    EXPECT_TRUE(list().sensors().empty());
    EXPECT_EQ(Place(12, 5, 5)->ID, 4); // the next ID is kept
}

TEST_F(Sensors, UpdateCellsDropsSensorsOutsideEntities) {
    Place(12, 5, 5);
    Place(20, 5, 5);
    Place(28, 5, 5);
    // The runner grows into x 10..30 and the mould shrinks away; x 28 now lies in the air.
    mesh.fillBox(0, 0, 0, 3, 2, 2, 0);
    ASSERT_TRUE(mesh.setAxis(0, {0.0f, 10.0f, 25.0f, 30.0f}));
    mesh.allocateCells();
    mesh.fillBox(1, 0, 0, 2, 2, 2, 1);
    // x = 20 lay in cell 2 (15 to 30) and now lies in cell 1 (10 to 25), so its parent changes
    // from mould to runner; 28 lands in cell 2, which now holds 0, and its sensor goes.
    list().updateCells();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sensor01", "Sensor02"}));
    const CSensor& second = *list().sensors()[1];
    EXPECT_EQ(second.cell[0], 1);
    EXPECT_EQ(second.getParentEntity(), "CAST(RUNNER)");

    list().setMesh(nullptr);
    list().updateCells(); // nothing without a mesh
    EXPECT_EQ(list().sensors().size(), 2u);
}

TEST_F(Sensors, ParentIsKeptForCellsNotInTheMesh) {
    CSensor s;
    s.cell[0] = 7; // e.g. read from a project meshed differently
    s.cell[1] = 0;
    s.cell[2] = 0;
    // i = 7 is beyond the three cells along x, so the call returns before it reads the mesh and
    // the defaults stay.
    list().assignParent(s);
    EXPECT_EQ(s.parentText, "None");
    EXPECT_EQ(s.parentType, -1);
}

TEST_F(Sensors, ProjectBlockRoundTripAndDamage) {
    for (int32_t id : {0, 4, 2}) {
        auto s = std::make_unique<CSensor>();
        s->name = "S" + std::to_string(id);
        s->position = Float3(12, 5, float(id));
        s->secondPoint = Float3(1, 2, 3);
        s->reserved[1] = 9;
        s->visible = id == 4 ? 0 : 1;
        s->cell[0] = 1;
        s->cell[1] = 0;
        s->cell[2] = 0;
        CSensor* added = list().addSensor(std::move(s), false);
        // addSensor gives its own ID, so it is overwritten afterwards. 4 stands in the middle to
        // show that load uses the largest ID and not the last.
        added->ID = id;
    }
    list().sensors()[0]->name = std::string(300, 'n');
    ZifTemp file("sensors");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return list().save(f) == 1; }, 0));
    // Count, then per sensor the parent text, type and part, name, four ints (visible, reserved,
    // ID), two points, cell and current: 576 bytes each, 1732 in all.
    const long long size = 4 + 3 * (256 + 8 + 256 + 16 + 24 + 12 + 4);

    testsupport::EntityOwner other;
    other.sensors.setMesh(&mesh);
    ASSERT_EQ(file.read([&](ZIF_FILE* f) { return other.sensors.load(f); }), size);
    const auto& read = other.sensors.sensors();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->name, std::string(255, 'n'));
    EXPECT_EQ(read[1]->parentText, "CAST(RUNNER)");
    EXPECT_EQ(read[1]->parentType, ENTITY_CAST);
    EXPECT_EQ(read[1]->visible, 0);
    EXPECT_EQ(read[2]->position.z, 2.0f);
    EXPECT_EQ(read[2]->secondPoint.y, 2.0f);
    EXPECT_EQ(read[2]->reserved[1], 9);
    EXPECT_EQ(read[2]->current, 1);
    EXPECT_EQ(read[2]->cell[0], 1);
    // The largest stored ID is 4, so this sensor gets 5 and the name number 6.
    CSensor* next = other.sensors.addSensor(std::make_unique<CSensor>(), true);
    EXPECT_EQ(next->ID, 5);
    EXPECT_EQ(next->name, "Sensor06");

    // A short block changes nothing.
    file.truncate(std::uintmax_t(size - 10));
    // Ten bytes fewer cut into the cell of the third record. Two whole records are read before
    // that, and they must not reach the list.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return other.sensors.load(f); }), -1);
    EXPECT_EQ(other.sensors.sensors().size(), 4u);
    EXPECT_EQ(other.sensors.nextId(), 6);
}

// A name from an older project, in the Windows code page, reads as that code page.
TEST_F(Sensors, LegacyCodePageNamesAreDecoded) {
    testsupport::EntityOwner src;
    CSensor* s = src.sensors.addSensor(std::make_unique<CSensor>(), true);
    // In Windows-1252, E4 is a-umlaut and 96 an en dash; as UTF-8 these bytes are malformed. 96
    // also tells this code page from Latin-1, which has a control character there.
    s->name = "Sonde \xe4\x96";
    s->parentText = "Form \xfc";
    s->position = Float3(1, 2, 3);
    ZifTemp file("sensorcp");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.sensors.save(f) == 1; }, 0));
    testsupport::EntityOwner other;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return other.sensors.load(f); }), 0);
    ASSERT_EQ(other.sensors.sensors().size(), 1u);
    const CSensor& back = *other.sensors.sensors()[0];
    EXPECT_EQ(back.name, "Sonde \xc3\xa4\xe2\x80\x93");
    EXPECT_EQ(back.parentText, "Form \xc3\xbc");
    EXPECT_EQ(back.position.z, 3.0f);
}

// The stored ID gives the next sensor's ID and name: one leaving no room for them is damage.
TEST_F(Sensors, StoredIdsLeavingNoRoomAreDamage) {
    for (int32_t id : {2147483645, 2147483646, 2147483647}) {
        SCOPED_TRACE(id);
        testsupport::EntityOwner src;
        CSensor* s = src.sensors.addSensor(std::make_unique<CSensor>(), true);
        s->ID = id;
        ZifTemp file("sensorids");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.sensors.save(f) == 1; }, 0));
        testsupport::EntityOwner other;
        const long long n = file.read([&](ZIF_FILE* f) { return other.sensors.load(f); });
        // The largest ID that fits: the next sensor takes 2147483646 and its name 2147483647, the
        // int32 maximum. One more would overflow the number in the name.
        if (id == 2147483645) {
            EXPECT_GT(n, 0);
            CSensor* next = other.sensors.addSensor(std::make_unique<CSensor>(), true);
            EXPECT_EQ(next->name, "Sensor2147483647");
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_TRUE(other.sensors.sensors().empty());
        }
    }
}

TEST_F(Sensors, ReadsAndWritesTheBlockOfAnIndependentWriter) {
    // sensors_block.bin comes from testdata/make_sensors.py, built from the layout.
    const auto fixture = std::filesystem::path(TN_TESTDATA_DIR) / "sensors_block.bin";
    ZIF_FILE* f = ZifOpen(fixture, ZIF_READ, 0, 0);
    ASSERT_NE(f, nullptr);
    const long long n = list().load(f);
    ZifClose(f);
    ASSERT_EQ(n, 1732);
    const auto& s = list().sensors();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]->parentText, "CAST(RUNNER)");
    EXPECT_EQ(s[0]->position.x, 12.5f);
    EXPECT_EQ(s[1]->name, "Mold probe \u00e9");
    EXPECT_EQ(s[1]->parentPart, -1);
    EXPECT_EQ(s[1]->visible, 0);
    EXPECT_EQ(s[1]->reserved[0], 7);
    EXPECT_EQ(s[1]->reserved[1], -3);
    EXPECT_EQ(s[1]->ID, 4);
    EXPECT_EQ(s[1]->secondPoint.z, 3.5f);
    EXPECT_EQ(s[2]->cell[2], 1);
    EXPECT_EQ(s[2]->current, 1);
    EXPECT_EQ(list().nextId(), 5);

    ZifTemp out("sensors_plain");
    ASSERT_TRUE(out.write([&](ZIF_FILE* z) { return list().save(z) == 1; }, 0));
    // Equal bytes show that save also keeps the values that are merely carried along, such as
    // reserved and secondPoint, and pads the name fields as the fixture does.
    EXPECT_EQ(ReadAll(out.path()), ReadAll(fixture));
}

TEST_F(Sensors, SetupSectionInBothForms) {
    Place(12, 5, 5);
    CSensor* s = Place(29.5f, 15, 0.25f);
    s->name = "Two\nLines";
    const std::string text = testsupport::Text([&](CSetupFile& f) { list().writeSetupSection(f, false); });
    // For the second sensor x = 29.5 is in cell 2, y = 15 in 1 and z = 0.25 in 0, written from one
    // as 3 2 1.
    EXPECT_EQ(text, "[SENSOR]\n2\n2 1 1\n12.000000 5.000000 5.000000\nSensor01\n"
                    "3 2 1\n29.500000 15.000000 0.250000\nTwo_Lines\n"); // the text reader takes one word
    const std::string binary = testsupport::Text([&](CSetupFile& f) { list().writeSetupSection(f, true); });
    // Count, then per record six 4-byte values and the name field; the label belongs to the text
    // form alone.
    ASSERT_EQ(binary.size(), 4u + 2 * (24 + 256));
    const std::string firstRecord = "2\n2 1 1\n12.000000 5.000000 5.000000\n";
    // 28 bytes are the count and the six numbers of the first record; its name starts right after.
    EXPECT_TRUE(testsupport::SameValues(firstRecord, binary.substr(0, 28)));
    EXPECT_EQ(std::string(binary.c_str() + 28), "Sensor01");
    EXPECT_TRUE(testsupport::SameValues("3 2 1\n29.5 15.0 0.25\n", binary.substr(28 + 256, 24)));
    EXPECT_EQ(std::string(binary.c_str() + 28 + 256 + 24), "Two\nLines");
}

TEST_F(Sensors, SummaryItems) {
    Place(12, 5, 15);
    std::unique_ptr<CTextXML> root(CTextXML::AddSection(nullptr, "casting"));
    list().writeSummary(root.get());
    std::string out;
    CTextXML::WriteText(root.get(), 0, out);
    // The ID counts from 0 while the name counts from 1, and the index is the zero-based cell.
    EXPECT_NE(out.find("[Sensor]\n"
                       "    Parent Entity : CAST(RUNNER)\n"
                       "    Name : Sensor01\n"
                       "    ID : 0\n"
                       "    Position : 12, 5, 15\n"
                       "    Position Index : 1, 0, 1\n"),
              std::string::npos)
        << out;
}

TEST_F(Sensors, CsvExportAndImport) {
    CSensor* a = Place(12.5f, 5, 5);
    Place(20, 5, 5);
    CSensor* c = Place(12, 15, 1.0f / 3.0f);
    const auto path = TempPath("export.csv");
    // c before a: the rows must follow the selection, not the list, and the second sensor stays
    // out.
    ASSERT_TRUE(list().exportCsv(path, {c, a}));
    EXPECT_EQ(ReadAll(path), "NAME, X, Y, Z\nSensor03,12,15,0.333333\nSensor01,12.5,5,5");

    // Importing what was exported into the same model refuses every row.
    SensorImportResult r = list().importCsv(path);
    // 0.333333 differs from 1/3 by about 3e-7, within the limit of about 3e-6, so the rounding in
    // the file does not make a new place.
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.skipped, 2);

    // Two numbers only: z = 0. A final line end and CRLF change nothing; empty lines are not
    // counted; rows out of the mesh or in the air are refused.
    for (const char* text :
         {"NAME, X, Y, Z\nLow,14,5\nAir,5,5,5\nFar,99,5,5\n\nHigh,25,15,19,extra",
          "NAME, X, Y, Z\r\nLow,14,5\r\nAir,5,5,5\r\nFar,99,5,5\r\n\r\nHigh,25,15,19,extra\r\n"}) {
        // A new list per text; in a shared one the second pass would refuse Low and High as
        // overlaps.
        testsupport::EntityOwner fresh;
        fresh.simEntities.updateEntities(&model, &fresh.links, 1, false);
        fresh.sensors.setMesh(&mesh);
        WriteAll(path, text);
        r = fresh.sensors.importCsv(path);
        EXPECT_EQ(r.imported, 2);
        EXPECT_EQ(r.skipped, 2);
        EXPECT_TRUE(r.damaged.empty());
        const auto& s = fresh.sensors.sensors();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0]->name, "Low");
        EXPECT_EQ(s[0]->position.z, 0.0f);
        EXPECT_EQ(s[0]->parentText, "CAST(RUNNER)");
        EXPECT_EQ(s[1]->name, "High");
        EXPECT_EQ(s[1]->cell[0], 2);
        EXPECT_EQ(s[1]->current, 1);
    }
    std::filesystem::remove(path);
}

TEST_F(Sensors, CsvDamagedLinesAreReportedNotGuessed) {
    const auto path = TempPath("damaged.csv");
    const std::string longName(300, 'x');
    WriteAll(path, "NAME, X, Y, Z\nBad,12,five,5\nGood,12,5,5\nWorse,1e99,5,5\n\xff\xfe,12,5,6\n" + longName +
                       ",12,6,6\nEmpty,12,,");
    SensorImportResult r = list().importCsv(path);
    // Good, the long name and Empty get in. Damaged lines count neither as imported nor as
    // skipped.
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.skipped, 0);
    ASSERT_EQ(r.damaged.size(), 3u);
    EXPECT_EQ(r.damaged[0], "line 2: \"five\" is not a coordinate");
    // 1e99 is written as a number but is too large for a float, and so no usable coordinate.
    EXPECT_EQ(r.damaged[1].rfind("line 4:", 0), 0u);
    EXPECT_EQ(r.damaged[2], "line 5: not valid text");
    EXPECT_EQ(list().sensors()[1]->name, std::string(258, 'x'));
    EXPECT_EQ(list().sensors()[2]->position.y, 0.0f); // empty fields are missing values
    std::filesystem::remove(path);
}

TEST_F(Sensors, CsvFilesThatCannotBeOpened) {
    testing::internal::CaptureStderr();
    SensorImportResult r = list().importCsv(TempPath("missing.csv"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "File could not be opened\n");
    EXPECT_EQ(r.imported + r.skipped, 0);

    // An export that cannot be written reports it and leaves what is there.
    Place(12, 5, 5);
    const auto dir = TempPath("folder");
    // A folder with the target's name, which the export cannot replace with a file. The other
    // target fails because its parent folder does not exist.
    std::filesystem::create_directories(dir / "taken.csv");
    WriteAll(dir / "keep.txt", "old");
    for (const auto& target : {dir / "no" / "such" / "s.csv", dir / "taken.csv"}) {
        SCOPED_TRACE(target.string());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(list().exportCsv(target, {list().sensors()[0].get()}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "File could not be opened\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.csv"));
    EXPECT_EQ(ReadAll(dir / "keep.txt"), "old");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 2u); // no temporary file left behind
    std::filesystem::remove_all(dir);
}

TEST_F(Sensors, DrawsVisibleSensorsAsColouredSpheres) {
    tn::gl::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.create(60, 40, &error)) << error;
    glMatrixMode(GL_PROJECTION);
    // 30 x 20 model units on 60 x 40 pixels make two pixels per unit, seen along z; the depth
    // range takes in the spheres at z = 5.
    glOrtho(0, 30, 0, 20, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A colour that no sensor is drawn in, so one left changed by draw would show in the state
    // comparison.
    glColor3ub(1, 2, 3);

    Place(12, 5, 5);
    CSensor* hidden = Place(20, 15, 5);
    hidden->visible = 0;
    Place(25, 5, 5); // the current one
    GLUquadric* q = gluNewQuadric();
    glMatrixMode(GL_PROJECTION); // the caller's matrix mode comes back as it was
    const auto before = tn::gl::GlState::Capture();
    list().draw(q, 2.0f);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    gluDeleteQuadric(q);

    const auto px = ctx.readRGBA();
    auto at = [&](float x, float y) {
        // Pixel rows run from the top, y from the bottom: (12, 5) is column 24, row 39 - 10 = 29.
        // Each pixel takes 4 bytes.
        const int col = int(x * 2), row = 39 - int(y * 2);
        const uint8_t* p = px.data() + (std::size_t(row) * 60 + col) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(12, 5), (std::array<int, 3>{255, 153, 51}));
    EXPECT_EQ(at(25, 5), (std::array<int, 3>{247, 240, 90}));
    EXPECT_EQ(at(20, 15), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(at(5, 15), (std::array<int, 3>{0, 0, 0}));
}

} // namespace
