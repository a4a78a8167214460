// Solute transport: mass kept in a closed cast, the lever rule driving the liquid, the face
// conductance of two diffusivities in series, symmetry faces and gate inflow, thread counts.
#include "compute/modules/moduletestkit.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstring>
#include <random>

namespace tn::compute {
namespace {

struct Solutes {
    HeatHarness h;
    ModuleFields f{h};
    HeatModel& m = h.model;
    SolidModules& sm = *f.sm;

    Solutes(int ni, int nj, int nk, int c0, int c1) : h(ni, nj, nk, 1.0f, c0, c1) { Prepare(); }
    void Prepare() {
        f.Bind(1);
        h.SetTemperatures(600.0f, 20.0f, 20.0f);
        for (int32_t n = 1; n <= m.G.NGRID; ++n)
            h.density[n] = 2.5f;
        HeatScalars& s = m.S;
        s.RunMode = 4; // no flow: diffusion only
        s.TimeStep = 1.0f;
        s.HeatTolerance = 1e-9f;
        s.HeatMaxIterations = 2000;
        sm.PartitionCoefficient = {0.0f, 0.3f};
        sm.SolidDiffusivity = {0.0f, 1e-5f};
        sm.LiquidDiffusivity = {0.0f, 0.05f};
    }
    float& C(int32_t cell) { return f.solute[static_cast<std::size_t>(cell)]; }
    void Step() {
        m.Hooks.SetupSoluteBoundaries(m);
        m.Hooks.CalSpecWS(m, 1);
    }
    double Mass() const {
        double sum = 0.0;
        for (int32_t q = 1; q <= m.G.NCAST; ++q) {
            const int32_t n = m.G.Node(m.G.CastCellI[q], m.G.CastCellJ[q], m.G.CastCellK[q]);
            const int32_t c = m.G.GridToCell[n];
            sum += static_cast<double>(h.density[n]) * f.solute[static_cast<std::size_t>(c)] * f.volume[c];
        }
        return sum;
    }
};

TEST(Solute, ClosedCastKeepsItsSoluteMass) {
    Solutes t(8, 8, 8, 2, 7);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int32_t c = 1; c <= t.m.G.NCELL; ++c) {
        t.C(c) = 1.0f + u(rng);
        t.h.massSolid[c] = 0.9f * u(rng);
    }
    const std::vector<float> start = t.f.solute;
    const double before = t.Mass();
    for (int step = 0; step < 10; ++step)
        t.Step();
    EXPECT_NEAR(t.Mass() / before, 1.0, 2e-5);
    float moved = 0.0f;
    for (std::size_t c = 1; c < start.size(); ++c)
        moved = std::max(moved, std::fabs(t.f.solute[c] - start[c]));
    EXPECT_GT(moved, 0.01f);
}

TEST(Solute, TheLiquidOfTheMushierCellCarriesTheSolute) {
    // Two cells along x at the same mixture concentration; the first is half solid. Below
    // k = 1 its liquid is richer and solute moves to the liquid cell; with k = 1 nothing moves.
    struct Case {
        float k;
        int sign; // of the change of the first cell
    } cases[] = {{1.0f, 0}, {0.5f, -1}, {2.0f, 1}};
    for (const Case& c : cases) {
        Solutes t(4, 3, 3, 2, 3);
        ASSERT_EQ(t.m.G.NCAST, 2);
        t.sm.PartitionCoefficient[1] = c.k;
        t.C(1) = t.C(2) = 1.0f;
        t.h.massSolid[1] = 0.5f;
        t.Step();
        const float d = t.C(1) - 1.0f;
        if (c.sign == 0) {
            EXPECT_NEAR(d, 0.0f, 1e-6f);
            EXPECT_NEAR(t.C(2), 1.0f, 1e-6f);
        } else {
            EXPECT_GT(d * static_cast<float>(c.sign), 1e-4f) << c.k;
        }
        EXPECT_NEAR(t.C(1) + t.C(2), 2.0f, 1e-5f) << c.k;
    }
}

TEST(Solute, FaceConductanceIsTwoDiffusivitiesInSeries) {
    struct Case {
        float w1, w2, gs1, gs2;
    } cases[] = {{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.8f}, {2.0f, 0.5f, 0.6f, 0.1f}};
    for (const Case& c : cases) {
        Solutes t(4, 3, 3, 2, 3);
        t.h.dx[2] = c.w1;
        t.h.dx[3] = c.w2;
        t.h.Rebuild();
        t.Prepare();
        t.h.massSolid[1] = c.gs1;
        t.h.massSolid[2] = c.gs2;
        t.C(1) = 1.0f;
        t.Step();
        const double D1 = 1e-5 * c.gs1 + (1.0 - c.gs1) * 0.05, D2 = 1e-5 * c.gs2 + (1.0 - c.gs2) * 0.05;
        // ρ·A over the two half-cell resistances, each its own width over its own diffusivity.
        const double G = 2.0 * 2.5 * 1.0 / (c.w1 / D1 + c.w2 / D2);
        EXPECT_NEAR(t.m.G.CoefEast[1], G, 1e-6 * G) << c.w2;
        EXPECT_NEAR(t.m.G.CoefWest[2], G, 1e-6 * G) << c.w2;
        if (c.w1 == c.w2 && c.gs1 == c.gs2) {
            EXPECT_NEAR(G, 2.0 * 2.5 * 0.05 / (c.w1 + c.w2), 1e-9);
        }
    }
}

TEST(Solute, SymmetryFacesMirrorAndCloseExceptAtGates) {
    // One cast cell beside the X− face, whose ghost node is a gate cell of the alloy.
    struct Case {
        int32_t code;
        bool open;
    } cases[] = {{0, false}, {4, true}};
    for (const Case& c : cases) {
        Solutes t(4, 3, 3, 2, 2);
        t.h.entityOfNode[t.m.G.Node(1, 2, 2)] = 1;
        t.h.Rebuild();
        t.Prepare();
        t.h.faces[0].Symmetric = 1;
        std::vector<int32_t> codes(static_cast<std::size_t>(t.m.G.JMAX * t.m.G.KMAX) + 1, 0);
        codes[static_cast<std::size_t>(2 + (2 - 1) * t.m.G.JMAX)] = c.code;
        t.m.G.FaceCode[0] = codes.data();
        const int32_t inner = t.f.Cell(2, 2, 2), ghost = t.f.Cell(1, 2, 2);
        ASSERT_NE(ghost, 0);
        t.C(inner) = 1.5f;
        t.h.massSolid[inner] = 0.25f;
        t.m.G.FaceCode[0] = codes.data();
        t.Step();
        EXPECT_EQ(t.h.massSolid[ghost], 0.25f); // mirrored before the transport
        EXPECT_EQ(t.m.G.CoefWest[inner] > 0.0f, c.open) << c.code;
        t.m.G.FaceCode[0] = nullptr;
    }

    // Gate inflow during filling sets the inlet cell from its table, over time here.
    Solutes t(4, 3, 3, 2, 2);
    t.h.entityOfNode[t.m.G.Node(1, 2, 2)] = 1;
    t.h.Rebuild();
    t.Prepare();
    const int32_t ghost = t.f.Cell(1, 2, 2);
    std::vector<int32_t> node{0, t.m.G.Node(2, 2, 2)}, side{0, 1}, cell{0, ghost}, code{0, 4}, gate{0, 1};
    HeatBoundary& b = t.m.B;
    b.GateCount = 1;
    b.InletCellCount = 1;
    b.InletNode = node.data();
    b.InletSide = side.data();
    b.InletCell = cell.data();
    b.InletCellCode = code.data();
    b.InletGate = gate.data();
    t.sm.SoluteInflowTables = 1;
    t.sm.SoluteInflowTable.assign(2, PropertyTable{});
    t.sm.SoluteInflowTable[1] = MakeTable({0.0f, 10.0f}, {1.0f, 3.0f}, -1e-10f);
    t.sm.SoluteInflowTable[1].dependency = 0;
    t.m.S.CycleTime = 5.0f;
    t.m.Hooks.SetupSoluteBoundaries(t.m);
    EXPECT_NEAR(t.C(ghost), 2.0f, 1e-6f);
    t.m.S.FillingFinished = 1; // after filling the gates bring nothing
    t.C(ghost) = 0.0f;
    t.m.Hooks.SetupSoluteBoundaries(t.m);
    EXPECT_EQ(t.C(ghost), 0.0f);
}

TEST(Solute, OneAndEightThreadsGiveTheSameBits) {
    std::vector<float> out[2];
    for (int run = 0; run < 2; ++run) {
        omp_set_num_threads(run == 0 ? 1 : 8);
        Solutes t(16, 16, 16, 2, 15);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int32_t c = 1; c <= t.m.G.NCELL; ++c) {
            t.C(c) = u(rng);
            t.h.massSolid[c] = u(rng);
        }
        for (int step = 0; step < 3; ++step)
            t.Step();
        out[run] = t.f.solute;
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), out[0].size() * sizeof(float)), 0);
}

} // namespace
} // namespace tn::compute
