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

} // namespace tn::compute
