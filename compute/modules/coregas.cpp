// Core gas: the binder of every core node decomposes by an Arrhenius law, the gas fills the
// pores, builds its pressure by the ideal-gas law and flows through the core by Darcy's law;
// where a core's gas pressure exceeds the melt's, gas passes into the melt. Sub-cycled at the
// gas flow's own stability limit inside the solver step.
//
// Work restricted to the node list (the core nodes, then the interface layer whose lower faces
// cover every face touching a core) and to the neighbourhood index space. The flood fill, the
// implicit sweeps, the interface fluxes and the sub-step limit run on the solver thread (the
// sweeps depend on the list order); the rest is parallel over its list.
//
// Settings by entity come from CORE_GAS (CoreGasSettings): Permeability, Porosity, GasViscosity,
// GasConstant, BinderDensity (initial binder per unit volume), DecompositionRate, BindingEnergy,
// Mobility (permeability / viscosity), CoreFlag, VentFlag.
//
// The gas is conserved: what a sub-step takes out of the cores is the gas the binders gave off
// in it less the growth of the gas in the pores, and that amount leaves through the cores' outer
// faces in proportion to each face's Darcy outflow. A face into liquid melt hands its share to
// the melt; every other face (void and venting entities, the cavity's air, other solids when
// gas escapes at contacts) vents it. A face into melt that has frozen is closed. So at every
// step the gas given off equals the gas in the cores, in the melt and vented (the run log's
// step table carries the four sums), whatever the sweeps left unconverged.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

const CoreGasSettings& Settings() {
    return *CoreGasModel.Settings;
}

template <class T> T EntityValue(const std::vector<T>& v, int32_t e) {
    return e >= 0 && static_cast<std::size_t>(e) < v.size() ? v[static_cast<std::size_t>(e)] : T{};
}

bool IsCoreNode(int32_t node) {
    return EntityValue(Settings().CoreFlag, Sec.EntityOfNode[node]) == 1;
}

// The material class of a node's entity for the Darcy faces: a venting entity counts as void.
int32_t FaceClass(int32_t node) {
    const int32_t e = Sec.EntityOfNode[node];
    if (EntityValue(Settings().VentFlag, e) == 1) return 0;
    return Sec.EntityMaterial[e];
}

float Ambient() {
    return kAtmosphere - Sec.ReferencePressure;
}

// The node temperature (kelvin) at time t of the step: linear between the start of the step
// (heat content over heat capacity) and its end.
float TemperatureAt(int32_t node, float t) {
    const float T = Sec.Temperature[node];
    const float cap = Sec.HeatCapacity ? Sec.HeatCapacity[node] : 0.0f;
    const float T0 = cap != 0.0f && Sec.HeatContent ? Sec.HeatContent[node] / cap : T;
    const float dt = Sec.TimeStep;
    const float Tt = dt > 0.0f ? T0 + (T - T0) * t / dt : T;
    return Kelvin(Tt);
}

float NodeVolume(int i, int j, int k) {
    return Sec.DX[i] * Sec.DY[j] * Sec.DZ[k];
}

// The binder's decomposition of one sub-step; returns the gas it gave off into the pores (g).
double Decompose(float t, float h, bool parallel) {
    CoreGasState& cg = CoreGasModel;
    const CoreGasSettings& st = Settings();
    float* work = SecWork.NodeWork.data();
    const int32_t n = cg.coreListCount;
    return BlockSum(1, n, parallel && n >= kParallelFrom, [&](int32_t q) {
        const int i = cg.listI[q], j = cg.listJ[q], kk = cg.listK[q];
        const int32_t node = Sec.Node(i, j, kk);
        const int32_t c = cg.coreNodeIndex[node];
        const int32_t e = Sec.EntityOfNode[node];
        const float T = TemperatureAt(node, t);
        const float k = EntityValue(st.DecompositionRate, e) * h *
                        std::exp(-EntityValue(st.BindingEnergy, e) / (1.985f * T));
        const float residual = EntityValue(cg.residualBinder, e);
        const float before = cg.binder[c];
        float l = k * before;
        if (residual > before - l) l = before - residual;
        const float phi = EntityValue(st.Porosity, e);
        work[c] = phi != 0.0f ? l / phi : 0.0f;
        cg.binder[c] = std::clamp(before - l, residual, std::max(residual, EntityValue(st.BinderDensity, e)));
        // What reached the pores: a core without pores holds none.
        return phi != 0.0f ? static_cast<double>(before - cg.binder[c]) * NodeVolume(i, j, kk) : 0.0;
    });
}

