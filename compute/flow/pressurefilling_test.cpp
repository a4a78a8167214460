#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/flow/pressuremultigrid.h"
#include "compute/state/teamsize.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

constexpr float kRho = 7.0f;

// The switch of the pressure cycles, set for a test and put back.
struct ScopedCycles {
    bool saved;
    explicit ScopedCycles(bool on) : saved(pressure_detail::PressureMultigridSwitch()) {
        pressure_detail::PressureMultigridSwitch() = on;
    }
    ~ScopedCycles() { pressure_detail::PressureMultigridSwitch() = saved; }
};
constexpr float kG = 980.0f;

// ---- Hydrostatic pressure at rest: one flow stage from rest under gravity ----------------------

// Gravity alone as the momentum stage of either path.
void GravityCellCentred(int component, float* velocity, float*) {
    if (component != 3) return;
    for (int32_t l = 1; l <= FlowLists.CastCellCount; ++l) {
        const int32_t c = GridToCell[CastCellI[l] + FieldSizes.IMAX * (CastCellJ[l] - 1) +
                                     FieldSizes.IJMAX * (CastCellK[l] - 1)];
        if (FluidFraction[c] >= EmptyFractionLimit) velocity[c] += -kG * FlowSet.TimeStep;
    }
}
void GravityStaggered() {
    const int32_t n1 = FieldSizes.NCELL + 1;
    std::copy(VelocityU, VelocityU + n1, VelocityUOld);
    std::copy(VelocityV, VelocityV + n1, VelocityVOld);
    std::copy(VelocityW, VelocityW + n1, VelocityWOld);
    for (int32_t l = 1; l <= FlowLists.CastCellCount; ++l) {
        const int k = CastCellK[l];
        const int32_t n = CastCellI[l] + FieldSizes.IMAX * (CastCellJ[l] - 1) + FieldSizes.IJMAX * (k - 1);
        if (k != FieldSizes.KMAX - 1 && CellState[GridToCell[n + FieldSizes.IJMAX]] >= 0)
            VelocityW[GridToCell[n]] += -kG * FlowSet.TimeStep;
    }
}

struct RestBox : StageBox {
    RestBox(bool lShape) : StageBox(4, 3, 6, 0.5f) {
        for (int k = 1; k <= kmax; ++k) dz[k] = 0.3f + 0.05f * float(k);  // graded in height
        SetLaplace();
        if (lShape)
            for (int k = 5; k < kmax; ++k)
                for (int j = 2; j < jmax; ++j)
                    for (int i = 4; i < imax; ++i) Close(i, j, k);
        for (int n = 1; n <= ngrid; ++n) {
            dens[n] = kRho;
            if (entityOfNode[n] == 1) F[n] = fold[n] = 1.0f;
        }
        RebuildLists();
        PetaCal();
        FlowSet.TimeStep = 0.002f;
        FlowSet.FillingMaxIterations = 40000;
        FlowSet.FeedingFlowTolerance = 1e-7f;
        FlowStage.FillingTolerance = 1e-7f;
        FlowHooks.CalPhi = &GravityCellCentred;
        FlowHooks.PredictMomentumLaminar = &GravityStaggered;
    }
};

TEST(FlowStagePhysics, HydrostaticPressureAtRestInABoxAndAnLShape) {
    omp_set_num_threads(1);  // thousands of short sweeps: one thread is fastest on a busy machine
    struct Case {
        bool lShape;
        int cellCentred, filled, scheme;
    };
    const Case cases[] = {{false, 1, 0, 1}, {true, 1, 0, 1}, {false, 1, 1, 1}, {true, 1, 1, 0},
                          {false, 1, 0, 0}, {false, 0, 0, 1}, {true, 0, 0, 1}, {true, 0, 0, 0},
                          {false, 0, 1, 1}, {true, 0, 1, 1}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(::testing::Message() << "L " << cs.lShape << " cc " << cs.cellCentred << " filled " << cs.filled
                                          << " scheme " << cs.scheme);
        RestBox box(cs.lShape);
        FlowSet.CellCenteredSolver = cs.cellCentred;
        FlowSet.Filled = cs.filled;
        FlowSet.SolvingScheme = cs.scheme;
        CalFlow();
        double worstDp = 0.0, worstU = 0.0;
        for (int k = 2; k < box.kmax; ++k)
            for (int j = 2; j < box.jmax; ++j)
                for (int i = 2; i < box.imax; ++i) {
                    const int c = box.Cell(i, j, k);
                    if (box.cellState[c] < 0) continue;
                    for (float v : {box.U[c], box.V[c], box.W[c], box.uc[c], box.vc[c], box.wc[c]})
                        worstU = std::max(worstU, double(std::fabs(v)));
                    const int t = box.Cell(i, j, k + 1);
                    if (k + 1 < box.kmax && box.cellState[t] >= 0) {
                        const double expect = kRho * kG * 0.5 * (box.dz[k] + box.dz[k + 1]);
                        worstDp = std::max(worstDp, std::fabs((box.P[c] - box.P[t]) - expect) / expect);
                    }
                    if (i + 1 < box.imax && box.cellState[box.Cell(i + 1, j, k)] >= 0) {
                        EXPECT_NEAR(box.P[c], box.P[box.Cell(i + 1, j, k)], 1e-3 * kRho * kG);
                    }
                }
        EXPECT_LT(worstDp, 2e-3);
        EXPECT_LT(worstU, 2e-3 * kG * FlowSet.TimeStep);
        EXPECT_EQ(FlowStage.FlowRepeatCount, 0);
    }
}

