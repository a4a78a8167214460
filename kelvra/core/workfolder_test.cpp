#include "kelvra/core/workfolder.h"

#include "platform/base/fileio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(WorkFolder, PrivateFoldersDeletedWithoutFollowingLinks) {
    tn::PrivateTempDir tmp("kelvratmp");
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const std::string a = kelvra::MakeWorkFolder(), b = kelvra::MakeWorkFolder();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.back(), '/');
    EXPECT_EQ(fs::path(a).parent_path().parent_path(), tmp.path() / "Kelvra");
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
    // Only folders directly in the Kelvra folder.
    EXPECT_FALSE(kelvra::DeleteWorkFolder(outside.string()));
    EXPECT_FALSE(kelvra::DeleteWorkFolder(""));
    EXPECT_FALSE(kelvra::DeleteWorkFolder((tmp.path() / "Kelvra").string()));
    EXPECT_TRUE(fs::exists(outside / "precious"));
    // A Kelvra that is a link (planted by someone) is refused.
    fs::remove_all(tmp.path() / "Kelvra");
    fs::create_directory_symlink(outside, tmp.path() / "Kelvra");
    EXPECT_EQ(kelvra::MakeWorkFolder(), "");
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}
