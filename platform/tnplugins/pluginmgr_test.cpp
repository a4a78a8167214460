#include "platform/tnplugins/pluginmgr.h"

#include "platform/base/otheruser_testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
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

// What another user can do to the folder, and what is refused, named in a message: a library
// of theirs, a library others may change, a link to a trusted library, a folder others may
// write (all of it refused, the user's own library too), and a linked folder.
TEST_F(PluginFolder, RefusesWhatAnotherUserCouldHaveChanged) {
    Copy("mine.so");
    const std::string mine = (dir / "mine.so").string();
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::function<void()> undo;
        std::string refused;
        int loads; // the user's own library loads beside what is refused
        bool needsRoot;
    } cases[] = {
        {"a file owned by another user",
         [&] {
             Copy("theirs.so");
             ASSERT_EQ(::chown((dir / "theirs.so").c_str(), tn::test::kOtherUid, tn::test::kOtherUid), 0);
         },
         [&] { fs::remove(dir / "theirs.so"); },
         "Plug-in " + (dir / "theirs.so").string() + " is not loaded: owned by user 65534.", 1, true},
        {"a file others may write",
         [&] { fs::permissions(mine, fs::perms::others_write, fs::perm_options::add); },
         [&] { fs::permissions(mine, fs::perms::others_write, fs::perm_options::remove); },
         "Plug-in " + mine + " is not loaded: writable by every user.", 0, false},
        {"a link to a trusted library", [&] { fs::create_symlink(TN_TEST_PLUGIN, dir / "linked.so"); },
         [&] { fs::remove(dir / "linked.so"); },
         "Plug-in " + (dir / "linked.so").string() + " is not loaded: a symbolic link.", 1, false},
        {"a folder every user may write",
         [&] {
             fs::permissions(dir, fs::perms::all);
             // The other user puts a library in; the user's own is not loaded either.
             const std::string lib = TN_TEST_PLUGIN, at = (dir / "evil.so").string();
             ASSERT_TRUE(tn::test::AsOtherUser([&] {
                 const int in = ::open(lib.c_str(), O_RDONLY),
                           out = ::open(at.c_str(), O_WRONLY | O_CREAT, 0755);
                 char buf[65536];
                 ssize_t n = 0;
                 while (in >= 0 && out >= 0 && (n = ::read(in, buf, sizeof buf)) > 0)
                     if (::write(out, buf, std::size_t(n)) != n) return false;
                 return in >= 0 && out >= 0 && n == 0;
             }));
         },
         [&] {
             fs::remove(dir / "evil.so");
             fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
         },
         "Plug-in folder " + dir.string() + " is not loaded: writable by every user.", 0, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !tn::test::CanActAsOtherUser()) continue;
        c.plant();
        CTQPluginMgr mgr;
        EXPECT_EQ(mgr.Initialize(dir.string()), c.loads);
        ASSERT_EQ(mgr.Refused().size(), 1u);
        EXPECT_EQ(mgr.Refused()[0], c.refused);
        for (CTQPluginItem* item : mgr.GetItems(TQPLUGIN_KIND_FEM))
            EXPECT_EQ(item->GetPath(), mine);
        c.undo();
    }
    // A linked plug-in folder is refused; a relative or missing one loads nothing and says nothing.
    fs::create_directory_symlink(dir, dir.parent_path() / "Linked");
    CTQPluginMgr mgr;
    EXPECT_EQ(mgr.Initialize((dir.parent_path() / "Linked").string()), 0);
    ASSERT_EQ(mgr.Refused().size(), 1u);
    EXPECT_NE(mgr.Refused()[0].find("a symbolic link"), std::string::npos);
    EXPECT_EQ(mgr.Initialize("Plugins"), 0); // never relative to the current folder
    EXPECT_EQ(mgr.Initialize((dir / "missing").string()), 0);
    EXPECT_TRUE(mgr.Refused().empty());
    EXPECT_EQ(mgr.Initialize(dir.string() + "/"), 1);
}

// Loading goes through the descriptor that was checked: each of two libraries loaded in turn,
// with the manager reloaded between, is the library of its own file.
TEST_F(PluginFolder, EachLoadIsTheFileThatWasChecked) {
    Copy("a.so");
    CTQPluginMgr mgr;
    ASSERT_EQ(mgr.Initialize(dir.string()), 1);
    Copy("b.so");
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(mgr.Initialize(dir.string()), 2);
        std::vector<CTQPluginItem*> items = mgr.GetItems(TQPLUGIN_KIND_FEM);
        EXPECT_NE(items[0]->Symbol("SampleFem_Answer"), items[1]->Symbol("SampleFem_Answer"))
            << "both items are one library";
    }
}

} // namespace
