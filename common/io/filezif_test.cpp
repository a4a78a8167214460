#include "common/io/filezif.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/base/fileio.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class TempDir {
public:
    TempDir() {
        dir_ = fs::temp_directory_path() /
               ("tn_zif_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::create_directories(dir_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path operator/(const std::string& name) const { return dir_ / name; }
    const fs::path& path() const { return dir_; }

private:
    static inline int counter_ = 0;
    fs::path dir_;
};

Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// `b` written to `p` and opened for reading.
ZIF_FILE* OpenWritten(const fs::path& p, const Bytes& b) {
    WriteAll(p, b);
    return ZifOpen(p, ZIF_READ, 0, 0);
}

Bytes Pattern(std::size_t n, uint32_t seed = 1) {
    Bytes b(n);
    uint32_t x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<uint8_t>((i / 7) ^ (x >> 28)); // compressible but not trivial
    }
    return b;
}

Bytes Random(std::size_t n, uint32_t seed = 7) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<uint8_t>(gen());
    return b;
}

void PutLE(Bytes& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t GetLE(const Bytes& b, std::size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + i);
    return v;
}
void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// An independent writer of the container layout, with blocks of any size: lets the seek
// tests cross many block boundaries without megabytes of data.
Bytes BuildZif(const std::vector<Bytes>& blocks, std::vector<std::size_t>* dataOffsets = nullptr) {
    Bytes out;
    PutTag(out, "_zifile_");
    PutLE(out, 0, 8);
    PutTag(out, "_zifile_");
    int64_t streamOffset = 0;
    int64_t lastTail = 0;
    for (const Bytes& b : blocks) {
        uLongf clen = compressBound(static_cast<uLong>(b.size()));
        Bytes c(clen);
        EXPECT_EQ(compress(c.data(), &clen, b.data(), static_cast<uLong>(b.size())), Z_OK);
        c.resize(clen);
        for (const char* tag : {"_z_head_", "_z_tail_"}) {
            if (tag[3] == 't') {
                lastTail = static_cast<int64_t>(out.size());
            }
            PutTag(out, tag);
            PutLE(out, b.size(), 4);
            PutLE(out, c.size(), 4);
            PutLE(out, static_cast<uint64_t>(streamOffset), 8);
            if (tag[3] == 'h') {
                if (dataOffsets) dataOffsets->push_back(out.size());
                out.insert(out.end(), c.begin(), c.end());
            }
        }
        streamOffset += static_cast<int64_t>(b.size());
    }
    for (int i = 0; i < 8; ++i)
        out[8 + i] = static_cast<uint8_t>(static_cast<uint64_t>(lastTail) >> (8 * i));
    return out;
}

struct Block {
    uint32_t usize, csize;
    int64_t offset;
};

// An independent reader that follows the frames: checks every frame and returns the
// blocks' sizes and the concatenated stream.
std::vector<Block> WalkZif(const Bytes& f, Bytes& stream) {
    std::vector<Block> blocks;
    EXPECT_GE(f.size(), 24u);
    EXPECT_EQ(std::memcmp(f.data(), "_zifile_", 8), 0);
    EXPECT_EQ(std::memcmp(f.data() + 16, "_zifile_", 8), 0);
    const uint64_t lastTail = GetLE(f, 8, 8);
    std::size_t pos = 24;
    uint64_t expectedTail = 0;
    while (pos < f.size()) {
        EXPECT_EQ(std::memcmp(f.data() + pos, "_z_head_", 8), 0) << "at " << pos;
        Block b{static_cast<uint32_t>(GetLE(f, pos + 8, 4)), static_cast<uint32_t>(GetLE(f, pos + 12, 4)),
                static_cast<int64_t>(GetLE(f, pos + 16, 8))};
        EXPECT_EQ(b.offset, static_cast<int64_t>(stream.size()));
        EXPECT_LE(b.csize, ZIF_BLOCK_SIZE) << "a 4 MiB reader could not hold this block";
        EXPECT_LE(b.usize, ZIF_BLOCK_SIZE);
        Bytes data(b.usize);
        uLongf produced = b.usize;
        EXPECT_EQ(uncompress(data.data(), &produced, f.data() + pos + 24, b.csize), Z_OK);
        EXPECT_EQ(produced, b.usize);
        stream.insert(stream.end(), data.begin(), data.end());
        const std::size_t tail = pos + 24 + b.csize;
        EXPECT_EQ(std::memcmp(f.data() + tail, "_z_tail_", 8), 0);
        EXPECT_EQ(std::memcmp(f.data() + tail + 8, f.data() + pos + 8, 16), 0) << "tail differs from head";
        expectedTail = tail;
        blocks.push_back(b);
        pos = tail + 24;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(lastTail, expectedTail);
    return blocks;
}

bool WriteZif(const fs::path& p, const Bytes& data, int compressed, std::size_t chunk = 0) {
    ZIF_FILE* zf = ZifOpen(p, ZIF_WRITE, compressed, 0);
    if (!zf) return false;
    if (chunk == 0) chunk = data.size();
    bool ok = true;
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::size_t n = std::min(chunk, data.size() - at);
        ok = ok && ZifWrite(data.data() + at, 1, n, zf) == n;
    }
    return ZifClose(zf) == 0 && ok;
}

