// CInit: the initial condition of one entity: the velocity and temperature its cells start
// with (constants or tables) and a heat flux.
//
// | member                 | meaning                                            | default |
// | reservedA, reservedB   | codes kept for the file; saved and copied          | 0, 0    |
// | velocity               | initial velocity, m/s                              | 0, 0, 0 |
// | velocityConstant[3]    | 1: the block holds the constants (only [0] stored) | 1       |
// | temperatureConstant    | 1: the block holds the constant temperature        | 1       |
// | heatFluxConstant       | 1: the block holds the constant heat flux          | 1       |
// | heatFluxTable          | quantity 12, dependency 0                          | empty   |
// | temperatureTable       | quantity 25, dependency 0                          | empty   |
// | velocityTable[3]       | quantity 16, dependency 0                          | empty   |
// | heatFlux               | constant heat flux, W/m^2                          | 0       |
// | temperature            | initial temperature, degrees Celsius               | 25      |
// | velocityTableFlag[3]   | 1: the set-up record writes the component's table  | 0       |
// | temperatureTableFlag   | 1: the set-up record writes the temperature table  | 0       |
//
// Set-up record (after the entity's material in "[MATERIAL]"): for x, y, z the component's
// table or the constant "0 1 1e+10 <velocity * 100>" (cm/s), then the temperature table or
// "0 1 1e+10 <temperature>" (Celsius, never converted).
//
// Project-file block: int32 reservedB, reservedA, temperatureTableFlag, velocityTableFlag[0],
// heatFluxConstant, temperatureConstant, velocityConstant[0]; then the heat flux (float32) or
// its table block, the temperature (float32) or its table block, the three velocity
// components (float32 each) or the three velocity table blocks, each by its constant flag.
//
// In the condition XML an entity carries
//   <INIT_TEMP CONSTANT="TRUE" VALUE="25" DEPENDENCY="TIME"/>
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/values/polydata.h"

class CElem;
class CSetupFile;
struct ZIF_FILE;

class CInit {
public:
    CInit();
    CInit(const CInit&) = default;
    CInit& operator=(const CInit& other) { return assign(other); }
    virtual ~CInit();

    int reservedA = 0;
    Float3 velocity;
    int velocityConstant[3] = {1, 1, 1};
    int temperatureConstant = 1;
    int heatFluxConstant = 1;
    CPolyData heatFluxTable;
    CPolyData temperatureTable;
    CPolyData velocityTable[3];
    float heatFlux = 0.0f;
    float temperature = 25.0f;
    int velocityTableFlag[3] = {0, 0, 0};
    int temperatureTableFlag = 0;
    int reservedB = 0;

    // Copies everything (codes, velocity, flags, constants and the five tables).
    CInit& assign(const CInit& other);

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // Project-file block. save returns 1, or 0 when the stream failed. load returns the bytes
    // read, or -1 for a short or damaged block; the condition is then left unchanged.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    // Appends INIT_TEMP under an ENTITY element and returns it.
    CElem* writeInitTempXml(CElem* entity) const;
    // Takes the initial temperature from the VALUE of the entity element's first child and
    // marks it constant. False (nothing changed) when VALUE is not a number.
    bool readInitTempXml(const CElem* entity);
};
