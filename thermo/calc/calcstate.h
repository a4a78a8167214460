// The working state of one calculation (module-wide beside the minimiser's EquilibriumState):
// the compositions, the point count, the flags by which the start equilibrium, the boundary
// search, the bisection and the Scheil bookkeeping end or steer the stepping, and the open
// step files.
//
// Positions are values of the stepping coordinate u (temperature = tempStart + u tempStep),
// not temperatures. Compositions are mole fractions of the calculation's elements, 1-based.
#pragma once

#include "thermo/db/thermotables.h"
#include "thermo/equilibrium/state.h"

#include <cstdint>
#include <cstdio>

namespace tn::thermo {

struct CalculationState {
    // Set by the equilibrium set-up: per selected phase its database phase and primary mark.
    int32_t phaseEntry[NPD + 1];
    uint8_t phasePrimary[NPD + 1];

    double startComposition[maxComponents + 1];
    double workComposition[maxComponents + 1];
    double compositionIncrement[maxComponents + 1];
    int32_t pointCount;
    bool endPointAdded;
    double endPointTemperature;
    double startMolarMass;

    int32_t oldStatus[NPD + 1]; // the statuses at the previous step position
    bool endFlag;               // the calculation is over
    bool cyclingFlag;           // the start equilibrium's phase set did not settle
    bool duplicateBoundary;     // the last boundary was one already reported
    bool bisectionHandled;      // the split of a multi-change step failed and was adopted
    bool boundarySearchActive;  // a boundary search runs (no clamping at tempEnd)
    bool tooManyPhases;         // the flagged phases outnumber the components
    bool usedDrivingForce;      // the last boundary came from the driving-force method
    double stepPosition;        // the position of the end of the current step
    double lastBoundary;
    int32_t lastBoundaryPhase;
    double lastBoundaryTemperature;
    int32_t skippedPoints; // points and blocks left out of the results (warnSkipped)
};
extern CalculationState calculation;

// The open step files of the calculation (null when closed). drift is temp/dg.out (or, for
// calculation types 6 and 7, phase_bound.out).
struct StepFiles {
    std::FILE* log;        // fort.11
    std::FILE* temp;       // temp.out
    std::FILE* main;       // summary.out or pre_scheil.out
    std::FILE* phaseBound; // phase_bound.out
    std::FILE* drift;      // temp/dg.out
};
extern StepFiles stepFiles;

// The start equilibrium, found afresh by a Scheil point whose liquid fraction ran away (the
// start equilibrium itself hands its point to the Scheil bookkeeping): findLowestGibbsPhase.
extern int (*restartStartEquilibrium)(double* composition);

// The element symbols of the settings as the composition converter takes them, 1-based.
const char* const* elementSymbols();

// The alloy's mean molar mass at a composition (mole fractions), with its weight fractions
// into weight when given.
double molarMassOf(const double* composition, double* weight = nullptr);

// "Warning: ..." on standard output and in fort.11.
void warn(const char* text);

// The warning of a point or block left out of the results, counted in skippedPoints: a
// calculation that leaves any out has not given the results it was asked for.
void warnSkipped(const char* text);

} // namespace tn::thermo
