#include "compute/fill/fillbox_test.h"
#include "compute/state/teamsize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <omp.h>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

// A block of melt carried by a uniform velocity along one axis of a closed box.
struct BlockCase {
    const char* name;
    int axis;    // 0 x, 1 y, 2 z
    float speed; // cm/s; DELT 0.01 s, cells 1 cm: Courant 0.3
};
const BlockCase kBlocks[] = {{"+x", 0, 30},  {"-x", 0, -30}, {"+y", 1, 30},
                             {"-y", 1, -30}, {"+z", 2, 30},  {"-z", 2, -30}};

TEST(VfConvJ, UniformlyMovedBlockKeepsItsMeltAndStaysSharp) {
    for (const auto& c : kBlocks) {
        SCOPED_TRACE(c.name);
        FillBox box(12, 12, 12);
        // The block fills the cross-section and spans 6..9 along the moving axis.
        box.FillBy([&](int i, int j, int k) {
            const int p[3] = {i, j, k};
            const int a = p[c.axis], b = p[(c.axis + 1) % 3], d = p[(c.axis + 2) % 3];
            (void)b, (void)d;
            return (a >= 6 && a <= 9) ? 1.0f : 0.0f;
        });
        std::vector<float>& vel = c.axis == 0 ? box.U : (c.axis == 1 ? box.V : box.W);
        for (int k = 2; k < box.kmax; ++k)
            for (int j = 2; j < box.jmax; ++j)
                for (int i = 2; i < box.imax; ++i)
                    vel[box.Cell(i, j, k)] = c.speed;
        box.Relist();
        const double before = box.InteriorMelt();
        for (int s = 0; s < 8; ++s)
            box.Step();
        EXPECT_NEAR(box.InteriorMelt(), before, 1e-6 * before);
        EXPECT_EQ(box.FrontWrites, 8);
        // Along each line of the moving axis at most one partly filled cell at each end.
        for (int b = 2; b < 14; ++b)
            for (int d = 2; d < 14; ++d) {
                int partial = 0;
                for (int a = 2; a < 14; ++a) {
                    int p[3];
                    p[c.axis] = a, p[(c.axis + 1) % 3] = b, p[(c.axis + 2) % 3] = d;
                    const float f = box.F[box.Cell(p[0], p[1], p[2])];
                    partial += f >= FMIN && f < FFULL;
                }
                EXPECT_LE(partial, 2);
            }
    }
}

TEST(VfConvJ, FluxesNeverExceedTheDonorsMeltNorOpposeTheVelocity) {
    FillBox box(6, 5, 4);
    unsigned seed = 7;
    const auto rnd = [&] { return float((seed = seed * 1103515245u + 12345u) >> 8 & 0xffff) / 65535.0f; };
    box.FillBy([&](int, int, int) { return rnd() < 0.3f ? 0.0f : rnd(); });
    for (int n = 1; n <= box.ngrid; ++n) {
        box.U[n] = 200.0f * (rnd() - 0.5f);
        box.V[n] = 200.0f * (rnd() - 0.5f);
        box.W[n] = 200.0f * (rnd() - 0.5f);
        box.volFrac[n] = 0.2f + 0.8f * rnd();
    }
    box.Relist();
    PetaCal();
    const std::vector<float> fold = box.F;
    VfConvJ();
    const float dt = FlowSet.TimeStep;
    int carried = 0;
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i) {
                const int c = box.Cell(i, j, k);
                const std::vector<float>* fl[3] = {&box.un, &box.vn, &box.wn};
                const std::vector<float>* vel[3] = {&box.U, &box.V, &box.W};
                const int up[3] = {box.Cell(i + 1, j, k), box.Cell(i, j + 1, k), box.Cell(i, j, k + 1)};
                for (int a = 0; a < 3; ++a) {
                    const float f = (*fl[a])[c], v = (*vel[a])[c];
                    if (f == 0.0f) continue;
                    ++carried;
                    EXPECT_GT(f * v, 0.0f);
                    const int d = v > 0 ? c : up[a];
                    EXPECT_LE(std::fabs(f), fold[d] * box.volFrac[d] * 1.0f + 1e-6f);
                    EXPECT_LE(std::fabs(f), std::fabs(v) * dt * 1.0001f + 1e-6f);
                }
            }
    EXPECT_GT(carried, 50);
    // Faces into the closed ghost layer carry nothing.
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            EXPECT_EQ(box.un[box.Cell(box.imax - 1, j, k)], 0.0f);
}