Bytes ReadZif(ZIF_FILE* zf, std::size_t max = SIZE_MAX) {
    Bytes out;
    Bytes buf(65536);
    while (out.size() < max) {
        const std::size_t n = ZifRead(buf.data(), 1, std::min(buf.size(), max - out.size()), zf);
        if (n == 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

int64_t Pos(ZIF_FILE* zf) {
    int64_t p = -99;
    EXPECT_EQ(ZifGetPos(zf, &p), 0);
    return p;
}

class ZifTest : public ::testing::Test {
protected:
    void TearDown() override { tn::fault::Reset(); }
    TempDir dir;
};

} // namespace

TEST_F(ZifTest, EmptyCompressedFileIsHeaderOnly) {
    const fs::path p = dir / "empty.zif";
    ASSERT_TRUE(WriteZif(p, {}, 1));
    const Bytes f = ReadAll(p);
    ASSERT_EQ(f.size(), 24u);
    EXPECT_EQ(std::memcmp(f.data(), "_zifile_", 8), 0);
    EXPECT_EQ(GetLE(f, 8, 8), 0u);
    EXPECT_EQ(std::memcmp(f.data() + 16, "_zifile_", 8), 0);

    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(ZifIsCompressed(zf), 1);
    char c;
    EXPECT_EQ(ZifRead(&c, 1, 1, zf), 0u);
    EXPECT_EQ(ZifEof(zf), 1);
    EXPECT_EQ(ZifError(zf), ZIF_OK);
    EXPECT_EQ(ZifGetLength(zf), 0);
    EXPECT_EQ(ZifSeek(zf, 0, SEEK_END), 0);
    EXPECT_EQ(Pos(zf), 0);
    EXPECT_EQ(ZifError(zf), ZIF_OK);
    EXPECT_EQ(ZifClose(zf), 0);
}

TEST_F(ZifTest, SmallFileHasExactFrameLayout) {
    const Bytes data = Pattern(1000);
    const fs::path p = dir / "small.zif";
    ASSERT_TRUE(WriteZif(p, data, 1, 13));
    EXPECT_EQ(ReadAll(p), BuildZif({data})) << "header, frames and zlib data byte for byte";
}

// Block boundaries: one full block, and one byte more (a second block of 1 byte).
TEST_F(ZifTest, BlocksSplitAtFourMebibytes) {
    struct Case {
        std::size_t size;
        std::vector<uint32_t> blocks;
    };
    for (const Case& c : {Case{ZIF_BLOCK_SIZE, {0x400000}}, Case{ZIF_BLOCK_SIZE + 1, {0x400000, 1}}}) {
        SCOPED_TRACE(c.size);
        const Bytes data = Pattern(c.size);
        const fs::path p = dir / "blocks.zif";
        ASSERT_TRUE(WriteZif(p, data, 1, 1 << 20));
        Bytes stream;
        const auto blocks = WalkZif(ReadAll(p), stream);
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i].usize, c.blocks[i]);
        EXPECT_TRUE(stream == data);

        ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
        ASSERT_NE(zf, nullptr);
        EXPECT_EQ(ZifGetLength(zf), static_cast<int64_t>(c.size));
        EXPECT_TRUE(ReadZif(zf) == data);
        EXPECT_EQ(ZifError(zf), ZIF_OK);
        ZifClose(zf);
    }
}

