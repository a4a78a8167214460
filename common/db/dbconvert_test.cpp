#include "common/db/dbconvert.h"

#include "common/db/aracrypt.h"
#include "common/db/archive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace tn::db;
namespace fs = std::filesystem;

namespace {

std::string InstallationKey() {
    std::size_t length = 0;
    GetDatabaseKey(nullptr, length);
    std::string key(length + 1, '\0');
    GetDatabaseKey(key.data(), length);
    key.resize(length);
    return key;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LegacyConversion : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_dbconvert_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tools");
        old_ = dir_ / "legacy.mdb";
        std::ofstream(old_) << "stands for an Access file; the stand-in tools ignore it";
        tools_.toolDir = dir_ / "tools";
        tools_.timeout = std::chrono::seconds(20);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Stand-ins for mdbtools that check their arguments, log them with the folder they run
    // in, and print what mdbtools prints for a small materials database.
    void WriteTool(const char* name, const std::string& body) {
        const fs::path file = tools_.toolDir / name;
        std::ofstream(file) << "#!/bin/sh\n"
                            << "echo \"" << name << " $* | $(stat -c %a .)\" >> '"
                            << (dir_ / "args.log").string() << "'\n"
                            << body;
        fs::permissions(file, fs::perms::owner_all);
    }
    void WriteMdbTools() {
        WriteTool("mdb-schema",
                  "[ \"$1\" = --no-relations ] && [ \"$3\" = sqlite ] || exit 3\n"
                  "cat <<'SQL'\n"
                  "-- ----------------------------------------------------------\n"
                  "-- MDB Tools - A library for reading MS Access database files\n"
                  "CREATE TABLE `TB_USR`\n (\n\t`USR_NAME`\t\tvarchar,\n\t`USR_PWD`\t\tvarchar,\n"
                  "\t`USR_MEMO`\t\tvarchar\n);\n\n"
                  "CREATE TABLE `TB_NMS`\n (\n\t`NMS_ID`\t\tINTEGER,\n\t`NMS_NAME`\t\tvarchar\n);\n"
                  "SQL\n");
        WriteTool("mdb-tables", "[ \"$1\" = -1 ] || exit 3\nprintf 'TB_USR\\nTB_NMS\\n'\n");
        WriteTool("mdb-export",
                  "[ \"$1\" = -I ] && [ \"$2\" = sqlite ] || exit 3\n"
                  "for last; do :; done\n"
                  "case \"$last\" in\n"
                  "TB_USR) printf \"INSERT INTO \\`TB_USR\\` (\\`USR_NAME\\`, \\`USR_PWD\\`, \\`USR_MEMO\\`) "
                  "VALUES ('owner','pw''1','line one\\nline two');\\n\" ;;\n"
                  "TB_NMS) printf \"INSERT INTO \\`TB_NMS\\` (\\`NMS_ID\\`, \\`NMS_NAME\\`) VALUES "
                  "(1,'English');\\n"
                  "INSERT INTO \\`TB_NMS\\` (\\`NMS_ID\\`, \\`NMS_NAME\\`) VALUES (2,'Korean');\\n\" ;;\n"
                  "*) exit 4 ;;\nesac\n");
    }

    fs::path dir_, old_;
    LegacyToolOptions tools_;
};

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (char16_t u : text)
        bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
    return bytes;
}

} // namespace

TEST_F(LegacyConversion, StatementFileIsReadAsUtf16Lines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"byte-order mark",
         "\xFF\xFE" + Utf16(u"SELECT 1;\nSELECT '\u00e9';\n"),
         {"SELECT 1;", "SELECT '\xC3\xA9';"}},
        {"no mark, CRLF", Utf16(u"A\r\nB"), {"A\r", "B"}},
        {"odd byte count", Utf16(u"AB\nCD") + "X", {"AB", "CD"}},
        {"empty lines", Utf16(u"\n\nA\n\r\n\nB\n"), {"A", "B"}},
        {"only empty lines", Utf16(u"\n\r\n\n"), {}},
    };
    for (const Case& c : cases) {
        WriteBytes(dir_ / "s.sql", c.bytes);
        EXPECT_EQ(ReadStatementFile(dir_ / "s.sql"), c.lines) << c.what;
    }
    EXPECT_TRUE(ReadStatementFile(dir_ / "missing.sql").empty());
}

