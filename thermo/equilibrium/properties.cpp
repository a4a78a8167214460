#include "thermo/equilibrium/properties.h"

#include "thermo/db/thermotables.h"
#include "thermo/equilibrium/kernels.h"
#include "thermo/equilibrium/partner.h"
#include "thermo/equilibrium/state.h"
#include "thermo/equilibrium/terms.h"

#include <cmath>

namespace tn::thermo {

bool frozenAmountMode = false;

namespace {

TermProduct gProduct;

struct Accumulator {
    double H = 0.0, S = 0.0;
    // A term of composition factor F with the coefficients of line m or of a range.
    void line(double F, int m) {
        H += F * excessValue(m, temperatureBasis.row[2]);
        S += F * -excessValue(m, temperatureBasis.row[3]);
    }
    void range(double F, int r) {
        H += F * rangeValue(r, temperatureBasis.row[2]);
        S += F * -rangeValue(r, temperatureBasis.row[3]);
    }
};

void phaseTerms(int p, int offset, Accumulator& acc) {
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    const int dbPhase = st.phaseIndex[p];
    const PhaseRecord& rec = t.phase[dbPhase];
    const int n = phaseConstituentTotal(dbPhase);
    const double T = st.temperature;
    auto excluded = [&](int q) { return q > n || st.speciesEquation[offset + q] == 0; };

    if (rec.magneticStructureFactor != 0) {
        MagneticProperties mag;
        magneticProperties(dbPhase, offset, nullptr, mag);
        if (std::fabs(mag.Tc) >= 1e-72) {
            const double B = std::log(std::fabs(mag.beta) + 1.0);
            acc.H += -gasConstant * T * B * mag.tau * mag.dg;
            acc.S += -gasConstant * B * (mag.g + mag.tau * mag.dg);
        }
    }

    double y[maxTermEntries + 1];
    int o[maxTermEntries + 1], group[maxTermEntries + 1];
    int k = 0;
    for (int s = 0; s < rec.sublatticeCount; ++s) {
        const int sl = rec.firstSublattice + s;
        const SublatticeRecord& sub = t.sublattice[sl];
        for (int m = sub.firstSublatticeParameter; m < sub.firstSublatticeParameter + sub.sublatticeParameterCount;
             ++m) {
            int count = 0;
            bool skip = false;
            for (int r = 1; r <= 7; r += 2) {
                const int i = t.lineIntegers[m][r];
                if (i == 0) continue;
                if (excluded(k + i)) skip = true;
                ++count;
                y[count] = st.siteFraction[offset + k + i];
                o[count] = t.lineIntegers[m][r + 1];
                group[count] = 1;
            }
            if (skip || count == 0) continue;
            groupedProduct(y, o, group, count, false, gProduct);
            acc.line(gProduct.P, m);
        }
        for (int c = sub.firstConstituent; c < sub.firstConstituent + sub.constituentCount; ++c) {
            const int v = offset + (++k);
            if (st.speciesEquation[v] == 0) continue;
            const double yv = st.siteFraction[v];
            double Hc = 0.0, Sc = 0.0;
            if (sub.constituentCount > 1 && yv >= 1e-72) Sc = -gasConstant * std::log(yv);
            if (!t.hserMode) {
                // A constituent line's own coefficients (none in the tables as read).
                Hc += excessValue(c, temperatureBasis.row[2]);
                Sc += -excessValue(c, temperatureBasis.row[3]);
            }
            acc.H += yv * Hc * t.siteRatio[sl];
            acc.S += yv * Sc * t.siteRatio[sl];
        }
    }

    if (rec.parameterCount <= 0) return;
    int m = rec.firstParameter;
    const int last = rec.firstParameter + rec.parameterCount - 1;
    if (t.hserMode) {
        int range = t.firstRange[dbPhase];
        for (int e = 0; e < t.endMemberCount[dbPhase]; ++e, ++m) {
            const int ranges = t.lineIntegers[m][1];
            double F = 1.0;
            bool skip = false;
            for (int pos = 2; pos <= 30; ++pos) {
                const int q = t.lineIntegers[m][pos];
                if (q == 0) continue;
                if (excluded(q)) {
                    skip = true;
                    break;
                }
                F *= st.siteFraction[offset + q];
            }
            if (!skip) acc.range(F, endMemberRange(range, ranges, T));
            range += ranges;
        }
    }
    for (; m <= last; ++m) {
        int count = 0;
        bool skip = false;
        for (int r = 1; r <= 29; r += 2) {
            const int q = t.lineIntegers[m][r];
            if (q == 0) continue;
            if (excluded(q)) {
                skip = true;
                break;
            }
            ++count;
            y[count] = st.siteFraction[offset + q];
            o[count] = t.lineIntegers[m][r + 1];
            group[count] = st.speciesOrigin[offset + q].sublattice;
        }
        if (skip || count == 0) continue;
        groupedProduct(y, o, group, count, false, gProduct);
        acc.line(gProduct.P, m);
    }
}

} // namespace

int evaluatePhaseProperties(int) {
    const ThermoTables& t = thermoTables;
    EquilibriumState& st = equilibriumState;
    st.systemEnthalpy = st.systemEntropy = 0.0;
    for (int p = 1; p <= NDM; ++p)
        st.phaseEnthalpy[p] = st.phaseEntropy[p] = 0.0;
    int offset = 0;
    for (int p = 1; p <= st.phaseCount && p <= NDM; ++p) {
        const int dbPhase = st.phaseIndex[p];
        Accumulator acc;
        phaseTerms(p, offset, acc);
        st.phaseEnthalpy[p] = acc.H;
        st.phaseEntropy[p] = acc.S;
        if (t.phase[dbPhase].partnerPhase != 0) addPartnerProperties(p);
        if (frozenAmountMode && st.phaseAmount[p] == 0.0 && st.atomsPerFormula[p] != 0.0)
            st.phaseAmount[p] = 1.0 / st.atomsPerFormula[p];
        st.systemEnthalpy += st.phaseEnthalpy[p] * st.phaseAmount[p];
        st.systemEntropy += st.phaseEntropy[p] * st.phaseAmount[p];
        offset += phaseConstituentTotal(dbPhase);
    }
    // A pure phase of one constituent alone: its own values per mole of atoms, whatever amount
    // the minimiser could give it.
    if (st.phaseCount == 1 && !t.hserMode) {
        const PhaseRecord& rec = t.phase[st.phaseIndex[1]];
        if (rec.sublatticeCount == 1 && t.sublattice[rec.firstSublattice].constituentCount == 1) {
            const double atoms = st.atomsPerFormula[1] != 0.0 ? st.atomsPerFormula[1] : 1.0;
            st.systemEnthalpy = st.phaseEnthalpy[1] / atoms;
            st.systemEntropy = st.phaseEntropy[1] / atoms;
        }
    }
    return 0;
}

} // namespace tn::thermo