// Repair of the clipped cells, at rest: the cell (3,3,3) of a 3^3 box starts at f0 amid
// neighbours at fn; melt moves only through the clip redistribution.
struct ClipCase {
    const char* name;
    float f0, fn;
    float centre;        // expected F of the centre
    double neighbourSum; // expected melt of the six neighbours
};
const ClipCase kClips[] = {
    {"0.99995 is filled from wet neighbours", 0.99995f, 0.5f, 1.0f, 3.0 - 5e-5},
    {"0.99995 with full neighbours is still filled", 0.99995f, 1.0f, 1.0f, 6.0},
    {"5e-5 is emptied into wet neighbours", 5e-5f, 0.5f, 0.0f, 3.0 + 5e-5},
};

TEST(VfConvJ, ClippedCellsHandTheirMeltToSurfaceNeighbours) {
    for (const auto& c : kClips) {
        SCOPED_TRACE(c.name);
        FillBox box(3, 3, 3);
        box.FillBy([&](int i, int j, int k) {
            if (i < 2 || i > 4 || j < 2 || j > 4 || k < 2 || k > 4) return 0.0f;
            return (i == 3 && j == 3 && k == 3) ? c.f0 : c.fn;
        });
        box.Relist();
        const int p = box.Cell(3, 3, 3);
        const int nb[6] = {box.Cell(2, 3, 3), box.Cell(4, 3, 3), box.Cell(3, 2, 3),
                           box.Cell(3, 4, 3), box.Cell(3, 3, 2), box.Cell(3, 3, 4)};
        const double before = box.InteriorMelt();
        PetaCal();
        VfConvJ();
        EXPECT_EQ(box.F[p], c.centre);
        double s = 0.0;
        for (int n : nb) {
            s += box.F[n];
            EXPECT_GE(box.F[n], FDONORMIN);
        }
        EXPECT_NEAR(s, c.neighbourSum, 2e-6);
        if (c.fn < 1.0f) {
            EXPECT_NEAR(box.InteriorMelt(), before, 2e-6);
        }
    }
}

TEST(VfConvJ, IsolatedDropletIsDropped) {
    FillBox box(4, 4, 4);
    box.F[box.Cell(3, 3, 3)] = 0.4f;
    box.Relist();
    box.Step();
    EXPECT_EQ(box.F[box.Cell(3, 3, 3)], 0.0f);
}

TEST(VfConvJ, GateDeliversExactlyWhatTheBoxHolds) {
    FillBox box(10, 4, 4);
    box.GateXMinus(2, 5, 2, 5, 40.0f);
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax - 1; ++i)
                box.U[box.Cell(i, j, k)] = 40.0f;
    box.Relist();
    double delivered = 0.0;
    for (int s = 0; s < 10; ++s) {
        box.Step();
        for (int k = 2; k <= 5; ++k)
            for (int j = 2; j <= 5; ++j)
                delivered += box.un[box.Cell(1, j, k)];
        for (int k = 2; k <= 5; ++k)
            for (int j = 2; j <= 5; ++j)
                EXPECT_EQ(box.F[box.Cell(1, j, k)], 1.0f);
    }
    EXPECT_NEAR(delivered, 16 * 10 * 40.0 * 0.01, 1e-4);
    // The box holds what the gate gave, less the 1.1e-4 by which a cell that fills up next to an
    // empty one is opened (once, for the 16 cells of the third column here); the melt balance
    // puts that back.
    EXPECT_NEAR(box.InteriorMelt(), delivered - 16 * 1.1e-4, 1e-5 * delivered);
}

TEST(VfConvJ, NoFrontWriteInRunMode4AndClockFloors) {
    FillBox box(3, 3, 3);
    Fill.SimTarget = 4;
    FlowSet.TimeStep = 0.0f;
    VfConvJ();
    EXPECT_EQ(box.FrontWrites, 0);
    EXPECT_EQ(FlowSet.TimeStep, 1e-10f);
    EXPECT_EQ(RunTime(), 1e-10);
}

