// Oxide entrainment: surface oxide turns into inclusions where the flow folds the free surface
// over, where two streams meet head-on, where flows oppose and where a jet hits a wall. The
// surface of liquid aluminium folds in its own oxide once it moves faster than a critical
// velocity (Campbell, Castings, 2nd ed., 2003, ch. 2: about 0.5 m/s), where the melt's kinetic
// energy overcomes what holds the surface together; each event adds τ · (s² − sc²) · A · film
// at its cell (s the event's speed above sc = 50 cm/s, A its face area), the energy beyond the
// critical. With s² whole, an event just past 50 cm/s added as much as a fast one and one just
// short of it nothing, so a stream a grid read a little slower lost its whole amount. A fold
// goes on while the surface keeps folding over, so τ is the step. In the other three the melt
// a cell takes in meets a wall or the other stream with the film it carries: each step in
// which a cell takes in melt adds the share it took in of the amount over the face A whole, so
// over its filling a cell counts its face once, however many steps it takes. Counted whole in
// the step the cell filled, with its old fill as the weight, a cell that had stood 98 % full
// of a pool counted a whole jet onto its floor when a stream topped it up, and such cells gave
// nine tenths of the 5 mm demo's total; a cell the front crossed in one step counted nothing.
//
// A stream slows as it turns at a wall or at the stream it meets, within about its own
// thickness of the meeting. Its speed is therefore read at a fixed reach from the wall (from
// the meeting cell's centre for two streams), interpolated between the faces and cell centres
// of the melt it comes through, not at the next face: read one cell away, a finer grid read it
// deeper inside the turn, found jets slower and bent along the wall, and missed them. The
// film the event takes in is the film within that reach of the front (τ the reach over s),
// per unit of the face area, so the amount of a wall or plane met does not follow the cells
// it is cut into: with τ the cell's width over s, a wall met by finer cells gave less.
// The inclusions then travel with the melt as the film does.
//
// Two detections: on the Real Flow path cell-centred velocities and open-area fractions, on the
// standard path face velocities and whole faces. The fold pass writes into the downstream cell,
// so it runs in list order on the solver thread; the impingement pass writes only the cell it
// examines and runs in parallel.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"
#include "compute/modules/reach.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

constexpr float kRadToDeg = 180.0f / 3.1415927f;
constexpr float kEntrainSpeed = 50.0f; // cm/s
// The reach (cm) at which an impinging stream's speed is read and within which the front's
// film is taken in: of the order of the sections a casting's streams run in (a 2 cm plate's
// half thickness), about the 1.3 cm an aluminium stream falls to reach the critical speed.
constexpr float kImpactReach = 1.0f;

const float* Flux(int a) {
    return a == 0 ? Sec.FluxX : a == 1 ? Sec.FluxY : Sec.FluxZ;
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
        E[t] += tau * (s * s - kEntrainSpeed * kEntrainSpeed) * A * Oxide.OxideFilm[t];
    else
        E[t] = 0.0f;
}

