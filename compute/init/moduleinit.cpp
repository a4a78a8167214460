#include "compute/init/moduleinit.h"

#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/output/projectfile.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"
#include "platform/base/fileio.h"

#include <cstdio>
#include <filesystem>

namespace tn::compute {

MisrunDetection Misrun;
std::vector<int32_t> MoldErosionWallCells;
int32_t MoldErosionWallCount = 0;

void SetInitMatFlg() {
    const SolverGrid& g = MeshGrid;
    const int32_t* map = FlowCells.GridToCell.data();
    const int16_t* state = FlowCells.CellState.data();
    int16_t* wet = FlowCells.WetFlag.data();
    const float* F = FluidFraction;
    const float empty = EmptyFractionLimit;
#pragma omp parallel for schedule(static)
    for (int k = 2; k <= g.KM1; ++k)
        for (int j = 2; j <= g.JM1; ++j)
            for (int i = 2; i <= g.IM1; ++i) {
                const int32_t c = map[g.ijk(i, j, k)];
                if (state[c] >= 0) wet[c] = F[c] < empty ? 0 : 1;
            }
}

void InitThermalStress(const InputState& s) {
    if (!StressField19) throw RunFault("InitThermalStress: the thermal-stress fields are not allocated");
    const int64_t n1 = int64_t(FieldSizes.NCELL) + 1;
    for (float* f : {StressField01, StressField02, StressField03, StressField04, StressField05, StressField06,
                     StressField10, StressField11, StressField12, StressField13, StressField14, StressField15,
                     StressField16, StressField17, StressField18, StressField19})
        std::fill(f, f + n1, 0.0f);
    const SolverGrid& g = MeshGrid;
    const CastCellListStore& cl = CastCellList;
    const auto& recs = s.Materials.Entities;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& map = FlowCells.GridToCell;
    const PropertyTable& elastic = s.Optional.Stress.Elasticity;
    const PropertyTable& poisson = s.Optional.Stress.PoissonRatio;
    const float ref = s.Run.ReferenceTemperature;
#pragma omp parallel for schedule(static)
    for (int m = 1; m <= cl.NCASTCELL; ++m) {
        const int32_t node = g.ijk(cl.I[m], cl.J[m], cl.K[m]), c = map[node], e = eon[node];
        const float T = Temperature[node] + ref;
        StressField09[c] = e < int(recs.size()) ? recs[e].ThermalExpansion.At(T) : 0.0f;
        StressField07[c] = elastic.At(T);
        StressField08[c] = poisson.At(T);
    }
}

bool InitMisrun(const InputState& s, const ProjectPaths& paths, bool restartRun) {
    Misrun = MisrunDetection{};
    if (s.Run.CycleNumber != 1) return true; // later cycles append to the file of the first
    const std::filesystem::path target = paths.Resolve(paths.resultFolder + "/Misrun.dat");
    std::error_code exists;
    // A resumed run goes on with the lines the stopped run wrote.
    if (restartRun && std::filesystem::exists(target, exists)) return true;
    std::filesystem::path temp = target;
    temp += ".tmp";
    std::FILE* f = OpenInPlace(temp, "w");
    if (!f) return false;
    const bool ok = std::fprintf(f, "%5s\t%5s\t%12s\t%12s\t%12s\n", "Cycle", "Type", "Time", "Fill", "Sol") > 0;
    if (std::fclose(f) != 0 || !ok) {
        std::filesystem::remove(temp);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    return !ec;
}

void InitMoldErosion(const InputState& s) {
    if (!SandTraceField1) throw RunFault("InitMoldErosion: the mould-erosion fields are not allocated");
    const int64_t n1 = int64_t(FieldSizes.NCELL) + 1;
    std::fill(SandTraceField1, SandTraceField1 + n1, 0.0f);
    std::fill(SandTraceField2, SandTraceField2 + n1, 0.0f);
    const SolverGrid& g = MeshGrid;
    const CastCellListStore& cl = CastCellList;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& mat = s.Mesh.EntityMaterial;
    const auto wall = [&](int m) {
        const int32_t n = g.ijk(cl.I[m], cl.J[m], cl.K[m]);
        for (const int32_t d : {1, -1, g.IMAX, -g.IMAX, g.IJ, -g.IJ}) {
            const int material = mat[eon[n + d]];
            if (material != 0 && material != 1) return true;
        }
        return false;
    };
    int32_t count = 0;
    for (int m = 1; m <= cl.NCASTCELL; ++m) count += wall(m);
    // Sized on the first call of the run; a later cycle with more wall cells grows it.
    if (MoldErosionWallCells.size() < std::size_t(count) + 1) MoldErosionWallCells.assign(std::size_t(count) + 1, 0);
    MoldErosionWallCount = 0;
    for (int m = 1; m <= cl.NCASTCELL; ++m)
        if (wall(m)) MoldErosionWallCells[++MoldErosionWallCount] = m;
}

}  // namespace tn::compute
