// The flow kernels. Plain routines over the field store and the flow fields (flowfields.h);
// none takes arguments, each opens its own OpenMP loops (the "Team" forms share the loops of a
// region their caller opened, or, called alone where the caller left the region out for the
// item team, hand their loops to it).
#pragma once

#include <cstdint>

namespace tn::compute {

// Classifies the cast cells by melt content (SurfaceFlag 0 holds melt, 8 empty) and gives each
// partly filled cell the direction 1..6 of its melt-side neighbour (7: none or a tie).
void PetaCal();

// Free-surface velocity conditions: conserved, non-conserved and mixed schemes.
void BC_S_SMAC();
void BC_S();
void BC_S_MIX();
// Runs the scheme FlowSet.SurfScheme selects (the non-conserved one only while filling).
void ApplySurfaceVelocityCondition();
// The same in two parts, for a region that also runs other passes: the room it needs, on the
// calling thread before the region (returns its list's length, 0 when no scheme runs), then
// the pass, called by every thread of the region (no barrier at its end: it writes face
// velocities only, and what follows must not read them before a barrier).
int32_t PrepareSurfaceVelocityCondition();
void ApplySurfaceVelocityConditionTeam();

// Ghost-layer values of the six domain faces and the border cells' extrapolated F and P.
void BC_D();
// BC_D in two parts as above: the preparation returns the count the team threshold is taken
// from; zeroWrites and outlets, six each, are zero and shared by the team.
int32_t PrepareBC_D();
void BC_DTeam(int32_t* zeroWrites, int32_t* outlets);

// Conditions of the assembled pressure equation that its cells do not see: the piston's mass
// source, zero gradient across symmetry faces and at the one treated outlet. Runs on the
// calling thread after the coefficients (CoefCentre still their sum) are filled.
void SetPressureCoefficients();
// Ghost pressures matching those zero gradients, after a pressure sweep.
void SetGhostPressures();

// Gate inflow: brings gate g's condition up to date (and caps the next step at a fifth of the
// current interval of each time table), then writes the velocities and melt of its ghost cells.
void UpdateGateInflow(int g);
void ApplyVelocityGateInflow(int g);
void ApplyPressureGateInflow(int g);
// The gate pass: resets the step cap and inflow rate, then applies every gate by its kind.
void ApplyGatePressureBC();

// Empty cast cells next to melt take the mean viscosity and density of their wet neighbours.
void SetPropV();
// Wall and empty-cell velocity conditions before a momentum predictor.
void SlipWall();
// The same two, called by every thread of a parallel region the caller opened (on the calling
// thread alone outside one); each ends with a barrier.
void SetPropVTeam();
void SlipWallTeam();

// The cell-centred pressure stage after filling: assembles and iterates the pressure equation
// over the cells holding melt, fixes the level, and corrects face and cell-centred velocities.
void CalP_SOR_Fend();

}  // namespace tn::compute
