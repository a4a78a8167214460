#include "compute/app/bindoutput.h"

#include "compute/flow/flowfields.h"

namespace tn::compute {

void RestorePressureIterationTotal(long long total) {
    PressureIter.IterationTotal = total;
}

} // namespace tn::compute
