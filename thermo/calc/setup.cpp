#include "thermo/calc/setup.h"

#include "thermo/api/settings.h"
#include "thermo/calc/calcstate.h"
#include "thermo/equilibrium/phaseset.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tn::thermo {

namespace {

double previousDrivingForce[NPD + 1];

// The value setInputCompo stored for the element named exactly symbol, or 0.
double compositionOf(const char* symbol) {
    const EngineSettings& s = engineSettings;
    for (int i = 1; i <= s.elementCount; ++i)
        if (std::strcmp(s.elementNames[i], symbol) == 0) return s.composition[i];
    return 0.0;
}

[[noreturn]] void invalidName(const char* what, const char* name) {
    tn::FPrintfC(stdout, "Invalid %s name in equilib.in = %s \n", what, name);
    std::fflush(nullptr);
    std::exit(1);
}

} // namespace

bool openDriftFile() {
    if (stepFiles.drift) return true;
    const std::string folder = std::string(engineSettings.resultPath) + "temp";
    tn::MakeFolders(folder); // a failure shows when the file cannot be opened below
    const std::string path = folder + "/dg.out";
    stepFiles.drift = tn::OpenInPlace(path, "w");
    if (!stepFiles.drift) {
        warn(("cannot create " + path + "; the driving forces of the dormant phases are not written").c_str());
        return false;
    }
    return true;
}

int prepareEquilibrium() {
    EngineSettings& s = engineSettings;
    const ThermoTables& t = thermoTables;
    CalculationState& c = calculation;
    EquilibriumState& st = equilibriumState;
    const bool aluminium = compositionOf("Al") > 0.001, nickel = compositionOf("Ni") > 0.02;
    if (s.hasDormantPhase) openDriftFile();
    for (int p = 1; p <= s.selectedPhaseCount; ++p) {
        if (std::strcmp(s.phaseNames[p], "(FE,NI)AL") != 0) continue;
        if ((aluminium && nickel) || s.calcType == 2 || s.calcType == 4) continue;
        s.dormant[p] = 1;
        s.hasDormantPhase = true;
        openDriftFile();
    }
    for (int i = 1; i <= s.elementCount; ++i) {
        int found = 0;
        for (int e = 1; e <= t.dbElementCount; ++e)
            if (std::strcmp(s.elementNames[i], t.dbElementName[e]) == 0) found = e;
        if (!found) invalidName("component", s.elementNames[i]);
        st.componentElement[i] = found;
    }
    for (int p = 1; p <= s.selectedPhaseCount; ++p) {
        int found = 0;
        for (int ph = 1; ph <= t.dbPhaseCount; ++ph)
            if (std::strcmp(s.phaseNames[p], t.dbPhaseName[ph]) == 0) found = ph;
        if (!found) invalidName("phase", s.phaseNames[p]);
        c.phaseEntry[p] = found;
        c.phasePrimary[p] = uint8_t(t.isPrimaryPhase[found]);
    }
    for (int e = 1; e <= maxComponents; ++e) {
        st.potentialReference[e] = -1;
        st.fixedPotential[e] = 0.0;
    }
    return 0;
}

void writeDriftHeader() {
    const EngineSettings& s = engineSettings;
    EquilibriumState& st = equilibriumState;
    if (!stepFiles.drift) return;
    tn::FPrintfC(stepFiles.drift, "Temp        ");
    for (int p = 1; p <= st.calcPhaseCount; ++p) {
        if (!st.dormantFlag[p]) continue;
        tn::FPrintfC(stepFiles.drift, "%-12s ", s.phaseNames[p]);
        double damped = 0.0;
        computeDrivingForce(damped, p, calculation.workComposition);
        previousDrivingForce[p] = st.drivingForcePerAtom[p];
    }
}

void writeDriftRow(double* composition) {
    const EngineSettings& s = engineSettings;
    EquilibriumState& st = equilibriumState;
    const CalculationState& c = calculation;
    if (!stepFiles.drift) return;
    const double T = st.temperature;
    tn::FPrintfC(stepFiles.drift, "\n%-10.2f  ", T);
    // The slope over one step; a step of 0 gives none.
    const double step = std::fabs(s.tempStep);
    for (int p = 1; p <= st.calcPhaseCount; ++p) {
        if (!st.dormantFlag[p]) continue;
        double damped = 0.0;
        computeDrivingForce(damped, p, composition);
        const double d = st.drivingForcePerAtom[p];
        const double e = step > 0.0 ? d + (d - previousDrivingForce[p]) / step * T : d;
        tn::FPrintfC(stepFiles.drift, "%-12.2f% -7.2f% -12.2f% -7.2f", d, d / c.startMolarMass, e, e / c.startMolarMass);
        previousDrivingForce[p] = d;
    }
}

} // namespace tn::thermo
