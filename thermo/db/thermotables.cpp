#include "thermo/db/thermotables.h"

namespace tn::thermo {

ThermoTables thermoTables;

} // namespace tn::thermo
