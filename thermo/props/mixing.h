// Mixing models: one value for the alloy from the values of its phases. The phases are
// folded in one at a time from the smallest value upwards; with the running fraction e and
// the next phase's fraction f, c1 = e/(e+f), c2 = f/(e+f), C = c1^a, E = c2^b, F = 1 - C - E
// weigh the running result, the new phase and an interaction term (a self-consistent shear
// term for the moduli, a series term for conductivity). a = b = 1 is the linear average.
//
// Cast iron mixes its matrix (ferrite, austenite, cementite, liquid) with a = b = 2, then the
// matrix with graphite by the exponents of the graphite type, from inits/ci_types.ini:
//   [Spheroidal-YM] = 4-4      (key: graphite type + "-YM" or "-TC"; value: a-b)
//
// All arrays are indexed by the property job's phase number; a missing value is noValueMarker.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tn::thermo {

extern std::map<std::string, std::string> castIronTypeTable;
extern int youngExponents[2];        // a, b; 4, 4 when the library loads
extern int conductivityExponents[2];

// Reads dataPath + "inits/ci_types.ini"; a file that cannot be opened prints "Couldn't open
// <path>" on standard error and leaves the table empty.
void readCastIronTypes();
// Sets the exponents from the table value of key ("a-b"; "a" alone gives a, a). A key
// that the table lacks keeps the exponents as they are.
void setExponentsFromTable(const std::string& key, int exponents[2]);

double elasticMix(const double* fractions, const double* moduli, const double* poisson, int count, int a, int b);
// With the Poisson's ratios of propertyJobState.savedPoisson and a = b = 4.
double elasticMix44(const double* fractions, const double* moduli, int count);
double conductivityMix(const double* fractions, const double* values, int count, int a, int b);
// Over all phases of the job with a = b = 4.
double conductivityMix44(const double* fractions, const double* values);
double bulkModulusWithLiquid(const double* volumeFractions, const double* young, double liquidBulk);

double castIronConductivity(int a, int b);
// code: "PR", "YM", "BM" or "SM".
double castIronElastic(int a, int b, const char* code);

} // namespace tn::thermo
