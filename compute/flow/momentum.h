// The momentum stage of the flow solver: the explicit predictors and the implicit face solves of
// the staggered path, the cell-centred component solves with their boundary terms, and the
// surface-tension force they all read. The settings below are what these kernels read beyond
// the field store, flowfields.h and the flow stage's state (flowstage.h: Gravity,
// GatePressureFlag, TurbulenceOn, SurfaceTensionOn, FillingTolerance, CriticalSolidFraction,
// the repetition limits and the gate-cell list); the run's set-up (or a test) fills them and
// owns every array they point to.
//
// Names as the other half of the flow solver writes them:
//
// | here                         | also written as                 |
// |------------------------------|---------------------------------|
// | FlowStage.Gravity            | GX, GY, GZ                      |
// | MomentumSet.BuoyancyGravity  | GBX, GBY, GBZ                   |
// | ConvectionSchemeCoef         | ALPHA                           |
// | TurbCmu, TurbKappa           | CMU, KAPPA                      |
// | TurbulentViscosity           | EddyViscosity                   |
// | TurbulentKineticEnergy       | TurbK                           |
// | SurfaceTensionForceX (Y, Z)  | SurfForceX (Y, Z)               |
// | EffectiveViscosity           | ViscosityEff                    |
// | CellCenterSavedU (V, W)      | UCN (VCN, WCN)                  |
// | MomentumIterations           | MOM_ITER                        |
// | FillingTolerance             | FLOW_TOL                        |
// | EntityDensity                | DensityLiquidus                 |
// | CriticalSolidFraction        | FS_CRIT                         |
// | DendriteArmSpacing           | SDAS                            |
#pragma once

#include <cstdint>

namespace tn::compute {

// A property table over temperature: points T[1..Count] and values V[1..Count], with guard
// entries at 0 and Count + 1 (the guard temperatures are the reference temperature and 1e10,
// the guard values repeat the end values).
struct GuardedTable {
    int32_t Count = 0;
    const float* T = nullptr;
    const float* V = nullptr;
};
// The table's value at temperature t: constant for one point, linear between the bracketing
// points (1e-10 added to the interval). At or below the first guard temperature, where the
// table has no interval, the first value.
float GuardedValue(const GuardedTable& table, float t);

// A porous filter: in use, its entity, permeability along x, y, z (cm2).
struct FilterEntry {
    uint8_t Active = 0;
    int32_t Entity = 0;
    float Permeability[3] = {0.0f, 0.0f, 0.0f};
};

struct MomentumSettings {
    float BuoyancyGravity[3] = {0.0f, 0.0f, -980.0f};  // cm/s2, taken at set-up
    float ConvectionSchemeCoef = 1.0f;  // 0 central, 1 fully upwind, between: hybrid
    float ReferenceTemperature = -273.0f;

    // Turbulence constants of the active model (fields YPlus, TurbulentKineticEnergy and
    // TurbulentViscosity of the store; switched by FlowStage.TurbulenceOn).
    float TurbCmu = 0.09f, TurbKappa = 0.41f;

    // Surface tension (switched by FlowStage.SurfaceTensionOn): per entity its table of σ (dyn/cm)
    // over temperature; the wall adhesion angle in degrees (0 when wall adhesion is excluded).
    float WallAdhesionAngle = 0.0f;
    const GuardedTable* SurfaceTensionTable = nullptr;  // by entity

    // Rotating frame (tilting) and centrifugal casting: Ω (rad/s) and the centre (cm).
    int RotationOn = 0;
    float AngularVelocity[3] = {0.0f, 0.0f, 0.0f};
    float RotationCentre[3] = {0.0f, 0.0f, 0.0f};
    int CentrifugalOn = 0, CentrifugalExclude = 0;
    float CentrifugalOmega[3] = {0.0f, 0.0f, 0.0f};
    float CentrifugalCentre[3] = {0.0f, 0.0f, 0.0f};
    const int8_t* CentrifugalMark = nullptr;  // per flow cell
    // Cell-centre coordinates by grid index (cm), 1..IMAX etc.
    const float* CellCentreX = nullptr;
    const float* CellCentreY = nullptr;
    const float* CellCentreZ = nullptr;

