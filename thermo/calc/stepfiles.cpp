#include "thermo/calc/stepfiles.h"

#include "thermo/api/settings.h"
#include "thermo/calc/calcstate.h"
#include "thermo/equilibrium/constitution.h"
#include "thermo/equilibrium/eqcalc.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tn::thermo {

namespace {

std::FILE* create(const char* name, bool announce) {
    const std::string path = std::string(engineSettings.resultPath) + name;
    if (announce) {
        tn::FPrintfC(stdout, "-->%s<--\n", path.c_str());
        std::fflush(stdout);
    }
    // Written as the run goes: in place, but never through a link at the name.
    std::FILE* f = tn::OpenInPlace(path, "w");
    if (!f) {
        std::fprintf(stderr, "Couldn't create %s\n", path.c_str());
        std::fflush(nullptr);
        std::exit(1);
    }
    return f;
}

void close(std::FILE*& f) {
    if (f) std::fclose(f);
    f = nullptr;
}

// The amount in percent with the fewest decimals (1 to 6) that show it whole.
std::string percentText(double fraction, const char* symbol) {
    static const char* const kFormats[] = {"-%3.1f%s", "-%4.2f%s", "-%5.3f%s", "-%6.4f%s", "-%7.5f%s", "-%8.6f%s"};
    int d = 1;
    for (; d < 6; ++d) {
        const double scaled = fraction * std::pow(10.0, d + 2);
        const double part = scaled - std::floor(scaled);
        if (part <= 0.0001 || part > 0.99999) break;
    }
    return tn::FormatC(kFormats[d - 1], fraction * 100.0, symbol);
}

} // namespace

int manageStepFiles(char mode, int calcType) {
    StepFiles& f = stepFiles;
    if (mode == 'O') {
        f.log = create("fort.11", true);
        minimiserLog = f.log;
        f.temp = create("temp.out", true);
        f.main = create(calcType == 3 ? "pre_scheil.out" : "summary.out", true);
        if (calcType == 1 || calcType == 2 || calcType == 3 || calcType == 11) f.phaseBound = create("phase_bound.out", true);
        if (calcType == 6 || calcType == 7) {
            close(f.drift);
            f.drift = create("phase_bound.out", false);
        }
    } else if (mode == 'C') {
        minimiserLog = nullptr;
        close(f.log);
        close(f.temp);
        close(f.main);
        close(f.phaseBound);
        close(f.drift);
    }
    return 0;
}

void writeStepFileHeader() {
    const EngineSettings& s = engineSettings;
    const CalculationState& c = calculation;
    const EquilibriumState& st = equilibriumState;
    const ThermoTables& t = thermoTables;
    const PhaseConstitution& pc = phaseConstitution;
    std::string h = tn::FormatC("#I HEADER = %s", s.elementNames[1]);
    for (int i = 2; i <= s.elementCount; ++i)
        h += percentText(s.composition[i], s.elementNames[i]);
    h += s.compositionByWeight == 1 ? " wt(%)\n" : " at(%)\n";

    std::string lattice = "[Sublattice information - start]\n";
    for (int p = 1; p <= st.calcPhaseCount; ++p) {
        lattice += tn::FormatC("%-12s: %i: ", t.dbPhaseName[st.calcPhaseDb[p]], pc.phaseSublatticeCount[p]);
        for (int sl = 1; sl <= pc.phaseSublatticeCount[p]; ++sl)
            lattice += tn::FormatC("%8.4f", pc.sublatticeSites[p][sl]);
        lattice += "\n";
    }
    lattice += "[Sublattice information - end]\n\n";

    auto symbol = [&](int i) { return i >= 1 && i <= s.elementCount ? s.elementNames[i] : ""; };
    bool composition = true;
    switch (s.calcType) {
    case 0:
    case 5: h += "#I STEP TYPE = NONE\n\n" + lattice + "[Alloy composition - BEGIN]\n"; break;
    case 1:
    case 11: h += "#I STEP TYPE = TEMPERATURE\n\n" + lattice + "[Alloy composition - BEGIN]\n"; break;
    case 2:
        h += tn::FormatC("#I STEP TYPE = COMPOSITION\n#I Variable = %s\n#I Balance  = %s\n", symbol(s.variableElement),
                         symbol(s.balanceElement)) +
             lattice;
        composition = false;
        break;
    case 3: h += "#I STEP TYPE = SCHEIL-GULLIVER\n\n" + lattice + "[Alloy composition - BEGIN]\n"; break;
    case 4:
        h += "#I STEP TYPE = RANDOM\n\n" + lattice;
        composition = false;
        break;
    default: composition = false; break;
    }
    if (composition) {
        double weight[maxComponents + 1] = {};
        molarMassOf(c.startComposition, weight);
        for (int i = 1; i <= s.elementCount; ++i)
            h += tn::FormatC("X[%-2s] = %10.3e\n", s.elementNames[i], c.startComposition[i]);
        h += "\n";
        for (int i = 1; i <= s.elementCount; ++i)
            h += tn::FormatC("W[%-2s] = %10.3e\n", s.elementNames[i], weight[i]);
        h += "[Alloy composition - END]\n";
    }
    if (stepFiles.main) tn::FPrintfC(stepFiles.main, "%s", h.c_str());
}

} // namespace tn::thermo
