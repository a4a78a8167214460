#include "thermo/equilibrium/constitution.h"

#include "thermo/db/thermotables.h"

#include <cstdlib>
#include <cstring>

namespace tn::thermo {

PhaseConstitution phaseConstitution;

int setupPhaseConstitution() {
    const ThermoTables& t = thermoTables;
    EquilibriumState& st = equilibriumState;
    PhaseConstitution& pc = phaseConstitution;
    st.elementOrderCount = st.componentCount;
    for (int c = 1; c <= st.componentCount; ++c)
        st.elementOrder[c] = st.componentElement[c];
    const int phases = st.phaseCount > NPD ? NPD : st.phaseCount;
    st.calcPhaseCount = phases;
    for (int p = 1; p <= phases; ++p) {
        const int ph = st.phaseIndex[p];
        st.calcPhaseDb[p] = ph;
        const PhaseRecord& rec = t.phase[ph];
        pc.selectedConstituentCount[p] = 0;
        pc.phaseSublatticeCount[p] = rec.sublatticeCount;
        pc.constituentPosition[p][0] = 0;
        for (int c = 1; c <= st.componentCount; ++c)
            pc.elementOccurrence[p][st.componentElement[c]] = 0;
        int running = 0;
        for (int s = 1; s <= rec.sublatticeCount; ++s) {
            const int sl = rec.firstSublattice + s - 1;
            const SublatticeRecord& sub = t.sublattice[sl];
            pc.constituentPosition[p][0] += sub.constituentCount;
            pc.sublatticeStart[p][s] = pc.selectedConstituentCount[p];
            pc.sublatticeSize[p][s] = 0;
            pc.sublatticeSites[p][s] = t.siteRatio[sl];
            for (int m = sub.firstConstituent; m < sub.firstConstituent + sub.constituentCount; ++m) {
                ++running;
                int component = 0;
                for (int c = 1; c <= st.componentCount && component == 0; ++c)
                    if (std::strcmp(t.constituentName[m], t.dbElementName[st.componentElement[c]]) == 0) component = c;
                if (component != 0) {
                    ++pc.elementOccurrence[p][st.componentElement[component]];
                } else if (std::strcmp(t.constituentName[m], "Va") == 0) {
                    component = vacancyMarker;
                } else {
                    continue; // a compound species or an element outside the calculation
                }
                const int j = ++pc.selectedConstituentCount[p];
                ++pc.sublatticeSize[p][s];
                pc.constituentPosition[p][j] = running;
                pc.MAJARR[p][j] = t.majorConstituent[m] == 1 ? -component : component;
            }
            if (pc.sublatticeSize[p][s] == 0) st.phaseStatus[p] = statusCannotForm;
        }
    }
    return 0;
}

int unpackSiteFractions() {
    const EquilibriumState& st = equilibriumState;
    PhaseConstitution& pc = phaseConstitution;
    int offset = 0;
    for (int p = 1; p <= st.calcPhaseCount && p <= NPD; ++p) {
        const bool takesPart =
            st.phaseStatus[p] == statusPresent || (st.phaseCount == 1 && st.phaseStatus[p] == statusSinglePacked);
        if (!takesPart) continue;
        // The packed vector never holds more than maxSpecies entries (the minimiser's
        // numbering refuses more); a longer list is cut there rather than read past it.
        if (offset + databaseConstituentTotal(p) > maxSpecies) break;
        for (int j = 1; j <= pc.selectedConstituentCount[p]; ++j)
            pc.phaseSiteFraction[p][j] = st.siteFraction[offset + pc.constituentPosition[p][j]];
        offset += databaseConstituentTotal(p);
    }
    return 0;
}

int copySiteFractions(double (*table)[maxSelected + 1], int direction) {
    if (direction != 0 && direction != 1) return 0;
    PhaseConstitution& pc = phaseConstitution;
    const int phases = equilibriumState.calcPhaseCount > NPD ? NPD : equilibriumState.calcPhaseCount;
    for (int p = 1; p <= phases; ++p)
        for (int j = 1; j <= pc.selectedConstituentCount[p]; ++j) {
            if (direction == 0)
                table[p][j] = pc.phaseSiteFraction[p][j];
            else
                pc.phaseSiteFraction[p][j] = table[p][j];
        }
    return 0;
}

int UPDATX(double* x, int phase) {
    const EquilibriumState& st = equilibriumState;
    const PhaseConstitution& pc = phaseConstitution;
    double accumulator[NCM + 1] = {};
    for (int k = 1; k <= st.componentCount; ++k)
        x[k] = 0.0;
    double atoms = 0.0;
    for (int s = 1; s <= pc.phaseSublatticeCount[phase]; ++s) {
        const double sites = pc.sublatticeSites[phase][s];
        double sublatticeAtoms = sites;
        for (int k = pc.sublatticeStart[phase][s] + 1; k <= pc.sublatticeStart[phase][s] + pc.sublatticeSize[phase][s];
             ++k) {
            const int e = std::abs(pc.MAJARR[phase][k]);
            const double y = pc.phaseSiteFraction[phase][k];
            if (e == vacancyMarker)
                sublatticeAtoms -= sites * y;
            else if (e >= 1 && e <= st.elementOrderCount)
                accumulator[st.elementOrder[e]] += sites * y;
        }
        atoms += sublatticeAtoms;
    }
    if (atoms == 0.0) return 0;
    for (int k = 1; k <= st.componentCount; ++k)
        x[k] = accumulator[st.componentElement[k]] / atoms;
    return 0;
}

} // namespace tn::thermo
