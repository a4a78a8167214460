#include "compute/app/bindviews.h"

#include "compute/input/inputstate.h"

namespace tn::compute {

void BindOutputViews(InputState&) {}

void InstallOutputCalls() {}

}  // namespace tn::compute
