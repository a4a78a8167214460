#include "common/db/archive.h"

#include "common/db/aracrypt.h"
#include "platform/base/debuglog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

std::string InstallationKey() {
    std::size_t length = 0;
    tn::db::GetDatabaseKey(nullptr, length);
    std::string key(length + 1, '\0');
    tn::db::GetDatabaseKey(key.data(), length);
    key.resize(length);
    return key;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Parameter types per kind (i int, s text, f float, b bool), written out independently
// of the code under test.
const char* const kPatterns[70] = {
    "",   "",     "is",    "is",   "ii",   "ii", "ss",  "is", "i",    "",    "",       "",    "",      "",
    "",   "",     "i",     "i",    "i",    "i",  "i",   "i",  "",     "i",   "ii",     "i",   "i",     "i",
    "ii", "iiib", "sibib", "",     "i",    "ii", "ii",  "ii", "iiii", "i",   "iis",    "i",   "",      "ii",
    "ii", "ii",   "iis",   "i",    "i",    "i",  "i",   "i",  "is",   "iis", "i",      "is",  "ii",    "i",
    "ii", "iiff", "iff",   "issi", "iiff", "ii", "iff", "i",  "i",    "iis", "iissii", "sss", "iissii", "ss"};

// A query of the kind with harmless values, made through Format with matching C types.
CArchiveQuery AnyQuery(int kind) {
    static const std::map<std::string, std::function<void(CArchiveQuery&, int)>> calls = {
        {"", [](CArchiveQuery& x, int k) { x.Format(k); }},
        {"i", [](CArchiveQuery& x, int k) { x.Format(k, 1); }},
        {"ii", [](CArchiveQuery& x, int k) { x.Format(k, 1, 1); }},
        {"is", [](CArchiveQuery& x, int k) { x.Format(k, 1, "English"); }},
        {"ss", [](CArchiveQuery& x, int k) { x.Format(k, "A", "English"); }},
        {"iis", [](CArchiveQuery& x, int k) { x.Format(k, 1, 1, "x"); }},
        {"iiii", [](CArchiveQuery& x, int k) { x.Format(k, 1, 1, 1, 1); }},
        {"iiib", [](CArchiveQuery& x, int k) { x.Format(k, 1, 1, 1, 1); }},
        {"sibib", [](CArchiveQuery& x, int k) { x.Format(k, "A*", 1, 1, 1, 1); }},
        {"iiff", [](CArchiveQuery& x, int k) { x.Format(k, 1, 1, 1.0, 2.0); }},
        {"iff", [](CArchiveQuery& x, int k) { x.Format(k, 1, 1.0, 2.0); }},
        {"issi", [](CArchiveQuery& x, int k) { x.Format(k, 1, "2014-03-05", "m", 1); }},
        {"iissii", [](CArchiveQuery& x, int k) { x.Format(k, 1, 1, "2014-03-05", "m", 0, 1); }},
        {"sss", [](CArchiveQuery& x, int k) { x.Format(k, "u", "p", "m"); }},
    };
    CArchiveQuery q;
    calls.at(kPatterns[kind])(q, kind);
    return q;
}

class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_archive_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "user.tdb";
        std::ofstream(file_).close(); // the file must exist before it is opened
        sqlite3* db = OpenEncryptedDatabase(file_, InstallationKey());
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(sqlite3_exec(db, ReadText(fs::path(TN_TESTDATA_DIR) / "template.sql").c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        conn_.reset(OpenArchiveConnection(file_));
        ASSERT_NE(conn_, nullptr);
        SetArchiveErrorReporter([this](const std::string& text, const std::string& caption) {
            reported_.push_back(caption + ": " + text);
        });
    }
    void TearDown() override {
        SetArchiveErrorReporter(nullptr);
        conn_.reset();
        fs::remove_all(dir_);
    }

    template <typename... Args> bool Exec(int kind, Args... args) {
        CArchiveQuery q;
        EXPECT_EQ(q.Format(kind, args...), 1) << kind;
        return conn_->Execute(&q);
    }
    template <typename... Args> std::unique_ptr<CArchiveRecordSet> Open(int kind, Args... args) {
        CArchiveQuery q;
        EXPECT_EQ(q.Format(kind, args...), 1) << kind;
        return std::unique_ptr<CArchiveRecordSet>(conn_->OpenRecordSet(&q));
    }
    // Runs raw SQL on a second handle (rows no statement kind writes).
    void Raw(const std::string& sql) {
        sqlite3* db = OpenEncryptedDatabase(file_, InstallationKey());
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::vector<std::string> Names(std::unique_ptr<CArchiveRecordSet> rs) {
        std::vector<std::string> names;
        if (!rs) return {"<no record set>"};
        for (; !rs->IsEOF(); rs->MoveNext())
            names.push_back(rs->GetNmName());
        return names;
    }
    // Material 1 in folder 1, alloy 1, with its English name.
    void AddMaterial(const char* name, const char* memo = "") {
        ASSERT_TRUE(Exec(68, 0, 1, "2014-03-05", memo, 0, 1));
        const int id = static_cast<int>(conn_->LastInsertId());
        ASSERT_TRUE(Exec(42, id, id));
        ASSERT_TRUE(Exec(65, id, 1, name));
    }

    fs::path dir_, file_;
    std::unique_ptr<CArchiveConnection> conn_;
    std::vector<std::string> reported_;
};

} // namespace

TEST_F(Archive, EveryStatementKindRunsAgainstTheTemplateSchema) {
    AddMaterial("Base");
    for (int kind = 1; kind <= 69; ++kind) {
        if (kind == 40) continue;
        CArchiveQuery q = AnyQuery(kind);
        ASSERT_EQ(q.Validate(), 1) << "kind " << kind;
        const std::string pattern = kPatterns[kind];
        ASSERT_EQ(q.GetParamCount(), static_cast<int>(pattern.size())) << "kind " << kind;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const tn::db::VarType expected = pattern[i] == 'i'   ? tn::db::VT_I4
                                             : pattern[i] == 's' ? tn::db::VT_BSTR
                                             : pattern[i] == 'f' ? tn::db::VT_R4
                                                                 : tn::db::VT_BOOL;
            EXPECT_EQ(q.GetParamType(static_cast<int>(i)), expected) << "kind " << kind << " index " << i;
        }
        EXPECT_EQ(q.GetParamType(static_cast<int>(pattern.size())), tn::db::VT_EMPTY);
        if (kind < 40) {
            std::unique_ptr<CArchiveRecordSet> rs(conn_->OpenRecordSet(&q));
            EXPECT_NE(rs, nullptr) << "kind " << kind << ": " << (reported_.empty() ? "" : reported_.back());
        } else {
            EXPECT_TRUE(conn_->Execute(&q)) << "kind " << kind;
        }
    }
    EXPECT_TRUE(reported_.empty());
}

