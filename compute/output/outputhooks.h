// Connects the result writers to the steps that earlier solver areas call by name.
#pragma once

namespace tn::compute {

// Fills InitSteps.CheckDiskSpaceForProgressResult and InitSteps.PrintTQRVer010002 (the first
// frame of the flow initialisation). A Cancel at the disk check throws OutputStopped.
void InstallOutputHooks();

} // namespace tn::compute

namespace tn::compute {

// Fills the run loops' output entries (RunCalls: the disk checks, progress and history
// frames, cell events and fill-front crossings, restart read, plunger-log trim, state restore,
// background packing) and the solver thread's (restart, frames, clean-up, elapsed time) with
// these writers. Out must describe the run's state when they run.
void InstallRunLoopOutputs();

} // namespace tn::compute
