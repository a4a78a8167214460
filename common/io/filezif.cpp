#include "common/io/filezif.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"

namespace {

constexpr char kFileTag[8] = {'_', 'z', 'i', 'f', 'i', 'l', 'e', '_'};
constexpr char kHeadTag[8] = {'_', 'z', '_', 'h', 'e', 'a', 'd', '_'};
constexpr char kTailTag[8] = {'_', 'z', '_', 't', 'a', 'i', 'l', '_'};

// Largest block a reader accepts. Writers of the format produce 4 MiB blocks; the limit
// keeps a damaged frame from making the reader allocate without bound.
constexpr uint64_t kMaxReadBlock = 16 * uint64_t(ZIF_BLOCK_SIZE);

struct Frame {
    uint32_t usize = 0;
    uint32_t csize = 0;
    int64_t offset = 0;
};

void PutU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutI64(unsigned char* p, int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}
uint32_t GetU32(const unsigned char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
int64_t GetI64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

enum class FrameRead { Ok, End, Damaged };

// Smallest buffer a stream sets up: tiny files and the first bytes of a write cost little,
// and a plain file that grows while it is read is still read in useful steps.
constexpr uint64_t kMinBuffer = 4096;

// zlib expands at most about 1:1032, so no stream position can lie further than this many
// times the file's size; a frame claiming more is damaged.
constexpr int64_t kMaxExpansion = 1100;

// True when a stream offset read from a frame can be real for a file of `fileSize` bytes.
// Checked before any arithmetic on it, so sums of offsets and block sizes cannot overflow.
bool PlausibleOffset(int64_t offset, int64_t fileSize) {
    return offset >= 0 && fileSize >= 0 && offset / kMaxExpansion <= fileSize;
}

int64_t FileSizeOf(std::FILE* f) {
    struct stat st {};
    return fstat(fileno(f), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Reads a 24-byte frame with the given tag at the current file position. End when the file
// ends before the frame starts, Damaged for a partial frame, a wrong tag or an offset the
// file cannot hold.
FrameRead ReadFrame(std::FILE* f, const char* tag, Frame& fr) {
    unsigned char b[ZIF_FRAME_SIZE];
    const std::size_t n = std::fread(b, 1, sizeof b, f);
    if (n == 0) return FrameRead::End;
    if (n != sizeof b || std::memcmp(b, tag, 8) != 0) return FrameRead::Damaged;
    fr.usize = GetU32(b + 8);
    fr.csize = GetU32(b + 12);
    fr.offset = GetI64(b + 16);
    if (!PlausibleOffset(fr.offset, FileSizeOf(f))) return FrameRead::Damaged;
    return FrameRead::Ok;
}

void EncodeFrame(unsigned char* b, const char* tag, const Frame& fr) {
    std::memcpy(b, tag, 8);
    PutU32(b + 8, fr.usize);
    PutU32(b + 12, fr.csize);
    PutI64(b + 16, fr.offset);
}

// The stream object behind a handle.
class CZifBase : public ZIF_FILE {
public:
    explicit CZifBase(int64_t lastTail) : lastTail(lastTail) {}
    virtual ~CZifBase() = default;

    // The buffers are sized to what the stream needs, not to a whole block up front: a
    // program opening many small files (and a fuzzer) would otherwise pay 8 MiB per open.
    // A plain read stream holds the file (at most a block); a compressed read stream grows
    // to the blocks its frames announce; a write stream grows as data comes, up to a block.
    virtual int attach(std::FILE* f, int openMode, int isCompressed) {
        file = f;
        mode = openMode;
        compressed = isCompressed;
        if (mode == ZIF_READ && compressed != 1) {
            const int64_t size = fileSizeTotal();
            const uint64_t want = size < 0 ? ZIF_BLOCK_SIZE : static_cast<uint64_t>(size);
            if (!allocateBlock(std::clamp<uint64_t>(want, kMinBuffer, ZIF_BLOCK_SIZE))) return 0;
        }
        return 1;
    }

    // The block buffer for `size` stream bytes; its content is not kept.
    bool allocateBlock(uint64_t size) {
        std::unique_ptr<unsigned char[]> b(new (std::nothrow) unsigned char[size]);
        if (!b) return false;
        block = std::move(b);
        capacity = size;
        return true;
    }

    // The compression buffer for `size` compressed bytes; its content is not kept.
    bool allocateCompressed(uint64_t size) {
        std::unique_ptr<unsigned char[]> c(new (std::nothrow) unsigned char[size]);
        if (!c) return false;
        cbuf = std::move(c);
        cbufSize = size;
        return true;
    }

    // Write streams: room for `size` stream bytes in the block buffer (at most a block),
    // keeping the bytes gathered so far.
    bool growBlock(uint64_t size) {
        const uint64_t target = std::clamp<uint64_t>(std::max(size, 2 * capacity), kMinBuffer, ZIF_BLOCK_SIZE);
        std::unique_ptr<unsigned char[]> b(new (std::nothrow) unsigned char[target]);
        if (!b) return false;
        if (cursor > 0) std::memcpy(b.get(), block.get(), cursor);
        block = std::move(b);
        capacity = target;
        return true;
    }

    // ---- writing ----
    bool writeRaw(const void* p, std::size_t n) {
        if (n != 0 && tn::Write(file, p, n) != n) {
            fail(ZIF_ERR_WRITE);
            return false;
        }
        filePos += static_cast<int64_t>(n);
        return true;
    }

    // One block of `n` stream bytes from `data`: head frame, zlib data, tail frame. Data
    // that does not compress into 4 MiB is split so no frame exceeds what readers accept.
    bool writeCompressedBlock(const unsigned char* data, std::size_t n) {
        const uLong bound = compressBound(static_cast<uLong>(n));
        if (cbufSize < bound && !allocateCompressed(bound)) {
            fail(ZIF_ERR_WRITE);
            return false;
        }
        uLongf clen = static_cast<uLongf>(cbufSize);
        const int z = ZifCheckError(compress(cbuf.get(), &clen, data, static_cast<uLong>(n)));
        if (z != Z_OK) {
            fail(ZIF_ERR_WRITE);
            return false;
        }
        if (clen > ZIF_BLOCK_SIZE && n > 1) {
            const std::size_t half = n / 2;
            return writeCompressedBlock(data, half) && writeCompressedBlock(data + half, n - half);
        }
        const Frame fr{static_cast<uint32_t>(n), static_cast<uint32_t>(clen), blockStart};
        unsigned char head[ZIF_FRAME_SIZE], tail[ZIF_FRAME_SIZE];
        EncodeFrame(head, kHeadTag, fr);
        EncodeFrame(tail, kTailTag, fr);
        if (!writeRaw(head, sizeof head) || !writeRaw(cbuf.get(), clen)) return false;
        const int64_t tailPos = filePos;
        if (!writeRaw(tail, sizeof tail)) return false;
        lastTail = tailPos;
        blockStart += static_cast<int64_t>(n);
        return true;
    }

    // Writes the cursor's worth of the block buffer and empties it.
    bool writeBlock() {
        if (cursor == 0) return true;
        bool ok;
        if (compressed == 1) {
            ok = writeCompressedBlock(block.get(), cursor);
        } else {
            ok = writeRaw(block.get(), cursor);
            if (ok) blockStart += static_cast<int64_t>(cursor);
        }
        cursor = 0;
        return ok;
    }

    int flushWrite() {
        if (error == ZIF_ERR_WRITE) return -1;
        if (!writeBlock()) return -1;
        if (compressed == 1) {
            // The header tells readers where the last tail frame is; afterwards return to
            // the end so that anything written later appends instead of overwriting.
            if (fseeko(file, 0, SEEK_SET) != 0 || ZifWriteFileHeader(file, lastTail) != 1 ||
                fseeko(file, filePos, SEEK_SET) != 0) {
                fail(ZIF_ERR_WRITE);
                return -1;
            }
        }
        if (std::fflush(file) != 0) {
            fail(ZIF_ERR_WRITE);
            return -1;
        }
        return 0;
    }

    // ---- reading ----
    void atEnd() {
        blockStart += static_cast<int64_t>(cursor);
        cursor = fill = 0;
        endFlag = 1;
    }
    void damaged(int kind = ZIF_ERR_DAMAGED) {
        fail(kind);
        atEnd();
    }

    // Reads the data and tail frame of the block whose head frame `fr` was just read and
    // decompresses it into the block buffer. False (with the error state set) on damage.
    bool readBlockBody(const Frame& fr) {
        if (fr.usize == 0 || fr.usize > kMaxReadBlock || fr.csize == 0 ||
            fr.csize > compressBound(std::max<uLong>(fr.usize, ZIF_BLOCK_SIZE))) {
            fail(ZIF_ERR_DAMAGED);
            return false;
        }
        if (fr.usize > capacity || fr.csize > cbufSize) {
            // The buffers grow to what a frame asks for only when the file still has its
            // compressed bytes and zlib could expand them that far (about 1:1032): a damaged
            // frame never sizes memory beyond what the file can fill.
            if (fr.csize > fileSizeFrom() || fr.usize / 1100 > fr.csize) {
                fail(ZIF_ERR_DAMAGED);
                return false;
            }
            if ((fr.usize > capacity && !allocateBlock(fr.usize)) ||
                (fr.csize > cbufSize && !allocateCompressed(fr.csize))) {
                fail(ZIF_ERR_DAMAGED);
                return false;
            }
        }
        if (std::fread(cbuf.get(), 1, fr.csize, file) != fr.csize) {
            fail(std::ferror(file) ? ZIF_ERR_READ : ZIF_ERR_DAMAGED);
            return false;
        }
        unsigned char tail[ZIF_FRAME_SIZE];
        const bool tailOk = std::fread(tail, 1, sizeof tail, file) == sizeof tail;
        uLongf produced = fr.usize;
        const int z = ZifCheckError(uncompress(block.get(), &produced, cbuf.get(), fr.csize));
        if (z != Z_OK || produced != fr.usize) {
            fail(ZIF_ERR_DAMAGED);
            return false;
        }
        // The block itself is good; a cut tail frame only means nothing follows it.
        if (!tailOk) fail(ZIF_ERR_DAMAGED);
        fill = fr.usize;
        cursor = 0;
        return true;
    }

    // Bytes from the current file position to the end of the file.
    uint64_t fileSizeFrom() {
        struct stat st {};
        const off_t pos = ftello(file);
        if (pos < 0 || fstat(fileno(file), &st) != 0 || st.st_size < pos) return 0;
        return static_cast<uint64_t>(st.st_size - pos);
    }

    int64_t fileSizeTotal() {
        struct stat st {};
        return fstat(fileno(file), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }

    // Loads the next block; false at the end of the data or at damage (end flag set).
    bool refill() {
        if (compressed == 1) {
            blockStart += static_cast<int64_t>(fill);
            cursor = fill = 0;
            Frame fr;
            const FrameRead r = ReadFrame(file, kHeadTag, fr);
            if (r != FrameRead::Ok) {
                if (r == FrameRead::Damaged) fail(ZIF_ERR_DAMAGED);
                if (r == FrameRead::End && std::ferror(file)) fail(ZIF_ERR_READ);
                atEnd();
                return false;
            }
            if (!readBlockBody(fr)) {
                atEnd();
                return false;
            }
            return true;
        }
        blockStart += static_cast<int64_t>(fill);
        cursor = fill = 0;
        const std::size_t n = std::fread(block.get(), 1, capacity, file);
        if (n == 0) {
            if (std::ferror(file)) fail(ZIF_ERR_READ);
            atEnd();
            return false;
        }
        fill = n;
        return true;
    }

    void rewind() {
        fseeko(file, static_cast<off_t>(ZIF_HEADER_SIZE), SEEK_SET);
        blockStart = 0;
        cursor = fill = 0;
        endFlag = 0;
    }

    // Compressed stream: moves to stream position block start + cursor + offset.
    int seekCurCompressed(int64_t offset) {
        const int64_t t = static_cast<int64_t>(cursor) + offset;
        if (t >= 0 && t < static_cast<int64_t>(fill)) {
            cursor = static_cast<uint64_t>(t);
            return 0;
        }
        // At the end the file position says nothing about the blocks: start from the front.
        if (t < 0 || endFlag) return seekSetCompressed(blockStart + t);
        // Forward: skip whole blocks by their frames, decompress only the target's block.
        int64_t rest = t - static_cast<int64_t>(fill);
        const int64_t base = blockStart + static_cast<int64_t>(fill);
        int64_t skipped = 0;
        for (;;) {
            Frame fr;
            const FrameRead r = ReadFrame(file, kHeadTag, fr);
            if (r != FrameRead::Ok) {
                if (r == FrameRead::Damaged) fail(ZIF_ERR_DAMAGED);
                blockStart = base + skipped;
                cursor = fill = 0;
                endFlag = 1;
                return -1;
            }
            if (fr.usize == 0) {
                damagedAt(base + skipped);
                return -1;
            }
            if (rest >= static_cast<int64_t>(fr.usize)) {
                if (fseeko(file, static_cast<off_t>(fr.csize) + static_cast<off_t>(ZIF_FRAME_SIZE),
                           SEEK_CUR) != 0) {
                    damagedAt(base + skipped);
                    return -1;
                }
                skipped += fr.usize;
                rest -= fr.usize;
                continue;
            }
            if (!readBlockBody(fr)) {
                damagedAt(base + skipped);
                return -1;
            }
            blockStart = base + skipped;
            cursor = static_cast<uint64_t>(rest);
            endFlag = 0;
            return 0;
        }
    }

    void damagedAt(int64_t start) {
        fail(ZIF_ERR_DAMAGED);
        blockStart = start;
        cursor = fill = 0;
        endFlag = 1;
    }

    int seekSetCompressed(int64_t target) {
        if (target < 0) return -1;
        if (target < blockStart || endFlag) {
            rewind();
            return seekCurCompressed(target);
        }
        if (target < blockStart + static_cast<int64_t>(fill)) {
            cursor = static_cast<uint64_t>(target - blockStart);
            return 0;
        }
        return seekCurCompressed(target - static_cast<int64_t>(cursor) - blockStart);
    }

    // Reads the tail frame at `pos`; false when it is not there.
    bool readTailAt(int64_t pos, Frame& fr) {
        if (pos < static_cast<int64_t>(ZIF_HEADER_SIZE) || pos > fileSizeTotal() ||
            fseeko(file, pos, SEEK_SET) != 0)
            return false;
        return ReadFrame(file, kTailTag, fr) == FrameRead::Ok;
    }

    // The last block's tail frame, checked against its head frame and against what the blocks
    // before it can hold: the data's length is taken from it, and readers size what they
    // allocate by that length. False when it is not there or does not fit.
    //   1. head and tail frames of the block agree;
    //   2. the block's sizes are ones a reader accepts, and zlib (about 1:1032) can expand its
    //      compressed bytes to its stream bytes;
    //   3. its stream offset is 0 exactly when it is the first block, and the blocks before it
    //      can expand to no more than that offset.
    bool readLastTail(Frame& tail) {
        if (!readTailAt(lastTail, tail)) return false;
        if (tail.usize == 0 || tail.usize > kMaxReadBlock || tail.csize == 0 ||
            tail.csize > compressBound(std::max<uLong>(tail.usize, ZIF_BLOCK_SIZE)) ||
            tail.usize / kMaxExpansion > tail.csize)
            return false;
        const int64_t headPos = lastTail - static_cast<int64_t>(ZIF_FRAME_SIZE) - tail.csize;
        const int64_t before = headPos - static_cast<int64_t>(ZIF_HEADER_SIZE);
        Frame head;
        if (before < 0 || fseeko(file, headPos, SEEK_SET) != 0 || ReadFrame(file, kHeadTag, head) != FrameRead::Ok ||
            head.usize != tail.usize || head.csize != tail.csize || head.offset != tail.offset)
            return false;
        return (tail.offset == 0) == (before == 0) && tail.offset / kMaxExpansion <= before;
    }

    int seekEndCompressed(int64_t offset) {
        if (offset < 0) return -1;
        Frame last;
        if (lastTail == 0) {
            // No tail frame recorded: a file without blocks has length 0; otherwise its
            // writer never completed it and the end is not known.
            if (fileSizeTotal() != static_cast<int64_t>(ZIF_HEADER_SIZE)) {
                atEnd();
                return -1;
            }
        } else if (!readLastTail(last)) {
            fail(ZIF_ERR_DAMAGED);
            atEnd();
            return -1;
        }
        const int64_t total = last.offset + last.usize;
        if (offset == 0) {
            blockStart = total;
            cursor = fill = 0;
            endFlag = 1;
            return 0;
        }
        if (offset >= total) {
            rewind();
            return 0;
        }
        const int64_t target = total - offset;
        // Walk back by the tail frames to the block that holds the target.
        int64_t tailPos = lastTail;
        Frame fr = last;
        while (fr.offset > target) {
            const int64_t prev = tailPos - 2 * static_cast<int64_t>(ZIF_FRAME_SIZE) - fr.csize;
            if (prev < static_cast<int64_t>(ZIF_HEADER_SIZE)) break; // the first block
            Frame pf;
            if (!readTailAt(prev, pf) || pf.offset >= fr.offset) {
                fail(ZIF_ERR_DAMAGED);
                atEnd();
                return -1;
            }
            tailPos = prev;
            fr = pf;
        }
        const int64_t headPos = tailPos - static_cast<int64_t>(ZIF_FRAME_SIZE) - fr.csize;
        Frame head;
        if (headPos < static_cast<int64_t>(ZIF_HEADER_SIZE) || fseeko(file, headPos, SEEK_SET) != 0 ||
            ReadFrame(file, kHeadTag, head) != FrameRead::Ok || !readBlockBody(head) ||
            target < head.offset || target - head.offset >= static_cast<int64_t>(fill)) {
            fail(ZIF_ERR_DAMAGED);
            cursor = fill = 0;
            endFlag = 1;
            return -1;
        }
        blockStart = head.offset;
        cursor = static_cast<uint64_t>(target - head.offset);
        endFlag = 0;
        return 0;
    }

    int seekPlain(int64_t offset, int origin) {
        if (origin == SEEK_CUR) {
            const int64_t t = static_cast<int64_t>(cursor) + offset;
            if (t >= 0 && t < static_cast<int64_t>(fill)) {
                cursor = static_cast<uint64_t>(t);
                return 0;
            }
            const int64_t target = blockStart + t;
            if (target < 0) return -1;
            const int r = fseeko(file, static_cast<off_t>(target), SEEK_SET);
            if (r != 0) return r;
            blockStart = target;
        } else {
            const int r = fseeko(file, static_cast<off_t>(offset), origin);
            if (r != 0) return r;
            blockStart = ftello(file);
        }
        cursor = fill = 0;
        endFlag = std::feof(file) ? 1 : 0;
        return 0;
    }

    int64_t length() {
        if (mode != ZIF_READ) return 0;
        const off_t pos = ftello(file);
        int64_t len = 0;
        if (compressed == 1) {
            Frame fr;
            if (readLastTail(fr))
                len = fr.offset + fr.usize;
            else if (lastTail != 0)
                fail(ZIF_ERR_DAMAGED);
        } else {
            struct stat st {};
            if (fstat(fileno(file), &st) == 0) len = st.st_size;
        }
        if (pos >= 0) fseeko(file, pos, SEEK_SET);
        return len;
    }

    void fail(int kind) {
        if (error == ZIF_OK) error = kind;
    }

    void lockRegion(bool lock) {
        struct stat st {};
        if (fstat(fileno(file), &st) != 0 || st.st_size == 0) return; // an empty range locks nothing
        struct flock fl {};
        fl.l_type = static_cast<short>(lock ? (mode == ZIF_READ ? F_RDLCK : F_WRLCK) : F_UNLCK);
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = st.st_size;
        fcntl(fileno(file), F_OFD_SETLK, &fl);
    }

    std::unique_ptr<unsigned char[]> block; // stream bytes of the current block
    std::unique_ptr<unsigned char[]> cbuf;  // compressed bytes of the current block
    uint64_t cursor = 0;
    uint64_t fill = 0;
    uint64_t capacity = 0;
    uint64_t cbufSize = 0;
    int endFlag = 0;
    int mode = ZIF_READ;
    int64_t blockStart = 0;
    int compressed = 0;
    int locked = 0;
    int64_t lastTail = 0;

    int error = ZIF_OK;
    int64_t filePos = 0;                     // where the next write lands (write streams)
    std::unique_ptr<tn::AtomicFile> replace; // set for ZifOpenReplace streams
};

CZifBase* Base(ZIF_FILE* zf) {
    return static_cast<CZifBase*>(zf);
}

ZIF_FILE* OpenWrite(std::FILE* f, int compressed, int lock, std::unique_ptr<tn::AtomicFile> replace) {
    if (compressed == 1 && ZifWriteFileHeader(f, 0) != 1) return nullptr;
    std::unique_ptr<CZifBase> z(new (std::nothrow) CZifBase(0));
    if (!z || z->attach(f, ZIF_WRITE, compressed == 1 ? 1 : 0) != 1) return nullptr;
    z->filePos = compressed == 1 ? static_cast<int64_t>(ZIF_HEADER_SIZE) : 0;
    z->replace = std::move(replace);
    if (lock == 1) {
        z->locked = 1;
        z->lockRegion(true);
    }
    return z.release();
}

} // namespace

int ZifCheckError(int status) {
    switch (status) {
    case Z_OK:
        break;
    case Z_BUF_ERROR:
        tn::DebugOut("Z_BUF_ERROR\n");
        break;
    case Z_MEM_ERROR:
        tn::DebugOut("Z_MEM_ERROR\n");
        break;
    case Z_DATA_ERROR:
        tn::DebugOut("Z_DATA_ERROR\n");
        break;
    default:
        tn::DebugOutF("Compress/Decompress error: %d\n", status);
        break;
    }
    return status;
}

int ZifReadFileHeader(std::FILE* file, int64_t* lastTail) {
    unsigned char b[ZIF_HEADER_SIZE];
    if (std::fread(b, 1, sizeof b, file) != sizeof b) return 0;
    if (std::memcmp(b, kFileTag, 8) != 0 || std::memcmp(b + 16, kFileTag, 8) != 0) return 0;
    if (lastTail) *lastTail = GetI64(b + 8);
    return 1;
}

int ZifWriteFileHeader(std::FILE* file, int64_t lastTail) {
    unsigned char off[8];
    PutI64(off, lastTail);
    return tn::Write(file, kFileTag, 8) == 8 && tn::Write(file, off, 8) == 8 &&
                   tn::Write(file, kFileTag, 8) == 8
               ? 1
               : 0;
}

ZIF_FILE* ZifOpen(const std::filesystem::path& path, int mode, int compressed, int lock) {
    std::FILE* f = mode == ZIF_READ ? std::fopen(path.c_str(), "rb") : tn::OpenInPlace(path, "wb");
    if (!f) return nullptr;
    // fopen opens a folder for reading here; it is no file to read.
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    if (mode != ZIF_READ) {
        ZIF_FILE* zf = OpenWrite(f, compressed, lock, nullptr);
        if (!zf) std::fclose(f);
        return zf;
    }
    // The stream keeps its own buffer of the file's bytes; a second one in the C library
    // would cost an allocation per open and a copy of every byte.
    std::setvbuf(f, nullptr, _IONBF, 0);
    int64_t lastTail = 0;
    int isCompressed = ZifReadFileHeader(f, &lastTail);
    if (!isCompressed) {
        lastTail = 0;
        if (fseeko(f, 0, SEEK_SET) != 0) {
            std::fclose(f);
            return nullptr;
        }
    }
    std::unique_ptr<CZifBase> z(new (std::nothrow) CZifBase(lastTail));
    if (!z || z->attach(f, ZIF_READ, isCompressed) != 1) {
        std::fclose(f);
        return nullptr;
    }
    if (lock == 1) {
        z->locked = 1;
        z->lockRegion(true);
    }
    return z.release();
}

ZIF_FILE* ZifOpenReplace(const std::filesystem::path& path, int compressed, int lock) {
    auto af = std::make_unique<tn::AtomicFile>(path);
    if (!af->open()) return nullptr;
    std::FILE* f = af->file();
    ZIF_FILE* zf = OpenWrite(f, compressed, lock, std::move(af));
    // On failure the AtomicFile went with the stream object and removed its temporary file.
    return zf;
}

std::size_t ZifRead(void* buffer, std::size_t size, std::size_t count, ZIF_FILE* zf) {
    if (!zf || !buffer || size == 0) return 0;
    CZifBase* z = Base(zf);
    if (z->mode != ZIF_READ) return 0;
    if (count > std::numeric_limits<std::size_t>::max() / size) return 0;
    const std::size_t want = size * count;
    auto* dst = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    while (got < want) {
        if (z->cursor == z->fill) {
            if (z->endFlag || !z->refill()) break;
        }
        const std::size_t n = std::min<std::size_t>(z->fill - z->cursor, want - got);
        std::memcpy(dst + got, z->block.get() + z->cursor, n);
        z->cursor += n;
        got += n;
    }
    return got / size;
}

std::size_t ZifWrite(const void* buffer, std::size_t size, std::size_t count, ZIF_FILE* zf) {
    if (!zf || !buffer || size == 0) return 0;
    CZifBase* z = Base(zf);
    if (z->mode == ZIF_READ || z->error == ZIF_ERR_WRITE) return 0;
    if (count > std::numeric_limits<std::size_t>::max() / size) return 0;
    const std::size_t want = size * count;
    const auto* src = static_cast<const unsigned char*>(buffer);
    std::size_t taken = 0;
    std::size_t committed = 0; // bytes of this call that reached the file
    while (taken < want) {
        if (z->cursor == z->capacity && !z->growBlock(z->cursor + (want - taken))) {
            z->fail(ZIF_ERR_WRITE); // no memory for the block: nothing more is taken
            return committed / size;
        }
        const std::size_t n = std::min<std::size_t>(z->capacity - z->cursor, want - taken);
        std::memcpy(z->block.get() + z->cursor, src + taken, n);
        z->cursor += n;
        taken += n;
        if (z->cursor == ZIF_BLOCK_SIZE) {
            if (!z->writeBlock()) return committed / size;
            committed = taken;
        }
    }
    return count;
}

int ZifSeek(ZIF_FILE* zf, int32_t offset, int origin) {
    if (!zf) return -1;
    CZifBase* z = Base(zf);
    if (z->mode != ZIF_READ) return -1;
    if (z->compressed != 1) {
        if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
        return z->seekPlain(offset, origin);
    }
    switch (origin) {
    case SEEK_SET:
        return z->seekSetCompressed(offset);
    case SEEK_CUR:
        return z->seekCurCompressed(offset);
    case SEEK_END:
        return z->seekEndCompressed(offset);
    default:
        return -1;
    }
}

int ZifGetPos(ZIF_FILE* zf, int64_t* pos) {
    if (!zf) return -1;
    CZifBase* z = Base(zf);
    if (z->mode != ZIF_READ) return -1;
    if (pos) *pos = z->blockStart + static_cast<int64_t>(z->cursor);
    return 0;
}

bool ZifReadAsItComes(ZIF_FILE* zf, std::size_t bytes, std::string& out) {
    constexpr std::size_t kStep = std::size_t(1) << 20;
    while (bytes > 0) {
        const std::size_t n = std::min(bytes, kStep), at = out.size();
        out.resize(at + n);
        const std::size_t got = ZifRead(out.data() + at, 1, n, zf);
        out.resize(at + got);
        if (got != n) return false;
        bytes -= n;
    }
    return true;
}

int ZifCheckLayout(ZIF_FILE* zf) {
    if (zf == nullptr) return 0;
    CZifBase* z = Base(zf);
    if (z->mode != ZIF_READ) return 0;
    if (z->compressed != 1) return 1;
    std::FILE* f = z->file;
    const off_t here = ftello(f);
    const int64_t size = FileSizeOf(f);
    int64_t pos = static_cast<int64_t>(ZIF_HEADER_SIZE), stream = 0, lastTail = 0;
    bool ok = here >= 0 && size >= pos;
    while (ok && pos < size) {
        Frame head, tail;
        ok = fseeko(f, pos, SEEK_SET) == 0 && ReadFrame(f, kHeadTag, head) == FrameRead::Ok &&
             head.offset == stream && pos + 2 * int64_t(ZIF_FRAME_SIZE) + int64_t(head.csize) <= size;
        if (!ok) break;
        lastTail = pos + static_cast<int64_t>(ZIF_FRAME_SIZE) + head.csize;
        ok = fseeko(f, lastTail, SEEK_SET) == 0 && ReadFrame(f, kTailTag, tail) == FrameRead::Ok &&
             tail.usize == head.usize && tail.csize == head.csize && tail.offset == head.offset;
        stream += head.usize;
        pos = lastTail + static_cast<int64_t>(ZIF_FRAME_SIZE);
    }
    ok = ok && pos == size && lastTail == z->lastTail;
    if (here >= 0) fseeko(f, here, SEEK_SET);
    return ok ? 1 : 0;
}

int64_t ZifGetLength(ZIF_FILE* zf) {
    return zf ? Base(zf)->length() : 0;
}

int ZifEof(ZIF_FILE* zf) {
    if (!zf) return 0;
    CZifBase* z = Base(zf);
    return z->endFlag && z->cursor >= z->fill ? 1 : 0;
}

int ZifIsCompressed(ZIF_FILE* zf) {
    return zf ? Base(zf)->compressed : 0;
}

int ZifError(ZIF_FILE* zf) {
    return zf ? Base(zf)->error : ZIF_OK;
}

int ZifFlushBlock(ZIF_FILE* zf) {
    if (!zf) return -1;
    CZifBase* z = Base(zf);
    if (z->mode == ZIF_READ) return 0;
    return z->flushWrite();
}

int ZifClose(ZIF_FILE* zf) {
    if (!zf) return EOF;
    std::unique_ptr<CZifBase> z(Base(zf));
    int result = 0;
    if (z->mode != ZIF_READ && z->flushWrite() != 0) result = EOF;
    if (z->locked) {
        z->lockRegion(false);
        z->locked = 0;
    }
    if (z->replace) {
        // The AtomicFile syncs, closes and renames; any failure keeps the old target.
        if (result == 0) {
            if (!z->replace->commit()) result = EOF;
        } else {
            z->replace->abandon();
        }
    } else if (std::fclose(z->file) != 0) {
        result = EOF;
    }
    z->file = nullptr;
    return result;
}

void ZifAbandon(ZIF_FILE* zf) {
    if (!zf) return;
    if (!Base(zf)->replace) {
        ZifClose(zf);
        return;
    }
    std::unique_ptr<CZifBase> z(Base(zf));
    if (z->locked) z->lockRegion(false);
    z->replace->abandon();
    z->file = nullptr;
}

// ---------------------------------------------------------------------------------------
// CFileZIF

CFileZIF::CFileZIF(ZIF_FILE* zf, const std::filesystem::path& path) {
    if (!zf) throw CInvalidArgException();
    m_zf = zf;
    m_hFile = zf->file ? fileno(zf->file) : hFileNull;
    m_bCloseOnDelete = true;
    m_strFileName = path.string();
}

CFileZIF::~CFileZIF() {
    if (m_zf && m_bCloseOnDelete) {
        try {
            Close();
        } catch (const CException& e) {
            // No user to show a box to at this level: the message goes to the log.
            std::string msg;
            if (e.GetErrorMessage(msg))
                tn::DebugOutF("%s (%s:%d)\n%s\n", "Exception thrown in destructor", __FILE__, __LINE__,
                              msg.c_str());
            else
                tn::DebugOutF("%s (%s:%d)\n", "Exception thrown in destructor", __FILE__, __LINE__);
        }
    }
}

bool CFileZIF::Open(const std::filesystem::path&, unsigned, void*, CFileException*) {
    return false;
}

unsigned CFileZIF::Read(void* buffer, unsigned count) {
    if (count == 0) return 0;
    if (!buffer) throw CInvalidArgException();
    if (!m_zf) ThrowFileException(CFileException::genericException, EBADF, m_strFileName);
    const std::size_t n = ZifRead(buffer, 1, count, m_zf);
    // A damaged file must not pass for a clean end: the archive reading it would take the
    // short data as complete.
    if (n == 0 && (!ZifEof(m_zf) || ZifError(m_zf) != ZIF_OK))
        ThrowFileException(CFileException::genericException, ZifError(m_zf) == ZIF_ERR_DAMAGED ? -1 : errno,
                           m_strFileName);
    if (m_zf->file && std::ferror(m_zf->file)) {
        std::clearerr(m_zf->file);
        ThrowFileException(CFileException::genericException, errno, m_strFileName);
    }
    return static_cast<unsigned>(n);
}

void CFileZIF::Write(const void* buffer, unsigned count) {
    if (!buffer) throw CInvalidArgException();
    if (!m_zf) ThrowFileException(CFileException::genericException, EBADF, m_strFileName);
    const std::size_t n = ZifWrite(buffer, 1, count, m_zf);
    m_written += n;
    if (n < count) ThrowFileException(CFileException::genericException, errno, m_strFileName);
}

uint64_t CFileZIF::Seek(int64_t offset, unsigned from) {
    if (offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max())
        ThrowFileException(CFileException::badSeek, -1, m_strFileName);
    if (!m_zf || ZifSeek(m_zf, static_cast<int32_t>(offset), static_cast<int>(from)) != 0)
        ThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return GetPosition();
}

uint64_t CFileZIF::GetLength() const {
    return static_cast<uint64_t>(ZifGetLength(m_zf));
}

uint64_t CFileZIF::GetPosition() const {
    int64_t pos = 0;
    if (m_zf && ZifGetPos(m_zf, &pos) == 0) return static_cast<uint64_t>(pos);
    return m_written;
}

void CFileZIF::Flush() {
    if (m_zf && ZifFlushBlock(m_zf) != 0)
        ThrowFileException(CFileException::genericException, errno, m_strFileName);
}

void CFileZIF::Close() {
    ZIF_FILE* zf = m_zf;
    m_zf = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (zf && ZifClose(zf) != 0) ThrowFileException(CFileException::genericException, errno, m_strFileName);
}

void CFileZIF::Abort() {
    if (m_zf && m_bCloseOnDelete) {
        ZifClose(m_zf);
    }
    m_zf = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
}

CFile* CFileZIF::Duplicate() const {
    throw CNotSupportedException();
}
void CFileZIF::LockRange(uint64_t, uint64_t) {
    throw CNotSupportedException();
}
void CFileZIF::UnlockRange(uint64_t, uint64_t) {
    throw CNotSupportedException();
}

void CFileZIF::SetFilePath(const char* newName) {
    if (!newName) throw CInvalidArgException();
    m_strFileName = newName;
}
