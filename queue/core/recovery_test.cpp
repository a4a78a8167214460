// The recovery files in a configuration folder of the test's own: option.xml read back by an
// independent parser, the autostart entry checked by desktop-file-validate, the copies' names.
#include "queue/core/queuetest.h"

#include "platform/base/process.h"
#include "queue/core/recovery.h"

#include <cstdlib>

namespace tn::queue::test {
namespace {

struct Recovery : ::testing::Test {
    void SetUp() override {
        old = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        ::setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    }
    void TearDown() override {
        if (old.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    }
    TempFolder dir;
    std::string old;
};

TEST_F(Recovery, LastDocRoundTripsAndTheLastEntryOfAnyCaseWins) {
    EXPECT_EQ(LoadLastDocPath(), "");
    ASSERT_TRUE(SaveLastDocPath("/home/u/a b&c.qrd"));
    const std::string file = GetAppDataFolder() + "option.xml";
    EXPECT_EQ(file, (dir.path / "TarnovalisTnqueue" / "option.xml").string());
    const RunResult lint = RunProcess("xmllint", {"--xpath", "string(/Tarnovalis/tnqueue/LastDoc/@path)", file},
                                      std::chrono::seconds(30));
    ASSERT_TRUE(lint.started) << "xmllint (libxml2-utils) is needed";
    EXPECT_EQ(lint.out.substr(0, lint.out.find_last_not_of('\n') + 1), "/home/u/a b&c.qrd");
    EXPECT_EQ(LoadLastDocPath(), "/home/u/a b&c.qrd");
    std::ofstream(file) << "<Tarnovalis><TNQUEUE><lastdoc PATH='/one'/><LastDoc path='/two'/></TNQUEUE>"
                           "<other><LastDoc path='/no'/></other></Tarnovalis>";
    EXPECT_EQ(LoadLastDocPath(), "/two");
    std::ofstream(file) << "<Tarnovalis><tnqueue><LastDoc path=";
    EXPECT_EQ(LoadLastDocPath(), "") << "a damaged file names nothing";
    ASSERT_TRUE(SaveLastDocPath(""));
    EXPECT_EQ(LoadLastDocPath(), "");
}

TEST_F(Recovery, TheAutostartEntryIsValidAndQuotesThePath) {
    const std::string program = "/opt/tarnovalis tools/bin$/tn\"queue";
    const std::string text = RecoveryShortcutText(program);
    EXPECT_NE(text.find("Exec=\"/opt/tarnovalis tools/bin\\\\$/tn\\\\\"queue\" -autostart\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Comment=Emergency Recovery for tnqueue\n"), std::string::npos);
    EXPECT_NE(text.find("Path=/opt/tarnovalis tools/bin$\n"), std::string::npos);
    EXPECT_NE(RecoveryShortcutText("/usr/bin/tnqueue").find("Exec=/usr/bin/tnqueue -autostart\n"), std::string::npos);
    ASSERT_TRUE(CreateRecoveryShortcut(program));
    const std::string entry = RecoveryShortcutPath();
    EXPECT_EQ(entry, (dir.path / "autostart" / "tnqueue.desktop").string());
    const RunResult check = RunProcess("desktop-file-validate", {entry}, std::chrono::seconds(30));
    ASSERT_TRUE(check.started) << "desktop-file-validate (desktop-file-utils) is needed";
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_TRUE(DeleteRecoveryShortcut());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(DeleteRecoveryShortcut()) << "none is fine";
}

TEST_F(Recovery, CopiesGetFreshNamesAndOnlyTheyAreDeleted) {
    const std::string a = ChooseAutoSavePath();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(fs::path(a).parent_path(), dir.path / "TarnovalisTnqueue");
    EXPECT_EQ(a.rfind("AutoSaved"), a.size() - fs::path(a).filename().string().size());
    std::ofstream(a) << "x";
    const std::string b = ChooseAutoSavePath();
    EXPECT_NE(a, b);
    std::ofstream(b) << "x";
    const fs::path keep = dir.path / "TarnovalisTnqueue" / "AutoSavedNotes.txt";
    std::ofstream(keep) << "x";
    SaveLastDocPath(a);
    DeleteAutoSavedCopies();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_TRUE(fs::exists(dir.path / "TarnovalisTnqueue" / "option.xml"));
}

} // namespace
} // namespace tn::queue::test
