/*
 * Checks the velocity and pressure gate kernels through ApplyGatePressureBC on a box of three
 * cells a side. The condition hook is replaced by one that copies gTable into the velocity slots
 * of the gate's record, so a test sets gTable, runs the stage and reads the ghost-cell velocities,
 * the inflow rate and the averages written back. The hook also keeps the sensor temperature and a
 * call count, which the GateBox constructor resets.
 */
#include "compute/flow/flow.h"
#include "compute/flow/flowbox_test.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tn::compute;
using tn::compute::testkit::FlowBox;

namespace {

// What the condition evaluation gives this test's gate: velocity (x, y, z).
float gTable[3] = {0, 0, 0};
int gEvaluations = 0;
float gSensor = 0.0f;
// Fills slots 6 to 8, which the kernels read right after the evaluation.
void RecordingCondition(int g, float sensorTemperature) {
    ++gEvaluations;
    gSensor = sensorTemperature;
    float* rec = GateFlow.Gates[g].Record;
    for (int c = 0; c < 3; ++c) rec[6 + c] = gTable[c];
}

// A 3^3 box with a gate on the x-min face over (j, k) interior 1..3 x 1..3, open at the
// positions listed (grid indices); widths 0.5 cm.
struct GateBox : FlowBox {
    std::vector<float> record = std::vector<float>(16, 0.0f);
    // Gates count from 1, so entry 0 is only a filler.
    std::vector<FlowGate> gates = std::vector<FlowGate>(2);
    explicit GateBox(int kind, std::vector<std::pair<int, int>> positions = {{3, 3}}) : FlowBox(3, 3, 3, 0.5f) {
        record[1] = 1;
        record[2] = 1, record[4] = 3, record[3] = 1, record[5] = 3;
        for (auto [j, k] : positions) {
            // The code table has the same layout the kernel reads, j fastest and counted from 1:
            // with jmax 5, position (3, 3) is entry 13.
            fcXm[j + jmax * (k - 1)] = 4;
            OpenGhost(1, j, k, 4);
        }
        gates[1].Record = record.data();
        gates[1].Kind = kind;
        GateFlow.GateCount = 1;
        GateFlow.Gates = gates.data();
        GateConditionHook = &RecordingCondition;
        gEvaluations = 0;
    }
};

// Two positions of 0.5 x 0.5 give an open area of 0.5, so 40 cm/s brings 20 cm3/s. The unequal
// pressures 100 and 300 average to 200 whether the gate is open or closed.
TEST(GateInflow, VelocityGateOpenAndClosed) {
    for (int open : {1, 0}) {
        SCOPED_TRACE(open);
        GateBox box(0, {{3, 3}, {2, 3}});
        box.gates[1].Open = uint8_t(open);
        gTable[0] = 40.0f, gTable[1] = 3.0f, gTable[2] = -2.0f;
        const int G = box.Cell(1, 3, 3), G2 = box.Cell(1, 2, 3);
        box.P[G] = 100.0f, box.P[G2] = 300.0f;
        const int wall = box.Cell(1, 4, 3);  // inside the rectangle but not a gate position
        box.U[wall] = 7.0f;
        ApplyGatePressureBC();
        const float u = open ? 40.0f : 0.0f;
        EXPECT_EQ(box.U[G], u);
        EXPECT_EQ(box.V[G], open ? 3.0f : 0.0f);
        // The in-plane velocity is also written on the minus neighbour's face, here a second gate
        // cell that receives the same value.
        EXPECT_EQ(box.V[box.Cell(1, 2, 3)], open ? 3.0f : 0.0f);  // G's -y neighbour (also a gate cell)
        EXPECT_EQ(box.W[box.Cell(1, 3, 2)], open ? -2.0f : 0.0f);
        EXPECT_EQ(box.F[G], 1.0f);
        EXPECT_EQ(box.fold[G], 1.0f);
        EXPECT_EQ(box.uc[G], u);
        EXPECT_EQ(box.U[wall], 7.0f);
        EXPECT_FLOAT_EQ(GateFlow.InflowRate, u * 2 * 0.25f);
        EXPECT_FLOAT_EQ(box.record[11], 200.0f);
        EXPECT_FLOAT_EQ(box.record[13], 200.0f);
        EXPECT_FLOAT_EQ(box.record[14], u);
        EXPECT_EQ(box.record[12], u);
    }
}

// On a minimum face a negative normal velocity points out of the box, so closing the gate leaves
// it alone and the rate becomes -1.25.
TEST(GateInflow, ClosedGateLetsMeltLeave) {
    GateBox box(0);
    box.gates[1].Open = 0;
    gTable[0] = -5.0f, gTable[1] = 0.0f, gTable[2] = 0.0f;
    ApplyGatePressureBC();
    EXPECT_EQ(box.U[box.Cell(1, 3, 3)], -5.0f);
    EXPECT_FLOAT_EQ(GateFlow.InflowRate, -5.0f * 0.25f);
}

// The inner cell is full, so the gate speed is the smaller of 50 and what the cell passes on
// through its +x face: 12 gives 12, 80 gives 50. An outflow of -12 asks for suction, which becomes
// 0 unless back flow is on, and a negative poured volume gives 0 in any case.
TEST(GateInflow, PressureGateLimitedByAFullCell) {
    struct Case {
        const char* name;
        float pOutflowU;   // U on the full cell's +x face
        int backFlow;
        float poured;
        float expectedU;
    };
    const Case cases[] = {
        {"the cell passes on less than Bernoulli", 12.0f, 0, 1.0f, 12.0f},
        {"the cell passes on more", 80.0f, 0, 1.0f, 50.0f},
        {"back flow disabled: never sucks", -12.0f, 0, 1.0f, 0.0f},
        {"back flow enabled", -12.0f, 1, 1.0f, -12.0f},
        {"negative poured volume stops it", 12.0f, 0, -1.0f, 0.0f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        GateBox box(1);
        gTable[0] = 50.0f, gTable[1] = 0.0f, gTable[2] = 0.0f;  // Bernoulli inflow 50 cm/s
        const int P = box.Cell(2, 3, 3);
        box.F[P] = 1.0f;
        box.U[P] = tc.pOutflowU;
        GateFlow.BackFlowMode = tc.backFlow;
        GateFlow.PouredVolume = tc.poured;
        ApplyGatePressureBC();
        EXPECT_NEAR(box.U[box.Cell(1, 3, 3)], tc.expectedU, 1e-4f);
        // With back flow on the bound is so low that this line tests only the other cases.
        EXPECT_GE(GateFlow.InflowRate, tc.backFlow == 0 ? 0.0f : -1e30f);
        EXPECT_NEAR(box.record[11], tc.expectedU, 1e-4f);
    }
}

// The maximum face reverses the signs: -30 in x is an inflow of +30. The value must appear on the
// ghost cell 5 and on the inner cell 4, whose plus face is the gate opening.
TEST(GateInflow, UpperFacePressureGateFeedsInMinusX) {
    FlowBox box(3, 3, 3);
    std::vector<float> record(16, 0.0f);
    record[1] = 2;
    record[2] = record[4] = 2;
    record[3] = record[5] = 2;
    box.fcXp[3 + box.jmax * 2] = 4;
    box.OpenGhost(5, 3, 3, 4);
    std::vector<FlowGate> gates(2);
    gates[1].Record = record.data();
    gates[1].Kind = 1;
    GateFlow.GateCount = 1;
    GateFlow.Gates = gates.data();
    GateConditionHook = &RecordingCondition;
    gTable[0] = -30.0f, gTable[1] = gTable[2] = 0.0f;
    ApplyGatePressureBC();
    EXPECT_EQ(box.U[box.Cell(5, 3, 3)], -30.0f);
    EXPECT_EQ(box.U[box.Cell(4, 3, 3)], -30.0f);
    EXPECT_FLOAT_EQ(GateFlow.InflowRate, 30.0f);
}

// With no position the area sum is 0; the means must then be 0 instead of a division by zero,
// while slot 12 keeps its old value 9.
TEST(GateInflow, NoPositionGivesZeroAveragesAndNoInflow) {
    GateBox box(1, {});
    gTable[0] = 50.0f;
    box.record[12] = 9.0f;
    ApplyGatePressureBC();
    EXPECT_EQ(GateFlow.InflowRate, 0.0f);
    EXPECT_EQ(box.record[11], 0.0f);
    EXPECT_EQ(box.record[13], 0.0f);
    EXPECT_EQ(box.record[14], 0.0f);
    EXPECT_EQ(box.record[12], 9.0f);
}

TEST(GateInflow, TimeTableCapsTheStepAtAFifthOfItsInterval) {
    GateBox box(0);
    gTable[0] = 10.0f;
    // Three breaks between two guard entries. Time 2 lies between 1 and 3, so the cap is (3 - 1) /
    // 5 = 0.4.
    const std::vector<float> breaks = {-1e-10f, 0.0f, 1.0f, 3.0f, 1e10f};
    box.gates[1].TimeTables[0] = breaks.data();
    box.gates[1].TimeTableCount[0] = 3;
    GateFlow.SimTime = 2.0;
    ApplyGatePressureBC();
    EXPECT_FLOAT_EQ(GateFlow.GateTimeStepCap, 0.4f);
    EXPECT_EQ(gEvaluations, 1);
}

// The sensor value is the reference plus the stored temperature: -273 + 900 = 627.
TEST(GateInflow, ConditionSeesTheBaseSensorsAbsoluteTemperature) {
    GateBox box(0);
    box.gates[1].SensorNode = box.Node(3, 2, 2);
    box.temp[box.Node(3, 2, 2)] = 900.0f;
    GateReferenceTemperature = -273.0f;
    ApplyGatePressureBC();
    EXPECT_FLOAT_EQ(gSensor, 627.0f);
}

TEST(GateInflow, UnfilledConditionHookEndsTheRun) {
    GateBox box(0);
    // Has to follow the box, whose constructor installs the hook.
    GateConditionHook = nullptr;
    try {
        ApplyGatePressureBC();
        FAIL();
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "EvaluateGateInflow is not available in this build.");
    }
}

}  // namespace
