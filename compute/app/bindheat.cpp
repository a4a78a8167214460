#include "compute/app/bindviews.h"

#include "compute/input/inputstate.h"

namespace tn::compute {

void BindHeatModel(InputState&) {}

void InstallHeatCalls() {}

}  // namespace tn::compute
