#include "common/db/dbconvert.h"

#include "common/db/aracrypt.h"
#include "common/db/dbcodec.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/process.h"
#include "platform/base/text.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace tn::db {

namespace {

std::filesystem::path Tool(const LegacyToolOptions& options, const char* name) {
    return options.toolDir.empty() ? std::filesystem::path(name) : options.toolDir / name;
}

bool RunTool(const LegacyToolOptions& options, const char* name, const std::vector<std::string>& args,
             const std::filesystem::path& workDir, std::string& out) {
    tn::RunResult r = tn::RunProcess(Tool(options, name), args, options.timeout, {}, workDir);
    if (!r.started) {
        tn::DebugOut(std::string("Legacy conversion: ") + name + " cannot be started: " + r.error + "\n");
        return false;
    }
    if (r.timedOut) {
        tn::DebugOut(std::string("Legacy conversion: ") + name + " ran past its time limit\n");
        return false;
    }
    if (r.exitCode != 0) {
        tn::DebugOutF("Legacy conversion: %s ended with code %d\n", name, r.exitCode);
        return false;
    }
    out = std::move(r.out);
    return true;
}

// The statements come from a file of someone else's: they may create tables and indexes
// and insert rows into the new database, nothing more. ATTACH (a file anywhere), PRAGMA,
// triggers, views, SELECT, UPDATE, DELETE and every function but char() (which
// SplitSqlStatements writes for line breaks) are denied, and the statement fails. Creating a
// table or an index writes and reads the schema table and reads the indexed table: those
// inner steps are let through for the main database (SQLite itself refuses a statement that
// writes the schema table directly).
int ConversionAuthorizer(void*, int action, const char* a, const char* b, const char* database, const char*) {
    if (!database || std::strcmp(database, "main") != 0)
        return action == SQLITE_FUNCTION && b && sqlite3_stricmp(b, "char") == 0 ? SQLITE_OK : SQLITE_DENY;
    const bool schemaTable =
        a && (sqlite3_stricmp(a, "sqlite_master") == 0 || sqlite3_stricmp(a, "sqlite_schema") == 0);
    switch (action) {
    case SQLITE_CREATE_TABLE:
        return a && sqlite3_strnicmp(a, "sqlite_", 7) != 0 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_INDEX: // mdb-schema writes the Access file's indexes
        return b && sqlite3_strnicmp(b, "sqlite_", 7) != 0 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_READ:
    case SQLITE_REINDEX:
        return SQLITE_OK;
    case SQLITE_UPDATE:
        return schemaTable ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

void AppendUtf16(std::string& bytes, std::u16string_view text) {
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
}

} // namespace

std::vector<std::string> SplitSqlStatements(std::string_view sql) {
    std::vector<std::string> out;
    std::string current;
    auto finish = [&] {
        std::size_t a = current.find_first_not_of(" \t");
        if (a != std::string::npos) {
            std::size_t b = current.find_last_not_of(" \t");
            out.push_back(current.substr(a, b - a + 1));
        }
        current.clear();
    };
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'') {
            // A text literal: '' is a quote inside it; line breaks become char() terms so
            // the statement fits on one line and keeps its value.
            current += c;
            ++i;
            while (i < sql.size()) {
                const char t = sql[i];
                if (t == '\'') {
                    if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                        current += "''";
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (t == '\n')
                    current += "' || char(10) || '";
                else if (t == '\r')
                    current += "' || char(13) || '";
                else
                    current += t;
                ++i;
            }
            if (i < sql.size()) current += sql[i++];
        } else if (c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            current += c;
            ++i;
            while (i < sql.size() && sql[i] != close) {
                current += (sql[i] == '\n' || sql[i] == '\r') ? ' ' : sql[i];
                ++i;
            }
            if (i < sql.size()) current += sql[i++];
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
            current += ' ';
        } else if (c == ';') {
            current += c;
            ++i;
            // A trigger body holds inner semicolons: the engine says when it is complete.
            if (sqlite3_complete(current.c_str())) finish();
        } else {
            current += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
            ++i;
        }
    }
    finish();
    return out;
}

bool RunConversionScript(const std::filesystem::path& oldPath, std::filesystem::path& statementFile,
                         const LegacyToolOptions& options) {
    statementFile.clear();
    std::error_code ec;
    // An absolute path never starts with '-', so no tool takes it for an option.
    const std::filesystem::path old = std::filesystem::absolute(oldPath, ec);
    if (ec || !std::filesystem::is_regular_file(old, ec)) return false;
    tn::PrivateTempDir dir("tnmdb");
    if (dir.path().empty()) return false;

    std::string schema, tables;
    if (!RunTool(options, "mdb-schema", {"--no-relations", old.string(), "sqlite"}, dir.path(), schema))
        return false;
    if (!RunTool(options, "mdb-tables", {"-1", old.string()}, dir.path(), tables)) return false;
    std::vector<std::string> statements = SplitSqlStatements(schema);
    std::size_t start = 0;
    while (start < tables.size()) {
        std::size_t end = tables.find('\n', start);
        if (end == std::string::npos) end = tables.size();
        std::string table = tables.substr(start, end - start);
        start = end + 1;
        while (!table.empty() && (table.back() == '\r' || table.back() == ' '))
            table.pop_back();
        if (table.empty()) continue;
        std::string rows;
        if (!RunTool(
                options, "mdb-export",
                {"-I", "sqlite", "-q", "'", "-D", "%Y-%m-%d", "-T", "%Y-%m-%d %H:%M:%S", old.string(), table},
                dir.path(), rows))
            return false;
        for (std::string& s : SplitSqlStatements(rows))
            statements.push_back(std::move(s));
    }
    if (statements.empty()) return false;

    std::string bytes = "\xFF\xFE";
    for (const std::string& s : statements) {
        AppendUtf16(bytes, tn::Utf8ToUtf16(s));
        AppendUtf16(bytes, u"\n");
    }
    const std::filesystem::path file = dir.path() / (old.stem().string() + ".sql");
    std::string error;
    if (!tn::WriteFileAtomic(file, bytes.data(), bytes.size(), &error)) {
        tn::DebugOut("Legacy conversion: " + error + "\n");
        return false;
    }
    dir.release();
    statementFile = file;
    return true;
}

std::vector<std::string> ReadStatementFile(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    if (!tn::ReadFileBytes(file, bytes)) return {};
    std::u16string units(bytes.size() / 2, u'\0'); // an odd last byte is no whole unit
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    std::u16string_view text = units;
    if (!text.empty() && text.front() == 0xFFFE) text.remove_prefix(1);
    if (!text.empty() && text.front() == 0xFEFF) text.remove_prefix(1);
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t lf = text.find(u'\n');
        std::u16string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::u16string_view::npos ? text.size() : lf + 1);
        // Lines of nothing but blanks (a lone CR among them) hold no statement.
        if (line.find_first_not_of(u" \t\r") == std::u16string_view::npos) continue;
        out.push_back(tn::Utf16ToUtf8(line));
    }
    return out;
}

