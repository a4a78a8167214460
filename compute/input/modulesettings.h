// Settings of the optional modules and solver options: the set-up sections after the
// floating exothermic one ([SEGREGATION_MODEL] .. [PIN_VENT], [STOPPER]), the XML-only
// readers of the companion and the side files beside the project.
//
// Every table here is 1-based with entry 0 spare, as the physics stages index it. Arrays are
// sized from the model (entity count, cycle count, solute count), never to fixed maxima.
//
// | record            | filled by                                   | default (start of run)       |
// |-------------------|---------------------------------------------|------------------------------|
// | Segregation       | [SEGREGATION_MODEL], "<project>.con"         | off (no solutes)             |
// | InitDistribution  | [INIT_DISTRIBUTION]                          | disabled                     |
// | Erosion, Sand     | [MOLD_EROSION], SAND_TRACING                 | off; 3e-4, 0.1 cm            |
// | PartingGap        | [PARTING_GAP_THICKNESS]                      | off                          |
// | FlowTracingOn     | [FLOW_TRACING]                               | 0                            |
// | PinVents          | [PIN_VENT]                                   | off                          |
// | CastIron          | CAST_IRON                                    | the module's start-up values |
// | Misrun, Stress    | MISRUN, THERMAL_STRESS                       | off                          |
// | Feeding           | "<project>.fed", solutes                     | off, SDAS 0.0143 cm          |
// | Presets           | CYCLE_ENTITY_PRESET                          | off                          |
// | DirSolid, Chill, Exotherm | DIRECTIONAL_SOLIDIFICATION, CHILL_TRACING, EXOTHERM_MODEL | off |
// | AirInCast, MultiCrit, AdvSolid | AIR_IN_CAST, MULTI_CRITICAL_SOLID_FRACTION, SOLID_FRACTION, "<project>.fsr" | off |
// | CoreGas           | CORE_GAS                                     | off                          |
// | Options           | side files .stg .vfp .vlp .nco .con .ncm .rts .smd .omp .stn | see SolverOptions |
// | AirEntrapment     | GAS_ENTRAPMENT, "<project>.air"              | off                          |
// | Stoppers          | [STOPPER]                                    | none                         |
#pragma once

#include "compute/input/propertytable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tn::compute {

struct SegregationSettings {
    int32_t SoluteCount = 0;
    std::vector<std::string> SoluteName;            // 1..N (at most 255 bytes each)
    std::vector<float> SoluteReference;             // % initial concentration
    std::vector<float> SolutePartitionCoef;
    std::vector<float> SoluteDiffusivitySolid;      // cm²/s
    std::vector<float> SoluteDiffusivityLiquid;     // cm²/s
    std::vector<float> SoluteExpansionCoef;         // 1/wt%
    float DendriteArmSpacing = 0.0f;                // cm, as the section gave it (echoed only)
    int32_t PourCount = 0;                          // P, the additional pours
    std::vector<float> SolutePourConcentration;     // (N+1) × (P+1), row s, column p
    int32_t SoluteConcTableOn = 0;
    std::vector<PropertyTable> SoluteConcTable;     // 1..N, from "<project>.con"

    float& PourConcentration(int s, int p) {
        return SolutePourConcentration[static_cast<std::size_t>(s) * (PourCount + 1) + p];
    }
};

// Fields of the progress result that a previous result may hand over (1 fluid fraction,
// 2..5 flow fields, 6 temperature).
inline constexpr int kDistributionFields = 100;

struct DistributionEntity {
    int32_t Used = 0;
    std::array<int32_t, kDistributionFields> Flags{};
};

struct InitDistributionSettings {
    int32_t Enabled = 0;
    int32_t FlowFieldsFlag = 0;
    std::string Path;                              // as named in the set-up file; echoed only
    std::vector<DistributionEntity> Entities;      // index = entity number 0..EntityCount
};

struct MoldErosionSettings {
    int32_t On = 0;
    float Params[9] = {}; // BH, Kmatn, temperature dependency, vabsn, Cme, deg1..deg4
};

// The output stream of a tracer as the readers reset it.
struct TracerStreamSettings {
    std::vector<uint8_t> Flags;      // 50 entries, cleared
    uint8_t FlagByte = 0;
    int32_t RecordInterval = 2;      // a tracer record every second step
    int32_t Word = 0;
    float RangeMin = 0.0f, RangeMax = 0.0f;
    int32_t Pair[2] = {1, 1};
    float Colour[4] = {0.5f, 0.75f, 0.0f, 1.0f};
    int32_t Tail = 2;

