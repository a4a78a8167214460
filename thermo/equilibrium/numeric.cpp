#include "thermo/equilibrium/numeric.h"

#include "thermo/db/thermotables.h"

#include <cstring>

namespace tn::thermo {

NumericGuards numericGuards;

int initThermoTables() { return initThermoTables(thermoTables); }

int initThermoTables(ThermoTables& t) {
    numericGuards = NumericGuards{};
    const int lines = t.coefficientLineCount < 0 ? 0 : (t.coefficientLineCount > NCF ? NCF : t.coefficientLineCount);
    for (int m = 1; m <= lines; ++m) {
        t.magneticPair[m][1] = t.magneticPair[m][2] = 0.0;
        for (int k = 1; k <= maxExcessTerms; ++k)
            t.excessCoefficient[m][k] = 0.0;
        // Every slot, not only the previous element count: a constituent line's charge and
        // a parameter line's sixteen integers lie beyond it.
        std::memset(t.lineIntegers[m], 0, sizeof t.lineIntegers[m]);
        std::memset(t.elementReference[m], 0, sizeof t.elementReference[m]);
        std::memset(t.constituentName[m], 0, sizeof t.constituentName[m]);
        t.majorConstituent[m] = 0;
    }
    for (int s = 1; s <= maxSublattices; ++s) {
        t.siteRatio[s] = 0.0;
        t.sublattice[s] = SublatticeRecord{};
    }
    const int phases = t.dbPhaseCount < 0 ? 0 : (t.dbPhaseCount > NPD ? NPD : t.dbPhaseCount);
    for (int ph = 1; ph <= phases; ++ph) {
        t.phase[ph] = PhaseRecord{};
        std::memset(t.dbPhaseName[ph], 0, sizeof t.dbPhaseName[ph]);
        t.isPrimaryPhase[ph] = t.endMemberCount[ph] = t.firstRange[ph] = 0;
    }
    std::memset(t.dbElementName, 0, sizeof t.dbElementName);
    const int ranges = t.stabilityRangeCount < 0 ? maxStabilityRanges
                                                 : (t.stabilityRangeCount > maxStabilityRanges ? maxStabilityRanges
                                                                                               : t.stabilityRangeCount);
    for (int r = 1; r <= ranges; ++r)
        std::memset(t.StabilityRange[r], 0, sizeof t.StabilityRange[r]);
    for (int& x : t.extraPowerExponent)
        x = 0;
    t.hserMode = false;
    t.dbElementCount = t.dbPhaseCount = t.excessTermCount = t.stabilityTermCount = 0;
    t.upperTemperature = 0.0;
    t.coefficientLineCount = t.sublatticeTotal = t.stabilityRangeCount = 0;
    return 0;
}

double powInt(double x, int n) {
    if (n == 0) return 1.0;
    if (n < 0) {
        if (x == 0.0) return 1.0;
        x = 1.0 / x;
        // -INT_MIN does not exist; one factor taken out first keeps the loop in range.
        if (n == -2147483647 - 1) return x * powInt(x, 2147483647);
        n = -n;
    }
    double result = 1.0;
    while (n) {
        if (n & 1) result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

} // namespace tn::thermo