// The clipped cells' hand-overs and the packing cells' takes write into neighbours that
// several cells share, across the threads' pieces of the list: each cell must see its writes in
// list order on any thread count.
struct ThreadCase {
    const char* name;
    int packing;
    bool mixed; // every interior cell partly filled, a fifth about to clip full, a fifth empty
};
const ThreadCase kThreadCases[] = {
    {"front layer, limited packing", 1, false},
    {"mixed, limited packing", 1, true},
    {"mixed, full packing", 0, true},
};

TEST(VfConvJ, OneAndEightThreadsGiveTheSameBits) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    const int threads = omp_get_max_threads();
    for (const ThreadCase& c : kThreadCases) {
        SCOPED_TRACE(c.name);
        std::vector<float> result[2], flux[2];
        for (int r = 0; r < 2; ++r) {
            omp_set_num_threads(r == 0 ? 1 : 8);
            FillBox box(16, 12, 10);
            Fill.VofPacking = c.packing;
            unsigned seed = 11;
            const auto rnd = [&] { return float((seed = seed * 1103515245u + 12345u) >> 8 & 0xffff) / 65535.0f; };
            box.FillBy([&](int, int, int k) {
                if (!c.mixed) return k < 6 ? 1.0f : (k == 6 ? rnd() : 0.0f);
                const float u = rnd();
                return u < 0.2f ? 0.99995f : (u < 0.4f ? 5e-5f : 0.2f + 0.75f * rnd());
            });
            const float speed = c.mixed ? 10.0f : 100.0f;
            for (int n = 1; n <= box.ngrid; ++n) {
                box.U[n] = speed * (rnd() - 0.5f);
                box.V[n] = speed * (rnd() - 0.5f);
                box.W[n] = speed * (rnd() - 0.5f);
            }
            box.Relist();
            box.Step();
            box.Step();
            result[r] = box.F;
            flux[r] = box.wn;
        }
        ASSERT_EQ(result[0].size(), result[1].size());
        EXPECT_EQ(0, std::memcmp(result[0].data(), result[1].data(), result[0].size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(flux[0].data(), flux[1].data(), flux[0].size() * sizeof(float)));
    }
    omp_set_num_threads(threads);
}

} // namespace

namespace {

TEST(BlockClosedCells, ClosesEmptyAndSealedCellsOnceInListOrder) {
    FillBox box(4, 3, 3);
    box.volFrac[box.Cell(2, 3, 3)] = 1e-4f;   // exactly the limit: closed, faces shut
    box.volFrac[box.Cell(5, 3, 3)] = 1.1e-4f; // just above: stays open
    // (3,2,2) keeps a face to (2,2,2) only; (2,2,2) is visited first and stays, so (3,2,2)
    // stays open too.
    box.ax[box.Cell(3, 2, 2)] = 0.0f, box.ay[box.Cell(3, 2, 2)] = 0.0f, box.az[box.Cell(3, 2, 2)] = 0.0f;
    box.ay[box.Cell(3, 1, 2)] = 0.0f, box.az[box.Cell(3, 2, 1)] = 0.0f;
    // (5,4,4) has every face below 1e-4.
    const int c = box.Cell(5, 4, 4);
    box.ax[c] = box.ay[c] = box.az[c] = 5e-5f;
    box.ax[box.Cell(4, 4, 4)] = box.ay[box.Cell(5, 3, 4)] = box.az[box.Cell(5, 4, 3)] = 5e-5f;
    box.cellState[box.Cell(4, 2, 2)] = 0; // state 0 with volume: left alone
    box.Relist();
    BlockClosedCells();
    EXPECT_EQ(Fill.BlockedCount, 2);
    EXPECT_EQ(Fill.BlockedNode[1], box.Node(2, 3, 3));
    EXPECT_EQ(Fill.BlockedNode[2], box.Node(5, 4, 4));
    EXPECT_EQ(box.cellState[box.Cell(2, 3, 3)], -1);
    EXPECT_EQ(box.ax[box.Cell(1, 3, 3)], 0.0f);
    EXPECT_EQ(box.az[box.Cell(2, 3, 3)], 0.0f);
    EXPECT_EQ(box.cellState[box.Cell(5, 3, 3)], 1);
    EXPECT_EQ(box.cellState[box.Cell(3, 2, 2)], 1);
    EXPECT_EQ(box.cellState[box.Cell(4, 2, 2)], 0);
}

// A blocked cell takes the melt-weighted mean of its open neighbours' start fractions.
TEST(VfConvJ, BlockedCellsFollowTheirNeighbours) {
    FillBox box(3, 3, 3);
    box.FillBy([](int, int, int k) { return k == 2 ? 1.0f : (k == 3 ? 0.5f : 0.0f); });
    box.Close(3, 3, 3, 1);
    box.Relist();
    Fill.BlockedNode = {0, box.Node(3, 3, 3)};
    Fill.BlockedCount = 1;
    VfConvJ();
    // Open neighbours: below 1, four sides 0.5, above 0: (1 + 4 * 0.25) / (1 + 2).
    EXPECT_NEAR(box.F[box.Cell(3, 3, 3)], 2.0f / 3.0f, 1e-6f);
}

} // namespace