std::vector<std::string> CollectLegacyStatements(const std::filesystem::path& oldPath,
                                                 const LegacyToolOptions& options) {
    std::filesystem::path file;
    if (!RunConversionScript(oldPath, file, options)) return {};
    std::vector<std::string> statements = ReadStatementFile(file);
    std::error_code ec;
    std::filesystem::remove_all(file.parent_path(), ec);
    return statements;
}

bool ExecuteStatementsIntoDatabase(const std::vector<std::string>& statements,
                                   const std::filesystem::path& newPath, std::string_view key) {
    const char* vfs = CodecVfsName();
    if (!vfs) return false;
    // SQLite opens the file by name: a name with no link left on it, and NOFOLLOW refuses one
    // swapped in since.
    const std::filesystem::path real = tn::ResolveSavePath(newPath);
    if (real.empty()) return false;
    sqlite3* db = nullptr;
    // direct-write: ResolveSavePath checked the name
    if (sqlite3_open_v2(real.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        vfs) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    if (!key.empty() && CodecAttach(db, 0, key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
        // Never write the materials plain because the cipher is missing.
        sqlite3_close_v2(db);
        return false;
    }
    // One transaction around the statements: the file is synced once, not once a row (a
    // database of some thousand points took minutes). The statements themselves may neither
    // end it nor open another; what ran before a rejected one is kept, as without it.
    const bool inTransaction = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_set_authorizer(db, &ConversionAuthorizer, nullptr);
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        rc = sqlite3_exec(db, statements[i].c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            tn::DebugOutF("Legacy conversion: statement %zu failed: %s\n", i + 1, sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_set_authorizer(db, nullptr, nullptr);
    const bool committed =
        !inTransaction || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed)
        tn::DebugOutF("Legacy conversion: the rows could not be committed: %s\n", sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return committed && (rc == SQLITE_OK || rc == SQLITE_DONE);
}

bool ConvertLegacyMaterialDatabase(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                                   const LegacyToolOptions& options) {
    std::size_t length = 0;
    if (!GetDatabaseKey(nullptr, length) || length == 0) return false;
    std::string key(length + 1, '\0');
    if (!GetDatabaseKey(key.data(), length)) return false;
    key.resize(length);
    const std::vector<std::string> statements = CollectLegacyStatements(oldPath, options);
    const bool ok = !statements.empty() && ExecuteStatementsIntoDatabase(statements, newPath, key);
    std::fill(key.begin(), key.end(), '\0');
    return ok;
}

} // namespace tn::db
