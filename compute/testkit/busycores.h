// Cores that other work keeps busy, as the solver's benchmarks on shared cores need them: busy
// loops pinned one to a core (`taskset`), started and killed by the benchmark. Header only, for
// tests and benchmarks.
#pragma once

#include "compute/state/processcores.h"

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace tn::compute::testkit {

// The first `count` processors this process may run on (all of them, where OpenMP has bound
// this thread to one), or none when it has fewer.
inline std::vector<int> FirstCores(int count) {
    cpu_set_t set;
    ProcessCores(set);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE && static_cast<int>(cores.size()) < count; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    if (static_cast<int>(cores.size()) < count) cores.clear();
    return cores;
}

// A busy loop pinned to one core, as another user's job would be; 0 when it could not start.
inline pid_t StartBusy(int core) {
    const std::string list = std::to_string(core);
    std::vector<std::string> words{"taskset", "-c", list, "sh", "-c", "while :; do :; done"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawnp(&pid, "taskset", nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

inline void StopBusy(std::vector<pid_t>& busy) {
    for (pid_t p : busy) ::kill(p, SIGKILL);
    for (pid_t p : busy) ::waitpid(p, nullptr, 0);
    busy.clear();
}

} // namespace tn::compute::testkit
