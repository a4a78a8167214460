// The set-up file and its companion as the models built in code write them. The solver's own
// reader reads them back in examples/setupfile/setupfile_test.cpp.
#include "setup/persist/prepdata.h"

#include "common/io/xmlelem.h"
#include "setup/model/channels/channel.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/setupfile.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Writes whole set-up files from models built in code and checks the header bytes, the refusal of
// an empty mesh name and the XML companion, then reads the channel part of the companion back. The
// companion tree is filled during a binary write: sections add their elements as they run, and the
// last two follow once the file has succeeded. The channel tests edit the saved XML as text and
// read it either into a separate list, which leaves the set-up alone, or into the set-up itself.
TEST(SetupWriter, BinaryHeaderHoldsTagFlagAndMeshName) {
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    const std::string data = WriteSetupBytes(m->prep, true);
    ASSERT_GE(data.size(), 264u);
    EXPECT_EQ(data.substr(0, 8), std::string("010008" "1\0", 8));
    EXPECT_EQ(data.substr(8, 7), std::string("P.mshx\0", 7));
    EXPECT_EQ(data.substr(15, 249), std::string(249, '\0'));
    const std::string text = WriteSetupBytes(m->prep, false);
    EXPECT_EQ(text.rfind("010008\n0\n[VERSION]\n[MESH_FILE]\nP.mshx\n", 0), 0u);

    // A name of more than 255 bytes is cut at a character boundary; the field ends with NUL.
    std::string longName;
    for (int i = 0; i < 130; ++i) longName += "\xc3\xa9"; // 260 bytes of two-byte characters
    m->prep.meshFileName = longName;
    const std::string cut = WriteSetupBytes(m->prep, true);
    ASSERT_GE(cut.size(), 264u);
    EXPECT_EQ(cut.substr(8, 254), longName.substr(0, 254));
    EXPECT_EQ(cut.substr(262, 2), std::string("\0\0", 2));
}

