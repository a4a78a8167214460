#include "compute/fill/ventsetup.h"

#include "compute/state/fieldstore.h"
#include "compute/state/processfields.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tn::compute;

namespace {

// A 4^3 interior of 1 cm cells (every node a flow cell): cast entity 1 in x 2..3, mould
// entities 2 (x 4) and 3 (x 5, material 2 or 3 by the case); ghost layer closed.
struct VentGrid {
    std::vector<int32_t> g2c, eon, mat{0, 1, 2, 3}, regions, work;
    std::vector<int16_t> state, ci, cj, ck;
    std::vector<float> F, vol, ventArea, dx, dz;
    VentGrid(int secondMouldMaterial) {
        mat[3] = secondMouldMaterial;
        Proc = ProcessStepState{};
        BackPressure = BackPressureInputs{};
        GasRegions = GasRegionTables{};
        VentSetup = VentSetupState{};
        Proc.IMAX = Proc.JMAX = Proc.KMAX = 6, Proc.IJMAX = 36, Proc.NGRID = Proc.NCELL = 216;
        dx.assign(7, 1.0f), dz.assign(7, 2.0f);
        g2c.resize(217), eon.assign(217, 0), state.assign(217, -1), F.assign(217, 0.0f),
            vol.assign(217, 2.0f);
        regions.assign(217, 0), work = regions, ventArea.assign(3, 0.0f);
        ci = cj = ck = {0};
        for (int n = 0; n <= 216; ++n)
            g2c[n] = n;
        for (int k = 2; k <= 5; ++k)
            for (int j = 2; j <= 5; ++j)
                for (int i = 2; i <= 5; ++i) {
                    const int m = i + 6 * (j - 1) + 36 * (k - 1);
                    eon[m] = i <= 3 ? 1 : (i == 4 ? 2 : 3);
                    if (i <= 3) {
                        state[m] = 1;
                        ci.push_back(int16_t(i)), cj.push_back(int16_t(j)), ck.push_back(int16_t(k));
                    }
                }
        Proc.GridToCell = g2c.data(), Proc.CellState = state.data(), Proc.EntityOfNode = eon.data();
        Proc.EntityMaterial = mat.data();
        Proc.CastListI = ci.data(), Proc.CastListJ = cj.data(), Proc.CastListK = ck.data();
        Proc.NCASTCELL = int32_t(ci.size()) - 1;
        FluidFraction = F.data(), BackPressure.CellVolume = vol.data();
        GasRegionOfCell = regions.data(), GasRegionWork = work.data(), OutletVentArea = ventArea.data();
        BackPressure.InitialVoidPressure = 1.2e6f;
        VentSetup.Entity0Density = 0.0012f;
        VentSetup.Dx = VentSetup.Dy = dx.data(), VentSetup.Dz = dz.data();
    }
    ~VentGrid() {
        FluidFraction = nullptr, GasRegionOfCell = GasRegionWork = nullptr, OutletVentArea = nullptr;
        Proc = ProcessStepState{};
    }
    int Node(int i, int j, int k) const { return i + 6 * (j - 1) + 36 * (k - 1); }
};

TEST(InitBackPressureVents, OneVoidRegionAndTheOutletAreas) {
    VentGrid g(2);
    g.F[g.Node(2, 2, 2)] = 1.0f;
    g.F[g.Node(2, 3, 2)] = 0.5f;
    // Outlet 1 on X- over rows j 2..5, k 2..3: two ghost cells open. Outlet 2: empty box.
    Proc.OutletCount = 2;
    Proc.Outlets.resize(3);
    const int32_t a[6] = {0, 1, 1, 1, 4, 2}, b[6] = {0, 1, 3, 1, 2, 2};
    std::copy(a, a + 6, Proc.Outlets[1].Extent);
    std::copy(b, b + 6, Proc.Outlets[2].Extent);
    Proc.Outlets[1].Type = Proc.Outlets[2].Type = 1;
    g.state[g.Node(1, 2, 2)] = 1, g.state[g.Node(1, 4, 3)] = 1;
    InitBackPressureVents();
    EXPECT_EQ(GasRegions.Count, 1);
    EXPECT_FLOAT_EQ(GasRegions.VoidVolume[1], 30 * 2.0f + 0.5f * 2.0f);
    EXPECT_EQ(g.regions[g.Node(2, 2, 2)], 0);
    EXPECT_EQ(g.regions[g.Node(2, 3, 2)], 1);
    EXPECT_EQ(g.work[g.Node(3, 5, 5)], 1);
    EXPECT_FLOAT_EQ(GasRegions.Pressure[1], 1.2e6f);
    EXPECT_FLOAT_EQ(GasRegions.Floor[1], 1.2e6f);
    EXPECT_FLOAT_EQ(VentSetup.VENT_EXPONENT, 0.122807f);
    EXPECT_FLOAT_EQ(VentSetup.GAS_DENSITY, 0.0012f);
    EXPECT_FLOAT_EQ(g.ventArea[1], 2 * 1.0f * 2.0f);
    EXPECT_EQ(Proc.Outlets[1].Type, 1);
    EXPECT_EQ(g.ventArea[2], 0.0f);
    EXPECT_EQ(Proc.Outlets[2].Type, 0); // nothing to vent through
}

TEST(FindPartingGapVents, CellsBesideAGapBetweenMouldsBecomeVents) {
    // Material 3 for entity 3: a gap at x between entities 2 and 3; its neighbours along y and
    // z are moulds (state -1) except none: no cast cell beside the mould nodes, so nothing.
    {
        VentGrid g(3);
        BackPressure.PartingGapOn = 1;
        VentSetup.PARTING_GAP = 0.01f;
        FindPartingGapVents();
        EXPECT_EQ(BackPressure.PartingGapOn, 0);
        EXPECT_EQ(BackPressure.PartingGapCell.size(), 1u);
    }
    // Open the cells above and below the mould node (4, 3, 3): they lie beside the gap.
    VentGrid g(3);
    BackPressure.PartingGapOn = 1;
    VentSetup.PARTING_GAP = 0.01f;
    g.state[g.Node(4, 4, 3)] = 1;
    g.state[g.Node(4, 3, 4)] = 1;
    FindPartingGapVents();
    EXPECT_EQ(BackPressure.PartingGapOn, 1);
    // The first gap node met is (4,4,2): its z+1 neighbour (4,4,3) is a vent with the width
    // along y; then (4,3,3) sees (4,4,3) along y with the width along z.
    ASSERT_GE(BackPressure.PartingGapCell.size(), 3u);
    EXPECT_EQ(BackPressure.PartingGapCell[1], g.Node(4, 4, 3));
    EXPECT_FLOAT_EQ(BackPressure.PartingGapArea[1], 0.5f * 0.01f * 1.0f);
    for (size_t n = 1; n < BackPressure.PartingGapCell.size(); ++n) {
        const int c = BackPressure.PartingGapCell[n];
        EXPECT_TRUE(c == g.Node(4, 4, 3) || c == g.Node(4, 3, 4)) << c;
    }
    // Two mould entities of the same kind touching at x but of material 2 and 2 (case 1's
    // grid with material 2): a gap too, since the entities differ.
    VentGrid same(2);
    BackPressure.PartingGapOn = 1;
    VentSetup.PARTING_GAP = 0.0f; // no thickness: no search
    FindPartingGapVents();
    EXPECT_EQ(BackPressure.PartingGapCell.size(), 1u);
}

} // namespace
