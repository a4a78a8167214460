// The boundary nodes of an outlet and the absolute pressure of a pressure outlet, shared by the
// overflow and back-pressure steps.
#pragma once

#include "compute/state/processfields.h"

namespace tn::compute {

// Calls fn(boundaryNode, innerNode) for every node of the outlet's rectangle on its face.
template <class Fn> void ForOutletNodes(const ProcessStepState& s, const OutletRecord& o, Fn&& fn) {
    const int dir = o.Extent[1];
    const int a0 = o.Extent[2] + 1, a1 = o.Extent[4] + 1; // first range
    const int b0 = o.Extent[3] + 1, b1 = o.Extent[5] + 1; // second range
    if (a1 < a0 || b1 < b0) return;
    auto node = [&](int i, int j, int k) { return i + s.IMAX * (j - 1) + s.IJMAX * (k - 1); };
    for (int b = b0; b <= b1; ++b) {
        for (int a = a0; a <= a1; ++a) {
            int i = 0, j = 0, k = 0, step = 0;
            switch (dir) {
            case 1: i = 1, j = a, k = b, step = 1; break;
            case 2: i = s.IMAX, j = a, k = b, step = -1; break;
            case 3: i = a, j = 1, k = b, step = s.IMAX; break;
            case 4: i = a, j = s.JMAX, k = b, step = -s.IMAX; break;
            case 5: i = a, j = b, k = 1, step = s.IJMAX; break;
            case 6: i = a, j = b, k = s.KMAX, step = -s.IJMAX; break;
            default: return;
            }
            if (i < 1 || i > s.IMAX || j < 1 || j > s.JMAX || k < 1 || k > s.KMAX) continue;
            const int32_t n = node(i, j, k);
            fn(n, n + step);
        }
    }
}

// The absolute pressure of a type-2 outlet now: one point gives its value, otherwise the scan
// b(i-1) < x <= b(i) over time (0), filling (1), solidification (2) or piston stroke (6).
float OutletPressure(const ProcessStepState& s, const OutletRecord& o);

} // namespace tn::compute
