// Connects the result writers to the steps that earlier solver areas call by name.
#pragma once

namespace tn::compute {

// Fills InitSteps.CheckDiskSpaceForProgressResult and InitSteps.PrintTQRVer010002 (the first
// frame of the flow initialisation). A Cancel at the disk check throws OutputStopped.
void InstallOutputHooks();

} // namespace tn::compute
