// Phase boundaries between two stepping positions.
//
// searchPhaseBoundary finds where the amount of the phase that appeared or disappeared passes
// through 0 (secant, at most 10 steps, amounts within (-2, 2)); failing that, where its
// driving force does (secant, at most 30 steps, each step at most a third of half the
// interval). An accepted boundary is printed ("T(C) = 1412.37 (BCC_A2 added)"), written to
// phase_bound.out ("T_ph_bound[ +BCC_A2       ] = 1685.52000  ") and listed in its "T*" form
// (or handed to the Scheil bookkeeping). A search that does not converge, or meets a zero
// secant denominator, reports nothing: it warns and leaves the change to the step point. A
// boundary within a tenth of a step of the last one of the same phase is not reported again.
//
// resolvePhaseChanges splits a step in which several phases changed by halving, until each
// trial differs from the last resolved phase set by one phase, whose boundary is then
// searched; after ten trials without one it adopts all changes at the step point and sets
// bisectionHandled.
#pragma once

namespace tn::thermo {

// uLow, uHigh: the previous and the current step position; phase: the calculation phase
// whose presence changed. Returns 0.
int searchPhaseBoundary(double uLow, double uHigh, int phase);

// uFrom, uTo: the step's start and end (uTo may be below uFrom). Returns 0.
int resolvePhaseChanges(double uFrom, double uTo);

} // namespace tn::thermo