// The inflow coefficients and the divergence of core node `node` (face velocities of its six
// faces), with the neighbours' gas densities from `rho`.
struct Transport {
    float sum; // Σ c_X ρ_X
    float out; // D + Σ c_X
};

Transport TransportAt(int32_t node, int i, int j, int k, const float* rho) {
    const CoreGasState& cg = CoreGasModel;
    const float dx = Sec.DX[i], dy = Sec.DY[j], dz = Sec.DZ[k];
    const float uw = cg.faceVelocityX[node], ue = cg.faceVelocityX[node + 1];
    const float vs = cg.faceVelocityY[node], vn = cg.faceVelocityY[node + Sec.IMAX];
    const float wb = cg.faceVelocityZ[node], wt = cg.faceVelocityZ[node + Sec.IJMAX];
    const float cE = std::max(-ue / dx, 0.0f), cW = std::max(uw / dx, 0.0f);
    const float cN = std::max(-vn / dy, 0.0f), cS = std::max(vs / dy, 0.0f);
    const float cT = std::max(-wt / dz, 0.0f), cB = std::max(wb / dz, 0.0f);
    const float D = (ue - uw) / dx + (vn - vs) / dy + (wt - wb) / dz;
    const int32_t* idx = cg.coreNodeIndex;
    const float sum = cE * rho[idx[node + 1]] + cW * rho[idx[node - 1]] + cN * rho[idx[node + Sec.IMAX]] +
                      cS * rho[idx[node - Sec.IMAX]] + cT * rho[idx[node + Sec.IJMAX]] +
                      cB * rho[idx[node - Sec.IJMAX]];
    return {sum, D + cE + cW + cN + cS + cT + cB};
}

// Whether the cast node's cell holds liquid melt that can take gas in.
bool LiquidMelt(int32_t node) {
    const int32_t c = Sec.GridToCell[node];
    return Sec.FluidFraction[c] >= kWet && Sec.SolidFraction[c] < Settings().SolidShellCriticalFraction;
}

// Visits every outer face of the cores (one side a core node, the other not) as
// visit(n, m, axis, outflow), outflow being the Darcy gas flow out of the core in a sub-step of
// length h (g, 0 when the gas flows in), n the list node and m its lower neighbour.
template <class Visit> void ForCoreFaces(float h, Visit visit) {
    const CoreGasState& cg = CoreGasModel;
    const CoreGasSettings& st = Settings();
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    const float* face[3] = {cg.faceVelocityX, cg.faceVelocityY, cg.faceVelocityZ};
    for (int32_t q = 1; q <= cg.interfaceListCount; ++q) {
        const int i = cg.listI[q], j = cg.listJ[q], k = cg.listK[q];
        const int32_t n = Sec.Node(i, j, k);
        const bool coreN = IsCoreNode(n);
        for (int a = 0; a < 3; ++a) {
            const int32_t m = n - stride[a];
            if (coreN == IsCoreNode(m)) continue;
            const float area = a == 0 ? Sec.DY[j] * Sec.DZ[k] : a == 1 ? Sec.DX[i] * Sec.DZ[k] : Sec.DX[i] * Sec.DY[j];
            const int32_t core = coreN ? n : m;
            const float rho = cg.gasDensity[cg.coreNodeIndex[core]];
            const float phi = EntityValue(st.Porosity, Sec.EntityOfNode[core]);
            const float flow = h * phi * face[a][n] * area * (coreN ? -rho : rho);
            visit(n, m, a, std::max(flow, 0.0f));
        }
    }
}

