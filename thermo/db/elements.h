// Atomic masses and the conversion of compositions between mole and weight fractions.
//
// Two tables, kept as they have always been: convert_at_wt's table keyed by the chemical
// symbol ("Fe"), and atomicMassBySymbol keyed by the upper-case symbol ("FE"), which the
// property job reads. They differ in three masses (O, Ti, Ge); see elements.cpp.
#pragma once

#include <map>
#include <string>

namespace tn::thermo {

// Mean molar mass (g/mol) of the last mole-to-weight conversion.
extern double meanMolarMass;
// Upper-case symbol to atomic mass in g/mol, filled by buildAtomicMassTable.
extern std::map<std::string, double> atomicMassBySymbol;

// Empties atomicMassBySymbol and inserts the 103 elements H to Lr.
void buildAtomicMassTable();

// The atomic mass of a symbol in convert_at_wt's table (exact, case-sensitive), or 0.
double convertTableMass(const char* symbol);

// Direction 0: atomic (mole fractions) to weight, leaving meanMolarMass; 1: weight to
// atomic; any other value only checks the symbols. Arrays and symbols are 1-based, entries
// 1 to count; the outputs are normalised to sum to 1 and the input is not changed. False
// with *unknown set to the first symbol that is not in the table (nothing written).
bool convertAtWt(double* atomic, double* weight, const char* const* symbols, int count, int direction,
                 const char** unknown);

// The engine's entry: as convertAtWt, and an unknown symbol prints "Element not found in
// convert_at_wt" and ends the process with exit code 1. Returns 0.
int convert_at_wt(double* atomic, double* weight, const char* const* symbols, int count, int direction);

} // namespace tn::thermo