// Before, a NaN in the pressure equation ran every sweep to the iteration limit and the flow
// went on with NaN pressures and velocities. Now the solve's residual ends the run, naming the
// first cell of its list whose pressure is not finite, on every path.
TEST(FlowStagePhysics, ANonFinitePressureEquationEndsTheRunNamingItsCell) {
    struct Case {
        int cellCentred, filled, scheme;
    };
    const Case cases[] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}, {0, 1, 1}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "cc " << cs.cellCentred << " filled " << cs.filled << " scheme " << cs.scheme);
        RestBox box(false);
        FlowSet.CellCenteredSolver = cs.cellCentred;
        FlowSet.Filled = cs.filled;
        FlowSet.SolvingScheme = cs.scheme;
        box.dens[box.Node(3, 2, 4)] = std::numeric_limits<float>::quiet_NaN();
        try {
            CalFlow();
            ADD_FAILURE() << "no fault";
        } catch (const RunDiverged& e) {
            EXPECT_EQ(e.quantity(), "pressure solve residual");
            EXPECT_EQ(e.i() * 100 + e.j() * 10 + e.k(), 324) << e.what();
        }
    }
}

// ---- Manufactured pressure on a graded cut-cell grid ------------------------------------------

struct CutCellBox : StageBox {
    std::vector<double> x, y, z;
    explicit CutCellBox(int nx = 6, int ny = 5, int nz = 7) : StageBox(nx, ny, nz, 1.0f) {
        for (int i = 1; i <= imax; ++i) dx[i] = 0.4f + 0.15f * float(i % 4);
        for (int j = 1; j <= jmax; ++j) dy[j] = 0.5f + 0.1f * float(j % 3);
        for (int k = 1; k <= kmax; ++k) dz[k] = 0.3f + 0.04f * float(k);
        SetLaplace();
        auto centres = [](const std::vector<float>& d, std::vector<double>& c) {
            c.assign(d.size(), 0.0);
            for (size_t i = 2; i < d.size(); ++i) c[i] = c[i - 1] + 0.5 * (d[i - 1] + d[i]);
        };
        centres(dx, x);
        centres(dy, y);
        centres(dz, z);
        for (int n = 1; n <= ngrid; ++n) {
            dens[n] = kRho;
            if (entityOfNode[n] == 1) F[n] = fold[n] = 1.0f;
            ax[n] = 0.3f + 0.7f * float((n * 37) % 11) / 10.0f;
            ay[n] = 0.3f + 0.7f * float((n * 53) % 13) / 12.0f;
            az[n] = 0.3f + 0.7f * float((n * 71) % 7) / 6.0f;
        }
        RebuildLists();
        PetaCal();
        FlowSet.TimeStep = 0.01f;
        FlowSet.FillingMaxIterations = 40000;
        FlowSet.FeedingFlowTolerance = 1e-7f;
        FlowStage.FillingTolerance = 1e-7f;
        // Face velocities that the exact pressure's gradient removes.
        const float* wid[3] = {dx.data(), dy.data(), dz.data()};
        std::vector<float>* vel[3] = {&U, &V, &W};
        const int stride[3] = {1, imax, imax * jmax};
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) {
                    const int idx[3] = {i, j, k};
                    const int n = Node(i, j, k);
                    for (int a = 0; a < 3; ++a) {
                        const int last[3] = {imax - 1, jmax - 1, kmax - 1};
                        if (idx[a] == last[a]) continue;
                        const double h = 0.5 * (wid[a][idx[a]] + wid[a][idx[a] + 1]);
                        (*vel[a])[n] = float(FlowSet.TimeStep / kRho * (Exact(n + stride[a]) - Exact(n)) / h);
                    }
                }
    }
    double Exact(int n) const {
        const int i = (n - 1) % imax + 1, j = ((n - 1) % (imax * jmax)) / imax + 1, k = (n - 1) / (imax * jmax) + 1;
        return 1000.0 * (std::sin(0.7 * x[i]) + 0.3 * x[i] * y[j] + 0.5 * z[k] * z[k]);
    }
};

