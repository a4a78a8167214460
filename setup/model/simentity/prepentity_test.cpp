/*
 * Checks that CPrepEntity keeps channel, process objects and sleeve definitions in step with its
 * kind and part, and that its file records are right. The fixture supplies a material database and
 * an exothermic condition that the entities reach through the links. Set-up records are captured
 * in memory and compared between text and binary form, while project records pass through real
 * files, including prepared ones for older versions and deliberately damaged ones.
 */
#include "setup/model/simentity/prepentity.h"

#include "common/io/filezif.h"
#include "platform/base/debuglog.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialdbtest.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ZifTemp;

namespace {

// Runs `write` on a set-up file backed by memory and returns the bytes it produced.
template <class F> std::string Written(F&& write) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    {
        // The inner scope ends the set-up file object before the stream under it is closed.
        CSetupFile s(f);
        write(s);
    }
    // The memory stream's buffer and size are dependable only after a flush or close, so the
    // string is built afterwards. Passing the size keeps the zero bytes of binary records.
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

// The set-up record in its two encodings, decoded into one value sequence: the text's tokens
// after the number and name lines, each read from the binary as int32 when it is written as
// an integer, else as float32. Fails the test where the two disagree.
void ExpectSameValues(const std::string& text, const std::string& bin) {
    std::istringstream in(text);
    std::string numberLine, nameLine;
    std::getline(in, numberLine);
    std::getline(in, nameLine);
    int32_t number = 0;
    std::memcpy(&number, bin.data(), 4);
    EXPECT_EQ(std::stoi(numberLine), number);
    // The binary name is read as a C string, so comparison stops at its first zero byte within the
    // 256-byte field.
    EXPECT_EQ(nameLine, std::string(bin.data() + 4));
    // Values start at offset 260, after the 4-byte number and the 256-byte name field.
    size_t at = 4 + 256;
    std::string token;
    int values = 0;
    while (in >> token) {
        // The fatal assertion leaves the function, so the copy below cannot read past the end of
        // the binary.
        ASSERT_LE(at + 4, bin.size()) << "binary ends before token " << values << " (" << token << ")";
        // The token's spelling picks the type: "25" is compared as int32, "25.0" or "2e1" as
        // float32.
        const bool integer = token.find_first_of(".eE") == std::string::npos;
        if (integer) {
            int32_t v;
            std::memcpy(&v, bin.data() + at, 4);
            EXPECT_EQ(std::stoi(token), v) << "value " << values;
        } else {
            float v;
            std::memcpy(&v, bin.data() + at, 4);
            EXPECT_FLOAT_EQ(std::stof(token), v) << "value " << values;
        }
        at += 4;
        ++values;
    }
    // Equality also catches extra binary values that have no text token.
    EXPECT_EQ(at, bin.size());
    // More than 44 values must have been compared, so two nearly empty records cannot pass by
    // agreeing.
    EXPECT_GT(values, 11 * 4);
}

class PrepEntity : public ::testing::Test {
protected:
    void SetUp() override {
        SetGeneralDatabasePathSource([this] { return db_.path(); });
        links_.exothermic = &exo_;
    }
    // The source captures the fixture, so it is cleared before the fixture is destroyed.
    void TearDown() override { SetGeneralDatabasePathSource(nullptr); }

    setuptest::MaterialDb db_{"prepentity", "tqmat2.tdb"};
    CExothermicCondition exo_;
    CPrepDataLinks links_;
};

} // namespace

TEST_F(PrepEntity, KindAndPartChanges) {
    CPrepEntity mold(3, ENTITY_MOLD, PART_NONE, "Mold", &links_, nullptr, nullptr);
    mold.setSubKind(PART_BASIN);
    EXPECT_FALSE(mold.devices.basin); // only CAST parts get process objects
    EXPECT_EQ(mold.part, PART_BASIN);

    CPrepEntity e(4, ENTITY_CHANNEL, PART_NONE, "Pipe", &links_, nullptr, nullptr);
    ASSERT_TRUE(e.channel);
    // The address is kept to show that setting the same kind again returns early instead of making
    // a new channel.
    CChannel* first = e.channel.get();
    e.setKind(ENTITY_CHANNEL, &links_);
    EXPECT_EQ(e.channel.get(), first);
    e.setKind(ENTITY_CAST, &links_);
    EXPECT_FALSE(e.channel);
    e.setSubKind(PART_GATE);
    ASSERT_TRUE(e.devices.insideGate);
    EXPECT_EQ(e.devices.insideGate->name, "Pipe");
    EXPECT_EQ(e.devices.insideGate->entityIds, std::vector<int32_t>{4});
    e.setSubKind(PART_FILTER);
    EXPECT_FALSE(e.devices.insideGate);
    ASSERT_TRUE(e.devices.filter);
    // Unlike the gate above, which took the entity's name "Pipe", the filter carries a name of its
    // own.
    EXPECT_EQ(e.devices.filter->name, "Filter");

    // Sleeve definitions follow the kind in the owner's condition only.
    e.setKind(ENTITY_EXOTHERMIC, &links_);
    ASSERT_EQ(exo_.definitions.size(), 1u);
    EXPECT_EQ(exo_.definitions[0].id, 4);
    // Without an owner the kind becomes MOLD but the condition is not told, so the definition for
    // number 4 stays until the next change made with the links.
    e.setKind(ENTITY_MOLD, nullptr);
    EXPECT_EQ(exo_.definitions.size(), 1u);
    e.setKind(ENTITY_CAST, &links_);
    EXPECT_TRUE(exo_.definitions.empty());
}

