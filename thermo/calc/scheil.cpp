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

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tn::thermo {

ScheilState scheilState;

namespace {

constexpr int kCorrectionLimit = 50;
// The temperature difference of a phase's own heat capacity (K).
constexpr double kHeatCapacityStep = 0.1;
// No part of a refined step is shorter (K); the part that ends solidification is this long.
constexpr double kShortestPart = 1e-3;
constexpr double kEndResolution = 0.1;
// A part of a refined step is written when this much has frozen since the last block (or
// as much as had frozen then, so that the first solid below the liquidus shows).
constexpr double kSolidPerBlock = 0.01;
// The phase-boundary search's amount tolerance (moles of atoms; boundary.cpp).
constexpr double kBoundaryAmount = 1e-7;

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

// The enthalpy of the alloy's own liquid at T (J per mole of atoms); NaN without a liquid
// phase. Statuses and site fractions are as before.
double initialLiquidEnthalpy(double T) {
    const ScheilState& sc = scheilState;
    EquilibriumState& st = equilibriumState;
    int liquidPhase = 0;
    for (int p = 1; p <= st.calcPhaseCount; ++p)
        if (named(st.calcPhaseDb[p], "LIQUID") && st.copyOf[p] == 0 && !liquidPhase) liquidPhase = p;
    if (!liquidPhase) return std::numeric_limits<double>::quiet_NaN();
    saveState();
    for (int p = 1; p <= st.calcPhaseCount; ++p)
        if (st.phaseStatus[p] == statusPresent) st.phaseStatus[p] = statusAbsent;
    st.phaseStatus[liquidPhase] = statusPresent;
    double x[maxComponents + 1];
    std::copy(std::begin(sc.initialLiquidComposition), std::end(sc.initialLiquidComposition), x);
    st.temperature = T;
    equilibrateCurrentPhases(x, 2);
    const double H = st.systemEnthalpy;
    restoreState();
    return H;
}

void writeMain(const std::string& text) {
    if (stepFiles.main) tn::FPrintfC(stepFiles.main, "%s", text.c_str());
}

void writeTempRow(double T, double H) {
    if (stepFiles.temp) tn::FPrintfC(stepFiles.temp, "%-7.2f   %-11.3f\n", T, H);
}

double amountAt(int k) { return equilibriumState.phaseAmount[k] * equilibriumState.atomsPerFormula[k]; }

// The block of the solid alone, as the cooling writes it.
void writeSolidBlock(double T, bool latent) {
    ScheilState& sc = scheilState;
    EquilibriumState& st = equilibriumState;
    st.temperature = T;
    std::string block = "\n[START]\n" + tn::FormatC("T$  = %-10.5f\n", T);
    saveState();
    writePhaseEnthalpies(block);
    restoreState();
    block += tn::FormatC("\nHM  = %.10e\n", sc.enthalpyMolarTotal);
    block += tn::FormatC("CpM = %.10e\n", sc.heatCapacityMolarTotal);
    block += tn::FormatC("HW  = %.10e\n", sc.enthalpyMolarTotal / sc.initialMolarMass);
    block += tn::FormatC("CpW = %.10e\n", sc.heatCapacityMolarTotal / sc.initialMolarMass);
    const double HL = latent ? initialLiquidEnthalpy(T) : 0.0;
    if (latent && std::isfinite(HL)) {
        // The latent heat of the whole alloy: its liquid at T less the solid it became.
        block += tn::FormatC("\nLHM  = %.10e\n", HL - sc.enthalpyMolarTotal - sc.enthalpyOffset);
        block += tn::FormatC("LHW  = %.10e\n",
                             (HL - sc.enthalpyMolarTotal - sc.enthalpyOffset) / sc.initialMolarMass);
    }
    block += "[END]\n";
    writeMain(block);
    writeTempRow(T, sc.enthalpyMolarTotal);
}

// The accumulated solid, now the whole alloy, cooled by tempStep down to tempEnd. Liquid
// left below the fraction limit joins the solid first, in a block just below the last point.
void endOfSolidification(double T) {
    const EngineSettings& s = engineSettings;
    ScheilState& sc = scheilState;
    EquilibriumState& st = equilibriumState;
    tn::FPrintfC(stdout, "\nSoldification complete......\n\n");
    std::fflush(stdout);
    sc.solidificationComplete = true;
    const double left = sc.liquidFraction;
    const double solid = 1.0 - sc.liquidFraction;
    if (solid > 0.0)
        for (int ph = 1; ph <= NPD; ++ph) {
            sc.solidAmount[ph] /= solid;
            sc.solidMass[ph] /= solid;
        }
    if (left > 0.0 && T - kInvariantSpread > s.tempEnd) {
        T -= kInvariantSpread;
        writeSolidBlock(T, true);
    }
    for (;;) {
        T += s.tempStep;
        if (T <= s.tempEnd) {
            T = s.tempEnd;
            sc.coolingFinished = true;
        }
        st.temperature = T;
        printTemperatureLine();
        writeSolidBlock(T, false);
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
    b += tn::FormatC("MFL = %.10e\nMFS  = %.10e\n\n", sc.liquidFraction, sc.solidFraction);
    b += tn::FormatC("WFL = %.10e\nWFS  = %.10e\n\n", sc.liquidMassFraction, sc.solidMassFraction);
    for (int k = 1; k <= st.phaseCount; ++k) {
        const int ph = st.phaseIndex[k];
        b += tn::FormatC("MP[%-12s] = %.10e\n", thermoTables.dbPhaseName[ph],
                         named(ph, "LIQUID") ? sc.liquidFraction : sc.solidAmount[ph]);
    }
    b += "\n";
    for (int k = 1; k <= st.phaseCount; ++k) {
        const int ph = st.phaseIndex[k];
        b += tn::FormatC("WP[%-12s] = %.10e\n", thermoTables.dbPhaseName[ph],
                         named(ph, "LIQUID") ? sc.liquidMassFraction : sc.solidMass[ph]);
    }
    for (int k = 1; k <= st.phaseCount; ++k) {
        double x[maxComponents + 1] = {};
        for (int j = 1; j <= st.componentCount; ++j)
            x[j] = st.phaseComposition[j][k];
        b += "\n";
        appendPhaseComposition(b, k, x, "%.10e", 0.0);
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
    sc.heatCapacityMolarTotal = sc.heatCapacityMassTotal = 0.0;
    const double T = st.temperature;
    for (int p = 1; p <= st.calcPhaseCount; ++p) {
        const int ph = st.calcPhaseDb[p];
        const bool liquid = named(ph, "LIQUID");
        // The bookkeeping is by database phase: a second composition set adds to its phase.
        if (st.copyOf[p] != 0) continue;
        if (!liquid && sc.everFormed[ph] <= 0.0) continue;
        double x[maxComponents + 1];
        std::copy_n(liquid ? sc.liquidComposition : sc.solidComposition[ph], maxComponents + 1, x);
        st.phaseStatus[p] = statusPresent;
        equilibrateCurrentPhases(x, 1);
        const double H = st.systemEnthalpy, M = molarMassOf(x);
        // The phase's own heat capacity at its composition: no phase forms or melts in it.
        st.temperature = T - kHeatCapacityStep;
        equilibrateCurrentPhases(x, 1);
        const double cp = (H - st.systemEnthalpy) / kHeatCapacityStep;
        st.temperature = T;
        st.phaseStatus[p] = statusAbsent;
        if (liquid) {
            // Per gram of alloy: the liquid's moles per mole of alloy over the alloy's molar mass.
            if (!sc.solidificationComplete) {
                sc.enthalpyMolarTotal += H * sc.liquidFraction;
                sc.enthalpyMassTotal += H * sc.liquidFraction / sc.initialMolarMass;
                sc.heatCapacityMolarTotal += cp * sc.liquidFraction;
                sc.heatCapacityMassTotal += cp * sc.liquidFraction / sc.initialMolarMass;
            }
        } else {
            sc.enthalpyMolarTotal += H * sc.solidAmount[ph];
            sc.enthalpyMassTotal += H * sc.solidMass[ph] / M;
            sc.heatCapacityMolarTotal += cp * sc.solidAmount[ph];
            sc.heatCapacityMassTotal += cp * sc.solidMass[ph] / M;
        }
        block += tn::FormatC("\nHM[%-12s]  = %.10e\n", thermoTables.dbPhaseName[ph], H);
        block += tn::FormatC("HW[%-12s]  = %.10e\n", thermoTables.dbPhaseName[ph], H / M);
    }
    frozenAmountMode = frozen;
}

namespace {

// One Scheil point at T: the equilibrium of the remaining liquid, the solid it forms added
// to the bookkeeping, composition left as the liquid's. The block is written when `write`,
// or when solidification ends at the point. False when the point failed (its warning given)
// or was handed to a fresh start equilibrium.
bool scheilPoint(double* composition, double temperature, int boundary, bool write, const double* muEntry) {
    const EngineSettings& s = engineSettings;
    ScheilState& sc = scheilState;
    CalculationState& c = calculation;
    EquilibriumState& st = equilibriumState;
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
            return false;
        }
        int liquid = 0;
        gas = false;
        for (int k = 1; k <= st.phaseCount; ++k) {
            if (named(st.phaseIndex[k], "LIQUID")) liquid = k;
            if (named(st.phaseIndex[k], "GAS")) gas = true;
        }
        f = liquid ? amountAt(liquid) : 0.0;
        // A phase boundary is where a phase's amount passes 0: what the search's tolerance
        // leaves of it has not frozen.
        if (boundary && f < 1.0 && 1.0 - f < kBoundaryAmount) f = 1.0;
        if (f < -0.1 || f > 1.02) {
            // The start equilibrium found afresh at this temperature processes the point.
            if (sc.restarting) {
                pointFailed("the Scheil point after a fresh start");
                return false;
            }
            sc.restarting = true;
            restartStartEquilibrium(composition);
            sc.restarting = false;
            return false;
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
            if (a < (boundary ? kBoundaryAmount : 1e-10)) a = 0.0;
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
            if (named(ph, "LIQUID") || st.copyOf[p] != 0) continue;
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

    sc.liquidFraction = std::min(1.0, sc.liquidFraction * std::min(f, 1.0) - pointInterstitial);
    sc.solidFraction = 1.0 - sc.liquidFraction;
    if (sc.solidFraction < 1e-6) sc.solidFraction = 0.0;
    if (sc.solidFraction > 1.0) sc.solidFraction = 1.0;
    if (sc.liquidFraction < s.fractionLimit) c.endFlag = true;
    const bool block =
        sc.liquidFraction - sc.previousLiquidFraction < 1e-6 &&
        (write || c.endFlag ||
         sc.solidFraction - sc.writtenSolidFraction >= std::min(kSolidPerBlock, sc.writtenSolidFraction));
    if (block) sc.writtenSolidFraction = sc.solidFraction;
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
        text += tn::FormatC("\nHM  = %.10e\n", sc.enthalpyMolarTotal);
        text += tn::FormatC("CpM = %.10e\n", sc.heatCapacityMolarTotal);
        text += tn::FormatC("HW  = %.10e\n", sc.enthalpyMassTotal);
        text += tn::FormatC("CpW = %.10e\n", sc.heatCapacityMassTotal);
        writeTempRow(T, sc.enthalpyMolarTotal);
    } else {
        // The latent heat below compares the liquid with the mixture's enthalpy.
        std::string ignored;
        saveState();
        writePhaseEnthalpies(ignored);
        restoreState();
    }
    std::copy(std::begin(sc.liquidComposition) + 1, std::begin(sc.liquidComposition) + st.componentCount + 1,
              composition + 1);
    sc.baseLiquidFraction = sc.liquidFraction;

    // Latent heat: the initial liquid alone at T against the mixture.
    const double HL = initialLiquidEnthalpy(T);
    if (std::isfinite(HL)) {
        if (!sc.latentOffsetSet) {
            sc.enthalpyOffset = HL - sc.enthalpyMolarTotal;
            sc.latentOffsetSet = true;
        }
        sc.latentHeat = (HL - sc.enthalpyMolarTotal) - sc.enthalpyOffset;
        if (sc.latentHeat < 0.0 && !gas) sc.latentHeat = 0.0;
    }
    if (block) {
        text += tn::FormatC("\nLHM  = %.10e\n", sc.latentHeat);
        text += tn::FormatC("LHW  = %.10e\n", sc.latentHeat / sc.initialMolarMass);
        text += "[END]\n";
        writeMain(text);
    }
    if (c.endFlag)
        endOfSolidification(T);
    else
        sc.scheilStepActive = false;
    return true;
}

// The liquid amount (moles of atoms per mole of the remaining liquid) of the equilibrium of
// the remaining liquid at T with the present phases; false when there is none to trust.
bool liquidAmountAt(double* composition, double T, double& f) {
    EquilibriumState& st = equilibriumState;
    st.temperature = T;
    equilibrateCurrentPhases(composition, 2);
    if (!minimiserConverged()) return false;
    f = 0.0;
    for (int k = 1; k <= st.phaseCount; ++k)
        if (named(st.phaseIndex[k], "LIQUID")) f = amountAt(k);
    return f >= 0.0 && f <= 1.0;
}

// The parts of the step from the last point down to T that would freeze too much at once,
// each kept in the bookkeeping (scheil.h); the point at T itself is the caller's.
void refineStep(double* composition, double T, int boundary, const double* muEntry) {
    const EngineSettings& s = engineSettings;
    ScheilState& sc = scheilState;
    CalculationState& c = calculation;
    EquilibriumState& st = equilibriumState;
    // An invariant reaction has no width to part; fast interstitials correct their own steps.
    if (!sc.initialised || sc.restarting || s.fastInterstitial ||
        !(T < sc.previousTemperature - kShortestPart))
        return;
    int phases[NPD + 1], entry[NPD + 1];
    std::copy(st.phaseStatus + 1, st.phaseStatus + st.calcPhaseCount + 1, entry + 1);
    // Up to a phase boundary the liquid freezes with the phases it had: the one that joins
    // there (with no amount yet) takes no part before it.
    for (int p = 1; p <= st.calcPhaseCount; ++p) {
        phases[p] = entry[p];
        if (boundary && st.changeFlag[p] == 1 && phases[p] == statusPresent) phases[p] = statusAbsent;
    }
    std::copy(phases + 1, phases + st.calcPhaseCount + 1, st.phaseStatus + 1);
    // The point itself is taken with the statuses it came with, whatever the parts leave.
    struct Restore {
        const int* from;
        int count;
        ~Restore() { std::copy(from + 1, from + count + 1, equilibriumState.phaseStatus + 1); }
    } restore{entry, st.calcPhaseCount};
    double from = sc.previousTemperature, last = T - from;
    for (;;) {
        double h = std::max(T - from, 2.0 * last);
        for (;;) {
            double f = 0.0;
            if (!liquidAmountAt(composition, from + h, f)) return; // the step stays whole
            const double frozen = sc.liquidFraction * (1.0 - f);
            const bool ends = sc.liquidFraction * f < s.fractionLimit;
            if ((frozen <= kSolidPerStep && !(ends && -h > kEndResolution)) || -h <= kShortestPart) break;
            h /= 2.0;
        }
        if (from + h <= T + kShortestPart / 2.0) return;
        if (!scheilPoint(composition, from + h, 0, false, muEntry) || c.endFlag || sc.coolingFinished) return;
        std::copy(phases + 1, phases + st.calcPhaseCount + 1, st.phaseStatus + 1);
        from += h;
        last = h;
    }
}

} // namespace

int scheilStepResult(double* composition, double temperature, int boundary) {
    ScheilState& sc = scheilState;
    CalculationState& c = calculation;
    EquilibriumState& st = equilibriumState;
    if (sc.coolingFinished) return 0;
    double muEntry[maxComponents + 1] = {};
    for (int j = 1; j <= st.componentCount; ++j)
        muEntry[j] = st.chemicalPotential[j];
    refineStep(composition, temperature, boundary, muEntry);
    // Solidification may have ended inside a part of the step.
    if (sc.coolingFinished || c.endFlag) return 0;
    scheilPoint(composition, temperature, boundary, true, muEntry);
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
    std::vector<std::string> lines;
    std::string line;
    while (readTextLine(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::fclose(in);

    // The blocks, their temperature lines and temperatures.
    struct Block {
        std::size_t first, end, temperatureLine;
        double T;
    };
    std::vector<Block> blocks;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != "[START]")
        ++i;
    const std::size_t head = i;
    while (i < lines.size()) {
        Block b{i, i + 1, 0, std::numeric_limits<double>::quiet_NaN()};
        while (b.end < lines.size() && lines[b.end] != "[START]")
            ++b.end;
        for (std::size_t k = b.first; k < b.end && b.temperatureLine == 0; ++k)
            if (lines[k].rfind("T", 0) == 0 && lines[k].find('=') != std::string::npos) {
                b.temperatureLine = k;
                double T = 0.0;
                if (parseRealPrefix(std::string_view(lines[k]).substr(lines[k].find('=') + 1), T)) b.T = T;
            }
        blocks.push_back(b);
        i = b.end;
    }
    // Blocks at one temperature (the points of an invariant reaction): the first keeps it,
    // each later one lies kInvariantSpread below the one before, or closer when the next
    // block lies nearer than that. A block whose temperature does not read is passed over.
    std::vector<std::size_t> timed;
    for (std::size_t k = 0; k < blocks.size(); ++k)
        if (std::isfinite(blocks[k].T)) timed.push_back(k);
    for (std::size_t k = 0; k < timed.size();) {
        const double top = blocks[timed[k]].T;
        std::size_t last = k;
        while (last + 1 < timed.size() && !(blocks[timed[last + 1]].T < top - 1e-9))
            ++last;
        if (last > k) {
            double spread = kInvariantSpread;
            if (last + 1 < timed.size())
                spread = std::min(spread, (top - blocks[timed[last + 1]].T) / double(last - k + 2));
            double previous = top;
            for (std::size_t m = k + 1; m <= last; ++m) {
                Block& b = blocks[timed[m]];
                // Below the one before as written: where the spread is under the number's
                // resolution, the next number below it; all digits where twelve would move
                // it by a tenth of the spread.
                double T = top - spread * double(m - k);
                if (!(T < previous)) T = std::nextafter(previous, -HUGE_VAL);
                std::string text = tn::FormatC(" %.12g", T);
                double written = 0.0;
                if (!parseRealPrefix(text, written) || !(written < previous) ||
                    std::fabs(written - T) > 0.1 * spread) {
                    text = tn::FormatC(" %.17g", T);
                    written = T;
                }
                b.T = previous = written;
                std::string& l = lines[b.temperatureLine];
                l = l.substr(0, l.find('=') + 1) + text;
            }
        }
        k = last + 1;
    }

    std::string text;
    for (std::size_t k = 0; k < head; ++k)
        text += lines[k] + "\n";
    for (const Block& b : blocks) {
        bool hasCp = false;
        for (std::size_t k = b.first; k < b.end; ++k)
            hasCp = hasCp || lines[k].rfind("CpM", 0) == 0 || lines[k].rfind("CpW", 0) == 0;
        for (std::size_t k = b.first; k < b.end; ++k) {
            text += lines[k] + "\n";
            if (hasCp) continue;
            if (lines[k].rfind("HM ", 0) == 0) text += "CpM = -1\n";
            if (lines[k].rfind("HW ", 0) == 0) text += "CpW = -1\n";
        }
    }

    std::string error;
    if (!tn::WriteFileAtomic(target, text.data(), text.size(), &error)) {
        std::fprintf(stderr, "Couldn't write %s: %s\n", target.c_str(), error.c_str());
        std::fflush(nullptr);
        std::exit(1);
    }
    return 0;
}

} // namespace tn::thermo
