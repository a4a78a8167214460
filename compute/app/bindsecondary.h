// The secondary physics (compute/modules/secondary.h) over the run: its views of the field
// store, the input records and the set-ups' records, its run calls and set-ups, its result
// fields and its restart state.
//
//   per run loop      BindSecondaryRun: settings, arrays (the store's, or kept here when the
//                     store has none), the tracer sets and the result fields
//   before each call  the step's values (time, lists, fluxes, piston travel) are taken anew
//   restart           the bindings of the record table (bindrestart.cpp): what the layout's
//                     records hold, and each module's own section of the segment after B36
//                     (Out.R.ModuleState) for what the layout has no room for and a resumed run
//                     needs to go on exactly as an uninterrupted one: the core gas pressures and
//                     Darcy velocities with the sub-step limit and shell flags, the erosion and
//                     released sand impacts, the misrun flags, the thermal stress fields, the
//                     chill films with their flakes, the sand grains, the particle release state
//                     and the flow-tracing dominant groups. A module that is on and whose state
//                     the file does not give refuses the resume, naming it.
//   restart read      then the tracer and flow-tracing files cut back to the restart's time
#pragma once

#include "compute/output/restart.h"

#include <string>
#include <vector>

namespace tn::compute {

struct InputState;

void BindSecondaryRun(InputState& input);
// A tagged section of the restart file's state segment (Out.R.ModuleState), for state outside
// the module table too: appended (the segment's header first); found by its tag, 1 with its
// bytes, 0 when the segment has none, -1 when the segment cannot be read.
void PutRestartSection(const char (&tag)[4], const std::vector<unsigned char>& bytes);
int FindRestartSection(const char (&tag)[4], std::vector<unsigned char>& bytes);
// Fills the secondary-physics entries of RunCalls, ProcessSteps and the air-pocket hooks
// (after the other areas have installed theirs).
void InstallSecondaryCalls();
// Wraps the restart reader with the resume of the modules' result files (after the output
// calls).
void InstallSecondaryRestart();

// The restart bindings (bindrestart.cpp's table).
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
// The flow-tracing module's section, beside the record bindrestart.cpp fills.
void SaveFlowTracingState();
void RestoreFlowTracingState();
// Modules that only the segment after B36 carries.
void PrepareModuleOnlyRecord();
void SaveErosionRecord();
void RestoreErosionRecord();
void SaveMisrunRecord();
void RestoreMisrunRecord();
void SaveStressRecord();
void RestoreStressRecord();
void SaveSandRecord();
void RestoreSandRecord();

} // namespace tn::compute
