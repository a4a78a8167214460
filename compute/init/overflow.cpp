// Outlet boundary values, and the pressure of each empty region that touches pressure outlets.
#include "compute/init/outletnodes.h"
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

namespace tn::compute {

float OutletPressure(const ProcessStepState& s, const OutletRecord& o) {
    const PropertyTable& t = o.Pressure;
    if (t.count == 1) return t.y[1];
    float x;
    switch (t.dependency) {
    case 0: x = static_cast<float>(s.SimTime); break;
    case 1: x = s.FillingRate; break;
    case 2: x = s.SolidificationRate; break;
    case 6: x = s.PistonStroke; break;
    default: x = static_cast<float>(s.SimTime); break; // other kinds do not occur: time
    }
    return LookupScanUpperValue(t, x);
}


int32_t FloodVoidRegion(int32_t startNode, int32_t* count, int32_t* nodeList, int32_t* marks, int32_t* outletFlags) {
    const ProcessStepState& s = Proc;
    for (int32_t m = 0; m <= s.NCELL; ++m) nodeList[m] = 0;
    int32_t listed = 1;
    nodeList[1] = startNode;
    marks[s.GridToCell[startNode]] = 1;
    int32_t levelStart = 1, levelEnd = 1;
    const int32_t offsets[6] = {1, -1, s.IMAX, -s.IMAX, s.IJMAX, -s.IJMAX};
    while (levelStart <= levelEnd) {
        for (int32_t m = levelStart; m <= levelEnd; ++m) {
            const int32_t n = nodeList[m];
            for (int d = 0; d < 6; ++d) {
                const int32_t nb = n + offsets[d];
                if (nb < 1 || nb > s.NGRID) continue;
                const int32_t c = s.GridToCell[nb];
                if (c <= 0) continue;
                if (s.CellState[c] == 3 && marks[c] > 0) {
                    if (marks[c] <= s.OutletCount) outletFlags[marks[c]] = 1;
                } else if (s.CellState[c] == 1 && marks[c] == 0) {
                    marks[c] = 1;
                    nodeList[++listed] = nb;
                }
            }
        }
        levelStart = levelEnd + 1;
        levelEnd = listed;
    }
    *count = listed;
    return listed;
}

void UpdateOverflowCells() {
    ProcessStepState& s = Proc;
    const int32_t nout = s.OutletCount;
    if (s.PressureOutletPresent == 1) {
        for (int32_t c = 0; c <= s.NCELL; ++c) WorkIndexList[c] = -1;
        for (int32_t m = 1; m <= s.CastCellCount; ++m) {
            const int32_t c =
                s.GridToCell[s.OpenCastI[m] + s.IMAX * (s.OpenCastJ[m] - 1) + s.IJMAX * (s.OpenCastK[m] - 1)];
            if (FluidFraction[c] < s.FFull) WorkIndexList[c] = 0;
        }
    }
    for (int32_t o = 1; o <= nout; ++o) {
        const OutletRecord& rec = s.Outlets[o];
        switch (rec.Type) {
        case 0:
            ForOutletNodes(s, rec, [&](int32_t n, int32_t inner) {
                const int32_t c = s.GridToCell[n];
                if (c > 0 && s.CellState[c] > 0) Pressure[c] = Pressure[s.GridToCell[inner]];
            });
            break;
        case 1:
            ForOutletNodes(s, rec, [&](int32_t n, int32_t) {
                const int32_t c = s.GridToCell[n];
                if (c > 0 && s.CellState[c] > 0) Pressure[c] = s.VoidPressure;
            });
            break;
        case 2: {
            const float p = OutletPressure(s, rec);
            OutletFloat[o] = p;
            ForOutletNodes(s, rec, [&](int32_t n, int32_t) {
                const int32_t c = s.GridToCell[n];
                if (c > 0 && s.CellState[c] > 0) {
                    Pressure[c] = p - s.AmbientPressure;
                    WorkIndexList[c] = o;
                }
            });
            break;
        }
        default: break;
        }
    }
    if (s.PressureOutletPresent != 1) return;
    for (int32_t o = 1; o <= nout; ++o) {
        if (s.Outlets[o].Type != 2) continue;
        ForOutletNodes(s, s.Outlets[o], [&](int32_t n, int32_t inner) {
            const int32_t c = s.GridToCell[n];
            const int32_t ci = s.GridToCell[inner];
            if (c <= 0 || ci <= 0 || s.CellState[c] <= 0) return;
            if (s.CellState[ci] != 1 || WorkIndexList[ci] != 0) return;
            for (int32_t q = 1; q <= nout; ++q) OutletInt[q] = 0;
            OutletInt[o] = 1;
            int32_t count = 0;
            FloodVoidRegion(inner, &count, CellTag, WorkIndexList, OutletInt);
            int f = 0;
            float h = 0.0f;
            for (int32_t q = 1; q <= nout; ++q) {
                if (OutletInt[q] == 1) {
                    ++f;
                    h += OutletFloat[q] - s.AmbientPressure;
                }
            }
            const float gauge = h / static_cast<float>(f);
            for (int32_t m = 1; m <= count; ++m) Pressure[s.GridToCell[CellTag[m]]] = gauge;
        });
    }
}

} // namespace tn::compute
