// CMicroStructure (key "MICROSTRUCTURE_MODEL"): two independent models the solver evaluates
// during solidification. CMicParam predicts dendrite arm spacing from solidification
// parameters of the alloy; CMicDetermin models nucleation and growth of grains. Each has its
// own enable flag and default parameter sets for four alloy systems (0 "Al-Cu", 1 "Al-Si",
// 2 "DCI", 3 "MG"; 4 "User Defined" has none). No XML element.
//
// CMicDetermin: useDefaults [1], defaults[4], current [the Al-Si set], enable [0], eutectic
// fraction [0], alloy system [1], model [0] (0 standard, 1 advanced deterministic). A set:
//   int32 nucleation (0 power, 1 Gaussian, 2 hyperbolic), N max, mean undercooling, std.
//   dev., int32 growth (0 power, 1 polynomial), K, N.
// CMicParam: enable [0], useDefaults [1], defaults[4], current [all 0], parametric type [0],
// alloy system [1]. A set, stored order: Gibbs-Thomson coefficient, initial concentration C0,
// diffusivity in liquid, liquidus slope, partition coefficient k, inter-atomic distance,
// SDAS coarsening coefficient.
//
// Set-up body after "[MICROSTRUCTURE](Parametric,Deterministic)" (label by the set-up writer):
//   text  "%d" param enable [" " GT*100 D*1e4 slope k C0 dist*100 SDAS ("%e" each)] "\n"
//         "%d" det enable [" " eutectic nucl Nmax meanU stdDev growth K N] "\n"
//   binary int32 param enable [GT*100 C0 D*1e4 slope k dist*100 SDAS]
//          int32 det enable [eutectic, the current set]
// Text and binary order the parametric values differently (C0 fifth in text, second in
// binary); the solver reads each form in its own order. Factors skip values >= 1e10.
//
// Project records (deterministic first): int32 enable, useDefaults, float32 eutectic, int32
// alloy, model, the current set (48 bytes); then int32 enable, useDefaults, alloy, type, the
// seven current values unscaled (44 bytes). Loading restores the default table first: it
// never comes from the file.
#pragma once

#include "setup/model/conditions/condition.h"

#include <array>

class CElem;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

// The name of an alloy system code ("Al-Cu" ... "User Defined"), "unknown" for other codes.
const char* MicroAlloySystemName(int alloySystem);

struct MicDeterminSet {
    int32_t nucleation = 0;
    float nMax = 0.0f;
    float meanUndercooling = 0.0f;
    float stdDeviation = 0.0f;
    int32_t growth = 0;
    float k = 0.0f;
    float n = 0.0f;
    bool operator==(const MicDeterminSet&) const = default;
};

struct MicParamSet {
    float gibbsThomson = 0.0f;
    float initialConcentration = 0.0f;
    float liquidDiffusivity = 0.0f;
    float liquidusSlope = 0.0f;
    float partitionCoefficient = 0.0f;
    float interAtomicDistance = 0.0f;
    float sdasCoarsening = 0.0f;
    bool operator==(const MicParamSet&) const = default;
};

class CMicDetermin {
public:
    static constexpr int kAlSi = 1;

    CMicDetermin() { fillDefaults(); }
    CMicDetermin(const CMicDetermin& other) {
        fillDefaults();
        *this = other;
    }
    // Copies the flags, alloy system, model and current set; the default table is this
    // object's own.
    CMicDetermin& operator=(const CMicDetermin& other);
    virtual ~CMicDetermin();

    int32_t useDefaults = 1;
    std::array<MicDeterminSet, 4> defaults;
    MicDeterminSet current;
    int32_t enable = 0;
    float eutecticFraction = 0.0f;
    int32_t alloySystem = kAlSi;
    int32_t model = 0;

    // Fills the default table and resets the current set to the Al-Si row.
    void fillDefaults();

    int save(ZIF_FILE* f) const;
    // Bytes read (48), or -1 for a short record; the model is then unchanged.
    long long load(ZIF_FILE* f);
    CTextXML* addSummary(CElem* parent) const;
};

class CMicParam {
public:
    static constexpr int kAlSi = 1;

    CMicParam() { fillDefaults(); }
    CMicParam(const CMicParam& other) {
        fillDefaults();
        *this = other;
    }
    // Copies the flags, alloy system, type and current values; the default table is this
    // object's own.
    CMicParam& operator=(const CMicParam& other);
    virtual ~CMicParam();

    int32_t enable = 0;
    int32_t useDefaults = 1;
    std::array<MicParamSet, 4> defaults;
    MicParamSet current;
    int32_t parametricType = 0;
    int32_t alloySystem = kAlSi;

    void fillDefaults();

    int save(ZIF_FILE* f) const;
    // Bytes read (44), or -1 for a short record; the model is then unchanged.
    long long load(ZIF_FILE* f);
    CTextXML* addSummary(CElem* parent) const;
};

class CMicroStructure : public CCondition {
public:
    static constexpr const char* kKey = "MICROSTRUCTURE_MODEL";
    static constexpr const char* kSection = "[MICROSTRUCTURE](Parametric,Deterministic)";

    CMicroStructure() : CCondition(kKey) {}
    CMicroStructure(const CMicroStructure&) = default;
    CMicroStructure& operator=(const CMicroStructure&) = default;

    CMicDetermin determin;
    CMicParam param;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // Deterministic record, then parametric. load returns the bytes read, or -1 for a short
    // block; both models are then unchanged.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // "MicroStructure Model, Deterministic" and "MicroStructure Model, Parametric".
    void addSummary(CElem* parent) const;
};
