// Conversion of a legacy materials database (Microsoft Access .mdb) into an enciphered
// materials database (.tdb).
//
// mdbtools exports the old file as SQL (mdb-schema for the tables, mdb-export for the
// rows) into a statement file in a private temporary folder; the statements are read
// back and run into the new file, which is enciphered from its first page on.
//
// The statement file: UTF-16 little-endian text, optionally starting with a byte-order
// mark; one complete statement per line (line feeds; a CR before one is harmless); the
// statements create the tables and insert the rows. A file of that form written by
// another exporter is read the same way (ReadStatementFile).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tn::db {

struct LegacyToolOptions {
    std::filesystem::path toolDir; // folder of mdb-schema, mdb-tables, mdb-export; empty: PATH
    std::chrono::milliseconds timeout{std::chrono::minutes(5)}; // per tool run
};

// Writes the statement file of `oldPath` into a new private temporary folder (mode 0700)
// and returns its path in `statementFile`. False (nothing left behind) when a tool cannot
// be started, runs past the time limit, exits with a non-zero code or exports nothing.
// The tools get argument vectors, no shell; the database key is not needed by them and
// never reaches a command line.
bool RunConversionScript(const std::filesystem::path& oldPath, std::filesystem::path& statementFile,
                         const LegacyToolOptions& options = {});

// The non-empty lines of a statement file as UTF-8 statements, in file order. A leading
// byte-order mark is skipped; an odd trailing byte is ignored. Empty when unreadable.
std::vector<std::string> ReadStatementFile(const std::filesystem::path& file);

// Runs the export and reads its statements; the statement file and its folder are removed
// afterwards. Empty on failure.
std::vector<std::string> CollectLegacyStatements(const std::filesystem::path& oldPath,
                                                 const LegacyToolOptions& options = {});

// Opens (creating when needed; an existing file is written into, not emptied) the new
// database with `key` attached (plain when the key is empty) and runs the statements one
// by one, stopping at the first one the engine rejects. The statements may only create
// tables and indexes and insert rows into that database: anything else (ATTACH, PRAGMA,
// DELETE, triggers, views, SELECT) is rejected. True when all ran. Failures name
// the statement's number and the engine's text, never the statement (it may hold a
// password stored in clear by earlier versions).
bool ExecuteStatementsIntoDatabase(const std::vector<std::string>& statements,
                                   const std::filesystem::path& newPath, std::string_view key);

// The whole conversion with the installation's database key: false with no key, no
// statements or a failed execution.
bool ConvertLegacyMaterialDatabase(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                                   const LegacyToolOptions& options = {});

// SQL text (several statements, spread over lines) as single-line statements: line breaks
// outside quotes become blanks, inside a text literal they become "' || char(10) || '",
// comments are dropped.
std::vector<std::string> SplitSqlStatements(std::string_view sql);

} // namespace tn::db
