#include "thermo/calc/scheil.h"

#include "thermo/api/settings.h"
#include "thermo/calc/calcstate.h"
#include "thermo/calc/listing.h"
#include "thermo/calc/phasestep.h"
#include "thermo/db/textparse.h"
#include "thermo/equilibrium/constitution.h"
#include "thermo/equilibrium/eqcalc.h"
#include "thermo/equilibrium/phaseset.h"
#include "thermo/equilibrium/properties.h"
#include "thermo/equilibrium/state.h"

#include "platform/base/numfmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tn::thermo {

ScheilState scheilState;

namespace {

constexpr int kCorrectionLimit = 50;

double gSavedSiteFractions[NPD + 1][maxSelected + 1];
int gSavedStatus[NPD + 1];

bool named(int dbPhase, const char* name) { return std::strcmp(thermoTables.dbPhaseName[dbPhase], name) == 0; }

bool interstitialHost(int dbPhase) {
    for (const char* n : {"FERRITE", "BCC_A2", "FCC_A1", "AUSTENITE", "GAMMA"})
        if (named(dbPhase, n)) return true;
    return false;
}

bool interstitialElement(int j) {
    const char* symbol = engineSettings.elementNames[j];
    return std::strcmp(symbol, "C") == 0 || std::strcmp(symbol, "N") == 0;
}

// List position of calculation phase p in the current list, or 0.
int listPosition(int p) {
    const EquilibriumState& st = equilibriumState;
    if (st.phaseStatus[p] != statusPresent) return 0;
    int k = 0;
    for (int q = 1; q <= p; ++q)
        if (st.phaseStatus[q] == statusPresent) ++k;
    return k <= st.phaseCount ? k : 0;
}

void saveState() {
    const EquilibriumState& st = equilibriumState;
    copySiteFractions(gSavedSiteFractions, 0);
    std::copy(st.phaseStatus + 1, st.phaseStatus + st.calcPhaseCount + 1, gSavedStatus + 1);
}

void restoreState() {
    EquilibriumState& st = equilibriumState;
    copySiteFractions(gSavedSiteFractions, 1);
    std::copy(gSavedStatus + 1, gSavedStatus + st.calcPhaseCount + 1, st.phaseStatus + 1);
}

void writeMain(const std::string& text) {
    if (stepFiles.main) tn::FPrintfC(stepFiles.main, "%s", text.c_str());
}

void writeTempRow(double T, double H) {
    if (stepFiles.temp) tn::FPrintfC(stepFiles.temp, "%-7.2f   %-11.3f\n", T, H);
}

double amountAt(int k) { return equilibriumState.phaseAmount[k] * equilibriumState.atomsPerFormula[k]; }

// The accumulated solid, now the whole alloy, cooled by tempStep down to tempEnd.
void endOfSolidification(double T) {
    const EngineSettings& s = engineSettings;
    ScheilState& sc = scheilState;
    EquilibriumState& st = equilibriumState;
    tn::FPrintfC(stdout, "\nSoldification complete......\n\n");
    std::fflush(stdout);
    sc.solidificationComplete = true;
    const double solid = 1.0 - sc.liquidFraction;
    if (solid > 0.0)
        for (int ph = 1; ph <= NPD; ++ph) {
            sc.solidAmount[ph] /= solid;
            sc.solidMass[ph] /= solid;
        }
    for (;;) {
        T += s.tempStep;
        if (T <= s.tempEnd) {
            T = s.tempEnd;
            sc.coolingFinished = true;
        }
        st.temperature = T;
        printTemperatureLine();
        std::string block = "\n[START]\n" + tn::FormatC("T$  = %-10.5f\n", T);
        saveState();
        writePhaseEnthalpies(block);
        restoreState();
        block += tn::FormatC("\nHM  = %-11.3f\n", sc.enthalpyMolarTotal);
        block += tn::FormatC("HW  = %-11.3f\n", sc.enthalpyMolarTotal / sc.initialMolarMass);
        block += "[END]\n";
        writeMain(block);
        writeTempRow(T, sc.enthalpyMolarTotal);
        if (sc.coolingFinished) break;
    }
}

// Items 1 to 7 of a point's block.
std::string blockHead(double T, int boundary, const double* muEntry) {
    const EngineSettings& s = engineSettings;
    const ScheilState& sc = scheilState;
    const EquilibriumState& st = equilibriumState;
    std::string b = "\n[START]\n";
    b += tn::FormatC(boundary ? "T*  = %-10.5f\n\n" : "T   = %-10.5f\n\n", T);
    for (int j = 1; j <= st.componentCount; ++j)
        b += tn::FormatC("mu_liquid[%-2s] = %13.5f\n", s.elementNames[j], muEntry[j]);
    b += "\n";
    b += tn::FormatC("MFL = %6.4e\nMFS  = %6.4e\n\n", sc.liquidFraction, sc.solidFraction);
    b += tn::FormatC("WFL = %6.4e\nWFS  = %6.4e\n\n", sc.liquidMassFraction, sc.solidMassFraction);
    for (int k = 1; k <= st.phaseCount; ++k) {
        const int ph = st.phaseIndex[k];
        b += tn::FormatC("MP[%-12s] = %6.4e\n", thermoTables.dbPhaseName[ph],
                         named(ph, "LIQUID") ? sc.liquidFraction : sc.solidAmount[ph]);
    }
    b += "\n";
    for (int k = 1; k <= st.phaseCount; ++k) {
        const int ph = st.phaseIndex[k];
        b += tn::FormatC("WP[%-12s] = %6.4e\n", thermoTables.dbPhaseName[ph],
                         named(ph, "LIQUID") ? sc.liquidMassFraction : sc.solidMass[ph]);
    }
    for (int k = 1; k <= st.phaseCount; ++k) {
        double x[maxComponents + 1] = {};
        for (int j = 1; j <= st.componentCount; ++j)
            x[j] = st.phaseComposition[j][k];
        b += "\n";
        appendPhaseComposition(b, k, x, "%6.4e", 0.0);
    }
    return b;
}

} // namespace

