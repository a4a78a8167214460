#include "compute/state/fieldstore.h"

#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tn::compute;

namespace {

// A 4x4x4 interior (6^3 nodes) with a 2x2x2 cast block and one channel node.
struct Grid {
    int imax = 6, jmax = 6, kmax = 6;
    std::vector<int32_t> eon = std::vector<int32_t>(6 * 6 * 6 + 1, 0);
    std::vector<int32_t> mat{0, 1, 2, 5};
    Grid() {
        for (int k = 2; k <= 5; ++k)
            for (int j = 2; j <= 5; ++j)
                for (int i = 2; i <= 5; ++i) eon[node(i, j, k)] = 2;
        for (int k = 3; k <= 4; ++k)
            for (int j = 3; j <= 4; ++j)
                for (int i = 3; i <= 4; ++i) eon[node(i, j, k)] = 1;
        eon[node(2, 2, 2)] = 3;
    }
    int node(int i, int j, int k) const { return i + imax * (j - 1) + imax * jmax * (k - 1); }
    void Allocate(const FieldStoreFlags& f, int ncell = 64) const {
        AllocateFieldStore(f, imax, jmax, kmax, ncell, eon.data(), mat.data(), int(mat.size()));
    }
};

class FieldStore : public ::testing::Test {
protected:
    void TearDown() override {
        clear_memory();
        SetStateAllocLimit(0);
    }
};

} // namespace

TEST_F(FieldStore, RunModeDecidesTheBlocks) {
    Grid g;
    FieldStoreFlags f;
    f.RunMode = 1;
    f.CastDensity = 2.5f;
    f.MeltViscosity = 0.01f;
    g.Allocate(f);
    EXPECT_EQ(FieldSizes.NGRID, 216);
    EXPECT_EQ(HeatCoefIMinus, nullptr);
    EXPECT_EQ(HeatCapacity, nullptr);
    EXPECT_EQ(EvenNodeI, nullptr);
    ASSERT_NE(VelocityU, nullptr);
    EXPECT_EQ(SurfaceFlag[0], 8);
    EXPECT_EQ(SurfaceFlag[64], 8);
    EXPECT_EQ(Density[0], 0.0f);
    EXPECT_EQ(Density[216], 2.5f);
    EXPECT_EQ(Viscosity[64], 0.01f);
    EXPECT_EQ(WallCellK[64], 1);
    EXPECT_EQ(VelocityCopyU, CoefSource);
    EXPECT_EQ(EffectiveViscosity, HeatContent);
    EXPECT_EQ(FieldSizes.EvenCastCount + FieldSizes.OddCastCount, 8);
    clear_memory();

    f.RunMode = 4;
    g.Allocate(f);
    EXPECT_EQ(VelocityU, nullptr);
    EXPECT_EQ(CoefEast, nullptr);
    EXPECT_EQ(Density[5], 0.0f); // not preset without flow
    ASSERT_NE(HeatCoefDiag, nullptr);
    EXPECT_EQ(HeatCoefIPlus, nullptr);
    EXPECT_EQ(NodeHeatFlag[0], 0);
    EXPECT_EQ(NodeHeatFlag[216], 1);
    // 64 interior nodes, one of them a channel: 63 heat nodes by parity.
    EXPECT_EQ(FieldSizes.EvenNodeCount + FieldSizes.OddNodeCount, 63);
    EXPECT_EQ(FieldSizes.OddNodeCount, 32);
    EXPECT_EQ(OddNodeI[1] + OddNodeJ[1] + OddNodeK[1], 7); // (3, 2, 2) first, i fastest
    clear_memory();

    f.RunMode = 1;
    f.CyclicCastingOn = 1;
    g.Allocate(f);
    EXPECT_NE(HeatCoefIPlus, nullptr);
    EXPECT_NE(HeatSource, nullptr);
}

TEST_F(FieldStore, SmallModelsStillGetRegionTables) {
    Grid g;
    FieldStoreFlags f;
    f.RunMode = 3;
    f.BackPressureOn = f.ShrinkageVolumeOn = 1;
    g.Allocate(f, 19);
    EXPECT_EQ(FieldSizes.GasRegionCapacity, 0);
    EXPECT_EQ(FieldSizes.ShrinkRegionCapacity, 0);
    ASSERT_NE(GasRegionPressure, nullptr); // entry 0 exists: a set-up may write it
    ASSERT_NE(ShrinkRegion6, nullptr);
    GasRegionPressure[0] = 1.0f;
}

TEST_F(FieldStore, ClearMemoryFreesEverythingAndOutOfMemoryNamesTheArray) {
    Grid g;
    const int64_t before = MemoryCounter.bytes.load();
    FieldStoreFlags f;
    f.RunMode = 3;
    f.ThermalStressOn = f.CoreGasOn = f.TurbulenceOn = 1;
    f.CoreNodeCount = 10;
    g.Allocate(f);
    EXPECT_GT(MemoryCounter.bytes.load(), before);
    clear_memory();
    EXPECT_EQ(MemoryCounter.bytes.load(), before);
    EXPECT_EQ(StressField19, nullptr);
    EXPECT_EQ(FluidFraction, nullptr);

    SetStateAllocLimit(before + 4000);
    try {
        g.Allocate(f);
        FAIL() << "no fault";
    } catch (const RunFault& e) {
        EXPECT_EQ(std::string(e.what()).rfind("out of memory: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(" bytes"), std::string::npos);
    }
}
