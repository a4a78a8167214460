// Cell states from attached solid regions and the end of filling: a solid region leaves the
// flow only when it touches the mould or a core; after filling in run mode 3 emptied and
// enclosed cells close, and the entities listed for removal are taken out of the flow.
//
// The enclosure pass reads the states as they were before it, so its result does not depend
// on the number of threads. The removal runs once per filling: repeating it on every call
// would chill the removed nodes and write their fill events in every step.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

namespace {

inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}
inline int32_t ListNode(int32_t l) { return NodeOf(CastCellListI[l], CastCellListJ[l], CastCellListK[l]); }

std::vector<int16_t> gStateCopy;

// Zero velocities of a closed cell: its own three faces and, for an interior cell, the faces it
// shares with its -x, -y and -z neighbours.
void ClearClosedVelocities(int32_t n, bool lowerFaces) {
    const int32_t c = GridToCell[n];
    if (FlowSet.CellCenteredSolver == 1) CellCenterU[c] = CellCenterV[c] = CellCenterW[c] = 0.0f;
    VelocityU[c] = VelocityV[c] = VelocityW[c] = 0.0f;
    if (!lowerFaces) return;
    VelocityU[GridToCell[n - 1]] = 0.0f;
    VelocityV[GridToCell[n - FieldSizes.IMAX]] = 0.0f;
    VelocityW[GridToCell[n - FieldSizes.IJMAX]] = 0.0f;
}

void AppendOpen(int32_t l, int32_t& count) {
    ++count;
    CastCellI[count] = CastCellListI[l];
    CastCellJ[count] = CastCellListJ[l];
    CastCellK[count] = CastCellListK[l];
}

void RemoveEntities() {
    const int32_t ncell = FieldSizes.NCELL;
    for (int32_t c = 0; c <= ncell; ++c) FluidFractionSaved[c] = FluidFraction[c];
    const float air = Betan.AirInitialTemperature - FlowFilling.ReferenceTemperature;
    for (int r = 1; r <= Betan.RemovedEntityCount; ++r) {
        const int e = Betan.RemovedEntities[r];
        const int32_t count = Betan.EntityNodeCount[e];
        if (count <= 0) continue;
        const int32_t* nodes = Betan.EntityNodes[e];
        if (EntityType[e] != 3)
            for (int32_t l = 1; l <= count; ++l) {
                const int32_t n = nodes[l], c = GridToCell[n];
                FluidFractionOld[c] = FluidFraction[c] = 0.0f;
                if (FlowFilling.WetFlag) FlowFilling.WetFlag[c] = 0;
                SolidFraction[c] = 0.0f;
                Temperature[n] = air;
            }
        for (int32_t l = 1; l <= count; ++l) {
            const int32_t n = nodes[l];
            CellState[GridToCell[n]] = -1;
            VelocityU[GridToCell[n]] = VelocityV[GridToCell[n]] = VelocityW[GridToCell[n]] = 0.0f;
            VelocityU[GridToCell[n - 1]] = 0.0f;
            VelocityV[GridToCell[n - FieldSizes.IMAX]] = 0.0f;
            VelocityW[GridToCell[n - FieldSizes.IJMAX]] = 0.0f;
        }
    }
    for (int g = 1; g <= Betan.GateEntityCount; ++g) Betan.GateEntityState[g] = 1;
    if (!FlowHooks.write_filling_event) throw RunFault("write_filling_event is not available in this build.");
    FlowHooks.write_filling_event(FluidFractionSaved, FluidFraction);
}

}  // namespace

void SetBetanCavity() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX, ncell = FieldSizes.NCELL;
    const int32_t im1 = imax - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    const int32_t ncast = FlowLists.NCASTCELL;
    const float fe = EmptyFractionLimit;
    const float threshold = FlowSet.Filled == 1 ? fe : FullFractionLimit;
    const float critical = FlowStage.CriticalSolidFraction;
    const float* F = FluidFraction;

    // 1, 2. Solid cells holding melt.
    for (int32_t c = 0; c <= ncell; ++c) CellTag[c] = 0;
