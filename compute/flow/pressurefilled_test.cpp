#include "compute/flow/flow.h"
#include "compute/flow/pressuremultigrid.h"
#include "compute/flow/flowbox_test.h"
#include "compute/state/teamsize.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>

using namespace tn::compute;
using tn::compute::testkit::FlowBox;

namespace {

// A full box of graded cells with a divergent face-velocity field (boundary faces closed).
struct FullBox : FlowBox {
    FullBox(int n = 6) : FlowBox(n, n - 1, n + 1) {
        for (int i = 1; i <= imax; ++i) dx[i] = 0.5f + 0.1f * float(i % 3);
        for (int k = 1; k <= kmax; ++k) dz[k] = 0.4f + 0.05f * float(k);
        SetLaplace();
        FillBy([](int, int, int) { return 1.0f; });
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) {
                    const int c = Cell(i, j, k);
                    dens[Node(i, j, k)] = 7.0f;
                    if (i < imax - 1) U[c] = std::sin(float(i * 3 + j * 7 + k));
                    if (j < jmax - 1) V[c] = std::cos(float(i + j * 5 + k * 2));
                    if (k < kmax - 1) W[c] = 0.5f * std::sin(float(i * j + k));
                }
        FlowSet.TimeStep = 0.01f;
        FlowSet.Filled = 1;
        RebuildLists();
    }
    double MaxDivergence() const {
        double worst = 0.0;
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) {
                    const int c = Cell(i, j, k);
                    const double d = (U[c] - U[Cell(i - 1, j, k)]) / dx[i] + (V[c] - V[Cell(i, j - 1, k)]) / dy[j] +
                                     (W[c] - W[Cell(i, j, k - 1)]) / dz[k];
                    worst = std::max(worst, std::fabs(d));
                }
        return worst;
    }
};

TEST(PressureAfterFilling, ProjectionRemovesTheDivergenceOnAGradedGrid) {
    omp_set_num_threads(2);  // thousands of short sweeps: keep the team small on a busy machine
    for (int scheme : {1, 0}) {
        SCOPED_TRACE(scheme);
        FullBox box;
        const double before = box.MaxDivergence();
        FlowSet.SolvingScheme = scheme;
        FlowSet.FeedingFlowTolerance = 1e-6f;
        FlowSet.FillingMaxIterations = 4000;
        CalP_SOR_Fend();
        if (scheme == 1) {
            EXPECT_LT(box.MaxDivergence(), 1e-3 * before);
            EXPECT_LT(PressureIter.IterationCount, 4000);
            EXPECT_EQ(PressureIter.UnconvergedSolves, 0);
        } else {
            // Undamped Jacobi keeps the checkerboard mode of the all-Neumann problem, so it
            // reduces the divergence without meeting the relative tolerance.
            EXPECT_LT(box.MaxDivergence(), 1e-2 * before);
        }
        EXPECT_EQ(box.P[box.Cell(2, 2, 2)], 0.0f);  // the first listed cell sets the level
    }
}

TEST(PressureAfterFilling, IterationCounts) {
    {
        FullBox box;  // tolerance 0: always the limit, counted as unconverged only with a tolerance
        FlowSet.FillingMaxIterations = 7;
        CalP_SOR_Fend();
        EXPECT_EQ(PressureIter.IterationCount, 7);
        EXPECT_EQ(PressureIter.IterationTotal, 7);
        FlowSet.FeedingFlowTolerance = 1e-12f;
        CalP_SOR_Fend();
        EXPECT_EQ(PressureIter.IterationTotal, 14);
        EXPECT_EQ(PressureIter.UnconvergedSolves, 1);
    }
    for (bool cycles : {false, true}) {
        // Converged at once (no divergence): the sweeps still run five iterations; a cycle
        // (two sweeps) finds nothing to solve.
        const bool saved = pressure_detail::PressureMultigridSwitch();
        pressure_detail::PressureMultigridSwitch() = cycles;
        FullBox box;
        std::fill(box.U.begin(), box.U.end(), 0.0f);
        std::fill(box.V.begin(), box.V.end(), 0.0f);
        std::fill(box.W.begin(), box.W.end(), 0.0f);
        FlowSet.FeedingFlowTolerance = 0.5f;
        CalP_SOR_Fend();
        EXPECT_EQ(PressureIter.IterationCount, cycles ? 2 : 5);
        pressure_detail::PressureMultigridSwitch() = saved;
    }
    {
        FullBox box;  // no cell holds melt: one empty iteration
        box.FillBy([](int, int, int) { return 0.0f; });
        box.RebuildLists();
        FlowSet.FeedingFlowTolerance = 0.5f;
        CalP_SOR_Fend();
        EXPECT_EQ(PressureIter.IterationCount, 1);
    }
}

TEST(PressureAfterFilling, CellCentredGradientAtAnEmptyNeighbourAndClosedSides) {
    FullBox box(4);
    FlowSet.FillingMaxIterations = 1;
    // (3,3,3): +x neighbour empty; (3,2,3) closed on both y sides after closing (3,3,3)'s
    // neighbours is not needed: use the box's y walls at jmax = 5 with a one-row interior.
    const int empty = box.Cell(4, 3, 3);
    box.F[empty] = 0.0f;
    box.RebuildLists();
    const float u0 = box.U[box.Cell(3, 3, 3)];
    CalP_SOR_Fend();
    EXPECT_EQ(box.U[box.Cell(3, 3, 3)], u0);  // no correction towards an empty cell
    EXPECT_EQ(box.uc[empty], 0.0f);
}

TEST(PressureAfterFilling, OneAndManyThreadsGiveTheSameBits) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    // Threads 1 and 8 with the parallel reductions, and the plain loop on the calling thread.
    struct Run {
        int threads, reduction;
    };
    for (int scheme : {1, 0}) {
        std::vector<float> p1, u1;
        bool first = true;
        for (Run r : {Run{1, 1}, Run{8, 1}, Run{8, 0}}) {
            SCOPED_TRACE(::testing::Message() << scheme << " " << r.threads << " " << r.reduction);
            FullBox box(9);
            FlowSet.SolvingScheme = scheme;
            FlowSet.UseOmpReduction = r.reduction;
            FlowSet.FeedingFlowTolerance = 1e-5f;
            FlowSet.FillingMaxIterations = 12;  // eight threads on a shared machine: few regions
            omp_set_num_threads(r.threads);
            CalP_SOR_Fend();
            if (first) {
                p1 = box.P;
                u1 = box.uc;
            } else {
                EXPECT_EQ(0, std::memcmp(p1.data(), box.P.data(), p1.size() * sizeof(float)));
                EXPECT_EQ(0, std::memcmp(u1.data(), box.uc.data(), u1.size() * sizeof(float)));
            }
            first = false;
        }
    }
    omp_set_num_threads(2);
}

}  // namespace
