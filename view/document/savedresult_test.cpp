// The saved filter result (".frx"): round trips, refusals, damaged files and the marking rule.
#include "view/document/savedresult.h"

#include "common/io/filezif.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace tn::view {
namespace {

namespace fs = std::filesystem;

class SavedResult : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        a1 = Alloc3DIntParallel(nx, ny, nz);
        a2 = Alloc3DIntParallel(nx, ny, nz);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    a1[i][j][k].f = (i + j + k) % 2 ? 1.0f : 0.25f;
                    a2[i][j][k].f = float(100 * i + 10 * j + k);
                }
    }
    void TearDown() override {
        Free3DIntParallel(a1, nx, ny);
        Free3DIntParallel(a2, nx, ny);
        fs::remove_all(dir);
    }
    // A borrowing record of both arrays, as the document fills it for saving.
    void Fill(CSavedResult& r, int flags) {
        r.SetName(u"Temperature");
        r.nx = nx;
        r.ny = ny;
        r.nz = nz;
        r.threshold = 0.5f;
        r.upper = 321.0f;
        r.lower = 0.0f;
        r.flags = flags;
        r.array1 = flags & 1 ? a1 : nullptr;
        r.array2 = flags & 16 ? a2 : nullptr;
        r.borrowed = 1;
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::vector<char> Stream(const std::string& path) const {
        ZIF_FILE* zf = ZifOpen(path, ZIF_READ, 0, 0);
        std::vector<char> out;
        char buf[4096];
        size_t n;
        while ((n = ZifRead(buf, 1, sizeof buf, zf)) > 0)
            out.insert(out.end(), buf, buf + n);
        ZifClose(zf);
        return out;
    }
    void WritePlain(const std::string& path, const std::vector<char>& bytes) const {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

    fs::path dir = fs::temp_directory_path() / ("tn_frx_" + std::to_string(::getpid()));
    const int nx = 3, ny = 4, nz = 5; // graded differently per axis
    GridArray a1 = nullptr, a2 = nullptr;
};

TEST_F(SavedResult, RoundTripOfBothArraysOneArrayAndNone) {
    for (int flags : {17, 1, 0}) {
        CSavedResult out;
        Fill(out, flags);
        const std::string path = Path("r.frx");
        ASSERT_EQ(out.Save(path), 1) << flags;
        const std::vector<char> stream = Stream(path);
        const size_t arrays = (flags & 1 ? 1 : 0) + (flags & 16 ? 1 : 0);
        EXPECT_EQ(stream.size(), 540 + arrays * 4 * size_t(nx * ny * nz)) << flags;

        CSavedResult in;
        ASSERT_EQ(in.Load(path, 1, 0), 1) << flags;
        EXPECT_EQ(in.nx, nx);
        EXPECT_EQ(in.nz, nz);
        EXPECT_EQ(std::u16string(in.name), u"Temperature");
        EXPECT_EQ(in.threshold, 0.5f);
        EXPECT_EQ(in.upper, 321.0f);
        EXPECT_EQ(in.flags, flags);
        EXPECT_EQ(in.borrowed, 0);
        EXPECT_EQ(in.array1 != nullptr, (flags & 1) != 0);
        EXPECT_EQ(in.array2 != nullptr, (flags & 16) != 0);
        if (in.array2) {
            EXPECT_EQ(in.array2[2][3][4].f, 234.0f);
        }
        if (in.array1) {
            EXPECT_EQ(in.array1[2][3][3].f, 0.25f);
        }
        // A record without array 1 marks nothing.
        GridArray marks = Alloc3DIntParallel(nx, ny, nz);
        Zero3DInt(marks, nx, ny, nz);
        EXPECT_EQ(in.Apply(marks, 4), flags & 1 ? 1 : 0);
        Free3DIntParallel(marks, nx, ny);
    }
}

TEST_F(SavedResult, MarksCellsInTheRangeInclusively) {
    CSavedResult r;
    Fill(r, 17);
    r.lower = 10.0f;
    r.upper = 100.0f;
    GridArray marks = Alloc3DIntParallel(nx, ny, nz);
    Zero3DInt(marks, nx, ny, nz);
    marks[1][0][0].i = 1;
    ASSERT_EQ(r.Apply(marks, 8), 1);
    EXPECT_EQ(marks[0][1][0].i, 8) << "value 10 (bound), state 1";
    EXPECT_EQ(marks[1][0][0].i, 9) << "value 100 (bound) with the earlier bit kept";
    EXPECT_EQ(marks[0][1][1].i, 0) << "state 0.25";
    EXPECT_EQ(marks[1][0][2].i, 0) << "value 102 above";
    // Array 1 alone: the threshold widens the upper bound only when larger.
    r.array2 = nullptr;
    r.lower = 0.3f;
    r.upper = 0.2f;
    r.threshold = 1.0f;
    Zero3DInt(marks, nx, ny, nz);
    r.Apply(marks, 1);
    EXPECT_EQ(marks[0][0][1].i, 1) << "state 1 <= max(threshold, upper)";
    EXPECT_EQ(marks[0][0][0].i, 0) << "0.25 below lower";
    Free3DIntParallel(marks, nx, ny);
    r.Clear();
    EXPECT_EQ(r.array1, nullptr);
    EXPECT_EQ(r.nx, 0);
}

TEST_F(SavedResult, RefusalsLeaveTheRecordAsItWas) {
    CSavedResult out;
    Fill(out, 17);
    const std::string path = Path("r.frx");
    ASSERT_EQ(out.Save(path), 1);

    // A borrowing record does not take new sizes.
    CSavedResult borrowing;
    Fill(borrowing, 1);
    EXPECT_EQ(borrowing.Load(path, 1, 0), 0);
    EXPECT_EQ(borrowing.array1, a1);

    // Reuse needs the same grid.
    CSavedResult reuse;
    reuse.nx = nx;
    reuse.ny = ny + 1;
    reuse.nz = nz;
    EXPECT_EQ(reuse.Load(path, 0, 0), 0);
    reuse.ny = ny;
    reuse.array1 = Alloc3DIntParallel(nx, ny, nz);
    reuse.array2 = Alloc3DIntParallel(nx, ny, nz);
    ASSERT_EQ(reuse.Load(path, 0, 0), 1);
    EXPECT_EQ(reuse.array2[1][2][3].f, 123.0f);

    // Header only in mode 1: the old arrays go, the new sizes stay without arrays.
    CSavedResult header;
    ASSERT_EQ(header.Load(path, 1, 0), 1);
    ASSERT_EQ(header.Load(path, 1, 1), 1);
    EXPECT_EQ(header.array1, nullptr);
    EXPECT_EQ(header.nx, nx);
    EXPECT_EQ(header.flags, 17);
}

TEST_F(SavedResult, ShortDamagedOrOversizedFilesAreRefused) {
    CSavedResult out;
    Fill(out, 17);
    const std::string path = Path("r.frx");
    ASSERT_EQ(out.Save(path), 1);
    const std::vector<char> stream = Stream(path);

    CSavedResult kept;
    ASSERT_EQ(kept.Load(path, 1, 0), 1);
    GridArray before = kept.array1;
    // Cut inside the header, at the end of the header, inside each array.
    for (size_t cut : {size_t(0), size_t(100), size_t(539), size_t(540), size_t(700), stream.size() - 1}) {
        const std::string p = Path("cut.frx");
        WritePlain(p, std::vector<char>(stream.begin(), stream.begin() + std::ptrdiff_t(cut)));
        EXPECT_EQ(kept.Load(p, 1, 0), 0) << cut;
        EXPECT_EQ(kept.array1, before) << cut;
        EXPECT_EQ(kept.nx, nx) << cut;
    }
    // Sizes the file cannot hold are refused before anything is allocated.
    const int32_t huge[3] = {70000, 70000, 70000};
    const int32_t zero[3] = {0, 5, 5};
    const int32_t negative[3] = {-3, 4, 5};
    for (const int32_t* dims : {huge, zero, negative}) {
        std::vector<char> bad = stream;
        std::memcpy(bad.data(), dims, 12);
        const std::string p = Path("bad.frx");
        WritePlain(p, bad);
        EXPECT_EQ(kept.Load(p, 1, 0), 0) << dims[0];
        EXPECT_EQ(kept.nx, nx);
    }
    EXPECT_EQ(kept.Load(Path("missing.frx"), 1, 0), 0);
    // A plain (not compressed) file of the same stream is read as well.
    const std::string plain = Path("plain.frx");
    WritePlain(plain, stream);
    CSavedResult fromPlain;
    EXPECT_EQ(fromPlain.Load(plain, 1, 0), 1);
}

TEST_F(SavedResult, AFailedSaveKeepsTheOldFileAndSaysSo) {
    CSavedResult out;
    Fill(out, 1);
    const std::string path = Path("keep.frx");
    ASSERT_EQ(out.Save(path), 1);
    const auto size = fs::file_size(path);
    // A record that names an array it does not hold cannot be written whole.
    out.array1 = nullptr;
    EXPECT_EQ(out.Save(path), 0);
    EXPECT_EQ(fs::file_size(path), size);
    // A folder that does not exist.
    Fill(out, 1);
    EXPECT_EQ(out.Save(Path("no/such/folder/x.frx")), 0);
}

} // namespace
} // namespace tn::view
