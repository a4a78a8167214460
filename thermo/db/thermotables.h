// ThermoTables: the thermodynamic database of one alloy family in statically sized tables,
// filled by loadThermoDatabase (thermodb.h) and read directly by the phase set-up, the
// Gibbs-energy kernels and the minimiser. Every array is 1-based; index 0 is not used.
//
// Running numberings cross all phases in file order, and the records' first-index fields
// point into them:
//   sublattices       phase ph owns firstSublattice .. firstSublattice + sublatticeCount - 1
//   coefficient lines per sublattice: its constituent lines, then its sublattice-level
//                     parameter lines; per phase, after its sublattices: its end members
//                     (HSER databases) and its parameter lines
//   stability ranges  end member k of phase ph owns the lineIntegers[k][1] ranges that
//                     follow those of the end members before it, from firstRange[ph]
// A constituent number in an end-member or parameter line counts the constituent lines of
// its phase over the sublattices from 1; in a sublattice-level line it counts those of the
// sublattice.
#pragma once

#include <cstdint>

namespace tn::thermo {

constexpr int NCM = 29;                       // database elements
constexpr int NPD = 145;                      // database phases
constexpr int NCF = 43500;                    // coefficient lines
constexpr int maxSublattices = 290;           // over all phases
constexpr int maxStabilityRanges = 21025;     // over all end members
constexpr int maxExcessTerms = 6;
constexpr int maxStabilityTerms = 14;
constexpr int maxPhaseSublattices = 5;        // per phase
constexpr int maxPhaseConstituents = 89;      // per phase, over its sublattices
constexpr int maxPhaseNameLength = 19;
constexpr int maxConstituentNameLength = 79;
constexpr int chargeSlot = 30;                // lineIntegers[m][30] of a constituent line

struct PhaseRecord {
    int32_t sublatticeCount;
    int32_t firstSublattice;
    int32_t parameterCount;          // end members included in HSER databases
    int32_t firstParameter;          // set only when parameterCount > 0
    int32_t magneticStructureFactor; // p in thousandths; 0: not magnetic
    int32_t antiferroFactor;
    int32_t partnerPhase;            // 0: none
};

struct SublatticeRecord {
    int32_t constituentCount;
    int32_t firstConstituent;
    int32_t sublatticeParameterCount;
    int32_t firstSublatticeParameter;
};

struct ThermoTables {
    bool hserMode;
    int32_t dbElementCount;
    int32_t dbPhaseCount;
    int32_t excessTermCount;
    int32_t stabilityTermCount;
    double upperTemperature;
    int32_t extraPowerExponent[6];   // [1..5]
    int32_t coefficientLineCount;
    int32_t sublatticeTotal;
    int32_t stabilityRangeCount;

    char dbElementName[NCM + 1][3];

    char dbPhaseName[NPD + 1][maxPhaseNameLength + 1];
    PhaseRecord phase[NPD + 1];
    int32_t isPrimaryPhase[NPD + 1];
    int32_t endMemberCount[NPD + 1];
    int32_t firstRange[NPD + 1];

    double siteRatio[maxSublattices + 1];
    SublatticeRecord sublattice[maxSublattices + 1];

    char constituentName[NCF + 1][maxConstituentNameLength + 1];
    int32_t majorConstituent[NCF + 1];
    int32_t lineIntegers[NCF + 1][31];
    int32_t elementReference[NCF + 1][NCM + 1];
    double excessCoefficient[NCF + 1][maxExcessTerms + 1];
    double magneticPair[NCF + 1][3];

    double StabilityRange[maxStabilityRanges + 1][16];
};

// The module-wide tables, zero when the library is loaded.
extern ThermoTables thermoTables;

} // namespace tn::thermo