TEST_F(Archive, NewRowKeysComeFromTheInsertAndAFailedInsertLeavesTheLastOne) {
    EXPECT_EQ(conn_->LastInsertId(), 0);
    AddMaterial("First");
    AddMaterial("Second");
    ASSERT_TRUE(Exec(41, 7, 2));
    const int key = static_cast<int>(conn_->LastInsertId());
    {
        auto row = Open(18, key);
        ASSERT_FALSE(row->IsEOF());
        EXPECT_EQ(row->GetMdbId(), 7);
        EXPECT_EQ(row->GetAlsId(), 2);
    }
    ASSERT_TRUE(Exec(44, 1, key, "2024-01-02"));
    const int64_t htc = conn_->LastInsertId();
    EXPECT_EQ(Open(19, static_cast<int>(htc))->GetRecordCount(), 1);
    Raw("DROP TABLE TB_HDAT");
    EXPECT_FALSE(Exec(60, static_cast<int>(htc), 1, 20.0, 500.0));
    EXPECT_EQ(conn_->LastInsertId(), htc);
}

TEST_F(Archive, OwnerPasswordIsReplacedOnlyWhereTheOldValueStands) {
    ASSERT_TRUE(Exec(67, "owner", "old secret", "memo"));
    EXPECT_TRUE(Exec(69, "$pbkdf2-sha256$new", "other value"));
    EXPECT_EQ(Open(10)->GetUsrPwd(), "old secret");
    EXPECT_TRUE(Exec(69, "$pbkdf2-sha256$new", "old secret"));
    auto rs = Open(10);
    EXPECT_EQ(rs->GetUsrPwd(), "$pbkdf2-sha256$new");
    EXPECT_EQ(rs->GetUsrName(), "owner");
    EXPECT_EQ(rs->GetRecordCount(), 1);
}

