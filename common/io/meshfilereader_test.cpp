#include "common/io/meshfilereader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A mesh file of nx x ny x nz cells graded differently along each axis: sizes 1 + axis / 10 +
// index, cell bytes (i * 16 + j * 4 + k) in file order, `entities` records numbered from 1.
struct MeshBytes {
    int32_t nx = 2, ny = 3, nz = 4;
    int32_t headerCount = 2;
    std::string version = "010003";
    bool list = true, origin = true, wide = false;
    int32_t listFirst = -1, listSecond = -1; // -1: the record count
    int entities = 2;

    std::string Build() const {
        std::string b = version;
        auto i32 = [&](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        auto f32 = [&](float v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        i32(7), i32(headerCount), i32(1);
        i32(nx), i32(ny), i32(nz);
        const int32_t n[3] = {nx, ny, nz};
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < n[a]; ++i)
                f32(1.0f + float(a) / 10.0f + float(i));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    b.push_back(char(i * 16 + j * 4 + k));
        if (!list) return b;
        i32(listFirst == -1 ? entities : listFirst), i32(listSecond == -1 ? entities : listSecond);
        for (int e = 0; e < entities; ++e) {
            i32(e + 1), i32(e == 0 ? 1 : 2), i32(0);
            b.append(528 - 12, 'x');
        }
        if (!origin) return b;
        i32(1), i32(5); // a mould record with its extra value
        f32(-1.5f), f32(2.5f), f32(-3.5f);
        if (!wide) return b;
        b += "_ADVMSH_";
        for (int c = 0; c < nx * ny * nz; ++c)
            i32(1000 + c);
        return b;
    }
};

class MeshFileReaderTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_meshfilereader_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& bytes) {
        const fs::path p = dir_ / "m.msh";
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p.string();
    }
    fs::path dir_;
};

TEST_F(MeshFileReaderTest, ReadsEveryPartInFileOrder) {
    MeshBytes m;
    m.wide = true;
    CMeshFileReader in(Write(m.Build()));
    ASSERT_TRUE(in);
    std::string version;
    ASSERT_TRUE(in.ReadVersion(version));
    EXPECT_EQ(version, "010003");
    ASSERT_EQ(in.ReadGrid(), CMeshFileReader::Grid::kRead);
    EXPECT_EQ(in.headerEntityCount, 2);
    EXPECT_EQ(in.CellCount(), 24);
    ASSERT_EQ(in.sizes[0].size(), 2u);
    ASSERT_EQ(in.sizes[1].size(), 3u);
    ASSERT_EQ(in.sizes[2].size(), 4u);
    EXPECT_FLOAT_EQ(in.sizes[0][1], 2.0f);
    EXPECT_FLOAT_EQ(in.sizes[1][2], 3.1f);
    EXPECT_FLOAT_EQ(in.sizes[2][3], 4.2f);
    std::vector<uint8_t> cells(24);
    ASSERT_TRUE(in.ReadCells(cells.data(), cells.size()));
    EXPECT_EQ(cells[1 * 12 + 2 * 4 + 3], 16 + 8 + 3) << "x outer, z fastest";
    std::vector<MeshEntityRecord> records;
    ASSERT_EQ(in.ReadEntityList(&records), CMeshFileReader::List::kRead);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].number, 2);
    EXPECT_EQ(records[1].type, 2);
    float origin[3];
    ASSERT_TRUE(in.ReadOrigin(origin));
    EXPECT_EQ(origin[2], -3.5f);
    ASSERT_TRUE(in.FindWideNumbers());
    std::vector<int32_t> wide(24);
    ASSERT_TRUE(in.ReadWideNumbers(wide.data(), wide.size()));
    EXPECT_EQ(wide.front(), 1000);
    EXPECT_EQ(wide.back(), 1023);
}

// Damaged and unusual files: what each part makes of them. No count may size anything
// before it is checked against the rest of the file.
TEST_F(MeshFileReaderTest, CountsAreCheckedAgainstTheFile) {
    using G = CMeshFileReader::Grid;
    using L = CMeshFileReader::List;
    auto put = [](std::string& b, std::size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    struct Case {
        const char* what;
        std::function<void(MeshBytes&)> mesh;
        std::function<void(std::string&)> bytes;
        G grid;
        L list;
        bool wide;
    };
    const auto none = [](auto&) {};
    const Case cases[] = {
        {"a whole file", [](MeshBytes& m) { m.wide = true; }, none, G::kRead, L::kRead, true},
        {"counts missing", none, [](std::string& b) { b.resize(6 + 12 + 8); }, G::kNoCounts, L::kAbsent,
         false},
        {"a zero count", [](MeshBytes& m) { m.ny = 0; }, none, G::kNoCounts, L::kAbsent, false},
        {"cells cut short", [](MeshBytes& m) { m.list = false; }, [](std::string& b) { b.pop_back(); },
         G::kCellsDoNotFit, L::kAbsent, false},
        {"counts whose product overflows", none,
         [&](std::string& b) {
             for (int a = 0; a < 3; ++a)
                 put(b, 18 + 4 * a, 1 << 30);
         },
         G::kCellsDoNotFit, L::kAbsent, false},
        {"a negative entity count", [](MeshBytes& m) { m.headerCount = -1; }, none, G::kEntityCountOutOfRange,
         L::kAbsent, false},
        {"an entity count beyond the file", [](MeshBytes& m) { m.headerCount = 70000; }, none,
         G::kEntityCountOutOfRange, L::kAbsent, false},
        {"the file ends after the cells", [](MeshBytes& m) { m.list = false; }, none, G::kRead, L::kAbsent,
         false},
        {"a first list count beyond the file", [](MeshBytes& m) { m.listFirst = 100; }, none, G::kRead,
         L::kDoesNotFit, false},
        {"a negative second list count", [](MeshBytes& m) { m.listSecond = -2; }, none, G::kRead,
         L::kDoesNotFit, false},
        {"wide numbers followed by more bytes", [](MeshBytes& m) { m.wide = true; },
         [](std::string& b) { b += "junk"; }, G::kRead, L::kRead, false},
        {"wide numbers cut short", [](MeshBytes& m) { m.wide = true; },
         [](std::string& b) { b.resize(b.size() - 4); }, G::kRead, L::kRead, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshBytes m;
        c.mesh(m);
        std::string bytes = m.Build();
        c.bytes(bytes);
        CMeshFileReader in(Write(bytes));
        std::string version;
        ASSERT_TRUE(in.ReadVersion(version));
        const G grid = in.ReadGrid();
        EXPECT_EQ(grid, c.grid);
        if (grid != G::kRead) continue;
        std::vector<uint8_t> cells(std::size_t(in.CellCount()));
        ASSERT_TRUE(in.ReadCells(cells.data(), cells.size()));
        std::vector<MeshEntityRecord> records;
        EXPECT_EQ(in.ReadEntityList(&records), c.list);
        float origin[3];
        if (c.list == L::kRead) {
            EXPECT_TRUE(in.ReadOrigin(origin));
        }
        EXPECT_EQ(in.FindWideNumbers(), c.wide);
    }
}

} // namespace
