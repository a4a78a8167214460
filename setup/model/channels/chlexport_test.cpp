/*
 * Runs export and import through real files in the temporary directory and compares what arrives
 * with what was set. The helpers build one time-controlled and one sensor-controlled channel,
 * whose starting values differ from those the import filter assigns, so a change is visible. The
 * cases cover an empty export, a full round trip into models with and without sensors, input that
 * yields no channels, and failed exports.
 */
#include "setup/model/channels/chlexport.h"

#include "setup/model/channels/chmediumtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using chltest::MediaTest;

// The process id keeps parallel test runs apart and the serial number keeps calls within one run
// apart, so no two tests share a file.
fs::path TempPath(const char* tag) {
    static int serial = 0;
    return fs::temp_directory_path() / (std::string("tn_cxm_") + tag + std::to_string(::getpid()) + "_" +
                                        std::to_string(serial++) + ".cxm");
}

std::unique_ptr<CChannel> TimeChannel(float on, float off) {
    auto c = std::make_unique<CChannel>();
    c->enabled = 1;
    // Neither -1 nor 0, so the -1 expected after import shows that the filter replaced it.
    c->refSensorId = 4;
    auto sw = std::make_unique<CChlSwitchTime>();
    sw->timeOn = on;
    sw->timeOff = off;
    sw->flux = 1e-4f;
    c->controller.addSwitch(std::move(sw));
    return c;
}

std::unique_ptr<CChannel> SensorChannel(float tw) {
    auto c = std::make_unique<CChannel>();
    c->enabled = 1;
    c->controlType = 1;
    // Differs from the 0 that the filter gives a sensor-controlled channel, for the same reason.
    c->refSensorId = 2;
    auto sw = std::make_unique<CChlSwitchSensor>();
    sw->workingTemperature = tw;
    sw->workingRange = 10.0f;
    c->controller.addSwitch(std::move(sw));
    return c;
}

// Judges by the exit status of the command, so it also returns false where xmllint is not
// installed.
bool XmllintAccepts(const fs::path& p) {
    return std::system(("xmllint --noout '" + p.string() + "' 2>/dev/null").c_str()) == 0;
}

} // namespace

TEST_F(MediaTest, ExportWithoutChannelsHasAnEmptyInfo) {
    const fs::path p = TempPath("empty");
    std::string error;
    ASSERT_TRUE(ExportChannels(p, {}, nullptr, &error)) << error;
    EXPECT_TRUE(XmllintAccepts(p));
    std::unique_ptr<CElem> root(CElem::Load(p));
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the file behind; the tree is already in memory.
    fs::remove(p);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "TARNOVALIS");
    const CElem* info = root->FindChild("ADVANCED_CHANNEL_INFO");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(chltest::Attr(info, "VERSION"), "2");
    EXPECT_TRUE(info->GetChildren().empty());
}

TEST_F(MediaTest, ExportThenImportIntoAnotherModel) {
    // Source model: entity 3 time-controlled, 5 sensor-controlled, 6 without a channel.
    std::unique_ptr<CChannel> a = TimeChannel(10.0f, 20.0f), b = SensorChannel(300.0f), none;
    // Unlike the receiver's 7 set below, so a volume carried over by the import would be noticed.
    a->volume = 99.0f;
    const std::vector<ChannelEntitySlot> source = {{3, &a}, {5, &b}, {6, &none}};
    const fs::path p = TempPath("two");
    ASSERT_TRUE(ExportChannels(p, source, nullptr));
    EXPECT_TRUE(XmllintAccepts(p));
    // Export writes the slot's number into the source channel itself, not only into the file.
    EXPECT_EQ(a->entityNumber, 3);

    // Into a model with sensors: both come, time -> sensor -1, sensor -> sensor 0.
    std::vector<std::unique_ptr<CChannel>> imported;
    ASSERT_EQ(ReadChannelImport(p, 1, imported), ChannelImportStatus::Ok);
    // Entity 6 has a slot but no channel and so adds no element: three slots give two channels, at
    // indexes 0 and 1.
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0]->refSensorId, -1);
    EXPECT_EQ(imported[1]->refSensorId, 0);

    // Two entities take the same imported channel, each its own switches; one gets none; one
    // entity had no channel yet. Geometry stays the receiver's.
    std::unique_ptr<CChannel> x = std::make_unique<CChannel>(), y, z = std::make_unique<CChannel>();
    x->volume = 7.0f;
    x->surfaceArea = 8.0f;
    x->sectionArea = 1.0f;
    const std::vector<ChannelEntitySlot> target = {{1, &x}, {2, &y}, {4, &z}};
    // x and y both map to index 0 and are counted; z has -1 and is passed over, which gives 2. The
    // empty y gets its channel here.
    EXPECT_EQ(ApplyChannelImport(target, imported, {0, 0, -1}), 2);
    ASSERT_TRUE(y);
    EXPECT_EQ(x->volume, 7.0f);
    EXPECT_EQ(x->surfaceArea, 8.0f);
    EXPECT_EQ(x->enabled, 1);
    EXPECT_EQ(x->refSensorId, -1);
    ASSERT_EQ(x->controller.size(), 1u);
    EXPECT_EQ(x->controller.first()->getTimeOn(), 10.0f);
    // Different addresses show that the switches were copied; with shared ones, editing one entity
    // would change the other.
    EXPECT_NE(x->controller.first(), y->controller.first());
    EXPECT_EQ(y->controller.first()->getTimeOff(), 20.0f);
    EXPECT_EQ(z->enabled, 0);
    EXPECT_TRUE(z->controller.empty());

    // Into a model without sensors the sensor-controlled channel is left out.
    std::vector<std::unique_ptr<CChannel>> noSensors;
    ASSERT_EQ(ReadChannelImport(p, 0, noSensors), ChannelImportStatus::Ok);
    ASSERT_EQ(noSensors.size(), 1u);
    // SensorChannel sets controlType to 1, so 0 identifies the survivor as the time-controlled
    // channel.
    EXPECT_EQ(noSensors[0]->controlType, 0);
    fs::remove(p);
}

