#include "compute/fill/balance.h"
#include "compute/fill/fillbox_test.h"
#include "compute/fill/fillrate.h"
#include "compute/state/teamsize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <omp.h>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

struct BalanceBox : FillBox {
    BalanceBox(int nx, int ny, int nz) : FillBox(nx, ny, nz) {
        Filling = FillingState{};
        Balance = BalanceState{};
        FlowSet.TimeStep = 0.001f;
    }
};

TEST(UpdateMeltVolumeBalance, InflowIsBookedAsPoured) {
    BalanceBox box(4, 4, 4);
    Filling.INFLOW_RATE = 10.0f;
    UpdateMeltVolumeBalance();
    EXPECT_FLOAT_EQ(Balance.POURED_VOLUME, 0.01f);
    EXPECT_EQ(Filling.OUTFLOW_RATE, 0.0f);
    EXPECT_EQ(Balance.OUTFLOW_VOLUME, 0.0f);
}

// Melt 0.05 cm3 ahead of the pour, nothing out yet, 10 cm3/s at DELT 0.001 s.
TEST(VOFCorrection, ExcessBeforeOutflowMovesTheClockThenScalesTheSurface) {
    BalanceBox box(4, 4, 4);
    box.FillBy([](int, int, int k) { return k <= 3 ? 1.0f : (k == 4 ? 0.5f : 0.0f); });
    box.Relist();
    const double melt = box.InteriorMelt(); // 32 + 8
    Filling.INFLOW_RATE = 10.0f;
    Balance.POURED_VOLUME = float(melt - 0.06);
    RunTime() = 1.0;
    UpdateMeltVolumeBalance();
    EXPECT_NEAR(Filling.DT_SKIP, 0.003f, 1e-7f);
    EXPECT_NEAR(RunTime(), 1.003, 1e-7);
    EXPECT_NEAR(FlowSet.TimeStep, 0.004f, 1e-7f);
    EXPECT_NEAR(Balance.POURED_VOLUME, melt - 0.06 + 0.01 + 0.03, 1e-4);
    EXPECT_NEAR(Filling.VOL_ERROR, 0.02f, 1e-4f);
    EXPECT_NEAR(box.InteriorMelt(), melt - 0.02, 1e-4);
    for (int j = 2; j <= 5; ++j)
        EXPECT_NEAR(box.F[box.Cell(3, j, 4)], 0.5f - 0.02f / 16.0f, 1e-5f);
}

struct CorrectionCase {
    const char* name;
    float outflow;   // OUTFLOW_VOLUME before the step
    float error;     // melt − poured before the step's inflow
    float solid;     // solid fraction of the surface layer
    float expectTop; // expected F of the half-filled layer
};

const CorrectionCase kCorrections[] = {
    {"after outflow an excess is removed, the clock stays", 1.0f, 0.8f, 0.0f, 0.5f - 0.8f / 16.0f},
    {"an excess beyond the surface melt keeps 0.1 % of it", 1.0f, 100.0f, 0.0f, 0.0005f},
    {"a deficit beyond the free space fills 99.9 % of it", 1.0f, -100.0f, 0.0f,
     0.5f + 0.999f * (FFULL - 0.5f)},
    {"a deficit raises in proportion to the free space", 1.0f, -4.0f, 0.0f, 0.5f + 4.0f / 16.0f},
    {"solid cells are left alone", 1.0f, -4.0f, 0.7f, 0.5f},
};

