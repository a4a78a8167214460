// The pieces every Gibbs-energy term is made of, shared by the Newton system, the partner
// corrections and the phase enthalpy and entropy, so that the three evaluate one model:
//
//   temperature part   a coefficient line's excess coefficients, or an end member's stability
//                      range, against one row of the temperature basis (row 1 the Gibbs
//                      energy, 2 the enthalpy, 3 minus the entropy)
//   composition part   the product of the composition factors of the line's runs of
//                      consecutive entries on one sublattice, with its first and second
//                      derivatives by every entry
#pragma once

#include "thermo/equilibrium/kernels.h"

namespace tn::thermo {

// A term names at most 15 constituents (the pairs of a parameter line; an end member's
// positions 2 to 30 hold one per sublattice).
constexpr int maxTermEntries = 29;

// The temperature basis of the last minimisation (or mode-10 call), at its temperature.
extern TemperatureBasis temperatureBasis;

// Constituents of a database phase over all its sublattices: its width in the packed vector.
int phaseConstituentTotal(int dbPhase);

// Sum over the excess terms of line m's coefficients times row[t].
double excessValue(int m, const double* row);
// Sum over the stability terms of range r's coefficients times row[t].
double rangeValue(int r, const double* row);
// The range of an end member whose rangeCount ranges start at firstRange that covers T: the
// first below the first range's lower limit, the last above upperTemperature, else the first
// range that is the last or whose successor's lower limit is at or above T.
int endMemberRange(int firstRange, int rangeCount, double T);

struct TermProduct {
    double P;
    double dP[maxTermEntries + 1];
    double d2P[maxTermEntries + 1][maxTermEntries + 1];
};

// Entries 1..n with values y, integers o and the sublattice each lies on: the product of the
// composition factors of the runs of consecutive entries on one sublattice, and with
// derivatives its first and second derivatives by each entry. A run of more than four
// entries has the factor 0.
void groupedProduct(const double* y, const int* o, const int* sublattice, int n, bool derivatives, TermProduct& out);

} // namespace tn::thermo
