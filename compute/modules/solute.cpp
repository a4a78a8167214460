#include "compute/heat/boundary.h"
#include "compute/heat/properties.h"
#include "compute/modules/modulecommon.h"

#include <cmath>

namespace tn::compute {

using namespace modules;

namespace {

// The interior node next to a domain face and the ghost node beyond it, for the face's
// position (a, b): X faces by (j, k), Y faces by (i, k), Z faces by (i, j).
struct FaceWalk {
    int side; // 0..5: X−, X+, Y−, Y+, Z−, Z+
    int na, nb;
    void Nodes(const HeatGrid& g, int a, int b, int32_t& interior, int32_t& ghost) const {
        switch (side) {
        case 0: interior = g.Node(2, a, b), ghost = g.Node(1, a, b); break;
        case 1: interior = g.Node(g.IMAX - 1, a, b), ghost = g.Node(g.IMAX, a, b); break;
        case 2: interior = g.Node(a, 2, b), ghost = g.Node(a, 1, b); break;
        case 3: interior = g.Node(a, g.JMAX - 1, b), ghost = g.Node(a, g.JMAX, b); break;
        case 4: interior = g.Node(a, b, 2), ghost = g.Node(a, b, 1); break;
        default: interior = g.Node(a, b, g.KMAX - 1), ghost = g.Node(a, b, g.KMAX); break;
        }
    }
    int32_t CodeIndex(const HeatGrid& g, int a, int b) const {
        return a + (b - 1) * (side < 2 ? g.JMAX : g.IMAX);
    }
};

FaceWalk WalkOf(const HeatGrid& g, int side) {
    if (side < 2) return FaceWalk{side, g.JMAX, g.KMAX};
    if (side < 4) return FaceWalk{side, g.IMAX, g.KMAX};
    return FaceWalk{side, g.IMAX, g.JMAX};
}

bool SymmetricFace(const HeatModel& m, int side) {
    return m.B.Faces != nullptr && m.B.Faces[side].Symmetric == 1;
}

// Liquid concentration minus mixture concentration by the lever rule; a cell without liquid
// (gs·(k − 1) + 1 <= 0, k = 0 and fully solid) carries no correction.
inline float LeverCorrection(float c, float gs, float k) {
    const float den = gs * (k - 1.0f) + 1.0f;
    return den > 0.0f ? c / den - c : 0.0f;
}

} // namespace

void SetupSoluteBoundaries(HeatModel& m, SolidModules& sm) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const std::size_t ncell = static_cast<std::size_t>(g.NCELL);
    for (int side = 0; side < 6; ++side) {
        if (!SymmetricFace(m, side)) continue;
        const FaceWalk fw = WalkOf(g, side);
        for (int b = 1; b <= fw.nb; ++b)
            for (int a = 1; a <= fw.na; ++a) {
                int32_t in, gh;
                fw.Nodes(g, a, b, in, gh);
                const int32_t d = g.GridToCell[in], gc = g.GridToCell[gh];
                if (d == 0 || gc == 0 || g.CellState[d] < 1) continue;
                for (int32_t sol = 1; sol <= s.SoluteCount; ++sol) {
                    const std::size_t o = static_cast<std::size_t>(sol - 1) * ncell;
                    g.SoluteConcentration[o + static_cast<std::size_t>(gc)] =
                        g.SoluteConcentration[o + static_cast<std::size_t>(d)];
                }
                g.MassSolidFraction[gc] = g.MassSolidFraction[d];
                g.SolidFraction[gc] = g.SolidFraction[d];
            }
    }

    if (sm.SoluteInflowTables != 1 || s.FillingFinished != 0 || m.B.GateCount < 1) return;
    const HeatBoundary& bd = m.B;
    const int32_t off[7] = {0, -1, 1, -g.IMAX, g.IMAX, -g.IJMAX, g.IJMAX};
    float arg = 0.0f;
    for (int32_t l = 1; l <= bd.InletCellCount; ++l) {
        if (bd.InletCellCode[l] != 4) continue;
        const int32_t cell = bd.InletCell[l];
        if (cell <= 0 || cell > g.NCELL) continue;
        for (int32_t sol = 1; sol <= s.SoluteCount; ++sol) {
            if (static_cast<std::size_t>(sol) >= sm.SoluteInflowTable.size()) continue;
            const PropertyTable& t = sm.SoluteInflowTable[static_cast<std::size_t>(sol)];
            if (t.empty() || t.count < 1) continue;
            float value;
            if (t.count == 1) {
                value = t.y[1];
            } else {
                switch (t.dependency) {
                case 0: arg = s.CycleTime; break;
                case 1: arg = s.FillingRatio; break;
                case 2: arg = s.SolidifiedRatio; break;
                case 3: {
                    // The inflow cell's own node: the outer neighbour of the inlet's node.
                    const int32_t side = bd.InletSide[l];
                    const int32_t node = bd.InletNode[l] + (side >= 1 && side <= 6 ? off[side] : 0);
                    arg = s.ReferenceTemperature + g.Temperature[node];
                    break;
                }
                default: break; // the previous argument of this call
                }
                value = Lookup(t, arg);
            }
            g.SoluteConcentration[static_cast<std::size_t>(sol - 1) * static_cast<std::size_t>(g.NCELL) +
                                  static_cast<std::size_t>(cell)] = value;
        }
    }
}

