// Back-pressure set-up of the outlets: one initial void region holding the gas of the cast,
// the open area of every outlet and the vents along the parting gap between mould entities.
// Runs once before the first step (when back pressure is on); the per-step back-pressure
// calculation uses what it leaves (GasRegions, OutletVentArea, BackPressure's gap lists).
#pragma once

namespace tn::compute {

struct VentSetupState {
    float VENT_EXPONENT = 0.0f, VOID_P_FACTOR = 0.0f, GAS_DENSITY = 0.0f;
    float Entity0Density = 0.0f; // first value of entity 0's density table (set-up input)
    float PARTING_GAP = 0.0f;    // gap thickness, cm
    // Cell widths by grid index (cm), the mesh's (MeshGrid.dx, dy, dz).
    const float* Dx = nullptr;
    const float* Dy = nullptr;
    const float* Dz = nullptr;
};
extern VentSetupState VentSetup;

void InitBackPressureVents();
// Lists the flow cells next to a gap between two mould entities as vents (area half the gap
// times the cell width across); sized on every call. Clears the gap switch when none is found.
void FindPartingGapVents();

} // namespace tn::compute
