// Dump packages read back by unzip and zipinfo; the system report by Python's configparser.
#include "mailer/core/package.h"
#include "mailer/core/sysreport.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace
} // namespace tn::mailer
