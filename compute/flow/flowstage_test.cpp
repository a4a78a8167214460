/*
 * Runs CalFlow on a small half-filled box whose momentum hooks are replaced by simple functions,
 * so that a test decides which passes are too fast. Each hook first saves the fields as the pass
 * found them, then speeds up one cell; a rejected pass shows as another snapshot, which must match
 * the first bit for bit. The hooks are plain function pointers and reach the box and the pass
 * settings through file-level variables, which a test sets before it calls CalFlow. The remaining
 * tests cover absent hooks, face interpolation and effective viscosity.
 */
#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

// A half-filled box with a pressure gate run's flag: no full cell, so the pressure stage leaves
// the velocities as the momentum stage gave them and the Courant check decides.
struct PassBox : StageBox {
    // The modulo patterns give neighbouring nodes different values, so a restore that mixes up
    // cells or fields shows in the bit comparison. Density and viscosity are set for every node,
    // the flow fields only where the entity is 1.
    PassBox() : StageBox(4, 3, 3, 0.5f) {
        for (int n = 1; n <= ngrid; ++n) {
            dens[n] = 7.0f;
            visc[n] = 0.01f;
            if (entityOfNode[n] != 1) continue;
            F[n] = fold[n] = 0.5f;
            P[n] = 10.0f + float(n % 7);
            U[n] = 0.1f * float(n % 5);
            V[n] = -0.2f * float(n % 3);
            W[n] = 0.05f * float(n % 4);
            uc[n] = 0.3f * float(n % 2);
            vc[n] = -0.1f;
            wc[n] = 0.2f * float(n % 3);
        }
        // The lists are built from the states and fractions, so this has to follow the loop above.
        RebuildLists();
        PetaCal();
        FlowSet.TimeStep = 0.01f;
        FlowStage.GatePressureFlag = 1;
        FlowSet.SolvingScheme = 1;
    }
};

// Set to the test's local box, so it is valid only while that box lives.
PassBox* gBox = nullptr;
// One snapshot per pass; its size is also the number of the current pass, starting at 1.
std::vector<std::vector<std::vector<float>>> gPassStarts;
int gFastPasses = 0;  // passes that push melt four cells in one step

void RecordPass() {
    gPassStarts.push_back(gBox->Snapshot());
}
// The hook is called for each component, but only component 1 records, which keeps one snapshot
// per pass. Recording comes before the velocity change, so the snapshot holds the untouched start
// of the pass.
void MomentumCellCentred(int component, float* velocity, float*) {
    if (component == 1) RecordPass();
    const int c = gBox->Cell(2, 3, 3);
    // Dividing by the current step fixes the travel at 20 length units: at a step of 0.01 the
    // added speed is 2000. A retry with a shorter step is therefore just as fast per step, and
    // gFastPasses decides when it stops.
    if (component == 1) velocity[c] += int(gPassStarts.size()) <= gFastPasses ? 20.0f / FlowSet.TimeStep : 1.0f;
}
void MomentumStaggered() {
    // Cells count from 1, so a full copy takes NCELL + 1 entries.
    const int32_t n1 = FieldSizes.NCELL + 1;
    std::copy(VelocityU, VelocityU + n1, VelocityUOld);
    std::copy(VelocityV, VelocityV + n1, VelocityVOld);
    std::copy(VelocityW, VelocityW + n1, VelocityWOld);
    RecordPass();
    VelocityU[gBox->Cell(2, 3, 3)] += int(gPassStarts.size()) <= gFastPasses ? 20.0f / FlowSet.TimeStep : 1.0f;
}

TEST(FlowStage, RejectedStageRestoresEveryFieldBitForBit) {
    for (int cellCentred : {1, 0}) {
        SCOPED_TRACE(cellCentred);
        PassBox box;
        gBox = &box;
        gPassStarts.clear();
        gFastPasses = 2;
        FlowSet.CellCenteredSolver = cellCentred;
        FlowHooks.CalPhi = &MomentumCellCentred;
        FlowHooks.PredictMomentumLaminar = &MomentumStaggered;
        CalFlow();
        ASSERT_EQ(gPassStarts.size(), 3u);
        EXPECT_EQ(FlowStage.FlowRepeatCount, 2);
        // Two rejections must leave the step below 0.01 * 0.49 = 0.0049.
        EXPECT_LT(FlowSet.TimeStep, 0.01f * 0.7f * 0.7f);
        for (size_t pass = 1; pass < gPassStarts.size(); ++pass)
            for (size_t f = 0; f < gPassStarts[0].size(); ++f)
                EXPECT_TRUE(StageBox::SameBits(gPassStarts[pass][f], gPassStarts[0][f])) << "pass " << pass << " field " << f;
    }
}

std::vector<std::string> gLog;
void RecordLog(const char* line) { gLog.emplace_back(line); }

