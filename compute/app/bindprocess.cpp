#include "compute/app/bindviews.h"

#include "compute/input/inputstate.h"

namespace tn::compute {

void BindProcessViews(InputState&) {}

void InstallProcessCalls() {}

}  // namespace tn::compute