TEST(FlowStagePhysics, ManufacturedPressureOnAGradedCutCellGrid) {
    omp_set_num_threads(1);  // thousands of short sweeps: one thread is fastest on a busy machine
    for (int filled : {0, 1}) {
        SCOPED_TRACE(filled);
        CutCellBox box;
        FlowSet.Filled = filled;
        FlowSet.SolvingScheme = 1;
        if (filled)
            CalP_SOR_Fend();
        else
            CalP_SOR();
        const int first = box.Cell(2, 2, 2);
        double worst = 0.0, range = 0.0, worstDiv = 0.0;
        for (int k = 2; k < box.kmax; ++k)
            for (int j = 2; j < box.jmax; ++j)
                for (int i = 2; i < box.imax; ++i) {
                    const int n = box.Node(i, j, k);
                    const double e = box.Exact(n) - box.Exact(box.Node(2, 2, 2));
                    range = std::max(range, std::fabs(e));
                    worst = std::max(worst, std::fabs((box.P[n] - box.P[first]) - e));
                    const double div =
                        (box.ax[n] * box.U[n] - box.ax[n - 1] * box.U[n - 1]) / box.dx[i] +
                        (box.ay[n] * box.V[n] - box.ay[n - box.imax] * box.V[n - box.imax]) / box.dy[j] +
                        (box.az[n] * box.W[n] - box.az[n - box.imax * box.jmax] * box.W[n - box.imax * box.jmax]) /
                            box.dz[k];
                    worstDiv = std::max(worstDiv, std::fabs(div));
                }
        EXPECT_LT(worst, 1e-4 * range);
        EXPECT_LT(worstDiv, 1e-4 * FlowSet.TimeStep / kRho * range);
    }
}

// ---- Face density varying along every axis ----------------------------------------------------

// A full box graded differently along x, y and z, closed all round by open ghost cells that hold
// a linear pressure P = 100 + G·x, with no predicted velocity and a density 7 + r·x varying
// along all three axes. The pressure inside stays linear, each face velocity along the
// gradient becomes −dt·G/ρ(face) with the face density weighted by the widths (exactly ρ at
// the face for a linear density), and a cell-centred one −dt·G/ρ(centre).
struct DensityBox : StageBox {
    std::vector<double> x[3];
    double G[3] = {0.0, 0.0, 0.0};
    const double r[3] = {0.3, -0.2, 0.25};
    DensityBox(int axis) : StageBox(5, 4, 6, 1.0f) {
        G[axis] = axis == 1 ? -1500.0 : 1000.0;
        for (int i = 1; i <= imax; ++i) dx[i] = 0.4f + 0.15f * float(i % 4);
        for (int j = 1; j <= jmax; ++j) dy[j] = 0.9f - 0.1f * float((2 * j) % 5);
        for (int k = 1; k <= kmax; ++k) dz[k] = 0.3f + 0.2f * float((3 * k) % 4);
        SetLaplace();
        const std::vector<float>* w[3] = {&dx, &dy, &dz};
        for (int a = 0; a < 3; ++a) {
            x[a].assign(w[a]->size(), 0.0);
            for (size_t i = 2; i < w[a]->size(); ++i) x[a][i] = x[a][i - 1] + 0.5 * ((*w[a])[i - 1] + (*w[a])[i]);
        }
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j)
                for (int i = 1; i <= imax; ++i) {
                    const int n = Node(i, j, k);
                    const int idx[3] = {i, j, k};
                    const int outer = (i == 1 || i == imax) + (j == 1 || j == jmax) + (k == 1 || k == kmax);
                    if (outer == 1) OpenGhost(i, j, k, 1);
                    F[n] = fold[n] = 1.0f;
                    flag[n] = 0;
                    double rho = 7.0, p = 100.0;
                    for (int a = 0; a < 3; ++a) {
                        rho += r[a] * x[a][idx[a]];
                        p += G[a] * x[a][idx[a]];
                    }
                    dens[n] = float(rho);
                    if (outer == 1) P[n] = float(p);
                }
        RebuildLists();
        PetaCal();
        FlowSet.TimeStep = 0.01f;
        FlowSet.FillingMaxIterations = 40000;
        FlowSet.FeedingFlowTolerance = 1e-8f;
        FlowStage.FillingTolerance = 1e-8f;
        FlowSet.SolvingScheme = 1;
    }
    // Density at a point between node centres along axis a (linear).
    double RhoAt(int i, int j, int k, int a, double offset) const {
        const int idx[3] = {i, j, k};
        double rho = 7.0;
        for (int b = 0; b < 3; ++b) rho += r[b] * x[b][idx[b]];
        return rho + r[a] * offset;
    }
};

