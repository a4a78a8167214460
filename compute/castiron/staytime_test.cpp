// Melt stay time: stamped at the inflow, carried with the flow, conserved up to the fluxes
// through the ends of the melt.
#include "compute/castiron/castiron.h"
#include "compute/heat/heatharness.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <numeric>

using namespace tn::compute;

// The box for these tests is built directly on the harness: a row of cells.
struct StayRow {
    HeatHarness h{12, 3, 3, 1.0f, 2, 11};
    CastIronState st;
    std::vector<float> met;
    std::vector<int32_t> inlet{0, 0};
    StayRow(float u) {
        HeatModel& m = h.model;
        h.SetTemperatures(1300.0f, 600.0f, 20.0f);
        for (float& v : h.velU)
            v = u;
        met.assign(size_t(m.G.NCELL) + 1, 0.0f);
        st.F.MeltEntryTime = met.data();
        st.Stay.NOPENCAST = m.G.NCAST;
        st.Stay.OpenCastI = m.G.CastCellI;
        st.Stay.OpenCastJ = m.G.CastCellJ;
        st.Stay.OpenCastK = m.G.CastCellK;
        st.Stay.FlowTolerance = 1e-14f;
        m.S.HeatMaxIterations = 20000;
        m.S.SolidificationOnly = 0;
        m.S.RunMode = 3;
        m.S.TimeStep = 1.0f;
        m.S.CycleTime = 100.0f;
    }
    float& At(int i) { return met[size_t(h.model.G.GridToCell[h.model.G.Node(i, 2, 2)])]; }
    double Sum() { return std::accumulate(met.begin() + 1, met.end(), 0.0); }
};

TEST(StayTimeModule, EntryTimesMoveWithTheMeltAndAreConserved) {
    StayRow r(1.0f);
    for (int i = 2; i <= 11; ++i)
        r.At(i) = i <= 5 ? 60.0f : 20.0f; // later melt upstream
    for (int step = 1; step <= 3; ++step) {
        const double before = r.Sum();
        StayTimeModule(r.h.model, r.st);
        // Σ Δt_e·V = Δt·u·A·(first − last): nothing enters the first cell, the last passes on.
        EXPECT_NEAR(r.Sum() - before, 1.0 * 1.0 * (r.At(2) - r.At(11)), 1e-3) << step;
        for (int i = 2; i <= 11; ++i) {
            EXPECT_GE(r.At(i), 20.0f - 1e-3f);
            EXPECT_LE(r.At(i), 60.0f + 1e-3f);
        }
    }
    // The front (midway value 40) has moved about three cells downstream of 5.5.
    int front = 2;
    while (front <= 11 && r.At(front) > 40.0f)
        ++front;
    EXPECT_GE(front, 7);
    EXPECT_LE(front, 10);
    // Melt of one age stays of that age whatever the flow.
    StayRow u(3.0f);
    for (int i = 2; i <= 11; ++i)
        u.At(i) = 7.0f;
    StayTimeModule(u.h.model, u.st);
    for (int i = 2; i <= 11; ++i)
        EXPECT_NEAR(u.At(i), 7.0f, 1e-5f);
}

TEST(StayTimeModule, InflowStampsEmptyCellsAndHeatOnlySteps) {
    StayRow r(0.0f);
    HeatModel& m = r.h.model;
    for (int i = 2; i <= 11; ++i)
        r.At(i) = 5.0f;
    const int32_t inletCell = m.G.GridToCell[m.G.Node(2, 2, 2)];
    r.inlet[1] = inletCell;
    m.B.GateCount = 1;
    m.B.InletCellCount = 1;
    m.B.InletCell = r.inlet.data();
    r.st.Stay.GateEntityNodes.assign(2, {});
    r.st.Stay.GateEntityNodes[1] = {m.G.Node(11, 2, 2)};
    const int32_t empty = m.G.GridToCell[m.G.Node(6, 2, 2)];
    r.h.fluidFraction[size_t(empty)] = 0.0f;
    r.h.RefreshFluidList();
    StayTimeModule(m, r.st);
    EXPECT_EQ(r.At(2), 100.0f); // melt just entering: stay time 0
    EXPECT_EQ(r.At(11), 100.0f);
    EXPECT_EQ(r.met[size_t(empty)], 0.0f);
    EXPECT_FLOAT_EQ(r.At(4), 5.0f); // still melt keeps its entry time
    // Heat-only steps stamp and clear, nothing more; no sweep without iterations.
    m.S.SolidificationOnly = 1;
    r.At(4) = 3.0f;
    r.met[size_t(empty)] = 9.0f;
    StayTimeModule(m, r.st);
    EXPECT_EQ(r.met[size_t(empty)], 0.0f);
    EXPECT_EQ(r.At(4), 3.0f);
    EXPECT_EQ(r.st.Stay.Iterations, 0);
    m.S.SolidificationOnly = 0;
    m.S.HeatMaxIterations = 0;
    StayTimeModule(m, r.st);
    EXPECT_EQ(r.st.Stay.Iterations, 0);
    EXPECT_EQ(r.At(4), 3.0f);
}

TEST(StayTimeModule, SymmetryFaceCarriesNothingExceptAtGateInflow) {
    for (int code : {0, 4}) {
        SCOPED_TRACE(code);
        StayRow r(1.0f);
        HeatModel& m = r.h.model;
        // The ghost node beyond X− holds melt that flows in.
        r.h.entityOfNode[size_t(m.G.Node(1, 2, 2))] = 1;
        r.h.Rebuild();
        r.h.SetTemperatures(1300.0f, 600.0f, 20.0f);
        for (float& v : r.h.velU)
            v = 1.0f;
        r.met.assign(size_t(m.G.NCELL) + 1, 0.0f);
        r.st.F.MeltEntryTime = r.met.data();
        r.st.Stay.NOPENCAST = m.G.NCAST;
        r.st.Stay.OpenCastI = m.G.CastCellI;
        r.st.Stay.OpenCastJ = m.G.CastCellJ;
        r.st.Stay.OpenCastK = m.G.CastCellK;
        r.met[size_t(m.G.GridToCell[m.G.Node(1, 2, 2)])] = 50.0f;
        r.h.faces[0].Symmetric = 1;
        std::vector<int32_t> faceCode(size_t(m.G.JMAX * m.G.KMAX) + 1, 0);
        faceCode[size_t(2 + (2 - 1) * m.G.JMAX)] = code;
        m.G.FaceCode[0] = faceCode.data();
        StayTimeModule(m, r.st);
        if (code == 4)
            EXPECT_GT(r.At(2), 1.0f);
        else
            EXPECT_EQ(r.At(2), 0.0f);
    }
}

TEST(StayTimeModule, OneAndEightThreadsGiveTheSameBits) {
    std::vector<float> out[2];
    for (int t = 0; t < 2; ++t) {
        omp_set_num_threads(t == 0 ? 1 : 8);
        StayRow r(1.5f);
        for (int i = 2; i <= 11; ++i)
            r.At(i) = float(i * i);
        StayTimeModule(r.h.model, r.st);
        out[t] = r.met;
    }
    omp_set_num_threads(2);
    EXPECT_EQ(out[0], out[1]);
}
