#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

using namespace tn::compute;

namespace {

int g_frontWrites = 0;

// nx x ny x nz nodes of 1 cm inside one ghost layer, every node its own flow cell. Nodes for
// which `cast` holds are cast cells (entity 1, state 1), the rest mould (entity 2, state -1).
// Every face open, every cell a stream cell unless the test clears the mask.
struct Mould {
    int nx, ny, nz;
    std::vector<int16_t> state, li, lj, lk;
    std::vector<int32_t> g2c, entity, work, tag;
    std::vector<float> f, fold, fsaved, wf, qx, qy, qz, vol, open, ax, ay, az, cx, cy, cz, dx, dy, dz;
    std::vector<int8_t> flag, mask;
    int32_t material[3] = {0, 1, 0};

    template <class Cast> Mould(int x, int y, int z, Cast cast) : nx(x), ny(y), nz(z) {
        Proc = ProcessStepState{};
        Centrifugal = CentrifugalState{};
        Entities = EntityState{};
        Proc.IMAX = nx + 2, Proc.JMAX = ny + 2, Proc.KMAX = nz + 2, Proc.IJMAX = Proc.IMAX * Proc.JMAX;
        Proc.NGRID = Proc.NCELL = Proc.IJMAX * Proc.KMAX;
        const int ng = Proc.NGRID;
        state.assign(ng + 1, -1), entity.assign(ng + 1, 2), g2c.resize(ng + 1);
        std::iota(g2c.begin(), g2c.end(), 0);
        work.assign(ng + 1, 0), tag.assign(ng + 1, 0);
        for (auto* v : {&f, &fold, &fsaved, &wf, &qx, &qy, &qz}) v->assign(ng + 1, 0.0f);
        for (auto* v : {&vol, &open, &ax, &ay, &az}) v->assign(ng + 1, 1.0f);
        flag.assign(ng + 1, 8), mask.assign(ng + 1, 1);
        li = lj = lk = std::vector<int16_t>(ng + 1, 0);
        int m = 0;
        for (int k = 2; k <= nz + 1; ++k)
            for (int j = 2; j <= ny + 1; ++j)
                for (int i = 2; i <= nx + 1; ++i) {
                    if (!cast(i, j, k)) continue;
                    state[node(i, j, k)] = 1, entity[node(i, j, k)] = 1;
                    ++m, li[m] = int16_t(i), lj[m] = int16_t(j), lk[m] = int16_t(k);
                }
        Proc.NCASTCELL = Proc.CastCellCount = Proc.NCASTCELLEXT = m;
        Entities.CastListCount = m;
        for (int i = 0; i <= Proc.IMAX; ++i) cx.push_back(i - 1.5f); // node 2 spans 0..1 cm
        for (int j = 0; j <= Proc.JMAX; ++j) cy.push_back(j - 1.5f);
        for (int k = 0; k <= Proc.KMAX; ++k) cz.push_back(k - 1.5f);
        dx.assign(Proc.IMAX + 1, 1.0f), dy.assign(Proc.JMAX + 1, 1.0f), dz.assign(Proc.KMAX + 1, 1.0f);
        Proc.CellState = state.data(), Proc.GridToCell = g2c.data();
        Proc.EntityOfNode = entity.data(), Proc.EntityMaterial = material;
        Proc.CastListI = Proc.OpenCastI = li.data();
        Proc.CastListJ = Proc.OpenCastJ = lj.data();
        Proc.CastListK = Proc.OpenCastK = lk.data();
        Entities.CellVolume = vol.data();
        Entities.Type.assign(3, 0);
        CentrifugalState& c = Centrifugal;
        c.CellCentreX = cx.data(), c.CellCentreY = cy.data(), c.CellCentreZ = cz.data();
        c.Dx = dx.data(), c.Dy = dy.data(), c.Dz = dz.data();
        c.OpenVolume = open.data(), c.AreaX = ax.data(), c.AreaY = ay.data(), c.AreaZ = az.data();
        c.GateStreamMask = mask.data();
        c.Axis[2] = 1.0f;
        FluidFraction = f.data(), FluidFractionOld = fold.data(), FluidFractionSaved = fsaved.data();
        WorkField = wf.data(), SurfaceFlag = flag.data();
        VelocityUOld = qx.data(), VelocityVOld = qy.data(), VelocityWOld = qz.data();
        WorkIndexList = work.data(), CellTag = tag.data();
        ProcHooks.write_filling_event = [](float*, const float*) { ++g_frontWrites; };
    }
    int node(int i, int j, int k) const { return i + Proc.IMAX * (j - 1) + Proc.IJMAX * (k - 1); }
    // What the surface classification would leave: 0 full, 8 empty, 7 partly filled.
    void Classify() {
        for (std::size_t c = 1; c < f.size(); ++c) flag[c] = f[c] >= Proc.FFull ? 0 : f[c] < Proc.FEmpty ? 8 : 7;
    }
    double Melt() const {
        double s = 0.0;
        for (int m = 1; m <= Proc.CastCellCount; ++m) s += double(f[node(li[m], lj[m], lk[m])]) * vol[node(li[m], lj[m], lk[m])];
        return s;
    }
    // Polar angle of the melt's centroid about the rotation centre.
    double CentroidAngle() const {
        double sx = 0.0, sy = 0.0;
        for (int m = 1; m <= Proc.CastCellCount; ++m) {
            const int n = node(li[m], lj[m], lk[m]);
            sx += f[n] * (cx[li[m]] - Centrifugal.Centre[0]);
            sy += f[n] * (cy[lj[m]] - Centrifugal.Centre[1]);
        }
        return std::atan2(sy, sx);
    }
};

// A disc of `radius` around the middle of an n x n x nz mould with a 4 x 4 block of melt at
// radius ~7 on the +x side, turning about z at `omega`.
Mould Disc(int n, float omega, float radius, int nz = 1) {
    const float c = 0.5f * n;
    Mould m(n, n, nz, [&](int i, int j, int) {
        const float x = i - 1.5f - c, y = j - 1.5f - c;
        return x * x + y * y <= radius * radius;
    });
    Centrifugal.Centre[0] = Centrifugal.Centre[1] = c;
    Centrifugal.Omega[2] = omega;
    Centrifugal.TimeStep = 0.1f;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) m.f[m.node(int(c) + 7 + i, int(c) - 2 + j + 2, 2)] = 1.0f;
    m.Classify();
    return m;
}

