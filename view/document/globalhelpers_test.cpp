#include "view/document/globalhelpers.h"

#include "platform/base/usermsg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tn::view {
namespace {

TEST(ValueFormat, WidthAndPrecisionFollowTheDecadesOfValueAndRange) {
    const struct {
        float value, range;
        int decimals;
        const char* format;
    } cases[] = {
        {1234.5f, 2000.0f, 0, "%6.1f"},                            // s = 3, t = 3
        {0.0f, 100.0f, 0, "%5.2e"},                                // zero value: the exponent format
        {0.0f, 100.0f, 3, "%2.3f"},                                // ... unless decimals are fixed
        {0.05f, 0.5f, 0, "%7.4f"},                                 // s = -1, t = 0 (truncated toward zero)
        {0.05f, 0.5f, 2, "%7.2f"},      {5.0f, -1.0f, 0, "%5.2e"}, // a range not above 0
        {3.0e4f, 2.0e4f, 0, "%5.0f"},                              // t = 4: width s + 1
        {0.002f, 0.0004f, 0, "%7.4f"}, // both negative: min(|4 - t|, max(|s|, |t|) + 1)
        {-640.0f, 10.0f, 0, "%7.3f"},  // the magnitude counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeValueFormat(c.value, c.range, c.decimals), c.format) << c.value << " " << c.range;
    EXPECT_EQ(FormatF(1.5), "1.500000");
    EXPECT_EQ(FormatInt(-42), "-42");
    tn::UserMessageRecorder boxes;
    ShowMessage("not shown", "Saved.");
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "Saved.");
    EXPECT_EQ(boxes.records()[0].type, 0u) << "an OK box";
}

TEST(AngleAtCenter, SignedTurnUpToNinetyDegrees) {
    const struct {
        CPoint p0, p1, c;
        float degrees;
    } cases[] = {
        {{10, 0}, {0, 10}, {0, 0}, -90.0f}, // sign of 0 x 0 - 10 x 10
        {{0, 10}, {10, 0}, {0, 0}, 90.0f},  {{10, 10}, {10, 0}, {0, 0}, 45.0f},
        {{10, 0}, {-10, 1}, {0, 0}, 0.0f}, // more than 90 degrees counts as none
        {{0, 0}, {5, 5}, {0, 0}, 0.0f},    // a point on the centre
        {{15, 5}, {15, 5}, {5, 5}, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AngleAtCenter(c.p0, c.p1, c.c), c.degrees, 1e-3f)
            << c.p0.x << "," << c.p0.y << " -> " << c.p1.x << "," << c.p1.y;
}

TEST(UserDataFolder, MadeUnderTheDataHomeAndEndsWithASlash) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("tn_datahome_" + std::to_string(::getpid()));
    fs::remove_all(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string folder = GetUserDataFolder();
    EXPECT_EQ(folder, (home / "Tarnovalis" / "tnview").string() + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    // A relative data home is ignored (it would depend on the working folder).
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(GetUserDataFolder().find("relative/path"), std::string::npos);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    fs::remove_all(home);
}

} // namespace
} // namespace tn::view