TEST_F(ZifTest, IncompressibleDataStaysWithinReaderLimits) {
    const Bytes data = Random(ZIF_BLOCK_SIZE + 5000);
    const fs::path p = dir / "random.zif";
    ASSERT_TRUE(WriteZif(p, data, 1));
    Bytes stream;
    WalkZif(ReadAll(p), stream); // checks every compressed size against 4 MiB
    EXPECT_TRUE(stream == data);
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_TRUE(ReadZif(zf) == data);
    EXPECT_EQ(ZifSeek(zf, 100, SEEK_END), 0);
    uint8_t tail[100];
    EXPECT_EQ(ZifRead(tail, 1, 100, zf), 100u);
    EXPECT_EQ(std::memcmp(tail, data.data() + data.size() - 100, 100), 0);
    ZifClose(zf);
}

TEST_F(ZifTest, PlainFilesReadFromFirstByte) {
    struct Case {
        const char* name;
        Bytes content;
    };
    Bytes halfHeader(30, 'x');
    std::memcpy(halfHeader.data(), "_zifile_", 8); // first tag only: not a header
    const Case cases[] = {
        {"short", {'h', 'i', '!'}}, {"halfheader", halfHeader}, {"pattern", Pattern(70000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / c.name;
        WriteAll(p, c.content);
        ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 1, 0);
        ASSERT_NE(zf, nullptr);
        EXPECT_EQ(ZifIsCompressed(zf), 0);
        EXPECT_EQ(ZifGetLength(zf), static_cast<int64_t>(c.content.size()));
        EXPECT_TRUE(ReadZif(zf) == c.content);
        EXPECT_EQ(ZifEof(zf), 1);
        ZifClose(zf);
    }
    // A plain file written through the container is the bytes as they are.
    const Bytes data = Pattern(5000);
    ASSERT_TRUE(WriteZif(dir / "plain.bin", data, 0, 999));
    EXPECT_TRUE(ReadAll(dir / "plain.bin") == data);
}

TEST_F(ZifTest, ShortFinalItemIsConsumedNotCounted) {
    const Bytes data = Pattern(10);
    for (int compressed : {1, 0}) {
        SCOPED_TRACE(compressed);
        const fs::path p = dir / "ten";
        ASSERT_TRUE(WriteZif(p, data, compressed));
        ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
        ASSERT_NE(zf, nullptr);
        uint32_t items[3];
        EXPECT_EQ(ZifRead(items, 4, 3, zf), 2u);
        EXPECT_EQ(std::memcmp(items, data.data(), 8), 0);
        EXPECT_EQ(ZifRead(items, 4, 1, zf), 0u);
        EXPECT_EQ(ZifEof(zf), 1);
        EXPECT_EQ(Pos(zf), 10);
        EXPECT_EQ(ZifGetLength(zf), 10);
        EXPECT_EQ(ZifError(zf), ZIF_OK);
        ZifClose(zf);
    }
}

// Random seeks from the start, the current position and the end over many small blocks,
// checked against the data itself.
TEST_F(ZifTest, SeeksAcrossBlocksLandOnTheRightByte) {
    std::vector<Bytes> blocks;
    Bytes data;
    std::mt19937 gen(3);
    for (int i = 0; i < 12; ++i) {
        blocks.push_back(Pattern(1 + gen() % 300, static_cast<uint32_t>(i)));
        data.insert(data.end(), blocks.back().begin(), blocks.back().end());
    }
    const fs::path p = dir / "many.zif";
    WriteAll(p, BuildZif(blocks));
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    const auto total = static_cast<int64_t>(data.size());
    ASSERT_EQ(ZifGetLength(zf), total);
    int64_t pos = 0;
    for (int step = 0; step < 2000; ++step) {
        const int origin = static_cast<int>(gen() % 3);
        const auto offset = static_cast<int32_t>(static_cast<int64_t>(gen() % (2 * total + 40)) - total - 20);
        int64_t target = 0;
        bool ok;
        if (origin == SEEK_SET) {
            target = offset;
            ok = target >= 0 && target < total;
        } else if (origin == SEEK_CUR) {
            target = pos + offset;
            ok = target >= 0 && target < total;
        } else {
            ok = offset >= 0;
            target = offset >= total ? 0 : total - offset;
        }
        SCOPED_TRACE(testing::Message()
                     << "step " << step << " origin " << origin << " offset " << offset << " from " << pos);
        ASSERT_EQ(ZifSeek(zf, offset, origin), ok ? 0 : -1);
        if (!ok) {
            ASSERT_EQ(ZifSeek(zf, 0, SEEK_SET), 0);
            pos = 0;
            continue;
        }
        ASSERT_EQ(Pos(zf), target);
        uint8_t buf[64];
        const std::size_t want = gen() % sizeof buf;
        const std::size_t expect = std::min<std::size_t>(want, static_cast<std::size_t>(total - target));
        ASSERT_EQ(ZifRead(buf, 1, want, zf), expect);
        ASSERT_EQ(std::memcmp(buf, data.data() + target, expect), 0);
        pos = target + static_cast<int64_t>(expect);
        if (pos == total) { // a read that reached the end leaves the stream there
            ASSERT_EQ(ZifSeek(zf, 0, SEEK_SET), 0);
            pos = 0;
        }
    }
    EXPECT_EQ(ZifError(zf), ZIF_OK);
    ZifClose(zf);
}

TEST_F(ZifTest, SeekEdgesFromEndAndAfterEof) {
    const Bytes data = Pattern(1000);
    const fs::path p = dir / "edges.zif";
    WriteAll(p, BuildZif({Bytes(data.begin(), data.begin() + 400), Bytes(data.begin() + 400, data.end())}));
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);

    EXPECT_EQ(ZifSeek(zf, 0, SEEK_END), 0);
    EXPECT_EQ(Pos(zf), 1000);
    EXPECT_EQ(ZifEof(zf), 1);
    EXPECT_EQ(ZifSeek(zf, 5000, SEEK_END), 0);
    EXPECT_EQ(Pos(zf), 0);
    EXPECT_EQ(ZifSeek(zf, -1, SEEK_END), -1);
    EXPECT_EQ(ZifSeek(zf, 3, 7), -1);

    // Read to the end, then rewind and read everything again.
    EXPECT_EQ(ZifSeek(zf, 0, SEEK_SET), 0);
    EXPECT_TRUE(ReadZif(zf) == data);
    EXPECT_EQ(ZifEof(zf), 1);
    EXPECT_EQ(ZifSeek(zf, 0, SEEK_SET), 0);
    EXPECT_EQ(ZifEof(zf), 0);
    EXPECT_TRUE(ReadZif(zf) == data);

    // Backwards past the start of the current block equals the seek from the start.
    EXPECT_EQ(ZifSeek(zf, 700, SEEK_SET), 0);
    EXPECT_EQ(ZifSeek(zf, -450, SEEK_CUR), 0);
    EXPECT_EQ(Pos(zf), 250);
    uint8_t b[10];
    EXPECT_EQ(ZifRead(b, 1, 10, zf), 10u);
    EXPECT_EQ(std::memcmp(b, data.data() + 250, 10), 0);
    ZifClose(zf);
}