TEST_F(PrepEntity, EffectiveMaterialAndInitialConditionAndTheDefaultMaterial) {
    CEntity model;
    model.stamp = 9;
    model.material.name = "model's";
    CPrepEntity twin(1, ENTITY_CAST, PART_CAVITY, "Cast", &links_, &model.initialCondition, &model);
    EXPECT_EQ(twin.entityId, 9);
    EXPECT_EQ(twin.getMaterialInfo().name, "model's");
    // Addresses are compared, because equal values would not show that the entity uses the model's
    // own object.
    EXPECT_EQ(&twin.getInit(), &model.initialCondition);

    CPrepEntity air(0, ENTITY_NOTYPE, PART_NONE, "Air", &links_, nullptr, nullptr);
    // Both values differ from the defaults, so the checks below show that setDefaultMaterial
    // overwrote them.
    air.init.temperature = 100.0f;
    air.init.temperatureConstant = 0;
    EXPECT_TRUE(air.setDefaultMaterial());
    EXPECT_EQ(air.material.materialId, 195);
    EXPECT_EQ(air.material.name, "AC4CH");
    EXPECT_FLOAT_EQ(air.init.temperature, 25.0f);
    EXPECT_EQ(air.init.temperatureConstant, 1);

    // An empty database path makes the lookup fail, which must leave the material unassigned.
    SetGeneralDatabasePathSource([] { return fs::path(); });
    CPrepEntity lost(0, ENTITY_NOTYPE, PART_NONE, "Air", &links_, nullptr, nullptr);
    tn::DebugCapture capture;
    EXPECT_FALSE(lost.setDefaultMaterial());
    EXPECT_EQ(lost.material.assigned, 0);
}

TEST_F(PrepEntity, SetupRecordsAgreeInBothForms) {
    CPrepEntity cast(1, ENTITY_CAST, PART_CAVITY, "Cast", &links_, nullptr, nullptr);
    ASSERT_TRUE(cast.material.MIAI_GetConnection(195, "Commercial Name", {}));
    cast.init.temperature = 700.0f;
    CPrepEntity pipe(2, ENTITY_CHANNEL, PART_NONE, "Pipe", &links_, nullptr, nullptr);
    CPrepEntity bare(3, ENTITY_MOLD, PART_NONE, "Bare", &links_, nullptr, nullptr);
    // The three entities cover an assigned material, a channel that falls back to water and an
    // entity that falls back to the placeholder.
    for (CPrepEntity* e : {&cast, &pipe, &bare}) {
        SCOPED_TRACE(e->name);
        const std::string text = Written([&](CSetupFile& f) { EXPECT_TRUE(e->writeText(f)); });
        const std::string bin = Written([&](CSetupFile& f) { EXPECT_TRUE(e->writeBinary(f)); });
        ExpectSameValues(text, bin);
    }
    // A channel without a material writes the water; another entity the placeholder.
    EXPECT_EQ(std::string(Written([&](CSetupFile& f) { pipe.writeBinary(f); }).data() + 4), "Water");
    EXPECT_NE(Written([&](CSetupFile& f) { pipe.writeText(f); }).find("2\nWater\n"), std::string::npos);
    EXPECT_NE(Written([&](CSetupFile& f) { bare.writeText(f); }).find("3\nNone\n"), std::string::npos);
    EXPECT_EQ(pipe.material.assigned, 0); // the entity keeps no water of its own
}

