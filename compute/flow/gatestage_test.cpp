/*
 * Tests the gate stage with a pressure gate and a velocity gate on the same face, first by calling
 * it directly and then as part of CalFlow. The fixture ties three things together for each gate:
 * its record, its code-4 position and its entry in the gate-cell list. The tests then check the
 * ghost cells, the step caps and how often the gates are evaluated.
 */
#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

int gEvaluations = 0;
// Writes a velocity only for velocity gates; a pressure gate's record stays as the fixture filled
// it.
void Condition(int g, float) {
    ++gEvaluations;
    float* rec = GateFlow.Gates[g].Record;
    if (GateFlow.Gates[g].Kind == 0) rec[6] = 20.0f, rec[7] = rec[8] = 0.0f;
}

// A box with a pressure gate (1) and a velocity gate (2) on the x-min face.
struct GateStageBox : StageBox {
    std::vector<float> rec1 = std::vector<float>(16, 0.0f), rec2 = std::vector<float>(16, 0.0f);
    std::vector<FlowGate> gates = std::vector<FlowGate>(3);
    GateStageBox() : StageBox(3, 3, 3, 1.0f) {
        for (float& d : dens) d = 7.0f;
        rec1[1] = rec2[1] = 1;
        rec1[2] = rec1[4] = 1, rec1[3] = rec1[5] = 1;  // (j, k) = (2, 2)
        rec2[2] = rec2[4] = 3, rec2[3] = rec2[5] = 3;  // (4, 4)
        // One atmosphere in dyn/cm2 plus 700; the test expects the 700 above it as the gate cell's
        // pressure.
        rec1[10] = 1013250.0f + 700.0f;
        for (auto [j, k] : {std::pair{2, 2}, std::pair{4, 4}}) {
            fcXm[j + jmax * (k - 1)] = 4;
            OpenGhost(1, j, k, 4);
        }
        gates[1].Record = rec1.data(), gates[1].Kind = 1;
        gates[2].Record = rec2.data(), gates[2].Kind = 0;
        GateFlow.GateCount = 2;
        GateFlow.Gates = gates.data();
        GateConditionHook = &Condition;
        AddGateCellXMin(2, 2, 1);
        AddGateCellXMin(4, 4, 2);
        P[Cell(2, 4, 4)] = 55.0f;
        // Values the stage would not produce itself, so a gate cell it skips is noticed.
        P[Cell(1, 2, 2)] = P[Cell(1, 4, 4)] = -9.0f;
        F[Cell(1, 2, 2)] = F[Cell(1, 4, 4)] = 0.0f;
        RebuildLists();
        gEvaluations = 0;
    }
};

TEST(GateStage, GateCellsFullWithTheirPressuresAndTheStepCapsReset) {
    for (int gatePressure : {1, 0}) {
        SCOPED_TRACE(gatePressure);
        GateStageBox box;
        FlowStage.GatePressureFlag = gatePressure;
        // Both caps start at 3 to show that the stage resets them, as no time table lowers them
        // here.
        VolumeGates.TableStepCap = 3.0f;
        GateFlow.GateTimeStepCap = 3.0f;
        ApplyGatePressureBC();
        EXPECT_EQ(box.F[box.Cell(1, 2, 2)], 1.0f);
        EXPECT_EQ(box.F[box.Cell(1, 4, 4)], 1.0f);
        // The pressure gate: dp over 1 atm with the melt behind it at rest; the velocity gate's
        // cell takes the interior pressure. Without pressure gates no gate-cell pressure is set.
        EXPECT_FLOAT_EQ(box.P[box.Cell(1, 2, 2)], gatePressure ? 700.0f : -9.0f);
        EXPECT_FLOAT_EQ(box.P[box.Cell(1, 4, 4)], gatePressure ? 55.0f : -9.0f);
        EXPECT_EQ(box.U[box.Cell(1, 4, 4)], 20.0f);
        EXPECT_EQ(VolumeGates.TableStepCap, 1e10f);
        EXPECT_EQ(GateFlow.GateTimeStepCap, 1e10f);
        EXPECT_EQ(gEvaluations, 2);
    }
}

TEST(GateStage, VelocityGatesOnlyApplyTheStageOncePerFlowStage) {
    GateStageBox box;
    box.gates[1].Kind = 0;
    for (int n = 1; n <= box.ngrid; ++n)
        if (box.entityOfNode[n] == 1) box.F[n] = 0.5f;
    // The fractions have changed, so the cell lists must be rebuilt before CalFlow uses them.
    box.RebuildLists();
    FlowSet.CellCenteredSolver = 1;
    FlowSet.TimeStep = 0.001f;
    // An empty hook leaves the velocities alone; with none set, CalFlow would end the run.
    FlowHooks.CalPhi = [](int, float*, float*) {};
    CalFlow();
    EXPECT_EQ(gEvaluations, 2);  // once per gate, at the start of the stage
    EXPECT_EQ(FlowStage.FlowRepeatCount, 0);
}

}  // namespace
