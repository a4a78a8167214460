#include "compute/app/demoproject_test.h"

#include "compute/app/runloops.h"
#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/output/packjobs.h"
#include "compute/state/fieldstore.h"

namespace tn::compute::test {

void StandInHeatCallees() {
    RunCalls.SetIniProperties = [] {
        const InputState& in = RunInput();
        for (int32_t n = 1; n <= FieldSizes.NGRID; ++n) {
            const int e = in.Mesh.EntityOfNode[std::size_t(n)];
            const PropertyTable& d = in.Materials.Entities[std::size_t(e)].Density;
            const PropertyTable& v = in.Materials.Entities[std::size_t(e)].Viscosity;
            Density[n] = d.count >= 1 ? d.y[1] : 1e-3f;
            const int32_t c = FlowCells.GridToCell[std::size_t(n)];
            if (c > 0) Viscosity[c] = v.count >= 1 ? v.y[1] : 0.01f;
        }
    };
    InitSteps.ApplyThermalDomainBC = [] {};
    InitSteps.UpdateCellProperties = [](int) {};
}

void EndDemoRun(const std::filesystem::path& dir) {
    clear_memory();
    InstallRunHooks();
    WaitPackingJobsDone(std::chrono::seconds(60));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace tn::compute::test
