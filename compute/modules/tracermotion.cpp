// Tracer motion: massless tracers move with the melt velocity of their cell; grains take a
// velocity from drag, gravity and buoyancy and move in sub-steps that cross at most one cell.
// Walls reflect, a tracer landing in a dry cell is put into the nearest wet neighbour, tracers
// behind the piston follow it and a rotating mould adds its rotation.
//
// Tracers move in parallel, each writing only its own position and grain record; the result
// does not depend on which thread takes which tracer.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

constexpr float kMargin = 1e-4f; // cm inside a face

struct Axis {
    const float* f;
    const float* w;
    int32_t n;
};

Axis AxisOf(int a) {
    return a == 0 ? Axis{Sec.X, Sec.DX, Sec.IMAX} : a == 1 ? Axis{Sec.Y, Sec.DY, Sec.JMAX} : Axis{Sec.Z, Sec.DZ, Sec.KMAX};
}

int32_t CellOfPosition(const float p[3]) {
    int32_t n = static_cast<int32_t>(p[0]) + Sec.IMAX * (static_cast<int32_t>(p[1]) - 1) +
                Sec.IJMAX * (static_cast<int32_t>(p[2]) - 1);
    n = std::clamp(n, 0, Sec.NGRID);
    return Sec.GridToCell[n];
}

inline bool Wall(int32_t c) {
    const int s = Sec.CellState[c];
    return s < 0 || s == 2;
}
inline bool Dry(int32_t c) {
    const int s = Sec.CellState[c];
    return (s < 0 && s != -4) || (s > 0 && Sec.FluidFraction[c] < kWet);
}
inline bool WetTarget(int32_t c) {
    return Sec.CellState[c] > 0 && Sec.FluidFraction[c] >= kWet;
}

// The melt velocity at cell c of indices idx.
void MeltVelocity(int32_t c, const int idx[3], float v[3]) {
    v[0] = Sec.UC[c], v[1] = Sec.VC[c], v[2] = Sec.WC[c];
    if (Sec.RotationOn == 1 && Sec.RotatingCell && Sec.RotatingCell[c] == 1) {
        const float* w = Sec.RotationRate;
        const float r[3] = {Sec.XC[idx[0]] - Sec.RotationCentre[0], Sec.YC[idx[1]] - Sec.RotationCentre[1],
                            Sec.ZC[idx[2]] - Sec.RotationCentre[2]};
        v[0] += w[1] * r[2] - w[2] * r[1];
        v[1] += w[2] * r[0] - w[0] * r[2];
        v[2] += w[0] * r[1] - w[1] * r[0];
    }
    if (Sec.CellState[c] == -5 && Sec.PistonAxis >= 1 && Sec.PistonAxis <= 6) {
        const int a = (Sec.PistonAxis - 1) / 2;
        for (int q = 0; q < 3; ++q)
            if (q != a) v[q] = 0.0f;
    }
}

// The grain's velocity from the melt's v at the tracer's node; stored in the grain record.
void GrainVelocity(GrainRecord& g, int32_t c, int32_t node, float v[3]) {
    const float dt = Sec.TimeStep;
    const float rp = g.density, d = g.diameter;
    const float E = rp * d * d != 0.0f ? 18.0f * Sec.Viscosity[c] / (rp * d * d) : 0.0f;
    const float rf = Sec.Density[node];
    for (int a = 0; a < 3; ++a) {
        const float buoy = rp != 0.0f ? (rp - rf) * Sec.Gravity[a] / rp : 0.0f;
        v[a] = v[a] + dt * (E * v[a] + buoy) / (1.0f + E * dt);
    }
    g.vx = v[0], g.vy = v[1], g.vz = v[2];
}

int32_t NodeOfPosition(const float p[3]) {
    int32_t n = static_cast<int32_t>(p[0]) + Sec.IMAX * (static_cast<int32_t>(p[1]) - 1) +
                Sec.IJMAX * (static_cast<int32_t>(p[2]) - 1);
    return std::clamp(n, 0, Sec.NGRID);
}

