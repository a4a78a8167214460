// Fluid sub-models of the fluid condition: non-Newtonian viscosity, turbulence and surface
// tension. The fluid condition holds one of each; the set-up data writes their set-up records
// and project blocks in the order viscosity, turbulence, surface tension, and the fluid
// condition's summary lists their three elements in that order.
//
// CViscoMdl (all 32-bit; "low" and "high" bound the range in which a law applies):
//   | member                              | meaning                          | default              |
//   | ellisLow, ellisHigh, ellisNu,       | Ellis law                        | 0, 1e10, 0, 0, 0     |
//   |   ellisAlpha, ellisTau              |                                  |                      |
//   | powerLow, powerHigh, powerNu, powerN| power law                        | 0, 1e10, 0, 0        |
//   | carreauLow, carreauHigh, carreauNu, | Carreau law                      | 0, 1e10, 35, 0.45,   |
//   |   carreauN, carreauNuInf, ...Lambda |                                  |   0.005, 0.75        |
//   | binghamLow, binghamHigh, binghamNu, | Bingham law                      | 0, 1e10, 0, 0        |
//   |   binghamTau                        |                                  |                      |
//   | effectiveC1, effectiveC2            | effective viscosity              | 8, 0.3               |
//   | tableFlag                           | kept as read; the block stores 0 | 0                    |
//   | nonNewtonian                        | switch                           | 0                    |
//   | reserved                            | project block only               | 0                    |
//   | model                               | 0 material, 1 effective,         | 0                    |
//   |                                     | 2 Bingham, 3 Carreau,            |                      |
//   |                                     | 4 power law, 5 Ellis             |                      |
//
// Set-up record "[VISCOSITY]": the model code, then its parameters. Text and binary order
// them differently (the solver reads each form in its own order):
//   text   3 Nu n NuInf Lambda low high       ("%d %e %e %e %e %e %e\n")
//   binary int32 3, low, high, Nu, n, NuInf, Lambda
//
// CTurbulMdl: enable [0], solidus [0] and liquidus [0] temperature (decay range), decay [0],
// constant type [0], model type [0] (0 standard k-epsilon, 1 RNG k-epsilon, 2 Wilcox).
//   "[TURBULENCE](ON/OFF,Model,Turbin,Lengscale,Prt)"
//   1 2 5.000000e-02 2.000000e-02 1.000000e+00      (enable, type, inlet turbulence, length
//   0                                                scale, Prandtl; then decay [sol liq])
//
// CSurTenMdl: word [0] (stored as 0), table flag [0], enable [0], stored value [0] (project
// block only), contact angle [0] degrees, wall adhesion [0], type [0].
//   "[SURFACE_TENSION](ON/OFF,Sigma,Wall_ON/OFF,Wangle(degree))"
//   1 1 9.000000e+01                                 (enable [wall [angle]])
// No surface-tension coefficient is written although the label names Sigma.
//
// Project blocks (little-endian, through the compressed container):
//   CViscoMdl  100 bytes: int32 reserved, nonNewtonian, model, tableFlag (0); floats Bingham
//              low high Nu Tau, Carreau low high Nu n NuInf Lambda, effective C1 C2, Ellis
//              low high Nu Alpha Tau, power law low high Nu n. Before version 1.002 only the
//              four integers; a table flag of 1 or 2 read from a file is followed by a table
//              block that is read and dropped.
//   CTurbulMdl 24 bytes: enable, decay, liquidus, solidus, constant type, model type.
//   CSurTenMdl 28 bytes: enable, wall adhesion, stored value, contact angle, word (0), type,
//              table flag; a table flag of 1 is followed by a table block (dropped on load).
#pragma once

class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CViscoMdl {
public:
    enum Model { MATERIAL = 0, EFFECTIVE = 1, BINGHAM = 2, CARREAU = 3, POWERLAW = 4, ELLIS = 5 };

    CViscoMdl() = default;
    virtual ~CViscoMdl();

    float ellisLow = 0.0f, ellisHigh = 1e10f, ellisNu = 0.0f, ellisAlpha = 0.0f, ellisTau = 0.0f;
    float powerLow = 0.0f, powerHigh = 1e10f, powerNu = 0.0f, powerN = 0.0f;
    float carreauLow = 0.0f, carreauHigh = 1e10f, carreauNu = 35.0f, carreauN = 0.45f, carreauNuInf = 0.005f,
          carreauLambda = 0.75f;
    float binghamLow = 0.0f, binghamHigh = 1e10f, binghamNu = 0.0f, binghamTau = 0.0f;
    float effectiveC1 = 8.0f, effectiveC2 = 0.3f;
    int tableFlag = 0;
    int nonNewtonian = 0;
    int reserved = 0;
    int model = MATERIAL;

    // "[VISCOSITY]" and the record of the current model (ok() of the file tells failure).
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // save returns 1, or 0 when the stream failed. load returns the bytes read, or -1 for a
    // short or damaged block; the model is then left unchanged.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Thixo Model" element and returns it.
    CTextXML* addSummary(CTextXML* parent) const;
};

class CTurbulMdl {
public:
    enum Type { STANDARD_K_E = 0, RNG_K_E = 1, WILCOX_K_E = 2 };

    CTurbulMdl() = default;
    virtual ~CTurbulMdl();

    int enable = 0;
    float solidusTemperature = 0.0f;
    float liquidusTemperature = 0.0f;
    int decay = 0;
    int constType = 0;
    int modelType = STANDARD_K_E;

    // Fixed solver inputs written with every enabled record.
    static constexpr float kInletTurbulence = 0.05f;
    static constexpr float kLengthScale = 0.02f;
    static constexpr float kTurbulentPrandtl = 1.0f;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    // Appends the "Turbulence Model" element and returns it.
    CTextXML* addSummary(CTextXML* parent) const;
};

class CSurTenMdl {
public:
    CSurTenMdl() = default;
    virtual ~CSurTenMdl();

    int word = 0;
    int tableFlag = 0;
    int enable = 0;
    float stored = 0.0f;
    float contactAngle = 0.0f;
    int wallAdhesion = 0;
    int type = 0;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    // Appends the "Surface Tension Model" element and returns it.
    CTextXML* addSummary(CTextXML* parent) const;
};
