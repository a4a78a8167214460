// Enthalpy and entropy of every listed phase and of the alloy, from the site fractions the
// minimiser left, with the same Gibbs-energy model as its Newton system (rows 2 and 3 of
// the temperature basis in place of row 1), so that G = H - T S of a phase is the Gibbs
// energy the minimiser minimised:
//
//   phaseEnthalpy[p], phaseEntropy[p]   per mole of formula units of list phase p
//   systemEnthalpy (HM), systemEntropy  per mole of atoms: sum of the phases' values times
//   (SM)                                their amounts (formula units)
#pragma once

namespace tn::thermo {

// Set during frozen cooling and the Scheil bookkeeping: a listed phase whose amount is
// exactly 0 counts as one mole of atoms (amount 1 / atomsPerFormula).
extern bool frozenAmountMode;

// Writes the fields above for the phases of the last minimisation at its temperature. mode
// is always 2. A single phase of one constituent on one sublattice (outside HSER tables)
// gives HM and SM per mole of atoms of that phase, whatever its amount. Returns 0.
int evaluatePhaseProperties(int mode);

} // namespace tn::thermo