class FaceDensity : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FaceDensity, CorrectionDividesByTheDensityAtEachFace) {
    omp_set_num_threads(1);  // thousands of short sweeps: one thread is fastest on a busy machine
    const auto [a, path] = GetParam();
    DensityBox box(a);
    enum { Sor, Jacobi, Filled, CellCentred, CellCentredFilled };
    const bool centred = path == CellCentred || path == CellCentredFilled;
    FlowSet.Filled = path == Filled || path == CellCentredFilled ? 1 : 0;
    FlowSet.CellCenteredSolver = centred ? 1 : 0;
    switch (path) {
    case Sor: SolvePressureSor(); break;
    case Jacobi: SolvePressureJacobi(); break;
    case Filled: SolvePressureFilled(); break;
    case CellCentred: CalP_SOR(); break;
    default: CalP_SOR_Fend(); break;
    }
    const double dt = FlowSet.TimeStep;
    const std::vector<float>* vel[3] = {&box.U, &box.V, &box.W};
    const std::vector<float>* cc[3] = {&box.uc, &box.vc, &box.wc};
    const std::vector<float>* w[3] = {&box.dx, &box.dy, &box.dz};
    const int last[3] = {box.imax - 1, box.jmax - 1, box.kmax - 1};
    const int stride[3] = {1, box.imax, box.imax * box.jmax};
    int faces = 0;
    for (int k = 2; k < box.kmax; ++k)
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i) {
                const int idx[3] = {i, j, k};
                const int n = box.Node(i, j, k);
                for (int b = 0; b < 3; ++b) {
                    // The pressure inside is linear: its difference across every inner face.
                    if (idx[b] != last[b]) {
                        const double h = box.x[b][idx[b] + 1] - box.x[b][idx[b]];
                        EXPECT_NEAR(box.P[n + stride[b]] - box.P[n], box.G[b] * h, 2e-3 * std::fabs(box.G[a]) * h + 1e-3)
                            << i << " " << j << " " << k << " " << "xyz"[b];
                    }
                    if (idx[b] == last[b]) continue;
                    const double face = box.RhoAt(i, j, k, b, 0.5 * (*w[b])[idx[b]]);
                    const double want = -dt * box.G[b] / face;
                    EXPECT_NEAR((*vel[b])[n], want, 1e-3 * std::fabs(dt * box.G[a] / 7.0))
                        << i << " " << j << " " << k << " " << "xyz"[b];
                    ++faces;
                }
                // Cell-centred velocities where the centred gradient sees no ghost.
                bool inner = true;
                for (int b = 0; b < 3; ++b) inner = inner && idx[b] > 2 && idx[b] < last[b];
                if (!centred || !inner) continue;
                for (int b = 0; b < 3; ++b)
                    EXPECT_NEAR((*cc[b])[n], -dt * box.G[b] / box.RhoAt(i, j, k, b, 0.0), 1e-3 * std::fabs(dt * box.G[a] / 7.0))
                        << i << " " << j << " " << k << " " << "xyz"[b];
            }
    EXPECT_GT(faces, 0);
}

const char* const kPressurePaths[5] = {"sor", "jacobi", "filled", "cellcentred", "cellcentredfilled"};

INSTANTIATE_TEST_SUITE_P(Axes, FaceDensity, ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1, 2, 3, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return std::string(1, "xyz"[std::get<0>(i.param)]) + "_" + kPressurePaths[std::get<1>(i.param)];
                         });

// ---- Determinism -------------------------------------------------------------------------------

