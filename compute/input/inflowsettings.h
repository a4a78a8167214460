// Domain faces, gates, particle sources and the pouring basin ([DOMAIN_BOUNDARY_CONDITION],
// [GATE], [PARTICLE_TRACING], [POURING_BASIN]).
//
// Face and gate directions: 1 X-, 2 X+, 3 Y-, 4 Y+, 5 Z-, 6 Z+. Table dependencies: 0 time,
// 1 filling ratio, 2 solid fraction, 3 temperature, 7 the value at the gate's base sensor.
//
// | record        | field              | meaning                                            |
// |---------------|--------------------|----------------------------------------------------|
// | DomainFace    | Symmetric          | 0 normal, else symmetry (then ThermalType 1, nothing more read) |
// |               | Velocity[3]        | x, y, z velocity tables (low bound -1e-10)         |
// |               | ThermalType/Table  | 2 temperature, 3 heat-transfer coefficient (with table) |
// | GateRecord    | Direction, Extent  | 1..6; first and last cell of the rectangle on its face (int32 in binary, "%f" in text) |
// |               | Velocity, Magnitude| inflow velocity (cm/s) and condition magnitude, set by EvaluateGateInflow |
// | GateCondition | FlowKind           | 0 velocity, 1 pressure, 2 height                   |
// |               | ThermalFilling/After | 0 normal, 1 adiabatic, 2 temperature, 3 heat flux (tables for 2 and 3) |
// |               | DirectPouring      | centre x, y, z and radius, mm in the file, cm here |
// |               | SensorCell         | i, j, k, read only when a flow table depends on 7  |
// | PouringBasin  | Mode               | 0 none, 1 mass kept, 2 mass changed per 1 %, 3 filled by VOF up to FillTarget |
#pragma once

#include "compute/input/propertytable.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct DomainFace {
    int32_t Symmetric = 0;
    int32_t ThermalType = 0;
    PropertyTable Velocity[3];
    PropertyTable Thermal;
    int32_t PrescribedFlow = 0;
};

struct GateRecord {
    bool Active = false;
    float Direction = 0.0f;
    float Extent[4] = {};
    float Velocity[3] = {};
    float Magnitude = 0.0f;
    float Averages[4] = {};
};

struct GateCondition {
    int32_t FlowKind = 0;
    PropertyTable Flow[3];
    int32_t ThermalFillingType = 0;
    PropertyTable ThermalFilling; // its first value is the melt temperature
    int32_t ThermalAfterType = 0;
    PropertyTable ThermalAfter;
    int32_t DirectPouring = 0;
    float DirectPouringRegion[4] = {}; // x, y, z, radius in cm
    int32_t SensorCell[3] = {};
};

struct ParticleSource {
    int32_t Enabled = 0;
    int32_t Count[3] = {};
    PropertyTable Emission;
    int32_t Extra = 0;
};

struct ParticleSettings {
    int32_t Enabled = 0;
    int32_t PerSectionGate = 10;
    int32_t Generations = 50;
    int32_t WriteInterval = 2;
    int32_t Dependency = 0; // 1 filling, else time
    float RangeFrom = 0.0f, RangeTo = 0.0f;
    int32_t InitialFilled = 7;
    float LowerLimit = 0.0f, UpperLimit = 0.0f;
    std::vector<uint8_t> Generated; // one byte per generation
    int32_t GenerationCounter = 0;
    float Fixed[4] = {0.5f, 0.75f, 0.0f, 1.0f};
    int32_t Ready = 1;
};

struct PouringBasin {
    int32_t Mode = 0;
    int32_t BasinPresent = 0;
    int32_t BasinEntity = 0;
    float FillTarget = 0.0f;
    float MassStep = 0.01f;
    int32_t PressureOn = 0;
    PropertyTable Pressure;
    float Temperature = 0.0f;
};

struct InflowSettings {
    DomainFace Faces[6];
    int32_t GateCount = 0;
    std::vector<GateRecord> Gates;          // N + 11 records, gate numbers 0..N+10
    std::vector<GateCondition> Conditions;  // N + 1, gate numbers 1..N
    std::vector<ParticleSource> Sources;    // N + 1
    ParticleSettings Particles;
    PouringBasin Basin;
};

}  // namespace tn::compute
