// The start equilibrium: every primary phase is tried alone and the one of the lowest Gibbs
// energy starts; then passes alternate adding the phase of the largest driving force and
// re-equilibrating while dropping phases of non-positive amount, until the set settles
// (with a start-point reset once, a cycling guard after 40 passes, and an end after 80 passes
// whatever the counts do, so that counts that alternate cannot keep it going). Enthalpy, heat
// capacity and partial enthalpies come from a 0.1 K difference; the block is listed, or
// for a Scheil run handed to the Scheil bookkeeping.
#pragma once

namespace tn::thermo {

// At the current temperature and the composition (mole fractions). Sets cyclingFlag when
// the phase set does not settle. Returns 0.
int findLowestGibbsPhase(double* composition);

// Passes of the start equilibrium after which it ends as cycling, however its counts move.
constexpr int startEquilibriumPassLimit = 80;

// One pass: the phase of the largest driving force added, then the set re-equilibrated with
// phases of non-positive amount dropped (addedCount, removedCount). Tests put their own.
extern void (*startEquilibriumPass)(double* composition);

// HM and the chemical potentials at T - 0.1 K and T: the heat capacity and the partial
// enthalpies of the present phases, left at T. False when either equilibrium failed.
bool temperatureDifferences(double* composition);

} // namespace tn::thermo
