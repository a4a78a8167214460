// The step result files of a calculation, all under resultPath, created (truncated) when the
// calculation starts and closed when it ends:
//
//   fort.11          every type       the minimiser's log
//   temp.out         every type       one row per Scheil point (empty otherwise)
//   summary.out      types but 3      header, then one block per equilibrium
//   pre_scheil.out   type 3           header, then one block per Scheil point
//   phase_bound.out  types 1 2 3 11   the boundaries found
//   phase_bound.out  types 6 7        opened as the driving-force file
//
// Each file opened is announced as "-->" path "<--". A file that cannot be created ends the
// process with exit status 1 and "Couldn't create <path>" on standard error.
//
// The header of the main file, for 7 wt% Si and 0.3 wt% Mg in aluminium:
//   #I HEADER = Al-7.0Si-0.3Mg wt(%)
//   #I STEP TYPE = SCHEIL-GULLIVER
//
//   [Sublattice information - start]
//   LIQUID      : 1:   1.0000
//   [Sublattice information - end]
//
//   [Alloy composition - BEGIN]
//   X[Al] =  9.221e-01   (mole fractions, then an empty line and W[..], the weight fractions)
//   [Alloy composition - END]
#pragma once

namespace tn::thermo {

// mode 'O' opens the files of the calculation type, 'C' closes every open one. Returns 0.
int manageStepFiles(char mode, int calcType);

// Writes the header of the main step file (after the calculation phases are set up).
void writeStepFileHeader();

} // namespace tn::thermo