void CalSpecWS(HeatModel& m, SolidModules& sm, int sol) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    const std::size_t o = static_cast<std::size_t>(sol - 1) * static_cast<std::size_t>(g.NCELL);
    float* C = g.SoluteConcentration + o;
    const float kp = sm.PartitionCoefficient[static_cast<std::size_t>(sol)];
    const float Ds = sm.SolidDiffusivity[static_cast<std::size_t>(sol)];
    const float Dl = sm.LiquidDiffusivity[static_cast<std::size_t>(sol)];
    const bool A = FlowActive(s);
    const float dt = s.TimeStep, wet = s.WetThreshold;
    const bool par = sm.ParallelRegions == 1;

    // The filled cast cells, in list order.
    std::vector<int32_t>& list = sm.W.List;
    list.clear();
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t n = CastNode(g, q);
        if (g.FluidFraction[g.GridToCell[n]] >= wet) list.push_back(n);
    }
    const int32_t count = static_cast<int32_t>(list.size());
    const std::size_t slots = CellSlots(g);
    for (auto* v : {&sm.W.CoefCenter, &sm.W.CoefSource, &sm.W.CellWork})
        if (v->size() < slots) v->resize(slots);
    float* center = sm.W.CoefCenter.data();
    float* source = sm.W.CoefSource.data();
    float* work = sm.W.CellWork.data();
    float* coef[6] = {g.CoefWest, g.CoefEast, g.CoefSouth, g.CoefNorth, g.CoefBottom, g.CoefTop};
    const int32_t* ln = list.data();
    const float* gsf = g.MassSolidFraction;