// Hands the gas `out` that left the cores in a sub-step of length h to the melt and the vents,
// face by face in proportion to the Darcy outflows.
void InterfaceFluxes(float h, double out) {
    CoreGasState& cg = CoreGasModel;
    double total = 0.0;
    ForCoreFaces(h, [&](int32_t, int32_t, int, float flow) { total += flow; });
    // Nothing flows out, or the pores took in more than the binders gave (gas drawn back from
    // around the cores): the difference is booked with the vented gas, so no melt cell is
    // handed a negative share.
    if (!(total > 0.0) || !(out > 0.0)) {
        cg.ventedTotal += out;
        return;
    }
    const double scale = out / total;
    double vented = 0.0;
    ForCoreFaces(h, [&](int32_t n, int32_t m, int, float flow) {
        if (flow == 0.0f) return;
        const double share = scale * flow;
        const int32_t other = IsCoreNode(n) ? m : n;
        if (MaterialOfNode(other) != 1 || !LiquidMelt(other)) {
            vented += share;
            return;
        }
        const int32_t cn = Sec.GridToCell[n], cm = Sec.GridToCell[m], melt = Sec.GridToCell[other];
        cg.interfaceGas[cn] += static_cast<float>(share);
        cg.interfaceGas[cm] += static_cast<float>(share);
        cg.meltGas[melt] += static_cast<float>(share / Sec.CellVolume[melt]);
    });
    cg.ventedTotal += vented;
}

// The Darcy limit of the next sub-step: the time weight of the fastest face per width.
float SubStepLimit() {
    const CoreGasState& cg = CoreGasModel;
    float g[3] = {1e-10f, 1e-10f, 1e-10f};
    for (int32_t q = 1; q <= cg.interfaceListCount; ++q) {
        const int i = cg.listI[q], j = cg.listJ[q], k = cg.listK[q];
        const int32_t n = Sec.Node(i, j, k);
        g[0] = std::max(g[0], std::fabs(cg.faceVelocityX[n]) / (Sec.DX[i] + kGuard));
        g[1] = std::max(g[1], std::fabs(cg.faceVelocityY[n]) / (Sec.DY[j] + kGuard));
        g[2] = std::max(g[2], std::fabs(cg.faceVelocityZ[n]) / (Sec.DZ[k] + kGuard));
    }
    const float lim = std::min({1.0f / (g[0] + kGuard), 1.0f / (g[1] + kGuard), 1.0f / (g[2] + kGuard)});
    return lim * Settings().TimeWeight;
}

// Step 1: counts the core faces still open to liquid melt once filling has ended.
void SolidShellCheck() {
    CoreGasState& cg = CoreGasModel;
    const float crit = Settings().SolidShellCriticalFraction;
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    const double open = BlockSum(1, cg.interfaceListCount, true, [&](int32_t q) {
        const int32_t n = Sec.Node(cg.listI[q], cg.listJ[q], cg.listK[q]);
        const bool coreN = IsCoreNode(n);
        int count = 0;
        for (int a = 0; a < 3; ++a) {
            const int32_t m = n - stride[a];
            const bool coreM = IsCoreNode(m);
            if (coreN == coreM) continue;
            const int32_t cast = coreN ? m : n;
            if (MaterialOfNode(cast) != 1) continue;
            const int32_t c = Sec.GridToCell[cast];
            if (Sec.FluidFraction[c] >= kWet && Sec.SolidFraction[c] < crit) ++count;
        }
        return static_cast<double>(count);
    });
    if (open == 0.0) cg.shellClosed = 1;
}