void resetScheilState() {
    std::memset(&scheilState, 0, sizeof scheilState);
    scheilState.previousLiquidFraction = 1.0;
}

void writePhaseEnthalpies(std::string& block) {
    ScheilState& sc = scheilState;
    EquilibriumState& st = equilibriumState;
    // A phase of fixed constituents alone has no amount of its own: it counts as one mole of
    // atoms.
    const bool frozen = frozenAmountMode;
    frozenAmountMode = true;
    for (int p = 1; p <= st.calcPhaseCount; ++p)
        if (st.phaseStatus[p] != statusCannotForm) st.phaseStatus[p] = statusAbsent;
    sc.enthalpyMolarTotal = sc.enthalpyMassTotal = 0.0;
    for (int p = 1; p <= st.calcPhaseCount; ++p) {
        const int ph = st.calcPhaseDb[p];
        const bool liquid = named(ph, "LIQUID");
        if (!liquid && sc.everFormed[ph] <= 0.0) continue;
        double x[maxComponents + 1];
        std::copy_n(liquid ? sc.liquidComposition : sc.solidComposition[ph], maxComponents + 1, x);
        st.phaseStatus[p] = statusPresent;
        equilibrateCurrentPhases(x, 1);
        st.phaseStatus[p] = statusAbsent;
        const double H = st.systemEnthalpy, M = molarMassOf(x);
        if (liquid) {
            // Per gram of alloy: the liquid's moles per mole of alloy over the alloy's molar mass.
            if (!sc.solidificationComplete) {
                sc.enthalpyMolarTotal += H * sc.liquidFraction;
                sc.enthalpyMassTotal += H * sc.liquidFraction / sc.initialMolarMass;
            }
        } else {
            sc.enthalpyMolarTotal += H * sc.solidAmount[ph];
            sc.enthalpyMassTotal += H * sc.solidMass[ph] / M;
        }
        block += tn::FormatC("\nHM[%-12s]  = %-11.3f\n", thermoTables.dbPhaseName[ph], H);
        block += tn::FormatC("HW[%-12s]  = %-11.3f\n", thermoTables.dbPhaseName[ph], H / M);
    }
    frozenAmountMode = frozen;
}

