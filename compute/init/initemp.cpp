/*
 * Works out starting temperatures in two stages. SetSolidificationOnlyInitialTemperature changes
 * the absolute values in the entity records, and SetIniTemp spreads those records over the grid
 * nodes as values relative to the reference. In SetIniTemp the order decides the result, because
 * each later step may overwrite nodes set by an earlier one: records, thermal boundary step,
 * plunger melt, distribution, sleeve neighbours, presets. It needs MeshGrid, the cell tables and
 * an allocated Temperature.
 */
#include "compute/init/initemp.h"

#include "compute/init/flowinit.h"
#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

std::vector<int32_t> SleeveNeighbourEntities;

namespace {

float FirstValue(const PropertyTable& t) { return t.y.empty() ? 0.0f : t.y[0]; }

// Initial temperature (absolute) of every entity number the mesh tables hold.
std::vector<float> EntityTemperatures(const InputState& s) {
    const auto& recs = s.Materials.Entities;
    const std::size_t n = s.Mesh.EntityMaterial.size();
    std::vector<float> t(n, 0.0f);
    std::vector<uint8_t> used(n, 0);
    for (const int32_t e : s.Mesh.EntityOfNode) used[std::size_t(e)] = 1;
    for (std::size_t e = 0; e < n; ++e) {
        if (e < recs.size()) t[e] = recs[e].InitialTemperature;
        else if (used[e] && e != 0) throw RunFault("entity " + std::to_string(e) + " has no material record");
    }
    return t;
}

} // namespace

int SetSolidificationOnlyInitialTemperature(InputState& s) {
    auto& recs = s.Materials.Entities;
    // Tests both table sizes first, so a number beyond either counts as not cast.
    const auto cast = [&](int e) {
        return e < int(s.Mesh.EntityMaterial.size()) && s.Mesh.EntityMaterial[e] == 1 && e < int(recs.size());
    };
    const int count = s.Mesh.EntityCount;
    const int basin = s.Inflow.Basin.BasinEntity;
    const auto setAll = [&](float v) {
        for (int e = 1; e <= count; ++e)
            if (cast(e)) recs[e].InitialTemperature = v;
    };
    if (s.Run.InitialTemperatureScheme == 1) {
        // Without normalising, the entities keep the values of the set-up.
        if (!s.Run.InitialTemperatureNormalize) return 0;
        // The floor is 25, and each step cuts off the fraction: 650.7 gives 650, while 10 gives
        // 25. The basin is left out of the maximum.
        float running = 25.0f;
        for (int e = 1; e <= count; ++e)
            if (cast(e) && e != basin) running = std::trunc(std::max(recs[e].InitialTemperature, running));
        // Unlike the search above, this also writes the basin if it is a cast entity: one at 700.3
        // drops to 650.
        setAll(running);
        return 0;
    }
    // The hottest gate, so that a colder later gate does not lower the melt.
    bool anyGate = false;
    float hottest = 0.0f;
    for (int g = 1; g <= s.Inflow.GateCount && g < int(s.Inflow.Conditions.size()); ++g) {
        const float t = FirstValue(s.Inflow.Conditions[g].ThermalFilling);
        // The first gate is taken as it is, so that the starting 0 cannot win over gates below
        // zero.
        hottest = anyGate ? std::max(hottest, t) : t;
        anyGate = true;
    }
    // Without a gate the records stay, and the steps below start from the values of the set-up.
    if (anyGate) setAll(hottest);
    const PlungerSettings& pl = s.Hpdc.Plunger;
    // The sleeve is raised to the melt temperature but not lowered.
    if (s.Modules.PlungerCount > 0 && pl.SleeveEntity >= 0 && pl.SleeveEntity < int(recs.size()))
        recs[pl.SleeveEntity].InitialTemperature = std::max(recs[pl.SleeveEntity].InitialTemperature, pl.MeltTemperature);
    const auto& ge = s.Process.VolumeGates;
    for (int r = 1; r <= s.Process.VolumeGateCount && r < int(ge.size()); ++r) {
        const float t = FirstValue(ge[r].Thermal);
        // Volume gates can only raise: 720 replaces 700, while 680 would change nothing.
        for (int e = 1; e <= count; ++e)
            if (cast(e)) recs[e].InitialTemperature = std::max(recs[e].InitialTemperature, t);
    }
    // Comes last, so the basin's record already includes the gates: 640 raised to 700 hands 700 to
    // all cast entities. The value is passed by copy, so overwriting the basin's own record in the
    // loop does no harm.
    if (s.Modules.BasinPresent > 0 && basin >= 0 && basin < int(recs.size())) setAll(recs[basin].InitialTemperature);
    return 0;
}

