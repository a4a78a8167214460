// Oxide entrainment: surface oxide turns into inclusions where the flow folds the free surface
// over, where two streams meet head-on, where flows oppose and where a jet hits a wall; each
// event adds τ · s² · A · film at its cell (s the event's speed, A its face area) once s
// exceeds 50 cm/s. A fold goes on while the surface keeps folding over, so τ is the step. The
// other three are met once, in the step the cell fills: there the front's film meets the wall
// or the other stream over the face A whole, and τ is the time the front takes to cross the
// cell at s (its width along the event's axis over s). Taken over the step, the amount of one
// meeting followed the solver's step instead of the surface that met. The inclusions then
// travel by the oxide film's transport.
//
// Two detections: on the Real Flow path cell-centred velocities and open-area fractions, on the
// standard path face velocities and whole faces. The fold pass writes into the downstream cell,
// so it runs in list order on the solver thread; the impingement pass writes only the cell it
// examines and runs in parallel.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

constexpr float kRadToDeg = 180.0f / 3.1415927f;
constexpr float kEntrainSpeed = 50.0f; // cm/s

const float* Area(int a) {
    return a == 0 ? Sec.OpenAreaX : a == 1 ? Sec.OpenAreaY : Sec.OpenAreaZ;
}
const float* Width(int a) {
    return a == 0 ? Sec.DX : a == 1 ? Sec.DY : Sec.DZ;
}
const float* FaceVelocity(int a) {
    return a == 0 ? Sec.U : a == 1 ? Sec.V : Sec.W;
}
const float* Flux(int a) {
    return a == 0 ? Sec.FluxX : a == 1 ? Sec.FluxY : Sec.FluxZ;
}
int32_t Stride(int a) {
    return a == 0 ? 1 : a == 1 ? Sec.IMAX : Sec.IJMAX;
}

// The cell velocity of node n (cell c).
void CellVelocity(int32_t n, int32_t c, float v[3]) {
    if (Sec.RealFlowOn == 1) {
        v[0] = Sec.UC[c], v[1] = Sec.VC[c], v[2] = Sec.WC[c];
        return;
    }
    for (int a = 0; a < 3; ++a) {
        const float* u = FaceVelocity(a);
        v[a] = 0.5f * (u[Sec.GridToCell[n - Stride(a)]] + u[c]);
    }
}

