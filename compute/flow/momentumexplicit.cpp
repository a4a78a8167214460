// Explicit momentum predictor of the staggered path: every face velocity advanced over one step
// from the start-of-pass velocities by convection (donor-cell weighted), viscous diffusion,
// gravity and the optional body forces. The pressure stage corrects the result.
//
// The sweep is a serial loop on the solver thread: it reads only the start copies, so its
// result does not depend on the order of the cells. With a pressure gate a velocity that would
// cross more than one cell cuts the step and repeats the sweep; the repetition is bounded (and
// the step floored), and either bound ends the run with a fault instead of looping for ever.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/flow/momentumcommon.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tn::compute {

using momentum::NodeOf;
using momentum::Sign;
using momentum::StrideOf;

namespace {

constexpr float kPi = 3.1415927f;

// Values shared by all faces of one sweep. Predict fills them once, except dt, which it reads
// again before each repetition because a step cut changes it.
struct PassContext {
    float dt, alpha, fe, cmu4, kappa;
    bool solidTerms;
};

// Advances the velocity on the +a face of cell P and writes nothing else. Two numberings run side
// by side: o is a grid node and indexes Density, Temperature and EntityOfNode, while P =
// GridToCell[o] is a cell number and indexes velocities, viscosities and fractions. Neighbours are
// found by stepping o by a stride and mapping the result, never by stepping P.
template <bool Turbulent>
void PredictFace(int a, const int idx[3], int32_t o, int32_t P, const PassContext& x) {
    const MomentumSettings& m = MomentumSet;
    const int32_t* g = GridToCell;
    const float* w[3] = {CellWidthX, CellWidthY, CellWidthZ};
    float* vel[3] = {VelocityU, VelocityV, VelocityW};
    const float* start[3] = {VelocityUOld, VelocityVOld, VelocityWOld};
    const int32_t sa = StrideOf(a);
    const int32_t E = g[o + sa];
    const int last[3] = {FieldSizes.IMAX - 1, FieldSizes.JMAX - 1, FieldSizes.KMAX - 1};
    // The two fractions are tested as a sum, so one wet side can be enough to compute the face. A
    // skipped face is not written and keeps its start velocity through every repetition.
    if (CellState[E] < 0 || FluidFraction[P] + FluidFraction[E] < x.fe || idx[a] == last[a]) return;

    const float* un = start[a];
    const float hP = w[a][idx[a]], hE = w[a][idx[a] + 1], hsum = hP + hE;
    // uW is the velocity on the opposite face of P, so the differences below, dL over hP and dR
    // over hE, are the slopes inside cell P and inside cell E.
    const float uP = un[P], uE = un[E], uW = un[g[o - sa]];
    int cross[2], nc = 0;
    for (int b = 0; b < 3; ++b)
        if (b != a) cross[nc++] = b;

    // 4. Derivatives of the start velocity.
    const float dL = (uP - uW) / hP, dR = (uE - uP) / hE;
    // For the two cross axes, dm and dp are the slopes towards the minus and plus side, and hm and
    // hp the centre distances they are taken over. ub collects all three velocity components at
    // the face.
    float dm[2], dp[2], hm[2], hp[2], ub[3];
    ub[a] = uP;
    for (int q = 0; q < 2; ++q) {
        const int b = cross[q];
        const int32_t sb = StrideOf(b);
        const int ib = idx[b];
        hm[q] = (w[b][ib - 1] + w[b][ib]) / 2.0f;
        hp[q] = (w[b][ib] + w[b][ib + 1]) / 2.0f;
        dm[q] = (uP - un[g[o - sb]]) / hm[q];
        dp[q] = (un[g[o + sb]] - uP) / hp[q];
        // 6. Cross velocity at the face: mean of its two width-weighted interpolations.
        const float* v = start[b];
        // Each width multiplies the value of the other cell, so the nearer centre counts more:
        // with hP = 1 and hE = 3, v[P] gets 3/4 and v[E] 1/4. The first pair lies on the +b sides,
        // the second on the -b sides.
        ub[b] = 0.5f * ((v[P] * hE + v[E] * hP) / hsum + (v[g[o - sb]] * hE + v[g[o + sa - sb]] * hP) / hsum);
    }

    const float rhoP = Density[o], rhoE = Density[o + sa];
    const float nuP = Viscosity[P] / rhoP, nuE = Viscosity[E] / rhoE;
    const float nuF = (nuP * hE + nuE * hP) / (1.0e-10f + hP + hE);
    // 5. Viscous term.
    float visc = 0.0f;
    // The laminar form uses one face viscosity for all directions, and a zero viscosity in P drops
    // the whole term whatever E holds.
    if constexpr (!Turbulent) {
        if (nuP != 0.0f)
            visc = nuF * ((dR - dL) / (hsum / 2.0f) + (dp[0] - dm[0]) / w[cross[0]][idx[cross[0]]] +
                          (dp[1] - dm[1]) / w[cross[1]][idx[cross[1]]]);
    } else {
        // WorkField must still hold the effective kinematic viscosity that Predict put there
        // before the sweep. Along the flow, each cell's own value multiplies the slope inside that
        // cell.
        const float* pn = WorkField;
        visc = (pn[E] * dR - pn[P] * dL) / (hsum / 2.0f);
        for (int q = 0; q < 2; ++q) {
            const int b = cross[q];
            const int32_t sb = StrideOf(b);
            float edge[2];
            for (int side = 0; side < 2; ++side) {
                const int sg = side == 0 ? -1 : 1;
                const int32_t nb = g[o + sg * sb];
                // A neighbour with a negative state is treated as a wall. The coefficient carries
                // the distance h, which cancels against the h in dm or dp, so the log-law flux
                // depends on the velocity difference and not on the spacing. From y+ = 11.63 on,
                // the logarithm is at least ln(113.9), about 4.73, so the divisor stays well above
                // zero.
                if (CellState[nb] < 0) {
                    const float yp = (YPlus[P] + YPlus[E]) / 2.0f;
                    const float k = (TurbulentKineticEnergy[P] + TurbulentKineticEnergy[E]) / 2.0f;
                    const float h = side == 0 ? hm[q] : hp[q];
                    // The log law from y+ = 11.63 on, in this predictor.
                    edge[side] = yp >= 11.63f ? x.kappa * x.cmu4 * std::sqrt(k) * h / std::log(9.793f * yp)
                                              : Viscosity[P] / (rhoP + 1.0e-10f);
                } else {
                    // Away from walls the flux crosses a cell edge, so the viscosity there is the
                    // plain mean of the four cells that meet at it.
                    edge[side] = (pn[P] + pn[E] + pn[nb] + pn[g[o + sa + sg * sb]]) / 4.0f;
                }
            }
            visc += (edge[1] * dp[q] - edge[0] * dm[q]) / w[b][idx[b]];
        }
    }

    // 7. Convection, donor-cell weighted.
    const float sP = Sign(uP);
    // alpha blends central and upwind slopes. With alpha = 0 and equal widths the result is uP
    // times the mean of dL and dR. With alpha = 1 and uP > 0 the divisor becomes 2 hE and the
    // bracket 2 hE dL, leaving uP dL, the upstream slope; for uP < 0 it leaves uP dR.
    const float fux = uP / (hP + hE + x.alpha * sP * (hE - hP)) * (hE * dL + hP * dR + x.alpha * sP * (hE * dL - hP * dR));
    float fcross = 0.0f;
    for (int q = 0; q < 2; ++q) {
        const float v = ub[cross[q]], sv = Sign(v);
        // Same blend across the flow, with the cross velocity choosing the side: at alpha = 1 and
        // v > 0 the term reduces to v dm.
        fcross += v / (hm[q] + hp[q] + x.alpha * sv * (hp[q] - hm[q])) *
                  (hp[q] * dm[q] + hm[q] * dp[q] + x.alpha * sv * (hp[q] * dm[q] - hm[q] * dp[q]));
    }
    // 8.
    float u = uP + x.dt * (visc + FlowStage.Gravity[a] - fux - fcross);
    const float rhoF = (rhoP * hE + rhoE * hP) / (hsum + (Turbulent ? 1.0e-10f : 0.0f));
    const float muF = (Viscosity[E] * hP + Viscosity[P] * hE) / hsum;
    // Filter, density and expansion data come from the entity on the P side of the face, even
    // where E belongs to another one.
    const int32_t L = EntityOfNode[o];

    // 9. Filter resistance, never more than the velocity itself.
    if (m.FilterCount > 0 && EntityMaterial[L] == 1 && EntityType[L] == 7) {
        // Index 0 stands for no filter, and an absent index table gives the same answer, so
        // Filters is read from entry 1 on.
        const int32_t f = m.EntityFilterIndex ? m.EntityFilterIndex[L] : 0;
        if (f > 0 && m.Filters[f].Active) {
            // The drag is explicit, so a low permeability or a long step could overshoot. The cap
            // limits what is taken away to the start velocity: with uP = 0.2 and d = 0.5, u drops
            // by 0.2.
            const float d = x.dt * uP * (muF / m.Filters[f].Permeability[a]) / rhoF;
            u -= std::fabs(d) > std::fabs(uP) ? uP : d;
        }
    }
    // 10. Segregation block.
    if (x.solidTerms) {
        const float rhoL = m.EntityDensity[L];
        const float fs = (SolidFraction[P] * hE + SolidFraction[E] * hP) / hsum;
        const float sdas = m.DendriteArmSpacing, crit = FlowStage.CriticalSolidFraction;
        // K is the permeability of the partly solid region and shrinks as fs grows. The arctangent
        // factor rises from 0.5 just above the critical fraction towards 1; at fs - crit = 0.01 it
        // is atan(1) / pi + 0.5 = 0.75.
        if (fs > crit && sdas > 0.0f) {
            const float K = (1.0f - fs) * (1.0f - fs) * (1.0f - fs) /
                            (fs * fs * (180.0f / (sdas * sdas)) * (std::atan(100.0f * (fs - crit)) / kPi + 0.5f));
            // Dividing instead of subtracting takes the drag implicitly: however small K gets, u
            // shrinks towards zero without changing sign. The order matters, because what was
            // added above is damped while the density, buoyancy, rotation and surface terms below
            // are not.
            u = u / (1.0f + x.dt * muF / K / rhoL);
        }
        const float eps = Turbulent ? 1.0e-10f : 0.0f;
        // A side that fails this test takes rhoF as its density, which makes its density
        // difference, and so its contribution, zero.
        auto cast = [&](int32_t node) { return EntityMaterial[EntityOfNode[node]] == 1; };
        float sum = 0.0f;
        {
            // The early return excludes the last layer, so with idx[a] at most IMAX - 2 on the x
            // axis, idx[a] + 2 reaches no further than IMAX; the other axes work alike.
            const float hEE = w[a][idx[a] + 2], hW = w[a][idx[a] - 1];
            const float rp = cast(o + 2 * sa) ? (Density[o + sa] * hEE + Density[o + 2 * sa] * hE) / (hE + hEE + eps) : rhoF;
            sum += (uE + uP) / 2.0f * (rp - rhoF) / (hE * hE);
            const float rm = cast(o - sa) ? (Density[o] * hW + Density[o - sa] * hP) / (hW + hP + eps) : rhoF;
            sum += (uW + uP) / 2.0f * (rm - rhoF) / (hP * hP);
        }
        for (int q = 0; q < 2; ++q) {
            const int b = cross[q];
            const int32_t sb = StrideOf(b);
            const int ib = idx[b];
            for (int sg : {1, -1}) {
                const float wb = w[b][ib], wn = w[b][ib + sg];
                const float us = (uP * wn + un[g[o + sg * sb]] * wb) / (wb + wn);
                const float dist = (wb + wn) / 2.0f;
                const int32_t qn = o + sg * sb;
                // The side density is an average over two nodes, so both must be cast before it is
                // used.
                const float rs = cast(qn) && cast(qn + sa) ? (Density[qn] * hE + Density[qn + sa] * hP) / (hsum + eps) : rhoF;
                sum += us * (rs - rhoF) / (dist * dist);
            }
        }
        u += nuF * x.dt / rhoL * sum;
        const float tf = (Temperature[o] * hE + Temperature[o + sa] * hP) / hsum + m.ReferenceTemperature;
        const float beta = GuardedValue(m.ThermalExpansion[L], tf);
        const float gb = m.BuoyancyGravity[a];
        // For a positive beta, metal above the liquidus is pushed against gb: with gb = -9.8, dt =
        // 0.001, beta = 1e-4 and 10 degrees of excess, u gains 9.8e-6.
        u += -x.dt * gb * (tf - m.LiquidusTemperature[L]) * beta;
        const int32_t ncell = FieldSizes.NCELL;
        for (int s = 1; s <= FlowSet.SoluteCount; ++s) {
            // Concentrations lie in consecutive blocks of NCELL, one per solute, with solutes
            // counted from 1. With NCELL = 1000, cell 5 of solute 2 is entry 1005.
            const float* cs = SoluteConcentration + static_cast<size_t>(s - 1) * ncell;
            const float cf = (cs[P] * hE + cs[E] * hP) / hsum;
            u += -x.dt * gb * m.SoluteExpansionCoef[s] * (cf - m.SoluteReference[s]);
        }
    }
    // 11. Rotating frame (at the cell centre).
    if (m.RotationOn == 1) {
        const float r[3] = {m.CellCentreX[idx[0]] - m.RotationCentre[0], m.CellCentreY[idx[1]] - m.RotationCentre[1],
                            m.CellCentreZ[idx[2]] - m.RotationCentre[2]};
        // ub still holds start velocities only, so the terms added to u above do not feed into the
        // rotation.
        u += x.dt * RotationAcceleration(a, m.AngularVelocity, ub, r);
    }
    // 12. Surface tension.
    const float* force[3] = {SurfaceTensionForceX, SurfaceTensionForceY, SurfaceTensionForceZ};
    // Stricter than the test at the top: each cell must reach the limit by itself, not just the
    // sum.
    if (FlowStage.SurfaceTensionOn == 1 && CellState[E] >= 0 && FluidFraction[E] >= x.fe && FluidFraction[P] >= x.fe)
        u += (force[a][P] * hE + force[a][E] * hP) / hsum * x.dt / (rhoF * hsum / 2.0f + 1.0e-10f);
    vel[a][P] = u;
}

// Runs the sweep until a step is accepted and returns the number of passes, 1 when nothing was
// cut. The property, surface-tension and wall calls come before the velocities are copied, so any
// change they make to them is part of the start state.
template <bool Turbulent>
int Predict() {
    if (FlowSet.AnalysisRunMode != 1) SetPropV();
    if (FlowStage.SurfaceTensionOn == 1) SurfTension();
    SlipWall();
    const int32_t ncell = FieldSizes.NCELL;
    const int32_t nopen = FlowLists.CastCellCount;
    const int32_t* g = GridToCell;
    if constexpr (Turbulent) {
        // Effective kinematic viscosity in WorkField (its pressure copy is not needed here).
        std::memset(WorkField, 0, sizeof(float) * (static_cast<size_t>(ncell) + 1));
        // Cells missing from the list keep the zero from the memset and enter the four-cell edge
        // means as zero viscosity.
        for (int32_t l = 1; l <= nopen; ++l) {
            const int32_t o = NodeOf(CastCellI[l], CastCellJ[l], CastCellK[l]), P = g[o];
            WorkField[P] = CellState[P] < 0 ? 0.0f : (Viscosity[P] + TurbulentViscosity[P]) / (Density[o] + 1.0e-10f);
        }
    }
    const size_t bytes = sizeof(float) * (static_cast<size_t>(ncell) + 1);
    // Copied once, ahead of the loop, so every repetition starts again from the same velocities
    // and not from the rejected ones. The extra entry is there because cells are counted from 1.
    std::memcpy(VelocityUOld, VelocityU, bytes);
    std::memcpy(VelocityVOld, VelocityV, bytes);
    std::memcpy(VelocityWOld, VelocityW, bytes);

    PassContext x{};
    x.alpha = MomentumSet.ConvectionSchemeCoef;
    x.fe = EmptyFractionLimit;
    x.cmu4 = std::pow(MomentumSet.TurbCmu, 0.25f);
    x.kappa = MomentumSet.TurbKappa;
    x.solidTerms = FlowSet.SoluteCount > 0 && FlowSet.Filled == 1;
    int pass = 0;
    for (;;) {
        ++pass;
        MomentumIter.MomentumIterations = pass;
        MomentumIter.StepRejected = 0;
        x.dt = FlowSet.TimeStep;
        for (int32_t l = 1; l <= nopen; ++l) {
            const int idx[3] = {CastCellI[l], CastCellJ[l], CastCellK[l]};
            const int32_t o = NodeOf(idx[0], idx[1], idx[2]), P = g[o];
            for (int a = 0; a < 3; ++a) PredictFace<Turbulent>(a, idx, o, P, x);
        }
        // Without a pressure gate the first pass is final and no Courant check is made.
        if (FlowStage.GatePressureFlag != 1) break;
        // Courant check.
        const float dt = FlowSet.TimeStep, fe = EmptyFractionLimit;
        const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
        float cmax = 1.0f;
        bool violated = false;
        for (int32_t l = 1; l <= nopen; ++l) {
            const int i = CastCellI[l], j = CastCellJ[l], k = CastCellK[l];
            const int32_t o = NodeOf(i, j, k), P = g[o];
            if (CellState[P] < 0 || FluidFraction[P] < fe) continue;
            const float cu = std::fabs(VelocityU[P] * dt), cv = std::fabs(VelocityV[P] * dt), cw = std::fabs(VelocityW[P] * dt);
            // The check uses the newly predicted velocities, and a direction counts only if the
            // cell on its plus side holds enough fluid.
            if ((FluidFraction[g[o + 1]] >= fe && cu > CellWidthX[i]) || (FluidFraction[g[o + imax]] >= fe && cv > CellWidthY[j]) ||
                (FluidFraction[g[o + ijmax]] >= fe && cw > CellWidthZ[k])) {
                violated = true;
                // Once a cell violates in one direction, its ratios in all three enter the
                // maximum.
                cmax = std::max({cmax, cu / CellWidthX[i], cv / CellWidthY[j], cw / CellWidthZ[k]});
            }
        }
        if (!violated) break;
        MomentumIter.StepRejected = 1;
        // The square root makes the cut gentler than the overshoot, so several passes may be
        // needed. At cmax = 4 the step falls to 0.35 of its length; if the speed stays the same,
        // the ratio is then 1.4, and the next cut brings it to about 0.83, which passes.
        const float shorter = 0.7f * dt / std::sqrt(cmax);
        // The cut and the clocks move as in the pressure stage; the repetition is bounded.
        char line[200];
        line[0] = 0;
        // With MaxRepetitions = 2, violations in passes 1 and 2 cut the step and one in pass 3
        // ends the run.
        if (pass > FlowStage.MaxRepetitions)
            std::snprintf(line, sizeof line,
                          "The momentum predictor cut the step %d times at time %.6g s (step %.6g s): the run stops.", pass,
                          GateFlow.SimTime, double(dt));
        else if (shorter < FlowStage.MinimumTimeStep)
            std::snprintf(line, sizeof line,
                          "The time step fell to %.6g s, below the minimum %.6g s, at time %.6g s: the run stops.",
                          double(shorter), double(FlowStage.MinimumTimeStep), GateFlow.SimTime);
        // An empty text means that neither bound was hit. On a fault the step and the clocks keep
        // their values from before this cut, and StepRejected stays 1.
        if (line[0]) {
            if (FlowHooks.RunLog) FlowHooks.RunLog(line);
            throw RunFault(line);
        }
        // The clocks already include the full step, so only the difference is applied: a cut from
        // 0.01 to 0.007 moves both back by 0.003.
        GateFlow.SimTime += double(shorter) - double(dt);
        FlowStage.TotalTime += double(shorter) - double(dt);
        FlowSet.TimeStep = shorter;
    }
    MomentumIter.StepRejected = 0;
    return pass;
}

}  // namespace

void PredictMomentumLaminar() { Predict<false>(); }
int PredictMomentumTurbulent() { return Predict<true>(); }

}  // namespace tn::compute
