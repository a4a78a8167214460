// The heat stage of the casting cycles: the spray charge, the step factor, heat conservation
// on the implicit, Jacobi and sequential paths of the six-link layout, the die-event terms
// (spray balance, the medium floor, re-insertion) and the same bits on 1 and 8 threads.
#include "compute/heat/boundary.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/heatkernel.h"
#include "compute/heat/properties.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <string>
#include <vector>

namespace tn::compute {
namespace {

HeatEntity Solid(float rho, float cp, float k, int material = 2) {
    HeatEntity e;
    e.Material = material;
    e.Density = MakeTable({20.0f}, {rho});
    e.SpecificHeat = MakeTable({20.0f}, {cp});
    e.Conductivity = MakeTable({20.0f}, {k});
    e.Viscosity = MakeTable({20.0f}, {0.0f});
    return e;
}

TEST(CycleHeat, SprayChargeWorkedNumbers) {
    // Water ρ 1, cw 1, Lw 540, boiling at 100 °C, sprayed at 25 °C, 0.01 cm³/cm²/s on a 0.5 cm face.
    struct Case {
        float tc, want;
    };
    const Case cases[] = {
        {180.0f, 0.01f * (75.0f + 540.0f) / 0.5f}, // above boiling: warming to Tb plus evaporation
        {100.0f, 0.01f * (75.0f + 540.0f) / 0.5f}, // at Tb the liquid evaporates
        {60.0f, 0.01f * 35.0f / 0.5f},             // below: warming only
        {20.0f, -0.01f * 5.0f / 0.5f},             // colder than the spray: the spray warms it
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SprayFlux(c.tc, 25.0f, 100.0f, 1.0f, 1.0f, 540.0f, 0.01f, 0.5f), c.want) << c.tc;
}

// A mushy cast block at 590 °C in a 500 °C mould, all faces adiabatic, in the six-link layout.
// Entity 3 is the spray medium of stage 2, entity 4 a removable insert.
struct Cycle : ::testing::Test {
    HeatHarness h{10, 10, 10, 1.0f, 4, 7};
    CycleHeat cyc;
    std::vector<int32_t> kind{0, 0, 4, 6, 7};
    std::vector<int32_t> mediumEntity{0, 0, 3, 3, 3};
    std::vector<int32_t> mediumMaterial{0, 0, 6, 6, 6};
    std::vector<int8_t> contact;
    const int32_t slots = 5;