// Step 2: the melt pressure of the cast nodes.
void MeltPressure() {
    CoreGasState& cg = CoreGasModel;
    const CellListView& cl = Sec.CastCellList;
    if (Sec.FillingFinished == 0) {
        const float ambient = Ambient();
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
        for (int32_t q = 1; q <= cl.Count; ++q) {
            const int32_t n = ListNode(cl, q);
            const int32_t mat = MaterialOfNode(n);
            if (mat == 0)
                cg.coreGasPressure[n] = ambient;
            else if (mat == 1)
                cg.coreGasPressure[n] = std::max(Sec.FlowPressure[Sec.GridToCell[n]], 0.0f);
        }
        return;
    }
    int32_t* label = SecWork.CellWorkInt.data();
    std::fill(label, label + Slots(Sec.NCELL), 0);
    const float gs = Sec.GravityCriticalFs;
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(cl, q)];
        if (Sec.SolidFractionOld[c] < gs && Sec.FluidFraction[c] > 0.0f) label[c] = -1;
    }
    cg.RegionCount = 0;
    for (int32_t q = 1; q <= cl.Count; ++q) {
        if (label[Sec.GridToCell[ListNode(cl, q)]] != -1) continue;
        LabelMeltRegion(cl.I[q], cl.J[q], cl.K[q], ++cg.RegionCount);
    }
}

} // namespace

void InitCoreGasState() {
    CoreGasState& cg = CoreGasModel;
    cg.subStepLimit = 1e10f;
    cg.escapedGasTotal = 0.0f;
    cg.shellClosed = 0;
    cg.shellFinalWritten = 0;
    cg.RegionCount = 0;
    cg.residualBinder.assign(Slots(Sec.EntityCount), 0.0f);
    cg.givenTotal = cg.ventedTotal = 0.0;
}

void LabelMeltRegion(int i0, int j0, int k0, int32_t region) {
    CoreGasState& cg = CoreGasModel;
    int32_t* label = SecWork.CellWorkInt.data();
    int32_t* queue = SecWork.CellWorkInt2.data();
    const int32_t start = Sec.Node(i0, j0, k0);
    label[Sec.GridToCell[start]] = region;
    int32_t head = 0, tail = 0;
    queue[tail++] = start;
    int box[6] = {i0, i0, j0, j0, k0, k0}; // min i, max i, min j, max j, min k, max k
    const int32_t step[6] = {1, -1, Sec.IMAX, -Sec.IMAX, Sec.IJMAX, -Sec.IJMAX};
    const std::size_t cap = SecWork.CellWorkInt2.size();
    while (head < tail) {
        const int32_t n = queue[head++];
        for (int d = 0; d < 6; ++d) {
            const int32_t nb = n + step[d];
            const int32_t c = Sec.GridToCell[nb];
            if (label[c] != -1) continue;
            label[c] = region;
            if (static_cast<std::size_t>(tail) >= cap) break; // every cell is queued at most once
            queue[tail++] = nb;
            const int32_t z = nb - 1;
            const int kk = z / Sec.IJMAX + 1, jj = (z % Sec.IJMAX) / Sec.IMAX + 1, ii = z % Sec.IMAX + 1;
            box[0] = std::min(box[0], ii), box[1] = std::max(box[1], ii);
            box[2] = std::min(box[2], jj), box[3] = std::max(box[3], jj);
            box[4] = std::min(box[4], kk), box[5] = std::max(box[5], kk);
        }
    }
    const float gx = Sec.Gravity[0], gy = Sec.Gravity[1], gz = Sec.Gravity[2];
    const int iref = gx < 0.0f ? box[1] : box[0];
    const int jref = gy < 0.0f ? box[3] : box[2];
    const int kref = gz < 0.0f ? box[5] : box[4];
    const float gmag = std::sqrt(gx * gx + gy * gy + gz * gz) + kGuard;
    const float ex = gx / gmag, ey = gy / gmag, ez = gz / gmag;
    const float emag = std::sqrt(ex * ex + ey * ey + ez * ez) + kGuard;
    const float ambient = Ambient();
#pragma omp parallel for schedule(static) if ((box[5] - box[4]) * (box[3] - box[2] + 1) * (box[1] - box[0] + 1) >= kParallelFrom)
    for (int k = box[4]; k <= box[5]; ++k)
        for (int j = box[2]; j <= box[3]; ++j)
            for (int i = box[0]; i <= box[1]; ++i) {
                const int32_t n = Sec.Node(i, j, k);
                const int32_t c = Sec.GridToCell[n];
                if (MaterialOfNode(n) != 1 || label[c] != region) continue;
                if (Sec.FluidFraction[c] > kFull) {
                    const float rho = EntityFirstDensity(Sec.EntityOfNode[n]);
                    const float depth = (Sec.XC[i] - Sec.XC[iref]) * ex + (Sec.YC[j] - Sec.YC[jref]) * ey +
                                        (Sec.ZC[k] - Sec.ZC[kref]) * ez;
                    cg.coreGasPressure[n] = ambient + rho * gmag * depth / emag;
                } else {
                    cg.coreGasPressure[n] = ambient;
                }
            }
}

