// The equilibrium listings: one block from "[START]" to "[END]" per accepted equilibrium in
// the main step file, and the frozen cooling of calculation type 11 below tempEnd.
//
//   [START]
//   T   = 1100.00000          ("T*  =" at a phase boundary; X[..] and W[..] of the alloy
//   P   = 0.000                before it for calculation types 2 and 4)
//
//   GM, HM, SM, CpM  per mole of atoms (CpM -1 at a boundary)
//   GW, HW, SW, CpW  per gram
//   mu[..], partial_h[..]  per component
//   MP[..], WP[..]   moles of atoms and mass fraction per listed phase
//   per phase: G H S (and per gram), then its Y[phase:constituent:sublattice], X and W lines
//   [END]
//
// A block whose phase amounts miss one mole of atoms by 0.005 or more is not written (with a
// warning), except where type 11 ends at tempEnd.
#pragma once

#include <string>

namespace tn::thermo {

// Writes the block of the current equilibrium at the composition; boundary gives the "T*"
// form. For type 11 at tempEnd, the frozen cooling follows. Returns 0.
int writeEquilibriumBlock(double* composition, bool boundary);

// Frozen cooling from tempEnd: the phases and their compositions stay as they are and the
// temperature falls by tempStep to 298.15 K. amounts[k] are the listed phases' moles of
// atoms, compositions[j][k] their mole fractions. Sets endFlag at the end. Returns 0.
int writeFrozenCooling(double* composition, const double* amounts, const double (*compositions)[32]);

// The Y lines of list phase k's non-zero site fractions, then after an empty line the X lines
// of its mole fractions x[1..] and after another the W lines of its weight fractions, each
// value in the given printf format; values below cut count as 0. Returns the phase's molar
// mass.
double appendPhaseComposition(std::string& out, int k, const double* x, const char* format, double cut);

// Display temperature of T (K) in the unit 'K', 'C' or 'F'; 0 for another unit.
double toDisplayTemperature(double T, char unit);

// "T(<unit>) = %-7.2f\n" of the current temperature on standard output, flushed.
void printTemperatureLine();

} // namespace tn::thermo
