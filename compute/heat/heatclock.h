// The time the heat solves spend iterating, for the throughput benchmarks. A header of its own:
// the flow's fields and the heat's cannot meet in one file.
#pragma once

#include <atomic>

namespace tn::compute {

// Wall seconds the grid solves of this process spent in their iterations (the sweeps, the sums
// of their changes and the latent rule; not the assembly or the sweeps' preparation), counted on
// the solve's first thread (atomic: two models may solve on two threads of one process): the
// benchmarks divide the iterations' traffic by it.
std::atomic<double>& HeatIterationSeconds();

}  // namespace tn::compute
