// The auxiliary mesh stream: classification at its limits, the side file's bytes, round trips
// through both file forms, damaged files and columns stored from several threads.
#include <gtest/gtest.h>

#include "libs/tntessel/tntessel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Deletes through the base pointer, the type that AuxMesh_Create hands out.
struct StreamDeleter {
    void operator()(aux_mesh_stream* s) const { delete s; }
};
using Stream = std::unique_ptr<aux_mesh_stream_ex, StreamDeleter>;

// The downcast holds because AuxMesh_Create builds an aux_mesh_stream_ex. The tests need that type
// for Allocate, SetRow and the other calls; a null result stays null.
Stream MakeStream() {
    return Stream(static_cast<aux_mesh_stream_ex*>(AuxMesh_Create()));
}

// The six face values differ by steps of 0.01, so a mix-up of two faces would show in a
// comparison. The volume comes last and alone decides the state of the cell.
CutCellRecord Rec(float v, float face = 0.25f) {
    return CutCellRecord{face, face + 0.01f, face + 0.02f, face + 0.03f, face + 0.04f, face + 0.05f, v};
}

// Compares bits, not values: 0.0f and -0.0f count as different. This works because the record is
// seven floats without padding, 28 bytes.
bool Same(const CutCellRecord& a, const CutCellRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class AuxMeshFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's directory.
        dir = fs::temp_directory_path() / ("tntessel_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Writes the low byte first, the order in which the file holds its counts; at() throws if the
// position lies outside the buffer.
void PutI32(std::vector<uint8_t>& b, std::size_t pos, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(pos + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// 0.001953125 is 2^-9 and 0.998046875 is 1 - 2^-9, both exact in a float. nextafter steps to the
// neighbouring float, so the test fails if a limit moves by a single step or a comparison becomes
// inclusive.
TEST(AuxMeshClassify, LimitsThemselvesAreCutCells) {
    struct Case {
        float f;
        int expected;
    } cases[] = {{0.0f, 0},         {std::nextafter(0.001953125f, 0.0f), 0}, {0.001953125f, 1}, {0.5f, 1},
                 {0.998046875f, 1}, {std::nextafter(0.998046875f, 1.0f), 2}, {1.0f, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(AuxMesh_Classify(c.f), c.expected) << c.f;
}

TEST(AuxMeshStream, WithoutGridEveryCellIsFullAndSaveFails) {
    Stream s = MakeStream();
    ASSERT_TRUE(s);
    CutCellRecord r;
    s->GetCell(3, 4, 5, &r);
    EXPECT_TRUE(Same(r, CutCellRecord{1, 1, 1, 1, 1, 1, 1}));
    const fs::path target =
        fs::temp_directory_path() / ("tntessel_never_" + std::to_string(::getpid()) + ".mif6");
    { std::ofstream(target) << "old"; }
    // Save has to return before it opens the target, so the three old bytes must still be there.
    EXPECT_FALSE(s->Save(target.c_str(), 3, 0));
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    fs::remove(target);
}

TEST_F(AuxMeshFile, PlainSideFileHoldsTheRecordsInIJKOrder) {
    Stream s = MakeStream();
    ASSERT_TRUE(s->Allocate(2, 1, 3));
    // Column 0 holds an empty, a cut and a full cell. In column 1 the volume 0.0001 lies under the
    // lower limit and 0.999 over the upper one, so two of the six cells are cut.
    const CutCellRecord col0[3] = {Rec(0.0f), Rec(0.5f), Rec(1.0f)};
    const CutCellRecord col1[3] = {Rec(0.75f, 0.5f), Rec(0.0001f), Rec(0.999f)};
    s->SetRow(col0, 0, 0, 3);
    s->SetRow(col1, 1, 0, 3);
    EXPECT_EQ(s->CutCellCount(), 2);
    const fs::path p = dir / "m.mif6";
    ASSERT_TRUE(s->Save(p.c_str(), 7, 0));
    const std::vector<uint8_t> b = Bytes(p);
    // 276 header bytes, 6 records of 28 and a 4-byte tail make 448. Record (i, j, k) stands at
    // place k + 3 * (j + i), as there is one j, so (1, 0, 0) is the fourth.
    ASSERT_EQ(b.size(), 276u + 6 * 28 + 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "MESH_PARAM_INFO");
    EXPECT_TRUE(std::all_of(b.begin() + 15, b.begin() + 256, [](uint8_t c) { return c == 0; }));
    // The length 8 is given on both sides so that the zero byte after the seven digits is compared
    // as well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 256), 8), std::string("0001000\0", 8));
    int32_t counts[3];
    std::memcpy(counts, b.data() + 264, 12);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 3);
    CutCellRecord recs[6];
    std::memcpy(recs, b.data() + 276, sizeof recs);
    EXPECT_TRUE(Same(recs[0], CutCellRecord{}));                    // (0,0,0) empty
    EXPECT_TRUE(Same(recs[1], col0[1]));                            // (0,0,1) cut
    EXPECT_TRUE(Same(recs[2], CutCellRecord{1, 1, 1, 1, 1, 1, 1})); // (0,0,2) full
    EXPECT_TRUE(Same(recs[3], col1[0]));                            // (1,0,0) cut
    EXPECT_TRUE(Same(recs[4], CutCellRecord{}));                    // below 2^-9: empty
    EXPECT_TRUE(Same(recs[5], CutCellRecord{1, 1, 1, 1, 1, 1, 1})); // above 1 - 2^-9: full
    int32_t tail;
    std::memcpy(&tail, b.data() + 276 + 6 * 28, 4);
    EXPECT_EQ(tail, 7);
}

// The volumes step through 0, 0.25, 0.5, 0.75 and 1, so all three states occur and follow each
// other within a column. Cells are compared through GetCell, because the order of the stored
// records is not part of the promise.
TEST_F(AuxMeshFile, SaveAndLoadKeepEveryCellInBothForms) {
    Stream s = MakeStream();
    const int nx = 3, ny = 4, nz = 5;
    ASSERT_TRUE(s->Allocate(nx, ny, nz));
    std::vector<CutCellRecord> column(nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k)
                column[k] = Rec(static_cast<float>((i + 2 * j + 3 * k) % 5) / 4.0f, 0.1f * i + 0.01f * k);
            s->SetRow(column.data(), i, j, nz);
        }
    for (int packed : {0, 1}) {
        const fs::path p = dir / (packed ? "m.mif6x" : "m.mif6");
        // The tail differs between the two forms, 40 and 41, so reading the wrong file would be
        // noticed.
        ASSERT_TRUE(s->Save(p.c_str(), 40 + packed, packed));
        Stream back = MakeStream();
        int tail = 0;
        ASSERT_TRUE(back->Load(p.c_str(), &tail));
        EXPECT_EQ(tail, 40 + packed);
        EXPECT_EQ(back->CutCellCount(), s->CutCellCount());
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    CutCellRecord a, b;
                    s->GetCell(i, j, k, &a);
                    back->GetCell(i, j, k, &b);
                    EXPECT_TRUE(Same(a, b)) << i << " " << j << " " << k;
                }
    }
}

TEST_F(AuxMeshFile, DamagedFilesAreRefusedAndTheStreamKeepsItsGrid) {
    Stream good = MakeStream();
    ASSERT_TRUE(good->Allocate(2, 2, 2));
    const CutCellRecord col[2] = {Rec(0.5f), Rec(0.5f)};
    // Two cut cells in column (1, 1); the other six stay empty as Allocate left them.
    good->SetRow(col, 1, 1, 2);
    const fs::path p = dir / "good.mif6";
    ASSERT_TRUE(good->Save(p.c_str(), 1, 0));
    std::vector<uint8_t> bytes = Bytes(p);

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    // This keeps 276 + 5 * 28 = 416 bytes, while the eight cells announced in the header need 500.
    cases.push_back(
        {"cut inside the records", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 276 + 5 * 28)});
    std::vector<uint8_t> huge = bytes;
    // The counts start at 264, after 256 bytes of text and 8 of version. 100000 cells each way
    // would need about 2.8e16 bytes of records, so the load must stop at the check, before it
    // allocates.
    for (int a = 0; a < 3; ++a)
        PutI32(huge, 264 + 4 * a, 100000);
    cases.push_back({"counts far beyond the file", huge});
    std::vector<uint8_t> negative = bytes;
    PutI32(negative, 264, -2);
    cases.push_back({"a negative count", negative});
    cases.push_back({"shorter than the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)});

    for (const Case& c : cases) {
        const fs::path bad = dir / "bad.mif6";
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.data.data()), c.data.size());
        Stream s = MakeStream();
        // The 1 x 1 x 1 grid and the tail of 99 are markers: both must survive each refused load.
        ASSERT_TRUE(s->Allocate(1, 1, 1));
        int tail = 99;
        EXPECT_FALSE(s->Load(bad.c_str(), &tail)) << c.what;
        EXPECT_EQ(tail, 99) << c.what;
        int nx, ny, nz;
        s->GetGrid(&nx, &ny, &nz);
        EXPECT_EQ(nx * ny * nz, 1) << c.what;
    }
    Stream missing = MakeStream();
    EXPECT_FALSE(missing->Load((dir / "none.mif6").c_str(), nullptr));
    // Without the tail value the records still load.
    const fs::path noTail = dir / "notail.mif6";
    // Just the last 4 bytes are missing. The load succeeds and leaves tail at 5.
    std::ofstream(noTail, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 4);
    Stream s = MakeStream();
    int tail = 5;
    EXPECT_TRUE(s->Load(noTail.c_str(), &tail));
    EXPECT_EQ(tail, 5);
    EXPECT_EQ(s->CutCellCount(), 2);
}

// Thread t takes the slabs t and t + 8, so no column is stored twice. The volumes run from 0.01 to
// about 0.266, well between the limits, so each of the 2048 cells needs its own record. A lost or
// shared record would change the count or a value.
TEST(AuxMeshStream, ColumnsFromManyThreadsEachKeepTheirOwnRecords) {
    Stream s = MakeStream();
    const int nx = 16, ny = 16, nz = 8;
    ASSERT_TRUE(s->Allocate(nx, ny, nz));
    auto value = [](int i, int j, int k) { return 0.01f + 0.001f * (i + nx * j) + 0.0001f * k; };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::vector<CutCellRecord> col(nz);
            for (int i = t; i < nx; i += 8)
                for (int j = 0; j < ny; ++j) {
                    for (int k = 0; k < nz; ++k)
                        col[k] = Rec(value(i, j, k), static_cast<float>(i * 100 + j));
                    s->SetRow(col.data(), i, j, nz);
                }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(s->CutCellCount(), nx * ny * nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                CutCellRecord r;
                s->GetCell(i, j, k, &r);
                EXPECT_EQ(r.volume, value(i, j, k));
                // The face value names the column, as in 307 for (3, 7), so a record that ended up
                // in another column is caught.
                EXPECT_EQ(r.xm, static_cast<float>(i * 100 + j));
            }
}
