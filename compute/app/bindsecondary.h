// The secondary physics (compute/modules/secondary.h) over the run: its views of the field
// store, the input records and the set-ups' records, its run calls and set-ups, its result
// fields and its restart state.
//
//   per run loop      BindSecondaryRun: settings, arrays (the store's, or kept here when the
//                     store has none), the tracer sets and the result fields
//   before each call  the step's values (time, lists, fluxes, piston travel) are taken anew
//   restart write     the layout's records (oxide, core gas, air, particles, chill), then the
//                     module-state file "<restart name>.mds" beside the restart file
//   restart read      the records back, then the module-state file; a module that is on and
//                     whose state the files do not give refuses the resume naming it
//
// The module-state file keeps what the restart file's layout has no room for and a resumed run
// needs to go on exactly as an uninterrupted one: the core gas pressures and Darcy velocities
// with the sub-step limit and shell flags, the erosion and released sand impacts, the misrun
// flags, the thermal stress fields, the chill films with their flakes, the sand grains, the
// particle release state and the flow-tracing dominant groups.
//   header   "TNMODST" NUL, int32 version 1
//   section  char[4] tag, int64 byte count, the bytes; one per module that is on
#pragma once

#include "compute/output/restart.h"

#include <string>

namespace tn::compute {

struct InputState;

void BindSecondaryRun(InputState& input);
// Fills the secondary-physics entries of RunCalls, ProcessSteps and the air-pocket hooks
// (after the other areas have installed theirs).
void InstallSecondaryCalls();
// Wraps the restart writer and reader with the module-state file (after the output calls).
void InstallSecondaryRestart();

// The restart records of the layout (bindrestart.cpp's table).
void SaveOxideRecord();
void RestoreOxideRecord();
void SaveCoreGasRecord();
void PrepareCoreGasRecord();
void RestoreCoreGasRecord();
void ShareAirEntrapmentRecord();
void SaveParticleRecord();
void PrepareParticleRecord();
void RestoreParticleRecord();
void SaveChillRecord();
void PrepareChillRecord();
void RestoreChillRecord();

// The module-state file of a restart file name ("x.mid" gives "x.mds").
std::string ModuleStateFileName(const std::string& restartName);
// True when it was written; false with `error` (nothing replaced) otherwise.
bool WriteModuleState(const std::string& path, std::string* error);
// Reads it back into the modules that are on; OutputFault (naming the module) when a module's
// state is missing or does not fit the set-up.
void ReadModuleState(const std::string& path);

}  // namespace tn::compute
