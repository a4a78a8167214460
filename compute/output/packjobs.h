// The list of running packing jobs and the two locks of the background packing.
//
// Each packing thread adds itself to the job list when it starts and removes itself when it
// ends; the list is read and changed only under its lock. Packing itself runs under a second
// lock, one file at a time. The solver waits for the list to become empty at the end of a run,
// on a confirmed stop and when its front end closes, so no half-packed file is left behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace tn::compute {

// Creates (again) the two locks' state and empties the job list. Called when the front end
// initialises; jobs still registered then are forgotten, not waited for.
void InitPackingLocks();
// Ends the packing machinery; waits for running jobs first.
void DeletePackingLocks();

// Job registration by the packing threads; a job id is unique in the process.
uint64_t AddPackingJob();
void RemovePackingJob(uint64_t job);
int PackingJobCount();

// The lock under which one file at a time is packed.
std::mutex& PackingLock();

// Waits until the job list is empty, looking at it under its lock at least every 200 ms (and
// at once when a job ends). A negative limit waits without end; false when the limit passed.
bool WaitPackingJobsDone(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));

} // namespace tn::compute
