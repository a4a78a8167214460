// The solver's threads: how many a run may use and how they wait.
//
// Wait policy. libgomp reads OMP_WAIT_POLICY and GOMP_SPINCOUNT once, when it is loaded, before
// main runs; its default lets an idle thread spin for a long while at every barrier, which on a
// machine shared with other work turns a few seconds of solving into minutes. The program
// therefore starts itself again, once, with OMP_WAIT_POLICY=passive when the user has set
// neither variable (the process keeps its id, so a launcher that waits for it sees no change).
// A user who owns the machine may set OMP_WAIT_POLICY=active or GOMP_SPINCOUNT; that choice
// is kept.
//
// Thread count. "-core n" with 1 <= n <= the cores this process may use (its CPU affinity and
// its cgroup's CPU quota) runs on n threads; 0, a negative n or more cores than there are run on
// every core the process may use, with a run-log line saying so. Without "-core" the OpenMP
// default (OMP_NUM_THREADS, else every core) holds, capped the same way.
#pragma once

#include <string>

namespace tn::compute {

// Re-executes the program with the passive wait policy unless the environment already says how
// threads wait; returns (and the run goes on with libgomp's default) only when that is not
// needed or the re-execution failed, or when a stop signal came first. Call first thing in
// main after InstallStopSignals, before any thread exists.
void UseSolverWaitPolicy(char** argv);

// The cores this process may use: its CPU affinity, capped by a cgroup CPU quota; at least 1.
int AvailableCores();

struct ThreadChoice {
    int threads = 0;  // 0: no "-core" given (the OpenMP default, capped at run time)
    std::string note; // the run-log line for a "-core" value out of range, else empty
};

// The thread count of "-core `requested`" (`given` false: no "-core" at all) on a process that
// may use `available` cores.
ThreadChoice ChooseThreadCount(bool given, int requested, int available);

} // namespace tn::compute
