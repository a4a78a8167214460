// The misrun check: once the filled fraction has passed the minimum filling rate, looks for a
// frozen front (no liquid partially filled cast cell left) and for sealed regions (no liquid
// region fed by an inlet can still reach an empty open cell). The filling stage turns a raised
// flag into the end of filling with its misrun type.
//
// A misrun is a cavity that stops filling: both checks look only while some cast cell of the
// cavity is still unfilled, and a region that holds a liquid partially filled cell still has its
// front to fill. Without these two rules every normal end of filling (the last cells partly
// filled, none empty) would read as a sealed region.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

namespace tn::compute {

using namespace secondary;

void UpdateMisrun() {
    MisrunState& ms = MisrunCheck;
    const float minimum = ms.Settings->MinFillingRate;
    if (!(Sec.FillingRate > minimum)) return;
    const CellListView& cl = Sec.CastCellList;
    const float gs = Sec.GravityCriticalFs;
    const float* F = Sec.FluidFraction;
    const float* S = Sec.SolidFraction;
    // 1. A cavity with no unfilled cell has filled: nothing can misrun.
    const double unfilled = BlockSum(1, cl.Count, true, [&](int32_t q) {
        const int32_t n = ListNode(cl, q);
        const int32_t e = Sec.EntityOfNode[n];
        const int32_t type = Sec.EntityType[e];
        if (Sec.EntityMaterial[e] != 1 || type == 5 || type == 16 || Sec.CellState[Sec.GridToCell[n]] < 0) return 0.0;
        return F[Sec.GridToCell[n]] < kFull ? 1.0 : 0.0;
    });
    if (unfilled == 0.0) return;
    // 2. The front.
    if (*ms.frontFrozen == 0) {
        const double partial = BlockSum(1, cl.Count, true, [&](int32_t q) {
            const int32_t c = Sec.GridToCell[ListNode(cl, q)];
            return F[c] >= kWet && F[c] < kFull && S[c] < gs ? 1.0 : 0.0;
        });
        if (partial == 0.0) *ms.frontFrozen = 1;
    }
    if (*ms.regionsSealed == 1) return;
    // 4. Candidates: liquid melt of the cast alloy, without basin and gate entities, and
    // stoppers only while they are open.
    SecWork.EnsureCells(Sec.NCELL);
    int32_t* label = SecWork.CellWorkInt.data();
    std::fill(label, label + Slots(Sec.NCELL), 0);
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t n = ListNode(cl, q);
        const int32_t c = Sec.GridToCell[n];
        const int32_t e = Sec.EntityOfNode[n];
        const int32_t type = Sec.EntityType[e];
        if (Sec.EntityMaterial[e] != 1 || F[c] < kWet || !(S[c] < gs)) continue;
        if (type == 5 || type == 16 || (type == 13 && Sec.CellState[c] < 0)) continue;
        label[c] = -1;
    }
    // 5. Regions, numbered in list order.
    int32_t* queue = SecWork.CellWorkInt2.data();
    const int32_t step[6] = {1, -1, Sec.IMAX, -Sec.IMAX, Sec.IJMAX, -Sec.IJMAX};
    int32_t regions = 0;
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t start = ListNode(cl, q);
        if (label[Sec.GridToCell[start]] != -1) continue;
        const int32_t r = ++regions;
        label[Sec.GridToCell[start]] = r;
        int32_t head = 0, tail = 0;
        queue[tail++] = start;
        while (head < tail) {
            const int32_t n = queue[head++];
            for (int d = 0; d < 6; ++d) {
                const int32_t nb = n + step[d];
                const int32_t c = Sec.GridToCell[nb];
                if (label[c] != -1) continue;
                label[c] = r;
                queue[tail++] = nb;
            }
        }
    }
    // 6. Which regions touch an inlet and which still reach an empty open cell.
    std::vector<int32_t> touchesInlet(Slots(regions), 0), isSealed(Slots(regions), 1);
    const float* area[3] = {Sec.OpenAreaX, Sec.OpenAreaY, Sec.OpenAreaZ};
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t n = ListNode(cl, q);
        const int32_t c = Sec.GridToCell[n];
        const int32_t r = label[c];
        if (r <= 0) continue;
        // Its own liquid front still fills.
        if (F[c] < kFull) isSealed[r] = 0;
        for (int d = 0; d < 6; ++d) {
            const int32_t nb = n + step[d];
            const int32_t e = Sec.GridToCell[nb];
            const int state = Sec.CellState[e];
            if (state == 4 || state == -4 || state == -5 || MaterialOfNode(nb) == 5) touchesInlet[r] = 1;
            // The open fraction of the shared face: c's own for its + faces, e's for its − faces.
            const float open = (d % 2 == 0) ? area[d / 2][c] : area[d / 2][e];
            if (state > 0 && open > kOpenFace && F[e] < kWet) isSealed[r] = 0;
        }
    }
    bool open = false;
    for (int32_t r = 1; r <= regions; ++r)
        if (touchesInlet[r] == 1 && isSealed[r] == 0) open = true;
    if (!open && Sec.FillingRate > minimum) *ms.regionsSealed = 1;
}

} // namespace tn::compute
