#include "compute/app/bindviews.h"

#include "compute/input/inputstate.h"

namespace tn::compute {

void BindFlowViews(InputState&) {}

void InstallFlowCalls() {}

}  // namespace tn::compute
