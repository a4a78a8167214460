// Scheil-Gulliver solidification (calculation type 3): every accepted point is an equilibrium
// of the remaining liquid only. The solid formed at a point keeps its composition from then
// on; the next point starts from the liquid left over. Per point one block goes to
// pre_scheil.out and one row ("T   HM") to temp.out; when the liquid fraction falls below
// fractionLimit the accumulated solid, now the whole alloy, is cooled by tempStep to tempEnd
// in "T$" blocks. runScheil then writes scheil.out with the apparent heat capacities.
//
// Block of a point (numbers in kelvin, J per mole of atoms and J per gram):
//   [START]
//   T   = 900.00000          ("T*  =" at a phase boundary)
//   mu_liquid[Al] = ...      the potentials of the point's equilibrium
//   MFL, MFS, WFL, WFS       liquid and solid fractions, by moles and by mass
//   MP[..], WP[..]           per present phase: the accumulated solid (the liquid: MFL/WFL)
//   Y[..], X[..], W[..]      per present phase, its state at the point
//   HM[..], HW[..]           per phase formed so far, its enthalpy at its accumulated
//                            composition
//   HM, HW                   the mixture's enthalpy
//   LHM, LHW                 the latent heat released since the first point
//   [END]
#pragma once

#include "thermo/db/thermotables.h"
#include "thermo/equilibrium/state.h"

#include <string>

namespace tn::thermo {

struct ScheilState {
    bool initialised;
    double liquidFraction, solidFraction;         // MFL, MFS
    double liquidMassFraction, solidMassFraction; // WFL, WFS
    double initialMolarMass;
    double baseLiquidFraction;     // the liquid the new solid of a point is counted per mole of
    double previousLiquidFraction; // for the block test
    double solidAmount[NPD + 1];   // per database phase, moles of atoms per mole of alloy (MP)
    double solidMass[NPD + 1];     // mass fraction (WP)
    double solidComposition[NPD + 1][maxComponents + 1];
    double everFormed[NPD + 1];
    double savedAmount[NPD + 1];
    double savedComposition[NPD + 1][maxComponents + 1];
    double previousSolidTotal, previousTemperature;
    double interstitialRise[NPD + 1], interstitialGain[NPD + 1]; // per calculation phase
    double initialLiquidComposition[maxComponents + 1];
    double liquidComposition[maxComponents + 1];
    double enthalpyOffset, latentHeat;
    bool latentOffsetSet;
    double enthalpyMolarTotal, enthalpyMassTotal;
    int pointCounter;
    bool solidificationComplete, coolingFinished;
    bool scheilStepActive;
    bool restarting; // a start equilibrium runs from inside a point
};
extern ScheilState scheilState;

// Starts the bookkeeping afresh (at the start of each Scheil calculation).
void resetScheilState();

// The point's equilibrium at temperature (kelvin); boundary 1 for a phase-boundary point.
// composition is the working composition: on return the liquid's, the start of the next
// point. Returns 0.
int scheilStepResult(double* composition, double temperature, int boundary);

// The per-phase enthalpy lines of every phase formed so far (and the liquid), adding to
// the mixture's enthalpyMolarTotal and enthalpyMassTotal. Statuses are left all absent.
void writePhaseEnthalpies(std::string& block);

// pre_scheil.out to scheil.out with "CpM = " after every "HM " line and "CpW = " after
// every "HW " line: dH/dT against the previous regular point (-1 where undefined). A missing
// pre_scheil.out ends the process with exit status 2; a scheil.out that cannot be created,
// with 1. Returns 0.
int runScheil();

} // namespace tn::thermo