    void Reset() { *this = TracerStreamSettings{}; Flags.assign(50, 0); }
};

struct SandTracingSettings {
    int32_t On = 0;
    float CriticalImpact = 3e-4f;
    float StandardDiameter = 0.1f; // cm
    TracerStreamSettings Stream;
};

struct PartingGapSettings {
    int32_t On = 0;
    float Thickness = 0.0f; // cm
};

struct PinVentSettings {
    int32_t On = 0;
    int32_t Count = 0;
    std::vector<float> Area;   // cm², 1..Count
    std::vector<int64_t> Node; // grid node of the nearest cast cell, 1..Count
};

// The Cast Iron Module's record with the values it starts with.
struct CastIronSettings {
    int32_t Enabled = 0;
    int32_t GraphiteType = 0;        // 1 spheroidal, 2 flake
    int32_t PressureParameterOnly = 0;
    float InclusionDiameter = 1.33f; // µm
    float WagnerConstant = 0.011f;   // µm³/s
    float StableEutecticTime = 0.02f;
    float MetastableEutecticTime = 100.0f;
    float BaseNucleationDensity = 8731.0f; // 1/mm³
    float NucleationFactor = 1.0f;
    float GraphiteGrowthTime = 0.041f;
    float EutecticUndercooling = 2.5f;     // K
    float Composition[8] = {3.51f, 2.13f, 0.03f, 0.0f, 0.042f, 0.0f, 0.0f, 0.0f}; // C Si Mn P Mg Cu Cr Mo
    float InclusionOS = 70.0f;             // ppm
    float SolidificationWeight = 2.0f;
    float TransformationWeight = 5.0f;
    float GraphiteTypeConstant = 5.2384f;
    float EutectoidTime = 4.5f;
};

struct MisrunSettings {
    int32_t On = 0;
    int32_t Type = 2;
    float MinFillingRate = 0.2f;
    float Sdas = 0.006f;
    float ErgunCoef = 0.4904f;
    float ViscosityCap = 2000.0f;
};

struct ThermalStressSettings {
    int32_t On = 0;
    int32_t FieldCount = 0;
    PropertyTable Elasticity;
    PropertyTable PoissonRatio;
};

struct FeedingFlowSettings {
    float DendriteArmSpacing = 0.0143f; // cm; the value the momentum solves use
    float BuoyancyGravity[3] = {};
    float Tolerance = 0.0f;
};

// One point of an INIT_TEMP_DYN list.
struct PresetDynPoint {
    float First = 0.0f, Second = 0.0f, Running = -1.0f;
};

// The presets of one cycle; entity numbers 0..EntityCount index the tables.
struct CyclePresetRecord {
    int32_t CycleGiven = 0;
    std::vector<int32_t> TempGiven, Dynamic, HtFlag1, HtFlag2, Fixed;
    std::vector<PropertyTable> TempTable;             // INIT_TEMP, per entity
    std::vector<std::vector<PresetDynPoint>> DynList; // INIT_TEMP_DYN, with -1 guards at both ends
    std::vector<uint8_t> PairGiven;                   // (E+1)², both orders
    std::vector<PropertyTable> PairTable;             // (E+1)², W/m²K ÷ 41870

    void Size(int entities);
    int Entities() const { return static_cast<int>(TempGiven.size()); }
    std::size_t Pair(int a, int b) const { return static_cast<std::size_t>(a) * TempGiven.size() + b; }
};

struct CycleEntityPresetSettings {
    int32_t On = 0;
    std::vector<CyclePresetRecord> Cycles; // 1..CycleCount
    int32_t CopiedCycleSettings[2] = {};   // the two cycle settings the presets keep
};

struct DirectionalSolidificationSettings {
    int32_t On = 0;
    int32_t Direction = 0;
    PropertyTable Velocity, Temperature, Htc;
    int32_t HeatingEntity = 0;
};

struct ChillTracingSettings {
    int32_t On = 0;
    float CriticalGap = 0.01f; // cm
    float FilmRatio = 0.3f;
    std::vector<int32_t> EntityFlag; // 0..EntityCount, only when on
    int32_t ThicknessFieldCount = 0;
    TracerStreamSettings Stream;
};

struct ExothermRecord {
    int32_t Type = 0;
    int32_t Id = 0; // entity number of the sleeve
    PropertyTable Heat;
    float IgnitionTemperature = 0.0f;
    float BurnTime = 0.0f;
};

struct ExothermSettings {
    int32_t Count = 0;
    std::vector<ExothermRecord> Records; // 1..Count
};