void SetIniTemp(const InputState& s) {
    const SolverGrid& g = MeshGrid;
    // The check for missing records is done here, before the parallel loop, since an exception
    // must not leave an OpenMP region.
    const std::vector<float> temp = EntityTemperatures(s);
    const float ref = s.Run.ReferenceTemperature;
    const float air = s.Optional.AirInCast.InitialAirTemperature;
    const int32_t* eon = s.Mesh.EntityOfNode.data();
    const int32_t* mat = s.Mesh.EntityMaterial.data();
    const int32_t* map = FlowCells.GridToCell.data();
    const int16_t* wet = FlowCells.WetFlag.data();
    float* T = Temperature;
    const int cycle = s.Run.CycleNumber;
    const bool first = cycle == 1;
#pragma omp parallel for schedule(static)
    for (int k = 1; k <= g.KMAX; ++k)
        for (int j = 1; j <= g.JMAX; ++j)
            for (int i = 1; i <= g.IMAX; ++i) {
                // Both tables are indexed by node, while the wet flag is indexed by flow cell. A c
                // of 0 means no flow cell, so c > 0 must be tested before wet[c].
                const int32_t n = g.ijk(i, j, k), e = eon[n], c = map[n];
                if (!first && mat[e] != 1) continue; // later cycles: the mould keeps its temperature
                // With a reference of -273, a record of 700 is stored as 973, and a cell that is
                // not wet with air at 40 as 313.
                T[n] = (c > 0 && wet[c] == 0 ? air : temp[std::size_t(e)]) - ref;
            }
    CallInitStep(InitSteps.ApplyThermalDomainBC, "ApplyThermalDomainBC");
    const int mode = s.Control.AnalysisRunMode;
    const bool raised = mode == 3 && s.Switches.SolidificationRunRaised == 1;
    const PlungerSettings& pl = s.Hpdc.Plunger;
    // Not done in mode 4, nor in mode 3 once the solidification run is raised.
    if (s.Modules.PlungerCount > 0 && pl.Mode == 1 && mode != 4 && !raised) {
        const CastCellListStore& cl = CastCellList;
        for (int m = 1; m <= cl.NCASTCELL; ++m) {
            const int32_t n = g.ijk(cl.I[m], cl.J[m], cl.K[m]);
            // Cells below the limit count as empty and keep the value from the main loop.
            if (FluidFraction[map[n]] >= EmptyFractionLimit) T[n] = pl.MeltTemperature - ref;
        }
    }
    // Runs after the fill, so that values it writes are not overwritten by the records.
    if (s.Optional.InitDistribution.Enabled == 1 && (first || mode == 4))
        CallInitStep(InitSteps.ApplyInitialDistribution, "ApplyInitialDistribution");
    const auto& types = s.Cyclic.CycleRunMode;
    // The run modes are 1-based, so cycle 2 looks at entry 1. The bounds are tested before the
    // entry is read.
    if (!first && SleeveNeighbourEntities.size() > 1 && cycle - 1 >= 1 && cycle - 1 < int(types.size()) &&
        types[cycle - 1] == 4) {
        for (std::size_t l = 1; l < SleeveNeighbourEntities.size(); ++l) {
            const int32_t ent = SleeveNeighbourEntities[l];
            // Also thrown outside the parallel loop. Index 0 of the list is not looked at.
            if (ent < 0 || std::size_t(ent) >= temp.size()) throw RunFault("sleeve neighbour entity " + std::to_string(ent) + " is not in the mesh");
            const float v = temp[std::size_t(ent)] - ref;
#pragma omp parallel for schedule(static)
            for (int k = 2; k <= g.KM1; ++k)
                for (int j = 2; j <= g.JM1; ++j)
                    for (int i = 2; i <= g.IM1; ++i) {
                        const int32_t n = g.ijk(i, j, k);
                        // Goes over interior nodes only, once per listed entity, so ghost nodes of
                        // the entity keep their value.
                        if (eon[n] == ent) T[n] = v;
                    }
        }
    }
    if (s.Optional.Presets.On == 1) CallInitStep(InitSteps.InitCycleEntPreset, "InitCycleEntPreset");
}

}  // namespace tn::compute
