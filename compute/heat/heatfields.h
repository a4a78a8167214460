// What the heat stages read and write: the grid-node and flow-cell arrays they work on, the
// run's heat scalars and the per-entity property tables with their heat-capacity curves.
//
// The arrays are borrowed: a run points them at the field store's arrays (the store's names
// are on the right), the harness at arrays it owns. Every array is 1-based with a spare
// entry 0, per grid node (0..NGRID) or per flow cell (0..NCELL); GridToCell maps a node to
// its cell, 0 for a node that is no flow cell.
//
// | here                   | field store            | unit          |
// |------------------------|------------------------|---------------|
// | Temperature            | Temperature            | °C − Tref     |
// | EffectiveHeatCapacity  | HeatCapacity           | cal/cm³/deg   |
// | OldEnthalpy            | HeatContent            | cal/cm³       |
// | Conductivity           | ThermalConductivity    | cal/cm/s/deg  |
// | Density, SpecificHeat  | Density, SpecificHeat  | g/cm³, cal/g/deg |
// | Viscosity (cell)       | Viscosity              | poise         |
// | SolidFraction, FluidFraction (cell) | same      |               |
//
// A stored temperature is °C − ReferenceTemperature; SetupEnthalpyCurves may move
// ReferenceTemperature, so every conversion reads the current value from HeatScalars.
#pragma once

#include "compute/input/propertytable.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

// Solid-fraction models of mushy cast nodes.
enum SolidFractionModelCode : int32_t { kSfLinear = 0, kSfScheil = 1, kSfLever = 2, kSfGraph = 3 };

struct SolidFractionModel {
    int32_t Model = kSfLinear;
    float Melting = 0.0f;    // Tm, °C
    float Liquidus = 0.0f;   // TL, °C
    float Solidus = 0.0f;    // TS, °C
    float Partition = 0.0f;  // k
    float Eutectic = 0.0f;   // Te, °C
    float EutecticFraction = 0.0f; // fe, from PrepareSolidFractionModel
    PropertyTable Graph;     // x = solid fraction, y = °C (GRAPH)
};

// One entity's properties (0 = air). Tables in the guarded 1-based form of PropertyTable.
struct HeatEntity {
    int32_t Material = 0; // 0 air, 1 cast alloy, 5 cooling channel, other: solid
    PropertyTable Density, SpecificHeat, Conductivity, Viscosity;
    float Liquidus = 0.0f, Solidus = 0.0f, LatentHeat = 0.0f; // °C, °C, cal/g
    int32_t ViscosityModel = 0;
    // The heat-capacity curve Cm(T) of SetupEnthalpyCurves: x absolute °C, y Cm; count 0 when
    // the entity has none.
    PropertyTable Curve;
    int32_t CurveTwoPoint = 0;
};

// The alloy's enthalpy constants (from SetupEnthalpyCurves).
struct AlloyEnthalpy {
    float SolidusCapacity = 0.0f, LiquidusCapacity = 0.0f;  // Cs, Cl
    float SolidusEnthalpy = 0.0f, LiquidusEnthalpy = 0.0f;  // Hs, Hl
    float SolidusRel = 0.0f, LiquidusRel = 0.0f;            // TS − Tref, TL − Tref
    float InvariantSolidFraction = 0.0f;
    float InvariantEnthalpy = 0.0f, InvariantCapacity = 0.0f;
};

struct HeatScalars {
    float ReferenceTemperature = -273.0f;
    float WetThreshold = 1e-4f;
    float FullThreshold = 0.9999f;
    int32_t RunMode = 4;
    int32_t FillingFinished = 0;
    int32_t FeedingFlow = 0;
    float GravityCriticalFs = 0.5f;
    int32_t AirInCastTemperature = 0;
    int32_t ViscosityModel = 0;
    float ViscosityParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float ViscosityRange[2] = {0.0f, 1e10f}; // rmin, rmax
    float SolidifiedRatio = 0.0f;
    int32_t CutCellMesh = 0;
    int32_t MisrunModule = 0, MisrunType = 0;
    float MisrunViscosityFactor = 0.0f;
    int32_t CastEntity = 1;
};

