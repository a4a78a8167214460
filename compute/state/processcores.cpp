/*
 * Builds the process's core mask as the union of the OpenMP places and can apply that mask to the
 * calling thread.
 */
#include "compute/state/processcores.h"

#include <omp.h>
#include <vector>

namespace tn::compute {

void ProcessCores(cpu_set_t& set) {
    CPU_ZERO(&set);
    if (omp_get_proc_bind() != omp_proc_bind_false) {
        std::vector<int> ids;
        for (int p = 0, places = omp_get_num_places(); p < places; ++p) {
            const int n = omp_get_place_num_procs(p);
            if (n <= 0) continue;
            ids.resize(static_cast<std::size_t>(n));
            omp_get_place_proc_ids(p, ids.data());
            for (const int id : ids)
                if (id >= 0 && id < CPU_SETSIZE) CPU_SET(id, &set);
        }
        // Places that gave no usable core number fall through to the calling thread's own mask.
        if (CPU_COUNT(&set) > 0) return;
    }
    if (::sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
}

void RunOnProcessCores() {
    if (omp_get_proc_bind() == omp_proc_bind_false) return;
    cpu_set_t set;
    ProcessCores(set);
    // An empty set is not applied, since the kernel rejects a mask without cores.
    if (CPU_COUNT(&set) > 0) ::sched_setaffinity(0, sizeof set, &set);
}

} // namespace tn::compute
