// The database files of tnmaterials: the general database "tqmat2.tdb" and the template
// "STDB.tdb" beside the program, and user databases made from the template.
//
// A user database may be any file but those two and the files already open: the test is by
// file identity (canonical path, and device and inode where the file exists), so "./a.tdb",
// a symbolic link or a hard link to an open database are the same file. The names of the two
// delivered files are refused wherever they lie.
//
// Making a user database:
//   template -copy-> "<target>.creating" (same folder) -owner row-> renamed over <target>
//   1. <target> is never touched before the new file is complete;
//   2. a failure removes the temporary and leaves <target> as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CArchiveConnection;

namespace tnmat {

inline constexpr const char* kGeneralDatabaseFile = "tqmat2.tdb";
inline constexpr const char* kTemplateDatabaseFile = "STDB.tdb";
inline constexpr const char* kDefaultOwnerName = "Tarnovalis_Default_User";

// "<programDir>/tqmat2.tdb" when that file exists.
std::optional<std::filesystem::path> FindGeneralDatabase(const std::filesystem::path& programDir);

// True when the two paths name one file (also when neither exists yet and their canonical
// forms agree).
bool SameDatabaseFile(const std::filesystem::path& a, const std::filesystem::path& b);

enum class UserPathCheck {
    Free,     // may become a user database
    Open,     // the file of an open database
    Reserved, // the general database or the template (by name or by identity)
};
UserPathCheck CheckUserDatabasePath(const std::filesystem::path& chosen,
                                    const std::filesystem::path& programDir,
                                    const std::vector<std::filesystem::path>& openFiles);

// Makes the user database `target` from `templateFile` with the owner row (name
// "Tarnovalis_Default_User", `ownerPassword` as stored: a verifier or "_KXVA_", and the
// description). False with `error` set when the template cannot be copied or the owner row
// cannot be written; `target` is then as it was.
bool CreateUserDatabaseFile(const std::filesystem::path& templateFile, const std::filesystem::path& target,
                            const std::string& ownerPassword, const std::string& description,
                            std::string* error);

// The owner row of a user database (kind 10).
struct OwnerRow {
    bool present = false;                // false: the database has no owner row
    std::optional<std::string> password; // USR_PWD; empty optional without a row
    std::string name;
    std::string memo;
};
// None when the owner table cannot be read.
std::optional<OwnerRow> ReadOwnerRow(CArchiveConnection& connection);

// True when the stored password is an older database's clear text (neither "_KXVA_" nor a
// verifier): after a successful opening the program offers to store its verifier.
bool IsClearTextPassword(const std::optional<std::string>& stored);
// Replaces the clear-text `stored` by the verifier of `typed`; false when no verifier could
// be made or the statement failed.
bool StoreOwnerVerifier(CArchiveConnection& connection, const std::string& stored, const std::string& typed);

} // namespace tnmat
