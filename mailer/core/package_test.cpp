// Dump packages read back by unzip and zipinfo; the system report by Python's configparser.
#include "mailer/core/package.h"
#include "mailer/core/sysreport.h"

#include "platform/base/process.h"
#include "platform/base/victim_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace tn::mailer {
namespace {

namespace fs = std::filesystem;

struct Packages : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_package_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // The entry names as zipinfo lists them, after unzip -t found the archive sound.
    static std::string Entries(const fs::path& zip) {
        tn::RunResult test = tn::RunProcess("unzip", {"-t", zip.string()}, std::chrono::seconds(30));
        EXPECT_EQ(test.exitCode, 0) << test.out << test.err;
        tn::RunResult list = tn::RunProcess("zipinfo", {"-1", zip.string()}, std::chrono::seconds(30));
        EXPECT_EQ(list.exitCode, 0) << list.err;
        return list.out;
    }
};

TEST(PackageName, UtcTimeWithoutLeadingZerosInTheDate) {
    EXPECT_EQ(PackageName(1362474247), "dump-2013-3-5 090407"); // 5 March 2013 09:04:07 UTC
    EXPECT_EQ(PackageName(1702339199), "dump-2023-12-11 235959");
}

TEST_F(Packages, ListPackageEntriesInOrder) {
    Write("tnsetup.dmp", std::string(70000, 'd'));
    Write("tnsetup.txt", "clicked Save");
    Write("tnview001.dmp", "second dump");
    const fs::path info = Write("fresh-sysinfo", "[System]\n");
    const fs::path mail = Write("fresh-mail", "me@example.org");
    fs::path package;
    std::string why;
    ASSERT_TRUE(BuildListPackage(dir, {"tnsetup.dmp", "tnview001.dmp"}, {info, mail}, 1362474247, package, &why)) << why;
    EXPECT_EQ(package, dir / "dump-2013-3-5 090407.zip");
    EXPECT_EQ(Entries(package), "sysinfo.nfo\nUserEMail.txt\ntnsetup.txt\ntnsetup.dmp\ntnview001.dmp\n");
    tn::RunResult methods = tn::RunProcess("zipinfo", {"-v", package.string()}, std::chrono::seconds(30));
    EXPECT_NE(methods.out.find("compression method:                             deflated"), std::string::npos);

    // Without the extras only the dumps go in, even though files of those names lie there.
    Write("sysinfo.nfo", "old");
    Write("UserEMail.txt", "old@example.org");
    ASSERT_TRUE(BuildListPackage(dir, {"tnview001.dmp"}, {}, 1362474248, package));
    EXPECT_EQ(Entries(package), "tnview001.dmp\n");
}

TEST_F(Packages, DumpPackageBesideTheDump) {
    const fs::path dump = Write("T001.dmp", "dump");
    Write("T001.txt", "what I did");
    ASSERT_TRUE(BuildDumpPackage(dir / "T001.zip", dir / "T001.txt", dump, {}));
    EXPECT_EQ(Entries(dir / "T001.zip"), "T001.txt\nT001.dmp\n");
    fs::remove(dir / "T001.txt");
    const fs::path info = Write("info", "[System]\n");
    ASSERT_TRUE(BuildDumpPackage(dir / "T001.zip", dir / "T001.txt", dump, info));
    EXPECT_EQ(Entries(dir / "T001.zip"), "sysinfo.nfo\nT001.dmp\n");
}

TEST_F(Packages, FailuresLeaveNoArchive) {
    std::string why;
    EXPECT_EQ(CZipPackage::Create(dir / "no-folder" / "x.zip", &why), nullptr);
    EXPECT_FALSE(why.empty());
    // A dump that has gone: nothing worth sending, so no package.
    EXPECT_FALSE(BuildDumpPackage(dir / "gone.zip", dir / "gone.txt", dir / "gone.dmp", {}, &why));
    EXPECT_FALSE(fs::exists(dir / "gone.zip"));
    auto empty = CZipPackage::Create(dir / "empty.zip");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->Add(dir, "folder"));
    EXPECT_FALSE(empty->Close());
    EXPECT_FALSE(fs::exists(dir / "empty.zip"));
}

TEST_F(Packages, SystemReportReadsAsIni) {
    ASSERT_TRUE(ExportSystemInfo(dir / "sysinfo.nfo"));
    const char* check = R"(
import configparser, sys
c = configparser.RawConfigParser(strict=True)
c.read(sys.argv[1], encoding='utf-8')
assert c.get('System', 'OS Name') == 'Linux', c.sections()
assert int(c.get('Memory', 'Total Physical Memory KiB')) > 0
assert c.has_section('Processor 0')
disks = [s for s in c.sections() if s.startswith('File System ')]
assert disks and all(int(c.get(s, 'Size KiB')) > 0 for s in disks), disks
print('ok')
)";
    tn::RunResult r = tn::RunProcess("/usr/bin/python3", {"-c", check, (dir / "sysinfo.nfo").string()}, std::chrono::seconds(30));
    EXPECT_EQ(r.out, "ok\n") << r.err;
}

