// Blow gas: the gas a core has pushed into the melt (meltGas) drifts with the melt velocities
// plus the Stokes rise of bubbles sized by the ideal gas at the face's temperature and melt
// pressure.
//
// The gas is moved by donor-cell fluxes through the faces, explicit in sub-steps that keep every
// cell's outflow below its content, with the face velocities of the step's start: each face's
// gas leaves one cell and enters the other, or is released (vented) where the neighbour holds
// no gas (a cell that is not full while filling, an empty cell after it). Relaxed sweeps whose
// face velocities change between sweeps, stopped before they converge, made and lost gas; these
// fluxes conserve it, so the core gas's balance adds up. Every cell writes only its own value
// and reads the copy of the sub-step's start: the same bits on any thread count.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

constexpr float kAirMolarMass = 29.0f;  // g/mol
constexpr float kGasConstant = 8.314e7f; // erg/(mol K)
constexpr float kPi = 3.14159265f;

// The Stokes rise velocity added to one positive face of cast cell c (node n) towards its
// neighbour (node ne, cell e); w the widths of both cells along the axis, g that component of
// gravity.
float RiseOnFace(int32_t n, int32_t c, int32_t ne, int32_t e, float wP, float wE, float g, float dt, float crit) {
    const CoreGasState& cg = CoreGasModel;
    if (!(std::fabs(g) > 0.0f)) return 0.0f;
    if (!(Sec.SolidFraction[e] < crit) || Sec.CellState[e] <= 0) return 0.0f;
    const float sw = wP + wE;
    const auto faceValue = [&](float p, float q) { return (p * wE + q * wP) / sw; };
    const float cf = faceValue(cg.meltGas[c], cg.meltGas[e]);
    if (!(cf > 0.0f)) return 0.0f;
    const float Tf = faceValue(Kelvin(Sec.Temperature[n]), Kelvin(Sec.Temperature[ne]));
    const float pf = faceValue(cg.coreGasPressure[n], cg.coreGasPressure[ne]);
    const float rf = faceValue(Sec.Density[n], Sec.Density[ne]);
    const float mf = faceValue(Sec.Viscosity[c], Sec.Viscosity[e]);
    const float m = cf * 0.5f * (Sec.CellVolume[c] + Sec.CellVolume[e]);
    const float vb = m / kAirMolarMass * kGasConstant * Tf / (pf + Sec.ReferencePressure);
    if (!(vb > 0.0f) || !(mf > 0.0f)) return 0.0f;
    const float d = std::cbrt(6.0f * vb / kPi);
    float u = CoreGasModel.Settings->RelaxationFactor * g * d * d * (m / vb - rf) / 18.0f / mf;
    const float cap = wP * Sec.VofTimeWeight / dt;
    if (std::fabs(u) > cap) u = std::copysign(cap, u);
    return u;
}

} // namespace