TEST_F(LegacyConversion, MultiLineSqlBecomesOneLinePerStatementWithValuesKept) {
    const auto statements =
        SplitSqlStatements("-- comment\nCREATE TABLE `T`\n (\n\t`A` varchar /* c */\n);\n"
                           "INSERT INTO T VALUES ('x;\ny''z');\n\nINSERT INTO T VALUES ('\r\n');");
    ASSERT_EQ(statements.size(), 3u);
    for (const auto& s : statements)
        EXPECT_EQ(s.find('\n'), std::string::npos) << s;
    const fs::path db = dir_ / "split.tdb";
    ASSERT_TRUE(ExecuteStatementsIntoDatabase(statements, db, InstallationKey()));
    std::unique_ptr<CArchiveConnection> conn(OpenArchiveConnection(db));
    ASSERT_NE(conn, nullptr);
    sqlite3* h = static_cast<CArchiveConnectionDB*>(conn.get())->GetHandle();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT A FROM T ORDER BY rowid", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "x;\ny'z");
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "\r\n");
    sqlite3_finalize(st);
}

TEST_F(LegacyConversion, ExecutionStopsAtTheFirstRejectedStatement) {
    const fs::path db = dir_ / "partial.tdb";
    EXPECT_FALSE(ExecuteStatementsIntoDatabase(
        {"CREATE TABLE TB_ALS (ALS_ID INTEGER, ALS_NAME TEXT)", "INSERT INTO TB_ALS VALUES (1, 'first')",
         "INSERT INTO NO_SUCH_TABLE VALUES (1)", "INSERT INTO TB_ALS VALUES (2, 'second')"},
        db, InstallationKey()));
    std::unique_ptr<CArchiveConnection> conn(OpenArchiveConnection(db));
    CArchiveQuery q;
    q.Format(14);
    std::unique_ptr<CArchiveRecordSet> rs(conn->OpenRecordSet(&q));
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->GetRecordCount(), 1);
    EXPECT_EQ(rs->GetAlsName(), "first");
    const std::string raw = ReadText(db);
    EXPECT_NE(raw.substr(0, 15), "SQLite format 3");
}

