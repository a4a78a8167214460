// The flow stage of one time step: momentum, boundary velocities, gate stage and pressure
// iteration, repeated from saved fields while a filling pressure iteration rejects the step.
//
// A rejected stage repeats at most FlowStage.MaxRepetitions times and never with a step below
// FlowStage.MinimumTimeStep: a melt that keeps breaking the Courant limit would otherwise hold
// the run in an endless loop with a step shrinking towards zero. Either limit ends the run.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace tn::compute {

FlowStageHooks FlowHooks;
FlowStageState FlowStage;
GateCellTable GateCells;
VolumeGateTable VolumeGates;
FlowFillingState FlowFilling;
BetanState Betan;

namespace {

template <class Fn> Fn Need(Fn fn, const char* name) {
    if (fn == nullptr) throw RunFault(std::string(name) + " is not available in this build.");
    return fn;
}

inline void CopyCells(float* to, const float* from) {
    std::memcpy(to, from, sizeof(float) * (static_cast<size_t>(FieldSizes.NCELL) + 1));
}

// The surface-velocity condition of the run's scheme, then the domain faces; with
// `interpolated` the face velocities from the cell-centred ones before them. Those of them on a
// team share one region; where the item team takes their loops, they open none. The surface
// condition's last pass and the domain faces' first share one barrier: the one writes face
// velocities, the other reads none.
void BoundaryVelocities(bool interpolated = false) {
    const int32_t surface = PrepareSurfaceVelocityCondition();
    const int32_t faces = PrepareBC_D();
    int32_t zeroWrites[6] = {}, outlets[6] = {};
    int passes[3], n = 0;
    bool team[3];
    if (interpolated) passes[n] = 0, team[n++] = RunRegion(FlowLists.CastCellCount);
    if (surface > 0) passes[n] = 1, team[n++] = RunRegion(surface * kSurfaceCellWeight);
    passes[n] = 2, team[n++] = RunRegion(faces);
    RunPasses(team, n, [&](int p) {
        switch (passes[p]) {
        case 0: InterpolateFaceVelocitiesTeam(); break;
        case 1: ApplySurfaceVelocityConditionTeam(); break;
        default: BC_DTeam(zeroWrites, outlets); break;
        }
    });
}

bool GateStageEachPass() { return FlowSet.Filled == 0 && FlowStage.GatePressureFlag == 1; }

// A rejected pass: counts it and ends the run when a limit is reached.
void CountRepetition() {
    ++FlowStage.FlowRepeatCount;
    char line[200];
    if (FlowStage.FlowRepeatCount > FlowStage.MaxRepetitions) {
        std::snprintf(line, sizeof line,
                      "The flow stage was rejected %d times in one step at time %.6g s (step %.6g s): the run stops.",
                      FlowStage.FlowRepeatCount, GateFlow.SimTime, double(FlowSet.TimeStep));
    } else if (FlowSet.TimeStep < FlowStage.MinimumTimeStep) {
        std::snprintf(line, sizeof line,
                      "The time step fell to %.6g s, below the minimum %.6g s, at time %.6g s: the run stops.",
                      double(FlowSet.TimeStep), double(FlowStage.MinimumTimeStep), GateFlow.SimTime);
    } else {
        return;
    }
    if (FlowHooks.RunLog) FlowHooks.RunLog(line);
    throw RunFault(line);
}

void StaggeredStage() {
    FlowStage.FlowRepeatCount = 0;
    for (;;) {
        FlowStage.FlowStepRejected = 0;
        PressureIter.IterationCount = 0;
        if (FlowStage.ImplicitMomentumFlag == 0) {
            if (FlowStage.TurbulenceOn == 1)
                Need(FlowHooks.PredictMomentumTurbulent, "PredictMomentumTurbulent")();
            else
                Need(FlowHooks.PredictMomentumLaminar, "PredictMomentumLaminar")();
        } else if (FlowSet.Filled == 0) {
            Need(FlowHooks.SolveMomentumImplicit, "SolveMomentumImplicit")();
        } else {
            Need(FlowHooks.SolveMomentumImplicitFilled, "SolveMomentumImplicitFilled")();
        }
        BoundaryVelocities();
        if (GateStageEachPass()) ApplyGatePressureBC();
        if (FlowSet.Filled == 0) {
            if (FlowSet.SolvingScheme == 1)
                SolvePressureSor();
            else if (FlowSet.SolvingScheme == 0)
                SolvePressureJacobi();
        } else {
            SolvePressureFilled();
        }
        if (FlowStage.FlowStepRejected != 1) break;
        CountRepetition();
        CopyCells(Pressure, PressureWork);
        CopyCells(VelocityU, VelocityUOld);
        CopyCells(VelocityV, VelocityVOld);
        CopyCells(VelocityW, VelocityWOld);
    }
}

// The cell-centred stage's passes before its momentum solves, in two parts around the surface
// tension; every thread of a region calls them (the calling thread alone outside one, handing
// their loops to the item team where it runs).
// The saved cell-centred velocities and the properties of the cells short of melt.
void SaveAndProperties(bool properties, size_t cells) {
    PassCopy(CellCenterSavedU, CellCenterU, cells);
    PassCopy(CellCenterSavedV, CellCenterV, cells);
    PassCopy(CellCenterSavedW, CellCenterW, cells);
    // SetPropV touches none of the copied fields; the barrier ending it ends the copies too.
    if (properties) SetPropVTeam();
    else {
#pragma omp barrier
    }
}

// The effective viscosity, the wall conditions and the velocities saved for a repeated pass.
void ViscosityAndWalls(size_t cells) {
    // SlipWall reads neither viscosity: no barrier before it.
    if (FlowStage.TurbulenceOn == 1) {
        const int32_t ncell = FieldSizes.NCELL;
        PassFor<false>(0, ncell, [&](int32_t c) {
            EffectiveViscosity[c] = CellState[c] < 0 ? 0.0f : Viscosity[c] + TurbulentViscosity[c];
        }, -1, 4096);
    } else if (EffectiveViscosity != Viscosity) {
        PassCopy(EffectiveViscosity, Viscosity, cells);
    }
    SlipWallTeam();
    PassCopy(VelocityUOld, VelocityU, cells);
    PassCopy(VelocityVOld, VelocityV, cells);
    PassCopy(VelocityWOld, VelocityW, cells);
}

// The longest list those passes share among a team.
int32_t PreparationCells(bool properties) {
    return std::max({properties ? FlowLists.NCASTCELL : 0, FlowSet.Filled == 1 ? FlowLists.CastCellCount : 0,
                     FlowLists.WallCellCount});
}

// Both, for the region of the momentum solves.
void MomentumPreparation() {
    const size_t cells = static_cast<size_t>(FieldSizes.NCELL) + 1;
    SaveAndProperties(FlowSet.AnalysisRunMode != 1, cells);
    ViscosityAndWalls(cells);
}

void CellCentredStage() {
    const size_t cells = static_cast<size_t>(FieldSizes.NCELL) + 1;
    const bool properties = FlowSet.AnalysisRunMode != 1;
    const int32_t preparation = PreparationCells(properties);
    const bool team = RunParallel(preparation);
    const bool feed = FlowStage.FeedingFlowOn == 1 && FlowSet.Filled == 1;
    auto* const hook = feed ? FlowHooks.CalPhi_Feed : FlowHooks.CalPhi;
    // These passes join the first pass's momentum solves in their region where nothing runs
    // between them and the solves share their loops.
    const bool joined = FlowStage.SurfaceTensionOn != 1 && (hook == &CalPhi || hook == &CalPhi_Feed) &&
                        FlowSet.UseOmpReduction != 0 && team == RunParallel(FlowLists.FluidCellCount);
    if (FlowStage.SurfaceTensionOn == 1) {
#pragma omp parallel if (team)
        SaveAndProperties(properties, cells);
        Need(FlowHooks.SurfTension, "SurfTension")();
#pragma omp parallel if (team)
        ViscosityAndWalls(cells);
    } else if (!joined) {
#pragma omp parallel if (team)
        {
            SaveAndProperties(properties, cells);
            ViscosityAndWalls(cells);
        }
    }
    FlowStage.FlowRepeatCount = 0;
    bool firstPass = true;
    for (;;) {
        FlowStage.FlowStepRejected = 0;
        auto* phi = feed ? Need(FlowHooks.CalPhi_Feed, "CalPhi_Feed") : Need(FlowHooks.CalPhi, "CalPhi");
        {
            // Off again however the solves end (a diverged solve throws).
            struct Shared {
                Shared() { ShareMomentumCoefficients(true); }
                ~Shared() { ShareMomentumCoefficients(false); }
            } shared;
            if (phi == &CalPhi || phi == &CalPhi_Feed) {
                float* const velocity[3] = {CellCenterU, CellCenterV, CellCenterW};
                float* const saved[3] = {CellCenterSavedU, CellCenterSavedV, CellCenterSavedW};
                const bool before = joined && firstPass;
                CalPhiComponents(phi == &CalPhi_Feed, velocity, saved, before ? &MomentumPreparation : nullptr,
                                 before ? preparation : 0);
            } else {
                phi(1, CellCenterU, CellCenterSavedU);
                phi(2, CellCenterV, CellCenterSavedV);
                phi(3, CellCenterW, CellCenterSavedW);
            }
        }
        firstPass = false;
        BoundaryVelocities(true);
        if (FlowSet.Filled == 1) {
            CalP_SOR_Fend();
        } else if (FlowStage.GatePressureFlag == 1) {
            ApplyGatePressureBC();
            if (FlowSet.Filled == 0)
                CalP_SOR();
            else
                CalP_SOR_Fend();
        } else {
            CalP_SOR();
        }
        if (FlowStage.FlowStepRejected != 1) break;
        CountRepetition();
        CopyCells(Pressure, PressureWork);
        CopyCells(VelocityU, VelocityUOld);
        CopyCells(VelocityV, VelocityVOld);
        CopyCells(VelocityW, VelocityWOld);
        CopyCells(CellCenterU, CellCenterSavedU);
        CopyCells(CellCenterV, CellCenterSavedV);
        CopyCells(CellCenterW, CellCenterSavedW);
    }
}

}  // namespace

