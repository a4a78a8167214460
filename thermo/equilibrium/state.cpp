#include "thermo/equilibrium/state.h"

namespace tn::thermo {

EquilibriumState equilibriumState;

} // namespace tn::thermo
