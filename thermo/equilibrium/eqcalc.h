// eqcalc: the equilibrium of a given phase list at a fixed temperature and composition, by
// Newton-Raphson iteration on the first-order conditions of the Lagrangian (site fractions,
// multipliers, chemical potentials and phase amounts solved together; assembly.h). It never
// changes the phase list: adding and dropping phases is its callers' business (phaseset.h).
//
// Modes (equilibriumMode): 1 equilibrium; 4 one phase at fixed potentials, the unknown
// drivingForce its distance below the tangent plane; 10 numbering and temperature basis only.
//
// The count the callers are handed (the engine's codes, kept as they are):
//
//   count        meaning
//   2 .. 198     converged after that many iterations (the first never converges)
//   1 .. 198     also: stopped after more than 200 halvings in the call
//   199          iteration limit
//   n + 961      converged after n iterations, but a component lies in no listed phase
//   n + 2000 h   the step vanished while being halved (h halvings in iteration n)
//   +200         added to a converged count when the last listed phase has no parameter
//                lines in a table without stability ranges
//   caller's     the set-up was refused ("izup(2,NDM)", "neq ... != nuknwn", dimensions)
//   1            the complete pass: one phase with one present component
//
// Because the counts overlap, what happened is kept in EquilibriumState::outcome, with the
// last solve's singular count and sparse status; every outcome but "converged" is written to
// fort.11 (minimiserLog) and means the state holds no equilibrium.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tn::thermo {

// The engine's log file fort.11 while a calculation runs; null outside one.
extern std::FILE* minimiserLog;

// Iteration controls of the last call.
struct IterationControl {
    double stepNorm = 9.0;
    int halvingCount = 1;
    int totalHalvings = 0;
};
extern IterationControl iterationControl;

// bulk[1 .. componentCount], mole fractions. count may be null in mode 10. Returns 0.
int eqcalc(int32_t* count, const double* bulk);

// True when the last eqcalc left an equilibrium.
bool minimiserConverged();

// Writes text to standard output and to fort.11.
void logBoth(const char* text);

} // namespace tn::thermo
