// Final results from side files: retained cavity volume, area and modulus, surface folding and
// air pressure, written beside a copy of a generated project (grid A, 2 x 3 x 4 cells).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "view/results/postservices.h"
#include "view/results/resultproject.h"
#include "view/results/results_testutil.h"

namespace fs = std::filesystem;

namespace {

constexpr int nx = 2, ny = 3, nz = 4, n = nx * ny * nz;

float At(int block, int i, int j, int k) {
    return static_cast<float>(block * 1000 + 1 + i + 10 * j + 100 * k);
}

// `blocks` blocks of floats, x fastest; `cut` bytes dropped from the end.
void WriteBlocks(const fs::path& p, int blocks, std::size_t cut = 0) {
    std::vector<float> v;
    for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    v.push_back(At(b, i, j, k));
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * 4 - cut));
}

class SideFinals : public ::testing::Test {
protected:
    void SetUp() override {
        tn::view::SetActivePostDoc(&doc);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("tn_sidefinals_" + std::string(info->name()));
        fs::remove_all(dir);
        fs::copy(resultstest::Generated("v2"), dir, fs::copy_options::recursive);
    }
    void TearDown() override {
        Free3DIntParallel(vof, nx, ny);
        tn::view::SetActivePostDoc(nullptr);
        p.reset();
        fs::remove_all(dir);
    }
    void Open() {
        p = std::make_unique<CResultProject>();
        ASSERT_EQ(p->Load((dir / "cast_Res" / "cast.rltx").string(), 0), 1);
        ASSERT_EQ(p->mesh->nx, nx);
    }
    // Loads `type`; true with every cell checked against `expected`.
    void Expect(int type, const std::function<float(int, int, int)>& expected) {
        Free3DIntParallel(vof, nx, ny);
        GridArray value = reinterpret_cast<GridArray>(1);
        ASSERT_EQ(p->LoadField(0, type, 0, &vof, &value), 1) << type;
        EXPECT_EQ(value, nullptr);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    ASSERT_FLOAT_EQ(vof[i][j][k].f, expected(i, j, k)) << type << " at " << i << j << k;
    }

    tn::view::CResultDocData doc;
    fs::path dir;
    std::unique_ptr<CResultProject> p;
    GridArray vof = nullptr;
};

TEST_F(SideFinals, RetainedCavityBlocksModulusAndSurfaceFolding) {
    WriteBlocks(dir / "cast_Res" / "cast0001.rcm", 2);
    WriteBlocks(dir / "cast_Res" / "cast0001.sfr", 1);
    Open();
    Expect(25, [](int i, int j, int k) { return At(0, i, j, k); });
    Expect(26, [](int i, int j, int k) { return At(1, i, j, k); });
    Expect(27, [](int i, int j, int k) { return At(1, i, j, k) / At(0, i, j, k); });
    Expect(28, [](int i, int j, int k) { return At(0, i, j, k); });
}

TEST_F(SideFinals, ShortSideFilesFailTheLoad) {
    WriteBlocks(dir / "cast_Res" / "cast0001.rcm", 2, 4); // the area block lacks its last value
    WriteBlocks(dir / "cast_Res" / "cast0001.aemx", 1, 1);
    Open();
    Expect(25, [](int i, int j, int k) { return At(0, i, j, k); });
    for (int type : {26, 27, 28, 37}) {
        GridArray a = nullptr;
        EXPECT_EQ(p->LoadField(0, type, 0, &a, nullptr), 0) << type;
        EXPECT_EQ(a, nullptr);
    }
}

TEST_F(SideFinals, AirPressureOfTheCycleAndParticles) {
    WriteBlocks(dir / "cast_Res" / "cast0001.aemx", 1);
    Open();
    Expect(37, [](int i, int j, int k) { return At(0, i, j, k); });
    GridArray a = reinterpret_cast<GridArray>(1), b = reinterpret_cast<GridArray>(1);
    ASSERT_EQ(p->LoadField(0, 38, 0, &a, &b), 1);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_FALSE(doc.particles.records.empty());
    // Cold flakes: no file, no result.
    EXPECT_EQ(p->LoadField(0, 39, 0, &a, &b), 0);
    // The analyses need their layer installed; this program has none.
    EXPECT_EQ(p->LoadField(0, 42, 0, &a, &b), 0);
}

} // namespace
