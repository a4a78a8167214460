// The Cast Iron Module: its parameter record, the per-cell transformation state, the melt
// stay time, and the heat stage that replaces HeatWS when the module is on.
//
//   HeatWS_Iron(model, state)
//     1. θ kept; ω = 1 (with flow) or the input's (heat only; run mode 3 also restarts the
//        step factor from its input value)
//     2. variable air temperature of the empty cast cells, 3. SetProperties,
//     4. SetFD_ESH (SetFD, convection carrying ρ·cp), 5. CalSGITrans on last step's
//        temperatures, 6. StayTimeModule, 7. SetHeatWS_Iron (temperature form, latent heat of
//        the transformations as a source), 8. CalHeatWS_Iron (Jacobi), 9. CalIronTime,
//     10. the cap switches to TimeWeightFactor2 once solidified, 11. shrinkage, 12. solutes,
//     13–15. step factor (heat only), core-gas cap 1, cap TimeWeightFactor1.
//
// Temperatures are on the solver scale (°C − ReferenceTemperature). The rate laws' Arrhenius
// factors and the graphite fraction take the absolute temperature stored + Tref + 273, so a
// moved reference temperature (two-point enthalpy form) does not change the kinetics; at the
// default Tref = −273 this is the stored value itself.
//
// Field store arrays (compute/state/fieldstore.h) of the per-cell state:
//
// | here                         | field store      |
// |------------------------------|------------------|
// | StableEutecticProgress (X1)  | CastIronField01  |
// | MetastableEutecticProgress   | CastIronField02  |
// | GraphiteGrowthProgress       | CastIronField03  |
// | EutectoidProgress (X4)       | CastIronField04  |
// | X1..X4 start-of-step copies  | CastIronField05–08 |
// | StableEutecticStart          | CastIronField09  |
// | MetastableEutecticStart      | CastIronField10  |
// | EutectoidStart               | CastIronField11  |
// | CoolingRate850               | CastIronField12  |
// | InclusionDiameter            | CastIronField13  |
// | MeltEntryTime                | StayTimeField    |
#pragma once

#include "compute/heat/heatfields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tn::compute {

struct CastIronSettings;
struct FloatExothermRecord;

struct CastIronRecord {
    int32_t Enabled = 0;
    int32_t GraphiteType = 0; // 1 spheroidal, 2 flake
    int32_t MgTableCount = 5;
    int32_t PressureParameterOnly = 0;
    float InitialInclusionDiameter = 1.33f; // D0, µm
    float WagnerConstant = 0.011f;          // K1, µm³/s
    float StableEutecticTemperature = 0.0f; // derived, solver scale
    float StableStartTemperature = 0.0f;
    float StableReferenceTemperature = 0.0f;
    float ActivationEnergy = 134000.0f; // J/mol
    float StableReferenceTime = 0.02f;
    float StableStartFraction = 0.05f;
    float MetastableEutecticTemperature = 0.0f;
    float MetastableStartTemperature = 0.0f;
    float MetastableReferenceTime = 100.0f;
    float MetastableStartFraction = 0.05f;
    float EutectoidTemperature = 0.0f;
    // 1000 on the solver scale at the default reference: the absolute 1000 K of the growth law.
    float GrowthReferenceTemperature = 1000.0f;
    float GrowthRateConstant = 4.4e-7f;
    float BaseNucleationDensity = 8731.0f;
    float ReferenceNucleationDensity = 0.0f;
    float NucleationFactor = 1.0f;
    float GrowthReferenceTime = 0.041f;
    float GrowthStartFraction = 0.05f;
    float EutectoidReferenceTemperature = 0.0f;
    float EutectoidReferenceTime = 0.0f;
    float EutectoidStartFraction = 0.05f;
    float GraphiteDensity = 2.0f;
    float AusteniteDensity = 7.3f;
    float GraphiteFractionStable = 0.083f;
    float GraphiteFractionEutectoid = 0.1f;
    float GraphiteFractionEutectoidMax = 0.117f;
    float EutecticUndercooling = 2.5f;
    float MetastableUndercooling = 0.1f;
    float LatentHeatStable = 293.724f;   // cal/cm³
    float LatentHeatMetastable = 238.8f; // cal/cm³
    float LatentHeatFerrite = 365.364f;  // cal/cm³
    float StableReferenceUndercooling = 4.5f;
    float MetastableReferenceUndercooling = 1.1f;
    float EutectoidReferenceUndercooling = 11.8f;
    float Carbon = 3.51f, Silicon = 2.13f, Manganese = 0.03f, Phosphorus = 0.0f, Magnesium = 0.042f,
          Copper = 0.0f, Chromium = 0.0f, Molybdenum = 0.0f; // wt%
    float ReferenceInclusionFraction = 70.0f;                // ppm
    float InclusionFraction = 70.0f;                         // O + S, ppm
    float TimeWeightFactor1 = 2.0f;
    float TimeWeightFactor2 = 5.0f;
    float EutecticCarbon = 0.0f;
    float ManganeseReference = 5.2384162f;
    float ManganeseSlope = -0.56f, ManganeseIntercept = 0.736f;
    float EutectoidTimeBase = 4.5f;
    float MagnesiumExponent = 0.0f;
    float CarbideTensileStrength = 172.0f, CarbideYieldStrength = 0.0f, CarbideHardness = 450.0f;
    // Magnesium table, points 1..MgTableCount with guards 0 and MgTableCount + 1.
    float MgTableX[7] = {0.0f, 0.001f, 0.006f, 0.0135f, 0.033f, 0.04f, 1e10f};
    float MgTableY[7] = {0.18f, 0.18f, 0.22f, 0.28f, 0.95f, 0.99f, 0.99f};
};