void TraceBlowGas(float dt) {
    CoreGasState& cg = CoreGasModel;
    const CoreGasSettings& st = *cg.Settings;
    SecWork.EnsureCells(Sec.NCELL);
    const std::size_t slots = Slots(Sec.NCELL);
    float* gas = cg.meltGas;
    float* old = cg.meltGasOld;
    float* u = Sec.BlowGasU ? Sec.BlowGasU : SecWork.FaceU.data();
    float* v = Sec.BlowGasV ? Sec.BlowGasV : SecWork.FaceV.data();
    float* w = Sec.BlowGasW ? Sec.BlowGasW : SecWork.FaceW.data();
    int32_t* holds = SecWork.CellWorkInt.data();
    const CellListView& cl = Sec.CastCellList;
    const float crit = st.SolidShellCriticalFraction;
    const float threshold = Sec.FillingFinished == 0 ? kFull : kWet;
    const bool parallel = cl.Count >= kParallelFrom;
    // 1. The cells that hold gas; the others release what they have (it has reached the free
    // surface or a cell the melt left).
    std::fill(holds, holds + slots, 0);
    double released = BlockSum(1, cl.Count, parallel, [&](int32_t q) {
        const int32_t c = Sec.GridToCell[ListNode(cl, q)];
        if (Sec.FluidFraction[c] >= threshold && Sec.CellState[c] > 0) {
            holds[c] = 1;
            return 0.0;
        }
        const double lost = static_cast<double>(gas[c]) * Sec.CellVolume[c];
        gas[c] = 0.0f;
        return lost;
    });
    std::copy(gas, gas + slots, old);
    // 2. The face velocities of the step: the melt's (none once it is at rest) and the rise of
    // the bubbles, sized by the gas at the start of the step.
    if (Sec.FillingFinished == 1 && Sec.FeedingFlow == 0) {
        std::fill(u, u + slots, 0.0f);
        std::fill(v, v + slots, 0.0f);
        std::fill(w, w + slots, 0.0f);
    } else {
        std::copy(Sec.U, Sec.U + slots, u);
        std::copy(Sec.V, Sec.V + slots, v);
        std::copy(Sec.W, Sec.W + slots, w);
    }
#pragma omp parallel for schedule(static) if (parallel)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int i = cl.I[q], j = cl.J[q], k = cl.K[q];
        const int32_t n = Sec.Node(i, j, k);
        const int32_t c = Sec.GridToCell[n];
        if (!(Sec.SolidFraction[c] < crit)) continue;
        const int32_t nx = n + 1, ny = n + Sec.IMAX, nz = n + Sec.IJMAX;
        u[c] += RiseOnFace(n, c, nx, Sec.GridToCell[nx], Sec.DX[i], Sec.DX[i + 1], Sec.Gravity[0], dt, crit);
        v[c] += RiseOnFace(n, c, ny, Sec.GridToCell[ny], Sec.DY[j], Sec.DY[j + 1], Sec.Gravity[1], dt, crit);
        w[c] += RiseOnFace(n, c, nz, Sec.GridToCell[nz], Sec.DZ[k], Sec.DZ[k + 1], Sec.Gravity[2], dt, crit);
    }
    // 3. Donor-cell fluxes in as many sub-steps as keep every cell's outflow within its gas:
    // what one cell gives, its neighbour takes, or it is released where the neighbour holds no
    // gas, so the gas is conserved to the rounding.
    const auto faces = [&](int32_t n, int i, int j, int k, auto&& face) {
        const int32_t c = Sec.GridToCell[n];
        const float ax = Sec.DY[j] * Sec.DZ[k], ay = Sec.DX[i] * Sec.DZ[k], az = Sec.DX[i] * Sec.DY[j];
        // Velocity out of the cell through each face, its area and the neighbour's cell.
        face(u[c], ax, Sec.GridToCell[n + 1]);
        face(-u[Sec.GridToCell[n - 1]], ax, Sec.GridToCell[n - 1]);
        face(v[c], ay, Sec.GridToCell[n + Sec.IMAX]);
        face(-v[Sec.GridToCell[n - Sec.IMAX]], ay, Sec.GridToCell[n - Sec.IMAX]);
        face(w[c], az, Sec.GridToCell[n + Sec.IJMAX]);
        face(-w[Sec.GridToCell[n - Sec.IJMAX]], az, Sec.GridToCell[n - Sec.IJMAX]);
    };
    float courant = 0.0f;
#pragma omp parallel for schedule(static) reduction(max : courant) if (parallel)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t n = ListNode(cl, q);
        const int32_t c = Sec.GridToCell[n];
        if (holds[c] == 0) continue;
        float out = 0.0f;
        faces(n, cl.I[q], cl.J[q], cl.K[q], [&](float q1, float area, int32_t) { out += std::max(q1, 0.0f) * area; });
        courant = std::max(courant, out * dt / Sec.CellVolume[c]);
    }
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(courant / 0.9f)));
    const float h = dt / static_cast<float>(steps);
    for (int32_t s = 0; s < steps; ++s) {
        if (s > 0) std::copy(gas, gas + slots, old);
        released += BlockSum(1, cl.Count, parallel, [&](int32_t q) {
            const int32_t n = ListNode(cl, q);
            const int32_t c = Sec.GridToCell[n];
            if (holds[c] == 0) return 0.0;
            double change = 0.0, lost = 0.0;
            faces(n, cl.I[q], cl.J[q], cl.K[q], [&](float q1, float area, int32_t e) {
                if (q1 > 0.0f) {
                    const double m = static_cast<double>(q1) * area * h * old[c];
                    change -= m;
                    if (holds[e] == 0) lost += m;
                } else if (q1 < 0.0f && holds[e] == 1) {
                    change -= static_cast<double>(q1) * area * h * old[e];
                }
            });
            const float value = old[c] + static_cast<float>(change / Sec.CellVolume[c]);
            gas[c] = std::max(value, 0.0f);
            return lost;
        });
    }
    cg.ventedTotal += released;
}

} // namespace tn::compute
