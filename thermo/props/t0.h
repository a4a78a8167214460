// T0, critical driving force and stacking-fault energy (calculation types 6, 7 and 8): the
// molar Gibbs energies of the first two selected phases, each alone at the alloy's
// composition, compared instead of an equilibrium.
//
//   type 6  T0 (G1 = G2) by a secant search from 473.15 K, then dG = G1 - G2 listed from
//           tempStart down to tempEnd, the T0 point in its place
//   type 8  the same with dG - (a + b T), a and b from inits/ms_factor.in (working folder)
//   type 7  per point of the stepping: SFE = 2 (10 - 0.032 dG)
//
// Console lines and temp/dg.out (in the result folder) as the client shows them; per-mass
// columns divide by the alloy's mean molar mass. The search gives up, as at its lower
// bound, after 1000 steps or on a step that is not a number (a zero slope). Types 6 and 8
// need a negative tempStep: the listing runs downward.
#pragma once

namespace tn::thermo {

// Returns 0; 1 when temp/dg.out cannot be written or tempStep is not negative (types 6, 8).
int calcT0AndDrivingForce(double* composition);

} // namespace tn::thermo
