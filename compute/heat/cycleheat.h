// The heat stage of the casting-cycle loops: the six-link layout of cyclic runs, the casting
// stage and the die events between two castings.
//
//   HeatWSC(model, cycle)
//     as HeatWS (scheme choice, air of the empty cast, fast-flow passes, properties,
//     boundaries, shrinkage, solutes, step factor), with kernels on the
//     per-node links and without MT-SK, floating powder, directional solidification or
//     the MT-SK factor cap
//
//   casting stage (StageKind 0)         die-event stage (StageKind 1..8)
//   SetHeatWS_Cycle                     SetHeatWS_Event (+ re-insertion at die close)
//   CalHeatWSC_NoWork_OMP / _NoWork     CalHeatWSC_Event_OMP / _Event
//   CalHeatWSC_NoWork_Jap               CalHeatWSC_Event_Jap
//
// Die-event terms, per face of node n toward m with σ = ContactState[e][e_m][StageCounter]:
// σ = 0, m is seen at the ambient Ta; in Spraying (4) and Air-Blowing (7) stages σ ≥ 2, m is
// seen at the medium's Tm; in Spraying the face loses its link and is charged
//   q = ρw·r·(cw·(min(T°C, Tb) − Tm) + (T°C ≥ Tb ? Lw : 0)) / w
// (the medium record: first density and specific-heat values, LatentHeat = Lw, Liquidus = Tb,
// Solidus = r). The implicit die-event sweeps keep the nodes that face the medium at or above
// Tm; a removed insert re-enters at its initial temperature once per die-close stage.
#pragma once

#include "compute/heat/heatfields.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

// The cycle description the die-event terms read besides HeatLinks (stages 1-based).
struct CycleHeat {
    std::vector<int32_t> StageAirBlowing;   // per stage: 1 air blowing, 0 spraying
    std::vector<int32_t> StageReinsertDone; // per stage; the run loop clears it each cycle
    int32_t RemovedEntityCount = 0;
    std::vector<int32_t> RemovedEntities;         // 1..RemovedEntityCount
    std::vector<int32_t> RemovedEntityCloseStage; // 1..RemovedEntityCount
    // Initial temperature of every entity (°C); [0] the air, which is also the ambient Ta of
    // open interfaces.
    std::vector<float> EntityInitialTemperature;
};

void HeatWSC(HeatModel& m, CycleHeat& c);

void SetHeatWS_Cycle(HeatModel& m);
void SetHeatWS_Event(HeatModel& m, CycleHeat& c);

void CalHeatWSC_NoWork_OMP(HeatModel& m);
void CalHeatWSC_Event_OMP(HeatModel& m, const CycleHeat& c);
void CalHeatWSC_NoWork(HeatModel& m);
void CalHeatWSC_Event(HeatModel& m, const CycleHeat& c);
void CalHeatAirC_OMP(HeatModel& m);

void CalHeatWSC_NoWork_Jap(HeatModel& m);
void CalHeatWSC_Event_Jap(HeatModel& m, CycleHeat& c);

// The spray charge of one face (cal/cm³/s): node at tc °C, medium at tm °C, boiling at tb °C,
// liquid density rho, specific heat cw, heat of evaporation lw, rate r, own width w.
float SprayFlux(float tc, float tm, float tb, float rho, float cw, float lw, float r, float w);

} // namespace tn::compute