struct AirInCastSettings {
    float InitialAirTemperature = 0.0f;
};

struct MultiCriticalSolidFractionSettings {
    int32_t On = 0;
    int32_t Count = 0;
    std::vector<float> Fractions; // 1..Count
};

struct AdvancedSolidFractionSettings {
    int32_t On = 0;
    int32_t Model = 0; // 0 linear, 1 Scheil, 2 lever rule, 3 graph
    float Melting = 0.0f, Partition = 0.0f, Eutectic = 0.0f;
    PropertyTable Table;
};

struct CoreGasSettings {
    int32_t On = 0;
    int32_t Implicit = 0;
    int32_t CoreCount = 0;
    std::vector<int32_t> CoreList; // 1..CoreCount
    std::vector<int32_t> CoreFlag; // 0..EntityCount
    int32_t GasBubbleTracking = 0;
    int32_t EscapeGasAtContact = 0;
    std::vector<float> Permeability, Porosity, GasViscosity, GasConstant, BinderDensity,
        DecompositionRate, BindingEnergy, GasWork, CoreDensity, BinderWeightFraction, Mobility;
    float TimeWeight = 0.0f;
    float TimeWeightFactor = 0.0f;
    float RelaxationFactor = 0.0f;
    float SolidShellCriticalFraction = 0.0f;
    int32_t SolidShellCheck = 0;
    int32_t VentEntityCount = 0;
    std::vector<int32_t> VentList; // 1..VentEntityCount
    std::vector<int32_t> VentFlag; // 0..EntityCount
};

struct SolverOptions {
    int32_t CellCenteredSolver = 1;
    int32_t VofPackingLimited = 1;
    int32_t SurfaceVelocityScheme = 1; // 1 conserved, 2 non-conserved, 3 mixed
    int32_t RoughTimeStepOn = 0;
    int32_t SequenceRestartSave = 0;
    int32_t UseOmpReduction = 1;
    int32_t UseOmpImplicit = 0;
};

struct AirEntrapmentSettings {
    int32_t On = 0;
    int32_t FieldCount = 0;
    float C0 = 2.0f;
    float CriticalPressure = 40000.0f; // dyn/cm²
};

struct StopperRecord {
    int32_t Entity = 0;
    int32_t Open = 0;
    int32_t Mode = 0; // 0 opens at a time, 1 at a fill fraction of its targets
    int32_t TargetCount = 0;
    std::vector<int32_t> Targets; // 1..TargetCount
    float Threshold = 0.0f;       // s, or a fraction for mode 1
};

struct StopperSettings {
    int32_t Count = 0;
    std::vector<StopperRecord> Stoppers; // 1..Count
};

// Values of the mesh and of the cycle model that these readers consult, beyond those the
// other sections keep in their own records (cycles, pours, back pressure, gravity).
struct SectionLinks {
    int32_t CycleSettings[2] = {};          // copied into the presets
    int32_t RealFlowOn = 0;                 // set by the packed mesh reader
};

// The grid as the pin vents are placed on it: nodes 1..IMAX etc. with the ghost layer,
// node = i + (j-1)·IMAX + (k-1)·IMAX·JMAX.
struct GridGeometry {
    int32_t IMAX = 0, JMAX = 0, KMAX = 0;
    float MeshOrigin[3] = {};              // mm
    std::vector<float> CellCentreX, CellCentreY, CellCentreZ; // cm, 1..IMAX / JMAX / KMAX
    std::vector<int32_t> NodeEntity;       // entity of each node, 1..NGRID
};

struct OptionalModules {
    SectionLinks Links;
    GridGeometry Grid;
    SegregationSettings Segregation;
    InitDistributionSettings InitDistribution;
    MoldErosionSettings Erosion;
    SandTracingSettings Sand;
    PartingGapSettings PartingGap;
    int32_t FlowTracingOn = 0;
    PinVentSettings PinVents;
    CastIronSettings CastIron;
    MisrunSettings Misrun;
    ThermalStressSettings Stress;
    FeedingFlowSettings Feeding;
    CycleEntityPresetSettings Presets;
    DirectionalSolidificationSettings DirSolid;
    ChillTracingSettings Chill;
    ExothermSettings Exotherm;
    AirInCastSettings AirInCast;
    MultiCriticalSolidFractionSettings MultiCrit;
    AdvancedSolidFractionSettings AdvSolid;
    CoreGasSettings CoreGas;
    SolverOptions Options;
    AirEntrapmentSettings AirEntrapment;
    StopperSettings Stoppers;
};

}  // namespace tn::compute