TEST_F(PrepEntity, ProjectRecordsOfOlderVersionsFromAnIndependentWriter) {
    // `counted` is the progress count, not the record length. Of the 128, 12 bytes are the three
    // kept values and the remaining 116 come from the sub-records; the 1.005 case adds 32 for its
    // stopper, and flags and event id are left out.
    struct Case {
        const char* file;
        float version;
        int32_t part;
        long long counted;
        bool stopper;
        bool plunger;
        int32_t eventId;
    } cases[] = {
        {"prepentity_v1002.bin", 1.002f, PART_STOPPER, 128, false, false, -1},
        {"prepentity_v1005.bin", 1.005f, PART_STOPPER, 128 + 32, true, false, -1},
        {"prepentity_v1009.bin", 1.009f, PART_CAVITY, 128, false, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CPrepEntity e(1, ENTITY_CAST, c.part, "Cast", &links_, nullptr, nullptr);
        // Mode 1 differs from the 2 stored in the 1.005 file, so the checks can tell a loaded
        // stopper from one left alone.
        if (c.part == PART_STOPPER) e.devices.stopper->mode = 1;
        ZIF_FILE* f = ZifOpen(fs::path(TN_TESTDATA_DIR) / c.file, ZIF_READ, 0, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(e.load(f, c.version), c.counted);
        // The value placed after the record is read next. It matches only if load consumed exactly
        // the record, which the returned count cannot show because it omits some fields.
        int32_t sentinel = 0;
        EXPECT_EQ(ZifRead(&sentinel, 4, 1, f), 1u);
        ZifClose(f);
        EXPECT_EQ(sentinel, 0x7777);
        EXPECT_EQ(e.keptValue1, 7);
        EXPECT_EQ(e.keptValue2, 2);
        EXPECT_EQ(e.keptValue3, 3);
        EXPECT_EQ(e.material.materialId, 195);
        EXPECT_FLOAT_EQ(e.init.temperature, 650.0f);
        EXPECT_FALSE(e.channel);
        if (c.stopper) {
            ASSERT_TRUE(e.devices.stopper);
            EXPECT_EQ(e.devices.stopper->mode, 2);
            EXPECT_EQ(e.devices.stopper->targets, (std::vector<int32_t>{4, 9}));
        } else if (c.part == PART_STOPPER) {
            EXPECT_EQ(e.devices.stopper->mode, 1); // no stopper flag in this version
        }
        EXPECT_EQ(bool(e.devices.plunger), c.plunger);
        // Only the 1.009 record holds an event id; the older ones leave the constructor's -1.
        EXPECT_EQ(e.legacyEventId, c.eventId);
    }
}

TEST_F(PrepEntity, ProjectRecordRoundTripAndDamagedRecords) {
    CPrepEntity a(2, ENTITY_CHANNEL, PART_NONE, "Pipe", &links_, nullptr, nullptr);
    a.keptValue1 = 11;
    a.legacyEventId = 4;
    a.init.temperature = 40.0f;
    ZifTemp file("prepentity_roundtrip");
    // Version 1.02 is above 1.009, the last threshold load tests, so every optional part of the
    // record is read back.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return a.save(f, 1.02f) == 1; }, 0));
    CPrepEntity b(2, ENTITY_CHANNEL, PART_NONE, "Pipe", &links_, nullptr, nullptr);
    EXPECT_GT(file.read([&](ZIF_FILE* f) { return b.load(f, 1.02f); }), 0);
    EXPECT_EQ(b.keptValue1, 11);
    EXPECT_EQ(b.legacyEventId, 4);
    EXPECT_FLOAT_EQ(b.init.temperature, 40.0f);
    EXPECT_TRUE(b.channel);

    // A channel flag of 2, and a record cut short: refused, the entity unchanged.
    const std::uintmax_t size = std::filesystem::file_size(file.path());
    {
        std::FILE* f = std::fopen(file.path().c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        const int32_t two = 2;
        // 4 + 4 + 48 = 56 is the offset of the channel flag, which is overwritten in place without
        // changing the file's length.
        std::fseek(f, 4 + 4 + 48, SEEK_SET); // keptValue1, unassigned material, initial condition
        std::fwrite(&two, 4, 1, f);
        std::fclose(f);
    }
    CPrepEntity c(2, ENTITY_CHANNEL, PART_NONE, "Pipe", &links_, nullptr, nullptr);
    tn::DebugCapture capture;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return c.load(f, 1.02f); }), -1);
    // The file holds 11, read before the bad flag is met; 0 shows that it never reached the
    // entity.
    EXPECT_EQ(c.keptValue1, 0);
    // Writing the record again removes the patched flag, so the next refusal can only come from
    // the missing bytes.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return a.save(f, 1.02f) == 1; }, 0));
    // The event id is the record's last int32. Cutting 2 bytes lets everything before it load and
    // makes the final read fail, the latest point at which load can still refuse.
    file.truncate(size - 2);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return c.load(f, 1.02f); }), -1);
    EXPECT_EQ(c.legacyEventId, -1);
}