TEST(VOFCorrection, ExcessAndDeficitOnTheSurfaceCells) {
    for (const auto& c : kCorrections) {
        SCOPED_TRACE(c.name);
        BalanceBox box(4, 4, 4);
        box.FillBy([](int, int, int k) { return k <= 3 ? 1.0f : (k == 4 ? 0.5f : 0.0f); });
        for (int j = 2; j <= 5; ++j)
            for (int i = 2; i <= 5; ++i)
                box.solid[box.Cell(i, j, 4)] = c.solid;
        box.Relist();
        const double melt = box.InteriorMelt();
        Filling.INFLOW_RATE = 10.0f;
        Balance.OUTFLOW_VOLUME = c.outflow;
        Balance.POURED_VOLUME = float(melt + c.outflow - c.error - 0.01);
        UpdateMeltVolumeBalance();
        EXPECT_EQ(Filling.DT_SKIP, 0.0f);
        EXPECT_NEAR(Filling.VOL_ERROR, c.error, 1e-4f);
        EXPECT_NEAR(box.F[box.Cell(3, 3, 4)], c.expectTop, 2e-5f);
        EXPECT_GE(box.F[box.Cell(3, 3, 4)], FDONORMIN);
        EXPECT_EQ(box.F[box.Cell(3, 3, 3)], 1.0f); // full cells are no candidates
    }
}

// The correction's melt sum and its candidates are gathered on a team: in list order, so a
// rough surface with cells of many sizes (graded differently along x, y and z) and some solid
// cells gives the one-thread fractions, bit for bit, on eight threads.
TEST(VOFCorrection, OneAndEightThreadsGiveTheSameBits) {
    const ScopedTeamMinCells team(0); // a small box, through the team all the same
    const int threads = omp_get_max_threads();
    std::vector<float> result[2];
    float error[2] = {0.0f, 0.0f};
    for (int r = 0; r < 2; ++r) {
        omp_set_num_threads(r == 0 ? 1 : 8);
        BalanceBox box(14, 11, 9);
        unsigned seed = 7;
        const auto rnd = [&] { return float((seed = seed * 1103515245u + 12345u) >> 8 & 0xffff) / 65535.0f; };
        box.FillBy([&](int, int, int k) { return k < 5 ? 1.0f : (k <= 7 ? rnd() : 0.0f); });
        for (int k = 1; k <= box.kmax; ++k)
            for (int j = 1; j <= box.jmax; ++j)
                for (int i = 1; i <= box.imax; ++i) {
                    const int c = box.Cell(i, j, k);
                    box.cellVol[c] = (0.5f + 0.1f * float(i)) * (0.7f + 0.03f * float(j)) * (0.9f + 0.2f * float(k));
                    if (k == 6 && (i + 2 * j) % 5 == 0) box.solid[c] = 0.9f;
                }
        box.Relist();
        Filling.INFLOW_RATE = 10.0f;
        Balance.OUTFLOW_VOLUME = 1.0f;
        Balance.POURED_VOLUME = float(box.InteriorMelt() - 3.0);
        UpdateMeltVolumeBalance();
        error[r] = Filling.VOL_ERROR;
        result[r] = box.F;
    }
    omp_set_num_threads(threads);
    EXPECT_EQ(std::memcmp(&error[0], &error[1], sizeof(float)), 0);
    ASSERT_EQ(result[0].size(), result[1].size());
    EXPECT_EQ(std::memcmp(result[0].data(), result[1].data(), sizeof(float) * result[0].size()), 0);
}

TEST(CloseFilledOutlets, VentOutletClosesOnlyAboveFull) {
    const struct {
        int type;
        float f;
        bool closes;
    } cases[] = {{1, 0.9999f, false}, {1, 0.99995f, true}, {2, 0.99995f, true}, {0, 1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " F " << c.f);
        BalanceBox box(3, 3, 3);
        box.OutletXPlus(c.type);
        box.F[box.Cell(4, 3, 3)] = c.f;
        CloseFilledOutlets();
        const int code = box.fcXp[3 + box.jmax * 2];
        EXPECT_EQ(code, c.closes ? 0 : 3);
        EXPECT_EQ(box.cellState[box.Cell(5, 3, 3)], c.closes ? -1 : 1);
        EXPECT_EQ(box.fcXp[2 + box.jmax * 2], 3); // its neighbour is not full
        SetOutletFlags();
        EXPECT_EQ(Balance.FIXED_PRESSURE_OUTLET, c.type == 2 ? 1 : 0);
    }
}

