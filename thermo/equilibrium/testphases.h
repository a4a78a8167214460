// The calculation phases of a minimiser test or benchmark set up by hand, as the stepping's
// start does: components and phases chosen by database number, the phase constitution built
// and every phase given its start point.
#pragma once

#include "thermo/equilibrium/constitution.h"
#include "thermo/equilibrium/kernels.h"
#include "thermo/equilibrium/phaseset.h"
#include "thermo/equilibrium/state.h"

#include <initializer_list>

namespace tn::thermo::testkit {

// Components and calculation phases by database number; every phase absent with its start
// point, a primary phase marked by the database.
inline void setUpCalculation(std::initializer_list<int> elements, std::initializer_list<int> phases,
                             double temperature) {
    EquilibriumState& st = equilibriumState;
    st.componentCount = 0;
    for (int e : elements)
        st.componentElement[++st.componentCount] = e;
    st.phaseCount = 0;
    for (int ph : phases) {
        st.phaseIndex[++st.phaseCount] = ph;
        st.phaseStatus[st.phaseCount] = statusAbsent;
        st.changeFlag[st.phaseCount] = 0;
        st.primaryFlag[st.phaseCount] = uint8_t(thermoTables.isPrimaryPhase[ph]);
    }
    for (int e = 1; e <= maxComponents; ++e) {
        st.potentialReference[e] = -1;
        st.fixedPotential[e] = 0.0;
    }
    setupPhaseConstitution();
    for (int p = 1; p <= st.calcPhaseCount; ++p)
        if (st.phaseStatus[p] != statusCannotForm) inguess(nullptr, st.primaryFlag[p] ? -p : p);
    st.temperature = temperature;
    firstEquilibrium = false;
    compositionDerivatives = true;
}

} // namespace tn::thermo::testkit
