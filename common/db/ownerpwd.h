// Owner password of a user materials database: the verifier stored in TB_USR.USR_PWD.
//
//   stored value                          meaning
//   "_KXVA_"                              the database has no password
//   $pbkdf2-sha256$i=<n>$<salt>$<hash>    salted verifier (PHC string format): PBKDF2 with
//                                         HMAC-SHA-256 over the password's UTF-8 bytes, n
//                                         iterations, a random 16-byte salt, a 32-byte hash;
//                                         salt and hash in base64 without padding
//   anything else                         an older database that kept the password in clear
//
// New databases only ever store the first two forms. A database without an owner row counts
// as having no password (the caller passes an empty optional then).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tn::db {

inline constexpr const char* kNoOwnerPassword = "_KXVA_";
// Iterations of a new verifier (the current recommendation for PBKDF2-HMAC-SHA-256).
inline constexpr int kOwnerPasswordIterations = 600000;
// A stored count above this is refused: a crafted file must not stall the program.
inline constexpr int kOwnerPasswordMaxIterations = 10000000;

// The value a new database stores: "_KXVA_" when `noPassword`, else a fresh verifier of
// `password` with a new random salt. Empty only when no random salt or hash could be made
// (the caller must then not create the database).
std::string MakeOwnerPasswordValue(bool noPassword, std::string_view password,
                                   int iterations = kOwnerPasswordIterations);

// True when `stored` has the verifier form (algorithm identifier, count, salt and hash that
// decode to 16 and 32 bytes; count from 1 to kOwnerPasswordMaxIterations).
bool IsOwnerPasswordVerifier(std::string_view stored);

// True when opening needs no password: no owner row, or the row holds "_KXVA_".
bool OwnerHasNoPassword(const std::optional<std::string>& stored);

// Whether `typed` opens a database whose owner row holds `stored` (no row: nullopt).
// No password: always true. A verifier: the hash of `typed` with the stored salt and count,
// compared in constant time. A value beginning with the verifier's identifier that does not
// parse (or names an out-of-range count) is refused whatever is typed. Any other value: an
// older clear-text password, accepted only when equal to `typed`.
bool OwnerPasswordMatches(const std::optional<std::string>& stored, std::string_view typed);

} // namespace tn::db
