#include "platform/base/debuglog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

TEST(DebugLog, CaptureCollectsLinesFromAllThreads) {
    tn::DebugCapture outer;
    {
        tn::DebugCapture inner;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 50; ++i)
                    tn::DebugOutF("t%d line %d\n", t, i);
            });
        for (std::thread& th : threads)
            th.join();
        const std::string text = inner.text();
        for (int t = 0; t < 4; ++t)
            EXPECT_NE(text.find("t" + std::to_string(t) + " line 49\n"), std::string::npos);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 200);
    }
    tn::DebugOut("after inner\n");
    EXPECT_NE(outer.text().find("after inner\n"), std::string::npos);
    outer.clear();
    EXPECT_EQ(outer.text(), "");
}

TEST(DebugLog, FormatsInCLocaleAndGoesToStderrOnlyWhenAsked) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    tn::DebugCapture capture;
    ::unsetenv("TARNOVALIS_DEBUG");
    testing::internal::CaptureStderr();
    tn::DebugOutF("step %.2f\n", 0.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ::setenv("TARNOVALIS_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    tn::DebugOut("visible\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "visible\n");
    ::unsetenv("TARNOVALIS_DEBUG");
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(capture.text(), "step 0.50\nvisible\n") << (german ? "under de_DE" : "under C");
}

} // namespace