void InterpolateFaceVelocities() {
#pragma omp parallel if (RunRegion(FlowLists.CastCellCount))
    InterpolateFaceVelocitiesTeam();
}

void InterpolateFaceVelocitiesTeam() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t im1 = imax - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    const int32_t n = FlowLists.CastCellCount;
    PassFor(1, n, [&](int32_t l) {
        const int i = CastCellI[l], j = CastCellJ[l], k = CastCellK[l];
        const int32_t ijk = i + imax * (j - 1) + ijmax * (k - 1);
        const int32_t P = GridToCell[ijk], E = GridToCell[ijk + 1], N = GridToCell[ijk + imax],
                      T = GridToCell[ijk + ijmax];
        if (CellState[E] > 0 && i != im1 && AreaFractionX[P] > 1.0e-6f) {
            const float d = CellWidthX[i], dp = CellWidthX[i + 1];
            VelocityU[P] = (CellCenterU[P] * dp + CellCenterU[E] * d) / (d + dp);
        }
        if (CellState[N] > 0 && j != jm1 && AreaFractionY[P] > 1.0e-6f) {
            const float d = CellWidthY[j], dp = CellWidthY[j + 1];
            VelocityV[P] = (CellCenterV[P] * dp + CellCenterV[N] * d) / (d + dp);
        }
        if (CellState[T] > 0 && k != km1 && AreaFractionZ[P] > 1.0e-6f) {
            const float d = CellWidthZ[k], dp = CellWidthZ[k + 1];
            VelocityW[P] = (CellCenterW[P] * dp + CellCenterW[T] * d) / (d + dp);
        }
    });
}

