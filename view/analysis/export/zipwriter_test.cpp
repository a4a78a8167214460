// Argument and state errors of the export archive writer; the bytes of good archives are
// checked against outside readers by zipwriter_check.py.
#include "view/analysis/export/zipwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace tn::view;

namespace {

struct ZipFolder {
    fs::path dir = fs::temp_directory_path() / ("zipw_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ZipFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "a.txt") << "abc";
    }
    ~ZipFolder() { fs::remove_all(dir); }
    std::string operator/(const char* name) const { return (dir / name).string(); }
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(ZipWriter, RejectedMembersReturnTheirCodeAndLeaveTheArchiveUsable) {
    ZipFolder f;
    HZIP zip = CreateZip(f / "out.tqres");
    ASSERT_NE(zip, nullptr);
    const std::string a = f / "a.txt";
    struct Case {
        std::string name, source;
        int code;
    } cases[] = {
        {"", a, ZR_ARGS},                          // empty name
        {"x.txt", "", ZR_ARGS},                    // empty source path
        {std::string("bad\xff.txt"), a, ZR_ARGS},  // not UTF-8
        {std::string(519, 'n'), a, ZR_ARGS},       // longer than the name field allows
        {"missing.txt", f / "nope", ZR_NOFILE},    // source does not exist
        {"folder", f.dir.string(), ZR_NOTINITED},  // not a regular file
        {"a.txt", a, ZR_OK},
        {"a.txt", a, ZR_ARGS},                     // the same member twice
        {"b.txt", a, ZR_OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZipAdd(zip, c.name, c.source), c.code) << c.name.substr(0, 20);
        EXPECT_EQ(GetLastZipError(), c.code);
    }
    EXPECT_EQ(CloseZip(zip), ZR_OK);
    EXPECT_TRUE(fs::is_regular_file(f / "out.tqres"));
}

TEST(ZipWriter, BadHandlesAndFoldersAreRefused) {
    ZipFolder f;
    EXPECT_EQ(CreateZip(f / "no/such/folder/out.tqres"), nullptr);
    EXPECT_EQ(GetLastZipError(), ZR_NOFILE);
    EXPECT_EQ(CreateZip(f.dir.string()), nullptr); // a folder is in the way
    EXPECT_EQ(GetLastZipError(), ZR_NOFILE);
    EXPECT_EQ(CreateZip(""), nullptr);
    EXPECT_EQ(GetLastZipError(), ZR_ARGS);
    EXPECT_EQ(ZipAdd(nullptr, "a.txt", f / "a.txt"), ZR_ARGS);
    EXPECT_EQ(CloseZip(nullptr), ZR_ARGS);
}

TEST(ZipWriter, NothingReachesTheTargetBeforeClose) {
    ZipFolder f;
    const std::string target = f / "out.tqres";
    std::ofstream(target) << "old export";
    HZIP zip = CreateZip(target);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipAdd(zip, "a.txt", f / "a.txt"), ZR_OK);
    EXPECT_EQ(ReadAll(target), "old export");
    fs::remove(f / "a.txt"); // the member was taken when it was added
    EXPECT_EQ(DiscardZip(zip), ZR_OK);
    EXPECT_EQ(ReadAll(target), "old export");

    std::ofstream(f / "a.txt") << "abc";
    zip = CreateZip(target);
    ASSERT_EQ(ZipAdd(zip, "a.txt", f / "a.txt"), ZR_OK);
    fs::remove(f / "a.txt");
    EXPECT_EQ(CloseZip(zip), ZR_OK);
    EXPECT_EQ(ReadAll(target).substr(0, 2), "PK");
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), fs::directory_iterator{}), 1); // no temporary left
}
