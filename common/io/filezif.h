// Compressed container: the byte stream under the project, mesh, result and restart files.
//
// A stream is opened for reading or for writing. A written file is either compressed or
// plain; a reader detects which and reads both the same way.
//
// Compressed file layout (little-endian):
//   header  24 bytes: "_zifile_", int64 file offset of the last tail frame (0 while being
//           written and when the file holds no block), "_zifile_"
//   blocks  back to back, each:
//           head frame 24 bytes: "_z_head_", uint32 uncompressed size, uint32 compressed
//                      size, int64 stream offset of the block's first byte
//           data       one zlib stream (zlib's compress, default level)
//           tail frame 24 bytes: "_z_tail_" and the same three numbers
//   Blocks hold 4,194,304 stream bytes, the last one the rest. No block's compressed size
//   exceeds 4,194,304: a block whose data does not compress that far is written as two
//   half blocks, so every reader that follows the frames (with 4 MiB buffers) reads it.
// A plain file has no header: its bytes are the stream. A file whose first 24 bytes are not
// a valid header is read as plain.
//
// The functions follow the C library's stream functions: item counts, 0 or -1, a null
// handle for a failed open. On top of that a stream keeps an error state (ZifError) so a
// caller can tell a damaged file or a failed write from a clean end.
//
// Stream states:
//   read:  Inside -(end of data | damage)-> AtEnd -(successful seek inside the data)-> Inside
//   write: Accumulating -(full block)-> block written -> Accumulating ...
//          -(write fails)-> Failed (sticky: later writes accept nothing, close returns EOF)
//          -ZifFlushBlock/ZifClose-> complete (header points at the last tail frame)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/io/file.h"

// Handle of a container stream. Callers may reach the underlying C stream through it (the
// file class does, for the descriptor and the error flag); everything else is private.
struct ZIF_FILE {
    std::FILE* file = nullptr;
};

// Open modes.
constexpr int ZIF_READ = 1;
constexpr int ZIF_WRITE = 0;

// Stream sizes of the container's blocks.
constexpr std::size_t ZIF_BLOCK_SIZE = 0x400000;
constexpr std::size_t ZIF_HEADER_SIZE = 24;
constexpr std::size_t ZIF_FRAME_SIZE = 24;

// ZifError results (0 means no error).
enum ZifErrorKind {
    ZIF_OK = 0,
    ZIF_ERR_DAMAGED = 1, // reading met a bad frame, short data or a zlib error
    ZIF_ERR_READ = 2,    // the underlying file reported a read error
    ZIF_ERR_WRITE = 3,   // a write, flush or seek of the underlying file failed (disk full ...)
};

// Opens `path`. mode 1 (ZIF_READ) reads, any other value writes (the file is created or
// truncated). compressed (writing only): 1 writes the header and blocks, anything else a plain
// file. lock 1 takes an advisory region lock of the file's current length (the outcome does
// not affect the open). Returns null when the file cannot be opened, the header cannot be
// written or (plain file read) the buffer cannot be allocated. Buffers follow the file: a
// plain file is read through one buffer of its size (4 KiB to one block), a compressed one
// through buffers of its largest block so far, and a write stream's buffer grows with the
// data up to one block; memory that cannot be had later is a damaged read or a failed write.
ZIF_FILE* ZifOpen(const std::filesystem::path& path, int mode, int compressed, int lock);

// Like ZifOpen for writing, but the data goes to a temporary file beside `path` that
// ZifClose renames over `path` only when everything was written; until then (and after any
// failure, or ZifAbandon) an existing `path` stays untouched.
ZIF_FILE* ZifOpenReplace(const std::filesystem::path& path, int compressed, int lock);

// Reads up to `count` items of `size` bytes. Returns the number of whole items read; a
// trailing partial item is consumed but not counted. 0 for a write stream, a size of 0 or a
// null handle. Reading stops at the end of the data and at the last good block of a damaged
// file (then ZifEof is 1 and ZifError is ZIF_ERR_DAMAGED).
std::size_t ZifRead(void* buffer, std::size_t size, std::size_t count, ZIF_FILE* zf);

// Reads `bytes` stream bytes onto the end of `out`, growing it by at most 1 MiB ahead of the
// data that came in: a count read from a damaged file never makes the caller allocate what the
// file does not hold. False when the stream ends or fails first (`out` then holds what came).
bool ZifReadAsItComes(ZIF_FILE* zf, std::size_t bytes, std::string& out);