double DecomposeBinderImplicit(float t, float h) {
    CoreGasState& cg = CoreGasModel;
    const float omega = Settings().RelaxationFactor;
    const double given = Decompose(t, h, false);
    const std::size_t slots = Slots(cg.neighbourhoodNodeCount);
    std::copy(cg.gasDensity, cg.gasDensity + slots, cg.gasDensityOld);
    const float* work = SecWork.NodeWork.data();
    const int32_t sweeps = Sec.MaxIterationsFlow;
    double first = 0.0, previous = 1e-10;
    for (int32_t it = 1; it <= sweeps; ++it) {
        double r = 0.0;
        for (int32_t q = 1; q <= cg.coreListCount; ++q) {
            const int i = cg.listI[q], j = cg.listJ[q], k = cg.listK[q];
            const int32_t node = Sec.Node(i, j, k);
            const int32_t c = cg.coreNodeIndex[node];
            const Transport tr = TransportAt(node, i, j, k, cg.gasDensity);
            const float star = (h * tr.sum + work[c] + cg.gasDensityOld[c]) / (h * tr.out + 1.0f);
            const float delta = star - cg.gasDensity[c];
            cg.gasDensity[c] = std::max(cg.gasDensity[c] + omega * delta, 0.0f);
            r += static_cast<double>(delta) * delta;
        }
        UpdateCoreGasPressureVelocity(t, omega);
        if (it == 1) first = r;
        const bool converged = r <= first * Sec.ToleranceHeat || std::fabs(1.0 - r / previous) < 1e-4;
        previous = r;
        if (converged) break;
    }
    return given;
}

double DecomposeBinderExplicit(float t, float h) {
    CoreGasState& cg = CoreGasModel;
    const double given = Decompose(t, h, true);
    const std::size_t slots = Slots(cg.neighbourhoodNodeCount);
    std::copy(cg.gasDensity, cg.gasDensity + slots, cg.gasDensityOld);
    const float* work = SecWork.NodeWork.data();
    const int32_t n = cg.coreListCount;
#pragma omp parallel for schedule(static) if (n >= kParallelFrom)
    for (int32_t q = 1; q <= n; ++q) {
        const int i = cg.listI[q], j = cg.listJ[q], k = cg.listK[q];
        const int32_t node = Sec.Node(i, j, k);
        const int32_t c = cg.coreNodeIndex[node];
        const Transport tr = TransportAt(node, i, j, k, cg.gasDensityOld);
        const float old = cg.gasDensityOld[c];
        cg.gasDensity[c] = std::max(old + work[c] + h * (tr.sum - tr.out * old), 0.0f);
    }
    UpdateCoreGasPressureVelocity(t, 1.0f);
    return given;
}

