// Melt stay time: the time at which the melt now in each cell entered the cavity, stamped at
// the inflow and carried with the flow by one implicit upwind step (damped Jacobi).
//
// The transport keeps its coefficients in arrays of its own: the heat assembly that follows in
// the same step reads the convective coefficients of the thermal boundary stage, which the
// shared work arrays would have lost.
#include "compute/castiron/castiron.h"
#include "compute/heat/boundary.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

constexpr int32_t kBlock = 2048;

template <class V> void Grow(V& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

} // namespace

void StayTimeModule(HeatModel& m, CastIronState& st) {
    const HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const HeatBoundary& bd = m.B;
    StayTimeInputs& in = st.Stay;
    float* met = st.F.MeltEntryTime;
    const float now = s.CycleTime;
    in.Iterations = 0;

    if (bd.GateCount > 0)
        for (int32_t q = 1; q <= bd.InletCellCount; ++q)
            met[bd.InletCell[q]] = now;
    for (std::size_t r = 1; r < in.GateEntityNodes.size(); ++r)
        for (int32_t node : in.GateEntityNodes[r])
            met[g.GridToCell[node]] = now;

    if (s.SolidificationOnly == 1) {
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q])];
            if (g.FluidFraction[c] < s.WetThreshold) met[c] = 0.0f;
        }
        return;
    }

    const std::size_t cells = static_cast<std::size_t>(g.NCELL) + 1;
    for (auto* v : {&in.CoefE, &in.CoefW, &in.CoefN, &in.CoefS, &in.CoefT, &in.CoefB, &in.Diagonal,
                    &in.Source, &in.Copy})
        Grow(*v, cells);
    float *cE = in.CoefE.data(), *cW = in.CoefW.data(), *cN = in.CoefN.data(), *cS = in.CoefS.data(),
          *cT = in.CoefT.data(), *cB = in.CoefB.data(), *diag = in.Diagonal.data(), *src = in.Source.data(),
          *h = in.Copy.data();
    const float dt = s.TimeStep;
    const float rdt = 1.0f / dt;
    const float* F = g.FluidFraction;
    const int16_t* state = g.CellState;
    // Every cell starts without links, so a fluid node the open list does not reach keeps its value.
    for (float* a : {cE, cW, cN, cS, cT, cB})
        std::fill(a, a + cells, 0.0f);
    std::fill(diag, diag + cells, rdt);