int scheilStepResult(double* composition, double temperature, int boundary) {
    const EngineSettings& s = engineSettings;
    ScheilState& sc = scheilState;
    CalculationState& c = calculation;
    EquilibriumState& st = equilibriumState;
    if (sc.coolingFinished) return 0;
    double muEntry[maxComponents + 1] = {};
    for (int j = 1; j <= st.componentCount; ++j)
        muEntry[j] = st.chemicalPotential[j];

    double T = temperature;
    int corrections = 0;
    bool correctionAllowed = true;
    double f = 0.0, pointInterstitial = 0.0, S = 0.0;
    bool gas = false;
    for (;;) {
        sc.scheilStepActive = true;
        pointInterstitial = 0.0;
        ++sc.pointCounter;
        st.temperature = T;
        equilibrateCurrentPhases(composition, 2);
        if (!minimiserConverged()) {
            pointFailed("the Scheil point");
            sc.scheilStepActive = false;
            return 0;
        }
        int liquid = 0;
        gas = false;
        for (int k = 1; k <= st.phaseCount; ++k) {
            if (named(st.phaseIndex[k], "LIQUID")) liquid = k;
            if (named(st.phaseIndex[k], "GAS")) gas = true;
        }
        f = liquid ? amountAt(liquid) : 0.0;
        if (f < -0.1 || f > 1.02) {
            // The start equilibrium found afresh at this temperature processes the point.
            if (sc.restarting) {
                pointFailed("the Scheil point after a fresh start");
                return 0;
            }
            sc.restarting = true;
            restartStartEquilibrium(composition);
            sc.restarting = false;
            return 0;
        }
        if (!liquid) c.endFlag = true;
        if (liquid)
            for (int j = 1; j <= st.componentCount; ++j)
                sc.liquidComposition[j] = st.phaseComposition[j][liquid];

        if (!sc.initialised) {
            sc.initialised = true;
            sc.liquidFraction = sc.previousLiquidFraction = 1.0;
            sc.solidFraction = 0.0;
            sc.liquidMassFraction = 1.0;
            sc.solidMassFraction = 0.0;
            sc.initialMolarMass = molarMassOf(composition);
            for (int ph = 1; ph <= NPD; ++ph)
                sc.solidAmount[ph] = sc.solidMass[ph] = 0.0;
            for (int k = 1; k <= st.phaseCount; ++k) {
                const int ph = st.phaseIndex[k];
                double x[maxComponents + 1] = {};
                for (int j = 1; j <= st.componentCount; ++j)
                    sc.solidComposition[ph][j] = x[j] = st.phaseComposition[j][k];
                if (amountAt(k) > 0.0) {
                    sc.solidAmount[ph] = amountAt(k);
                    sc.solidMass[ph] = sc.solidAmount[ph] * molarMassOf(x) / sc.initialMolarMass;
                }
            }
            std::copy(std::begin(sc.liquidComposition), std::end(sc.liquidComposition), sc.initialLiquidComposition);
        }

        for (int p = 1; p <= st.calcPhaseCount; ++p) {
            const int ph = st.calcPhaseDb[p];
            sc.interstitialRise[p] = sc.interstitialGain[p] = 0.0;
            int k = listPosition(p);
            const bool host = k && s.fastInterstitial && interstitialHost(ph);
            if (host)
                for (int j = 1; j <= st.componentCount; ++j) {
                    if (!interstitialElement(j)) continue;
                    const double r = st.phaseComposition[j][k] - sc.solidComposition[ph][j];
                    if (r < 0.0) {
                        sc.interstitialRise[p] = sc.interstitialGain[p] = 0.0;
                        continue;
                    }
                    sc.interstitialRise[p] += r;
                    const double saved = composition[j];
                    composition[j] = saved + 1e-6;
                    equilibrateCurrentPhases(composition, 2);
                    const double A1 = amountAt(listPosition(p));
                    composition[j] = saved;
                    equilibrateCurrentPhases(composition, 2);
                    const double A2 = amountAt(listPosition(p));
                    sc.interstitialGain[p] += r * sc.solidAmount[ph] * std::fabs(A1 - A2) / 1e-6;
                }
            k = listPosition(p);
            if (!k) continue;
            double a = amountAt(k);
            if (a < 1e-10) a = 0.0;
            const double previous = sc.solidAmount[ph];
            const double d = sc.baseLiquidFraction * a;
            sc.solidAmount[ph] += d;
            if (host) {
                sc.solidAmount[ph] += sc.interstitialGain[p];
                pointInterstitial += sc.interstitialGain[p];
            }
            if (!named(ph, "LIQUID"))
                for (int j = 1; j <= st.componentCount; ++j) {
                    const double x = st.phaseComposition[j][k];
                    if (x == 0.0 || sc.solidAmount[ph] == 0.0) continue;
                    if (host && interstitialElement(j) && x >= sc.solidComposition[ph][j])
                        sc.solidComposition[ph][j] = x;
                    else
                        sc.solidComposition[ph][j] =
                            (d * x + (previous + sc.interstitialGain[p]) * sc.solidComposition[ph][j] /
                                         (sc.interstitialRise[p] + 1.0)) /
                            sc.solidAmount[ph];
                }
            sc.solidMass[ph] = molarMassOf(sc.solidComposition[ph]) * sc.solidAmount[ph] / sc.initialMolarMass;
        }

        S = 0.0;
        for (int p = 1; p <= st.calcPhaseCount; ++p) {
            const int ph = st.calcPhaseDb[p];
            if (named(ph, "LIQUID")) continue;
            if (listPosition(p)) sc.everFormed[ph] += sc.solidAmount[ph];
            if (sc.solidAmount[ph] > 0.0) S += sc.solidAmount[ph];
        }
        if (s.fastInterstitial && S > 1.0 && correctionAllowed) {
            if (std::fabs(1.0 - S) < 1e-6) {
                c.endFlag = true;
            } else {
                const double slope = (S - sc.previousSolidTotal) / (T - sc.previousTemperature);
                if (std::isfinite(slope) && slope != 0.0 && ++corrections <= kCorrectionLimit) {
                    const double beyond = T + (T - sc.previousTemperature);
                    T += (1.0 - S) / slope;
                    std::copy(std::begin(sc.savedAmount), std::end(sc.savedAmount), sc.solidAmount);
                    std::memcpy(sc.solidComposition, sc.savedComposition, sizeof sc.solidComposition);
                    st.temperature = T;
                    equilibrateCurrentPhases(composition, 2);
                    for (int k = 1; k <= st.phaseCount; ++k)
                        if (amountAt(k) < 0.01) {
                            T = beyond;
                            st.temperature = T;
                            equilibrateCurrentPhases(composition, 2);
                            correctionAllowed = false;
                            break;
                        }
                    continue;
                }
            }
        }
        break;
    }

    sc.previousTemperature = T;
    std::copy(std::begin(sc.solidAmount), std::end(sc.solidAmount), sc.savedAmount);
    std::memcpy(sc.savedComposition, sc.solidComposition, sizeof sc.savedComposition);
    sc.previousSolidTotal = S;

    sc.liquidFraction = sc.liquidFraction * f - pointInterstitial;
    sc.solidFraction = 1.0 - sc.liquidFraction;
    if (sc.solidFraction < 1e-6) sc.solidFraction = 0.0;
    if (sc.solidFraction > 1.0) sc.solidFraction = 1.0;
    if (sc.liquidFraction < s.fractionLimit) c.endFlag = true;
    const bool block = sc.liquidFraction - sc.previousLiquidFraction < 1e-6;
    sc.previousLiquidFraction = sc.liquidFraction;
    sc.liquidMassFraction = sc.liquidFraction * molarMassOf(sc.liquidComposition) / sc.initialMolarMass;
    sc.solidMassFraction = 1.0 - sc.liquidMassFraction;
    if (sc.solidMassFraction < 1e-6) sc.solidMassFraction = 0.0;

    std::string text;
    if (block) {
        text = blockHead(T, boundary, muEntry);
        saveState();
        writePhaseEnthalpies(text);
        restoreState();
        text += tn::FormatC("\nHM  = %-11.3f\n", sc.enthalpyMolarTotal);
        text += tn::FormatC("HW  = %-11.3f\n", sc.enthalpyMassTotal);
        writeTempRow(T, sc.enthalpyMolarTotal);
    }
    std::copy(std::begin(sc.liquidComposition) + 1, std::begin(sc.liquidComposition) + st.componentCount + 1,
              composition + 1);
    sc.baseLiquidFraction = sc.liquidFraction;

    // Latent heat: the initial liquid alone at T against the mixture.
    int liquidPhase = 0;
    for (int p = 1; p <= st.calcPhaseCount; ++p)
        if (named(st.calcPhaseDb[p], "LIQUID")) liquidPhase = p;
    if (liquidPhase) {
        saveState();
        for (int p = 1; p <= st.calcPhaseCount; ++p)
            if (st.phaseStatus[p] == statusPresent) st.phaseStatus[p] = statusAbsent;
        st.phaseStatus[liquidPhase] = statusPresent;
        double x[maxComponents + 1];
        std::copy(std::begin(sc.initialLiquidComposition), std::end(sc.initialLiquidComposition), x);
        st.temperature = T;
        equilibrateCurrentPhases(x, 2);
        const double HL = st.systemEnthalpy;
        if (!sc.latentOffsetSet) {
            sc.enthalpyOffset = HL - sc.enthalpyMolarTotal;
            sc.latentOffsetSet = true;
        }
        sc.latentHeat = (HL - sc.enthalpyMolarTotal) - sc.enthalpyOffset;
        if (sc.latentHeat < 0.0 && !gas) sc.latentHeat = 0.0;
        restoreState();
    }
    if (block) {
        text += tn::FormatC("\nLHM  = %-11.3f\n", sc.latentHeat);
        text += tn::FormatC("LHW  = %-11.3f\n", sc.latentHeat / sc.initialMolarMass);
        text += "[END]\n";
        writeMain(text);
    }
    if (c.endFlag)
        endOfSolidification(T);
    else
        sc.scheilStepActive = false;
    return 0;
}

