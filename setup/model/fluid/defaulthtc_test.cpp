#include "setup/model/fluid/defaulthtc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::filesystem::path kDir = std::filesystem::path(TN_TESTDATA_DIR);

enum Kind { AIR = 0, CST = 1, MLD = 2, INS = 3, ATT = 4, CHANNEL = 5, EXT = 6 };

class DefaultHtc : public ::testing::Test {
protected:
    void SetUp() override { ResetDefaultHtcTable(); }
    void TearDown() override { ResetDefaultHtcTable(); }
};

} // namespace

TEST_F(DefaultHtc, WithoutFileEveryLookupFallsBack) {
    EXPECT_EQ(LoadDefaultHtcTable(kDir / "missing.xml"), 0);
    for (int process = -1; process <= 11; ++process)
        EXPECT_EQ(GetTaskHtc(process, CST, MLD), kFallbackHtc) << process;
    EXPECT_EQ(kFallbackHtc, 25122.002f);
}

TEST_F(DefaultHtc, FilesThatAreNoTableLoadNothing) {
    for (const char* name : {"wrong_root.xml", "no_default_htc.xml", "truncated.xml"}) {
        EXPECT_EQ(LoadDefaultHtcTable(kDir / name), 0) << name;
        EXPECT_EQ(GetTaskHtc(0, CST, MLD), kFallbackHtc) << name;
    }
}

TEST_F(DefaultHtc, LookupsAfterLoadingTheFile) {
    ASSERT_EQ(LoadDefaultHtcTable(kDir / "default_htc.xml"), 1);
    struct Case {
        const char* what;
        int process, kind1, kind2;
        float value;
    } const cases[] = {
        // SAND: ALL x MLD 500, then CST x MLD 1000 overrides both ways.
        {"sand cst-mld", 0, CST, MLD, 1000},
        {"sand mld-cst", 0, MLD, CST, 1000},
        {"sand air-mld", 0, AIR, MLD, 500},
        {"sand mld-air", 0, MLD, AIR, 500},
        {"sand mld-mld", 0, MLD, MLD, 500},
        {"sand ins-mld", 0, INS, MLD, 500},
        {"sand att-mld", 0, ATT, MLD, 500},
        {"sand ext-mld", 0, EXT, MLD, 500},
        {"sand channel-mld (ALL leaves channels out)", 0, CHANNEL, MLD, kFallbackHtc},
        {"sand channel by its empty name", 0, CHANNEL, EXT, 1500},
        {"sand ext-channel", 0, EXT, CHANNEL, 1500},
        {"sand pair not listed", 0, CST, INS, kFallbackHtc},
        // The first INVESTMENT lost a VALUE and was dropped whole; the second one serves.
        {"investment", 1, CST, MLD, 810},
        {"investment, pair of the dropped table", 1, CST, AIR, kFallbackHtc},
        // "metal_mold" matches nothing, and only the first DEFAULT_HTC is read.
        {"metal mold", 2, CST, MLD, kFallbackHtc},
        {"tilt pour has no table", 3, CST, MLD, kFallbackHtc},
        // The empty casting type is the slot of process 4; PRESSURIZED keeps it.
        {"high pressure", 4, CST, MLD, 4000},
        // The first PRESSURIZED had a VALUE that is no number and was dropped.
        {"low pressure", 5, CST, MLD, 6000},
        {"vacuum", 6, MLD, CST, 6000},
        {"squeeze", 7, CST, MLD, 6000},
        {"thixo", 8, CST, MLD, 6000},
        {"centrifugal all-all", 9, AIR, EXT, 250.5f},
        {"centrifugal ins-att", 9, INS, ATT, 250.5f},
        {"centrifugal channel", 9, CHANNEL, CST, kFallbackHtc},
        {"electro slag", 10, CST, MLD, kFallbackHtc},
        {"no such process", 11, CST, MLD, kFallbackHtc},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTaskHtc(c.process, c.kind1, c.kind2), c.value) << c.what;
}

// The first table of a process type wins, also over a later reading of the same file.
TEST_F(DefaultHtc, SecondLoadKeepsTheFirstTables) {
    ASSERT_EQ(LoadDefaultHtcTable(kDir / "default_htc.xml"), 1);
    ASSERT_EQ(LoadDefaultHtcTable(kDir / "default_htc.xml"), 1);
    EXPECT_EQ(GetTaskHtc(0, CST, MLD), 1000.0f);
    ResetDefaultHtcTable();
    EXPECT_EQ(GetTaskHtc(0, CST, MLD), kFallbackHtc);
}
