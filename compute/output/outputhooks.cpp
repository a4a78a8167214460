#include "compute/output/outputhooks.h"

#include "compute/init/inithooks.h"
#include "compute/output/frames.h"
#include "compute/output/outputstate.h"

namespace tn::compute {

void InstallOutputHooks() {
    InitSteps.CheckDiskSpaceForProgressResult = [](int) {
        if (!CheckDiskSpaceForProgressResult())
            throw OutputStopped("The run was stopped at the disk-space check.");
    };
    InitSteps.PrintTQRVer010002 = [](int force) { PrintTQRVer010002(force); };
}

} // namespace tn::compute
