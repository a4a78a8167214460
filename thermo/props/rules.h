// The phase property rules: for each property code one value per phase and one for the
// alloy at the current temperature. Per temperature the job calls resetPropertyState,
// computeMolarVolumes(T), then evaluatePhaseProperty once per code. Results are n + 1
// values: the phases 0 .. n - 1 and the alloy at n; noValueMarker marks a missing value.
//
//   code   phase value                          alloy value
//   MV     molar volume per site (m^3/mol)      mole-weighted over phases with a volume
//   D      weight per site / (MV x 10^6) g/cm3  volume-fraction average
//   TE     dMV/dT / (3 V0)                      volume-fraction average
//   PR, HP, FS, TC, YM, V0, A, Q  evaluated     volume-fraction average; YM by elasticMix44,
//                                               TC by conductivityMix44 (cast iron: own models)
//   SM     E / (2 (1 + nu))                     the same from the alloy's E and nu
//   BM     E / (3 (1 - 2 nu)), 0 at nu = 0.5,   the solids' modulus mixed with the liquid's
//          the liquid's own keys
//   VISC   A exp(Q / (R T)), R = 8.3143          the liquid and the family's solid phases
//                                               combined with exponents 4
//   other  all missing
//
// Poisson's ratios and Young's moduli are computed once per temperature by the first code
// that needs them, so the order of the codes does not change any value.
#pragma once

#include <string_view>
#include <vector>

namespace tn::thermo {

void resetPropertyState();
void computeMolarVolumes(double T);
// Normalised mole fractions (type 2) or volume fractions (other types; 1 and 3 count only
// phases with a molar volume) of the phases whose value is not missing.
std::vector<double> normalisedFractions(const std::vector<double>& values, int type);
std::vector<double> evaluatePhaseProperty(std::string_view code, double grainSize, double T);

} // namespace tn::thermo
