#include "platform/base/updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

} // namespace
} // namespace tn