TEST_F(ZifTest, PlainStreamSeeks) {
    const Bytes data = Pattern(3000);
    const fs::path p = dir / "plain";
    WriteAll(p, data);
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    struct Step {
        int32_t offset;
        int origin;
        int64_t pos;
    };
    const Step steps[] = {{100, SEEK_SET, 100},
                          {50, SEEK_CUR, 160},
                          {-10, SEEK_END, 2990},
                          {-2000, SEEK_CUR, 1000},
                          {0, SEEK_SET, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pos);
        ASSERT_EQ(ZifSeek(zf, s.offset, s.origin), 0);
        ASSERT_EQ(Pos(zf), s.pos);
        uint8_t b[10];
        const std::size_t n = ZifRead(b, 1, 10, zf);
        ASSERT_EQ(n, std::min<std::size_t>(10, data.size() - static_cast<std::size_t>(s.pos)));
        EXPECT_EQ(std::memcmp(b, data.data() + s.pos, n), 0);
    }
    EXPECT_EQ(ZifSeek(zf, -5, SEEK_SET), -1);
    ZifClose(zf);
}

// Damage ends the stream at the last good block and is told apart from a clean end.
TEST_F(ZifTest, DamagedBlockReadsUpToPreviousBlock) {
    const std::vector<Bytes> blocks = {Pattern(500, 1), Pattern(300, 2), Pattern(200, 3)};
    std::vector<std::size_t> dataAt;
    const Bytes good = BuildZif(blocks, &dataAt);
    struct Case {
        const char* name;
        Bytes file;
        std::size_t expect;
    };
    std::vector<Case> cases;
    Bytes badData = good;
    badData[dataAt[1] + 5] ^= 0x5a;
    cases.push_back({"corrupt zlib data", badData, 500});
    Bytes badTag = good;
    badTag[dataAt[2] - 24] = 'X';
    cases.push_back({"bad head tag", badTag, 800});
    cases.push_back({"cut inside data", Bytes(good.begin(), good.begin() + dataAt[1] + 10), 500});
    Bytes huge = good;
    for (int i = 0; i < 8; ++i)
        huge[dataAt[1] - 16 + i] = 0xff; // both sizes 4 GiB - 1
    cases.push_back({"absurd frame sizes", huge, 500});
    Bytes bigFrame = good;
    const uint32_t big = 200u << 20; // more than any block may hold
    for (int i = 0; i < 4; ++i)
        bigFrame[dataAt[1] - 16 + i] = static_cast<uint8_t>(big >> (8 * i));
    cases.push_back({"oversized block", bigFrame, 500});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / "damaged.zif";
        WriteAll(p, c.file);
        ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
        ASSERT_NE(zf, nullptr);
        const Bytes got = ReadZif(zf);
        ASSERT_EQ(got.size(), c.expect);
        EXPECT_EQ(std::memcmp(got.data(), Pattern(500, 1).data(), 500), 0);
        EXPECT_EQ(ZifEof(zf), 1);
        EXPECT_EQ(ZifError(zf), ZIF_ERR_DAMAGED);
        EXPECT_EQ(Pos(zf), static_cast<int64_t>(c.expect));
        ZifClose(zf);
    }
}

