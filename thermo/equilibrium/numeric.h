// Numeric guards of the minimiser and its callers, the reset of the database tables before
// a load, and the integer power every kernel uses.
#pragma once

namespace tn::thermo {

// Set by initThermoTables; the minimiser, the kernels and the listings read them.
struct NumericGuards {
    double minSiteFraction = 1e-72;   // smallest divisor, floor of a squared term
    double largeCurvature = 1e72;     // ceiling of a squared term
    double siteFractionFloor = 1e-72; // no logarithm in the ideal entropy below it
    double guardSmall = 1e-36;        // smallest factor of a product or quotient
    double guardLarge = 1e36;         // largest factor of a product or quotient
    double presenceThreshold = 1e-25; // ten times it is the smallest composition written
    double majorShare = 0.99;         // share of the major constituents in a start point
    double startSumTolerance = 1e-6;  // tolerance of the start-point sum
};
extern NumericGuards numericGuards;

struct ThermoTables;

// Sets the guards and clears what the previous load filled in the tables (its coefficient
// lines, sublattices, phases, elements and stability ranges): the module's ThermoTables
// unless others are given. Returns 0.
int initThermoTables();
int initThermoTables(ThermoTables& tables);

// x to the integer power n by repeated squaring; 1 for n = 0; for n < 0 the power of 1/x,
// and 1 when x is 0.
double powInt(double x, int n);

} // namespace tn::thermo