// The name is checked ahead of the first byte, so both encodings must give an empty result, not a
// partial header.
TEST(SetupWriter, EmptyMeshNameWritesNothingAndSaysWhy) {
    auto m = MakeSandModel();
    m->prep.meshFileName.clear();
    for (bool binary : {false, true}) {
        // Starts as true, so the false expected below has to come from the call.
        bool ok = true;
        EXPECT_EQ(WriteSetupBytes(m->prep, binary, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(m->prep.setupWriteError, "Before write data file, save msh first");
    }
}

// The element order is the order of the calls: conditions among the sections first, then the
// remaining companion elements, and the output and floating exotherm conditions last, after the
// sections have been written.
TEST(SetupCompanion, ElementsInOrderAndWellFormed) {
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    // Presets are switched on with one cycle, so that the element has a child to check below.
    m->prep.entityPresets->enable = true;
    auto cycle = std::make_unique<CEntityPresetCycle>();
    cycle->cycleNo = 1;
    m->prep.entityPresets->cycles.push_back(std::move(cycle));
    CSafePtr<CElem> root(XmlAddElement("TARNOVALIS", nullptr));
    // The process id keeps test runs that share the temporary directory apart.
    const auto path = std::filesystem::temp_directory_path() / ("tn_setupcompanion_" + std::to_string(::getpid()));
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    CSetupFile f(fp);
    ASSERT_TRUE(m->prep.writeBinary(f, Float3(), root.get()));
    std::fclose(fp);
    // The set-up file is only needed for the write to run; everything below looks at the tree
    // under root.
    std::filesystem::remove(path);
    std::vector<std::string> names;
    for (const CElem* c : root->GetChildren())
        names.push_back(c->GetName());
    // Cyclic casting and misrun are off.
    const std::vector<std::string> expected = {"CENTRIFUGAL_CASTING", "CAST_IRON", "CORE_GAS", "ADVANCED_CHANNEL_INFO",
                                               "GAS_ENTRAPMENT", "AIR_IN_CAST", "EXOTHERM_MODEL", "CHILL_TRACING",
                                               "DIRECTIONAL_SOLIDIFICATION", "CYCLE_ENTITY_PRESET",
                                               "ENTITY_INITIAL_CONDITION",
                                               "OUTPUT_CONDITION", "FLOAT_EXOTHERM_CONDITION"};
    // Compares the full list, so a missing, additional or moved element fails.
    EXPECT_EQ(names, expected);
    const CElem* channels = root->FindChild("ADVANCED_CHANNEL_INFO");
    ASSERT_NE(channels, nullptr);
    // The sand model has no channels, yet the element is expected, with its version and no
    // children.
    EXPECT_TRUE(channels->GetChildren().empty());
    int32_t version = 0;
    EXPECT_TRUE(ReadIntAttr(channels, "VERSION", version));
    EXPECT_EQ(version, 2);
    // The entity presets travel as in the condition file.
    const CElem* presets = root->FindChild("CYCLE_ENTITY_PRESET");
    ASSERT_NE(presets, nullptr);
    std::string enable;
    VariantGetText(presets->GetAttribute("ENABLE"), enable);
    EXPECT_EQ(enable, "TRUE");
    ASSERT_EQ(presets->GetChildren().size(), 1u);
    EXPECT_EQ(presets->GetChildren()[0]->GetName(), "CYCLE");
    const CElem* init = root->FindChild("ENTITY_INITIAL_CONDITION");
    ASSERT_NE(init, nullptr);
    ASSERT_FALSE(init->GetChildren().empty());
    // The air entity is listed under its own name, with number 0.
    std::string airName;
    for (const CElem* item : init->GetChildren()) {
        // Starts at -1 so that an item without an ID is not taken for the air, whose number is 0.
        int32_t id = -1;
        ReadIntAttr(item, "ID", id);
        if (id == 0) VariantGetText(item->GetAttribute("NAME"), airName);
    }
    EXPECT_EQ(airName, "Air");
    // An independent parser accepts the saved file.
    const auto pxm = std::filesystem::temp_directory_path() / ("tn_setupcompanion_" + std::to_string(::getpid()) + ".pxm");
    ASSERT_TRUE(root->Save(pxm));
    const std::string cmd = "xmllint --noout '" + pxm.string() + "'";
    // Needs xmllint on the search path: if the command cannot be run, the status is not 0 and the
    // test fails.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::filesystem::remove(pxm);
}

// Two inputs that must be passed over: the right element name with version 3, and version 2 under
// a lower-case name. In both the list stays empty.
TEST(SetupCompanion, AdvancedChannelReadIgnoresOtherVersions) {
    auto m = MakeSandModel();
    CSafePtr<CElem> info(CElem::LoadFromString(
        "<ADVANCED_CHANNEL_INFO VERSION=\"3\"><CHANNEL ENTITY=\"1\"/></ADVANCED_CHANNEL_INFO>"));
    ASSERT_TRUE(info);
    std::vector<std::unique_ptr<CChannel>> imported;
    m->prep.readAdvancedChannelXml(info.get(), &imported);
    EXPECT_TRUE(imported.empty());
    CSafePtr<CElem> wrong(CElem::LoadFromString("<advanced_channel_info VERSION=\"2\"/>"));
    m->prep.readAdvancedChannelXml(wrong.get(), &imported);
    EXPECT_TRUE(imported.empty());
}

namespace {

// The cyclic golden model (channels 3 and 4) and its ADVANCED_CHANNEL_INFO as text.
std::unique_ptr<TestModel> CyclicModel() {
    // Null when no golden model has this name; the test asserts on the result before using it.
    for (const GoldenModel& g : GoldenModels())
        if (std::string(g.name) == "cyclic") return g.make();
    return nullptr;
}

// Null when there is no such entity or it has no channel. The entity keeps ownership, and a load
// may replace the channel, so the pointer has to be fetched again after one.
const CChannel* ChannelOf(const TestModel& m, int32_t number) {
    const CPrepEntity* e = m.prep.simEntityPool->findByNumber(number);
    return e != nullptr ? e->channel.get() : nullptr;
}

// Changes the first occurrence only. A text that is not found fails the test, as the read after it
// would otherwise run on unedited XML and prove nothing.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

} // namespace

// The order of the steps matters: the import and the read without a matching channel are compared
// with the original pointers, so they come before the load that replaces channel 3.
TEST(SetupCompanion, AdvancedChannelReadModes) {
    auto m = CyclicModel();
    ASSERT_TRUE(m);
    CSafePtr<CElem> root(XmlAddElement("R", nullptr));
    ASSERT_NE(m->prep.writeAdvancedChannelXml(root.get()), nullptr);
    std::string xml;
    ASSERT_TRUE(root->SaveToString(xml));
    // Kept only to compare addresses: an equal pointer later means that the entity's channel was
    // not replaced.
    const CChannel* before3 = ChannelOf(*m, 3);
    const CChannel* before4 = ChannelOf(*m, 4);
    // With a list the channels go into it; with null they are loaded into the set-up. A failed
    // assertion in here leaves only the lambda, not the test.
    auto read = [&](const std::string& text, std::vector<std::unique_ptr<CChannel>>* imported) {
        CSafePtr<CElem> r(CElem::LoadFromString(text));
        ASSERT_TRUE(r);
        m->prep.readAdvancedChannelXml(r->FindChild("ADVANCED_CHANNEL_INFO"), imported);
    };

    // Import: both channels listed, the set-up untouched.
    std::vector<std::unique_ptr<CChannel>> imported;
    read(xml, &imported);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0]->entityNumber, 3);
    EXPECT_EQ(imported[1]->entityNumber, 4);
    EXPECT_EQ(imported[1]->controlType, 1);
    EXPECT_EQ(ChannelOf(*m, 3), before3);

    // A channel naming no CHANNEL entity changes nothing.
    read(Replace(Replace(xml, "ENTITY_ID=\"3\"", "ENTITY_ID=\"9\""), "ENTITY_ID=\"4\"", "ENTITY_ID=\"1\""), nullptr);
    EXPECT_EQ(ChannelOf(*m, 3), before3);
    EXPECT_EQ(ChannelOf(*m, 4), before4);

    // Condition-file load: the channel read replaces the entity's.
    read(Replace(xml, "VOLUME=\"6000\"", "VOLUME=\"7000\""), nullptr);
    // Fetched anew, because the load has put another channel object in place of before3.
    ASSERT_NE(ChannelOf(*m, 3), nullptr);
    EXPECT_FLOAT_EQ(ChannelOf(*m, 3)->volume, 7000.0f);

    // The older form: every switch of the named channel takes the medium values; a value
    // that does not convert counts as missing (0).
    struct Case {
        const char* htc;
        float want;
    };
    // Both values are read into the same model, so in the second pass the 0 for "warm" has to
    // overwrite the 2500 left by the first.
    for (const Case& k : {Case{"2500", 2500.0f}, Case{"warm", 0.0f}}) {
        // This form has no VERSION and finds its channel by NAME; "Cool1" is the channel of entity
        // 3.
        read(std::string("<R><ADVANCED_CHANNEL_INFO><C NAME=\"Cool1\" CONSTANT_HTC=\"") + k.htc +
                 "\" DIR_X=\"0\" DIR_Y=\"1\" DIR_Z=\"0\"><TABLE TYPE=\"XY_PAIR\"><![CDATA[|  XI  |  YI  |\n"
                 "0 1000\n10 2000\n]]></TABLE></C></ADVANCED_CHANNEL_INFO></R>",
             nullptr);
        const CChannel* c = ChannelOf(*m, 3);
        ASSERT_NE(c, nullptr);
        // Without a switch the loop below would check nothing and still pass.
        ASSERT_FALSE(c->controller.switches().empty());
        for (const auto& sw : c->controller.switches()) {
            EXPECT_FLOAT_EQ(sw->medium.constantHtc, k.want) << k.htc;
            EXPECT_FLOAT_EQ(sw->medium.direction[1], 1.0f);
            // The header row between the bars is not a point: the two rows "0 1000" and "10 2000"
            // give two entries, and the second has y = 2000.
            ASSERT_EQ(sw->medium.htcTable.size(), 2u);
            EXPECT_FLOAT_EQ(sw->medium.htcTable[1].y, 2000.0f);
        }
        // The other channel is not named: its medium keeps its default.
        for (const auto& sw : ChannelOf(*m, 4)->controller.switches())
            EXPECT_NE(sw->medium.constantHtc, k.want);
    }
}

