// Page cipher of the materials database files.
//
// A materials database is a SQLite 3 file of which every 16-byte block is enciphered with
// AES-256 (ECB, no chaining, no IV) under the page key SHA-256(key bytes + salt text),
// the salt chosen by the key length (n & 31) from the installation's salt table. Page 1 is
// enciphered whole, header included; no bytes are reserved per page, so deciphering the
// file block by block from offset 0 gives the plain database.
//
// The cipher sits under the stock engine as a file-system layer (VFS "tncodec"): a
// connection opened through it may have a CodecContext attached to each of its database
// files. Then
//   - main database file: blocks are deciphered with the read key after every read and
//     enciphered with the write key before every write (plain where a key is absent);
//   - rollback journal: the page images are enciphered with the read key; the journal's
//     header and the per-page number and checksum stay plain (the engine's own framing);
//   - temporary files of the connection (statement journals, temporary databases, sort
//     spills): every block enciphered under a random key that lives only in memory;
//   - write-ahead logs are refused, so a keyed database always uses a rollback journal.
// Hence no plain page of an enciphered database reaches the disk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;

namespace tn::db {

constexpr int kPageKeySize = 32;

// Name of the cipher VFS; registered on first use (not as the default VFS).
const char* CodecVfsName();

// Index of the salt a key of `keyLength` bytes uses.
inline int SaltIndexForKeyLength(std::size_t keyLength) {
    return static_cast<int>(keyLength & 31);
}

// Page key of a database key: SHA-256 over the key bytes followed by the 36 bytes of the
// salt text. Keys of any length are hashed without a bounded working buffer. False only
// when the digest cannot be computed.
bool DerivePageKey(const uint8_t* key, std::size_t keyLength, const std::string& saltText,
                   uint8_t pageKey[kPageKeySize]);

// AES-256 over `size` bytes (a multiple of 16), each 16-byte block on its own; `in` and
// `out` may be the same. Large spans are split among the OpenMP threads. False when no
// cipher context can be made or `size` is not a multiple of 16 (`out` undefined then).
bool CipherBlocks(const uint8_t pageKey[kPageKeySize], const uint8_t* in, uint8_t* out, std::size_t size,
                  bool encrypt);

// Attaches the cipher to database `dbIndex` (0 main) of a connection opened through
// CodecVfsName(). With key bytes and keyLength > 0 the database gets a new context whose
// read and write keys are both the key. For an attached database (dbIndex > 0) with
// keyLength < 0, a copy of the main database's context is installed when there is one.
// Returns 0 (SQLITE_OK); 1 (SQLITE_ERROR) when a key was given but cannot be applied: the
// installation's salt table is missing, or the database file is not under the cipher
// layer (it would be written plain). In-memory databases have nothing to encipher: 0.
int CodecAttach(sqlite3* db, int dbIndex, const void* key, int keyLength);

// CodecAttach for the database of that schema name (exact, case-sensitive); a null name
// means "main". 16 (SQLITE_EMPTY) when no database has the name.
int KeyDatabase(sqlite3* db, const char* dbName, const void* key, int keyLength);

// Changes the key of an open database: to the new key, or to plain with no key bytes
// (or length 0). Every page is rewritten with the new key in one transaction (a VACUUM of
// that schema, which must not run inside a caller's transaction); the rollback journal
// keeps the old pages under the old key, so a crash leaves the old or the new file.
// Returns 0 on success; 16 when no database has the name; otherwise the engine's code,
// with the connection's error message set to one of
//   "Error beginning rekey transaction. Make sure that the current encryption key is correct."
//   "Error while rekeying database page. Transaction Canceled."
//   "Could not commit rekey transaction."  (the file could not be written)
// and the keys as they were before the call.
int RekeyDatabase(sqlite3* db, const char* dbName, const void* key, int keyLength);

// The last cipher failure on a database file of the connection ("SQLite3 Decrypt Error: AES
// Context Cannot Created" and its encrypt twin); empty when there was none.
std::string CodecLastError(sqlite3* db, const char* dbName = "main");

// Fault injection for tests: the nth write to a main database file from now on fails
// with an I/O error (once); 0 disarms.
void InjectMainWriteFault(int nth);

// Makes sqlite3_errcode/sqlite3_errmsg of the connection report `code` and `text`.
void SetConnectionError(sqlite3* db, int code, const char* text);

} // namespace tn::db