TEST_F(Archive, TextsWithQuotesAndWildcardCharactersAreStoredAndFoundUnchanged) {
    const char* folder = "O'Brien's \"alloys\"; DROP TABLE TB_MAT; --";
    ASSERT_TRUE(Exec(51, 1, 1, folder));
    auto rs = Open(38, 1, 1, folder);
    ASSERT_NE(rs, nullptr);
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->GetMdbName(), folder);
    EXPECT_EQ(rs->GetRecordCount(), 1);

    AddMaterial("50%_off 'A'", "memo with 'quote' and 100%");
    AddMaterial("500 plain");
    AddMaterial("AB-other");
    auto mat = Open(2, 1, "English");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->GetNmName(), "50%_off 'A'");
    EXPECT_EQ(mat->GetMatMemo(), "memo with 'quote' and 100%");
    EXPECT_EQ(mat->GetAlsName(), "Al-Si");

    struct Case {
        int kind;
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {6, "50%", {"50%_off 'A'"}}, // '%' literal: "500 plain" must not match
        {6, "50_", {}},              // '_' literal
        {6, "50%_", {"50%_off 'A'"}},
        {6, "AB", {"AB-other"}},
        {30, "50*", {"50%_off 'A'", "500 plain"}},
        {30, "5?%*", {"50%_off 'A'"}}, // '?' one character, then a literal '%'
        {30, "AB*", {"AB-other"}},
        {30, "A?-other", {"AB-other"}},
        {30, "50_*", {}},
    };
    for (const Case& c : cases) {
        auto found = c.kind == 6 ? Open(6, c.pattern, "English") : Open(30, c.pattern, 1, 1, 0, 0);
        EXPECT_EQ(Names(std::move(found)), c.names) << c.kind << " " << c.pattern;
    }
    EXPECT_TRUE(reported_.empty());
}

