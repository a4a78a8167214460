// The cast-iron fields that follow the melt into cells as they fill.
#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

// A filled row with one cell that fills in this step, the cast-iron arrays bound.
struct IronRow : StageBox {
    std::vector<int16_t> wet;
    std::array<std::vector<float>, 14> f; // fields 01..13, then the melt entry time
    IronRow() : StageBox(6, 3, 3, 1.0f, 0) {
        wet.assign(ngrid + 1, 1);
        FlowFilling.WetFlag = wet.data();
        FlowSet.AnalysisRunMode = 2;
        FlowSet.Filled = 1; // no heat block: the temperatures stay as set
        for (auto& v : f)
            v.assign(ngrid + 1, 0.0f);
        float** store[14] = {&CastIronField01, &CastIronField02, &CastIronField03, &CastIronField04,
                             &CastIronField05, &CastIronField06, &CastIronField07, &CastIronField08,
                             &CastIronField09, &CastIronField10, &CastIronField11, &CastIronField12,
                             &CastIronField13, &StayTimeField};
        for (int q = 0; q < 14; ++q)
            *store[q] = f[size_t(q)].data();
        FlowFilling.CastIronOn = 1;
        FlowFilling.CastIronLimit[0] = 1435.46f;
        FlowFilling.CastIronLimit[1] = 1389.14f;
        FlowFilling.CastIronLimit[2] = 1044.845f;
        for (int n = 1; n <= ngrid; ++n)
            if (entityOfNode[n] == 1) F[n] = fold[n] = 1.0f;
        for (float& t : temp)
            t = 1300.0f;
    }
    ~IronRow() {
        for (float** a :
             {&CastIronField01, &CastIronField02, &CastIronField03, &CastIronField04, &CastIronField05,
              &CastIronField06, &CastIronField07, &CastIronField08, &CastIronField09, &CastIronField10,
              &CastIronField11, &CastIronField12, &CastIronField13, &StayTimeField})
            *a = nullptr;
    }
    float& X(int field, int c) { return f[size_t(field - 1)][size_t(c)]; }
};

// Three newly wet cells: b between a filled neighbour (inflow 0.3 through -x) and one above
// (0.1 through +z) at 1400 (below the stable, above the metastable eutectic); h the same at 1500
// (above the stable eutectic); q at 1000 whose only inflow neighbour has no started markers.
struct Case {
    std::array<float, 14> b, h, q;
};

Case RunCarry(int threads, int alt) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    omp_set_num_threads(threads);
    IronRow r;
    FlowFilling.CastIronAlt = alt;
    const int k = 3, j = 3;
    const int a = r.Cell(2, j, k), b = r.Cell(3, j, k), top = r.Cell(3, j, 4);
    const int h = r.Cell(5, j, k), q = r.Cell(7, j, k), src = r.Cell(6, j, k);
    for (int c : {b, h, q})
        r.F[c] = 0.5f, r.fold[c] = 0.0f;
    r.uold[a] = 0.3f;
    r.wold[b] = -0.1f;
    r.temp[b] = 1400.0f;
    r.temp[h] = 1500.0f;
    r.temp[q] = 1000.0f;
    r.uold[r.Cell(4, j, k)] = 0.2f; // into h
    r.uold[src] = 0.2f;             // into q
    for (int field = 1; field <= 14; ++field)
        for (int c = 1; c <= r.ngrid; ++c)
            r.X(field, c) = 0.0f;
    for (int field = 9; field <= 11; ++field)
        for (int c = 1; c <= r.ngrid; ++c)
            r.X(field, c) = -1.0f;
    r.X(1, a) = 0.8f, r.X(1, top) = 0.4f;
    r.solid[a] = 0.6f, r.solid[top] = 0.2f;
    r.X(9, a) = 5.0f;                     // started; the neighbour above has not
    r.X(10, a) = 7.0f, r.X(10, b) = 9.0f; // b is above the metastable limit: keeps its own
    r.X(9, r.Cell(4, j, k)) = 3.0f;
    r.X(13, a) = 2.0f, r.X(13, top) = 1.0f;
    r.X(14, a) = 4.0f, r.X(14, top) = 8.0f;
    r.X(9, q) = 11.0f; // its inflow neighbour src has no marker: q keeps its own
    r.RebuildLists();
    Chkfield();
    Case out;
    for (int field = 1; field <= 14; ++field) {
        out.b[size_t(field - 1)] = r.X(field, b);
        out.h[size_t(field - 1)] = r.X(field, h);
        out.q[size_t(field - 1)] = r.X(field, q);
    }
    out.b[4] = r.solid[b]; // field 5 is a start-of-step copy, not carried: report the solid fraction there
    return out;
}

} // namespace

TEST(ChkfieldCastIron, CarriesProgressMarkersDiameterAndEntryTimeIntoFillingCells) {
    const Case c = RunCarry(1, 0);
    const float w1 = 0.3f, w2 = 0.1f;
    EXPECT_FLOAT_EQ(c.b[0], (w1 * 0.8f + w2 * 0.4f) / (w1 + w2 + 1e-10f));
    EXPECT_FLOAT_EQ(c.b[4], (w1 * 0.6f + w2 * 0.2f) / (w1 + w2 + 1e-10f));
    EXPECT_FLOAT_EQ(c.b[8], 5.0f);   // only the started neighbour counts
    EXPECT_FLOAT_EQ(c.b[9], 9.0f);   // above the metastable eutectic: untouched
    EXPECT_FLOAT_EQ(c.b[10], -1.0f); // eutectoid likewise
    EXPECT_FLOAT_EQ(c.b[12], (w1 * 2.0f + w2 * 1.0f) / (w1 + w2 + 1e-10f));
    EXPECT_FLOAT_EQ(c.b[13], (w1 * 4.0f + w2 * 8.0f) / (w1 + w2 + 1e-10f));
    for (int m : {8, 9, 10})
        EXPECT_EQ(c.h[size_t(m)], -1.0f) << m; // above the stable eutectic
    EXPECT_FLOAT_EQ(c.q[8], 11.0f);            // no started neighbour: not written
    EXPECT_FLOAT_EQ(c.q[9], -1.0f);
}

TEST(ChkfieldCastIron, PressureParameterModeCarriesOnlyDiameterAndEntryTime) {
    const Case c = RunCarry(1, 1);
    EXPECT_EQ(c.b[0], 0.0f);
    EXPECT_EQ(c.b[8], -1.0f);
    EXPECT_FLOAT_EQ(c.b[12], (0.3f * 2.0f + 0.1f * 1.0f) / (0.4f + 1e-10f));
    EXPECT_FLOAT_EQ(c.b[13], (0.3f * 4.0f + 0.1f * 8.0f) / (0.4f + 1e-10f));
}

TEST(ChkfieldCastIron, OneAndEightThreadsGiveTheSameBits) {
    const Case one = RunCarry(1, 0), eight = RunCarry(8, 0);
    omp_set_num_threads(2);
    for (size_t q = 0; q < 14; ++q) {
        EXPECT_EQ(one.b[q], eight.b[q]) << q;
        EXPECT_EQ(one.h[q], eight.h[q]) << q;
        EXPECT_EQ(one.q[q], eight.q[q]) << q;
    }
}
