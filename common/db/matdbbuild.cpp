#include "common/db/matdbbuild.h"

#include "common/db/aracrypt.h"
#include "common/db/archive.h"
#include "common/db/archivesettings.h"
#include "common/db/dbcodec.h"
#include "common/db/dbconvert.h"
#include "platform/base/fileio.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tn::db {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool ReadWhole(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void RemoveWithJournal(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(std::filesystem::path(file.string() + "-journal"), ec);
}

// The first value of a checking pragma; "ok" for integrity_check, no row for the
// foreign-key check mean a sound file.
bool RunCheck(sqlite3* db, const char* pragma, bool rowsMeanFailure, std::string& detail) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) != SQLITE_OK) {
        detail = sqlite3_errmsg(db);
        return false;
    }
    bool ok = true;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        detail = text ? text : "";
        ok = rowsMeanFailure ? false : detail == "ok";
    } else if (rc != SQLITE_DONE) {
        detail = sqlite3_errmsg(db);
        ok = false;
    }
    sqlite3_finalize(st);
    return ok;
}

// Runs every statement in one transaction and checks the result; the handle stays open.
bool Fill(sqlite3* db, const std::vector<std::string>& statements, std::string* error) {
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        SetError(error, std::string("cannot begin: ") + sqlite3_errmsg(db));
        return false;
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (sqlite3_exec(db, statements[i].c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            SetError(error, "statement " + std::to_string(i + 1) + " failed: " + sqlite3_errmsg(db));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        SetError(error, std::string("cannot commit: ") + sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    std::string detail;
    if (!RunCheck(db, "PRAGMA integrity_check", false, detail)) {
        SetError(error, "integrity check failed: " + detail);
        return false;
    }
    if (!RunCheck(db, "PRAGMA foreign_key_check", true, detail)) {
        SetError(error, "foreign key check failed in table " + detail);
        return false;
    }
    return true;
}

} // namespace

bool BuildMaterialDatabase(const std::vector<std::filesystem::path>& sqlFiles, const std::filesystem::path& out,
                           std::string_view key, std::string* error) {
    std::vector<std::string> statements;
    for (const auto& file : sqlFiles) {
        std::string text;
        if (!ReadWhole(file, text)) {
            SetError(error, "cannot read " + file.string());
            return false;
        }
        std::vector<std::string> part = SplitSqlStatements(text);
        statements.insert(statements.end(), std::make_move_iterator(part.begin()),
                          std::make_move_iterator(part.end()));
    }
    if (statements.empty()) {
        SetError(error, "no statements to build " + out.string() + " from");
        return false;
    }

    const std::filesystem::path temp(out.string() + ".building");
    RemoveWithJournal(temp); // a leftover of an interrupted build
    {
        // OpenEncryptedDatabase opens existing files only. Made afresh: a link someone put at
        // the name since it was removed is never written through.
        std::FILE* create = tn::OpenInPlace(temp, "wbx");
        if (!create) {
            SetError(error, "cannot create " + temp.string() + ": " + std::strerror(errno));
            return false;
        }
        std::fclose(create);
    }
    sqlite3* db = OpenEncryptedDatabase(temp, key);
    if (!db || sqlite3_errcode(db) != SQLITE_OK) {
        SetError(error, "cannot open " + temp.string() + (db ? std::string(": ") + sqlite3_errmsg(db) : ""));
        if (db) sqlite3_close_v2(db);
        RemoveWithJournal(temp);
        return false;
    }
    const bool filled = Fill(db, statements, error);
    const bool closed = sqlite3_close(db) == SQLITE_OK;
    if (!filled || !closed) {
        if (filled) SetError(error, "cannot close " + temp.string());
        RemoveWithJournal(temp);
        return false;
    }
    if (tn::Rename(temp, out) != 0) {
        SetError(error, "cannot rename " + temp.string() + " to " + out.string());
        RemoveWithJournal(temp);
        return false;
    }
    return true;
}

bool DecipherMaterialDatabase(const std::filesystem::path& in, const std::filesystem::path& plainOut,
                              std::string_view key, std::string* error) {
    std::string bytes;
    if (!ReadWhole(in, bytes)) {
        SetError(error, "cannot read " + in.string());
        return false;
    }
    if (bytes.empty() || bytes.size() % 16 != 0) {
        SetError(error, in.string() + " is not an enciphered database (size)");
        return false;
    }
    if (!key.empty()) {
        const auto installation = GetInstallationData();
        if (!installation) {
            SetError(error, "no installation salt table");
            return false;
        }
        uint8_t pageKey[kPageKeySize];
        const std::string& salt = installation->salts[SaltIndexForKeyLength(key.size())];
        auto* data = reinterpret_cast<uint8_t*>(bytes.data());
        const bool ok = DerivePageKey(reinterpret_cast<const uint8_t*>(key.data()), key.size(), salt, pageKey) &&
                        CipherBlocks(pageKey, data, data, bytes.size(), false);
        std::fill(std::begin(pageKey), std::end(pageKey), uint8_t{0});
        if (!ok) {
            SetError(error, "cannot decipher " + in.string());
            return false;
        }
    }
    static const char kMagic[] = "SQLite format 3";
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        SetError(error, in.string() + " does not decipher to a database (wrong key?)");
        return false;
    }
    return tn::WriteFileAtomic(plainOut, bytes.data(), bytes.size(), error);
}

std::string InstallationDatabaseKey() {
    std::size_t length = 0;
    if (!GetDatabaseKey(nullptr, length) || length == 0) return {};
    std::string key(length + 1, '\0');
    if (!GetDatabaseKey(key.data(), length)) return {};
    key.resize(length);
    return key;
}

} // namespace tn::db