// A meeting in the step the cell fills: the film within the reach of the front goes in, over
// the time the front takes to cover the reach at speed s.
inline void AddOnce(float* E, int32_t t, float s, float A) {
    Add(E, t, s, A, s > 0.0f ? kImpactReach / s : 0.0f);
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
        StreamCellVelocity(n, c, v);
        const float speed = Speed(v);
        if (speed < 1e-10f) continue;
        int a = 0;
        for (int b = 1; b < 3; ++b)
            if (std::fabs(v[b]) >= std::fabs(v[a])) a = b;
        const bool plus = v[a] > 0.0f;
        const int32_t tn = plus ? n + StreamStride(a) : n - StreamStride(a);
        const int32_t t = Sec.GridToCell[tn];
        // The crossed face belongs to the cell on its minus side.
        const int32_t owner = plus ? c : t;
        const float fraction = StreamArea(a)[owner];
        if (real && !(fraction > kOpenFace)) continue;
        if (Sec.SurfaceFlag[t] > 6) continue;
        float vt[3];
        StreamCellVelocity(tn, t, vt);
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
        // The share of the cell the melt took in over the step.
        const float share = std::min(1.0f, F[c] - Fo[c]);
        if (!(share > 0.0f) || !(F[c] >= kWet) || mark[c] != 0) continue;
        // The widths across each axis (the two other axes').
        const auto across = [&](int a) {
            const int b = (a + 1) % 3, d = (a + 2) % 3;
            return StreamWidth(b)[idx[b]] * StreamWidth(d)[idx[d]];
        };
        // 1. Head-on collision.
        bool collided = false;
        for (int a = 0; a < 3 && !collided; ++a) {
            const float* u = StreamFaceVelocity(a);
            const int32_t cm = Sec.GridToCell[n - StreamStride(a)], cp = Sec.GridToCell[n + StreamStride(a)];
            if (!(u[c] < -5.0f && u[cm] > 5.0f)) continue;
            if (Sec.CellState[cm] <= 0 || Sec.CellState[cp] <= 0) continue;
            if (real && !(StreamArea(a)[c] > kOpenFace && StreamArea(a)[cm] > kOpenFace)) continue;
            mark[c] = 1;
            const float A = real ? across(a) * 0.5f * (StreamArea(a)[c] + StreamArea(a)[cm]) * share : across(a) * share;
            // Each stream at the reach from the cell's centre, where they meet.
            const float half = 0.5f * StreamWidth(a)[idx[a]];
            const float up = ReachFaceVelocity(n, idx[a], a, 1, half, kImpactReach), um = ReachFaceVelocity(n, idx[a], a, -1, half, kImpactReach);
            AddOnce(E, c, std::fabs(up - um), A);
            collided = true;
        }
        if (collided) continue;
        // 2. Opposing flows.
        for (int a = 0; a < 3; ++a) {
            const int32_t np = n + StreamStride(a), nm = n - StreamStride(a);
            const int32_t cp = Sec.GridToCell[np], cm = Sec.GridToCell[nm];
            const bool plusOpen = Sec.CellState[cp] >= 0 && idx[a] != last[a] && (!real || StreamArea(a)[c] >= kOpenFace);
            const bool minusOpen = Sec.CellState[cm] >= 0 && idx[a] != first[a] && (!real || StreamArea(a)[cm] >= kOpenFace);
            const int32_t sp = plusOpen ? np : n, sm = minusOpen ? nm : n;
            if (sp == sm) continue;
            float vp[3], vm[3];
            StreamCellVelocity(sp, Sec.GridToCell[sp], vp);
            StreamCellVelocity(sm, Sec.GridToCell[sm], vm);
            if (!(Angle(vp, vm) > 160.0f)) continue;
            mark[c] = 4;
            const float A = real ? across(a) * 0.5f * (StreamArea(a)[c] + StreamArea(a)[cm]) * share : across(a) * share;
            AddOnce(E, c, std::fabs(Speed(vp) - Speed(vm)), A / 3.0f);
        }
        // 3. Wall jets.
        for (int f = 0; f < 6; ++f) {
            const int a = f / 2;
            const bool plus = f % 2 == 0;
            const int b = (a + 1) % 3, d = (a + 2) % 3;
            const float DA = StreamWidth(b)[idx[b]], DB = StreamWidth(d)[idx[d]];
            const int32_t cm = Sec.GridToCell[n - StreamStride(a)];
            // The stream is read at the reach from the wall, walking away from it.
            const int away = plus ? -1 : 1;
            const float h = StreamWidth(a)[idx[a]];
            if (real) {
                const float own = plus ? StreamArea(a)[c] : StreamArea(a)[cm];
                const float opposite = plus ? StreamArea(a)[cm] : StreamArea(a)[c];
                const float vol = Sec.OpenVolume ? Sec.OpenVolume[c] : 1.0f;
                if (!(own < kOpenFace) || !(vol > 0.6f * opposite)) continue;
                float v[3];
                ReachCellVelocity(n, idx[a], a, away, 0.5f * h, kImpactReach, v);
                const float s = Speed(v);
                if (!(s > 0.0f)) continue;
                const float cosine = std::clamp((plus ? v[a] : -v[a]) / s, -1.0f, 1.0f);
                if (!(std::acos(cosine) * kRadToDeg < 20.0f)) continue;
                mark[c] = 5;
                AddOnce(E, c, s, DA * DB * 0.5f * share * std::max(0.0f, vol - 0.5f * opposite) * cosine);
            } else {
                const int32_t across3 = Sec.GridToCell[plus ? n + StreamStride(a) : n - StreamStride(a)];
                if (!(Sec.CellState[across3] < 0)) continue;
                // The normal component from the faces, the first the opposite one, the others
                // at the centres.
                float v[3];
                ReachCellVelocity(n, idx[a], a, away, 0.5f * h, kImpactReach, v);
                v[a] = ReachFaceVelocity(n, idx[a], a, away, h, kImpactReach);
                const float s = Speed(v);
                if (!(s > 0.0f)) continue;
                const float cosine = std::clamp((plus ? v[a] : -v[a]) / s, -1.0f, 1.0f);
                if (!(std::acos(cosine) * kRadToDeg < 20.0f)) continue;
                mark[c] = 5;
                AddOnce(E, c, s, DA * 0.5f * DB * share * cosine);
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
    DetectOxideEntrainment();
    const float* E = SecWork.CellWorkReal2.data();
    // E is what the events of this step entrain (it holds the step's length).
    float* gain = ClearedGains();
    const CellListView& wet = Sec.WetCellList;
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t q = 1; q <= wet.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(wet, q)];
        gain[c] = E[c] / Sec.CellVolume[c];
    }
    CarryWithMelt(C, gain, false);
}

} // namespace tn::compute