TEST_F(MediaTest, ImportFilesThatCarryNothing) {
    // Status and count are checked separately because a file can be read with Ok and still yield
    // no channel.
    struct Case {
        const char* name;
        const char* text;
        ChannelImportStatus status;
        std::size_t count;
    };
    const Case cases[] = {
        {"not XML", "this is not xml", ChannelImportStatus::NotXml, 0},
        {"no channel info", "<TARNOVALIS><OTHER/></TARNOVALIS>", ChannelImportStatus::NoChannelInfo, 0},
        {"older form without VERSION",
         "<TARNOVALIS><ADVANCED_CHANNEL_INFO><CH NAME=\"a\"/></ADVANCED_CHANNEL_INFO></TARNOVALIS>",
         ChannelImportStatus::Ok, 0},
        {"another root name",
         R"(<OTHER><ADVANCED_CHANNEL_INFO VERSION="2"><CHANNEL ENABLE="1" ENTITY_ID="4" VOLUME="1" SURFACE_AREA="2" SECTION_AREA="3" CONTROL_TYPE="0" REF_SENSOR_ID="5"/></ADVANCED_CHANNEL_INFO></OTHER>)",
         ChannelImportStatus::Ok, 1},
        {"a channel that fails to read",
         R"(<OTHER><ADVANCED_CHANNEL_INFO VERSION="2"><CHANNEL ENABLE="1"/></ADVANCED_CHANNEL_INFO></OTHER>)",
         ChannelImportStatus::Ok, 0},
    };
    for (const Case& k : cases) {
        const fs::path p = TempPath("in");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(p) << k.text;
        // New for each case, since ReadChannelImport appends and earlier channels would spoil the
        // count.
        std::vector<std::unique_ptr<CChannel>> imported;
        EXPECT_EQ(ReadChannelImport(p, 1, imported), k.status) << k.name;
        EXPECT_EQ(imported.size(), k.count) << k.name;
        fs::remove(p);
    }
    std::vector<std::unique_ptr<CChannel>> imported;
    EXPECT_EQ(ReadChannelImport(TempPath("missing"), 1, imported), ChannelImportStatus::NotXml);
}

TEST_F(MediaTest, ExportFailuresAreReportedAndKeepTheOldFile) {
    std::string error;
    // The empty channel list passes the completeness check, so this failure comes from Save and
    // its missing directory.
    EXPECT_FALSE(ExportChannels(fs::temp_directory_path() / "tn_no_such_dir" / "x.cxm", {}, nullptr, &error));
    EXPECT_FALSE(error.empty());

    // A medium whose database record is missing: nothing written over the old file.
    const fs::path p = TempPath("old");
    std::ofstream(p) << "old";
    std::unique_ptr<CChannel> c = TimeChannel(1.0f, 2.0f);
    // For a predefined type without an assigned record, CChlMedia::writeXml returns 0. That
    // reaches ExportChannels as an incomplete export, and it returns before Save.
    c->controller.first()->medium.setType(CChlMedia::kTypeAir);
    EXPECT_FALSE(ExportChannels(p, {{1, &c}}, nullptr, &error));
    std::ifstream in(p);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    fs::remove(p);
}
