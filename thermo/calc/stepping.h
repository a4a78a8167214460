// The calculation dispatcher and the stepping: the calculation type (EngineSettings::calcType)
// selects what runs after the start equilibrium.
//
//   type   what                                   main file
//   0, 5   the start equilibrium only             summary.out
//   1, 11  temperature stepping (11: the last     summary.out, phase_bound.out
//          point clamped to tempEnd, then frozen
//          cooling to 298.15 K)
//   2      composition stepping                   summary.out, phase_bound.out
//   3      Scheil-Gulliver solidification         pre_scheil.out, phase_bound.out, temp.out,
//                                                 then scheil.out
//   4      the rows of the composition table      summary.out
//   6-8    T0, driving force, stacking-fault      through t0Calculation
//          energy
//
// Stepping walks u = 1 .. N - 1 (point 0 is the start equilibrium); at each point it
// corrects the phase set, and with the boundary search on locates each single phase change
// between the points (boundary.h), splitting a step with several changes; every accepted
// point is listed (listing.h) or handed to the Scheil bookkeeping (scheil.h).
//
// A point whose equilibrium fails (EquilibriumState::outcome) is skipped with a warning on
// standard output and in fort.11; so is a point whose single-change boundary loop runs 50
// passes, and (with the boundary search off) one whose phase set still changes after 21.
#pragma once

namespace tn::thermo {

// Runs the calculation of the settings. Returns 0; 1 when the settings are refused (a
// non-negative tempStep for types 3 and 11) or the calculation of types 6 to 8 is missing.
int dispatchCalculation();

// The T0, driving-force and stacking-fault-energy calculation of types 6, 7 and 8, with the
// start composition; 0 on success. Until it is built it says so and fails.
extern int (*t0Calculation)(double* composition);

// Opens the step files, sets the point count, the start composition (mole fractions) and
// its molar mass, the calculation phases with their constitution and start points, and
// writes the header.
void startCalculation();

int stepTemperature();
int stepComposition();

// The processor clock in whole seconds.
float cpuSeconds();

} // namespace tn::thermo
