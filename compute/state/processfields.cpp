#include "compute/state/processfields.h"

#include "compute/state/runfault.h"

#include <string>

namespace tn::compute {

ProcessStepState Proc;
ProcessHooks Hooks;

void MissingHook(const char* name) {
    throw RunFault(std::string(name) + " is not available in this build.");
}

} // namespace tn::compute
