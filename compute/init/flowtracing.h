// Flow tracing: where the melt of each inlet ends up. The set-up finds the tracer sources (the
// open interfaces of type-2 entities with type-1 entities, else of type-3 entities, else the
// gates and gate entities), numbers and labels the tracers, clears their fields, marks the
// melt present and the inflow cells, and writes the header of "FlowTracing.dat".
#pragma once

#include "compute/input/inputstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct ProjectPaths;

struct FlowTracingState {
    int TracerMode = 0;  // 1 type-2 interfaces, 2 type-3 interfaces, 3 gates; 0 none
    int TracerCount = 0;
    std::vector<uint8_t> TracerLabels;             // 0..n
    std::vector<uint8_t> TracerOfCell;             // 0..NCELL
    std::vector<std::vector<float>> TracerFields;  // 0..n, each 0..NCELL
    std::vector<double> TracerVolume;              // 0..n
    std::vector<int32_t> TracerSourceNodes;        // 1.., region after region
    std::vector<int32_t> TracerSourceEnd;          // 0..n
};
extern FlowTracingState FlowTracing;

// The label of column c (1..m) of a run of m tracers after offset b.
int TracerLabel(int b, int m, int c);

// Switches FlowTracingOn off (with a run-log line) when no usable source exists or the
// tracers number fewer than 2 or more than 127. Returns false when the header cannot be
// written.
bool InitFlowTracing(InputState& state, const ProjectPaths& paths, bool restartRun);

}  // namespace tn::compute
