// The set-up block of the project file: round trips over the models in code, the version
// gates of older files, the 16-byte group's defaults and damaged blocks.
#include "setup/persist/prepdata.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/gates/gate.h"
#include "setup/model/material/materialdbtest.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/gravity.h"
#include "setup/persist/testmodels.h"
#include "setup/process/cyclic.h"
#include "setup/process/hpdc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr float kProjectBlockVersion = 1.02f;

class PrepBlock : public ::testing::Test {
protected:
    void SetUp() override {
        SetGeneralDatabasePathSource([this] { return db_.path(); });
        char tmpl[] = "/tmp/tn_block_XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override {
        SetGeneralDatabasePathSource(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The block of `prep` for `version`, through a real (plain or compressed) project stream.
    std::string Save(CPrepData& prep, float version, int compressed = 0) {
        const fs::path p = dir_ / ("block" + std::to_string(n_++));
        ZIF_FILE* f = ZifOpen(p, ZIF_WRITE, compressed, 0);
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(prep.save(f, version, Float3{-5.0f, 0.0f, 2.5f}), 1);
        EXPECT_EQ(ZifClose(f), 0);
        if (compressed != 0) {
            // Read back through the container: the stream bytes are what count.
            ZIF_FILE* r = ZifOpen(p, ZIF_READ, 0, 0);
            std::string bytes(size_t(ZifGetLength(r)), '\0');
            ZifRead(bytes.data(), 1, bytes.size(), r);
            ZifClose(r);
            return bytes;
        }
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    long long Load(CPrepData& prep, const std::string& bytes, float version) {
        const fs::path p = dir_ / ("in" + std::to_string(n_++));
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        ZIF_FILE* f = ZifOpen(p, ZIF_READ, 0, 0);
        const long long got = prep.load(f, version, nullptr, 100, Float3{-5.0f, 0.0f, 2.5f});
        ZifClose(f);
        return got;
    }

    setuptest::MaterialDb db_{"prepblock", "tqmat2.tdb"};
    fs::path dir_;
    int n_ = 0;
};

// Where two blocks first differ ("same" when they do not), kept short for the test log.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "same";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "differ at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size());
}

// Values away from every default, so a field that is not carried shows.
void Customise(TestModel& m) {
    CPrepData& p = m.prep;
    p.task->analysisType = 3;
    p.task->processType = 4;
    p.ending->type = 2;
    p.ending->value = 87.5f;
    p.solverConfig->fillingEndCriterion = 0.97f;
    p.solverConfig->maxIterations[1] = 321;
    p.oxideInclusion->aux[0] = 0.25f;
    p.oxideInclusion->aux[1] = 0.5f;
    p.castVolume = 16000.0f;
    p.channelModel = 1;
    p.cloneChannelsForCycles = 1;
    p.lowPressure->backFlow.type = 2;
    p.lowPressure->backFlow.up = 1.5f;
    p.shrinkage->mode = CShrinkageMdl::ON;
}

// The offset of the 16-byte group (items 24-27): the first place the customised criterion
// and the two oxide values stand side by side.
size_t GroupOffset(const std::string& bytes) {
    const float group[3] = {0.97f, 0.25f, 0.5f};
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(group), sizeof group));
    EXPECT_NE(at, std::string::npos);
    return at;
}

} // namespace

TEST_F(PrepBlock, SavedReloadedOverTheSameModelAndSavedAgainIsByteIdentical) {
    for (auto make : {&MakeSandModel, &MakeDieCastingModel}) {
        auto m = make();
        Customise(*m);
        // Every load gives contacts between two CAST entities the constant 1e10: so does
        // the model saved first.
        for (const auto& b : m->prep.contactPool->contacts)
            b->fixCastCastHtc();
        const std::string first = Save(m->prep, kProjectBlockVersion, 1);
        auto fresh = make();
        const long long got = Load(fresh->prep, first, kProjectBlockVersion);
        EXPECT_GT(got, 100);
        EXPECT_TRUE(fresh->prep.loadWarnings.empty());
        EXPECT_EQ(FirstDifference(Save(fresh->prep, kProjectBlockVersion), first), "same");
        EXPECT_FLOAT_EQ(fresh->prep.ending->value, 87.5f);
        EXPECT_EQ(fresh->prep.cloneChannelsForCycles, 1);
        EXPECT_EQ(fresh->prep.lowPressure->backFlow.type, 2);
        EXPECT_EQ(fresh->prep.sensorList->sensors().size(), m->prep.sensorList->sensors().size());
    }
}