#pragma omp parallel for schedule(static)
    for (int32_t q = 0; q < count; ++q) {
        const int32_t n = ln[q];
        int i, j, k;
        NodeIndices(g, n, i, j, k);
        const int32_t P = g.GridToCell[n];
        const float rho = g.Density[n];
        const float dx = g.DX[i], dy = g.DY[j], dz = g.DZ[k];
        // Slots W, E, S, N, B, T.
        const int32_t nb[6] = {n - 1, n + 1, n - g.IMAX, n + g.IMAX, n - g.IJMAX, n + g.IJMAX};
        int32_t cn[6];
        for (int d = 0; d < 6; ++d)
            cn[d] = g.GridToCell[nb[d]];
        const float area[6] = {dy * dz, dy * dz, dx * dz, dx * dz, dx * dy, dx * dy};
        const float width[6] = {g.DX[i - 1], g.DX[i + 1], g.DY[j - 1], g.DY[j + 1], g.DZ[k - 1], g.DZ[k + 1]};
        const float own[6] = {dx, dx, dy, dy, dz, dz};
        // Open fraction of each face: P's own toward +1, the neighbour's toward −1.
        const float* af[3] = {g.AreaFractionX, g.AreaFractionY, g.AreaFractionZ};
        auto fraction = [&](int d) -> float {
            const float* a = af[d / 2];
            if (a == nullptr) return 1.0f;
            return (d % 2 == 1) ? a[P] : a[cn[d]];
        };
        const float* vel[3] = {g.VelocityU, g.VelocityV, g.VelocityW};
        float F[6] = {0, 0, 0, 0, 0, 0}, G[6] = {0, 0, 0, 0, 0, 0}, dl[6] = {0, 0, 0, 0, 0, 0};
        const float DP = Ds * gsf[P] + (1.0f - gsf[P]) * Dl;
        const float dP = LeverCorrection(C[P], gsf[P], kp);
        for (int d = 0; d < 6; ++d) {
            const int32_t c = cn[d];
            const bool open = c != 0 && g.FluidFraction[c] >= wet && MaterialOf(m, nb[d]) == 1 && !(fraction(d) < 1e-6f);
            if (!open) continue;
            if (A && g.CellState[P] >= 0) {
                const int32_t fc = (d % 2 == 1) ? P : c;
                const float* v = vel[d / 2];
                F[d] = v[fc] * rho * area[d] * fraction(d);
            }
            const float DN = Ds * gsf[c] + (1.0f - gsf[c]) * Dl;
            // Two diffusivities in series over the two half widths.
            const float den = DN * own[d] + DP * width[d];
            G[d] = den > 0.0f ? 2.0f * rho * area[d] * DP * DN / den : 0.0f;
            dl[d] = LeverCorrection(C[c], gsf[c], kp);
        }
        // Upwind: the east, north and top faces bring melt in with a negative flux.
        float in[6], out[6];
        for (int d = 0; d < 6; ++d) {
            in[d] = d % 2 == 1 ? std::max(0.0f, -F[d]) : std::max(0.0f, F[d]);
            out[d] = d % 2 == 1 ? std::max(0.0f, F[d]) : std::max(0.0f, -F[d]);
            coef[d][P] = in[d] + G[d];
        }
        const float vol = sm.CellVolume[P];
        float b = rho * C[P] / dt * vol;
        if (s.FillingFinished == 1 && A && g.CellState[P] > 0) {
            float inflow = 0.0f, outflow = 0.0f;
            for (int d = 0; d < 6; ++d) {
                inflow += in[d] * dl[d];
                outflow += out[d];
            }
            b += inflow - outflow * dP;
        }
        float gsum = 0.0f, gdl = 0.0f;
        for (int d = 0; d < 6; ++d) {
            gdl += G[d] * dl[d];
            gsum += G[d];
        }
        b += gdl - gsum * dP;
        source[P] = b;
    }

    // Symmetry faces exchange nothing, except at gate-inflow positions.
    for (int side = 0; side < 6; ++side) {
        if (!SymmetricFace(m, side)) continue;
        const FaceWalk fw = WalkOf(g, side);
        const int32_t* codes = g.FaceCode[side];
        float* toward = coef[side]; // X− West, X+ East, ... (the slot order matches the sides)
        for (int b = 1; b <= fw.nb; ++b)
            for (int a = 1; a <= fw.na; ++a) {
                if (codes != nullptr && codes[fw.CodeIndex(g, a, b)] == 4) continue;
                int32_t in, gh;
                fw.Nodes(g, a, b, in, gh);
                const int32_t c = g.GridToCell[in];
                if (c != 0) toward[c] = 0.0f;
            }
    }

    auto residual = [&](int32_t n, const float* cur) -> float {
        const int32_t P = g.GridToCell[n];
        const float sum = coef[1][P] * cur[g.GridToCell[n + 1]] + coef[0][P] * cur[g.GridToCell[n - 1]] +
                          coef[3][P] * cur[g.GridToCell[n + g.IMAX]] + coef[2][P] * cur[g.GridToCell[n - g.IMAX]] +
                          coef[5][P] * cur[g.GridToCell[n + g.IJMAX]] + coef[4][P] * cur[g.GridToCell[n - g.IJMAX]];
        return (sum + source[P]) * center[P] - cur[P];
    };

    const double S0 = BlockSum(sm.W.Block, count, par, [&](int32_t q) -> double {
        const int32_t n = ln[q];
        const int32_t P = g.GridToCell[n];
        const float aP = g.Density[n] / dt * sm.CellVolume[P] + coef[1][P] + coef[0][P] + coef[3][P] + coef[2][P] +
                         coef[5][P] + coef[4][P];
        center[P] = 1.0f / aP;
        const float r = residual(n, C);
        return static_cast<double>(r) * r;
    });
    s.HeatResidualReference = std::max(S0, 1e-10);
    // The stop test compares roots with roots.
    const double R0 = std::sqrt(s.HeatResidualReference);
    double Rprev = R0, dprev = 0.0;
    int flips = 0;
    for (int32_t it = 1; it <= s.HeatMaxIterations; ++it) {
        const double S = BlockSum(sm.W.Block, count, par, [&](int32_t q) -> double {
            const int32_t n = ln[q];
            const float r = residual(n, C);
            work[g.GridToCell[n]] = C[g.GridToCell[n]] + 0.5f * r;
            return static_cast<double>(r) * r;
        });
#pragma omp parallel for schedule(static)
        for (int32_t q = 0; q < count; ++q) {
            const int32_t P = g.GridToCell[ln[q]];
            C[P] = std::max(work[P], 0.0f);
        }
        const double R = std::sqrt(S);
        if (it > 1 && (static_cast<double>(s.HeatTolerance) > R / R0 || std::fabs(1.0 - R / Rprev) < 0.001)) break;
        const double d = R - Rprev;
        flips = d * dprev < 0.0 ? flips + 1 : 0;
        if (flips > 5) break;
        dprev = d;
        Rprev = R;
    }
}

} // namespace tn::compute
