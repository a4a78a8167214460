// A module record that the restart file or this build cannot give refuses the resume, naming the
// module, before anything is read; a save refuses a record no binding fills.
#include "compute/app/bindrestart.h"

#include "compute/output/outputstate.h"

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
        {"010017", [] { Out.OxideTracking = 1; }, "the oxide tracking module cannot be restored by this build"},
        {"010017", [] { Out.PouringCupCount = 1; }, "the pouring basin module cannot be restored by this build"},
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
    Out = OutputState{};
    Out.ChillTracing = 1;
    EXPECT_NE(Fault(&SaveRestartRecords).find("cannot save the state of the chill tracing module"), std::string::npos);
    Out = OutputState{};
}

} // namespace
} // namespace tn::compute