int runScheil() {
    const std::string source = std::string(engineSettings.resultPath) + "pre_scheil.out";
    const std::string target = std::string(engineSettings.resultPath) + "scheil.out";
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        std::fputs("Couldn't open file pre_scheil.out \n\n", stderr);
        std::fflush(nullptr);
        std::exit(2);
    }
    std::vector<int> kind;
    std::vector<double> temperature, molar, mass;
    bool latch = false;
    int boundaries = 0;
    std::string line;
    auto valueAfterEquals = [](const std::string& l) {
        const std::size_t eq = l.find('=');
        double v = 0.0;
        if (eq == std::string::npos || !parseRealPrefix(std::string_view(l).substr(eq + 1), v)) return 0.0;
        return v;
    };
    while (readTextLine(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "[START]") latch = true;
        if (!latch) continue;
        if (line.rfind("T", 0) == 0) {
            int k = 0;
            if (line.rfind("T$", 0) == 0)
                k = 1;
            else if (line.rfind("T*", 0) == 0)
                k = boundaries++ == 0 ? 1 : 2;
            kind.push_back(k);
            temperature.push_back(valueAfterEquals(line));
        } else if (line.rfind("HM ", 0) == 0) {
            molar.push_back(valueAfterEquals(line));
        } else if (line.rfind("HW ", 0) == 0) {
            mass.push_back(valueAfterEquals(line));
        }
    }
    std::fclose(in);

    const std::size_t points = temperature.size();
    std::vector<double> cpMolar(points, -1.0), cpMass(points, -1.0);
    auto at = [](const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0; };
    for (std::size_t k = 1; k + 1 < points; ++k) {
        if (kind[k] == 2) continue;
        std::size_t j = k;
        bool found = false;
        while (j > 0 && !found) {
            --j;
            found = kind[j] != 2;
        }
        if (!found) continue;
        const double dT = temperature[k] - temperature[j];
        if (dT == 0.0) continue;
        cpMolar[k] = (at(molar, k) - at(molar, j)) / dT;
        cpMass[k] = (at(mass, k) - at(mass, j)) / dT;
    }

    std::FILE* out = std::fopen(target.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "Couldn't create %s\n", target.c_str());
        std::fflush(nullptr);
        std::exit(1);
    }
    in = std::fopen(source.c_str(), "rb");
    if (!in) {
        std::fclose(out);
        std::fputs("Couldn't open file pre_scheil.out at round 2\n\n", stderr);
        std::fflush(nullptr);
        std::exit(2);
    }
    // The heat capacities belong to the blocks: lines before the first one get none, as the
    // first pass collected none of them.
    std::size_t nextMolar = 0, nextMass = 0;
    bool inBlocks = false;
    while (readTextLine(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        inBlocks = inBlocks || line == "[START]";
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
        if (!inBlocks) continue;
        if (line.rfind("HM ", 0) == 0)
            tn::FPrintfC(out, "CpM = %g\n", nextMolar < points ? cpMolar[nextMolar++] : -1.0);
        else if (line.rfind("HW ", 0) == 0)
            tn::FPrintfC(out, "CpW = %g\n", nextMass < points ? cpMass[nextMass++] : -1.0);
    }
    std::fclose(in);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "Couldn't write %s\n", target.c_str());
        std::fflush(nullptr);
        std::exit(1);
    }
    return 0;
}

} // namespace tn::thermo