// An Access file from someone else exports SQL of their choosing: only tables, indexes and
// rows of the new database run; an ATTACH of a file elsewhere (or anything else) stops the
// conversion before it writes there.
TEST_F(LegacyConversion, ForeignStatementsMayOnlyFillTheNewDatabase) {
    const fs::path elsewhere = dir_ / "elsewhere.db";
    const std::string attach = "ATTACH DATABASE '" + elsewhere.string() + "' AS x";
    struct Case {
        const char* what;
        std::string statement;
        bool runs;
    } cases[] = {
        {"a table", "CREATE TABLE T2 (A INTEGER)", true},
        {"an index", "CREATE UNIQUE INDEX T_A ON T (A)", true},
        {"a row with a line break", "INSERT INTO T (A, B) VALUES (1, 'x' || char(10) || 'y')", true},
        {"attach", attach, false},
        {"a table in another file", "CREATE TABLE x.T (A)", false},
        {"a temporary trigger", "CREATE TEMP TRIGGER g AFTER INSERT ON T BEGIN SELECT 1; END", false},
        {"a trigger", "CREATE TRIGGER g AFTER INSERT ON T BEGIN DELETE FROM T; END", false},
        {"a view", "CREATE VIEW v AS SELECT * FROM T", false},
        {"a pragma", "PRAGMA writable_schema = 1", false},
        {"a delete", "DELETE FROM T", false},
        {"a read", "INSERT INTO T (A) SELECT A FROM T", false},
        {"another function", "INSERT INTO T (A, B) VALUES (1, hex(randomblob(8)))", false},
        {"the schema table", "INSERT INTO sqlite_master VALUES ('table', 'z', 'z', 0, '')", false},
    };
    for (const Case& c : cases) {
        const fs::path db = dir_ / "new.tdb";
        fs::remove(db);
        const bool ran = ExecuteStatementsIntoDatabase({"CREATE TABLE T (A INTEGER, B TEXT)", c.statement},
                                                       db, InstallationKey());
        EXPECT_EQ(ran, c.runs) << c.what;
    }
    EXPECT_FALSE(fs::exists(elsewhere));

    // The same through the tools, as a foreign Access file would bring it.
    WriteMdbTools();
    WriteTool("mdb-schema", "cat <<'SQL'\nCREATE TABLE `TB_NMS` (`NMS_ID` INTEGER);\n" + attach +
                                ";\nCREATE TABLE x.loot (a);\nSQL\n");
    const fs::path db = dir_ / "foreign.tdb";
    EXPECT_FALSE(ConvertLegacyMaterialDatabase(old_, db, tools_));
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(LegacyConversion, ConvertsThroughTheToolsIntoAnEncipheredDatabase) {
    WriteMdbTools();
    const fs::path db = dir_ / "converted.tdb";
    ASSERT_TRUE(ConvertLegacyMaterialDatabase(old_, db, tools_));

    const std::string raw = ReadText(db);
    EXPECT_NE(raw.substr(0, 15), "SQLite format 3");
    EXPECT_EQ(raw.find("line one"), std::string::npos);
    std::unique_ptr<CArchiveConnection> conn(OpenArchiveConnection(db));
    ASSERT_NE(conn, nullptr);
    CArchiveQuery q;
    q.Format(10);
    std::unique_ptr<CArchiveRecordSet> usr(conn->OpenRecordSet(&q));
    ASSERT_NE(usr, nullptr);
    EXPECT_EQ(usr->GetUsrPwd(), "pw'1") << "a plain-text password of an old database is kept as it was";
    EXPECT_EQ(usr->GetUsrMemo(), "line one\nline two");
    q.Format(9);
    std::unique_ptr<CArchiveRecordSet> nms(conn->OpenRecordSet(&q));
    ASSERT_NE(nms, nullptr);
    EXPECT_EQ(nms->GetRecordCount(), 2);

    const std::string log = ReadText(dir_ / "args.log");
    EXPECT_EQ(log.find(InstallationKey()), std::string::npos) << "the key never reaches a command line";
    EXPECT_NE(log.find("mdb-export -I sqlite"), std::string::npos) << log;
    EXPECT_NE(log.find(fs::absolute(old_).string() + " TB_NMS | 700"), std::string::npos)
        << "tools run in a private folder: " << log;
    // The statement file lies in a folder only its owner can enter.
    fs::path statementFile;
    ASSERT_TRUE(RunConversionScript(old_, statementFile, tools_));
    EXPECT_EQ(fs::status(statementFile.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ReadStatementFile(statementFile).size(), 5u);
    fs::remove_all(statementFile.parent_path());
}

TEST_F(LegacyConversion, ToolFailuresGiveNoDatabase) {
    struct Case {
        const char* what;
        const char* schemaBody;
    } cases[] = {
        {"non-zero exit", "exit 1\n"},
        {"time limit", "exec sleep 20\n"},
        {"nothing exported", "exit 0\n"},
    };
    for (const Case& c : cases) {
        WriteMdbTools();
        WriteTool("mdb-schema", c.schemaBody);
        WriteTool("mdb-tables", "exit 0\n");
        tools_.timeout = std::chrono::milliseconds(500);
        const fs::path db = dir_ / "never.tdb";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ConvertLegacyMaterialDatabase(old_, db, tools_)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
        EXPECT_FALSE(fs::exists(db)) << c.what;
    }
    // The real mdbtools refuse a file that is no Access database.
    fs::path statementFile;
    EXPECT_FALSE(RunConversionScript(old_, statementFile));
    EXPECT_TRUE(statementFile.empty());
    EXPECT_FALSE(RunConversionScript(dir_ / "missing.mdb", statementFile, tools_));
}
