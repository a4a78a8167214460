// The cores the process may use, as opposed to those of the calling thread. Where OpenMP binds
// its threads (OMP_PROC_BIND, or places given in OMP_PLACES), libgomp binds the initial thread
// to its first place before main runs, and every thread the program starts inherits its
// creator's mask: a thread's own mask then names one core of the several the run was given.
#pragma once

#include <sched.h>

namespace tn::compute {

// The cores of every OpenMP place where OpenMP binds threads (the places are made from the
// process's mask), else the calling thread's mask; empty when neither can be read.
void ProcessCores(cpu_set_t& set);

// For a thread of the program's own (not one of OpenMP's team): lets it run on every core of
// the process instead of the OpenMP place of the thread that started it. Changes nothing where
// OpenMP binds no thread.
void RunOnProcessCores();

} // namespace tn::compute