TEST(FlowStage, RepetitionEndsTheRunAtItsLimits) {
    struct Case {
        float minimumStep;
        int expectRepeats;
        const char* text;
    };
    // The first floor is out of reach, so the repeat count ends the run; the second lies just
    // under the starting step of 0.01, so the first cut already passes it.
    for (Case cs : {Case{1e-30f, 21, "rejected 21 times in one step"}, Case{0.009f, 1, "below the minimum"}}) {
        PassBox box;
        gBox = &box;
        gPassStarts.clear();
        gLog.clear();
        // More fast passes than the repeat limit allows, so only the limits can end the loop.
        gFastPasses = 1000;
        FlowStage.MinimumTimeStep = cs.minimumStep;
        FlowHooks.CalPhi = &MomentumCellCentred;
        FlowHooks.RunLog = &RecordLog;
        FlowSet.CellCenteredSolver = 1;
        try {
            CalFlow();
            ADD_FAILURE() << "the stage repeated without end";
        } catch (const RunFault& e) {
            EXPECT_NE(std::string(e.what()).find(cs.text), std::string::npos) << e.what();
        }
        EXPECT_EQ(FlowStage.FlowRepeatCount, cs.expectRepeats);
        ASSERT_EQ(gLog.size(), 1u);
        EXPECT_NE(gLog[0].find(cs.text), std::string::npos);
    }
}

// StageBox clears the hooks in its constructor and this test installs none, so each solver path
// must name the one it lacks.
TEST(FlowStage, MissingMomentumStageEndsTheRun) {
    for (int cellCentred : {1, 0}) {
        PassBox box;
        FlowSet.CellCenteredSolver = cellCentred;
        try {
            CalFlow();
            ADD_FAILURE();
        } catch (const RunFault& e) {
            EXPECT_STREQ(e.what(), cellCentred ? "CalPhi is not available in this build."
                                               : "PredictMomentumLaminar is not available in this build.");
        }
    }
}

TEST(FlowStage, FaceVelocitiesInterpolatedBetweenCellCentres) {
    StageBox box(4, 3, 3, 1.0f);
    for (int i = 1; i <= box.imax; ++i) box.dx[i] = 0.5f + 0.25f * float(i);
    for (int n = 1; n <= box.ngrid; ++n) {
        box.uc[n] = float(n % 9);
        box.vc[n] = float(n % 5);
        box.wc[n] = float(n % 4);
        // The marker -99 shows which faces the interpolation left alone.
        box.U[n] = box.V[n] = box.W[n] = -99.0f;
    }
    box.Close(3, 3, 3);
    box.ax[box.Cell(2, 2, 2)] = 1e-6f;  // blocked face keeps its velocity
    box.RebuildLists();
    InterpolateFaceVelocities();
    const int P = box.Cell(3, 2, 3), E = box.Cell(4, 2, 3);
    // Each centre is weighted by the other cell's width: with widths 1.25 and 1.5 the left centre
    // gets 1.5 / 2.75, as it lies nearer the face.
    EXPECT_FLOAT_EQ(box.U[P], (box.uc[P] * box.dx[4] + box.uc[E] * box.dx[3]) / (box.dx[3] + box.dx[4]));
    EXPECT_EQ(box.U[box.Cell(2, 3, 3)], -99.0f);  // +x neighbour closed
    EXPECT_EQ(box.U[box.Cell(5, 2, 3)], -99.0f);  // last interior layer
    EXPECT_EQ(box.U[box.Cell(2, 2, 2)], -99.0f);  // area fraction at most 1e-6
    EXPECT_FLOAT_EQ(box.V[box.Cell(2, 2, 2)], 0.5f * (box.vc[box.Cell(2, 2, 2)] + box.vc[box.Cell(2, 3, 2)]));
    EXPECT_EQ(box.W[box.Cell(3, 3, 2)], -99.0f);  // +z neighbour closed
}

TEST(FlowStage, EffectiveViscosityWithTurbulenceClosesClosedCells) {
    PassBox box;
    gBox = &box;
    gPassStarts.clear();
    gFastPasses = 0;
    FlowSet.CellCenteredSolver = 1;
    FlowHooks.CalPhi = &MomentumCellCentred;
    FlowStage.TurbulenceOn = 1;
    // Closed cells get turbulent viscosity too, so the zero expected below comes from the closing
    // and not from a zero input.
    for (float& t : box.turbVisc) t = 0.5f;
    CalFlow();
    // EffectiveViscosity is bound to the same array as HeatContent, hence the read from heat; 0.01
    // + 0.5 = 0.51.
    EXPECT_FLOAT_EQ(box.heat[box.Cell(2, 2, 2)], 0.51f);
    EXPECT_EQ(box.heat[box.Cell(1, 2, 2)], 0.0f);
}

}  // namespace
