// Fluid and solidification models, sensors, gravity and rotation ([VISCOSITY] ..
// [ROTATIONAL_FORCE] and the electro-magnetic force).
//
// | record        | field            | meaning                                              |
// |---------------|------------------|------------------------------------------------------|
// | Viscosity     | Code, P[0..5]    | 0 material, 1 effective (C_1, C_2), 2 Bingham (mu_0, tau_y), 3 Carreau (mu_0, n, mu_oo, Lamda), 4 power law (mu_0, n), 5 Ellis (mu_0, alpha, tau_0); P[4], P[5] the range |
// | Turbulence    | Model, C[6]      | 0 k-epsilon, 1 RNG k-epsilon, 2 k-omega; the constants always follow the model |
// | Shrinkage     | Mode             | 0 off, 1 on, 2 on without gravity shrinkage (becomes 1) |
// |               | Parametric/Gravity/RetainedMelt | critical solid fractions; XML CRITICAL_FS overrides |
// | Microstructure| Parametric[7]    | Gibbs-Thomson, diffusivity, liquidus slope, partition, initial concentration, interatomic distance, coarsening |
// | Sensors       | I,J,K, X,Y,Z, Names | index 1..Count                                    |
// | Gravity       | G, Initial       | cm/s²; ShrinkageFraction = least shrinkage of the cast materials |
// | Rotation      | Bp, Speed, Axis  | n + 2 entries with guards; speeds rad/s, axes unit vectors negated; Angle the cumulative rotation |
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tn::compute {

struct ViscositySettings {
    int32_t Code = 0;
    float P[6] = {};
};

struct TurbulenceSettings {
    int32_t Enabled = 0;
    int32_t Model = 0;
    float Intensity = 0.0f, LengthScale = 0.0f, Prandtl = 0.0f;
    int32_t Flag = 0;
    float Unused[2] = {};
    float C[6] = {};
};

struct SurfaceTensionSettings {
    int32_t Enabled = 0;
    int32_t WallAdhesion = 0;
};

struct ShrinkageSettings {
    float RetainedMelt = 0.0f;
};

struct MicrostructureSettings {
    int32_t ParametricOn = 0;
    float Parametric[7] = {};
    int32_t MtskOn = 0;
    float InvariantSolidFraction = 0.0f;
    int32_t NucleiFunction = 0;
    float MaxNucleiDensity = 0.0f, Undercooling = 0.0f, StdDeviation = 0.0f;
    int32_t GrowthFunction = 0;
    float GrowthFactor[2] = {};
};

struct SensorSettings {
    int32_t Count = 0;
    std::vector<int32_t> I, J, K;
    std::vector<float> X, Y, Z;
    std::vector<std::string> Names;
};

struct GravitySettings {
    float G[3] = {};
    float Initial[3] = {};
    float ShrinkageFraction = 1e10f; // unset until the cast materials lower it
};

struct RotationSettings {
    int32_t Enabled = 0;
    int32_t StateWord = 0;
    float StartAngle = 0.0f, FinalAngle = 0.0f; // radians
    float Origin[3] = {};
    int32_t Kind = 0; // 0 time, 1 filling rate, 2 solidification fraction, 4 angle
    int32_t Count = 0;
    std::vector<float> Bp, Speed, AxisX, AxisY, AxisZ, Angle;
    float EndBreakpoint = 0.0f;
};

struct ModelSettings {
    ViscositySettings Viscosity;
    TurbulenceSettings Turbulence;
    SurfaceTensionSettings SurfaceTension;
    ShrinkageSettings Shrinkage;
    MicrostructureSettings Microstructure;
    SensorSettings Sensors;
    GravitySettings Gravity;
    RotationSettings Rotation;
    float ElectroMagnetic[3] = {};
};

}  // namespace tn::compute
