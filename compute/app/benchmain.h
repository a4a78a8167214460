// The main of the solver's benchmark programs: they start themselves with tncompute's thread
// wait policy first, so their figures are the program's.
#pragma once

#include "compute/app/threads.h"

#include <benchmark/benchmark.h>

namespace tn::compute {

inline int RunSolverBenchmarks(int argc, char** argv) {
    UseSolverWaitPolicy(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tn::compute
