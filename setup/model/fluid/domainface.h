// CPlaneBC: the boundary condition of one face of the computational domain (a box). The
// set-up data holds six, in the face order -X, +X, -Y, +Y, -Z, +Z (direction codes 0 to 5).
//
// | member               | meaning                                                | default |
// | constFluxFlag        | 1: the block holds the heat-flux constant (old blocks) | 1       |
// | heatFlux             | heat-flux constant, W/m^2                              | 0       |
// | constVelocityFlag    | 1: the velocity constant (old blocks)                  | 1       |
// | constTemperatureFlag | 1: the temperature constant (old blocks)               | 1       |
// | fluidKind            | 7, 9, 11 zero velocity; 8, 10, 12 velocity tables      | 7       |
// | thermalKind          | 0 Normal, 1 Adiabatic, 2 Constant Temp., 3 Variable Temp., |     |
// |                      | 4 Constant Flux, 5 Variable Flux, 6 Inner Mold         | 0       |
// | reserved             | saved and copied                                       | 0       |
// | symmetry             | 1: the face is a symmetry plane                        | 0       |
// | temperature          | temperature constant, degrees Celsius                  | 0       |
// | velocity             | velocity constant                                      | 0, 0, 0 |
// | temperatureTable     | quantity 25, dependency 0                              | empty   |
// | heatFluxTable        | quantity 12, dependency 0                              | empty   |
// | velocityTable[3]     | quantity 16, dependency 0                              | empty   |
//
// Set-up record of one face (the six follow the label "[DOMAIN_BOUNDARY_CONDITION]"):
//   0                                  symmetry flag; a symmetry face ends here
//   0 1 1.0e+10 0.000000e+00           x, y, z velocity (zero kinds) or the velocity tables
//   0 1 1.0e+10 0.000000e+00
//   0 1 1.0e+10 0.000000e+00
//   3                                  thermal: 2 + temperature, 3 + heat flux (cal/(cm^2 s)),
//   0 1 1.0e+10 2.388345e-02           or the kind alone (0 for a kind outside 0..30)
// Binary: the same values, a constant as int32 0, int32 1, float32 1e10, float32 value.
//
// Project-file block (from version 1.004): int32 constTemperatureFlag, constVelocityFlag,
// constFluxFlag, symmetry; float32 heatFlux, temperature, velocity x y z; int32 reserved,
// fluidKind, thermalKind; then the temperature table block (thermal kind 3) or the heat-flux
// table block (kind 5), then three velocity table blocks for fluid kinds 8, 10 and 12.
// Before 1.004 the velocity is one float32, and each table follows when its constant flag
// is 0 (heat flux, temperature, then the three velocity tables).
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/values/polydata.h"

class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CPlaneBC {
public:
    enum Thermal {
        NORMAL = 0,
        ADIABATIC = 1,
        CONSTANT_TEMP = 2,
        VARIABLE_TEMP = 3,
        CONSTANT_FLUX = 4,
        VARIABLE_FLUX = 5,
        INNER_MOLD = 6
    };
    static constexpr int kFaceCount = 6;
    // W/m^2 to cal/(cm^2 s), as the solver expects heat fluxes.
    static constexpr float kFluxToCGS = 2.388345e-5f;

    CPlaneBC();
    CPlaneBC(const CPlaneBC& other) : CPlaneBC() { assign(other); }
    CPlaneBC& operator=(const CPlaneBC& other) { return assign(other); }
    virtual ~CPlaneBC();

    int constFluxFlag = 1;
    float heatFlux = 0.0f;
    int constVelocityFlag = 1;
    int constTemperatureFlag = 1;
    int fluidKind = 7;
    int thermalKind = NORMAL;
    int reserved = 0;
    int symmetry = 0;
    float temperature = 0.0f;
    Float3 velocity;
    CPolyData temperatureTable;
    CPolyData heatFluxTable;
    CPolyData velocityTable[3];

    // Copies every field and the five tables; self-assignment does nothing.
    CPlaneBC& assign(const CPlaneBC& other);

    // True for the fluid kinds whose record carries the three velocity tables.
    static bool HasVelocityTables(int fluidKind) {
        return fluidKind == 8 || fluidKind == 10 || fluidKind == 12;
    }

    // The face record (ok() of the file tells failure).
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // Project-file block. save first resets the fluid kind to 7 (the solver takes no inflow
    // through the domain faces) and returns 1, or 0 when the stream failed. load returns the
    // bytes read, or -1 for a short or damaged block; the face is then left unchanged.
    int save(ZIF_FILE* f);
    long long load(ZIF_FILE* f, float version);

    // Appends the "PlaneBC" element of face `face` (0 to 5) and, after it, the series of the
    // tables in use; returns the "PlaneBC" element.
    CTextXML* addSummary(CTextXML* parent, int face) const;

    // "-X", "+X", "-Y", "+Y", "-Z", "+Z"; "?" for an index outside 0..5.
    static const char* FaceName(int face);
};

// The "[DOMAIN_BOUNDARY_CONDITION]" section: the label, then the six face records in face
// order (the binary form has no label).
void WriteDomainFacesText(CSetupFile& f, const CPlaneBC (&faces)[CPlaneBC::kFaceCount]);
void WriteDomainFacesBinary(CSetupFile& f, const CPlaneBC (&faces)[CPlaneBC::kFaceCount]);