#pragma omp parallel for schedule(static)
    for (int32_t c = 0; c < static_cast<int32_t>(cells); ++c)
        src[c] = met[c] * rdt;

    auto area = [](const float* a, int32_t c) { return a != nullptr ? a[c] : 1.0f; };
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= in.NOPENCAST; ++q) {
        const int i = in.OpenCastI[q], j = in.OpenCastJ[q], k = in.OpenCastK[q];
        const int32_t n = g.Node(i, j, k);
        const int32_t c = g.GridToCell[n];
        if (F[c] < s.WetThreshold) {
            met[c] = 0.0f;
            src[c] = 0.0f;
            continue;
        }
        const int32_t nb[6] = {g.GridToCell[n + 1],       g.GridToCell[n - 1],
                               g.GridToCell[n + g.IMAX],  g.GridToCell[n - g.IMAX],
                               g.GridToCell[n + g.IJMAX], g.GridToCell[n - g.IJMAX]};
        float co[6] = {
            std::max(-g.VelocityU[c] * area(g.AreaFractionX, c) / g.DX[i], 0.0f),
            std::max(g.VelocityU[nb[1]] * area(g.AreaFractionX, nb[1]) / g.DX[i], 0.0f),
            std::max(-g.VelocityV[c] * area(g.AreaFractionY, c) / g.DY[j], 0.0f),
            std::max(g.VelocityV[nb[3]] * area(g.AreaFractionY, nb[3]) / g.DY[j], 0.0f),
            std::max(-g.VelocityW[c] * area(g.AreaFractionZ, c) / g.DZ[k], 0.0f),
            std::max(g.VelocityW[nb[5]] * area(g.AreaFractionZ, nb[5]) / g.DZ[k], 0.0f),
        };
        for (int d = 0; d < 6; ++d)
            if (state[nb[d]] < 0 || F[nb[d]] < s.WetThreshold) co[d] = 0.0f;
        cE[c] = co[0], cW[c] = co[1], cN[c] = co[2], cS[c] = co[3], cT[c] = co[4], cB[c] = co[5];
        diag[c] = rdt;
        src[c] = met[c] * rdt;
    }

    // Nothing crosses a symmetry face except at gate-inflow positions.
    if (bd.Faces != nullptr) {
        for (int side = 1; side <= 6; ++side) {
            if (bd.Faces[side - 1].Symmetric != 1) continue;
            const int32_t* code = g.FaceCode[side - 1];
            float* coef = side == 1   ? cW
                          : side == 2 ? cE
                          : side == 3 ? cS
                          : side == 4 ? cN
                          : side == 5 ? cB
                                      : cT;
            const int axis = (side - 1) / 2;
            const int na = axis == 2 ? g.JMAX : g.KMAX;
            const int nb = axis == 0 ? g.JMAX : g.IMAX;
            const int stride = axis == 0 ? g.JMAX : g.IMAX;
            for (int a = 1; a <= na; ++a)
                for (int b = 1; b <= nb; ++b) {
                    if (code != nullptr && code[b + (a - 1) * stride] == 4) continue;
                    const int32_t n = FaceNode(g, side, b, a);
                    coef[g.GridToCell[n]] = 0.0f;
                }
        }
    }

    const int32_t nf = g.NFLUIDNODE;
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= nf; ++q) {
        const int32_t c = g.GridToCell[g.Node(g.FluidNodeI[q], g.FluidNodeJ[q], g.FluidNodeK[q])];
        diag[c] = 1.0f / (diag[c] + cE[c] + cW[c] + cN[c] + cS[c] + cT[c] + cB[c] + 1e-10f);
    }

    const int32_t blocks = (nf + kBlock - 1) / kBlock;
    Grow(in.Block, static_cast<std::size_t>(blocks) + 1);
    double* part = in.Block.data();
    const bool parallel = in.ParallelRegions != 0;
    double r1 = 0.0;
    for (int32_t it = 1; it <= s.HeatMaxIterations; ++it) {
        std::copy(met, met + cells, h);
#pragma omp parallel for schedule(static) if (parallel)
        for (int32_t bl = 0; bl < blocks; ++bl) {
            double sum = 0.0;
            const int32_t hi = std::min(nf, (bl + 1) * kBlock);
            for (int32_t q = bl * kBlock + 1; q <= hi; ++q) {
                const int32_t n = g.Node(g.FluidNodeI[q], g.FluidNodeJ[q], g.FluidNodeK[q]);
                const int32_t c = g.GridToCell[n];
                const float t =
                    (cE[c] * h[g.GridToCell[n + 1]] + src[c] + cW[c] * h[g.GridToCell[n - 1]] +
                     cN[c] * h[g.GridToCell[n + g.IMAX]] + cS[c] * h[g.GridToCell[n - g.IMAX]] +
                     cT[c] * h[g.GridToCell[n + g.IJMAX]] + cB[c] * h[g.GridToCell[n - g.IJMAX]]) *
                        diag[c] -
                    h[c];
                met[c] = h[c] + 0.5f * t;
                sum += static_cast<double>(t) * static_cast<double>(t);
            }
            part[bl] = sum;
        }
        double res = 0.0;
        for (int32_t bl = 0; bl < blocks; ++bl)
            res += part[bl];
        in.Iterations = it;
        if (it == 1) r1 = res;
        if (res <= static_cast<double>(in.FlowTolerance) * r1) break;
    }

#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= nf; ++q) {
        const int32_t c = g.GridToCell[g.Node(g.FluidNodeI[q], g.FluidNodeJ[q], g.FluidNodeK[q])];
        if (met[c] < 1e-10f) met[c] = 0.0f;
    }
}

} // namespace tn::compute