TEST_F(Archive, HeatTransferKindsAndColumnNameLookup) {
    AddMaterial("Mould steel");
    AddMaterial("Casting alloy");
    ASSERT_TRUE(Exec(44, 1, 2, "2020-01-02"));
    ASSERT_TRUE(Exec(60, 1, 1, 0.5, 100.0));
    ASSERT_TRUE(Exec(60, 1, 2, 0.5, 7.0));
    ASSERT_TRUE(Exec(60, 1, 2, 1.5, 9.0));

    auto first = Open(5, 1, 0); // p1 is a zero-based property index
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRecordCount(), 1);
    EXPECT_EQ(first->GetHprpId(), 1);
    EXPECT_FLOAT_EQ(first->GetGrpY(), 100.0f);

    // The pair's record by either order of the materials: the qualified getters read the two
    // sides, the bare MAT_ID stays the material of HPRT_ID1.
    for (int kind : {4, 33})
        for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " (" << a << ", " << b << ")");
            auto pair = Open(kind, a, b);
            ASSERT_NE(pair, nullptr);
            ASSERT_EQ(pair->GetRecordCount(), 1);
            EXPECT_EQ(pair->GetHtcId(), 1);
            EXPECT_EQ(pair->GetMatId(), 1) << "the last MAT_ID column: the material of HPRT_ID1";
            EXPECT_EQ(pair->GetMatMatId(), 1);
            EXPECT_EQ(pair->GetMat1MatId(), 2);
        }

    // The heat-transfer list names both materials in the asked name sets.
    ASSERT_TRUE(Exec(65, 2, 2, "Gusslegierung"));
    const struct {
        int m0, m1, set0, set1;
        int rows;
        const char *name, *name1;
    } lists[] = {
        {0, 0, 1, 1, 1, "Mould steel", "Casting alloy"},
        {0, 0, 1, 2, 1, "Mould steel", "Gusslegierung"},
        {1, 0, 1, 2, 1, "Mould steel", "Gusslegierung"},
        {0, 2, 1, 2, 1, "Mould steel", "Gusslegierung"},
        {1, 2, 1, 1, 1, "Mould steel", "Casting alloy"},
        {0, 0, 2, 1, 0, "", ""}, // material 1 has no name in set 2
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(testing::Message()
                     << "kind 36 " << c.m0 << " " << c.m1 << " " << c.set0 << " " << c.set1);
        auto list = Open(36, c.m0, c.m1, c.set0, c.set1);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetRecordCount(), c.rows);
        if (c.rows == 0) continue;
        EXPECT_EQ(list->GetHtcId(), 1);
        EXPECT_EQ(list->GetHdatIdCount(), 3);
        EXPECT_EQ(list->GetMatMatId(), 1);
        EXPECT_EQ(list->GetMat1MatId(), 2);
        EXPECT_EQ(list->GetNmNmName(), c.name);
        EXPECT_EQ(list->GetNm1NmName(), c.name1);
        EXPECT_EQ(list->GetNmNmsId(), c.set0);
        tn::Variant set1;
        ASSERT_TRUE(list->GetFieldValue(set1, "TB_NM_1.NMS_ID"));
        int32_t v = 0;
        EXPECT_TRUE(set1.toInt32(v));
        EXPECT_EQ(v, c.set1);
    }

    auto props = Open(25, 1);
    ASSERT_NE(props, nullptr);
    ASSERT_EQ(props->GetRecordCount(), 2);
    EXPECT_EQ(props->GetHprpName(), "HTC");
    EXPECT_EQ(props->GetHprpCount(), 1);
    EXPECT_EQ(props->MoveNext(), SQLITE_ROW);
    EXPECT_EQ(props->GetHprpCount(), 2);
    EXPECT_FLOAT_EQ(props->GetMaxValue(), 9.0f);
    EXPECT_EQ(props->MoveNext(), SQLITE_DONE);
    EXPECT_TRUE(props->IsEOF());
    EXPECT_EQ(props->Requery(), SQLITE_ROW);
    EXPECT_EQ(props->GetHprpName(), "HTC");
}

TEST_F(Archive, TypedColumnReaders) {
    Raw("INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, MAT_DATE, MAT_MEMO, MAT_ORIGIN) "
        "VALUES (5, 1, 1, '2014-03-05', '1.5e2', 70000), (6, 1, 1, NULL, 'abc', 'xyz'), "
        "(7, 1, 1, '1899-05-01', '', 1), (8, 1, 1, 42, '', 1)");
    std::tm midnight{};
    midnight.tm_year = 114;
    midnight.tm_mon = 2;
    midnight.tm_mday = 5;
    midnight.tm_isdst = -1;
    const int64_t expectedDate = std::mktime(&midnight);

    auto rs = Open(18, 5);
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->GetMatOrigin(), 70000);
    EXPECT_FLOAT_EQ(rs->GetFloatColumn("MAT_MEMO"), 150.0f);
    EXPECT_EQ(rs->GetMatDate(), expectedDate);
    EXPECT_EQ(rs->GetIntColumn("mat_id"), 5) << "column names match case-blind";
    tn::Variant v;
    EXPECT_FALSE(rs->GetFieldValue(v, "NO_SUCH_COLUMN"));

    rs = Open(18, 6);
    EXPECT_EQ(rs->GetMatDate(), 0) << "NULL";
    EXPECT_EQ(rs->GetMatOrigin(), 0) << "text that is no number";
    EXPECT_FALSE(rs->GetFieldValue(v, "MAT_DATE"));
    EXPECT_EQ(Open(18, 7)->GetMatDate(), 0) << "before 1900";
    EXPECT_EQ(Open(18, 8)->GetMatDate(), 0) << "stored as a number";
}