void Indices(const float p[3], int idx[3]) {
    for (int a = 0; a < 3; ++a) idx[a] = static_cast<int>(p[a]);
}

// The mesh-bound rule: an axis whose index left the mesh is pulled back into the start cell.
// True when an axis changed.
bool KeepInMesh(float Q[3], float P[3], const int start[3]) {
    bool changed = false;
    for (int a = 0; a < 3; ++a) {
        const Axis ax = AxisOf(a);
        const int q = static_cast<int>(Q[a]);
        const int s = std::clamp(start[a], 1, ax.n);
        if (q < 1) {
            P[a] = std::max(ax.f[s - 1] + kMargin, P[a]);
        } else if (q > ax.n) {
            P[a] = std::min(ax.f[s] - kMargin, P[a]);
        } else {
            continue;
        }
        Q[a] = float(s) + (P[a] - ax.f[s - 1]) / ax.w[s];
        changed = true;
    }
    return changed;
}

void Search(const float P[3], float Q[3]) {
    for (int a = 0; a < 3; ++a) {
        const Axis ax = AxisOf(a);
        Q[a] = IndexPosition(P[a], ax.f, ax.w, ax.n);
    }
}

} // namespace

int32_t ReflectAtWalls(float A[3], float B[3], float Pout[3]) {
    const float c0 = ParticleSet.wallCoefficients[0], c1 = ParticleSet.wallCoefficients[1];
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    const int last[3] = {Sec.IMAX, Sec.JMAX, Sec.KMAX};
    for (int pass = 1; pass <= 3; ++pass) {
        int a[3], b[3];
        Indices(A, a);
        Indices(B, b);
        float pA[3], pB[3];
        for (int q = 0; q < 3; ++q) {
            const Axis ax = AxisOf(q);
            pA[q] = PhysicalPosition(std::clamp(A[q], 1.0f, float(ax.n) + 0.999f), ax.f, ax.w);
            pB[q] = Pout[q];
        }
        const float d[3] = {pB[0] - pA[0], pB[1] - pA[1], pB[2] - pA[2]};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + kGuard;
        const float e[3] = {d[0] / len, d[1] / len, d[2] / len};
        bool hit = false;
        int hitAxis = 0, hitCell[3] = {0, 0, 0};
        float plane = 0.0f, H[3] = {0, 0, 0};
        const int lo[3] = {std::clamp(std::min(a[0], b[0]), 1, last[0]), std::clamp(std::min(a[1], b[1]), 1, last[1]),
                           std::clamp(std::min(a[2], b[2]), 1, last[2])};
        const int hi[3] = {std::clamp(std::max(a[0], b[0]), 1, last[0]), std::clamp(std::max(a[1], b[1]), 1, last[1]),
                           std::clamp(std::max(a[2], b[2]), 1, last[2])};
        for (int i = lo[0]; i <= hi[0] && !hit; ++i)
            for (int j = lo[1]; j <= hi[1] && !hit; ++j)
                for (int k = lo[2]; k <= hi[2] && !hit; ++k) {
                    const int32_t n = Sec.Node(i, j, k);
                    if (Wall(Sec.GridToCell[n])) continue;
                    const int idx[3] = {i, j, k};
                    for (int f = 0; f < 6 && !hit; ++f) {
                        const int q = f / 2;
                        const bool plus = f % 2 == 0;
                        // Only the faces in the direction of motion.
                        if (plus ? !(a[q] < b[q]) : !(b[q] < a[q])) continue;
                        const bool beyond = plus ? idx[q] >= last[q] : idx[q] <= 1;
                        const int32_t nb = beyond ? 0 : Sec.GridToCell[n + (plus ? stride[q] : -stride[q])];
                        if (!Wall(nb)) continue;
                        const Axis ax = AxisOf(q);
                        const float xf = plus ? ax.f[idx[q]] : ax.f[idx[q] - 1];
                        if (!((xf - pA[q]) * (xf - pB[q]) < 0.0f)) continue;
                        if (!(std::fabs(e[q]) >= 1e-10f)) continue;
                        const float s = (xf - pA[q]) / e[q];
                        if (!(s >= 1e-10f)) continue;
                        float h[3];
                        for (int r = 0; r < 3; ++r) h[r] = pA[r] + s * e[r];
                        bool inside = true;
                        for (int r = 0; r < 3 && inside; ++r) {
                            if (r == q) continue;
                            const Axis ar = AxisOf(r);
                            inside = ar.f[idx[r] - 1] <= h[r] && h[r] <= ar.f[idx[r]];
                        }
                        if (!inside) continue;
                        hit = true;
                        hitAxis = q;
                        plane = xf;
                        for (int r = 0; r < 3; ++r) H[r] = h[r], hitCell[r] = idx[r];
                    }
                }
        if (!hit) return 0;
        // The overshoot mirrored and halved; the tangential travel after the hit shortened.
        for (int r = 0; r < 3; ++r) {
            if (r == hitAxis)
                Pout[r] = plane - c0 * (pB[r] - plane);
            else
                Pout[r] = H[r] + c1 * (pB[r] - H[r]);
        }
        // The hit point nudged into its cell, from which a further pass starts.
        for (int r = 0; r < 3; ++r) {
            const Axis ar = AxisOf(r);
            const int c = hitCell[r];
            if (std::fabs(H[r] - ar.f[c - 1]) <= 1e-10f) H[r] += 0.001f * ar.w[c];
            if (std::fabs(H[r] - ar.f[c]) <= 1e-10f) H[r] -= 0.001f * ar.w[c];
        }
        Search(Pout, B);
        int from[3];
        for (int r = 0; r < 3; ++r) from[r] = std::clamp(a[r], 1, last[r]);
        KeepInMesh(B, Pout, from);
        if (!Wall(CellOfPosition(B))) return 1;
        if (pass == 3) return 1;
        Search(H, A);
    }
    return 1;
}