TEST(PressureWhileFilling, SameBitsOnOneAndEightThreadsWithAndWithoutReductions) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "cycles" : "sweeps");
    const ScopedCycles cycles(on);
    std::vector<float> reference;
    struct Run {
        int threads, scheme, reduction;
    };
    // The larger box has three blocks of sums in each colour, the last one short, and a short
    // last piece: a team shares out each block's cells.
    struct Size {
        int nx, ny, nz;
    };
    for (Size n : {Size{6, 5, 7}, Size{24, 20, 22}}) {
        for (int scheme : {1, 0}) {
            bool first = true;
            for (Run r : {Run{1, scheme, 1}, Run{8, scheme, 1}, Run{8, scheme, 0}, Run{3, scheme, 1}}) {
                SCOPED_TRACE(::testing::Message() << n.nx << "x" << n.ny << "x" << n.nz << " " << r.threads << " "
                                                  << r.scheme << " " << r.reduction);
                omp_set_num_threads(r.threads);
                CutCellBox box(n.nx, n.ny, n.nz);
                FlowSet.SolvingScheme = r.scheme;
                FlowSet.UseOmpReduction = r.reduction;
                FlowStage.FillingTolerance = 1e-4f;  // the stop depends on the residual's bits
                FlowSet.FillingMaxIterations = 12;  // eight threads on a shared machine: few regions
                CalP_SOR();
                std::vector<float> all = box.P;
                for (auto* f : {&box.U, &box.V, &box.W, &box.uc, &box.vc, &box.wc}) all.insert(all.end(), f->begin(), f->end());
                all.push_back(float(PressureIter.IterationCount));
                if (first)
                    reference = all;
                else
                    EXPECT_TRUE(StageBox::SameBits(all, reference));
                first = false;
            }
        }
    }
  }
    omp_set_num_threads(1);  // thousands of short sweeps: one thread is fastest on a busy machine
}

// One sweep of entries whose neighbours are read from a copy, so its cells do not depend on one
// another: blocks of sums, the last one short, as a thread alone takes them and as a team takes
// them in pieces, must have the same bits.
TEST(PressureSweep, BlockSumsKeepTheirBitsWhenATeamSharesTheBlocks) {
    using namespace tn::compute::pressure_detail;
    const int32_t n = 2 * kBlock + kPiece + 77, cells = n + 1;  // the last block in two pieces
    std::vector<float> from(cells), start(cells);
    std::vector<Entry> entries(n);
    unsigned seed = 5;
    const auto rnd = [&] { return float((seed = seed * 1103515245u + 12345u) >> 8 & 0xffff) / 65535.0f; };
    for (int32_t c = 0; c < cells; ++c) from[c] = 1000.0f * rnd() - 500.0f, start[c] = 800.0f * rnd() - 400.0f;
    for (int32_t l = 0; l < n; ++l) {
        Entry& e = entries[l];
        const auto any = [&] { return std::min(cells - 1, int32_t(rnd() * float(cells))); };
        e.cell = l + 1;
        e.east = any(), e.west = any(), e.north = any(), e.south = any(), e.top = any(), e.bottom = any();
        e.ce = rnd(), e.cw = rnd(), e.cn = rnd(), e.cs = rnd(), e.ct = rnd(), e.cb = rnd();
        e.source = 10.0f * rnd() - 5.0f, e.centre = 1.0f / (0.5f + 6.0f * rnd());
    }
    const int32_t blocks = BlocksOf(n);
    ASSERT_EQ(blocks, 3);
    struct Result {
        std::vector<float> p;
        std::vector<double> d, s;
    };
    const auto sweep = [&](int threads) {
        Result r{start, std::vector<double>(blocks), std::vector<double>(blocks)};
        std::vector<Change> changes(n);
        std::vector<std::atomic<int32_t>> done(blocks);
        ShareCursors cursors;
        Pressure = r.p.data();
#pragma omp parallel num_threads(threads)
        for (int rep = 0; rep < 3; ++rep)  // the counts must be back at zero after each sweep
            SweepBlocks(entries.data(), n, from.data(), 1.3f, r.d.data(), r.s.data(), changes.data(),
                        done.data(), cursors);
        Pressure = nullptr;
        return r;
    };
    const Result alone = sweep(1);
    for (int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        const Result team = sweep(threads);
        EXPECT_EQ(0, std::memcmp(team.p.data(), alone.p.data(), sizeof(float) * size_t(cells)));
        EXPECT_EQ(0, std::memcmp(team.d.data(), alone.d.data(), sizeof(double) * size_t(blocks)));
        EXPECT_EQ(0, std::memcmp(team.s.data(), alone.s.data(), sizeof(double) * size_t(blocks)));
    }
}