#pragma omp parallel for schedule(static) if (RunParallel(ncast))
    for (int32_t l = 1; l <= ncast; ++l) {
        const int32_t c = GridToCell[ListNode(l)];
        if (SolidFraction[c] >= critical && F[c] >= fe) CellTag[c] = -1;
    }

    // 3. Regions that touch the mould or a core, labelled in list order.
    int32_t label = 0;
    const int32_t step[6] = {1, -1, imax, -imax, ijmax, -ijmax};
    for (int32_t l = 1; l <= ncast; ++l) {
        const int32_t n = ListNode(l), c = GridToCell[n];
        if (CellTag[c] >= 0) continue;
        bool seed = false;
        for (int32_t s : step) {
            const int32_t m = EntityMaterial[EntityOfNode[n + s]];
            seed = seed || (m != 0 && m != 1);
        }
        if (!seed) continue;
        CellTag[c] = ++label;
        int32_t head = 1, tail = 1;
        WorkIndexList[1] = n;
        while (head <= tail) {
            const int32_t m = WorkIndexList[head++];
            for (int32_t s : step) {
                const int32_t q = GridToCell[m + s];
                if (q == 0 || CellTag[q] >= 0) continue;
                CellTag[q] = label;
                WorkIndexList[++tail] = m + s;
            }
        }
    }

    // 4. States.
#pragma omp parallel for schedule(static) if (RunParallel(ncast))
    for (int32_t l = 1; l <= ncast; ++l) {
        const int32_t n = ListNode(l), c = GridToCell[n];
        const int e = EntityOfNode[n];
        if (EntityMaterial[e] != 1) continue;
        CellState[c] = 1;
        if (F[c] >= threshold && SolidFraction[c] >= critical && CellTag[c] > 0) {
            CellState[c] = -2;
            Pressure[c] = 0.0f;
        }
        if (EntityType[e] == 16) CellState[c] = -4;
    }

    // 5, 6. Closed stoppers and closed cut cells.
    for (int s = 1; s <= Betan.StopperCount; ++s) {
        if (Betan.StopperOpen[s] != 0) continue;
        const int e = Betan.StopperEntity[s];
        for (int32_t l = 1; l <= Betan.EntityNodeCount[e]; ++l) CellState[GridToCell[Betan.EntityNodes[e][l]]] = -3;
    }
    if (Betan.RealFlowOn == 1)
        for (int32_t l = 1; l <= Betan.ClosedCutCellCount; ++l) CellState[GridToCell[Betan.ClosedCutCells[l]]] = -1;

    // 7. End of filling in run mode 3.
    if (FlowSet.Filled == 1 && FlowSet.AnalysisRunMode == 3) {
        gStateCopy.resize(static_cast<size_t>(ncell) + 1);
        int16_t* before = gStateCopy.data();
        for (int32_t c = 0; c <= ncell; ++c) before[c] = CellState[c];
#pragma omp parallel for schedule(static) if (RunParallel(ncast))
        for (int32_t l = 1; l <= ncast; ++l) {
            const int i = CastCellListI[l], j = CastCellListJ[l], k = CastCellListK[l];
            const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
            if (F[c] < fe) {
                CellState[c] = -1;
                continue;
            }
            const int32_t W = GridToCell[n - 1], E = GridToCell[n + 1], S = GridToCell[n - imax],
                          N = GridToCell[n + imax], B = GridToCell[n - ijmax], T = GridToCell[n + ijmax];
            const bool closed = (i == 2 || AreaFractionX[W] < 1.0e-6f || before[W] < 0) &&
                                (i == im1 || AreaFractionX[c] < 1.0e-6f || before[E] < 0) &&
                                (j == 2 || AreaFractionY[S] < 1.0e-6f || before[S] < 0) &&
                                (j == jm1 || AreaFractionY[c] < 1.0e-6f || before[N] < 0) &&
                                (k == 2 || AreaFractionZ[B] < 1.0e-6f || before[B] < 0) &&
                                (k == km1 || AreaFractionZ[c] < 1.0e-6f || before[T] < 0);
            if (closed) CellState[c] = -2;
        }
        if (Betan.RemovedEntitiesPresent == 1 && Betan.RemovalDone == 0) {
            RemoveEntities();
            Betan.RemovalDone = 1;
        }
    }

    // 8, 9. Open cells: the interior cast cells, then the open minimum-face ghost nodes.
    int32_t count = 0;
    const int32_t last = Betan.NCASTCELLMIN > ncast ? Betan.NCASTCELLMIN : ncast;
    for (int32_t l = 1; l <= last; ++l) {
        if (l == ncast + 1) FlowLists.CastCellCount = count;
        const int32_t n = ListNode(l), c = GridToCell[n];
        if (CellState[c] >= 0) {
            AppendOpen(l, count);
            continue;
        }
        const int e = EntityOfNode[n];
        if (EntityType[e] == 16 || e == FlowSet.PlungerEntity) continue;
        ClearClosedVelocities(n, l <= ncast);
    }
    if (last == ncast) FlowLists.CastCellCount = count;
    Betan.CastListCount = count;
}

}  // namespace tn::compute