// A writer that stopped before its close leaves the header offset at 0: the blocks still
// read from the front, but the length and the end are unknown.
TEST_F(ZifTest, UnfinishedFileReadsFromTheFront) {
    const Bytes a = Pattern(300, 1), b = Pattern(200, 2);
    Bytes f = BuildZif({a, b});
    std::fill(f.begin() + 8, f.begin() + 16, 0);
    const fs::path p = dir / "unfinished.zif";
    WriteAll(p, f);
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(ZifGetLength(zf), 0);
    uint8_t first[10];
    EXPECT_EQ(ZifRead(first, 1, 10, zf), 10u); // moves the file past the first block
    EXPECT_EQ(ZifSeek(zf, 0, SEEK_END), -1);
    EXPECT_EQ(ZifSeek(zf, 5, SEEK_CUR), 0);
    EXPECT_EQ(Pos(zf), 15);
    EXPECT_EQ(ZifSeek(zf, 0, SEEK_SET), 0);
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    EXPECT_TRUE(ReadZif(zf) == all);
    EXPECT_EQ(ZifError(zf), ZIF_OK);
    ZifClose(zf);
}

TEST_F(ZifTest, WriteStreamRefusesReadingAndSeeking) {
    const fs::path p = dir / "w.zif";
    ZIF_FILE* zf = ZifOpen(p, ZIF_WRITE, 1, 1);
    ASSERT_NE(zf, nullptr);
    int64_t pos = 42;
    char c = 'x';
    EXPECT_EQ(ZifSeek(zf, 0, SEEK_SET), -1);
    EXPECT_EQ(ZifGetPos(zf, &pos), -1);
    EXPECT_EQ(pos, 42);
    EXPECT_EQ(ZifGetLength(zf), 0);
    EXPECT_EQ(ZifRead(&c, 1, 1, zf), 0u);
    EXPECT_EQ(ZifWrite(&c, 1, 1, zf), 1u);
    EXPECT_EQ(ZifClose(zf), 0);

    zf = ZifOpen(p, ZIF_READ, 0, 1);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(ZifWrite(&c, 1, 1, zf), 0u);
    EXPECT_EQ(ZifRead(&c, 1, 1, zf), 1u);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(ZifClose(zf), 0);
    EXPECT_EQ(ZifOpen(dir / "missing", ZIF_READ, 0, 0), nullptr);
    // A folder is no file: opening it fails as it does for writing.
    EXPECT_EQ(ZifOpen(dir.path(), ZIF_READ, 0, 0), nullptr);
    EXPECT_EQ(ZifOpen(dir.path(), ZIF_WRITE, 1, 0), nullptr);
}