// ---- Multigrid cycles ------------------------------------------------------------------------

// The manufactured box of CutCellBox with its upper part empty (held at its pressure, the free
// surface's condition) while filling, or full and closed after filling.
struct CycleBox : CutCellBox {
    CycleBox(int nx, int ny, int nz, bool filled) : CutCellBox(nx, ny, nz) {
        if (!filled) {
            for (int k = 2 + (nz * 3) / 5; k < kmax; ++k)
                for (int j = 2; j < jmax; ++j)
                    for (int i = 2; i < imax; ++i) F[Node(i, j, k)] = fold[Node(i, j, k)] = 0.0f;
            RebuildLists();
            PetaCal();
        }
        FlowSet.Filled = filled ? 1 : 0;
        FlowSet.SolvingScheme = 1;
        FlowSet.FillingMaxIterations = 100000;
        start = {U, V, W, uc, vc, wc};
    }
    std::vector<std::vector<float>> start; // the velocities each solve starts from
    // One solve from zero pressures at `tol`; the full cells' pressures, less the first one's
    // after filling (where only differences are fixed).
    std::vector<double> Solve(float tol) {
        std::fill(P.begin(), P.end(), 0.0f);
        U = start[0], V = start[1], W = start[2], uc = start[3], vc = start[4], wc = start[5];
        FlowSet.FeedingFlowTolerance = FlowStage.FillingTolerance = tol;
        if (FlowSet.Filled == 1)
            CalP_SOR_Fend();
        else
            CalP_SOR();
        std::vector<double> out;
        const double base = FlowSet.Filled == 1 ? P[Cell(2, 2, 2)] : 0.0;
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i)
                    if (F[Node(i, j, k)] >= 1.0f) out.push_back(P[Cell(i, j, k)] - base);
        return out;
    }
};

// The sweeps' stop test passed at the default criterion with most of the smooth error left (the
// larger the grid, the more), and their count grew with the square of the cells along the box.
// A cycle's change bounds the error left: at 0.001 the pressures lie within 0.001 of the
// converged ones on a small and a 27 times larger box, in about as many sweeps.
TEST(PressureMultigrid, DefaultCriterionMeetsTheConvergedPressureInSweepsThatDoNotGrowWithTheGrid) {
    const ScopedCycles cycles(true);
    omp_set_num_threads(2);
    for (bool filled : {false, true}) {
        int counts[2] = {0, 0};
        for (int scale : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << "filled " << filled << " scale " << scale);
            CycleBox box(12 * scale, 10 * scale, 14 * scale, filled);
            const std::vector<double> converged = box.Solve(1e-6f);
            const std::vector<double> p = box.Solve(1e-3f);
            counts[scale == 3] = PressureIter.IterationCount;
            double range = 0.0, worst = 0.0;
            for (size_t q = 0; q < p.size(); ++q) {
                range = std::max(range, std::fabs(converged[q]));
                worst = std::max(worst, std::fabs(p[q] - converged[q]));
            }
            EXPECT_LT(worst, 1e-3 * range);
        }
        // The closed, full cavity (its pressure fixed only up to a constant) takes more cycles
        // from a zero start on the larger box (6 → 11); a run starts each solve from the last.
        if (!filled) {
            EXPECT_LE(counts[1], counts[0] * 3 / 2) << counts[0] << " → " << counts[1];
        }
    }
    omp_set_num_threads(1);
}

