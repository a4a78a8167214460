#include "platform/base/settings.h"

#include "platform/base/fileio.h"
#include "platform/base/otheruser_testutil.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tn_settings_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (oldXdg_)
            ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        tn::fault::Reset();
        fs::remove_all(dir_);
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
    std::optional<std::string> oldXdg_;
};

TEST_F(Settings, DefaultPathFollowsXdgConfigHome) {
    EXPECT_EQ(tn::SettingsStore::DefaultPath("post"), dir_ / "Tarnovalis" / "post.xml");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(tn::SettingsStore::DefaultPath("post"), fs::path(home) / ".config/Tarnovalis/post.xml");
    }
}

// Without HOME the user's entry in the user database names the home; without either nothing
// is kept, never a file in a folder every user shares (where another user could have put
// settings for us to load, or read ours).
TEST_F(Settings, WithoutHomeThePasswdEntryElseNoSettingsAtAll) {
    const char* oldHome = std::getenv("HOME");
    const std::optional<std::string> home = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(tn::HomeFolder(), fs::path(pw->pw_dir));
    EXPECT_EQ(tn::SettingsStore::DefaultPath("post"), fs::path(pw->pw_dir) / ".config/Tarnovalis/post.xml");
    if (tn::test::CanActAsOtherUser()) {
        uid_t stranger = 54321;
        while (::getpwuid(stranger))
            ++stranger;
        const fs::path planted = fs::temp_directory_path() / ".config" / "Tarnovalis" / "post.xml";
        const bool existed = fs::exists(planted);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const bool dropped = ::setgroups(0, nullptr) == 0 &&
                                 ::setresgid(stranger, stranger, stranger) == 0 &&
                                 ::setresuid(stranger, stranger, stranger) == 0;
            tn::SettingsStore store(tn::SettingsStore::DefaultPath("post"));
            store.setString("Recent File List", "File1", "/x");
            std::string error;
            const bool refused = tn::HomeFolder().empty() && store.file().empty() && !store.save(&error) &&
                                 error.find("home folder") != std::string::npos;
            ::_exit(dropped && refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(fs::exists(planted), existed);
    }
    if (home) ::setenv("HOME", home->c_str(), 1);
}

TEST_F(Settings, RoundTripThroughRealFile) {
    const fs::path file = tn::SettingsStore::DefaultPath("pre");
    const uint8_t blob[] = {0x00, 0xFF, 0x10, 0xAB};
    const std::string tricky = "  a <b> & \"c\"\r\n\tGie\xC3\x9F ";
    {
        tn::SettingsStore s(file);
        EXPECT_EQ(s.load(), tn::SettingsStore::LoadStatus::Missing);
        s.setDword("Software\\Window", "Width", 4294967295u);
        s.setString("Software/Window", "Title", tricky);
        s.setString("Software\\Window", "Blank", "  ");
        s.setBinary("Software\\Window\\Layout", "State", blob, sizeof blob);
        s.setBinary("Software\\Window\\Layout", "Empty", nullptr, 0);
        s.createKey("Software\\Recent");
        std::string error;
        ASSERT_TRUE(s.save(&error)) << error; // creates the Tarnovalis folder
    }
    tn::SettingsStore t(file);
    ASSERT_EQ(t.load(), tn::SettingsStore::LoadStatus::Ok);
    uint32_t dw = 0;
    EXPECT_TRUE(t.getDword("software\\WINDOW", "width", dw)); // case-blind keys and names
    EXPECT_EQ(dw, 4294967295u);
    std::string text;
    EXPECT_TRUE(t.getString("Software\\Window", "Title", text));
    EXPECT_EQ(text, tricky);
    EXPECT_TRUE(t.getString("Software\\Window", "Blank", text));
    EXPECT_EQ(text, "  ");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(t.getBinary("Software\\Window\\Layout", "State", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(blob, blob + sizeof blob));
    EXPECT_TRUE(t.getBinary("Software\\Window\\Layout", "Empty", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(t.keyExists("Software\\Recent"));
    EXPECT_EQ(t.subKeys("Software"), (std::vector<std::string>{"Window", "Recent"}));
    EXPECT_EQ(t.valueNames("Software\\Window"), (std::vector<std::string>{"Width", "Title", "Blank"}));
    EXPECT_NE(Slurp(file).find("00ff10ab"), std::string::npos); // binary as hex text
}

TEST_F(Settings, TypesAreKeptApartAndOverwriteReplaces) {
    tn::SettingsStore s(dir_ / "x.xml");
    s.setDword("K", "V", 5);
    std::string text = "unchanged";
    EXPECT_FALSE(s.getString("K", "V", text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(s.valueType("K", "V"), tn::SettingsStore::Type::Dword);
    s.setString("K", "v", "now text");
    EXPECT_EQ(s.valueType("K", "V"), tn::SettingsStore::Type::String);
    EXPECT_EQ(s.valueNames("K").size(), 1u);
    EXPECT_EQ(s.valueType("K", "Missing"), tn::SettingsStore::Type::None);
    EXPECT_EQ(s.valueType("NoKey", "V"), tn::SettingsStore::Type::None);
}

TEST_F(Settings, DeleteValuesAndWholeSubtrees) {
    tn::SettingsStore s(dir_ / "x.xml");
    s.setDword("A\\B\\C", "deep", 1);
    s.setDword("A", "top", 2);
    s.setDword("A\\D", "other", 3);
    EXPECT_TRUE(s.deleteValue("A", "TOP"));
    EXPECT_FALSE(s.deleteValue("A", "top"));
    EXPECT_TRUE(s.deleteKey("a\\b"));
    EXPECT_FALSE(s.keyExists("A\\B\\C"));
    EXPECT_FALSE(s.deleteKey("A\\B"));
    EXPECT_FALSE(s.deleteKey(""));
    EXPECT_EQ(s.subKeys("A"), std::vector<std::string>{"D"});
    EXPECT_TRUE(s.valueNames("A").empty());
    EXPECT_TRUE(s.keyExists("A\\D"));
}

TEST_F(Settings, DamagedFileIsReportedAndKeptAside) {
    const fs::path file = dir_ / "solver.xml";
    const char* damaged[] = {
        "<TarnovalisSettings><key name=\"A\">", // cut short
        "<Other/>",                             // not ours
        "<TarnovalisSettings><value name=\"N\" type=\"dword\">12x</value></TarnovalisSettings>",
        "<TarnovalisSettings><value name=\"N\" type=\"binary\">abc</value></TarnovalisSettings>",
    };
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        fs::remove(file.string() + ".damaged");
        std::ofstream(file) << content;
        tn::SettingsStore s(file);
        std::string error;
        EXPECT_EQ(s.load(&error), tn::SettingsStore::LoadStatus::Damaged);
        EXPECT_NE(error.find("solver.xml"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(Slurp(file.string() + ".damaged"), content);
        // The store starts empty and a save does not touch the kept copy.
        EXPECT_TRUE(s.subKeys("").empty());
        s.setDword("A", "N", 1);
        ASSERT_TRUE(s.save());
        EXPECT_EQ(Slurp(file.string() + ".damaged"), content);
    }
    // A second damaged file does not overwrite the first kept copy.
    std::ofstream(file) << "<broken";
    tn::SettingsStore s(file);
    EXPECT_EQ(s.load(), tn::SettingsStore::LoadStatus::Damaged);
    EXPECT_EQ(Slurp(file.string() + ".damaged.1"), "<broken");
}

// Texts XML cannot carry are stored as it can, so an independent parser reads the file,
// and what was set is found under the same name again.
TEST_F(Settings, FileIsReadableByAnIndependentParser) {
    const fs::path file = dir_ / "odd.xml";
    tn::SettingsStore s(file);
    s.setString("Key\x01", "Name\xe9", "a\x01]]>\xe9");
    std::string got;
    ASSERT_TRUE(s.getString("Key\x01", "Name\xe9", got));
    EXPECT_EQ(got, "a]]>\xef\xbf\xbd");
    ASSERT_TRUE(s.save());
    const tn::RunResult lint =
        tn::RunProcess("xmllint", {"--noout", file.string()}, std::chrono::seconds(30));
    if (!lint.started) GTEST_SKIP() << "xmllint not usable: " << lint.error;
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    tn::SettingsStore back(file);
    ASSERT_EQ(back.load(), tn::SettingsStore::LoadStatus::Ok);
    ASSERT_TRUE(back.getString("Key", "Name\xef\xbf\xbd", got));
    EXPECT_EQ(got, "a]]>\xef\xbf\xbd");
}

// Nesting is checked before it can exhaust the stack; the limit is the element tree's.
TEST_F(Settings, DeepNestingIsDamage) {
    const fs::path file = dir_ / "deep.xml";
    auto nested = [](int depth) {
        std::string s = "<TarnovalisSettings>";
        for (int i = 0; i < depth; ++i)
            s += "<key name=\"k\">";
        s += "<value name=\"N\" type=\"dword\">7</value>";
        for (int i = 0; i < depth; ++i)
            s += "</key>";
        return s + "</TarnovalisSettings>";
    };
    const struct {
        int depth;
        bool ok;
    } cases[] = {{256, true}, {257, false}, {30000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        fs::remove(file.string() + ".damaged");
        std::ofstream(file) << nested(c.depth);
        tn::SettingsStore s(file);
        std::string error;
        EXPECT_EQ(s.load(&error),
                  c.ok ? tn::SettingsStore::LoadStatus::Ok : tn::SettingsStore::LoadStatus::Damaged);
        EXPECT_EQ(fs::exists(file.string() + ".damaged"), !c.ok);
        if (!c.ok) {
            EXPECT_NE(error.find("nested deeper than 256"), std::string::npos) << error;
        }
    }
}

// A file from a newer program may hold value types and elements we do not know.
TEST_F(Settings, UnknownTypesAreKeptNotTakenForDamage) {
    const fs::path file = dir_ / "newer.xml";
    std::ofstream(file)
        << "<TarnovalisSettings version=\"2\"><key name=\"K\">"
           "<value name=\"Q\" type=\"qword\">1</value><value name=\"D\" type=\"dword\">7</value>"
           "<future/></key></TarnovalisSettings>";
    tn::SettingsStore s(file);
    ASSERT_EQ(s.load(), tn::SettingsStore::LoadStatus::Ok);
    EXPECT_EQ(s.valueType("K", "Q"), tn::SettingsStore::Type::None);
    uint32_t d = 0;
    EXPECT_TRUE(s.getDword("K", "D", d));
    EXPECT_EQ(d, 7u);
    s.setDword("K", "D", 8);
    ASSERT_TRUE(s.save());
    const std::string text = Slurp(file);
    EXPECT_NE(text.find("qword"), std::string::npos);
    EXPECT_NE(text.find("<future"), std::string::npos);
}

// A hand-edited value split by a comment or processing instruction: what is read is what a save
// writes back, and the saved file loads again (it used to be written run together, "66666v3337",
// and the next load moved it aside as damaged).
TEST_F(Settings, ValueSplitByACommentOrInstructionSavesAsItWasRead) {
    for (const char* split : {"<?ml version=\"1.0\"?>", "<!-- note -->"}) {
        SCOPED_TRACE(split);
        const fs::path file = dir_ / "split.xml";
        std::ofstream(file) << "<TarnovalisSettings version=\"1\"><key name=\"Preferences\">"
                               "<value name=\"Import\" type=\"dword\">6666"
                            << split << "6v3337</value><value name=\"S\" type=\"string\">a" << split
                            << "b</value></key></TarnovalisSettings>";
        tn::SettingsStore s(file);
        ASSERT_EQ(s.load(), tn::SettingsStore::LoadStatus::Ok);
        ASSERT_TRUE(s.save());
        tn::SettingsStore again(file);
        ASSERT_EQ(again.load(), tn::SettingsStore::LoadStatus::Ok);
        uint32_t d = 0;
        EXPECT_TRUE(again.getDword("Preferences", "Import", d));
        EXPECT_EQ(d, 6666u);
        EXPECT_FALSE(fs::exists(file.string() + ".damaged"));
    }
}

TEST_F(Settings, FailedSaveKeepsPreviousFile) {
    const fs::path file = dir_ / "launcher.xml";
    tn::SettingsStore s(file);
    s.setDword("K", "V", 1);
    ASSERT_TRUE(s.save());
    const std::string before = Slurp(file);
    s.setDword("K", "V", 2);
    tn::fault::Inject(tn::fault::Op::Rename, 1);
    std::string error;
    EXPECT_FALSE(s.save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Slurp(file), before);
}

} // namespace
