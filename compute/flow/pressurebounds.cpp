// Conditions of the pressure equation at symmetry faces, the treated outlet and the piston.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"

#include <cstdint>

namespace tn::compute {

namespace {

struct FaceGeom {
    int axis;       // 0 x, 1 y, 2 z
    int32_t ghost;  // index of the ghost layer on the axis
    int32_t inner;  // index of the first interior cell
    float* coef;    // coefficient towards the face
    int32_t* code;
};

FaceGeom Geometry(int face) {  // face 1..6
    const int axis = (face - 1) / 2;
    const bool upper = face % 2 == 0;
    const int32_t max = axis == 0 ? FieldSizes.IMAX : axis == 1 ? FieldSizes.JMAX : FieldSizes.KMAX;
    float* coefs[6] = {CoefWest, CoefEast, CoefSouth, CoefNorth, CoefBottom, CoefTop};
    int32_t* codes[6] = {FaceCodeXMin, FaceCodeXMax, FaceCodeYMin, FaceCodeYMax, FaceCodeZMin, FaceCodeZMax};
    return {axis, upper ? max : 1, upper ? max - 1 : 2, coefs[face - 1], codes[face - 1]};
}

// Node of position (r, s) of a face (in-plane indices in the order of the face code arrays)
// with index t on the face's axis.
inline int32_t FaceNode(int axis, int32_t r, int32_t s, int32_t t) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    int32_t ijk[3];
    ijk[axis] = t;
    ijk[axis == 0 ? 1 : 0] = r;
    ijk[axis == 2 ? 1 : 2] = s;
    return ijk[0] + imax * (ijk[1] - 1) + ijmax * (ijk[2] - 1);
}

inline int32_t PlaneSize(int axis, int32_t& rmax, int32_t& smax) {
    const int32_t m[3] = {FieldSizes.IMAX, FieldSizes.JMAX, FieldSizes.KMAX};
    rmax = m[axis == 0 ? 1 : 0];
    smax = m[axis == 2 ? 1 : 2];
    return rmax;
}

inline void RemoveCoefficient(float* coef, int32_t c) {
    CoefCentre[c] -= coef[c];
    coef[c] = 0.0f;
}

// The outlet that gets zero gradient: after filling the first, while filling the first
// continuous one; 0 for none.
int TreatedOutlet() {
    const int n = FlowSet.OutletCount;
    if (n < 1 || OutletRecord == nullptr) return 0;
    if (FlowSet.Filled == 1) return 1;
    for (int o = 1; o <= n; ++o)
        if (OutletType[o] == 0) return o;
    return 0;
}

template <class Fn>
void ForOutletPositions(int o, Fn&& fn) {
    const float* rec = OutletRecord[o];
    const int face = static_cast<int>(rec[1]);
    if (face < 1 || face > 6) return;
    const FaceGeom g = Geometry(face);
    const int32_t r0 = static_cast<int32_t>(rec[2]) + 1, r1 = static_cast<int32_t>(rec[4]) + 1;
    const int32_t s0 = static_cast<int32_t>(rec[3]) + 1, s1 = static_cast<int32_t>(rec[5]) + 1;
    for (int32_t s = s0; s <= s1; ++s)
        for (int32_t r = r0; r <= r1; ++r) {
            const int32_t G = GridToCell[FaceNode(g.axis, r, s, g.ghost)];
            if (CellState[G] <= 0) continue;
            fn(g, GridToCell[FaceNode(g.axis, r, s, g.inner)], G);
        }
}

}  // namespace

void SetPressureCoefficients() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    if (Piston.PlungerCount > 0 && Piston.Moving == 1) {
        const int axis = (Piston.FaceDirection - 1) / 2;
        const int32_t stride[3] = {1, imax, ijmax};
        float* vel[3] = {VelocityU, VelocityV, VelocityW};
        float* area[3] = {AreaFractionX, AreaFractionY, AreaFractionZ};
        const float* width[3] = {CellWidthX, CellWidthY, CellWidthZ};
        for (int32_t n = 1; n <= Piston.ColumnCount; ++n) {
            const int32_t index = Piston.ColumnIndex[n];
            const int32_t node = Piston.ColumnBase[n] + stride[axis] * (axis == 0 ? index : index - 1);
            if (EntityMaterial[EntityOfNode[node]] != 1) continue;
            const int32_t P = GridToCell[node];
            const int32_t idx[3] = {(node - 1) % imax + 1, ((node - 1) % ijmax) / imax + 1, (node - 1) / ijmax + 1};
            float out[3];
            for (int a = 0; a < 3; ++a) {
                const int32_t Pm = GridToCell[node - stride[a]];
                out[a] = (area[a][P] * vel[a][P] - area[a][Pm] * vel[a][Pm]) / width[a][idx[a]];
            }
            const float w = Piston.CellWidth[index], t = Piston.ColumnTravel[n];
            const float dt_ = out[(axis + 1) % 3] + out[(axis + 2) % 3];
            CoefSource[P] = -(dt_ * (w - t) / w + out[axis]) * Density[node] / (FlowSet.TimeStep + 1.0e-10f);
        }
    }
    for (int face = 1; face <= 6; ++face) {
        if (FlowSet.FaceSymmetry[face - 1] != 1) continue;
        const FaceGeom g = Geometry(face);
        int32_t rmax, smax;
        PlaneSize(g.axis, rmax, smax);
        for (int32_t s = 1; s <= smax; ++s)
            for (int32_t r = 1; r <= rmax; ++r) {
                if (g.code[r + rmax * (s - 1)] == 4) continue;
                RemoveCoefficient(g.coef, GridToCell[FaceNode(g.axis, r, s, g.inner)]);
            }
    }
    if (const int o = TreatedOutlet())
        ForOutletPositions(o, [](const FaceGeom& g, int32_t inner, int32_t) { RemoveCoefficient(g.coef, inner); });
}

void SetGhostPressures() {
    for (int face = 1; face <= 6; ++face) {
        if (FlowSet.FaceSymmetry[face - 1] != 1) continue;
        const FaceGeom g = Geometry(face);
        int32_t rmax, smax;
        PlaneSize(g.axis, rmax, smax);
        for (int32_t s = 1; s <= smax; ++s)
            for (int32_t r = 1; r <= rmax; ++r) {
                if (g.code[r + rmax * (s - 1)] == 4) continue;
                Pressure[GridToCell[FaceNode(g.axis, r, s, g.ghost)]] =
                    Pressure[GridToCell[FaceNode(g.axis, r, s, g.inner)]];
            }
    }
    if (const int o = TreatedOutlet())
        ForOutletPositions(o, [](const FaceGeom&, int32_t inner, int32_t ghost) { Pressure[ghost] = Pressure[inner]; });
}

}  // namespace tn::compute
