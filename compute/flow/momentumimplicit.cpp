// Implicit momentum solve of the staggered path: per component a seven-point system per face
// (time derivative, convection with the start velocities, diffusion with the effective
// viscosity, wall friction, body forces), solved by Jacobi sweeps. The pressure gradient is
// left to the pressure stage that follows.
//
// The assembly walks the cast-cell list on the solver thread (it appends to the work list in
// order); the sweeps are pure Jacobi, run in parallel, and their residual is summed over fixed
// blocks, so the result has the same bits on any number of threads.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/flow/momentumcommon.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tn::compute {

using momentum::CoefSet;
using momentum::NodeOf;

namespace {

constexpr float kPi = 3.1415927f;
// Block sums for the residual, kept between calls so that the buffer is enlarged only when a
// longer list needs it. It is shared by all solves, so two of them must not run at the same time.
std::vector<double> gPartial;

// The order has to match CoefSet and FaceSymmetry, because the same number, 2 * axis + side,
// indexes all three. dir must lie in 0..5.
int32_t* FaceCodeOf(int dir) {
    int32_t* codes[6] = {FaceCodeXMin, FaceCodeXMax, FaceCodeYMin, FaceCodeYMax, FaceCodeZMin, FaceCodeZMax};
    return codes[dir];
}

// Source terms of one face (component a, cell P at node n, +a neighbour E): the explicit S
// and the further lowering of the centre accumulator C.
void FaceSources(int a, const int idx[3], int32_t n, int32_t P, int32_t E, float hP, float hE, float dt, float& S,
                 float& C) {
    // S collects velocity increments, already multiplied by dt. C is a negative running sum that
    // the caller turns into the diagonal 1 - C, so lowering C strengthens the diagonal and damps
    // the face.
    const MomentumSettings& m = MomentumSet;
    const int32_t sa = momentum::StrideOf(a);
    const int32_t e = EntityOfNode[n];
    // Each density is weighted with the other cell's width, so the nearer centre counts more.
    // Density is read by node, the viscosities below by cell.
    const float rhoF = (Density[n] * hE + Density[n + sa] * hP) / (hP + hE);
    const float muF = (Viscosity[E] * hP + Viscosity[P] * hE) / (hP + hE);
    float* old[3] = {VelocityUOld, VelocityVOld, VelocityWOld};
    const int32_t* g = GridToCell;

    // 1. Filter drag.
    if (m.FilterCount > 0 && EntityMaterial[e] == 1 && EntityType[e] == 7) {
        const int32_t f = m.EntityFilterIndex ? m.EntityFilterIndex[e] : 0;
        // The drag is taken from the start velocity and therefore goes to the right-hand side,
        // leaving the diagonal alone.
        if (f > 0 && m.Filters[f].Active) S += dt * old[a][P] * (-muF / m.Filters[f].Permeability[a]) / rhoF;
    }
    // 2. Rotating frame: the cross velocities at the face are the means of their two
    // width-weighted interpolations on the cross sides.
    if (m.RotationOn == 1) {
        float u[3];
        // The component being solved sits on this face already and needs no interpolation; the
        // other two are brought here from four faces each.
        u[a] = old[a][P];
        for (int b = 0; b < 3; ++b) {
            if (b == a) continue;
            const int32_t sb = momentum::StrideOf(b);
            const float plus = (old[b][P] * hE + old[b][E] * hP) / (hP + hE);
            const float minus = (old[b][g[n - sb]] * hE + old[b][g[n + sa - sb]] * hP) / (hP + hE);
            u[b] = (plus + minus) / 2.0f;
        }
        const float r[3] = {m.CellCentreX[idx[0]] - m.RotationCentre[0], m.CellCentreY[idx[1]] - m.RotationCentre[1],
                            m.CellCentreZ[idx[2]] - m.RotationCentre[2]};
        S += dt * RotationAcceleration(a, m.AngularVelocity, u, r);
    }
    // 3. Surface tension, as an acceleration: the face force over the face density and the
    // distance between the two centres.
    float* force[3] = {SurfaceTensionForceX, SurfaceTensionForceY, SurfaceTensionForceZ};
    // Both cells must reach the limit by themselves, a stricter test than the summed one that
    // admits a face during filling.
    if (FlowStage.SurfaceTensionOn == 1 && CellState[E] >= 0 && FluidFraction[E] >= EmptyFractionLimit &&
        FluidFraction[P] >= EmptyFractionLimit)
        S += (force[a][P] * hE + force[a][E] * hP) / (hP + hE) * dt / (rhoF * (hP + hE) / 2.0f + 1.0e-10f);
    // 4. Solidification terms (after filling only).
    if (FlowSet.SoluteCount > 0 && FlowSet.Filled == 1) {
        const float rhoL = m.EntityDensity[e];
        const float fs = (SolidFraction[P] * hE + SolidFraction[E] * hP) / (hP + hE);
        const float sdas = m.DendriteArmSpacing, crit = FlowStage.CriticalSolidFraction;
        // The arctangent factor climbs from 0.5 just above the critical fraction towards 1, while
        // K falls to zero as the solid fraction nears 1.
        if (fs > crit && sdas > 0.0f) {
            const float theta = std::atan(100.0f * (fs - crit));
            const float K = (1.0f - fs) * (1.0f - fs) * (1.0f - fs) / (fs * fs * (180.0f / (sdas * sdas)) * (theta / kPi + 0.5f));
            // This drag is implicit. If (muF / K) * dt / rhoL is 4 and the face has no other
            // coefficients, the diagonal becomes 5 and the velocity a fifth of its source; a
            // smaller K brings it closer to zero without reversing it.
            C -= (muF / K) * dt / rhoL;
        }
        // Density gradient: the six sides of the face's control volume.
        const float* w[3] = {CellWidthX, CellWidthY, CellWidthZ};
        const float* ua = old[a];
        // Sides that are not cast fall back to rhoF, so their density difference vanishes and they
        // add nothing to the sum.
        auto cast = [&](int32_t node) { return EntityMaterial[EntityOfNode[node]] == 1; };
        float sum = 0.0f;
        {
            // The caller skips the last layer, which keeps idx[a] + 2 within the grid dimension
            // for the faces that get here.
            const float hEE = w[a][idx[a] + 2], hW = w[a][idx[a] - 1];
            const float rhoP = cast(n + 2 * sa) ? (Density[n + sa] * hEE + Density[n + 2 * sa] * hE) / (hE + hEE) : rhoF;
            sum += (ua[P] + ua[E]) / 2.0f * (rhoP - rhoF) / (hE * hE);
            const float rhoM = cast(n - sa) ? (Density[n] * hW + Density[n - sa] * hP) / (hW + hP) : rhoF;
            sum += (ua[g[n - sa]] + ua[P]) / 2.0f * (rhoM - rhoF) / (hP * hP);
        }
        for (int b = 0; b < 3; ++b) {
            if (b == a) continue;
            const int32_t sb = momentum::StrideOf(b);
            const int ib = idx[b];
            for (int side : {1, -1}) {
                const float wb = w[b][ib], wn = w[b][ib + side];
                // Velocity on the boundary between the two rows, again with crossed widths: wb = 1
                // and wn = 3 give the face's own velocity 3/4 of the weight.
                const float ub = (ua[P] * wn + ua[g[n + side * sb]] * wb) / (wb + wn);
                const float dist = (wb + wn) / 2.0f;
                const int32_t q = n + side * sb;
                const float rhoS = cast(q) && cast(q + sa) ? (Density[q] * hE + Density[q + sa] * hP) / (hP + hE) : rhoF;
                sum += ub * (rhoS - rhoF) / (dist * dist);
            }
        }
        // The bracket is the kinematic viscosity at the face, each cell's viscosity being divided
        // by its own node density before the weighting.
        S += sum * ((Viscosity[P] * hE / Density[n] + Viscosity[E] * hP / Density[n + sa]) / (hE + 1.0e-10f + hP)) * dt / rhoL;
        // Thermal and solutal buoyancy.
        const float tf = (Temperature[n] * hE + Temperature[n + sa] * hP) / (hP + hE) + m.ReferenceTemperature;
        const float beta = GuardedValue(m.ThermalExpansion[e], tf);
        const float gb = m.BuoyancyGravity[a];
        // With a positive beta the force opposes gb above the liquidus temperature and follows it
        // below.
        S += (tf - m.LiquidusTemperature[e]) * (-dt) * beta * gb;
        const int32_t ncell = FieldSizes.NCELL;
        for (int s = 1; s <= FlowSet.SoluteCount; ++s) {
            // One block of NCELL values per solute, solutes counted from 1, so solute s starts at
            // offset (s - 1) * NCELL.
            const float* cs = SoluteConcentration + static_cast<size_t>(s - 1) * ncell;
            const float cf = (cs[P] * hE + cs[E] * hP) / (hP + hE);
            S += -dt * gb * m.SoluteExpansionCoef[s] * (cf - m.SoluteReference[s]);
        }
    }
}

// Assembles and solves component a; `filled` selects the face test after filling.
void SolveComponent(int a, bool filled) {
    // Assembles one row per active face, stored under cell number P, and lists its node in
    // WorkIndexList; then folds the symmetry sides into the rows and sweeps over the list. The
    // coefficient arrays, the list and WorkField are reused by the next component, so the
    // components must be solved one after another.
    const int32_t* g = GridToCell;
    const float dt = FlowSet.TimeStep, fe = EmptyFractionLimit;
    const float alpha = MomentumSet.ConvectionSchemeCoef;
    const int32_t sa = momentum::StrideOf(a);
    const int last[3] = {FieldSizes.IMAX - 1, FieldSizes.JMAX - 1, FieldSizes.KMAX - 1};
    float* vel[3] = {VelocityU, VelocityV, VelocityW};
    float* old[3] = {VelocityUOld, VelocityVOld, VelocityWOld};
    const float* w[3] = {CellWidthX, CellWidthY, CellWidthZ};
    const CoefSet coef;
    // U is the live iterate and starts from the current velocities. Convection and sources read
    // the old copies instead, so a component solved later does not see the ones already updated.
    float* U = vel[a];
    const bool turbulent = FlowStage.TurbulenceOn == 1;
    const float cmu4 = std::pow(MomentumSet.TurbCmu, 0.25f);
    int cross[2], nc = 0;
    for (int b = 0; b < 3; ++b)
        if (b != a) cross[nc++] = b;

    int32_t count = 0;
    double r0 = 0.0;
    const int32_t ncast = FlowLists.CastCellCount;
    for (int32_t l = 1; l <= ncast; ++l) {
        const int idx[3] = {CastCellI[l], CastCellJ[l], CastCellK[l]};
        const int32_t n = NodeOf(idx[0], idx[1], idx[2]);
        const int32_t P = g[n], E = g[n + sa];
        if (CellState[P] < 0 || CellState[E] < 0 || idx[a] == last[a]) continue;
        // After filling each cell must reach the limit; during filling their sum is enough. With a
        // limit of 0.01, a face between a full and an empty cell is solved in the second case and
        // skipped in the first. A skipped face gets no row and acts as a fixed value in its
        // neighbours' rows.
        if (filled ? (FluidFraction[P] < fe || FluidFraction[E] < fe) : FluidFraction[P] + FluidFraction[E] < fe) continue;
        const float hP = w[a][idx[a]], hE = w[a][idx[a] + 1], h = (hP + hE) / 2.0f;
        // 1-2. Diffusion.
        const float D = dt * (EffectiveViscosity[P] / Density[n] * hE + EffectiveViscosity[E] / Density[n + sa] * hP) / (hP + hE);
        float d[6], cv[6];
        d[2 * a] = D / hP / h;
        d[2 * a + 1] = D / hE / h;
        // 3. Convection numbers.
        cv[2 * a] = dt * (old[a][g[n - sa]] + old[a][P]) / 2.0f / h;
        cv[2 * a + 1] = dt * (old[a][P] + old[a][E]) / 2.0f / h;
        for (int q = 0; q < 2; ++q) {
            const int b = cross[q];
            const int32_t sb = momentum::StrideOf(b);
            const int ib = idx[b];
            d[2 * b] = D / w[b][ib] / ((w[b][ib - 1] + w[b][ib]) / 2.0f);
            d[2 * b + 1] = D / w[b][ib] / ((w[b][ib] + w[b][ib + 1]) / 2.0f);
            // Across the flow it is the plain mean of the two b-faces, under P and under E, that
            // meet the side of this control volume.
            cv[2 * b] = dt * (old[b][g[n - sb]] + old[b][g[n + sa - sb]]) / 2.0f / w[b][ib];
            cv[2 * b + 1] = dt * (old[b][P] + old[b][E]) / 2.0f / w[b][ib];
        }
        // 4. Neighbour coefficients by the scheme.
        float C = 0.0f;
        for (int dir = 0; dir < 6; ++dir) {
            const bool minus = dir % 2 == 0;
            // The sign is turned so that a positive cc means inflow through either side.
            const float cc = minus ? cv[dir] : -cv[dir];
            float an;
            // Small alpha gives central differences, alpha above the full limit gives upwind, and
            // values between give the hybrid scheme. With d = 0.1 and inflow cc = 0.4 the
            // coefficients are 0.3, 0.5 and 0.4; with outflow cc = -0.4 they are -0.1, 0.1 and 0.
            // Only the central form can turn negative.
            if (alpha < fe) an = d[dir] + cc / 2.0f;
            else if (alpha > FullFractionLimit) an = d[dir] + std::max(cc, 0.0f);
            else an = std::max(cc, std::max(d[dir] + cc / 2.0f, 0.0f));
            coef[dir][P] = an;
            C -= an;
        }
        // 5. Wall friction across the flow (y+ = 11.63 is laminar here).
        if (turbulent) {
            const float yp = (YPlus[P] + YPlus[E]) / 2.0f;
            // The logarithm is evaluated only above 11.63, where its argument exceeds 113.9, so it
            // cannot reach zero.
            const bool log = yp > 11.63f;
            const float tau = log ? dt * cmu4 * MomentumSet.TurbKappa * Density[n] * std::sqrt(TurbulentKineticEnergy[P]) /
                                        std::log(9.793f * yp)
                                  : dt * Viscosity[P];
            for (int q = 0; q < 2; ++q) {
                const int b = cross[q];
                const int32_t sb = momentum::StrideOf(b);
                const float wb = w[b][idx[b]];
                for (int side : {-1, 1}) {
                    // Each of the four cross sides is judged by the sum of the two states beyond
                    // it: states 1 and 1 give 2 and no friction, while 1 and 0 do add it. Friction
                    // goes to C, so it is implicit and slows the face without reversing it.
                    if (CellState[g[n + side * sb]] + CellState[g[n + sa + side * sb]] < 2)
                        C -= log ? tau / wb : tau / (wb * wb);
                }
            }
        }
        // 6. Body forces and resistances.
        float S = 0.0f;
        FaceSources(a, idx, n, P, E, hP, hE, dt, S, C);
        // 7-8.
        CoefCentre[P] = 1.0f - C;
        CoefSource[P] = dt * FlowStage.Gravity[a] + old[a][P] + S;
        float sum = CoefSource[P];
        for (int dir = 0; dir < 6; ++dir) {
            const int32_t s = momentum::StrideOf(dir / 2);
            sum += coef[dir][P] * U[g[n + (dir % 2 == 0 ? -s : s)]];
        }
        // The change a first sweep would make with the coefficients as assembled, before any fold.
        // The sum of its squares is the reference for the stopping test.
        const float r = sum / CoefCentre[P] - U[P];
        r0 += static_cast<double>(r) * r;
        // Nodes are stored, not cells, because the sweeps need the node to step to the neighbours.
        // Entries run from 1 to count, as BlockSum expects.
        WorkIndexList[++count] = n;
    }

    // Symmetry folds of the cross faces (zero normal gradient of this component), except at
    // gate-inflow cells.
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX;
    const int dims[3] = {imax, jmax, kmax};
    for (int q = 0; q < 2; ++q) {
        const int b = cross[q];
        for (int side = 0; side < 2; ++side) {
            const int dir = 2 * b + side;
            if (FlowSet.FaceSymmetry[dir] != 1) continue;
            // Layers 1 and dims[b] lie outside the symmetry plane; the rows to change are in the
            // layer next to them.
            const int layer = side == 0 ? 2 : dims[b] - 1;
            // Picks the other two axes in ascending order: 1 and 2 for b = 0, 0 and 2 for b = 1, 0
            // and 1 for b = 2. The face codes are laid out with the lower axis running fastest.
            const int t1 = b == 0 ? 1 : 0, t2 = b == 2 ? 1 : 2;
            const int32_t* codes = FaceCodeOf(dir);
            for (int v = 1; v <= dims[t2]; ++v)
                for (int u = 1; u <= dims[t1]; ++u) {
                    int id[3];
                    id[b] = layer, id[t1] = u, id[t2] = v;
                    if (codes[u + dims[t1] * (v - 1)] == 4) continue;
                    const int32_t P = g[NodeOf(id[0], id[1], id[2])];
                    // Setting the outside velocity equal to the face's own moves its coefficient
                    // to the diagonal: a centre of 1.6 with a coefficient of 0.1 becomes 1.5 and
                    // 0. Cells without a row are changed too, but the sweeps read only listed
                    // ones.
                    CoefCentre[P] -= coef[dir][P];
                    coef[dir][P] = 0.0f;
                }
        }
    }

    // One non-finite face makes the whole sum non-finite, so this single test covers every row
    // before the first sweep.
    if (!std::isfinite(r0))
        SolveDiverged(momentum::MomentumQuantity(a + 1), WorkIndexList, count, {U, "velocity"},
                      {EffectiveViscosity, "viscosity"});
    // Jacobi sweeps.
    const int m = FlowSet.FillingMaxIterations;
    const float tol = FlowStage.FillingTolerance;
    const int32_t* list = WorkIndexList;
    float* next = WorkField;
    int s = 0;
    bool met = false;
    while (s < m) {
        ++s;
        // Each entry writes its new value to next and returns its squared change, while U stays
        // untouched. Writing U here would let later entries see new values and make the result
        // depend on the thread count.
        const double R = momentum::BlockSum(count, gPartial, [&](int32_t l) {
            const int32_t n = list[l], P = g[n];
            float sum = CoefSource[P];
            for (int dir = 0; dir < 6; ++dir) {
                const int32_t st = momentum::StrideOf(dir / 2);
                sum += coef[dir][P] * U[g[n + (dir % 2 == 0 ? -st : st)]];
            }
            const float nv = sum / CoefCentre[P];
            next[P] = nv;
            const float dv = nv - U[P];
            return static_cast<double>(dv) * dv;
        });
#pragma omp parallel for schedule(static) if (count > momentum::kParallelMin)
        // The new values are copied only after the whole sweep is finished, and only for listed
        // faces, so all other velocities stay as they were.
        for (int32_t l = 1; l <= count; ++l) U[g[list[l]]] = next[g[list[l]]];
        if (!std::isfinite(R))
            SolveDiverged(momentum::MomentumQuantity(a + 1), list, count, {U, "velocity"},
                          {EffectiveViscosity, "viscosity"});
        // Both sides are sums of squares, so a tolerance of 1e-6 asks for changes a thousand times
        // smaller than at the start. An empty list gives 0 <= 0 and stops after one sweep.
        if (R <= r0 * tol) {
            met = true;
            break;
        }
    }
    // With a sweep limit below 1 nothing is solved, U keeps its start values and no note is made.
    if (m >= 1 && !met) NoteUnconvergedSolve(filled ? "SolveMomentumImplicitFilled" : "SolveMomentumImplicit");
}

// Properties, surface tension, effective viscosity and wall treatment come first, because the
// assembly reads their results and the copies must include any velocity change they make.
void SolveImplicit(bool filled) {
    if (FlowSet.AnalysisRunMode != 1) SetPropV();
    if (FlowStage.SurfaceTensionOn == 1) SurfTension();
    FillEffectiveViscosity();
    SlipWall();
    const size_t bytes = sizeof(float) * (static_cast<size_t>(FieldSizes.NCELL) + 1);
    std::memcpy(VelocityUOld, VelocityU, bytes);
    std::memcpy(VelocityVOld, VelocityV, bytes);
    std::memcpy(VelocityWOld, VelocityW, bytes);
    // All three components use the same old copies, so their order does not affect the
    // coefficients or sources.
    for (int a = 0; a < 3; ++a) SolveComponent(a, filled);
}

}  // namespace

void SolveMomentumImplicitFilled() { SolveImplicit(true); }
void SolveMomentumImplicit() { SolveImplicit(false); }

}  // namespace tn::compute
