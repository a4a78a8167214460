// Blow gas: the gas a core has pushed into the melt (meltGas) drifts with the melt velocities
// plus the Stokes rise of bubbles sized by the ideal gas at the face's temperature and melt
// pressure, solved by relaxed sweeps over the cast cells.
//
// The sweep reads the neighbours' values of the previous sweep (a Jacobi copy) when it runs in
// parallel: in place, a thread would read cells other threads are writing, and the result
// would depend on the thread count. Run on one thread (ParallelSweeps 0) it updates in place
// in list order.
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
    std::copy(cg.meltGas, cg.meltGas + slots, cg.meltGasOld);
    float* u = Sec.BlowGasU ? Sec.BlowGasU : SecWork.FaceU.data();
    float* v = Sec.BlowGasV ? Sec.BlowGasV : SecWork.FaceV.data();
    float* w = Sec.BlowGasW ? Sec.BlowGasW : SecWork.FaceW.data();
    float* previous = SecWork.CellWorkReal.data();
    const CellListView& cl = Sec.CastCellList;
    const float crit = st.SolidShellCriticalFraction;
    const float omega = st.RelaxationFactor;
    const float threshold = Sec.FillingFinished == 0 ? kFull : kWet;
    const bool parallel = Sec.ParallelSweeps == 1;
    const bool still = Sec.FillingFinished == 1 && Sec.FeedingFlow == 0;
    double first = 0.0, last = 1e-10;
    for (int32_t it = 1; it <= Sec.MaxIterationsFlow; ++it) {
        // 1. The work velocities: the melt's, or none once the melt is at rest.
        if (still) {
            std::fill(u, u + slots, 0.0f);
            std::fill(v, v + slots, 0.0f);
            std::fill(w, w + slots, 0.0f);
        } else {
            std::copy(Sec.U, Sec.U + slots, u);
            std::copy(Sec.V, Sec.V + slots, v);
            std::copy(Sec.W, Sec.W + slots, w);
        }
        // 2. The rise of the bubbles on each cell's positive faces.
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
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
        // 3. One sweep.
        float* gas = cg.meltGas;
        if (parallel) std::copy(gas, gas + slots, previous);
        const float* nb = parallel ? previous : gas;
        const auto update = [&](int32_t q) -> double {
            const int i = cl.I[q], j = cl.J[q], k = cl.K[q];
            const int32_t n = Sec.Node(i, j, k);
            const int32_t c = Sec.GridToCell[n];
            if (Sec.FluidFraction[c] < threshold) {
                gas[c] = 0.0f;
                return 0.0;
            }
            const int32_t cw = Sec.GridToCell[n - 1], ce = Sec.GridToCell[n + 1];
            const int32_t cs = Sec.GridToCell[n - Sec.IMAX], cn = Sec.GridToCell[n + Sec.IMAX];
            const int32_t cb = Sec.GridToCell[n - Sec.IJMAX], ct = Sec.GridToCell[n + Sec.IJMAX];
            const float dx = Sec.DX[i], dy = Sec.DY[j], dz = Sec.DZ[k];
            const float aE = std::max(-u[c] / dx, 0.0f), aW = std::max(u[cw] / dx, 0.0f);
            const float aN = std::max(-v[c] / dy, 0.0f), aS = std::max(v[cs] / dy, 0.0f);
            const float aT = std::max(-w[c] / dz, 0.0f), aB = std::max(w[cb] / dz, 0.0f);
            const float D = (u[c] - u[cw]) / dx + (v[c] - v[cs]) / dy + (w[c] - w[cb]) / dz;
            const float sum = aE * nb[ce] + aW * nb[cw] + aN * nb[cn] + aS * nb[cs] + aT * nb[ct] + aB * nb[cb];
            const float star = (dt * sum + cg.meltGasOld[c]) / (dt * (D + aE + aW + aN + aS + aT + aB) + 1.0f);
            const float delta = star - gas[c];
            float value = gas[c] + omega * delta;
            if (value < 1e-10f) value = 0.0f;
            gas[c] = value;
            return static_cast<double>(delta) * delta;
        };
        double r = 0.0;
        if (parallel) {
            r = BlockSum(1, cl.Count, true, update);
        } else {
            for (int32_t q = 1; q <= cl.Count; ++q) r += update(q);
        }
        // 4. Convergence.
        if (it == 1) first = r;
        const bool converged = r <= Sec.ToleranceHeat * first || std::fabs(1.0 - r / last) < 1e-4;
        last = r;
        if (converged) break;
    }
}

} // namespace tn::compute
