#include "thermo/equilibrium/terms.h"

#include "thermo/db/thermotables.h"

namespace tn::thermo {

TemperatureBasis temperatureBasis;

int phaseConstituentTotal(int dbPhase) {
    const ThermoTables& t = thermoTables;
    const PhaseRecord& rec = t.phase[dbPhase];
    int n = 0;
    for (int s = 0; s < rec.sublatticeCount; ++s)
        n += t.sublattice[rec.firstSublattice + s].constituentCount;
    return n;
}

double excessValue(int m, const double* row) {
    const ThermoTables& t = thermoTables;
    double g = 0.0;
    for (int k = 1; k <= t.excessTermCount; ++k)
        g += t.excessCoefficient[m][k] * row[k];
    return g;
}

double rangeValue(int r, const double* row) {
    const ThermoTables& t = thermoTables;
    double g = 0.0;
    for (int k = 1; k <= t.stabilityTermCount; ++k)
        g += t.StabilityRange[r][k] * row[k];
    return g;
}

int endMemberRange(int firstRange, int rangeCount, double T) {
    const ThermoTables& t = thermoTables;
    const int last = firstRange + rangeCount - 1;
    if (T < t.StabilityRange[firstRange][0]) return firstRange;
    if (T > t.upperTemperature) return last;
    int r = firstRange;
    while (r < last && T > t.StabilityRange[r + 1][0])
        ++r;
    return r;
}

void groupedProduct(const double* y, const int* o, const int* sublattice, int n, bool derivatives, TermProduct& out) {
    out.P = 1.0;
    if (derivatives)
        for (int a = 1; a <= n; ++a) {
            out.dP[a] = 1.0;
            for (int b = 1; b <= n; ++b)
                out.d2P[a][b] = 1.0;
        }
    int start = 1;
    while (start <= n) {
        int end = start;
        while (end < n && sublattice[end + 1] == sublattice[start])
            ++end;
        const int size = end - start + 1;
        CompositionFactor f;
        // compositionFactor takes at most four values; a longer run is outside the model.
        compositionFactor(y + start - 1, o + start - 1, size <= 4 ? size : 0, f);
        out.P *= f.f;
        if (derivatives) {
            auto in = [&](int a) { return a >= start && a <= end; };
            for (int a = 1; a <= n; ++a) {
                out.dP[a] *= in(a) ? f.df[a - start + 1] : f.f;
                for (int b = 1; b <= n; ++b) {
                    if (in(a) && in(b))
                        out.d2P[a][b] *= f.d2f[a - start + 1][b - start + 1];
                    else if (in(a))
                        out.d2P[a][b] *= f.df[a - start + 1];
                    else if (in(b))
                        out.d2P[a][b] *= f.df[b - start + 1];
                    else
                        out.d2P[a][b] *= f.f;
                }
            }
        }
        start = end + 1;
    }
}

} // namespace tn::thermo