// Borrowed arrays of the grid (see the table above).
struct HeatGrid {
    int32_t IMAX = 0, JMAX = 0, KMAX = 0, IJMAX = 0, NGRID = 0, NCELL = 0;
    const float* DX = nullptr; // 1..IMAX, cm
    const float* DY = nullptr;
    const float* DZ = nullptr;
    const int32_t* GridToCell = nullptr;
    const int32_t* EntityOfNode = nullptr;
    float* Temperature = nullptr;
    float* EffectiveHeatCapacity = nullptr;
    float* OldEnthalpy = nullptr;
    float* Density = nullptr;
    float* SpecificHeat = nullptr;
    float* Conductivity = nullptr;
    float* Viscosity = nullptr;      // per cell
    float* SolidFraction = nullptr;  // per cell
    float* FluidFraction = nullptr;  // per cell
    const float* VelocityU = nullptr; // per cell, on the face toward i+1
    const float* VelocityV = nullptr;
    const float* VelocityW = nullptr;
    // Cast cell list: 1..NCAST inner cells, NCAST+1..NCASTALL its outer-layer entries.
    int32_t NCAST = 0, NCASTALL = 0;
    const int32_t* CastCellI = nullptr;
    const int32_t* CastCellJ = nullptr;
    const int32_t* CastCellK = nullptr;

    int32_t Node(int i, int j, int k) const { return i + IMAX * (j - 1) + IJMAX * (k - 1); }
};

// What the face conductances read besides the grid, and the link arrays they write.
// Interface tables are indexed [Pa * EntityCount + Pb] over the model's entities, so an
// entity number within the model is always inside them.
struct HeatLinks {
    // Outputs: per-face G (non-cyclic) or per-volume coefficients (cyclic), per grid node.
    float* FaceHtcX = nullptr;
    float* FaceHtcY = nullptr;
    float* FaceHtcZ = nullptr;
    float* FaceHtcXPlus = nullptr;
    float* FaceHtcYPlus = nullptr;
    float* FaceHtcZPlus = nullptr;
    const int16_t* WetFlag = nullptr;        // per cell, 1 while it holds melt
    const float* EddyViscosity = nullptr;    // per cell; with turbulence only
    const float* TurbulentEnergy = nullptr;
    const float* WallYPlus = nullptr;
    int32_t TurbulenceModel = 0;
    float TurbulentPrandtl = 0.9f, CMu = 0.09f, Kappa = 0.4f;
    float CycleTime = 0.0f, FillingRatio = 0.0f;
    const PropertyTable* Htc = nullptr;      // HtcMatrix; null: no interface tables (h = 0)
    // Cooling channels: film coefficient per entity, and per entity 1 when its current switch
    // interval has mode 4 and it is on (the coefficient then comes from ChannelTableValue).
    int32_t ChannelCount = 0;
    const float* ChannelHtc = nullptr;
    const uint8_t* ChannelTableMode = nullptr;
    // Per-cycle presets: [cycle][Pa][Pb] flat, cycle-major.
    int32_t CyclePresetEnabled = 0, CurrentCycle = 0;
    const uint8_t* CycleHtcPresetFlag = nullptr;
    const PropertyTable* CycleHtcPresetTable = nullptr;
    // Die events: ContactState[(Pa * EntityCount + Pb) * StageSlots + StageCounter].
    const int8_t* ContactState = nullptr;
    int32_t StageSlots = 0, StageCounter = 0, CurrentStage = 0;
    const int32_t* StageMediumEntity = nullptr;   // per stage
    const int32_t* StageMediumMaterial = nullptr;
};

// Everything the property and enthalpy stages share.
struct HeatModel {
    HeatScalars S;
    HeatLinks L;
    AlloyEnthalpy Alloy;
    SolidFractionModel Sf;
    std::vector<HeatEntity> Entities; // 0..EntityCount
    HeatGrid G;
};

}  // namespace tn::compute