TEST_F(PrepBlock, OlderVersionsReadOnlyTheirItemsAndKeepTheRest) {
    auto m = MakeSandModel();
    Customise(*m);
    struct Case {
        float version;
        int32_t clone;  // cloneChannelsForCycles after the load (kept below 1.011)
        int32_t flowType; // back flow (kept below 1.007)
    } cases[] = {{1.02f, 1, 2}, {1.011f, 1, 2}, {1.01f, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string bytes = Save(m->prep, c.version);
        auto fresh = MakeSandModel();
        ASSERT_GT(Load(fresh->prep, bytes, c.version), 100);
        EXPECT_EQ(fresh->prep.cloneChannelsForCycles, c.clone);
        EXPECT_EQ(fresh->prep.lowPressure->backFlow.type, c.flowType);
        EXPECT_EQ(fresh->prep.channelModel, 1);
    }
}

TEST_F(PrepBlock, TheSixteenByteGroupDefaults) {
    auto m = MakeSandModel();
    Customise(*m);
    // Version 1.011: no oxide record of 1.02 follows to overwrite the group's oxide values.
    const std::string bytes = Save(m->prep, 1.011f);
    const size_t at = GroupOffset(bytes);
    struct Case {
        float item24, item25, item26;
        float criterion, aux0, aux1;
    } cases[] = {
        {0.0f, 0.25f, 0.5f, 0.995f, 0.25f, 0.5f},    // criterion 0 loads 0.995
        {0.97f, 0.0f, 0.75f, 0.97f, 0.001f, 0.001f}, // oxide first value 0: both stay default
        {0.97f, 0.3f, 0.0f, 0.97f, 0.3f, 0.0f},
    };
    for (const Case& c : cases) {
        std::string patched = bytes;
        const float v[3] = {c.item24, c.item25, c.item26};
        std::memcpy(patched.data() + at, v, sizeof v);
        auto fresh = MakeSandModel();
        ASSERT_GT(Load(fresh->prep, patched, 1.011f), 0);
        EXPECT_FLOAT_EQ(fresh->prep.solverConfig->fillingEndCriterion, c.criterion);
        EXPECT_FLOAT_EQ(fresh->prep.oxideInclusion->aux[0], c.aux0);
        EXPECT_FLOAT_EQ(fresh->prep.oxideInclusion->aux[1], c.aux1);
    }
}

TEST_F(PrepBlock, ShortOrOverCountedBlocksFailTheLoad) {
    auto m = MakeSandModel();
    const std::string bytes = Save(m->prep, kProjectBlockVersion);
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        auto fresh = MakeSandModel();
        EXPECT_EQ(Load(fresh->prep, bytes.substr(0, cut), kProjectBlockVersion), -1) << cut;
        EXPECT_FALSE(fresh->prep.loadError.empty());
    }
}

TEST_F(PrepBlock, ExtraStoredRecordsAreReadThroughAndWarned) {
    // A model with one entity fewer than the one saved: the last record is read into a
    // scratch entity and the stream stays in step to the end.
    auto m = MakeDieCastingModel();
    Customise(*m);
    const std::string bytes = Save(m->prep, kProjectBlockVersion);
    auto fresh = MakeDieCastingModel();
    fresh->prep.simEntityPool->entities.pop_back();
    fresh->prep.contactPool->contacts.pop_back();
    EXPECT_GT(Load(fresh->prep, bytes, kProjectBlockVersion), 100);
    EXPECT_EQ(fresh->prep.loadWarnings.size(), 2u);
    EXPECT_EQ(fresh->prep.cloneChannelsForCycles, 1);
}

