// The field store of a run from its set-up, and the "Mesh Information" chapter of the run log.
//
// | value             | from                                                           |
// |-------------------|----------------------------------------------------------------|
// | grid, NCELL       | the mesh readers and the flow-cell numbering                   |
// | cavity node count | the cell builder (default: the interior cast nodes)            |
// | InflowRate        | the gate set-up (cm³/s); the gate block is written above 1e-10 |
// | GateCellCount     | the gate set-up                                                |
#pragma once

#include "compute/input/inputstate.h"
#include "compute/state/fieldstore.h"

#include <functional>

namespace tn::compute {

struct ProjectPaths;

struct GridReportInputs {
    int CavityNodeCount = -1; // -1: count the interior cast nodes
    float InflowRate = 0.0f;
    int GateCellCount = 0;
    int GateEntityCount = 0, PorousEntityCount = 0, StopperCount = 0;
};

// The module flags of the store as the set-up gives them.
FieldStoreFlags FieldStoreFlagsOf(const InputState& state);

// Writes the chapter (EmptyCellCount, EmptyVolume) and allocates the store.
struct GridReportResult {
    int EmptyCellCount = 0;
    float EmptyVolume = 0.0f;
};
GridReportResult AllocateFieldsAndReportGrid(InputState& state, const ProjectPaths& paths, bool restarting,
                                             const GridReportInputs& in);

struct SolverInputArgs;
struct SolverInputHooks;
struct ContactInputs;
// Fills the driver's contact and field steps for one run: the cast cells and contacts from
// `contacts()`, then the field store and its chapter with the values of `report()` (both
// given by the gate set-up; null: none).
void InstallInitHooks(SolverInputHooks& hooks, const SolverInputArgs& args, std::function<ContactInputs()> contacts,
                      std::function<GridReportInputs()> report);

}  // namespace tn::compute