// A crash dump holds a program's memory, registers and command line: under the usual umask
// (022), nothing the mailer makes of it may be read by another user.
TEST_F(Packages, DumpFolderPackagesAndDescriptionsAreTheUsersAlone) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as a plain user";
    const fs::path home = dir / "home", dumps = home / "Documents/Tarnovalis", older = home / "older";
    fs::create_directories(home);
    ASSERT_EQ(::chown(home.c_str(), victim->uid, victim->gid), 0);
    ASSERT_TRUE(tn::test::AsUser(*victim, [&] {
        const auto write = [](const fs::path& p, const char* text, mode_t mode) {
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
            const bool ok = fd >= 0 && ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text));
            return fd >= 0 && ::close(fd) == 0 && ok;
        };
        // An older folder others could enter, with the files of an older package.
        if (::mkdir(older.c_str(), 0755) != 0 || !write(older / "T001.zip", "old", 0644) ||
            !write(older / "T001.txt", "old", 0644) || !write(older / "T001.dmp", "dump", 0600))
            return false;
        fs::path package;
        return MakePrivateFolder(dumps) && MakePrivateFolder(older) && write(dumps / "T002.dmp", "dump", 0600) &&
               WritePrivateFile(dumps / "T002.txt", "clicked Save", 12) && ExportSystemInfo(home / "sysinfo.nfo") &&
               BuildListPackage(dumps, {"T002.dmp"}, {home / "sysinfo.nfo", {}}, 1362474247, package) &&
               WritePrivateFile(older / "T001.txt", "what I did", 10) &&
               BuildDumpPackage(older / "T001.zip", older / "T001.txt", older / "T001.dmp", home / "sysinfo.nfo");
    })); // its umask is 022
    const auto mode = [](const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
    };
    for (const fs::path& folder : {dumps, older})
        EXPECT_EQ(mode(folder), 0700u) << folder;
    for (const fs::path& file : {dumps / "T002.txt", dumps / "dump-2013-3-5 090407.zip", home / "sysinfo.nfo",
                                 older / "T001.txt", older / "T001.zip"})
        EXPECT_EQ(mode(file), 0600u) << file;
    EXPECT_EQ(Entries(older / "T001.zip"), "sysinfo.nfo\nT001.txt\nT001.dmp\n");
    // What another user sees: not even the folder's names.
    EXPECT_TRUE(tn::test::AsUser(tn::test::OtherUser(), [&] {
        return ::open((home / "sysinfo.nfo").c_str(), O_RDONLY) < 0 && errno == EACCES &&
               ::open(dumps.c_str(), O_RDONLY | O_DIRECTORY) < 0 && errno == EACCES;
    }));
}

// In a folder others may write, another user's links decide nothing: a link on the way to the
// dump folder or to a package is refused, and one at a package's name is never written through.
TEST_F(Packages, AnotherUsersLinksAreNotFollowed) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    const fs::path team = dir / "team", theirs = team / "theirs", secret = dir / "secret";
    fs::create_directories(team);
    ASSERT_EQ(::chmod(team.c_str(), 0777), 0); // a team folder, not sticky
    ASSERT_EQ(::chown(dir.c_str(), victim->uid, victim->gid), 0);
    ASSERT_TRUE(tn::test::AsUser(*victim, [&] {
        const int fd = ::open(secret.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        return fd >= 0 && ::write(fd, "key", 3) == 3 && ::close(fd) == 0 && ::mkdir((team / "mine").c_str(), 0700) == 0;
    }));
    ASSERT_TRUE(tn::test::AsUser(tn::test::OtherUser(), [&] {
        return ::mkdir(theirs.c_str(), 0777) == 0 && ::chmod(theirs.c_str(), 0777) == 0 &&
               ::symlink(theirs.c_str(), (team / "dumps").c_str()) == 0 &&
               ::symlink(secret.c_str(), (team / "T001.zip").c_str()) == 0;
    }));
    ASSERT_TRUE(tn::test::AsUser(*victim, [&] {
        const fs::path dump = team / "mine" / "T001.dmp";
        const int fd = ::open(dump.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || ::write(fd, "dump", 4) != 4 || ::close(fd) != 0) return false;
        std::string why;
        const struct {
            const char* what;
            bool refused;
        } cases[] = {
            {"dump folder through a link", !MakePrivateFolder(team / "dumps" / "Tarnovalis", &why)},
            {"package through a link", !BuildDumpPackage(team / "dumps" / "T001.zip", {}, dump, {}, &why)},
            {"package at a link", !BuildDumpPackage(team / "T001.zip", {}, dump, {}, &why) &&
                                      why.find("symbolic link") != std::string::npos},
        };
        bool all = true;
        for (const auto& c : cases)
            if (!c.refused) all = false, std::fprintf(stderr, "not refused: %s\n", c.what); // in the child
        return all;
    }));
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_TRUE(fs::is_symlink(team / "T001.zip"));
    std::ifstream in(secret);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "key");
}

} // namespace
} // namespace tn::mailer
