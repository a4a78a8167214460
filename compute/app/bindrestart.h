// The restart file's module records over the live state of their modules, one binding per
// record (RestartRecord, compute/output/restart.h): what the record's block holds is taken
// from the module just before a restart file is written and put back into it right after one
// has been read, so a record never travels as defaults or as a copy nobody reads.
//
//   per run loop      BindRestartRecords: the counts and module switches the blocks depend on
//   before a write    SaveRestartRecords: every record in use filled from its module
//   before a read     PrepareRestartRecords: every record in use sized from this run's set-up
//   after a read      RestoreRestartRecords: every record in use back into its module
//
// Invariants:
//   1. A record in use that no binding serves ends the save or the resume naming its module
//      (a module not built yet), never a restart file with defaults in its place.
//   2. A record the file cannot give (an older file, a set-up the state does not fit) ends the
//      resume naming its module, before the run takes a step.
#pragma once

#include "compute/output/restart.h"

namespace tn::compute {

struct InputState;

void BindRestartRecords(const InputState& input);
void SaveRestartRecords();
void PrepareRestartRecords();
void RestoreRestartRecords();

// True when the run's wiring fills and restores the record (the test of the wiring asks).
bool RestartRecordBound(RestartRecord record);

}  // namespace tn::compute
