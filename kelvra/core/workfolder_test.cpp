#include "kelvra/core/workfolder.h"

#include "platform/base/fileio.h"
#include "platform/base/victim_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// TMPDIR for the scope of a test.
class TempBase {
public:
    explicit TempBase(const fs::path& folder) {
        const char* old = std::getenv("TMPDIR");
        had_ = old != nullptr;
        saved_ = old ? old : "";
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempBase() {
        if (had_)
            ::setenv("TMPDIR", saved_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    bool had_ = false;
    std::string saved_;
};

} // namespace

TEST(WorkFolder, PrivateFoldersDeletedWithoutFollowingLinks) {
    tn::PrivateTempDir tmp("kelvratmp");
    const TempBase base(tmp.path());
    const std::string a = kelvra::MakeWorkFolder(), b = kelvra::MakeWorkFolder();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.back(), '/');
    EXPECT_EQ(fs::path(a).parent_path().parent_path(), tmp.path());
    EXPECT_EQ(fs::path(a).parent_path().filename().string().rfind("Kelvra-", 0), 0u) << a;
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Content, a sub-folder and a link to a folder outside, whose files must survive.
    const fs::path outside = tmp.path() / "keep";
    fs::create_directories(outside);
    std::ofstream(outside / "precious") << "x";
    std::ofstream(fs::path(a) / "input.kmf") << "x";
    fs::create_directories(fs::path(a) / "temp");
    std::ofstream(fs::path(a) / "temp" / "dg.out") << "x";
    fs::create_directory_symlink(outside, fs::path(a) / "link");
    EXPECT_TRUE(kelvra::DeleteWorkFolder(a));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(outside / "precious"));
    EXPECT_TRUE(fs::exists(b));
    // Only work folders directly in the temporary folder: not another folder, not one by the
    // same name elsewhere, not a link named like one.
    const fs::path nested = outside / fs::path(b).parent_path().filename();
    fs::create_directories(nested);
    const fs::path named = tmp.path() / "Kelvra-linked";
    fs::create_directory_symlink(outside, named);
    for (const std::string& refused : {outside.string(), std::string(), tmp.path().string(), nested.string(),
                                       named.string(), (tmp.path() / "Kelvra").string()})
        EXPECT_FALSE(kelvra::DeleteWorkFolder(refused)) << refused;
    EXPECT_TRUE(fs::exists(outside / "precious"));
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_TRUE(kelvra::DeleteWorkFolder(b));
}

// In a temporary folder all users share, what another user made there first (a folder by the
// module's old fixed name, or many of its own) never shuts this user out.
TEST(WorkFolder, AnotherUsersFoldersInTheSharedTemporaryFolderDoNotStopAUser) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    tn::PrivateTempDir dir("kelvratmp");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path shared = dir.path() / "tmp";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0); // as /tmp
    const TempBase base(shared);
    ASSERT_TRUE(tn::test::AsUser(tn::test::OtherUser(), [&] {
        return ::mkdir((shared / "Kelvra").c_str(), 0700) == 0 && !kelvra::MakeWorkFolder().empty();
    }));
    ASSERT_TRUE(tn::test::AsUser(*victim, [&] {
        const std::string mine = kelvra::MakeWorkFolder();
        struct stat st {};
        const bool made = !mine.empty() && ::lstat(mine.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                          st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700;
        std::ofstream(mine + "input.kmf") << "x";
        // Another user's work folder is never this user's to delete.
        for (const fs::directory_entry& e : fs::directory_iterator(shared))
            if (e.path().filename() != fs::path(mine).parent_path().filename() && kelvra::DeleteWorkFolder(e.path().string()))
                return false;
        return made && kelvra::DeleteWorkFolder(mine);
    }));
    EXPECT_TRUE(fs::is_directory(shared / "Kelvra"));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2);
}

// A link another user put on the way to the temporary folder is not followed: the work folder
// would land in a folder of theirs, where they could swap it for one of their own.
TEST(WorkFolder, AnotherUsersLinkOnTheWayIsRefused) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    tn::PrivateTempDir dir("kelvratmp");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path shared = dir.path() / "tmp", theirs = shared / "theirs", link = shared / "scratch";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_TRUE(tn::test::AsUser(tn::test::OtherUser(), [&] {
        return ::mkdir(theirs.c_str(), 0777) == 0 && ::mkdir((theirs / "deeper").c_str(), 0777) == 0 &&
               ::chmod(theirs.c_str(), 0777) == 0 && ::chmod((theirs / "deeper").c_str(), 0777) == 0 &&
               ::symlink(theirs.c_str(), link.c_str()) == 0;
    }));
    for (const fs::path& base : {link, link / "deeper"}) {
        const TempBase tmp(base);
        ASSERT_TRUE(tn::test::AsUser(*victim, [&] {
            std::string why;
            return kelvra::MakeWorkFolder(&why).empty() && why.find("symbolic link") != std::string::npos;
        })) << base;
    }
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(theirs))
        EXPECT_EQ(e.path(), theirs / "deeper");
}
