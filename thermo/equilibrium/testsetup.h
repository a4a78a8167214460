// A calculation set up by hand for the minimiser's tests: a database text loaded into the
// tables, the components and calculation phases chosen by database number, the phase
// constitution built and every phase given its start point, as the stepping's start does.
#pragma once

#include "thermo/db/thermodb.h"
#include "thermo/equilibrium/constitution.h"
#include "thermo/equilibrium/phaseset.h"
#include "thermo/equilibrium/state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace tn::thermo::testkit {

inline void loadDatabaseText(std::string text, const std::string& path) {
    DatabaseError error;
    std::string console;
    ASSERT_TRUE(parseThermoDatabase(text.data(), text.size(), path, thermoTables, error, console)) << error.message;
}

// A fixture of thermo/db/testdata by name (its HSER tag is the name).
inline void loadDatabaseFixture(const std::string& folder, const std::string& name) {
    std::ifstream in(folder + "/" + name + ".txt", std::ios::binary);
    ASSERT_TRUE(in) << name;
    loadDatabaseText({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, "/d/" + name + ".db");
}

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
}

} // namespace tn::thermo::testkit