TEST(StaticGateTransport, RigidRotationConservesMeltAndTurnsTheBlock) {
    // A quarter turn in 1000 steps: sum F V plus the accounted loss stays put, the block's
    // centroid turns with the rotation.
    const float omega = 0.5f * 3.14159265f / 100.0f;
    Mould m = Disc(24, omega, 11.0f);
    const double start = m.Melt();
    const double a0 = m.CentroidAngle();
    g_frontWrites = 0;
    for (int step = 0; step < 1000; ++step) {
        VfConvJ_CentRev();
        m.Classify();
    }
    EXPECT_EQ(g_frontWrites, 1000);
    EXPECT_NEAR(m.Melt() + Centrifugal.LostVolume, start, 1e-3 * start);
    // The clean-up may lose specks, but the block is not eaten away.
    EXPECT_GT(m.Melt(), 0.9 * start);
    EXPECT_NEAR(m.CentroidAngle() - a0, 0.5 * 3.14159265, 0.06);
    for (float v : m.f) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(StaticGateTransport, NoFluxWithoutRotationOrOutsideTheStream) {
    // Only the clean-up acts: the 12 full cells on the block's rim open their surface by
    // 1.1 FEmpty each, the same bits whichever way the flux is switched off.
    struct Case {
        const char* name;
        float omega;
        bool stream;
    } cases[] = {{"zero angular velocity", 0.0f, true}, {"no stream cell", 0.2f, false}};
    std::vector<std::vector<float>> results;
    for (const Case& c : cases) {
        Mould m = Disc(24, c.omega, 11.0f);
        if (!c.stream) std::fill(m.mask.begin(), m.mask.end(), int8_t{0});
        const std::vector<float> before = m.f;
        VfConvJ_CentRev();
        int rim = 0;
        for (int n = 1; n < Proc.NGRID; ++n)
            if (m.state[n] == 1 && before[n] != m.f[n]) {
                EXPECT_FLOAT_EQ(m.f[n], 1.0f - 1.1e-4f) << c.name;
                ++rim;
            }
        EXPECT_EQ(rim, 12) << c.name;
        EXPECT_NEAR(Centrifugal.LostVolume, 12 * 1.1e-4, 1e-6) << c.name;
        results.push_back(m.f);
    }
    EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(float)), 0);
}

