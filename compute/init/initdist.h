// The initial distribution: fluid fraction and temperature taken over from a progress result
// file beside the project ("<name>.tqrx" for a packed project, else "<name>.tqr"), into the
// cells of the entities that selected them.
//
// | item                      | bytes              | checked                                |
// |---------------------------|--------------------|----------------------------------------|
// | version tag               | 6                  | six digits                             |
// | selection count n, flags  | 4 + n              | n in 0..100                            |
// | second table              | 100                |                                        |
// | run mode, total time, dt  | 4 + 4 + 4          |                                        |
// | filling, solidification rate | 4 + 4           | taken over in heat-only analysis       |
// | IBAR, JBAR, KBAR          | 12                 | equal to the current mesh              |
// | fields 1..5               | NCASTCELL floats   | present when selected                  |
// | field 6                   | interior nodes     | absolute temperatures, i fastest       |
//
// A missing file switches the distribution off with a warning in the run log. Another mesh,
// a bad header or a file that ends early ends the run (RunFault naming file and item): values
// are never put into the wrong cells.
#pragma once

#include "compute/input/inputstate.h"

namespace tn::compute {

struct ProjectPaths;

struct InitialDistributionRates {
    bool taken = false;
    bool missing = false; // the file could not be opened: the run starts as one without it
    float FillingRate = 0.0f, SolidificationRate = 0.0f;
};

InitialDistributionRates ApplyInitialDistribution(InputState& state, const ProjectPaths& paths);

}  // namespace tn::compute
