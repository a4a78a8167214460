// The value of one property of one phase at one temperature: every PAR key of the property
// and the phase contributes its function times the product of its constituents' site
// fractions, with a Redlich-Kister factor (y_previous - y)^order for each further species of
// a sublattice. Site fractions come from propertyJobState.siteFractions ("LABEL-n-SPECIES"
// for sublattices 1 to 5, the species alone beyond); a missing one counts as 0.
//
//   code  keys                quantity
//   BM    BULK_MODULUS        bulk modulus
//   YM    YOUNGS_MODULUS      Young's modulus
//   TC    TH_COND             thermal conductivity
//   FS    F_S                 flow stress
//   MV    M_V                 molar volume, per occupied site (divided by the occupancy)
//   DMV   M_V                 d(molar volume)/dT from the T, T^2, T^3 terms
//   V0    M_V                 the constant term (plus 273.15 c4 for GAS)
//   PR    POISSONS_RATIO      Poisson's ratio
//   HP    H_P_K               Hall-Petch constant
//   A, Q  A, Q                viscosity prefactor and activation energy, per end-member sum
//   ST    SURFACE_TENSION     surface tension
//   other (every key)
#pragma once

#include <string_view>

namespace tn::thermo {

struct PropertyStore;

// noValueMarker when the store has no key of the property for the phase. For A and Q a
// phase whose end members all have zero site fractions has no value either.
double evaluateProperty(std::string_view code, std::string_view phaseName, std::string_view label, double T);
double evaluateProperty(const PropertyStore& store, std::string_view code, std::string_view phaseName,
                        std::string_view label, double T);

// The key prefix of a property code ("" for a code outside the table).
std::string_view propertyKeyPrefix(std::string_view code);

} // namespace tn::thermo
