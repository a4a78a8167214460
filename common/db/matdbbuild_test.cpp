#include "common/db/matdbbuild.h"

#include "common/db/archive.h"
#include "common/db/newkeys.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

class MatDbBuild : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_matdbbuild_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        key_ = tn::db::InstallationDatabaseKey();
        ASSERT_FALSE(key_.empty()) << "installation data (tnmatdb.conf) missing";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The NM_NAME values of kind 9's companion table, read through the access layer.
    static int CountRows(const fs::path& file, int kind) {
        std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(file));
        if (!c) return -1;
        CArchiveQuery q;
        q.Format(kind);
        std::unique_ptr<CArchiveRecordSet> rs(c->OpenRecordSet(&q));
        return rs ? static_cast<int>(rs->GetRecordCount()) : -1;
    }

    fs::path dir_;
    std::string key_;
};

const char* const kSchema = "CREATE TABLE TB_NMS (NMS_ID INTEGER PRIMARY KEY, NMS_NAME TEXT);\n"
                            "-- a comment; with a semicolon\n"
                            "INSERT INTO TB_NMS VALUES (1, 'Commercial Name');\n";

} // namespace

TEST_F(MatDbBuild, BuildsAnEncipheredFileTheAccessLayerReads) {
    const fs::path out = dir_ / "a.tdb";
    std::string error;
    ASSERT_TRUE(tn::db::BuildMaterialDatabase({Write("s.sql", kSchema), Write("m.sql", "INSERT INTO TB_NMS VALUES (2, 'EN');")},
                                              out, key_, &error))
        << error;
    EXPECT_EQ(CountRows(out, 9), 2);
    const std::string bytes = Read(out);
    ASSERT_GE(bytes.size(), 4096u);
    EXPECT_NE(bytes.compare(0, 15, "SQLite format 3"), 0) << "written plain";
    EXPECT_EQ(bytes.find("Commercial Name"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "a.tdb.building"));

    const fs::path plain = dir_ / "plain.db";
    ASSERT_TRUE(tn::db::DecipherMaterialDatabase(out, plain, key_, &error)) << error;
    const std::string clear = Read(plain);
    EXPECT_EQ(clear.compare(0, 15, "SQLite format 3"), 0);
    EXPECT_NE(clear.find("Commercial Name"), std::string::npos);
    EXPECT_FALSE(tn::db::DecipherMaterialDatabase(out, dir_ / "wrong.db", key_ + "x", &error));
    EXPECT_FALSE(fs::exists(dir_ / "wrong.db"));
}

TEST_F(MatDbBuild, AFailedBuildLeavesTheOldFileAndNoLeftovers) {
    const fs::path out = dir_ / "a.tdb";
    std::string error;
    ASSERT_TRUE(tn::db::BuildMaterialDatabase({Write("s.sql", kSchema)}, out, key_, &error)) << error;
    const std::string before = Read(out);

    struct Case {
        const char* what;
        std::vector<fs::path> files;
        const char* message;
    } cases[] = {
        {"statement rejected", {Write("bad.sql", std::string(kSchema) + "INSERT INTO TB_NMS VALUES (1, 'dup');")},
         "statement 3 failed"},
        {"missing file", {dir_ / "none.sql"}, "cannot read"},
        {"no statements", {Write("empty.sql", "-- nothing\n")}, "no statements"},
        {"foreign key broken",
         {Write("fk.sql", "CREATE TABLE P (ID INTEGER PRIMARY KEY); CREATE TABLE C (PID INTEGER REFERENCES P (ID));"
                          "INSERT INTO C VALUES (7);")},
         "foreign key check failed"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(tn::db::BuildMaterialDatabase(c.files, out, key_, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(Read(out), before) << c.what;
        EXPECT_FALSE(fs::exists(dir_ / "a.tdb.building")) << c.what;
        EXPECT_FALSE(fs::exists(dir_ / "a.tdb.building-journal")) << c.what;
    }
    EXPECT_EQ(CountRows(out, 9), 1);
}

TEST_F(MatDbBuild, NewKeyIsTheLargestKeyAndAFailedReadGivesNone) {
    std::string error;
    const fs::path broken = dir_ / "broken.tdb", file = dir_ / "keys.tdb";
    ASSERT_TRUE(tn::db::BuildMaterialDatabase({Write("s.sql", kSchema)}, broken, key_, &error)) << error;
    ASSERT_TRUE(tn::db::BuildMaterialDatabase(
        {Write("k.sql", "CREATE TABLE TB_MAT (MAT_ID INTEGER PRIMARY KEY AUTOINCREMENT, MDB_ID INTEGER);"
                        "CREATE TABLE TB_HTC (HTC_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                        "INSERT INTO TB_MAT VALUES (3, 1), (7, 1);")},
        file, key_, &error))
        << error;
    {
        // No TB_MAT at all: the read fails, and that must not read as "key 1".
        std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(broken));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(tn::db::LargestMaterialKey(*c), std::nullopt);
        EXPECT_EQ(tn::db::LargestHtcKey(*c), std::nullopt);
    }
    std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(file));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(tn::db::LargestMaterialKey(*c), 7);
    EXPECT_EQ(tn::db::LargestHtcKey(*c), 1); // an empty table
    // Deleting the largest row does not hand its key out again.
    CArchiveQuery del, ins;
    del.Format(45, 7);
    ASSERT_TRUE(c->Execute(&del));
    ins.Format(64, 1);
    ASSERT_TRUE(c->Execute(&ins));
    EXPECT_EQ(tn::db::LargestMaterialKey(*c), 8);
}