namespace {

TEST(VfConvJ, PlungerFaceFluxReplacesTheFaceFlux) {
    const struct { float fold, expect; } cases[] = {{1.0f, 0.2f}, {0.05f, 0.05f}};
    for (const auto& c : cases) {
        FillBox box(4, 3, 3);
        box.F[box.Cell(2, 3, 3)] = c.fold;
        box.U[box.Cell(2, 3, 3)] = c.fold == 1.0f ? 50.0f : 500.0f; // |Q| = 0.2 or 2 cell volumes
        PlungerFaceState& p = Fill.Plunger;
        p.NPLUNGER = 1, p.PLUNGER_DIR = 1, p.PLUNGER_SIGN = 1, p.NPLUNGERFACE = 1;
        p.PlungerFaceBase = {0, box.Node(1, 3, 3) - 1};
        p.PlungerFaceAxis = {0, 3};
        p.PlungerFaceArea = {0, c.fold == 1.0f ? 0.4f : 0.4f};
        box.Relist();
        box.Step();
        // The face between (2,3,3) and (3,3,3): Q = DELT x area x U of the cell behind it.
        EXPECT_NEAR(box.un[box.Cell(2, 3, 3)], c.expect, 1e-6f);
    }
}

TEST(VfConvJ, VolumeGateCellsAreFullSources) {
    FillBox box(4, 4, 4);
    const int c = box.Cell(3, 3, 3);
    box.entityOfNode[box.Node(3, 3, 3)] = 3; // the gate entity
    box.cellState[c] = -4;
    box.F[c] = 1.0f;
    box.U[c] = 100.0f, box.U[box.Cell(2, 3, 3)] = -30.0f;
    box.W[c] = -300.0f;
    FlowSet.VolumeGateCount = 1;
    Fill.VolumeGates.resize(2);
    Fill.VolumeGates[1].Nodes = {box.Node(3, 3, 3)};
    box.Relist();
    box.Step();
    EXPECT_FLOAT_EQ(box.un[c], 1.0f);                  // limited to the gate cell's volume
    EXPECT_FLOAT_EQ(box.un[box.Cell(2, 3, 3)], -0.3f); // its -x face, from the neighbour's velocity
    EXPECT_FLOAT_EQ(box.wn[c], -1.0f);
    EXPECT_FLOAT_EQ(box.F[box.Cell(4, 3, 3)], 1.0f - 1.1e-4f); // received a full cell, opened above
}

TEST(VfConvJ, PackingFullVersusLimited) {
    for (int packing : {0, 1, 2}) {
        SCOPED_TRACE(packing);
        FillBox box(3, 3, 3);
        box.FillBy([](int, int, int) { return 0.9f; });
        Fill.VofPacking = packing;
        box.Relist();
        box.Step();
        // Every cell is a wet surface cell with no empty neighbour: full packing fills them
        // in list order (the last one keeps its 1; earlier ones give to later ones), limited
        // packing leaves surface cells, other values switch packing off.
        EXPECT_EQ(box.F[box.Cell(4, 4, 4)], packing == 0 ? 1.0f : 0.9f);
        if (packing != 0) {
            EXPECT_EQ(box.F[box.Cell(2, 2, 2)], 0.9f);
        }
    }
}

} // namespace