// The per-cell state, one float per flow cell 0..NCELL (see the table above).
struct CastIronFields {
    float* InclusionDiameter = nullptr;
    float* StableEutecticProgress = nullptr;
    float* MetastableEutecticProgress = nullptr;
    float* GraphiteGrowthProgress = nullptr;
    float* EutectoidProgress = nullptr;
    float* StableEutecticProgressOld = nullptr;
    float* MetastableEutecticProgressOld = nullptr;
    float* GraphiteGrowthProgressOld = nullptr;
    float* EutectoidProgressOld = nullptr;
    float* StableEutecticStart = nullptr;
    float* MetastableEutecticStart = nullptr;
    float* EutectoidStart = nullptr;
    float* CoolingRate850 = nullptr;
    float* MeltEntryTime = nullptr;
};

// What the stay-time transport reads besides the heat model, and its own work arrays (kept
// apart from the heat stage's convective coefficients, which the assembly after it reads).
struct StayTimeInputs {
    int32_t NOPENCAST = 0;
    const int16_t* OpenCastI = nullptr;
    const int16_t* OpenCastJ = nullptr;
    const int16_t* OpenCastK = nullptr;
    // Grid nodes of each volume gate's entity, records 1..count (entry 0 unused).
    std::vector<std::vector<int32_t>> GateEntityNodes;
    float FlowTolerance = 0.001f;
    int32_t ParallelRegions = 1;
    // Work, per flow cell (grown outside the loops).
    std::vector<float> CoefE, CoefW, CoefN, CoefS, CoefT, CoefB, Diagonal, Source, Copy;
    std::vector<double> Block;
    int32_t Iterations = 0; // sweeps of the last call
};

// One floating exothermic powder.
struct FloatExothermPowder {
    int32_t Active = 0;
    int32_t Mode = 1;                // 1 combustion heat, 2 temperature, 3 adiabatic
    std::vector<uint8_t> EntityFlag; // per entity 0..EntityCount
    int32_t PointCount = 0;
    std::vector<float> TimeTable;  // 0..PointCount+1, absolute s, guards at both ends
    std::vector<float> ValueTable; // cal/cm²/s (mode 1) or °C (mode 2)
    float StartTime = 0.0f;
    float LayerCoefficient = 0.1f; // mode 2, cal/cm²/s/K
};

// The scan frame along gravity: cross axes 1 and 2 and the marching axis 3, each with its
// node count and stride; the march runs START, START + STEP, ... END.
struct GravityScanFrame {
    int32_t N1 = 0, S1 = 0, N2 = 0, S2 = 0, N3 = 0, S3 = 0;
    int32_t START = 0, END = 0, STEP = -1;
};

struct FloatExothermState {
    int32_t On = 0;
    std::vector<FloatExothermPowder> Records; // 1..count (entry 0 unused)
    GravityScanFrame Frame;
    std::vector<uint8_t> Mark; // per flow cell
};