// Takes `count` items of `size` bytes. Returns the number of whole items accepted: all of
// them unless writing a block to the file failed, in which case the items of this call that
// reached the file are counted, the stream enters the sticky ZIF_ERR_WRITE state and every
// later call returns 0. 0 for a read stream.
std::size_t ZifWrite(const void* buffer, std::size_t size, std::size_t count, ZIF_FILE* zf);

// origin: 0 from the start, 1 from the current position, 2 from the end (offsets in stream
// bytes). 0 on success, -1 on failure (a plain stream returns what the file seek returned).
// Write streams refuse with -1. On a compressed stream, a target at or beyond the end of the
// data fails except from the end with offset 0, which puts the stream at its end.
int ZifSeek(ZIF_FILE* zf, int32_t offset, int origin);

// 0 and the position stored; -1 for a write stream (nothing stored).
int ZifGetPos(ZIF_FILE* zf, int64_t* pos);

// 1 when the blocks of a compressed read stream follow each other as the writer lays them out:
// each head frame followed by its data and a tail frame equal to it, stream offsets without a
// gap, the file ending right after the last tail frame, and the header naming that frame (no
// block: offset 0). Reads frames only, no data is decompressed; the position is kept. 1 for a
// plain stream, 0 for a write stream or a null handle.
int ZifCheckLayout(ZIF_FILE* zf);

// Total uncompressed length in bytes; 0 for a write stream, for a compressed file whose last
// tail frame cannot be read (for example one whose writer stopped before the close).
int64_t ZifGetLength(ZIF_FILE* zf);

// 1 when reading found no further data and the buffer is consumed, else 0.
int ZifEof(ZIF_FILE* zf);

// The compressed flag: 1 for a compressed stream, 0 for a plain one.
int ZifIsCompressed(ZIF_FILE* zf);

// A ZifErrorKind; stays set once set. 0 for a stream without trouble.
int ZifError(ZIF_FILE* zf);

// Completes a write stream: writes the pending bytes as the final block, rewrites the header
// with the offset of the last tail frame and flushes the file. Nothing for a read stream.
// Returns 0, or -1 when a write failed now or earlier. Data written after it starts a new
// block, and a later flush completes the file again.
int ZifFlushBlock(ZIF_FILE* zf);

// Flushes (write streams), releases the lock, closes the file and frees the stream. Returns
// 0 on success, EOF when closing the file or any earlier write failed. For a stream from
// ZifOpenReplace the rename happens here; on failure the target stays as it was.
int ZifClose(ZIF_FILE* zf);

// Closes a stream without completing it: a ZifOpenReplace stream drops its temporary file
// and leaves the target untouched; any other write stream is closed as it stands.
void ZifAbandon(ZIF_FILE* zf);

// Reads the 24-byte file header at the current position: 1 and the offset when both tags
// are present, else 0.
int ZifReadFileHeader(std::FILE* file, int64_t* lastTail);
// Writes the 24-byte file header at the current position; 1 when all of it was written.
int ZifWriteFileHeader(std::FILE* file, int64_t lastTail);
// Reports a non-zero zlib status to the debug output ("Z_BUF_ERROR\n", "Z_MEM_ERROR\n",
// "Z_DATA_ERROR\n" or "Compress/Decompress error: %d\n"); returns `status`.
int ZifCheckError(int status);

// The container behind the file-class interface. Failures become file exceptions:
//   Read   nothing read while not at the end, a read error or a damaged file: generic (1)
//   Write  fewer bytes accepted than given (disk full ...): generic (1)
//   Seek   offset outside int32: bad seek (9) with cause -1; a failing seek: bad seek (9)
// GetPosition on a write stream returns the number of bytes written so far.
// Duplicate, LockRange and UnlockRange throw CNotSupportedException.
class CFileZIF : public CFile {
public:
    // Takes ownership of an open handle (close-on-delete). Throws CInvalidArgException for a
    // null handle.
    CFileZIF(ZIF_FILE* zf, const std::filesystem::path& path);
    ~CFileZIF() override;

    using CFile::Open;
    bool Open(const std::filesystem::path& fileName, unsigned openFlags, void* transactionManager,
              CFileException* error) override;

    unsigned Read(void* buffer, unsigned count) override;
    void Write(const void* buffer, unsigned count) override;
    uint64_t Seek(int64_t offset, unsigned from) override;
    uint64_t GetLength() const override;
    uint64_t GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    CFile* Duplicate() const override;
    void LockRange(uint64_t pos, uint64_t count) override;
    void UnlockRange(uint64_t pos, uint64_t count) override;
    void SetFilePath(const char* newName) override;

    ZIF_FILE* GetHandle() const { return m_zf; }

private:
    ZIF_FILE* m_zf = nullptr;
    uint64_t m_written = 0; // bytes accepted by a write stream
};