void UpdateCoreGasPressureVelocity(float t, float omega) {
    CoreGasState& cg = CoreGasModel;
    const CoreGasSettings& st = Settings();
    const float ambient = Ambient();
    float* p = cg.coreGasPressure;
    // 1. Ideal gas in the core nodes.
    const int32_t nc = cg.coreListCount;
#pragma omp parallel for schedule(static) if (nc >= kParallelFrom)
    for (int32_t q = 1; q <= nc; ++q) {
        const int32_t node = Sec.Node(cg.listI[q], cg.listJ[q], cg.listK[q]);
        const float rho = cg.gasDensity[cg.coreNodeIndex[node]];
        if (rho > 0.0f) {
            const float R = EntityValue(st.GasConstant, Sec.EntityOfNode[node]);
            p[node] += omega * (R * TemperatureAt(node, t) * rho - p[node]);
        } else {
            p[node] = ambient;
        }
    }
    // 2. Symmetry faces mirror the first interior layer into the ghost layer.
    const int32_t I = Sec.IMAX, J = Sec.JMAX, K = Sec.KMAX;
    for (int f = 0; f < 6; ++f) {
        if (Sec.DomainFaceCondition[f] != 1) continue;
        if (f < 2) {
            const int gi = f == 0 ? 1 : I, si = f == 0 ? 2 : I - 1;
            for (int k = 1; k <= K; ++k)
                for (int j = 1; j <= J; ++j) p[Sec.Node(gi, j, k)] = p[Sec.Node(si, j, k)];
        } else if (f < 4) {
            const int gj = f == 2 ? 1 : J, sj = f == 2 ? 2 : J - 1;
            for (int k = 1; k <= K; ++k)
                for (int i = 1; i <= I; ++i) p[Sec.Node(i, gj, k)] = p[Sec.Node(i, sj, k)];
        } else {
            const int gk = f == 4 ? 1 : K, sk = f == 4 ? 2 : K - 1;
            for (int j = 1; j <= J; ++j)
                for (int i = 1; i <= I; ++i) p[Sec.Node(i, j, gk)] = p[Sec.Node(i, j, sk)];
        }
    }
    // 3. Darcy velocities on the lower faces of the list's nodes.
    const float crit = st.SolidShellCriticalFraction;
    const int escape = st.EscapeGasAtContact;
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    float* face[3] = {cg.faceVelocityX, cg.faceVelocityY, cg.faceVelocityZ};
    const float* width[3] = {Sec.DX, Sec.DY, Sec.DZ};
    const int32_t nl = cg.interfaceListCount;
#pragma omp parallel for schedule(static) if (nl >= kParallelFrom)
    for (int32_t q = 1; q <= nl; ++q) {
        const int idx[3] = {cg.listI[q], cg.listJ[q], cg.listK[q]};
        const int32_t a = Sec.Node(idx[0], idx[1], idx[2]);
        const bool coreA = IsCoreNode(a);
        for (int d = 0; d < 3; ++d) {
            const int32_t b = a - stride[d];
            const bool coreB = IsCoreNode(b);
            if (!coreA && !coreB) continue;
            const float la0 = EntityValue(st.Mobility, Sec.EntityOfNode[a]);
            const float lb0 = EntityValue(st.Mobility, Sec.EntityOfNode[b]);
            const float la = coreA ? la0 : lb0, lb = coreB ? lb0 : la0;
            // The gas's path runs through the pores: from node to node between two core nodes,
            // from the core node to the face where the other side is melt, void or a vent, whose
            // pressure holds at the face (the melt or the air is no porous bed to flow through;
            // counted as one over half its cell, the core's outer layer would hold the gas back
            // the more the coarser the grid).
            const float delta = coreA && coreB ? 0.5f * (width[d][idx[d]] + width[d][idx[d] - 1])
                                : coreA        ? 0.5f * width[d][idx[d]]
                                               : 0.5f * width[d][idx[d] - 1];
            const float pa = p[a], pb = p[b];
            const float target = -(la * pa - lb * pb) / delta;
            float& u = face[d][a];
            const int32_t classA = FaceClass(a), classB = FaceClass(b);
            // A face into melt that has frozen is closed: gas does not pass into solid metal.
            if (classA == 1 && coreB) {
                if (!(crit > Sec.SolidFraction[Sec.GridToCell[a]]))
                    u = 0.0f;
                else if (cg.gasDensity[cg.coreNodeIndex[b]] > 1e-10f)
                    u = pa < pb ? u + omega * (target - u) : 0.0f;
            } else if (classB == 1 && coreA) {
                if (!(crit > Sec.SolidFraction[Sec.GridToCell[b]]))
                    u = 0.0f;
                else if (cg.gasDensity[cg.coreNodeIndex[a]] > 1e-10f)
                    u = pa > pb ? u + omega * (target - u) : 0.0f;
            } else if (escape == 1 || (coreA && coreB) || classA == 0 || classB == 0) {
                u += omega * (target - u);
            }
        }
    }
}

