// The progress texts of both transfer dialogs.
#include "mailer/app/strings.h"
#include "mailer/app/transferdlgs.h"

#include <gtest/gtest.h>

namespace tn::mailer {
namespace {

TEST(ProgressTexts, RatesTimesAndSizes) {
    InstallMailerStrings();
    struct Rate {
        double perMs;
        const char* text;
    } rates[] = {{0.5, "512 Bytes/Sec"}, {5.25, "5.25 KB/Sec"}, {15.4, "15 KB/Sec"}, {0, "0 Bytes/Sec"}};
    for (const Rate& r : rates)
        EXPECT_EQ(FormatRate(r.perMs).toStdString(), r.text) << r.perMs;
    EXPECT_EQ(FormatTimeLeft(75, 1536, 3 * 1048576).toStdString(), "1 min 15 sec (1.5 KB of 3.00 MB copied)");
    EXPECT_EQ(FormatTimeLeft(120, 1023, 1024).toStdString(), "2 min (1023 Bytes of 1.0 KB copied)");
    EXPECT_EQ(FormatTimeLeft(42, 0, 5ull << 32).toStdString(), "42 sec (0 Bytes of 20480.00 MB copied)");
}

TEST(ProgressClock, PercentOnChangeOnlyAndClampedForMail) {
    ProgressClock clock;
    EXPECT_EQ(clock.Report(10, 1000, false).percent, 1);
    EXPECT_EQ(clock.Report(11, 1000, false).percent, -1); // still 1 %: nothing to show
    EXPECT_EQ(clock.Report(1500, 1000, true).percent, 100);
    ProgressClock ftp;
    EXPECT_EQ(ftp.Report(1500, 1000, false).percent, 150);
    // The rate and the time left wait for more than a second since the last ones.
    EXPECT_FALSE(ftp.Report(1600, 1000, false).timed);
}

} // namespace
} // namespace tn::mailer
