// Result export archive writer: a thin layer over libzip that packs files into one ZIP archive
// of stored (uncompressed) members, for the result export (".tqres").
//
//   CreateZip(path) -> handle     ZipAdd(handle, name, source) -> code     CloseZip(handle) -> code
//
// | member field          | value                                                          |
// |-----------------------|----------------------------------------------------------------|
// | name                  | UTF-8, every '\' turned into '/', at most 518 bytes             |
// | method                | stored                                                         |
// | DOS time and date     | the source's modification time in local time                   |
// | extra 0x5455 ("UT")   | flags 7; local header: modification, access, creation times;   |
// |                       | central header: modification time; seconds since 1970, the      |
// |                       | year clamped to 1970..2037 (time of day kept)                  |
// | external attributes   | Unix mode in the high 16 bits; DOS read-only 0x01, archive 0x20 |
//
// Invariants:
//  1. Nothing is written at `path` before CloseZip: libzip builds the archive under a
//     temporary name in the same folder and renames it over `path` only when it is complete,
//     so a failure or a discarded archive leaves an old file at `path` as it was.
//  2. ZipAdd opens its source at once and keeps it open until the archive is written, so a
//     member is the file as it was when it was added, even if it is deleted afterwards.
//  3. A failed ZipAdd adds no member and leaves the archive usable for the next one.
//  4. An archive without members writes no file (CloseZip returns 0 and leaves `path` alone).
// Every call stores its code as the process-wide last archive error (GetLastZipError).
#pragma once

#include <functional>
#include <string>

namespace tn::view {

enum : int {
    ZR_OK = 0,
    ZR_NOFILE = 0x200,        // a file could not be created or opened
    ZR_WRITE = 0x400,         // writing the archive failed
    ZR_ARGS = 0x10000,        // null handle, empty, too long or non-UTF-8 name, empty path
    ZR_FAILED = 0x40000,      // the writer had already failed
    ZR_ENDED = 0x50000,       // the archive is already closed
    ZR_ZMODE = 0x80000,       // the handle is not a writer
    ZR_NOTINITED = 0x1000000, // the source is not a regular file
    ZR_SEEK = 0x2000000,      // a seek in the output failed
};

struct ZipHandle;
using HZIP = ZipHandle*;

// A writer for an archive at `path`, or null (last error 0x200: the folder does not exist or
// is not writable; 0x10000: empty path).
HZIP CreateZip(const std::string& path);
// Adds the file `source` as the member `name`. 0 on success; 0x200 when the source cannot be
// opened; 0x1000000 when it is not a regular file; 0x10000 for a bad or duplicate name.
int ZipAdd(HZIP handle, const std::string& name, const std::string& source);
// Writes the archive and frees the handle (also on failure). 0, or 0x400 when it could not
// be written (the temporary file is removed and an old file at the path stays).
int CloseZip(HZIP handle);
// Reports the writing done by CloseZip as the fraction written (0 to 1), often; when `progress`
// returns false the writing stops, CloseZip returns 0x400 and no file (not even the temporary
// one) is left at or beside the path. Null removes it.
void SetZipProgress(HZIP handle, std::function<bool(double fraction)> progress);
// Drops the archive without writing anything and frees the handle (cancelled exports).
int DiscardZip(HZIP handle);
int GetLastZipError();

} // namespace tn::view