    void SetUp() override {
        if (h.model.Entities.size() < 5) {
            h.model.Entities[2] = Solid(7.8f, 0.12f, 0.08f);
            HeatEntity water = Solid(1.0f, 1.0f, 0.0015f, 6);
            water.LatentHeat = 540.0f;
            water.Liquidus = 100.0f;
            water.Solidus = 1e-3f; // spray rate
            h.model.Entities.push_back(water);
            h.model.Entities.push_back(Solid(7.8f, 0.12f, 0.08f, 3));
            h.Rebuild();
        }
        h.model.Entities[1].Density = MakeTable({20.0f}, {2.5f});
        h.SetHtc(1, 2, 0.1f);
        h.SetHtc(2, 4, 0.1f);
        h.SetHtc(1, 0, 0.1f);
        h.SetHtc(2, 0, 0.1f);
        std::string log;
        SetupEnthalpyCurves(h.model, log);
        Start(590.0f, 500.0f, 20.0f);
        HeatScalars& s = h.model.S;
        s.CyclicRun = 1;
        s.TimeStep = 0.5f;
        s.CycleTime = 0.0f;
        s.StepNumber = 1;
        s.HeatIterationTotal = 0;
        s.HeatTolerance = 1e-9f;
        s.HeatMaxIterations = 500;
        s.HeatStepFactor = 0.9f;
        // Every interface in contact, except the outer air, which faces the medium.
        const std::size_t ne = h.model.Entities.size();
        contact.assign(ne * ne * static_cast<std::size_t>(slots), 1);
        for (std::size_t e = 0; e < ne; ++e)
            for (int st = 0; st < slots; ++st) {
                contact[(e * ne + 0) * static_cast<std::size_t>(slots) + static_cast<std::size_t>(st)] = 2;
                contact[(0 * ne + e) * static_cast<std::size_t>(slots) + static_cast<std::size_t>(st)] = 2;
            }
        HeatLinks& l = h.model.L;
        l.ContactState = contact.data();
        l.StageSlots = slots;
        l.StageKind = kind.data();
        l.StageMediumEntity = mediumEntity.data();
        l.StageMediumMaterial = mediumMaterial.data();
        Stage(1);
        cyc = CycleHeat{};
        cyc.StageAirBlowing = {0, 0, 0, 0, 1};
        cyc.StageReinsertDone.assign(5, 0);
        cyc.EntityInitialTemperature = {20.0f, 590.0f, 500.0f, 25.0f, 300.0f};
    }
    // Cast, mould and air temperatures (°C) with the properties and capacities that go with them.
    void Start(float cast, float mould, float air) {
        h.SetTemperatures(cast, mould, air);
        for (int32_t n = 1; n <= h.model.G.NGRID; ++n)
            if (h.gridToCell[n] != 0) UpdateCellProperties(h.model, n);
        SetIniProperties(h.model);
    }
    void Stage(int32_t st) {
        h.model.L.CurrentStage = st;
        h.model.L.StageCounter = st;
    }
    void Jacobi() {
        HeatScalars& s = h.model.S;
        s.SolidificationOnly = 0;
        s.RunMode = 3;
        s.FillingFinished = 0;
    }
    void Steps(int steps) {
        HeatScalars& s = h.model.S;
        for (int q = 0; q < steps; ++q) {
            HeatWSC(h.model, cyc);
            s.CycleTime += s.TimeStep;
            s.StepNumber += 1;
        }
    }
    float Celsius(int i, int j, int k) const {
        return h.temperature[static_cast<std::size_t>(h.model.G.Node(i, j, k))] +
               h.model.S.ReferenceTemperature;
    }
};

TEST_F(Cycle, CastingStageKeepsTheHeatOnEveryPath) {
    enum Path { Implicit, JacobiPath, FastFlow };
    for (Path p : {Implicit, JacobiPath, FastFlow}) {
        SetUp();
        if (p == JacobiPath) Jacobi();
        if (p == FastFlow) {
            HeatScalars& s = h.model.S;
            s.FastFlowActive = 1;
            s.FastFlowLevel = 1;
            s.FastFlowTimeJump = 3.7f * s.TimeStep; // three passes a step
        }
        const double before = h.TotalHeat();
        Steps(8);
        EXPECT_NEAR(h.TotalHeat() / before, 1.0, 2e-6) << p;
        EXPECT_LT(Celsius(4, 5, 5), 590.0f) << p;
        EXPECT_GT(Celsius(3, 5, 5), 500.0f) << p;
        // The links are those of the per-node layout: a cast-mould face links both sides.
        EXPECT_GT(h.htcXPlus[static_cast<std::size_t>(h.model.G.Node(3, 5, 5))], 0.0f);
    }
}

// Long steps at the default criterion on the red/black and the sequential (fast-pass) sweeps:
// the mushy cast's iteration stops well before its answer, and what it leaves undone must not
// show as heat lost or gained, nor move the cast's temperature off the same steps solved to a
// tight criterion. The grid is graded differently along x, y and z.
TEST_F(Cycle, LongStepsAtTheDefaultCriterionKeepTheHeatOfTheMushyCast) {
    for (std::size_t i = 0; i < h.dx.size(); ++i)
        h.dx[i] = 0.8f + 0.05f * static_cast<float>(i);
    for (std::size_t j = 0; j < h.dy.size(); ++j)
        h.dy[j] = 1.3f - 0.06f * static_cast<float>(j);
    for (std::size_t k = 0; k < h.dz.size(); ++k)
        h.dz[k] = 0.5f + 0.09f * static_cast<float>(k % 5);
    h.Rebuild();
    for (bool fast : {false, true}) {
        float converged = 0.0f;
        for (float tolerance : {1e-6f, 0.01f}) {
            SetUp();
            HeatScalars& s = h.model.S;
            s.TimeStep = 20.0f;
            s.HeatTolerance = tolerance;
            s.HeatMaxIterations = 2000;
            if (fast) {
                s.FastFlowActive = 1;
                s.FastFlowLevel = 1;
                s.FastFlowTimeJump = s.TimeStep; // one sequential pass a step
            }
            const double before = h.TotalHeat();
            Steps(5);
            const std::string what =
                std::string(fast ? "sequential" : "red/black") + " criterion " + std::to_string(tolerance);
            EXPECT_NEAR(h.TotalHeat() / before, 1.0, 3e-4) << what;
            const float t = Celsius(5, 5, 5);
            EXPECT_LT(t, 585.0f) << what;
            if (tolerance < 1e-3f)
                converged = t;
            else
                EXPECT_NEAR(t, converged, 0.01f * (590.0f - converged)) << what;
        }
    }
}

TEST_F(Cycle, StepFactorHasNoMicrostructureCapButTheCoreGasCap) {
    HeatScalars& s = h.model.S;
    s.MtskModel = 1; // not a branch of the cycle step
    s.HeatMaxIterations = 10;
    s.HeatTolerance = 1e30f; // met on the first iteration
    s.HeatStepFactor = 20.0f;
    Steps(1);
    EXPECT_EQ(s.HeatIterations, 1);
    EXPECT_FLOAT_EQ(s.HeatStepFactor, 22.0f);
    // A solve that runs out of iterations (one sweep, far above the precision floor) shortens
    // the step instead.
    s.HeatTolerance = 0.0f;
    s.HeatMaxIterations = 1;
    Steps(1);
    EXPECT_EQ(s.HeatIterations, 2);
    EXPECT_FLOAT_EQ(s.HeatStepFactor, 19.8f);
    s.CoreGasModel = 1;
    Steps(1);
    EXPECT_FLOAT_EQ(s.HeatStepFactor, 1.0f);
    // A Jacobi step leaves the factor to the core-gas cap alone.
    s.CoreGasModel = 0;
    s.HeatStepFactor = 5.0f;
    Jacobi();
    Steps(1);
    EXPECT_FLOAT_EQ(s.HeatStepFactor, 5.0f);
}

TEST_F(Cycle, SprayTakesItsChargeOffTheExposedFaces) {
    // Start the mould at 180 °C: every outer mould face pays ρw·r·(cw·75 + Lw)/w each second.
    Start(590.0f, 180.0f, 20.0f);
    Stage(2);
    const double before = h.TotalHeat();
    Steps(1);
    const double faces = 6.0 * 8.0 * 8.0;
    const double charge = faces * 1.0 * 1e-3 * (75.0 + 540.0) / 1.0 * 0.5;
    EXPECT_NEAR(before - h.TotalHeat(), charge, 1e-6 * before + 1e-3 * charge);
    // The same stage as air blowing exchanges nothing through adiabatic outer faces.
    SetUp();
    Start(590.0f, 180.0f, 20.0f);
    cyc.StageAirBlowing[2] = 1;
    Stage(2);
    const double before2 = h.TotalHeat();
    Steps(1);
    EXPECT_NEAR(h.TotalHeat() / before2, 1.0, 2e-6);
}

TEST_F(Cycle, MediumFloorHoldsOnlyTheExposedNodes) {
    // Everything at 20 °C under a 25 °C spray: the spray warms the surface, the implicit
    // sweeps keep the exposed nodes at 25 °C at least; inner nodes are not lifted.
    Start(20.0f, 20.0f, 20.0f);
    Stage(2);
    Steps(1);
    for (int j = 2; j <= 9; ++j)
        for (int k = 2; k <= 9; ++k) {
            EXPECT_GE(Celsius(2, j, k), 25.0f - 1e-3f);
            EXPECT_GE(Celsius(9, j, k), 25.0f - 1e-3f);
        }
    EXPECT_LT(Celsius(5, 5, 5), 25.0f);
    EXPECT_LT(Celsius(3, 5, 5), 25.0f);
    // The casting stage has no floor: the same state stays at 20 °C.
    SetUp();
    Start(20.0f, 20.0f, 20.0f);
    Steps(1);
    EXPECT_NEAR(Celsius(2, 5, 5), 20.0f, 1e-3f);
}

TEST_F(Cycle, OpenInterfaceSeesTheAmbient) {
    // Die open (kind 2 in stage 2 here): cast and mould apart, each sees 20 °C across the gap.
    kind[2] = 2;
    const std::size_t ne = h.model.Entities.size();
    for (int32_t a : {1, 2}) {
        contact[(static_cast<std::size_t>(a) * ne + static_cast<std::size_t>(3 - a)) * slots + 2] = 0;
        // No medium in this stage: the gap is plain air.
        contact[(static_cast<std::size_t>(a) * ne) * slots + 2] = 1;
        contact[static_cast<std::size_t>(a) * slots + 2] = 1;
    }
    Stage(2);
    const float castFace = Celsius(4, 5, 5), mouldFace = Celsius(3, 5, 5);
    Steps(1);
    // With h = 0.1 to the 20 °C air both sides cool; in contact the mould would warm.
    EXPECT_LT(Celsius(4, 5, 5), castFace);
    EXPECT_LT(Celsius(3, 5, 5), mouldFace);
}

TEST_F(Cycle, RemovedInsertReentersOncePerDieClose) {
    const int32_t a = h.model.G.Node(2, 2, 2), b = h.model.G.Node(3, 2, 2);
    h.entityOfNode[a] = h.entityOfNode[b] = 4;
    h.Rebuild();
    SetUp();
    cyc.RemovedEntityCount = 1;
    cyc.RemovedEntities = {0, 4};
    cyc.RemovedEntityCloseStage = {0, 3};
    Stage(3);
    SetProperties(h.model);
    SetFD(h.model);
    SetHeatWS_Event(h.model, cyc);
    EXPECT_EQ(h.active[static_cast<std::size_t>(a)], 0);
    EXPECT_FLOAT_EQ(Celsius(2, 2, 2), 300.0f);
    EXPECT_EQ(cyc.StageReinsertDone[3], 1);
    // A second step in the same stage leaves the insert alone.
    h.temperature[static_cast<std::size_t>(a)] = 150.0f - h.model.S.ReferenceTemperature;
    SetFD(h.model);
    SetHeatWS_Event(h.model, cyc);
    EXPECT_EQ(h.active[static_cast<std::size_t>(a)], 1);
    EXPECT_FLOAT_EQ(Celsius(2, 2, 2), 150.0f);

    // The Jacobi solve re-inserts before its sweeps, so the insert takes part at once.
    SetUp();
    cyc.RemovedEntityCount = 1;
    cyc.RemovedEntities = {0, 4};
    cyc.RemovedEntityCloseStage = {0, 3};
    Jacobi();
    Stage(3);
    Steps(1);
    EXPECT_EQ(h.active[static_cast<std::size_t>(a)], 1);
    EXPECT_GT(Celsius(2, 2, 2), 300.0f); // warmed by the 500 °C mould beside it
    EXPECT_LT(Celsius(2, 2, 2), 500.0f);
}

TEST_F(Cycle, OneAndEightThreadsGiveTheSameBits) {
    const int threads = omp_get_max_threads();
    // The team's path even on this small grid.
    const ScopedTeamMinCells team(0);
    for (int path = 0; path < 4; ++path) {
        std::vector<float> t[2], f[2];
        int it[2] = {0, 0};
        for (int q = 0; q < 2; ++q) {
            SetUp();
            if (path == 1 || path == 3) Jacobi();
            if (path >= 2) Stage(2);
            omp_set_num_threads(q == 0 ? 1 : 8);
            Steps(5);
            t[q] = h.temperature;
            f[q] = h.solidFraction;
            it[q] = h.model.S.HeatIterationTotal;
        }
        EXPECT_EQ(t[0], t[1]) << path;
        EXPECT_EQ(f[0], f[1]) << path;
        EXPECT_EQ(it[0], it[1]) << path;
    }
    omp_set_num_threads(threads);
}

TEST_F(Cycle, MissingStagesEndTheRunByName) {
    h.model.S.ShrinkageModel = 1;
    try {
        Steps(1);
        FAIL();
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "CalShrinkage is not available in this build.");
    }
}

} // namespace
} // namespace tn::compute
