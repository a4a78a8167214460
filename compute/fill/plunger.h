// Plunger inlet: the shot sleeve (a cast entity of type 4) and the piston behind it that
// pushes the melt along one grid axis. The set-up finds the sleeve box and the motion axis,
// builds the face lines along that axis with their open areas and piston fronts, opens the
// faces the piston pushes through, finds the cooling-channel lines inside the piston and, in
// mode 1, fills the sleeve with the poured melt as it settles under gravity with its
// hydrostatic pressure. The per-step piston motion works on what is built here.
//
// Failure: a sleeve without nodes cannot be filled: the fill is skipped with a run-log error
// ("plunger: the sleeve entity <n> has no cells; its initial fill is skipped"); the sleeve
// and piston entity numbers are checked against the entity table (RunFault naming them).
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

void InitPlungerInlet();
void BuildPlungerFaces(int imin, int imax, int jmin, int jmax, int kmin, int kmax);
void FindPistonChannels();
// Initial fill of the sleeve: by height from its lowest point (r: the last filled node), the
// cells cut by the level plane, and the surface lowered to the poured volume.
float FloodFillSleeve(float sleeveVolume, int32_t& r);
void FillLevelPlane(int32_t r);
float CorrectInitialFill();
// Heat-only runs: the casting starts full and the piston stands at the end of its stroke.
// The stroke is the travel at which the melt left, counted as the melt balance counts it (the
// covered part of each front cell is not melt), equals the poured volume; a negative travel
// (more melt than cast) is clamped to 0 with a run-log warning.
void PlungerEntSolid();

// The die stages of a cyclic run (events 0..NCYCLE_EVENT; kind 0 casting, 2 die open, 5
// cooling, 6 die close; control 0 by time, 2 by solidification, 7 by sensor) and the die
// entity that touches the sleeve most.
struct CycleEventState {
    int NCYCLE = 0, NCYCLE_EVENT = 0;
    std::vector<int> Kind, Control, Wait, Compare; // 0..NCYCLE_EVENT
    std::vector<float> Time, Duration, Target;     // 0..NCYCLE_EVENT
    int CYCLE_SENSOR_I = 0, CYCLE_SENSOR_J = 0, CYCLE_SENSOR_K = 0;
    int32_t CYCLE_SENSOR_NODE = 0;
    float CYCLE_SENSOR_TEMP = 0.0f;
    int NSLEEVEDIE = 0;
    int SleeveDieEntity[2] = {0, 0};
};
extern CycleEventState CycleEvents;

// Finds the sleeve's die entity and moves a die-open or die-close event that waits for a
// sensor temperature or the solid fraction onto the event before it. A sensor cell outside
// the grid is refused (RunFault naming it).
void InitCycleSleeveEvents();

} // namespace tn::compute