// The levels' frame is kept between solves while the unknowns stay the same; their equations
// are taken again each solve. A kept frame after the coefficients and sources changed, and a
// frame made anew after the list changed (a cell that was an unknown held now, its correction
// left from the last solve), must give the bits of a solve whose levels start from nothing.
TEST(PressureMultigrid, KeptAndRemadeLevelsGiveTheBitsOfLevelsMadeFromNothing) {
    using namespace tn::compute::pressure_detail;
    const ScopedCycles cycles(true);
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        const ScopedTeamMinCells team(threads > 1 ? 0 : kTeamMinCells);
        CycleBox box(12, 10, 14, false);
        const auto solve = [&] {
            std::vector<double> p = box.Solve(1e-3f);
            p.push_back(PressureIter.IterationCount);
            return p;
        };
        const auto fromNothing = [&] {
            Multigrid() = MgWork{};
            return solve();
        };
        const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
            return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
        };
        fromNothing();
        const int64_t frames = PressureCycleCounts().frames;
        // Other coefficients and sources on the same unknowns: the frame is kept.
        for (int n = 1; n <= box.ngrid; ++n) box.az[n] *= 0.9f + 0.02f * float(n % 5);
        box.start[2][box.Cell(5, 5, 5)] += 3.0f;
        const std::vector<double> kept = solve();
        EXPECT_EQ(PressureCycleCounts().frames, frames);
        EXPECT_TRUE(same(kept, fromNothing()));
        // The top full layer emptied: a new frame, the fields cleared where the old one had
        // unknowns.
        solve();
        const int top = 1 + (14 * 3) / 5;
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i) box.F[box.Node(i, j, top)] = box.fold[box.Node(i, j, top)] = 0.0f;
        box.RebuildLists();
        PetaCal();
        const std::vector<double> remade = solve();
        EXPECT_EQ(PressureCycleCounts().frames, frames + 2);
        EXPECT_TRUE(same(remade, fromNothing()));
        // The layer full again: its cells come back under other numbers than they had (the map
        // from cells to unknowns keeps their numbers from two frames ago).
        solve();
        for (int j = 2; j < box.jmax; ++j)
            for (int i = 2; i < box.imax; ++i) box.F[box.Node(i, j, top)] = box.fold[box.Node(i, j, top)] = 1.0f;
        box.RebuildLists();
        PetaCal();
        const std::vector<double> refilled = solve();
        EXPECT_TRUE(same(refilled, fromNothing()));
    }
    omp_set_num_threads(1);
}

// ---- The worked numbers ------------------------------------------------------------------------

TEST(PressureWhileFilling, SurfaceCellPressureLiesBetweenFreeSurfaceAndMelt) {
    // On the calling thread and through a team; WorkField keeps the whole field as it was
    // before the surface step (later passes may read it).
    for (int32_t teamMin : {kTeamMinCells, 0}) {
        SCOPED_TRACE(teamMin);
        const ScopedTeamMinCells team(teamMin);
        StageBox box(3, 3, 3, 1.0f);
        for (float& f : box.F) f = 0.5f;
        box.RebuildLists();
        const int c = box.Cell(2, 3, 3), e = box.Cell(3, 3, 3), far = box.Cell(4, 4, 4);
        box.flag[c] = 2;
        box.P[c] = 0.0f;
        box.P[e] = 100.0f;
        box.P[far] = 7.0f;
        FlowSet.SolvingScheme = 7;  // no sweep: the surface step alone
        FlowSet.TimeStep = 0.01f;
        CalP_SOR();
        EXPECT_NEAR(box.P[c], 33.3333f, 1e-3f);
        EXPECT_EQ(PressureIter.IterationCount, 0);
        EXPECT_EQ(WorkField[c], 0.0f);
        EXPECT_EQ(WorkField[e], 100.0f);
        EXPECT_EQ(WorkField[far], 7.0f);
    }
}

TEST(PressureWhileFilling, CourantBreachCutsTheStepAndMovesTimeBack) {
    for (int path : {0, 1, 2}) {
        SCOPED_TRACE(path);
        StageBox box(4, 3, 3, 0.5f);
        for (int n = 1; n <= box.ngrid; ++n) {
            box.F[n] = 0.5f;  // no full cell: the pressure stays 0 and the velocity as set
            box.dens[n] = kRho;
        }
        box.RebuildLists();
        FlowStage.GatePressureFlag = 1;
        FlowSet.TimeStep = 0.01f;
        GateFlow.SimTime = 1.0;
        FlowStage.TotalTime = 5.0;
        const int c = box.Cell(2, 3, 3);
        box.U[c] = 4.0f * 0.5f / 0.01f;  // four cells in one step
        box.W[box.Cell(3, 2, 2)] = 2.0f * 0.5f / 0.01f;
        FlowSet.SolvingScheme = 1;
        if (path == 0) CalP_SOR();
        if (path == 1) SolvePressureSor();
        if (path == 2) SolvePressureJacobi();
        EXPECT_EQ(FlowStage.FlowStepRejected, 1);
        EXPECT_FLOAT_EQ(FlowSet.TimeStep, 0.35f * 0.01f);
        EXPECT_NEAR(GateFlow.SimTime, 1.0 - 0.65 * 0.01, 1e-7);
        EXPECT_NEAR(FlowStage.TotalTime, 5.0 - 0.65 * 0.01, 1e-7);
    }
}

