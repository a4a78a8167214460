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
// What every run loop binds before it starts, from the input read: the run words, the views of
// each area over the field store, the heat model, the writers and the restart's records.
void BindRunLoop();
// The input step's hooks as the program installs them (the mesh, grid, field and writer steps).
struct SolverInputHooks;
struct SolverInputArgs;
void InstallInputHooks(SolverInputHooks& hooks, const SolverInputArgs& args);

}  // namespace tn::compute