TEST_F(Archive, InvalidExecuteFailsAndChangesNothing) {
    CArchiveQuery kind40;
    EXPECT_EQ(kind40.Format(40), 0);
    EXPECT_EQ(kind40.GetParamCount(), -1);
    CArchiveQuery mismatched;
    mismatched.Format(64, 1);
    mismatched.SetParam(tn::Variant::fromText("1"), 0);
    EXPECT_EQ(mismatched.Validate(), 0);
    CArchiveQuery recordSetKind;
    recordSetKind.Format(8, 1);
    CArchiveQuery outOfRange;
    EXPECT_EQ(outOfRange.Format(70), 0);

    for (const CArchiveQuery* q :
         std::vector<const CArchiveQuery*>{&kind40, &mismatched, &recordSetKind, &outOfRange, nullptr})
        EXPECT_FALSE(conn_->Execute(q));
    EXPECT_EQ(Open(11)->GetRecordCount(), 0);
}

TEST_F(Archive, FailingEditGoesToDebugOutputWithoutItsValues) {
    Raw("DROP TABLE TB_USR");
    tn::DebugCapture capture;
    EXPECT_FALSE(Exec(67, "owner", "plain-secret-pw", "memo"));
    EXPECT_NE(capture.text().find("no such table: TB_USR"), std::string::npos) << capture.text();
    EXPECT_EQ(capture.text().find("plain-secret-pw"), std::string::npos);
    EXPECT_TRUE(reported_.empty()) << "edit errors are not shown";
}

TEST_F(Archive, PasswordColumnPassesThroughUnchanged) {
    ASSERT_TRUE(Exec(67, "Tarnovalis_Default_User", "plain 'pw' %_", "old database"));
    auto rs = Open(1);
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->GetUsrName(), "Tarnovalis_Default_User");
    EXPECT_EQ(rs->GetUsrPwd(), "plain 'pw' %_");
}

TEST_F(Archive, RecordSetErrorsAreReportedWithCaptionError) {
    CArchiveQuery edit;
    edit.Format(45, 1);
    EXPECT_EQ(conn_->OpenRecordSet(&edit), nullptr);
    EXPECT_EQ(conn_->OpenRecordSet(nullptr), nullptr);
    ASSERT_EQ(reported_.size(), 2u);
    EXPECT_EQ(reported_[0].rfind("Error: ", 0), 0u);
    EXPECT_NE(reported_[0].find("syntax error"), std::string::npos) << reported_[0];

    auto empty = Open(8, 999);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsEOF());
    EXPECT_EQ(empty->GetRecordCount(), 0);
    EXPECT_EQ(empty->GetMatId(), 0);
}

