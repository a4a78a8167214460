// Fast-flow set-up: the jet lines in front of every inflow face, left alone by the fast fill.
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <cstddef>

namespace tn::compute {

namespace {

// Marks the cast nodes from `node` onwards along `axis` (0 x, 1 y, 2 z) in direction `dir`
// until a node that is not cast or the last interior index.
void MarkRun(const ProcessStepState& s, int i, int j, int k, int axis, int dir) {
    const int stride[3] = {1, s.IMAX, s.IJMAX};
    const int last[3] = {s.IMAX - 1, s.JMAX - 1, s.KMAX - 1};
    int idx[3] = {i, j, k};
    // Nodes count from 1: with IMAX = 10 and IJMAX = 80, (3, 4, 2) is 3 + 30 + 80 = 113, and one
    // step in +y gives 123.
    int32_t n = i + s.IMAX * (j - 1) + s.IJMAX * (k - 1);
    for (;;) {
        const int next = idx[axis] + dir;
        if (next < 2 || next > last[axis]) return;
        idx[axis] = next;
        n += dir * stride[axis];
        if (s.EntityMaterial[s.EntityOfNode[n]] != 1) return;
        JetLineMark[s.GridToCell[n]] = 1;
    }
}

} // namespace

void InitFastFlow() {
    ProcessStepState& s = Proc;
    for (int32_t c = 0; c <= s.NCELL; ++c) JetLineMark[c] = JetLineToggle[c] = 0;
    if (s.FastFlowJetMarking == 1) {
        const int32_t* codes[7] = {nullptr, FaceCodeXMin, FaceCodeXMax, FaceCodeYMin, FaceCodeYMax, FaceCodeZMin, FaceCodeZMax};
        for (std::size_t g = 1; g < s.Gates.size(); ++g) {
            const InflowFace& gate = s.Gates[g];
            // Also keeps the index into codes within its six face arrays.
            if (gate.Face < 1 || gate.Face > 6) continue;
            // Faces come in pairs per axis, the odd one at the low end. Face 4 gives axis 1 and
            // dir -1, so the run goes from the high y face into the grid.
            const int axis = (gate.Face - 1) / 2;
            const bool minFace = (gate.Face % 2) == 1;
            const int dir = minFace ? 1 : -1;
            // The gate bounds are inclusive and one less than the grid indices.
            for (int b = gate.B0 + 1; b <= gate.B1 + 1; ++b) {
                for (int a = gate.A0 + 1; a <= gate.A1 + 1; ++a) {
                    int i, j, k, face;
                    // The cell lies in the first interior layer behind the face; the variable face
                    // is its position in that face's own two-dimensional code array.
                    if (axis == 0) i = minFace ? 2 : s.IMAX - 1, j = a, k = b, face = j + s.JMAX * (k - 1);
                    else if (axis == 1) i = a, j = minFace ? 2 : s.JMAX - 1, k = b, face = i + s.IMAX * (k - 1);
                    else i = a, j = b, k = minFace ? 2 : s.KMAX - 1, face = i + s.IMAX * (j - 1);
                    // Must come before the lookup below, as a gate rectangle reaching past the
                    // grid would index outside the code array.
                    if (i < 1 || i > s.IMAX || j < 1 || j > s.JMAX || k < 1 || k > s.KMAX) continue;
                    if (codes[gate.Face][face] != 4) continue;
                    // MarkRun begins one node further in, so the inflow cell itself is marked
                    // here.
                    JetLineMark[s.GridToCell[i + s.IMAX * (j - 1) + s.IJMAX * (k - 1)]] = 1;
                    MarkRun(s, i, j, k, axis, dir);
                }
            }
        }
        for (const GateEntityInflow& e : s.GateEntities) {
            if (e.Kind < 1 || e.Kind > 6) continue;
            const int axis = (e.Kind - 1) / 2;
            const int dir = (e.Kind % 2) == 1 ? 1 : -1;
            // Kind is decoded like Face above. The listed nodes get no mark from this call, only
            // the cast nodes beyond them.
            for (std::size_t q = 0; q < e.I.size(); ++q) MarkRun(s, e.I[q], e.J[q], e.K[q], axis, dir);
        }
    }
    s.FastFlowState = 0;
    s.FastFlowInterval = s.FastFlowOn == 1 ? 5 : 2147483647;
    s.FastFlowCriticalF = 0.3f;
    // Has to follow both marking loops, since it copies the finished marks.
    for (int32_t c = 0; c <= s.NCELL; ++c) JetLineToggle[c] = JetLineMark[c];
}

} // namespace tn::compute
