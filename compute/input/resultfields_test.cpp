#include "compute/input/resultfields.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::TempProject;

namespace {

std::string Entries(const unsigned char* t) {
    std::string s;
    for (int i = 0; i < 110; ++i)
        if (t[i]) s += std::to_string(i) + ":" + std::to_string(t[i]) + " ";
    return s;
}

} // namespace

TEST(ResultFields, SelectionByRunModeAndPhase) {
    struct Case {
        const char* what;
        ResultFieldSwitches sw;
        bool keep;
        const char* history;
        const char* progress;
    };
    ResultFieldSwitches plain;
    ResultFieldSwitches heat;
    heat.RunMode = 4;
    heat.ShrinkageModelMode = 1;
    heat.GravityShrinkageOn = 0;
    ResultFieldSwitches modules;
    modules.RunMode = 3;
    modules.HeatOnlyPhase = 1;
    modules.OxideInclusionOn = modules.FlowTracingOn = 1;
    modules.SoluteCount = 2;
    modules.AirEntrapmentOn = 1, modules.AirEntrapmentFields = 2;
    modules.ThermalStressOn = 1, modules.ThermalStressFields = 1;
    ResultFieldSwitches coreGas = modules;
    coreGas.CoreGasOn = 1, coreGas.FillingFinished = 1;
    // The run's flow finished (the set-up's heat-only switch still 0): the air fields stop.
    ResultFieldSwitches flowDone = modules;
    flowDone.HeatOnlyPhase = 0, flowDone.FlowFinished = 1;
    const Case cases[] = {
        {"run mode 1 without modules", plain, false, "1:2 2:2 ", "1:2 2:2 3:2 4:2 5:2 10:2 "},
        {"run mode 4 with shrinkage", heat, false, "2:2 3:2 4:2 5:2 9:2 10:2 12:2 13:2 ", "1:2 6:1 "},
        {"heat-only phase drops flow fields", modules, false, "1:2 2:2 3:2 ", "1:2 6:1 51:2 52:2 55:2 "},
        {"kept flow fields", modules, true, "1:2 2:2 3:2 ",
         "1:2 2:2 3:2 4:2 5:2 6:1 10:2 15:2 16:2 17:2 51:2 52:2 53:2 54:2 55:2 "},
        {"core gas after filling keeps the flow fields", coreGas, false, "1:2 2:2 3:2 ",
         "1:2 2:2 3:2 4:2 5:2 6:1 18:2 19:2 51:2 52:2 55:2 "},
        {"flow finished: no air fields", flowDone, false, "1:2 2:2 3:2 ",
         "1:2 2:2 3:2 4:2 5:2 6:1 10:2 15:2 16:2 17:2 51:2 52:2 55:2 "},
        {"flow finished, a forced frame keeps them", flowDone, true, "1:2 2:2 3:2 ",
         "1:2 2:2 3:2 4:2 5:2 6:1 10:2 15:2 16:2 17:2 51:2 52:2 53:2 54:2 55:2 "},
    };
    for (const Case& c : cases) {
        ResultTags t;
        SelectResultFields(c.keep, c.sw, t);
        EXPECT_EQ(Entries(t.HistoryFieldSelection), c.history) << c.what;
        EXPECT_EQ(Entries(t.ProgressFieldSelection), c.progress) << c.what;
    }
}

TEST(ResultFields, TooManyModuleFieldsAreRefused) {
    ResultFieldSwitches w;
    w.SoluteCount = 40;
    w.ThermalStressOn = 1, w.ThermalStressFields = 10;
    std::string error;
    EXPECT_TRUE(ResultFieldSelectionFits(w, &error));
    w.ThermalStressFields = 11;
    EXPECT_FALSE(ResultFieldSelectionFits(w, &error));
    EXPECT_NE(error.find("(51)"), std::string::npos) << error;
}

TEST(ResultFields, DiskSpaceEstimateAndItsText) {
    ResultTags t;
    t.HistoryFieldSelection[1] = t.HistoryFieldSelection[2] = t.HistoryFieldSelection[3] = 2;
    t.ProgressFieldSelection[6] = 1;
    for (int i = 1; i <= 5; ++i) t.ProgressFieldSelection[i] = 2;
    const float n = NeededResultSpace(t, 1000000, 30000, 20);
    EXPECT_NEAR(n, 92.36f, 1e-3f);

    TempProject p("diskspace");
    InputState s;
    s.Outputs.Time.Count = 21; // 20 time outputs
    s.Outputs.Filling.Count = s.Outputs.Solid.Count = s.Outputs.Fourth.Count = 1;
    ResultFieldSwitches sw;
    sw.RunMode = 3;
    // 92 Mbyte needed.
    DiskSpaceCheck r = CheckDiskSpace(s, p.paths(), 1000000, 30000, sw, false, nullptr);
    EXPECT_FALSE(r.queryFailed);
    EXPECT_NE(r.text.find(" Number of Result files :   20 \n"), std::string::npos) << r.text;
    // Below one Mbyte the need is shown in Kbyte: 4·3·30000 bytes.
    s.Outputs.Time.Count = 1;
    r = CheckDiskSpace(s, p.paths(), 62500, 30000, sw, false, nullptr);
    EXPECT_NE(r.text.find(" Space  required on Disk :    360 Kbyte\n\n"), std::string::npos) << r.text;
    // Short of space (a grid far beyond any disk): without a user the text goes to the run
    // log and the run goes on; a user's Cancel stops it.
    s.Outputs.Time.Count = 1001;
    r = CheckDiskSpace(s, p.paths(), 2000000000, 30000, sw, false, nullptr);
    EXPECT_TRUE(r.shortOfSpace);
    EXPECT_TRUE(r.goOn);
    EXPECT_NE(p.Log().find(" If you want to exit, Press 'CANCEL' button.\n"), std::string::npos);
    int asked = 0;
    r = CheckDiskSpace(s, p.paths(), 2000000000, 30000, sw, false, [&asked](const std::string&, bool okCancel) {
        asked += okCancel;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(r.goOn);
}
