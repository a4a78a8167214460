#include "compute/app/threads.h"

#include <gtest/gtest.h>

namespace tn::compute {
namespace {

TEST(ThreadChoice, OutOfRangeCoreCountsRunOnTheAvailableCoresAndSaySo) {
    struct Case {
        const char* name;
        bool given;
        int requested, available, threads;
        const char* noteHas; // null: no note
    } cases[] = {
        {"no -core: the OpenMP default", false, 0, 8, 0, nullptr},
        {"in range", true, 3, 8, 3, nullptr},
        {"all cores", true, 8, 8, 8, nullptr},
        {"one", true, 1, 1, 1, nullptr},
        {"above", true, 64, 8, 8, "-core 64 asks for more than the 8 cores this run may use: it uses 8."},
        {"zero", true, 0, 4, 4, "-core 0 is not a thread count: the run uses the 4 cores it may use."},
        {"negative", true, -3, 2, 2, "-core -3 is not a thread count"},
        {"no cores known", true, 5, 0, 1, "the 1 core this run may use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThreadChoice t = ChooseThreadCount(c.given, c.requested, c.available);
        EXPECT_EQ(t.threads, c.threads);
        if (c.noteHas)
            EXPECT_NE(t.note.find(c.noteHas), std::string::npos) << t.note;
        else
            EXPECT_TRUE(t.note.empty()) << t.note;
    }
}

} // namespace
} // namespace tn::compute
