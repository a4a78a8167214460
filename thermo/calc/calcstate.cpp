#include "thermo/calc/calcstate.h"

#include "thermo/api/settings.h"
#include "thermo/db/elements.h"
#include "thermo/equilibrium/eqcalc.h"

#include "platform/base/numfmt.h"

#include <string>

namespace tn::thermo {

CalculationState calculation;
StepFiles stepFiles;

const char* const* elementSymbols() {
    static const char* symbols[maxElements + 2];
    for (int i = 1; i <= maxElements; ++i)
        symbols[i] = engineSettings.elementNames[i];
    return symbols;
}

double molarMassOf(const double* composition, double* weight) {
    const int count = engineSettings.elementCount;
    double atomic[maxComponents + 1] = {}, out[maxComponents + 1] = {};
    for (int i = 1; i <= count; ++i)
        atomic[i] = composition[i];
    convert_at_wt(atomic, out, elementSymbols(), count, 0);
    if (weight)
        for (int i = 1; i <= count; ++i)
            weight[i] = out[i];
    return meanMolarMass;
}

void warn(const char* text) { logBoth((std::string("Warning: ") + text + "\n").c_str()); }

void warnSkipped(const char* text) {
    warn(text);
    ++calculation.skippedPoints;
}

} // namespace tn::thermo
