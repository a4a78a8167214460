// Process option sections: rolls, stalks, volume gates, species, back flow, back pressure,
// induction heating, oxide tracking, the fast heat solver ([ROLL] .. [FAST_HEAT_SOLVER]), then
// additional pouring, variable air temperature, the filling end criterion, the auxiliary
// oxide model, filters, centrifugal casting and fast flow ([ADDITIONAL_POURING] .. [FAST_FLOW]).
//
// | record / value     | meaning                                                          |
// |--------------------|------------------------------------------------------------------|
// | RollRecord         | entity, diameter and length (cm), centre (cm), velocity, initial temperature and (flux mode) heat-flux tables |
// | StalkRecord        | entity, pressure-out time, critical solid fraction, air temperature |
// | GateEntityRecord   | a volume gate: entity, flow kind (0 velocity, 1 pressure, 2 height), gate number after the ordinary gates, direction and face code (1 +x, 2 −x, 3 +y, 4 −y, 5 +z, 6 −z, 0 oblique), flow table, flow stop, thermal table; origin, radius and static flag from the centrifugal XML |
// | Species            | name, initial concentration (%), partition, diffusion in solid and liquid (cm²/s) |
// | BackFlowMode       | 0 disabled, 1 enabled, 2 controlled by the gate pressure         |
// | Oxide              | generation rate g/(cm³·s) (below 1e−4: 1), its table, output interval by kind 0 s, 1 %, 5 iterations |
// | FastHeatSolverMode | 0 standard, 1 fast during filling, 2 fast throughout             |
// | PourTimes          | additional pours 1..n, entry n + 1 = 1e10                        |
// | Filters            | entity and permeability (cm², m² × 10000)                        |
// | Centrifugal        | centre (cm from the domain origin after the echo), axis −v/|v|, speed table (rad/s after the echo), rotating entities |
// | FastFlow           | table, option, critical fill fraction 0.3, fasting level 5 (off: 2147483647) |
#pragma once

#include "compute/input/propertytable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tn::compute {

struct RollRecord {
    int32_t Entity = 0;
    float Diameter = 0.0f, Length = 0.0f, Center[3] = {};
    PropertyTable Velocity[3], InitialTemperature, HeatFlux;
};

struct StalkRecord {
    int32_t Entity = 0;
    float PressureOutTime = 0.0f, CriticalSolidFraction = 0.0f, AirTemperature = 0.0f;
};

struct GateEntityRecord {
    int32_t Entity = 0;
    int32_t FlowKind = 0;
    int16_t GateNumber = 0;
    int16_t Flag = 0;
    float Direction[3] = {};
    int8_t FaceCode = 0;
    PropertyTable Flow;
    float FlowStop = 0.0f;
    PropertyTable Thermal;
    float Origin[3] = {};
    float Radius = 0.0f;
    int32_t Static = 0;
    bool PlacedByXml = false; // origin and radius came from a centrifugal GATE element
};

struct OxideSettings {
    int32_t Enabled = 0;
    float GenerationRate = 0.0f;
    PropertyTable RateTable;
    float MaxGenerationRate = 0.0f;
    int32_t IntervalKind = 0;
    float Interval = 0.0f;
    float DerivedInterval = 0.0f;
};

struct FilterRecord {
    uint8_t Used = 0;
    int32_t Entity = 0;
    float Permeability[3] = {};
};

struct CentrifugalSettings {
    int32_t Enabled = 0;
    float Center[3] = {};
    float Axis[3] = {};
    PropertyTable Speed;
    std::vector<int32_t> Entities; // 1..count
    int32_t StaticGateOn = 0, StaticGateCount = 0;
    float Relaxation = 0.45f;
    float SafetyFactor = 1.5f;
    float TransitionTime = 0.1f;
};

struct FastFlowSettings {
    int32_t Enabled = 0;
    PropertyTable Table;
    int32_t Option = 0;
    float CriticalFraction = 0.0f;
    int32_t Level = 2147483647;
};

// A floating exothermic definition: kind 1 combustion heat (cal/(cm²·s)) or 2 temperature
// (°C) against time shifted by the start time, or 3 adiabatic; the entities it covers.
struct FloatExothermRecord {
    int32_t Kind = 1;
    int32_t EntityFlagCount = 0;
    std::vector<int32_t> EntityFlags; // per entity 0..E
    PropertyTable Heat;
    float StartTime = 0.0f;
    PropertyTable Second; // kind 2: a one-point table of 0.1
};

struct ProcessSettings {
    int32_t RollMode = 0, RollFrame = 0;
    std::vector<RollRecord> Rolls;           // 1..R
    std::vector<StalkRecord> Stalks;         // 1..count
    std::vector<GateEntityRecord> VolumeGates; // 1..G
    int32_t VolumeGateCount = 0;
    std::vector<std::string> SpeciesNames;   // 1..S
    std::vector<float> SpeciesConcentration, SpeciesPartition, SpeciesDiffSolid, SpeciesDiffLiquid;
    int32_t SpeciesCount = 0;
    int32_t BackFlowMode = 0;
    int32_t BackPressureOn = 0;
    float InitialVoidPressure = 0.0f;
    int32_t BackPressureCellUpdate = 0;
    OxideSettings Oxide;
    int32_t FastHeatSolverMode = 0;
    int32_t AdditionalPouringOn = 0;
    std::vector<float> PourTimes;
    int32_t PourCount = 0;
    int32_t VariableAirTemperatureOn = 0;
    std::vector<PropertyTable> AirTemperature; // per entity 0..E
    float FillingEndCriterion = 0.995f;
    float OxideAuxFluid = 0.001f, OxideAuxTemperature = 0.001f;
    int32_t FilterCount = 0;
    std::vector<FilterRecord> Filters;
    CentrifugalSettings Centrifugal;
    FastFlowSettings FastFlow;
    int32_t FloatExothermOn = 0;
    std::vector<FloatExothermRecord> FloatExotherms; // 1..count
};

}  // namespace tn::compute