void CalFlow() {
    if (FlowSet.Filled == 0 && FlowStage.GatePressureFlag == 0) ApplyGatePressureBC();
    if (FlowSet.CellCenteredSolver == 1)
        CellCentredStage();
    else
        StaggeredStage();
    BoundaryVelocities();
    if (GateStageEachPass()) ApplyGatePressureBC();
}

void NoteUnconvergedSolve(const char* solver) {
    ++PressureIter.UnconvergedSolves;
    if (!FlowHooks.FillingFinished || !FlowHooks.FillingFinished()) ++PressureIter.UnconvergedFilling;
    if (FlowStage.UnconvergedWarned) return;
    FlowStage.UnconvergedWarned = 1;
    if (!FlowHooks.RunLog) return;
    char line[240];
    std::snprintf(line, sizeof line,
                  "Warning: %s stopped at its iteration limit before converging (time %.6g s); further such "
                  "solves are counted and reported at the end of the run.",
                  solver, GateFlow.SimTime);
    FlowHooks.RunLog(line);
}

namespace {

// The first node, in list order, whose cell holds a non-finite value in the first field that
// has one; that field's name goes with it.
template <class NodeAt>
[[noreturn]] void ThrowAtFirstNonFinite(const char* quantity, int32_t count, NodeAt nodeAt,
                                        std::initializer_list<SolveField> fields) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    for (const SolveField& field : fields) {
        if (field.values == nullptr) continue;
        for (int32_t l = 1; l <= count; ++l) {
            const int32_t node = nodeAt(l);
            if (std::isfinite(field.values[GridToCell[node]]) || imax <= 0 || ijmax <= 0) continue;
            const int32_t k = (node - 1) / ijmax + 1, j = (node - 1 - (k - 1) * ijmax) / imax + 1;
            throw RunDiverged(quantity, node - (j - 1) * imax - (k - 1) * ijmax, j, k, field.name);
        }
    }
    throw RunDiverged(quantity, 0, 0, 0);
}

} // namespace

void SolveDiverged(const char* quantity, const int32_t* nodes, int32_t count, SolveField field,
                   SolveField input) {
    ThrowAtFirstNonFinite(
        quantity, count, [nodes](int32_t l) { return nodes[l]; },
        {field, input, {CoefSource, "equation's source"}, {CoefCentre, "equation's diagonal"}});
}

void SolveDivergedOnFluidCells(const char* quantity, SolveField field, SolveField input) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const auto nodeAt = [imax, ijmax](int32_t l) {
        return FluidCellI[l] + imax * (FluidCellJ[l] - 1) + ijmax * (FluidCellK[l] - 1);
    };
    ThrowAtFirstNonFinite(
        quantity, FlowLists.FluidCellCount, nodeAt,
        {field, input, {CoefSource, "equation's source"}, {CoefCentre, "equation's diagonal"}});
}

std::string UnconvergedSummary() {
    if (PressureIter.UnconvergedSolves == 0) return {};
    const int64_t filling = PressureIter.UnconvergedFilling;
    return "Pressure solves stopped at their iteration limit before converging: " +
           std::to_string(PressureIter.UnconvergedSolves) + " (" + std::to_string(filling) + " while filling, " +
           std::to_string(PressureIter.UnconvergedSolves - filling) + " after filling).";
}

}  // namespace tn::compute