// Record-set statements are kept per connection and used again: a kept one must see rows
// and schema changes made by another handle, and two open record sets of one text must not
// share a statement.
TEST_F(Archive, KeptStatementsFollowOtherHandlesAndStayApartWhenOpenTogether) {
    AddMaterial("First");
    EXPECT_EQ(Names(Open(6, "", "English")), std::vector<std::string>{"First"});

    Raw("INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (1, 1, 'Second');");
    auto both = Open(6, "", "English");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetRecordCount(), 2);
    auto again = Open(6, "", "English"); // the same text while the first is open
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetNmName(), "First");
    EXPECT_EQ(again->MoveNext(), SQLITE_ROW);
    EXPECT_EQ(both->GetNmName(), "First") << "the second walk moved the first";
    again.reset();
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(Names(std::move(both))), (std::vector<std::string>{"First", "Second"}));

    // A schema change outdates every kept statement; the next query runs on a new one.
    Raw("CREATE INDEX TB_NM_NAME_TEST ON TB_NM (NM_NAME); "
        "INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (1, 1, 'Third');");
    EXPECT_EQ(sorted(Names(Open(6, "", "English"))), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(Open(11)->GetRecordCount(), 1);
    EXPECT_TRUE(reported_.empty());
}

TEST_F(Archive, TransactionsReturnEngineCodes) {
    EXPECT_EQ(conn_->BeginTrans(), 0);
    AddMaterial("rolled back");
    EXPECT_EQ(conn_->Rollback(), 0);
    EXPECT_EQ(Open(11)->GetRecordCount(), 0);
    EXPECT_EQ(conn_->BeginTrans(), 0);
    AddMaterial("kept");
    EXPECT_EQ(conn_->CommitTrans(), 0);
    EXPECT_EQ(Open(11)->GetRecordCount(), 1);
    EXPECT_NE(conn_->CommitTrans(), 0) << "no transaction is open";
}

TEST_F(Archive, WrongKeyAndMissingFile) {
    conn_.reset();
    std::unique_ptr<CArchiveConnection> wrong(OpenArchiveConnectionWithKey(file_, "not the key"));
    ASSERT_NE(wrong, nullptr) << "opening does not check the key";
    CArchiveQuery q;
    q.Format(9);
    EXPECT_EQ(wrong->OpenRecordSet(&q), nullptr);
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0], "Error: file is encrypted or is not a database");

    tn::DebugCapture capture;
    EXPECT_EQ(OpenArchiveConnection(dir_ / "missing.tdb"), nullptr);
    EXPECT_FALSE(fs::exists(dir_ / "missing.tdb"));
    EXPECT_NE(capture.text().find("ConnectDB Failure!\n"), std::string::npos);
}

TEST(ArchiveStatement, OrderClausesOfKind29AndHavingOfKind36) {
    CArchiveQuery q;
    ASSERT_EQ(q.Format(29, 1, 2, 2, 1), 1);
    std::string sql = BuildArchiveStatement(&q, 1, 39).sql;
    EXPECT_TRUE(sql.ends_with("ORDER BY [TB_ALS].[ALS_NAME] DESC;")) << sql;
    q.Format(29, 1, 2, 7, 1);
    sql = BuildArchiveStatement(&q, 1, 39).sql;
    EXPECT_TRUE(sql.ends_with("(([TB_NM].[NMS_ID])=2)) ")) << sql;

    q.Format(36, 0, 0, 3, 4);
    sql = BuildArchiveStatement(&q, 1, 39).sql;
    EXPECT_NE(sql.find("HAVING ((TB_NM.NMS_ID)=3) AND ((TB_NM_1.NMS_ID)=4) ORDER BY TB_HTC.HTC_ID;"),
              std::string::npos)
        << sql;
    q.Format(57, 1, 2, 0.5, 1e10);
    EXPECT_EQ(BuildArchiveStatement(&q, 41, 68).sql,
              "INSERT INTO TB_DAT(MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES(1, 2, 5.000000e-01, 1.000000e+10)");
    q.Format(50, 3, "it's");
    const ArchiveStatement named = BuildArchiveStatement(&q, 41, 68);
    EXPECT_EQ(named.sql, "UPDATE TB_MDB SET MDB_NAME = ? WHERE MDB_ID = 3");
    EXPECT_EQ(named.texts, std::vector<std::string>{"it's"});
}
