#include "platform/base/updater.h"

#include "platform/base/otheruser_testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace tn {
namespace {

TEST(Updater, StartsOnlyWhenUpdaterAndConfigExist) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("tn_upd_base_" + std::to_string(::getpid()));
    fs::create_directories(root / "bin");
    fs::create_directories(root / "common");
    fs::path program = root / "bin" / "tncompute";
    EXPECT_EQ(RunUpdater(program, "../common/tnupdater", "../common/config.xml"), 0);
    // The stand-in updater records its arguments.
    fs::path updater = root / "common" / "tnupdater";
    fs::path record = root / "args.txt";
    {
        // Written under another name and renamed, so the record appears whole.
        std::ofstream(updater) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".tmp'\nmv '"
                               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(updater, fs::perms::owner_all);
    EXPECT_EQ(RunUpdater(program, "../common/tnupdater", "../common/config.xml"), 0); // no config yet
    std::ofstream(root / "common" / "config.xml") << "<config/>";
    EXPECT_EQ(RunUpdater(program, "../common/tnupdater", "../common/config.xml"), 1);
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        usleep(20000);
    std::ifstream in(record);
    std::string a, b, c;
    std::getline(in, a);
    std::getline(in, b);
    std::getline(in, c);
    EXPECT_EQ(fs::path(a).filename(), "config.xml");
    EXPECT_EQ(b, "-app");
    EXPECT_EQ(c, program.string());
    fs::remove_all(root);
}

TEST(Updater, LaunchUpdaterLooksInTheCommonFolderBesideThePrograms) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("tn_upd_launch_" + std::to_string(::getpid()));
    fs::create_directories(root / "bin");
    fs::create_directories(root / "common");
    fs::path program = root / "bin" / "tnview";
    std::ofstream(root / "common" / "config.xml") << "<config/>";
    EXPECT_EQ(LaunchUpdater(program), 0); // no updater
    fs::path updater = root / "common" / "tnupdater";
    std::ofstream(updater) << "#!/bin/sh\nexit 0\n";
    fs::permissions(updater, fs::perms::owner_all);
    EXPECT_EQ(LaunchUpdater(program), 1);
    fs::remove_all(root);
}

// The updater starts at every launch with the user's rights: another user who could change
// it, its configuration or their folder would run code as the user. Each such change keeps it
// from starting, with a message naming the file; put right, it starts again.
TEST(Updater, NotStartedWhenAnotherUserCouldHaveChangedIt) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("tn_upd_trust_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "common");
    const fs::path program = root / "bin" / "tnview", updater = root / "common" / "tnupdater",
                   config = root / "common" / "config.xml", ran = root / "ran";
    std::ofstream(updater) << "#!/bin/sh\ntouch '" << ran.string() << "'\n";
    fs::permissions(updater, fs::perms::owner_all);
    std::ofstream(config) << "<config/>";
    const fs::perms folderMode = fs::status(root / "common").permissions();
    struct Case {
        const char* what;
        std::function<bool()> plant;
        std::function<void()> undo;
        std::string why;
        bool needsRoot;
    } cases[] = {
        {"the updater writable by every user", [&] { return ::chmod(updater.c_str(), 0777) == 0; },
         [&] { ::chmod(updater.c_str(), 0700); }, "common/tnupdater is writable by every user.", false},
        {"the updater owned by another user",
         [&] { return ::chown(updater.c_str(), test::kOtherUid, test::kOtherUid) == 0; },
         [&] { ::chown(updater.c_str(), ::geteuid(), ::getegid()); },
         "common/tnupdater is owned by user 65534.", true},
        {"the configuration written by another user into a folder every user may write",
         [&] {
             fs::permissions(root / "common", fs::perms::all);
             fs::remove(config);
             const std::string at = config.string();
             return test::AsOtherUser([&] {
                 const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                 return fd >= 0 && ::write(fd, "<config/>", 9) == 9 && ::close(fd) == 0;
             });
         },
         [&] {
             fs::remove(config);
             std::ofstream(config) << "<config/>";
             fs::permissions(root / "common", folderMode);
         },
         "common/tnupdater is in the folder " + (root / "common").string() +
             ", which is writable by every user.",
         true},
        {"the updater a link to a trusted program",
         [&] {
             fs::rename(updater, root / "real");
             fs::create_symlink(root / "real", updater);
             return true;
         },
         [&] {
             fs::remove(updater);
             fs::rename(root / "real", updater);
         },
         "common/tnupdater is a symbolic link.", false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !test::CanActAsOtherUser()) continue;
        ASSERT_TRUE(c.plant());
        std::string refused;
        EXPECT_EQ(LaunchUpdater(program, &refused), 0);
        EXPECT_NE(refused.find("The updater " + updater.string() + " is not started: "), std::string::npos)
            << refused;
        EXPECT_NE(refused.find(c.why), std::string::npos) << refused;
        c.undo();
    }
    usleep(200000);
    EXPECT_FALSE(fs::exists(ran)) << "a refused updater ran";
    std::string refused;
    EXPECT_EQ(LaunchUpdater(program, &refused), 1) << refused;
    for (int i = 0; i < 500 && !fs::exists(ran); ++i)
        usleep(20000);
    EXPECT_TRUE(fs::exists(ran));
    fs::remove_all(root);
}

} // namespace
} // namespace tn