void UpdateCoreGas() {
    CoreGasState& cg = CoreGasModel;
    const CoreGasSettings& st = Settings();
    SecWork.EnsureCells(Sec.NCELL);
    if (SecWork.NodeWork.size() < Slots(cg.neighbourhoodNodeCount)) SecWork.NodeWork.assign(Slots(cg.neighbourhoodNodeCount), 0.0f);
    if (Sec.FillingFinished == 1 && Sec.SolidifiedRate > 0.1f && st.SolidShellCheck == 1 && cg.shellClosed == 0)
        SolidShellCheck();
    MeltPressure();
    if (cg.shellClosed == 1) return;

    const float dt = Sec.TimeStep;
    float h = std::min(cg.subStepLimit, dt);
    if (dt > h) h = h / (std::floor(dt / h) + 1.0f);
    float t = 0.0f;
    double escaped = 0.0;
    double inCores = CoreGasInCores();
    do {
        // A time weight of 0 (or a limit that is no number) would never end the step: the
        // rest of the step is taken at once.
        if (!(h > 0.0f)) h = dt - t;
        t += h;
        const double given = st.Implicit == 1 ? DecomposeBinderImplicit(t, h) : DecomposeBinderExplicit(t, h);
        const double now = CoreGasInCores();
        const double out = given - (now - inCores);
        inCores = now;
        cg.givenTotal += given;
        InterfaceFluxes(h, out);
        escaped += out;
        cg.subStepLimit = SubStepLimit();
        h = cg.subStepLimit;
        if (t + h > dt) h = dt - t;
    } while (dt > t + 1e-10f);
    cg.escapedGasTotal += static_cast<float>(escaped);
    if (st.GasBubbleTracking == 1) TraceBlowGas(dt);
}

double CoreGasInCores() {
    const CoreGasState& cg = CoreGasModel;
    if (cg.Settings == nullptr || cg.gasDensity == nullptr) return 0.0;
    const CoreGasSettings& st = Settings();
    return BlockSum(1, cg.coreListCount, true, [&](int32_t q) {
        const int i = cg.listI[q], j = cg.listJ[q], k = cg.listK[q];
        const int32_t node = Sec.Node(i, j, k);
        return static_cast<double>(EntityValue(st.Porosity, Sec.EntityOfNode[node])) * NodeVolume(i, j, k) *
               cg.gasDensity[cg.coreNodeIndex[node]];
    });
}

double CoreGasInMelt() {
    const CoreGasState& cg = CoreGasModel;
    if (cg.meltGas == nullptr) return 0.0;
    const CellListView& cl = Sec.CastCellList;
    return BlockSum(1, cl.Count, true, [&](int32_t q) {
        const int32_t c = Sec.GridToCell[ListNode(cl, q)];
        return static_cast<double>(cg.meltGas[c]) * Sec.CellVolume[c];
    });
}

} // namespace tn::compute