    // Filters: records 1..FilterCount, and each entity's record (0 none).
    int FilterCount = 0;
    const FilterEntry* Filters = nullptr;
    const int32_t* EntityFilterIndex = nullptr;

    // Solidification terms (after filling, with solutes; the critical solid fraction is
    // FlowStage.CriticalSolidFraction).
    float DendriteArmSpacing = 0.0f;  // cm
    const float* EntityDensity = nullptr;         // by entity, at the liquidus temperature
    const float* LiquidusTemperature = nullptr;   // by entity, absolute
    const GuardedTable* ThermalExpansion = nullptr;  // by entity
    const float* SoluteExpansionCoef = nullptr;   // 1..SoluteCount
    const float* SoluteReference = nullptr;       // 1..SoluteCount

    // Misrun porous medium (type 2 resists the flow through the mush while filling).
    int MisrunOn = 0, MisrunType = 0;
    float MisrunSdas = 0.0f, ErgunCoef = 0.0f, GravityCriticalSolidFraction = 0.7f;

    // Cell-centred path: volume and open-volume fraction per flow cell.
    const float* CellVolume = nullptr;
    const float* VolumeFraction = nullptr;
};
extern MomentumSettings MomentumSet;

// What the momentum stage reports: passes or sweeps of the current call (MOM_ITER) and whether
// the explicit predictor cut the step. Solves stopped by their iteration limit go to
// NoteUnconvergedSolve (flowstage.h), which warns once and counts them for the run.
struct MomentumCounters {
    int32_t MomentumIterations = 0;
    int StepRejected = 0;
};
extern MomentumCounters MomentumIter;

// EffectiveViscosity = Viscosity (+ TurbulentViscosity with turbulence on), 0 in closed cells.
void FillEffectiveViscosity();

// Surface-tension force per volume of every partly filled cell (SurfaceTensionForceX/Y/Z).
void SurfTension();

// Implicit momentum solves of the staggered path: after filling (faces between two wet cells)
// and before it (faces whose two cells together hold melt).
void SolveMomentumImplicitFilled();
void SolveMomentumImplicit();

// Explicit predictors of the staggered path; the turbulent one returns its pass count.
void PredictMomentumLaminar();
int PredictMomentumTurbulent();

// Cell-centred momentum of one component (1 x, 2 y, 3 z): phi solved in place from phi0.
void CalPhi(int component, float* phi, float* phi0);
void CalPhi_Feed(int component, float* phi, float* phi0);
// The three components' CalPhi (CalPhi_Feed with `feed`) in order, in one parallel region;
// `before`, when given, is called by every thread of that region first (the team threshold
// taken from the larger of the fluid cells and beforeCells).
void CalPhiComponents(bool feed, float* const phi[3], float* const phi0[3], void (*before)() = nullptr,
                      int32_t beforeCells = 0);
// Boundary terms and body forces of that component's assembled system. Called by every thread
// of a parallel region (the solve's own), or outside one on the calling thread alone.
void PhiPreBound(int component);
// While on, CalPhi of components 2 and 3 take the neighbour coefficients component 1 assembled
// (they depend on no component); the stage turns it on around its three solves of one pass.
void ShareMomentumCoefficients(bool on);

// Acceleration of the rotating frame on component a (0 x, 1 y, 2 z) for velocity u at offset r
// from the centre of rotation: 2(Ω×u) − Ω×(Ω×r). The mould turns by −Ω against the frame in
// which gravity turns by +Ω, so this one form serves every path.
inline float RotationAcceleration(int a, const float omega[3], const float u[3], const float r[3]) {
    const float wr[3] = {omega[1] * r[2] - omega[2] * r[1], omega[2] * r[0] - omega[0] * r[2],
                         omega[0] * r[1] - omega[1] * r[0]};
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    const float coriolis = omega[b] * u[c] - omega[c] * u[b];
    const float centripetal = omega[b] * wr[c] - omega[c] * wr[b];
    return 2.0f * coriolis - centripetal;
}

}  // namespace tn::compute

namespace tn::compute {
// Points the flow stage's momentum hooks at the routines above (the solver does this once
// before its first step).
void InstallMomentumHooks();
}  // namespace tn::compute
