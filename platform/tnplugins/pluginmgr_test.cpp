#include "platform/tnplugins/pluginmgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct PluginFolder : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_plugins_" + std::to_string(::getpid())) / "Plugins";
    void SetUp() override {
        fs::remove_all(dir.parent_path());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir.parent_path()); }
    void Copy(const char* name) { fs::copy_file(TN_TEST_PLUGIN, dir / name); }
};

TEST_F(PluginFolder, LoadsThePluginsOfTheFolderAndListsThemByKind) {
    Copy("b_fem.so");
    Copy("a_fem.so");
    std::ofstream(dir / "broken.so") << "not a library";
    std::ofstream(dir / "readme.txt") << "ignored";
    CTQPluginMgr mgr;
    EXPECT_EQ(mgr.Initialize(dir.string()), 2);
    std::vector<CTQPluginItem*> fem = mgr.GetItems(TQPLUGIN_KIND_FEM);
    ASSERT_EQ(fem.size(), 2u);
    EXPECT_EQ(fs::path(fem[0]->GetPath()).filename(), "a_fem.so"); // name order
    EXPECT_EQ(fem[0]->GetName(), "Sample FEM export");
    std::string value;
    EXPECT_TRUE(fem[0]->GetParam("Extension", value));
    EXPECT_EQ(value, "fem");
    EXPECT_FALSE(fem[0]->GetParam("extension", value));
    auto answer = reinterpret_cast<int (*)()>(fem[0]->Symbol("SampleFem_Answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(mgr.GetItems(1).empty());
    int pos = 0, seen = 0;
    while (mgr.GetNextItem(TQPLUGIN_KIND_FEM, pos))
        ++seen;
    EXPECT_EQ(seen, 2);
    mgr.RemoveAll();
    EXPECT_EQ(mgr.GetCount(), 0);
}

TEST_F(PluginFolder, RefusesRelativeFoldersAndFilesOthersMayChange) {
    Copy("fem.so");
    fs::permissions(dir / "fem.so", fs::perms::others_write, fs::perm_options::add);
    CTQPluginMgr mgr;
    EXPECT_EQ(mgr.Initialize(dir.string()), 0);
    fs::permissions(dir / "fem.so", fs::perms::others_write, fs::perm_options::remove);
    EXPECT_EQ(mgr.Initialize(dir.string()), 1);
    EXPECT_EQ(mgr.Initialize("Plugins"), 0); // never relative to the current folder
    EXPECT_EQ(mgr.GetCount(), 0);
    EXPECT_EQ(mgr.Initialize((dir / "missing").string()), 0);
}

} // namespace

namespace {

TEST_F(PluginFolder, OneNamedLibraryIsLoadedFromTheFolderAlone) {
    Copy("libsample.so");
    std::string why;
    auto lib = LoadNamedLibrary(dir.string(), "libsample.so", &why);
    ASSERT_NE(lib, nullptr) << why;
    auto answer = reinterpret_cast<int (*)()>(lib->Symbol("SampleFem_Answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib->Symbol("NoSuchEntry"), nullptr);

    struct Case {
        std::string folder, name;
    } const refused[] = {
        {"Plugins", "libsample.so"},          // relative: never the current folder
        {dir.string(), "../Plugins/libsample.so"},
        {dir.string(), "libmissing.so"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(LoadNamedLibrary(c.folder, c.name, &why), nullptr) << c.folder << " " << c.name;
    fs::permissions(dir / "libsample.so", fs::perms::group_write, fs::perm_options::add);
    EXPECT_EQ(LoadNamedLibrary(dir.string(), "libsample.so", &why), nullptr);
    EXPECT_NE(why.find("writable by others"), std::string::npos) << why;
}

} // namespace