float Speed(const float v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The angle between two velocities in degrees; negative (no angle) when either is still.
float Angle(const float a[3], const float b[3]) {
    const float sa = Speed(a), sb = Speed(b);
    if (!(sa > 1e-10f) || !(sb > 1e-10f)) return -1.0f;
    const float c = std::clamp((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (sa * sb), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

// Adds an event of speed s over area A at cell t for τ seconds (or clears the cell's amount
// when the speed is too low to entrain).
inline void Add(float* E, int32_t t, float s, float A, float tau) {
    if (s > kEntrainSpeed)
        E[t] += tau * s * s * A * Oxide.OxideFilm[t];
    else
        E[t] = 0.0f;
}

// A meeting in the step the cell fills: the front crosses the cell's width h at speed s.
inline void AddOnce(float* E, int32_t t, float s, float A, float h) {
    Add(E, t, s, A, s > 0.0f ? h / s : 0.0f);
}

inline float FaceArea(int a, int i, int j, int k) {
    return a == 0 ? Sec.DY[j] * Sec.DZ[k] : a == 1 ? Sec.DX[i] * Sec.DZ[k] : Sec.DX[i] * Sec.DY[j];
}

void FoldPass(float* E, int32_t* mark) {
    const CellListView& sl = Sec.SurfaceCellList;
    const bool real = Sec.RealFlowOn == 1;
    const float* F = Sec.FluidFraction;
    const float* Fo = Sec.FluidFractionOld;
    for (int32_t q = 1; q <= sl.Count; ++q) {
        const int idx[3] = {sl.I[q], sl.J[q], sl.K[q]};
        const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
        const int32_t c = Sec.GridToCell[n];
        const int side = Sec.SurfaceFlag[c];
        if (side < 1 || side > 6) continue;
        float v[3];
        CellVelocity(n, c, v);
        const float speed = Speed(v);
        if (speed < 1e-10f) continue;
        int a = 0;
        for (int b = 1; b < 3; ++b)
            if (std::fabs(v[b]) >= std::fabs(v[a])) a = b;
        const bool plus = v[a] > 0.0f;
        const int32_t tn = plus ? n + Stride(a) : n - Stride(a);
        const int32_t t = Sec.GridToCell[tn];
        // The crossed face belongs to the cell on its minus side.
        const int32_t owner = plus ? c : t;
        const float fraction = Area(a)[owner];
        if (real && !(fraction > kOpenFace)) continue;
        if (Sec.SurfaceFlag[t] > 6) continue;
        float vt[3];
        CellVelocity(tn, t, vt);
        if (!(Angle(v, vt) > 70.0f)) continue;
        float A = FaceArea(a, idx[0], idx[1], idx[2]);
        if (real) A *= fraction;
        const float P = Flux(a)[owner];
        if (F[t] < 1.0f) {
            if (P == 0.0f || std::fabs(P) < Sec.CellVolume[c] * Fo[c] * (1.0f - Fo[t])) continue;
            mark[t] = 2;
        } else {
            if (!(std::fabs(P) > 0.1f)) continue;
            mark[t] = 3;
        }
        Add(E, t, speed, A * Fo[c], Sec.TimeStep);
    }
}

void ImpingementPass(float* E, int32_t* mark) {
    const CellListView& open = Sec.OpenCellList;
    const bool real = Sec.RealFlowOn == 1;
    const float* F = Sec.FluidFraction;
    const float* Fo = Sec.FluidFractionOld;
    const int first[3] = {2, 2, 2};
    const int last[3] = {Sec.IMAX - 1, Sec.JMAX - 1, Sec.KMAX - 1};
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int idx[3] = {open.I[q], open.J[q], open.K[q]};
        const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
        const int32_t c = Sec.GridToCell[n];
        if (!(Fo[c] < 1.0f) || !(F[c] > kFull) || mark[c] != 0) continue;
        // The widths across each axis (the two other axes').
        const auto across = [&](int a) {
            const int b = (a + 1) % 3, d = (a + 2) % 3;
            return Width(b)[idx[b]] * Width(d)[idx[d]];
        };
        // 1. Head-on collision.
        bool collided = false;
        for (int a = 0; a < 3 && !collided; ++a) {
            const float* u = FaceVelocity(a);
            const int32_t cm = Sec.GridToCell[n - Stride(a)], cp = Sec.GridToCell[n + Stride(a)];
            if (!(u[c] < -5.0f && u[cm] > 5.0f)) continue;
            if (Sec.CellState[cm] <= 0 || Sec.CellState[cp] <= 0) continue;
            if (real && !(Area(a)[c] > kOpenFace && Area(a)[cm] > kOpenFace)) continue;
            mark[c] = 1;
            const float A = real ? across(a) * 0.5f * (Area(a)[c] + Area(a)[cm]) * Fo[c] : across(a);
            AddOnce(E, c, std::fabs(u[c] - u[cm]), A, Width(a)[idx[a]]);
            collided = true;
        }
        if (collided) continue;
        // 2. Opposing flows.
        float vc[3];
        CellVelocity(n, c, vc);
        for (int a = 0; a < 3; ++a) {
            const int32_t np = n + Stride(a), nm = n - Stride(a);
            const int32_t cp = Sec.GridToCell[np], cm = Sec.GridToCell[nm];
            const bool plusOpen = Sec.CellState[cp] >= 0 && idx[a] != last[a] && (!real || Area(a)[c] >= kOpenFace);
            const bool minusOpen = Sec.CellState[cm] >= 0 && idx[a] != first[a] && (!real || Area(a)[cm] >= kOpenFace);
            const int32_t sp = plusOpen ? np : n, sm = minusOpen ? nm : n;
            if (sp == sm) continue;
            float vp[3], vm[3];
            CellVelocity(sp, Sec.GridToCell[sp], vp);
            CellVelocity(sm, Sec.GridToCell[sm], vm);
            if (!(Angle(vp, vm) > 160.0f)) continue;
            mark[c] = 4;
            const float A = real ? across(a) * 0.5f * (Area(a)[c] + Area(a)[cm]) * Fo[c] : across(a) * Fo[c];
            AddOnce(E, c, std::fabs(Speed(vp) - Speed(vm)), A / 3.0f, Width(a)[idx[a]]);
        }
        // 3. Wall jets.
        for (int f = 0; f < 6; ++f) {
            const int a = f / 2;
            const bool plus = f % 2 == 0;
            const int b = (a + 1) % 3, d = (a + 2) % 3;
            const float DA = Width(b)[idx[b]], DB = Width(d)[idx[d]];
            const int32_t cm = Sec.GridToCell[n - Stride(a)];
            if (real) {
                const float own = plus ? Area(a)[c] : Area(a)[cm];
                const float opposite = plus ? Area(a)[cm] : Area(a)[c];
                const float vol = Sec.OpenVolume ? Sec.OpenVolume[c] : 1.0f;
                if (!(own < kOpenFace) || !(vol > 0.6f * opposite)) continue;
                const float s = Speed(vc);
                if (!(s > 0.0f)) continue;
                const float cosine = std::clamp((plus ? vc[a] : -vc[a]) / s, -1.0f, 1.0f);
                if (!(std::acos(cosine) * kRadToDeg < 20.0f)) continue;
                mark[c] = 5;
                AddOnce(E, c, s, DA * DB * 0.5f * Fo[c] * std::max(0.0f, vol - 0.5f * opposite) * cosine, Width(a)[idx[a]]);
            } else {
                const int32_t across3 = Sec.GridToCell[plus ? n + Stride(a) : n - Stride(a)];
                if (!(Sec.CellState[across3] < 0)) continue;
                // The normal component from the opposite face, the others at the centre.
                float v[3] = {vc[0], vc[1], vc[2]};
                v[a] = plus ? FaceVelocity(a)[cm] : FaceVelocity(a)[c];
                const float s = Speed(v);
                if (!(s > 0.0f)) continue;
                const float cosine = std::clamp((plus ? v[a] : -v[a]) / s, -1.0f, 1.0f);
                if (!(std::acos(cosine) * kRadToDeg < 20.0f)) continue;
                mark[c] = 5;
                AddOnce(E, c, s, DA * 0.5f * DB * Fo[c] * cosine, Width(a)[idx[a]]);
            }
        }
    }
}

} // namespace

void DetectOxideEntrainment() {
    SecWork.EnsureCells(Sec.NCELL);
    float* E = SecWork.CellWorkReal2.data();
    int32_t* mark = SecWork.CellWorkInt.data();
    const std::size_t slots = Slots(Sec.NCELL);
    std::fill(E, E + slots, 0.0f);
    std::fill(mark, mark + slots, 0);
    FoldPass(E, mark);
    ImpingementPass(E, mark);
}

void TransportOxideInclusions() {
    float* C = Oxide.OxideInclusion;
    OxideCoefficients(C);
    DetectOxideEntrainment();
    const float* E = SecWork.CellWorkReal2.data();
    float* src = SecWork.CoefSource.data();
    const CellListView& wet = Sec.WetCellList;
    // E is what the events of this step entrain (it holds the step's length): it goes in over
    // the step, as a rate. Taken as a rate itself it would count the step twice and shrink with
    // the square of the step, which follows the cell size.
    const float dt = Sec.TimeStep;
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t q = 1; q <= wet.Count; ++q) {
        const int32_t n = ListNode(wet, q);
        const int32_t c = Sec.GridToCell[n];
        src[c] += Sec.Density[n] * E[c] / (Sec.CellVolume[c] * dt);
    }
    OxideSolve(C);
}

} // namespace tn::compute