TEST_F(ZifTest, FailedWritesAreReported) {
    const Bytes data = Pattern(ZIF_BLOCK_SIZE + 100);
    // Header write fails: no stream.
    tn::fault::Inject(tn::fault::Op::Write, 1);
    EXPECT_EQ(ZifOpen(dir / "a.zif", ZIF_WRITE, 1, 0), nullptr);
    tn::fault::Reset();

    // The first block's data write fails (header 3 writes, head frame 1, data 1).
    for (int compressed : {1, 0}) {
        SCOPED_TRACE(compressed);
        ZIF_FILE* zf = ZifOpen(dir / "b.zif", ZIF_WRITE, compressed, 0);
        ASSERT_NE(zf, nullptr);
        tn::fault::Inject(tn::fault::Op::Write, compressed ? 2 : 1);
        EXPECT_EQ(ZifWrite(data.data(), 1, data.size(), zf), 0u);
        EXPECT_EQ(ZifError(zf), ZIF_ERR_WRITE);
        EXPECT_EQ(ZifWrite(data.data(), 1, 10, zf), 0u) << "the failure is sticky";
        EXPECT_EQ(ZifFlushBlock(zf), -1);
        EXPECT_EQ(ZifClose(zf), EOF);
        tn::fault::Reset();
    }

    // Items of a call that reached the file before the failure are counted.
    ZIF_FILE* zf = ZifOpen(dir / "c.zif", ZIF_WRITE, 1, 0);
    ASSERT_NE(zf, nullptr);
    tn::fault::Inject(tn::fault::Op::Write, 4); // the second block's head frame
    Bytes two = Pattern(2 * ZIF_BLOCK_SIZE);
    EXPECT_EQ(ZifWrite(two.data(), 4, two.size() / 4, zf), ZIF_BLOCK_SIZE / 4);
    EXPECT_EQ(ZifClose(zf), EOF);
    tn::fault::Reset();

    // The header rewrite at the close fails.
    zf = ZifOpen(dir / "d.zif", ZIF_WRITE, 1, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(ZifWrite(data.data(), 1, 10, zf), 10u);
    tn::fault::Inject(tn::fault::Op::Write, 4); // head, data, tail, then the header
    EXPECT_EQ(ZifClose(zf), EOF);
}

TEST_F(ZifTest, ReplaceKeepsOldFileUntilComplete) {
    const fs::path p = dir / "project.zif";
    const Bytes oldData = Pattern(100, 1), newData = Pattern(200, 2);
    ASSERT_TRUE(WriteZif(p, oldData, 1));
    const Bytes oldFile = ReadAll(p);

    ZIF_FILE* zf = ZifOpenReplace(p, 1, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(ZifWrite(newData.data(), 1, newData.size(), zf), newData.size());
    tn::fault::Inject(tn::fault::Op::Write, 1, true);
    EXPECT_EQ(ZifClose(zf), EOF);
    tn::fault::Reset();
    EXPECT_TRUE(ReadAll(p) == oldFile);

    zf = ZifOpenReplace(p, 1, 0);
    ASSERT_NE(zf, nullptr);
    ZifWrite(newData.data(), 1, newData.size(), zf);
    ZifAbandon(zf);
    EXPECT_TRUE(ReadAll(p) == oldFile);

    zf = ZifOpenReplace(p, 1, 0);
    ASSERT_NE(zf, nullptr);
    ZifWrite(newData.data(), 1, newData.size(), zf);
    EXPECT_EQ(ZifClose(zf), 0);
    EXPECT_TRUE(ReadAll(p) == BuildZif({newData}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST_F(ZifTest, FlushCompletesFileAndLaterWritesAppend) {
    const fs::path p = dir / "twice.zif";
    const Bytes a = Pattern(300, 1), b = Pattern(200, 2);
    ZIF_FILE* zf = ZifOpen(p, ZIF_WRITE, 1, 0);
    ASSERT_NE(zf, nullptr);
    ZifWrite(a.data(), 1, a.size(), zf);
    EXPECT_EQ(ZifFlushBlock(zf), 0);
    EXPECT_TRUE(ReadAll(p) == BuildZif({a})) << "complete after the flush";
    ZifWrite(b.data(), 1, b.size(), zf);
    EXPECT_EQ(ZifClose(zf), 0);
    EXPECT_TRUE(ReadAll(p) == BuildZif({a, b}));
}

// Buffers are sized to the file at the open and grow with what the file holds: a later block
// larger than the first, and a plain file that grew after the open, still read whole.
TEST_F(ZifTest, BuffersGrowWithBlocksAndFilesLargerThanAtTheOpen) {
    const fs::path p = dir / "growing.zif";
    const Bytes small = Pattern(10, 3), large = Pattern(300000, 4);
    ZIF_FILE* w = ZifOpen(p, ZIF_WRITE, 1, 0);
    ASSERT_NE(w, nullptr);
    ZifWrite(small.data(), 1, small.size(), w);
    ASSERT_EQ(ZifFlushBlock(w), 0); // a block of 10 bytes first
    ZifWrite(large.data(), 1, large.size(), w);
    ASSERT_EQ(ZifClose(w), 0);
    Bytes both = small;
    both.insert(both.end(), large.begin(), large.end());
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_TRUE(ReadZif(zf) == both);
    ASSERT_EQ(ZifSeek(zf, 5, SEEK_SET), 0); // back into the small block, then across
    EXPECT_TRUE(ReadZif(zf) == Bytes(both.begin() + 5, both.end()));
    EXPECT_EQ(ZifError(zf), ZIF_OK);
    ZifClose(zf);

    const fs::path plain = dir / "grown.bin";
    WriteAll(plain, small);
    zf = ZifOpen(plain, ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    WriteAll(plain, both); // the writer went on after the reader opened the file
    EXPECT_TRUE(ReadZif(zf) == both);
    ZifClose(zf);
}

TEST_F(ZifTest, FileClassTurnsFailuresIntoExceptions) {
    EXPECT_THROW(CFileZIF(nullptr, "x"), CInvalidArgException);

    const fs::path p = dir / "f.zif";
    {
        CFileZIF f(ZifOpen(p, ZIF_WRITE, 1, 0), p);
        f.Write("abcdef", 6);
        EXPECT_EQ(f.GetPosition(), 6u);
        EXPECT_THROW(f.Write(nullptr, 1), CInvalidArgException);
        EXPECT_THROW(f.Duplicate(), CNotSupportedException);
        EXPECT_THROW(f.LockRange(0, 1), CNotSupportedException);
        EXPECT_THROW(f.SetFilePath(nullptr), CInvalidArgException);
        Bytes big = Pattern(ZIF_BLOCK_SIZE);
        tn::fault::Inject(tn::fault::Op::Write, 1, true);
        try {
            f.Write(big.data(), static_cast<unsigned>(big.size()));
            FAIL() << "a full disk must not pass silently";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::genericException);
            EXPECT_EQ(e.m_lOsError, ENOSPC);
        }
        tn::fault::Reset();
        f.Abort();
    }
    ASSERT_TRUE(WriteZif(p, Pattern(100), 1));
    CFileZIF f(ZifOpen(p, ZIF_READ, 0, 0), p);
    EXPECT_EQ(f.GetFilePath(), p.string());
    EXPECT_EQ(f.GetLength(), 100u);
    EXPECT_EQ(f.Seek(10, CFile::begin), 10u);
    try {
        f.Seek(int64_t(1) << 33, CFile::begin);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
        EXPECT_EQ(e.m_lOsError, -1);
    }
    EXPECT_THROW(f.Seek(-1, CFile::end), CFileException);
    char buf[200];
    EXPECT_EQ(f.Seek(0, CFile::begin), 0u);
    EXPECT_EQ(f.Read(buf, 200), 100u);
    EXPECT_EQ(f.Read(buf, 10), 0u) << "a clean end reads 0";
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);

    // A damaged file must not look like a clean end.
    std::vector<std::size_t> at;
    Bytes damaged = BuildZif({Pattern(50), Pattern(50, 2)}, &at);
    damaged[at[1] + 3] ^= 0xff;
    WriteAll(p, damaged);
    CFileZIF g(ZifOpen(p, ZIF_READ, 0, 0), p);
    EXPECT_EQ(g.Read(buf, 200), 50u);
    EXPECT_THROW(g.Read(buf, 10), CFileException);
}

// The length comes from the last tail frame, and readers size their tables by it: a tail frame
// that disagrees with its head, or claims more than the blocks can hold, is damage (a 120-byte
// file once announced 4 GB).
TEST_F(ZifTest, LengthIsOnlyWhatTheBlocksCanHold) {
    const std::vector<Bytes> blocks = {Pattern(500, 1), Pattern(300, 2), Pattern(200, 3)};
    std::vector<std::size_t> dataAt, oneAt;
    const Bytes good = BuildZif(blocks, &dataAt), one = BuildZif({Pattern(50, 4)}, &oneAt);
    // Field `at` (8 usize, 12 csize, 16 offset) of block i's head and/or tail frame.
    auto set = [](Bytes f, const std::vector<std::size_t>& dataAt, std::size_t block, std::size_t at, int bytes,
                  uint64_t v, bool head, bool tail) {
        const std::size_t clen = GetLE(f, dataAt[block] - 12, 4);
        for (int i = 0; i < bytes; ++i) {
            const auto b = static_cast<uint8_t>(v >> (8 * i));
            if (head) f[dataAt[block] - 24 + at + i] = b;
            if (tail) f[dataAt[block] + clen + at + i] = b;
        }
        return f;
    };
    const std::size_t beforeLast = dataAt[2] - 24 - 24; // compressed bytes of the blocks before
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"tail frame's size alone near 4 GB", set(good, dataAt, 2, 8, 4, 0xFFFFFFF0u, false, true)},
        {"tail frame's offset alone moved", set(good, dataAt, 2, 16, 8, 801, false, true)},
        {"both frames' size beyond what the data expands to", set(good, dataAt, 2, 8, 4, 60u << 20, true, true)},
        {"both frames' offset beyond what the blocks before hold",
         set(good, dataAt, 2, 16, 8, 1100 * uint64_t(beforeLast) + 1100, true, true)},
        {"a later block at offset 0", set(good, dataAt, 2, 16, 8, 0, true, true)},
        {"the first block at an offset", set(one, oneAt, 0, 16, 8, 5, true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZIF_FILE* zf = OpenWritten(dir / "length.zif", c.file);
        ASSERT_NE(zf, nullptr);
        EXPECT_EQ(ZifGetLength(zf), 0);
        EXPECT_EQ(ZifError(zf), ZIF_ERR_DAMAGED);
        EXPECT_EQ(ZifSeek(zf, 0, SEEK_END), -1);
        ZifClose(zf);
    }
    // Stray bytes after the last block, and a header that names no tail frame: the blocks
    // read, but the file is not laid out as its writer lays it out.
    Bytes stray = good, unnamed = good;
    stray.push_back(0);
    std::fill(unnamed.begin() + 8, unnamed.begin() + 16, 0);
    for (const Bytes* f : {&stray, &unnamed}) {
        ZIF_FILE* zf = OpenWritten(dir / "layout.zif", *f);
        ASSERT_NE(zf, nullptr);
        EXPECT_EQ(ZifCheckLayout(zf), 0);
        ZifClose(zf);
    }
    ZIF_FILE* zf = OpenWritten(dir / "length.zif", good);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(ZifCheckLayout(zf), 1);
    EXPECT_EQ(ZifGetLength(zf), 1000);
    EXPECT_EQ(ZifSeek(zf, 10, SEEK_END), 0);
    EXPECT_EQ(ZifError(zf), ZIF_OK);
    ZifClose(zf);
}

// Stream offsets in frames come from the file: one that no file of this size can reach is
// damage, found before any arithmetic on it (sums of such offsets overflowed before).
TEST_F(ZifTest, ImpossibleFrameOffsetsAreDamage) {
    const std::vector<Bytes> blocks = {Pattern(500, 1), Pattern(300, 2), Pattern(200, 3)};
    std::vector<std::size_t> dataAt;
    const Bytes good = BuildZif(blocks, &dataAt);
    // Frame offsets of block i: head at dataAt[i] - 8, tail 16 bytes after the tail tag.
    auto setOffsets = [&](Bytes f, std::size_t block, int64_t v) {
        const std::size_t head = dataAt[block] - 8;
        uLongf clen = static_cast<uLongf>(GetLE(f, dataAt[block] - 12, 4));
        const std::size_t tail = dataAt[block] + clen + 16;
        for (int i = 0; i < 8; ++i) {
            f[head + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
            f[tail + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        }
        return f;
    };
    struct Case {
        const char* name;
        Bytes file;
        int32_t seekBack;
    };
    const Case cases[] = {
        {"last block near the top", setOffsets(good, 2, INT64_MAX - 50), 0},
        {"last block far beyond the file", setOffsets(good, 2, int64_t(1) << 40), 10},
        {"last block negative", setOffsets(good, 2, INT64_MIN + 1), 10},
        {"first block negative", setOffsets(good, 0, INT64_MIN + 1), 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / "offsets.zif";
        WriteAll(p, c.file);
        ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
        ASSERT_NE(zf, nullptr);
        if (c.seekBack == 0) {
            EXPECT_EQ(ZifGetLength(zf), 0);
            EXPECT_EQ(ZifError(zf), ZIF_ERR_DAMAGED);
        }
        EXPECT_EQ(ZifSeek(zf, c.seekBack, SEEK_END), -1);
        EXPECT_EQ(ZifError(zf), ZIF_ERR_DAMAGED);
        ZifClose(zf);
    }
}