void MoveTracers(TracerSet& set) {
    const int32_t count = set.Count();
    const float dt = Sec.TimeStep;
    const bool grains = set.kind == 2 && set.grains.size() >= static_cast<std::size_t>(count);
#pragma omp parallel for schedule(static) if (count >= 256)
    for (int32_t t = 0; t < count; ++t) {
        float* Q0 = &set.positions[static_cast<std::size_t>(t) * 3];
        int32_t c = CellOfPosition(Q0);
        int state = Sec.CellState[c];
        // 1. Tracers in frozen cells and walls stay.
        if (state == 3 || (state < 0 && state != -4 && state != -5)) continue;
        float Q[3] = {Q0[0], Q0[1], Q0[2]};
        int idx[3];
        Indices(Q, idx);
        for (int a = 0; a < 3; ++a) idx[a] = std::clamp(idx[a], 1, AxisOf(a).n);
        float P[3];
        for (int a = 0; a < 3; ++a) P[a] = PhysicalPosition(float(idx[a]) + (Q[a] - float(static_cast<int>(Q[a]))), AxisOf(a).f, AxisOf(a).w);
        // 3. Behind the piston the tracer moves with it.
        if (Sec.PlungerCount > 0 && state == -5 && Sec.PistonAxis >= 1 && Sec.PistonAxis <= 6) {
            const int a = (Sec.PistonAxis - 1) / 2;
            P[a] += Sec.PistonAxis % 2 == 1 ? Sec.PistonShift : -Sec.PistonShift;
            Search(P, Q);
            for (int q = 0; q < 3; ++q) Q0[q] = Q[q];
            c = CellOfPosition(Q);
            Indices(Q, idx);
        }
        // 4 and 5. Velocity and sub-steps.
        float v[3];
        for (int a = 0; a < 3; ++a) idx[a] = std::clamp(idx[a], 1, AxisOf(a).n);
        MeltVelocity(c, idx, v);
        int32_t steps = 1;
        if (grains) {
            GrainVelocity(set.grains[static_cast<std::size_t>(t)], c, NodeOfPosition(Q), v);
            const float m = std::min({Sec.DX[idx[0]] / (std::fabs(v[0]) + kGuard), Sec.DY[idx[1]] / (std::fabs(v[1]) + kGuard),
                                      Sec.DZ[idx[2]] / (std::fabs(v[2]) + kGuard)});
            const float ratio = dt / m;
            // A velocity that is no number moves nothing; a huge one is held to a cell per sub-step
            // within the limits of a count.
            steps = ratio < 1e6f ? static_cast<int32_t>(ratio) + 1 : (ratio >= 1e6f ? 1000000 : 1);
        }
        // 6. The sub-steps.
        for (int32_t s = 0; s < steps; ++s) {
            int start[3];
            Indices(Q0, start);
            for (int a = 0; a < 3; ++a) start[a] = std::clamp(start[a], 1, AxisOf(a).n);
            for (int a = 0; a < 3; ++a) P[a] += v[a] * dt / float(steps);
            Search(P, Q);
            c = CellOfPosition(Q);
            if (Wall(c)) {
                float A[3] = {Q0[0], Q0[1], Q0[2]};
                ReflectAtWalls(A, Q, P);
                c = CellOfPosition(Q);
            }
            if (KeepInMesh(Q, P, start)) c = CellOfPosition(Q);
            if (Dry(c)) {
                int i3[3];
                Indices(Q, i3);
                const int last[3] = {Sec.IMAX - 1, Sec.JMAX - 1, Sec.KMAX - 1};
                const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
                const int32_t node = NodeOfPosition(Q);
                int best = -1;
                float bestDistance = 0.0f;
                for (int f = 0; f < 6; ++f) {
                    const int a = f / 2;
                    const bool plus = f % 2 == 0;
                    if (plus ? i3[a] >= last[a] : i3[a] <= 2) continue;
                    const int32_t nb = node + (plus ? stride[a] : -stride[a]);
                    if (nb < 1 || nb > Sec.NGRID || !WetTarget(Sec.GridToCell[nb])) continue;
                    const float frac = Q[a] - float(i3[a]);
                    const float distance = plus ? 1.0f - frac : frac;
                    if (best < 0 || distance < bestDistance) best = f, bestDistance = distance;
                }
                if (best >= 0) {
                    const int a = best / 2;
                    const Axis ax = AxisOf(a);
                    const int i = i3[a];
                    if (best % 2 == 0) {
                        P[a] = ax.f[i] + kMargin;
                        Q[a] = float(i + 1) + (P[a] - ax.f[i]) / ax.w[i + 1];
                    } else {
                        P[a] = ax.f[i - 1] - kMargin;
                        Q[a] = float(i - 1) + (P[a] - ax.f[i - 2]) / ax.w[i - 1];
                    }
                } else {
                    for (int a = 0; a < 3; ++a) {
                        const Axis ax = AxisOf(a);
                        const int s0 = start[a];
                        P[a] = std::clamp(P[a], ax.f[s0 - 1] + kMargin, ax.f[s0] - kMargin);
                        Q[a] = float(s0) + (P[a] - ax.f[s0 - 1]) / ax.w[s0];
                    }
                }
                c = CellOfPosition(Q);
            }
            for (int a = 0; a < 3; ++a) Q0[a] = Q[a];
            // g. The velocity at the new cell for the next sub-step.
            Indices(Q, idx);
            for (int a = 0; a < 3; ++a) idx[a] = std::clamp(idx[a], 1, AxisOf(a).n);
            MeltVelocity(c, idx, v);
            if (grains) GrainVelocity(set.grains[static_cast<std::size_t>(t)], c, NodeOfPosition(Q), v);
        }
    }
}

} // namespace tn::compute
