#include "platform/tnlangsel/mlinterface.h"

#include "platform/base/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace tn {
namespace {

TEST(LanguageChooser, OffersTheLanguageFilesAndStoresTheChoice) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("tn_lang_" + std::to_string(::getpid()));
    fs::create_directories(root / "bin");
    fs::create_directories(root / "lang");
    std::ofstream(root / "lang" / "Korean.lng") << "x";
    std::ofstream(root / "lang" / "notes.txt") << "x";
    // The choice is stored under a configuration folder of this test's own, given back after.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);

    CMLInterface ml;
    EXPECT_EQ(ml.Choose("Korean"), 0); // not initialised
    EXPECT_EQ(ml.Init("Tarnovalis", "tncompute", root / "bin" / "tncompute"), 1);
    EXPECT_EQ(ml.Languages(), (std::vector<std::string>{"English", "Korean"}));
    EXPECT_EQ(ml.Chosen(), "English");
    EXPECT_EQ(ml.Choose("Klingon"), 0);
    EXPECT_EQ(ml.Choose("Korean"), 1);
    CMLInterface again;
    again.Init("Tarnovalis", "tncompute", root / "bin" / "tncompute");
    EXPECT_EQ(again.Chosen(), "Korean");
    // A program's own open store takes the choice, so its save at exit keeps it.
    SettingsStore programStore(SettingsStore::DefaultPath("tncompute"));
    programStore.load();
    ml.ShareStore(&programStore);
    EXPECT_EQ(ml.Chosen(), "Korean");
    EXPECT_EQ(ml.Choose("English"), 1);
    EXPECT_EQ(again.Chosen(), "English");
    EXPECT_EQ(programStore.save(), true);
    EXPECT_EQ(again.Chosen(), "English");
    EXPECT_EQ(ml.Release(), 1);
    EXPECT_EQ(ml.Browse(nullptr, nullptr), 0);
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
}

} // namespace
} // namespace tn
