// Making a delivered materials database (.tdb) from SQL text, and reading one back plain.
//
// The suite's programs never create tables: the general database and the template of user
// databases are built from the schema and material SQL kept with the sources. Building goes
// through the same cipher layer as every program (OpenEncryptedDatabase), so the file is
// enciphered from its first page on with the installation's database key.
//
//   Idle -build-> Writing "<out>.building" -all statements, checks pass-> renamed over <out>
//                 Writing -any failure-> Idle (the partial file and its journal removed)
//   1. <out> is never touched before the new file is complete, checked and closed.
//   2. All statements run in one transaction; the first one the engine rejects ends the
//      build, named by its number and the engine's text (never the statement itself).
//   3. The new file passes PRAGMA integrity_check and PRAGMA foreign_key_check.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tn::db {

// Builds `out` from the SQL files, run in the order given, enciphered with `key` (plain
// when the key is empty). False with a message in `error` when a file cannot be read,
// holds no statement, a statement fails, a check fails or the file cannot be renamed;
// `out` is then as it was.
bool BuildMaterialDatabase(const std::vector<std::filesystem::path>& sqlFiles, const std::filesystem::path& out,
                           std::string_view key, std::string* error = nullptr);

// Writes the plain SQLite file of the enciphered database `in` to `plainOut` (atomically),
// deciphered with the page key of `key` and the installation's salt table. For checks by
// independent tools; the plain file holds the materials in clear, so callers put it in a
// private place. False with a message when `in` cannot be read, its size is not a multiple
// of 16, no salt table is installed or the result is not a SQLite file (wrong key).
bool DecipherMaterialDatabase(const std::filesystem::path& in, const std::filesystem::path& plainOut,
                              std::string_view key, std::string* error = nullptr);

// The installation's database key (empty when none can be had); the caller clears it
// after use.
std::string InstallationDatabaseKey();

} // namespace tn::db