// A row of five cells along x with no other cast neighbour; each case starts the clean-up
// from the given fractions (no rotation, so the transport leaves them as they are).
TEST(StaticGateTransport, CleanUpHandsOverOvershootsAndCountsWhatIsLost) {
    struct Case {
        const char* name;
        std::vector<float> f;
        std::vector<int> flag; // -1: classify
        int packingLimited;
        std::vector<float> expect;
        double lost;
    } cases[] = {
        // 0.05 to the partly filled neighbours in proportion to their free room.
        {"surplus shared", {1, 0.5f, 1.05f, 0.9f, 1}, {}, 1,
         {1, 0.5f + 0.4999f * 0.05f / 0.5998f, 1, 0.9f + 0.0999f * 0.05f / 0.5998f, 1}, 0.0},
        {"surplus with no taker is lost", {1, 1, 1.05f, 1, 1}, {}, 1, {1, 1, 1, 1, 1}, 0.05},
        // 5e-5 is emptied and its melt goes to the surface cells beside it.
        {"trace emptied", {1, 0.5f, 5e-5f, 0.5f, 1}, {}, 1, {1, 0.500025f, 0, 0.500025f, 1}, 0.0},
        {"speck deleted", {0, 0, 0.3f, 0, 0}, {}, 1, {0, 0, 0, 0, 0}, 0.3},
        // An enclosed partly filled cell is packed from its surface neighbour.
        {"void packed (limited)", {1, 0.8f, 0.6f, 1, 1}, {0, 7, 0, 0, 0}, 1, {1, 0.4f, 1, 1, 1}, 0.0},
        {"void packed (full)", {0, 0.8f, 0.6f, 1, 1}, {}, 0, {0, 0.4f, 1, 1, 1}, 0.0},
        {"limited packing skips a surface cell", {0, 0.8f, 0.6f, 1, 1}, {}, 1, {0, 0.8f, 0.6f, 1, 1}, 0.0},
        // Nothing to take from: the packing creates the melt, counted as a negative loss.
        {"void packed from nothing", {1, 1, 0.6f, 1, 1}, {0, 0, 0, 0, 0}, 1, {1, 1, 1, 1, 1}, -0.4},
    };
    for (const Case& c : cases) {
        Mould m(5, 1, 1, [](int, int, int) { return true; });
        Centrifugal.VofPackingLimited = c.packingLimited;
        for (int i = 0; i < 5; ++i) m.f[m.node(i + 2, 2, 2)] = c.f[i];
        m.Classify();
        for (std::size_t i = 0; i < c.flag.size(); ++i) m.flag[m.node(int(i) + 2, 2, 2)] = int8_t(c.flag[i]);
        VfConvJ_CentRev();
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(m.f[m.node(i + 2, 2, 2)], c.expect[i], 2e-6f) << c.name << " cell " << i;
        EXPECT_NEAR(Centrifugal.LostVolume, c.lost, 2e-6) << c.name;
        // Ghost cells copy the first interior layer.
        EXPECT_EQ(m.f[m.node(1, 2, 2)], m.f[m.node(2, 2, 2)]) << c.name;
        EXPECT_EQ(m.f[m.node(7, 2, 2)], m.f[m.node(6, 2, 2)]) << c.name;
    }
}

TEST(StaticGateTransport, DonorWithoutMeltPassesNothingAndFaceFluxIsBounded) {
    // Melt only in the right half of a row moving in +x: the empty left half gives nothing,
    // and no face moves more than the donor holds.
    Mould m(8, 1, 1, [](int, int, int) { return true; });
    Centrifugal.Centre[1] = 100.0f; // u = omega x r along +x
    Centrifugal.Omega[2] = 1.0f;
    Centrifugal.TimeStep = 0.02f;   // 100.5 cm/s x 0.02 s: two cells a step
    for (int i = 6; i <= 9; ++i) m.f[m.node(i, 2, 2)] = 0.5f;
    m.Classify();
    VfConvJ_CentRev();
    for (int i = 2; i <= 9; ++i) {
        const int n = m.node(i, 2, 2);
        EXPECT_LE(std::fabs(m.qx[n]), m.fold[n] * 1.0f + 1e-6f) << i;
        if (m.fold[n] == 0.0f) {
            EXPECT_EQ(m.qx[n], 0.0f) << i;
        }
    }
}

TEST(StaticGateTransport, OneAndEightThreadsGiveTheSameBits) {
    // 70 x 70 x 2 cast cells: every parallel region forks.
    auto run = [](int threads) {
        omp_set_num_threads(threads);
        Mould m = Disc(70, 0.05f, 34.0f, 2);
        for (int step = 0; step < 12; ++step) {
            VfConvJ_CentRev();
            m.Classify();
        }
        return std::make_pair(m.f, Centrifugal.LostVolume);
    };
    const auto one = run(1);
    const auto eight = run(8);
    omp_set_num_threads(omp_get_num_procs());
    ASSERT_EQ(one.first.size(), eight.first.size());
    EXPECT_EQ(std::memcmp(one.first.data(), eight.first.data(), one.first.size() * sizeof(float)), 0);
    EXPECT_EQ(one.second, eight.second);
}

