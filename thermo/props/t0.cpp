#include "thermo/props/t0.h"

#include "thermo/api/settings.h"
#include "thermo/calc/calcstate.h"
#include "thermo/calc/phasestep.h"
#include "thermo/db/elements.h"
#include "thermo/db/thermodb.h"
#include "thermo/db/thermotables.h"
#include "thermo/equilibrium/phaseset.h"
#include "thermo/equilibrium/state.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tn::thermo {

namespace {

constexpr double kT0Start = 473.15;
constexpr double kT0LowerBound = 300.0;
constexpr double kT0Tolerance = 0.1; // J/mol
constexpr int kT0MaxSteps = 1000;

struct PhaseEnergies {
    double dG, dH;
};

PhaseEnergies compareAt(double* composition, double T) {
    EquilibriumState& st = equilibriumState;
    st.temperature = T;
    one_phase(composition, 1);
    const double h1 = st.systemEnthalpy, g1 = h1 - st.temperature * st.systemEntropy;
    one_phase(composition, 2);
    const double h2 = st.systemEnthalpy, g2 = h2 - st.temperature * st.systemEntropy;
    return {g1 - g2, h1 - h2};
}

} // namespace

int calcT0AndDrivingForce(double* composition) {
    const EngineSettings& s = engineSettings;
    EquilibriumState& st = equilibriumState;
    if ((s.calcType == 6 || s.calcType == 8) && !(s.tempStep < 0.0)) {
        std::fprintf(stderr, "tnthermo: calculation type %d needs a negative temperature step (it is %g)\n", s.calcType,
                     s.tempStep);
        return 1;
    }
    // Beside the other result files: the working folder may be anyone's.
    const std::string folder = std::string(s.resultPath) + "temp";
    tn::MakeFolders(folder); // a failure shows when the file cannot be opened below
    const std::string path = folder + "/dg.out";
    // In type 8 the dormant phases' driving-force stream (setup) is this same file: the
    // listing takes it over rather than have two streams cut into each other.
    if (s.calcType == 8 && stepFiles.drift) {
        std::fclose(stepFiles.drift);
        stepFiles.drift = nullptr;
    }
    std::FILE* dg = tn::OpenInPlace(path, "w");
    if (!dg) {
        std::fprintf(stderr, "Couldn't open %s\n", path.c_str());
        return 1;
    }
    // Only the mean molar mass of the conversion is wanted.
    const char* symbols[maxElements + 1] = {};
    for (int i = 1; i <= s.elementCount; ++i)
        symbols[i] = s.elementNames[i];
    double weight[compositionSlots] = {};
    convert_at_wt(composition, weight, symbols, s.elementCount, 0);
    const double molarMass = meanMolarMass;
    const char* phase1 = s.phaseNames[1];
    const char* phase2 = s.phaseNames[2];

    if (s.calcType == 6 || s.calcType == 8) {
        double a = 0.0, b = 0.0;
        if (s.calcType == 8) {
            std::FILE* f = std::fopen("inits/ms_factor.in", "r");
            if (!f) {
                std::printf("Couldn't open ms_factor.in\n");
                std::fflush(stdout);
                std::fclose(dg);
                std::exit(kExitDamaged);
            }
            char text[128] = {};
            std::size_t n = std::fread(text, 1, sizeof text - 1, f);
            std::fclose(f);
            text[n] = '\0';
            char* end = nullptr;
            a = std::strtod(text, &end);
            b = std::strtod(end, nullptr);
        }
        const auto difference = [&](double T) {
            const PhaseEnergies e = compareAt(composition, T);
            return PhaseEnergies{e.dG - (a + b * T), e.dH};
        };
        double previous = kT0Start, current = kT0Start + 1.0;
        double dGa = difference(previous).dG;
        double T = current;
        double dGb = difference(T).dG;
        double t0 = 0.0;
        bool found = false;
        int boundHits = 0;
        for (int step = 0; !found; ++step) {
            const double slope = (dGb - dGa) / (current - previous);
            const double next = previous - dGa / slope;
            if (step >= kT0MaxSteps || !std::isfinite(next)) {
                T = kT0LowerBound; // given up as at the lower bound
                break;
            }
            dGa = dGb;
            previous = current;
            current = next;
            T = next;
            if (T < kT0LowerBound) {
                T = kT0LowerBound;
                if (++boundHits >= 2) break;
            }
            if (T > thermoTables.upperTemperature) {
                ++boundHits;
                T = previous + 1.0;
            }
            dGb = difference(T).dG;
            tn::FPrintfC(stdout, "T = %-8.3f DG = %-8.1f\n", T, dGb);
            if (std::fabs(dGb) <= kT0Tolerance) {
                t0 = T;
                found = true;
            }
        }
        tn::FPrintfC(stdout, "T0 = %-7.2f\n%-12s\n%-12s\n", T, phase1, phase2);
        std::fflush(stdout);
        tn::FPrintfC(dg, "T0 = %-10.2f\n%-12s\n%-12s\n", T, phase1, phase2);
        bool t0Listed = !found;
        for (long i = 0;; ++i) {
            T = s.tempStart + double(i) * s.tempStep;
            if (T < s.tempEnd) break;
            if (!t0Listed && T < t0) {
                T = t0;
                --i;
                t0Listed = true;
            }
            const PhaseEnergies e = difference(T);
            tn::FPrintfC(stdout, "%-6.2f %-7.1f\n", T, e.dG);
            tn::FPrintfC(dg, "%-6.2f %-7.1f %-7.1f %-7.1f %-7.1f\n", T, e.dG, e.dG / molarMass, e.dH, e.dH / molarMass);
        }
    } else if (s.calcType == 7) {
        for (int i = 0; i < calculation.pointCount; ++i) {
            stepValue(double(i), s.stepMode);
            double* at = s.stepMode == 'x' ? calculation.workComposition : composition;
            const double dG = compareAt(at, st.temperature).dG;
            const double sfe = 2.0 * (10.0 - 0.032 * dG);
            tn::FPrintfC(stdout, "T = %-6.2f, dg = %-7.1f, sfe = %4.1f\n", st.temperature, dG, sfe);
            tn::FPrintfC(dg, "%-6.2f %-7.1f\n", st.temperature, sfe);
        }
    }
    std::fflush(stdout);
    std::fclose(dg);
    return 0;
}

} // namespace tn::thermo
