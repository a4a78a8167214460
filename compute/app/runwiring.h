// The solver's real steps behind the run-control hooks: the input driver with the mesh
// readers, the grid and disk-space steps and the field store; the run loops of each run mode
// as they exist in this build. tncompute installs them once before its front end starts.
#pragma once

namespace tn::compute {

struct InputState;

// Fills Hooks (solverthread.h). A run mode whose loop this build does not have ends the run
// with "<loop> is not available in this build." rather than a silent empty run.
void InstallRunHooks();
// The input the run read (valid after the input step of the current run).
InputState& RunInput();

}  // namespace tn::compute