int g_surfaceCalls = 0;

// The step prologue of a centrifugal run pouring under a static gate moves the stream's melt
// with this library's transport unless a run puts another in the hook's place.
TEST(StaticGateTransport, IsTheStepPrologueDefault) {
    Mould m = Disc(24, 0.0f, 11.0f);
    std::vector<int16_t> pi(m.f.size()), pj(m.f.size()), pk(m.f.size());
    PartialCellI = pi.data(), PartialCellJ = pj.data(), PartialCellK = pk.data();
    Proc.CentrifugalOn = 1, Proc.StaticGateOn = 1, Proc.InflowRate = 1.0f, Proc.FillingFinished = 1;
    Proc.Gravity[2] = -980.0f;
    CentrifugalState& c = Centrifugal;
    c.Table.dependency = 0, c.Table.count = 1;
    c.Table.x = {-1e-10f, 0.0f, 1e10f}, c.Table.y = {2.0f, 2.0f, 2.0f};
    c.GatesPresent = 1;
    c.Gates.assign(1, CentrifugalGate{});
    c.RotatingEntityFlag.assign(3, 0);
    ProcHooks.VfConvJ_CentRev = nullptr;
    ProcHooks.Chkfield = [] { ++g_surfaceCalls; };
    ProcHooks.PetaCal = [] { ++g_surfaceCalls; };
    const double start = m.Melt();
    const std::vector<float> before = m.f;
    g_frontWrites = 0;
    SpecialModule_First();
    EXPECT_EQ(Proc.PouringActive, 1);
    EXPECT_EQ(g_frontWrites, 1);   // the transport ran
    EXPECT_EQ(g_surfaceCalls, 2);  // then the cell classification
    EXPECT_NE(std::memcmp(before.data(), m.f.data(), before.size() * sizeof(float)), 0);
    EXPECT_NEAR(m.Melt() + c.LostVolume, start, 1e-4 * start);
    EXPECT_GT(Proc.PartialCellCount, 0);
    ProcHooks.Chkfield = nullptr;
    ProcHooks.PetaCal = nullptr;
}

// A static gate above a 40 x 40 x 4 block pouring down z: its gate-entity cells (state -4,
// full) in the bottom layer feed a stream cylinder of radius 1.5 x 5 cm. The mask takes the
// empty cells of the cylinder reached from the gate, never a cell that held melt, and is the
// same on one and on eight threads.
TEST(StaticGateStreamMask, CylinderFromTheGateOnOneAndEightThreads) {
    auto run = [](int threads) {
        omp_set_num_threads(threads);
        Mould m(40, 40, 4, [](int, int, int) { return true; });
        CentrifugalState& c = Centrifugal;
        c.RotatingEntityFlag.assign(3, 0);
        CentrifugalGate gate;
        gate.Origin[0] = gate.Origin[1] = 20.0f, gate.Origin[2] = 0.0f;
        gate.Direction[2] = 1.0f;
        gate.Radius = 5.0f;
        c.Gates.assign(1, CentrifugalGate{});
        c.Gates.push_back(gate);
        std::fill(m.mask.begin(), m.mask.end(), int8_t{0});
        for (int j = 2; j <= 41; ++j)
            for (int i = 2; i <= 41; ++i) {
                const float x = i - 1.5f - 20.0f, y = j - 1.5f - 20.0f;
                if (x * x + y * y <= 9.0f) m.state[m.node(i, j, 2)] = -4, m.f[m.node(i, j, 2)] = 1.0f;
            }
        m.fold[m.node(22, 22, 4)] = 0.5f; // held melt at the start: not a stream cell
        m.f[m.node(22, 22, 4)] = 0.5f;
        SetSGProtectGate();
        return m.mask;
    };
    const std::vector<int8_t> one = run(1), eight = run(8);
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(one, eight);
    Mould m(40, 40, 4, [](int, int, int) { return true; });
    int inside = 0, outside = 0;
    for (int k = 3; k <= 5; ++k)
        for (int j = 2; j <= 41; ++j)
            for (int i = 2; i <= 41; ++i) {
                const float x = i - 1.5f - 20.0f, y = j - 1.5f - 20.0f;
                const bool cylinder = std::sqrt(x * x + y * y) <= 7.5f && !(i == 22 && j == 22 && k == 4);
                (cylinder ? inside : outside) += one[m.node(i, j, k)] == 1;
                if (cylinder) {
                    EXPECT_EQ(one[m.node(i, j, k)], 1) << i << " " << j << " " << k;
                }
            }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(one[m.node(22, 22, 4)], 0);
}

} // namespace
