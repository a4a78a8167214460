// Test helpers of the materials program: copies of the delivered databases in a private
// folder, read back by the sqlite3 tool on deciphered copies.
#pragma once

#include "common/db/archive.h"
#include "common/db/matdbbuild.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace tnmat::test {

namespace fs = std::filesystem;

inline const fs::path kBin = TN_BIN_DIR;

// A private folder for one test, removed afterwards.
struct TempFolder {
    fs::path dir;
    TempFolder() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("tn_mat_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    }
    ~TempFolder() { fs::remove_all(dir); }
};

// A copy of a delivered database (`tqmat2.tdb`, `STDB.tdb`) at `to`.
inline fs::path CopyDelivered(const char* name, const fs::path& to) {
    fs::copy_file(kBin / name, to, fs::copy_options::overwrite_existing);
    return to;
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sqlite3 tool's output of `sql` on a deciphered copy of `database` (the copy lies
// beside it and is removed).
inline std::string Sqlite(const fs::path& database, const std::string& sql) {
    const fs::path plain = database.string() + ".plain";
    std::string error;
    const std::string key = tn::db::InstallationDatabaseKey();
    EXPECT_TRUE(tn::db::DecipherMaterialDatabase(database, plain, key, &error)) << error;
    const tn::RunResult r = tn::RunProcess("sqlite3", {plain.string(), sql}, std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    fs::remove(plain);
    return r.out;
}

// Runs raw SQL on the enciphered file through a second handle (faults a test sets up: a
// trigger that refuses a statement).
inline void RawSql(const fs::path& database, const std::string& sql) {
    sqlite3* db = OpenEncryptedDatabase(database, tn::db::InstallationDatabaseKey());
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace tnmat::test