TEST_F(PrepBlock, SummaryHoldsTheSetupItemsInOrder) {
    auto m = MakeSandModel();
    Customise(*m);
    CTextXML root("casting");
    m->prep.writeSummary(&root, kProjectBlockVersion, Float3{});
    std::string text;
    CTextXML::WriteText(&root, 0, text);
    const size_t contacts = text.find("[Boundary Setting]"), gates = text.find("[Gates Setting]"),
                 volume = text.find("Cavity Volume : 16000");
    EXPECT_NE(contacts, std::string::npos);
    EXPECT_NE(text.find("Contact Count : "), std::string::npos);
    EXPECT_NE(text.find("Gate Count : 1"), std::string::npos);
    EXPECT_LT(contacts, gates);
    EXPECT_NE(volume, std::string::npos);
}

// Blocks of an empty model written field by field by testdata/make_setupblock.py (not by our
// writer): every item lands where its version puts it (the sentinel follows the last one),
// and the defaults of the 16-byte group and of the items the version lacks hold.
TEST_F(PrepBlock, OlderBlocksFromAnIndependentWriter) {
    const struct {
        const char* file;
        float version;
        int32_t backFlowType;
    } cases[] = {{"setupblock_v1005.bin", 1.005f, 0}, {"setupblock_v1009.bin", 1.009f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CPrepData prep;
        prep.cloneChannelsForCycles = 1;
        const float pressureBefore = prep.fluid->backPressure.initialPressure;
        ZIF_FILE* f = ZifOpen(fs::path(TN_TESTDATA_DIR) / c.file, ZIF_READ, 0, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_GT(prep.load(f, c.version, nullptr, 0, Float3{}), 0) << prep.loadError;
        int32_t sentinel = 0;
        EXPECT_EQ(ZifRead(&sentinel, 4, 1, f), 1u);
        EXPECT_EQ(sentinel, 0x7777);
        ZifClose(f);

        EXPECT_EQ(prep.task->analysisType, 3);
        EXPECT_EQ(prep.task->transient, 1); // as the independent writer stored it
        EXPECT_EQ(prep.task->group, 1);
        EXPECT_EQ(prep.task->processType, 4);
        EXPECT_EQ(prep.solverConfig->fluidMethod, 1); // older projects run with SOR
        EXPECT_EQ(prep.ending->type, 2);
        EXPECT_FLOAT_EQ(prep.ending->value, 87.5f);
        EXPECT_EQ(prep.outputLists->lists[2], (std::vector<float>{1.0f, 2.5f}));
        EXPECT_EQ(prep.gravity->enable, 1);
        EXPECT_EQ(prep.gravity->direction, 4);
        EXPECT_FLOAT_EQ(prep.gravity->magnitude, 9.81f);
        EXPECT_EQ(prep.fluid->viscosity.model, 2);
        EXPECT_FLOAT_EQ(prep.fluid->viscosity.binghamTau, 4.0f);
        EXPECT_EQ(prep.fluid->backPressure.initialPressure, pressureBefore); // from 1.01 only
        EXPECT_EQ(prep.shrinkage->mode, 1);
        EXPECT_FLOAT_EQ(prep.shrinkage->criticalFraction, 0.4f);
        EXPECT_FLOAT_EQ(prep.solverConfig->fillingEndCriterion, 0.995f);
        EXPECT_FLOAT_EQ(prep.oxideInclusion->aux[0], 0.001f);
        EXPECT_FLOAT_EQ(prep.oxideInclusion->aux[1], 0.001f);
        EXPECT_FLOAT_EQ(prep.castVolume, 16000.0f);
        EXPECT_EQ(prep.channelModel, 1);
        EXPECT_EQ(prep.cloneChannelsForCycles, 1); // from 1.011 only
        EXPECT_EQ(prep.lowPressure->backFlow.type, c.backFlowType);
        if (c.backFlowType == 2) {
            EXPECT_FLOAT_EQ(prep.lowPressure->backFlow.delay, 3.5f);
        }
    }
}