// MT-SK settings and state.
struct MtskSettings {
    float InvariantSolidFraction = 0.0f;
    int32_t NucleationLawId = 1;
    float MaxNucleiDensity = 0.0f;
    float NucleationUndercooling = 0.0f;
    float NucleationDeviation = 1.0f;
    int32_t GrowthLawId = 1;
    float GrowthFactor1 = 0.0f, GrowthFactor2 = 0.0f;
    float GrainShapeFactor = 0.4874296f;
    float GrowthShapeFactor = 1.4622889f;
    float NucleationOffset = 0.0f; // nuclei density of the law at zero undercooling
    float MicroSubStep = 0.0f;     // largest sub-step, s
    float* GrainRadius = nullptr;  // per flow cell
    float* GrainDensity = nullptr; // per flow cell
};

// Everything the module keeps besides the heat model.
struct CastIronState {
    CastIronRecord R;
    CastIronFields F;
    StayTimeInputs Stay;
    FloatExothermState Powder;
    MtskSettings Mtsk;
    float HeatStepFactorInput = 0.9f; // "Time Weight for Heat/Solid." as read
};

// The run's module state (the run binds it to the field store).
CastIronState& CastIronRun();

// ---- Set-up ---------------------------------------------------------------------------------
// The record from the reader's settings. Refuses (false, `error` names the item) an inclusion
// content "O_S" or a diameter "D0" that is not positive: both divide in the rate laws.
bool MakeCastIronRecord(const CastIronSettings& in, CastIronRecord& out, std::string* error);
// Derived temperatures and constants, and the per-cell arrays of cells 0..ncell.
void SetupCastIronParameters(CastIronState& st, float referenceTemperature, int32_t ncell);
// Graphite volume fraction at a solver-scale temperature.
float GraphiteFraction(const CastIronRecord& r, float t, float referenceTemperature);
// The magnesium table at `mg`.
float MagnesiumTableValue(const CastIronRecord& r, float mg);

// ---- Kinetics -------------------------------------------------------------------------------
// One JMAK step of progress x (start fraction x0, characteristic time tau) over dt.
float JmakStep(float x, float x0, float tau, float dt);
void CalSGITrans(HeatModel& m, CastIronState& st);
void CalIronTime(HeatModel& m, CastIronState& st);

struct IronPhases {
    float StableEutectic = 0, Carbide = 0, Solid = 0, Graphite = 0, Ferrite = 0, Pearlite = 0;
};
IronPhases PhaseFractions(const CastIronRecord& r, float x1, float x2, float x3, float x4);
// The ferrite fraction F(X1, X3, X4) of the latent heat (may be negative; callers take max 0).
float FerriteFraction(const CastIronRecord& r, float x1, float x3, float x4);

// ---- Stay time ------------------------------------------------------------------------------
void StayTimeModule(HeatModel& m, CastIronState& st);

// ---- Heat stage -----------------------------------------------------------------------------
void SetFD_ESH(HeatModel& m);
void SetHeatWS_Iron(HeatModel& m, CastIronState& st);
void CalHeatWS_Iron(HeatModel& m, CastIronState& st);
void HeatWS_Iron(HeatModel& m, CastIronState& st);
inline void HeatWS_Iron(HeatModel& m) {
    HeatWS_Iron(m, CastIronRun());
}

// ---- Floating exothermic powder and MT-SK ---------------------------------------------------
// The powders from the reader's records (tables in °C or cal/cm²/s against absolute time).
void SetFloatExotherm(HeatModel& m, FloatExothermState& st);
void MakeFloatExothermPowders(const std::vector<FloatExothermRecord>& in, int32_t entityCount,
                              FloatExothermState& out);
void CalMicroStructure(HeatModel& m, MtskSettings& st);
// Nucleation and growth laws at undercooling dT > 0.
float MtskNucleiDensity(const MtskSettings& s, float dT);
float MtskGrowthVelocity(const MtskSettings& s, float dT);
// The law's nuclei density at zero undercooling (0 for the power law).
float MtskNucleationOffset(const MtskSettings& s);

// One cell's step: solid fraction, grain density and radius, capacity from the enthalpy at the
// start (h0) and after the heat iteration (h1); T = h1 / C where the kinetics ran. The trace,
// when given, records the sub-steps (count, longest, largest solid gain, largest undercooling).
struct MtskCell {
    float fs = 0, N = 0, R = 0, C = 1, h0 = 0, h1 = 0, T = 0;
};
struct MtskTrace {
    int32_t subSteps = 0;
    float largestSubStep = 0, largestGrowth = 0, largestUndercooling = 0;
};
void MtskCellUpdate(const AlloyEnthalpy& alloy, const MtskSettings& s, float dt, MtskCell& cell,
                    MtskTrace* trace);

} // namespace tn::compute