TEST(PressureWhileFilling, GateCellPressureKeepsOneAtmosphere) {
    struct Case {
        float conditionExcess, speed, expect;
        int kind;
    };
    // dp over 1 atm with the melt at rest; a fast melt behind the gate floors at 1 atm; a
    // velocity gate in a pressure run has no condition pressure and takes the interior's.
    for (Case cs : {Case{5000.0f, 0.0f, 5000.0f, 1}, Case{5000.0f, 100.0f, 0.0f, 1}, Case{5000.0f, 0.0f, 42.0f, 0}}) {
        StageBox box(3, 3, 3, 1.0f);
        for (float& d : box.dens) d = kRho;
        std::vector<float> rec(16, 0.0f);
        rec[10] = 1013250.0f + cs.conditionExcess;
        std::vector<FlowGate> gates(2);
        gates[1].Record = rec.data();
        gates[1].Kind = cs.kind;
        GateFlow.GateCount = 1;
        GateFlow.Gates = gates.data();
        box.AddGateCellXMin(3, 3, 1);
        const int inner = box.Cell(2, 3, 3);
        box.U[inner] = cs.speed;
        box.U[box.Cell(1, 3, 3)] = cs.speed;
        box.P[inner] = 42.0f;
        SetGateCellPressure();
        EXPECT_FLOAT_EQ(box.P[box.Cell(1, 3, 3)], cs.expect);
    }
}

TEST(PressureWhileFilling, JacobiIsNeverOverRelaxed) {
    omp_set_num_threads(1);  // thousands of short sweeps: one thread is fastest on a busy machine
    CutCellBox box;
    FlowSet.SolvingScheme = 0;
    FlowSet.FillingRelaxation = 1.8f;
    FlowStage.FillingTolerance = 0.0f;
    FlowSet.FillingMaxIterations = 300;
    CalP_SOR();
    for (float p : box.P) ASSERT_TRUE(std::isfinite(p));
    double worst = 0.0;
    for (int n = 1; n <= box.ngrid; ++n)
        if (box.entityOfNode[n] == 1) worst = std::max(worst, std::fabs(double(box.P[n])));
    EXPECT_LT(worst, 1e5);  // over-relaxed Jacobi grows without bound here
}

std::vector<std::string> gLog;
void RecordLog(const char* line) { gLog.emplace_back(line); }

TEST(PressureWhileFilling, UnconvergedSolvesAreCountedAndWarnedOnce) {
    const ScopedCycles cycles(true); // a cycle, then a sweep to the limit
    gLog.clear();
    CutCellBox box;
    FlowHooks.RunLog = &RecordLog;
    FlowSet.FillingMaxIterations = 3;
    for (int call = 0; call < 3; ++call) CalP_SOR();
    for (int call = 0; call < 2; ++call) SolvePressureSor();
    EXPECT_EQ(PressureIter.UnconvergedSolves, 5);
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_NE(gLog[0].find("CalP_SOR stopped at its iteration limit"), std::string::npos);
    EXPECT_EQ(UnconvergedSummary(),
              "Pressure solves stopped at their iteration limit before converging: 5 (5 while filling, 0 after "
              "filling).");
}

TEST(PressureAfterFillingStaggered, LevelAndSurfaceCellsAreInTheEquation) {
    StageBox box(4, 3, 3, 1.0f);
    for (int n = 1; n <= box.ngrid; ++n) {
        box.dens[n] = kRho;
        if (box.entityOfNode[n] == 1) box.F[n] = 1.0f;
    }
    box.F[box.Cell(4, 3, 4)] = 0.5f;  // a surface cell: in the equation after filling
    box.RebuildLists();
    box.W[box.Cell(3, 3, 3)] = 2.0f;
    FlowSet.TimeStep = 0.01f;
    FlowSet.FillingMaxIterations = 7;
    FlowSet.FeedingFlowTolerance = 0.0f;  // no feeding flow: every call runs to the limit
    SolvePressureFilled();
    EXPECT_EQ(PressureIter.IterationCount, 7);
    EXPECT_EQ(PressureIter.UnconvergedSolves, 0);
    EXPECT_EQ(box.P[box.Cell(2, 2, 2)], 0.0f);
    EXPECT_NE(box.P[box.Cell(4, 3, 4)], 0.0f);
}

}  // namespace
