// Parallel regions and barriers the solver's thread passed, for the benchmarks: the benchmark
// programs that link teamcount.cpp wrap libgomp's entry points for them (the solver program does
// not), so a step's regions and barriers can be told apart from its time. Counted on thread 0 of
// a team of more than one thread only: a region the team threshold ran on one thread costs no wait.
#pragma once

#include <cstdint>

namespace tn::compute {

struct TeamCounts {
    int64_t regions = 0;  // parallel regions started with a team (each ends with the team's join)
    int64_t barriers = 0; // barriers inside regions: explicit ones and the ends of work-shared loops
    int64_t itemLoops = 0; // loops run on the item team (compute/state/itemteam.h)
};

// The counts so far; all zero where the program does not link the wrappers.
TeamCounts TeamCountsNow();

// b - a.
inline TeamCounts operator-(const TeamCounts& b, const TeamCounts& a) {
    return {b.regions - a.regions, b.barriers - a.barriers, b.itemLoops - a.itemLoops};
}

} // namespace tn::compute
