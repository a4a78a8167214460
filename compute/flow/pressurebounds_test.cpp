#include "compute/flow/flow.h"
#include "compute/flow/flowbox_test.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tn::compute;
using tn::compute::testkit::FlowBox;

namespace {

TEST(PressureBounds, SymmetryFaceRemovesTheCoefficientExceptAtGatePositions) {
    FlowBox box(3, 3, 3);
    FlowSet.FaceSymmetry[0] = 1;  // x-min
    box.UnitCoefficients();
    box.fcXm[3 + box.jmax * (3 - 1)] = 4;  // a gate at (j,k) = (3,3)
    for (size_t n = 0; n < box.P.size(); ++n) box.P[n] = float(n);
    const auto p0 = box.P;
    SetPressureCoefficients();
    SetGhostPressures();
    for (int k = 1; k <= box.kmax; ++k)
        for (int j = 1; j <= box.jmax; ++j) {
            SCOPED_TRACE(testing::Message() << j << "," << k);
            const int c = box.Cell(2, j, k), g = box.Cell(1, j, k);
            const bool gate = j == 3 && k == 3;
            EXPECT_EQ(box.coefWest[c], gate ? 1.0f : 0.0f);
            EXPECT_EQ(box.coefCentre[c], gate ? 6.0f : 5.0f);
            EXPECT_EQ(box.coefEast[c], 1.0f);
            EXPECT_EQ(box.P[g], gate ? p0[g] : p0[c]);
        }
    EXPECT_EQ(box.coefEast[box.Cell(4, 3, 3)], 1.0f);  // x-max is not a symmetry face
}

TEST(PressureBounds, OnlyTheTreatedOutletGetsZeroGradient) {
    // Outlets on x-max: 1 exposed to air at (y,z) interior 1..1, 2 and 3 continuous at 2..2
    // and 3..3 (in interior numbers; the z range is 1..3).
    std::vector<std::vector<float>> records = {{}, {0, 2, 1, 1, 1, 3}, {0, 2, 2, 1, 2, 3}, {0, 2, 3, 1, 3, 3}};
    std::vector<float*> recPtr = {nullptr, records[1].data(), records[2].data(), records[3].data()};
    std::vector<int32_t> types = {0, 1, 0, 0};
    for (int filled : {0, 1}) {
        SCOPED_TRACE(filled);
        FlowBox box(3, 3, 3);
        OutletRecord = recPtr.data();
        OutletType = types.data();
        FlowSet.OutletCount = 3;
        FlowSet.Filled = filled;
        box.UnitCoefficients();
        for (int j = 2; j <= 4; ++j)
            for (int k = 2; k <= 4; ++k)
                if (k != 4) box.OpenGhost(5, j, k, 3);  // the top row of ghosts stays closed
        for (size_t n = 0; n < box.P.size(); ++n) box.P[n] = float(n);
        const auto p0 = box.P;
        SetPressureCoefficients();
        SetGhostPressures();
        const int treatedJ = filled ? 2 : 3;
        for (int j = 2; j <= 4; ++j)
            for (int k = 2; k <= 4; ++k) {
                SCOPED_TRACE(testing::Message() << j << "," << k);
                const int c = box.Cell(4, j, k), g = box.Cell(5, j, k);
                const bool treated = j == treatedJ && k != 4;
                EXPECT_EQ(box.coefEast[c], treated ? 0.0f : 1.0f);
                EXPECT_EQ(box.coefCentre[c], treated ? 5.0f : 6.0f);
                EXPECT_EQ(box.P[g], treated ? p0[c] : p0[g]);
            }
    }
}

TEST(PressureBounds, MovingPistonSetsTheMassSourceOfItsCells) {
    // A piston pushing in +z from the z-min face: one column at (3,3), its face in the cell of
    // index 2. Outflow along z 2 /s, transverse 3 /s.
    struct Case {
        int moving;
        float travel;
        float expected;
    };
    const float rho = 2.5f, dt = 0.01f;
    const Case cases[] = {
        {0, 0.0f, 42.0f},                                  // not moving: assembled source kept
        {1, 0.0f, -(3.0f + 2.0f) * rho / (dt + 1e-10f)},   // just entered: full transverse flow
        {1, 0.9f, -(3.0f * 0.1f + 2.0f) * rho / (dt + 1e-10f)},
    };
    for (const auto& tc : cases) {
        FlowBox box(3, 3, 3);
        std::vector<int32_t> base = {0, box.Node(3, 3, 1)}, index = {0, 2};
        std::vector<float> travel = {0, tc.travel}, width(box.kmax + 1, 1.0f);
        Piston.PlungerCount = 1;
        Piston.Moving = tc.moving;
        Piston.FaceDirection = 5;
        Piston.ColumnCount = 1;
        Piston.ColumnBase = base.data();
        Piston.ColumnIndex = index.data();
        Piston.ColumnTravel = travel.data();
        Piston.CellWidth = width.data();
        FlowSet.TimeStep = dt;
        const int P = box.Cell(3, 3, 2);
        ASSERT_EQ(P, box.gridToCell[box.Node(3, 3, 1) + box.imax * box.jmax]);
        box.dens[box.Node(3, 3, 2)] = rho;
        box.coefSource[P] = 42.0f;
        box.W[P] = 2.0f;                              // z outflow 2
        box.U[P] = 1.0f, box.U[box.Cell(2, 3, 2)] = -1.0f;  // x outflow 2
        box.V[P] = 1.5f, box.V[box.Cell(3, 2, 2)] = 0.5f;   // y outflow 1
        SetPressureCoefficients();
        EXPECT_FLOAT_EQ(box.coefSource[P], tc.expected);
    }
}

}  // namespace