// A gate on X- pours at 30 cm/s into a box with a core; melt leaves through a continuous
// outlet on X+. The velocity field is divergence-free: the rows through the core carry
// nothing. After each balance the cast holds what was poured less what left.
TEST(UpdateMeltVolumeBalance, FillingWithACoreConservesMelt) {
    BalanceBox box(8, 4, 4);
    for (int k = 3; k <= 4; ++k)
        for (int j = 3; j <= 4; ++j)
            box.Close(5, j, k);
    box.GateXMinus(2, 5, 2, 5, 30.0f);
    box.OutletXPlus(0);
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j) {
            const bool core = (j == 3 || j == 4) && (k == 3 || k == 4);
            for (int i = 1; i < box.imax; ++i)
                box.U[box.Cell(i, j, k)] = core ? 0.0f : 30.0f;
        }
    box.Relist();
    FlowSet.TimeStep = 0.01f;
    Filling.INFLOW_RATE = 12 * 30.0f;
    double maxError = 0.0;
    for (int s = 0; s < 40; ++s) {
        FlowSet.TimeStep = 0.01f;
        box.Step();
        box.RebuildLists();
        box.Relist();
        const double before = box.InteriorMelt();
        UpdateMeltVolumeBalance();
        // The error booked is the transport's: melt + outflow − poured before the correction.
        EXPECT_NEAR(Filling.VOL_ERROR, before + Balance.OUTFLOW_VOLUME - Balance.POURED_VOLUME, 2e-3) << s;
        const double after = box.InteriorMelt() + Balance.OUTFLOW_VOLUME - Balance.POURED_VOLUME;
        maxError = std::max(maxError, std::fabs(after));
        for (int n = 1; n <= box.ngrid; ++n) {
            if (box.cellState[n] < 0 || box.F[n] == 0.0f || box.F[n] == 1.0f) continue;
            EXPECT_LE(box.F[n], kReceiveCap);
            EXPECT_GE(box.F[n], FDONORMIN);
        }
    }
    EXPECT_LT(maxError, 2e-3);
    EXPECT_GT(Balance.OUTFLOW_VOLUME, 1.0f); // the melt reached the outlet and left
}

TEST(UpdateMeltVolumeBalance, EntitiesRecordTheirFillState) {
    BalanceBox box(2, 2, 2);
    box.FillBy([](int, int, int) { return 1.0f; });
    box.F[box.Cell(3, 3, 3)] = 0.5f;
    Fill.Entities.assign(3, EntityRecord{});
    Balance.CastEntity = {0, 1, 2};
    for (int k = 2; k <= 3; ++k)
        for (int j = 2; j <= 3; ++j)
            for (int i = 2; i <= 3; ++i)
                Fill.Entities[1].Nodes.push_back(box.Node(i, j, k));
    Fill.Entities[1].Volume = 8.0f;
    Fill.Entities[2].Volume = 3.0f; // no nodes: counts as full
    Balance.POURED_VOLUME = 7.5f;
    UpdateMeltVolumeBalance();
    EXPECT_EQ(Fill.Entities[1].IsFull, 0);
    EXPECT_FLOAT_EQ(Fill.Entities[1].MeltVolume, 7.5f);
    EXPECT_EQ(Fill.Entities[2].IsFull, 1);
    EXPECT_EQ(Fill.Entities[2].WasFull, 1);
    EXPECT_FLOAT_EQ(Fill.Entities[2].MeltVolume, 3.0f);
}

TEST(SelectVolumeCorrection, PlungerThenBasinThenPlain) {
    BalanceBox box(2, 2, 2);
    SelectVolumeCorrection();
    EXPECT_EQ(Balance.VOF_CORR_METHOD, 1);
    Filling.BASIN_ON = 1;
    SelectVolumeCorrection();
    EXPECT_EQ(Balance.VOF_CORR_METHOD, 2);
    Filling.NPLUNGER = 1;
    SelectVolumeCorrection();
    EXPECT_EQ(Balance.VOF_CORR_METHOD, 3);
}

} // namespace
