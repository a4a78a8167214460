// A module record that the restart file or this build cannot give refuses the resume, naming the
// module (before anything is read, for an older file or a module not built; after the read, for
// a record of another set-up); a save refuses a record no binding fills.
#include "compute/app/bindrestart.h"

#include "compute/output/outputstate.h"
#include "compute/state/processfields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace tn::compute {
namespace {

std::string Fault(const std::function<void()>& f) {
    try {
        f();
    } catch (const OutputFault& e) {
        return e.what();
    }
    return {};
}

TEST(RestartRecords, ARecordTheFileOrTheBuildCannotGiveRefusesNamingItsModule) {
    const struct {
        const char* tag;
        std::function<void()> on;
        const char* refusal; // empty: resumes
    } cases[] = {
        {"010009", [] { Out.StopperCount = 1; }, "the stoppers module is not in this restart file (version 010009)"},
        {"010010", [] { Out.StopperCount = 1; }, ""},
        {"010015", [] { Out.ShrinkageVolumeOn = 1; }, "the shrinkage volume module is not in this restart file"},
        {"010016", [] { Out.ShrinkageVolumeOn = 1; }, ""},
        {"010003", [] { Out.StalkCount = 1; }, "the stalks module is not in this restart file"},
        {"010016", [] { Out.ChillTracing = 1; }, "the chill tracing module is not in this restart file"},
        {"010017", [] { Out.OxideTracking = 1; }, ""},
        {"010017", [] { Out.PouringCupCount = 1; }, ""},
    };
    for (const auto& c : cases) {
        Out = OutputState{};
        std::memcpy(Out.RestartFileVersion, c.tag, 7);
        c.on();
        const std::string fault = Fault(&PrepareRestartRecords);
        SCOPED_TRACE(std::string(c.tag) + " " + c.refusal);
        if (*c.refusal == 0) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find(c.refusal), std::string::npos) << fault;
            EXPECT_NE(fault.find("the run does not resume"), std::string::npos) << fault;
        }
    }
    // A record of another set-up: the stopper opened after 0.5 s, the set-up's opens after 0.3 s.
    Out = OutputState{};
    Entities.Stoppers = {ProcessStopperRecord{}, ProcessStopperRecord{3, 0, 0, {0}, 0.3f}};
    Out.StopperCount = 1;
    Out.R.StopperOpening = {0.0f, 0.5f};
    Out.R.StopperOpened = {0, 1};
    EXPECT_NE(Fault(&RestoreRestartRecords).find("the stoppers module (stopper 1 opens at 0.5 in the restart file, at 0.3 in the set-up)"),
              std::string::npos);
    Out.R.StopperOpening = {0.0f, 0.3f};
    EXPECT_EQ(Fault(&RestoreRestartRecords), "");
    EXPECT_EQ(Entities.Stoppers[1].Open, 1);
    Entities = EntityState{};
    Out = OutputState{};
}

} // namespace
} // namespace tn::compute
