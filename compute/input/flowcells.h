// Flow cells: the cast nodes plus one layer of nodes around them, numbered 1..NCELL in grid
// order. Every field sized NCELL + 1 is indexed by this number; entry 0 is the dummy cell
// that every non-flow node maps to.
//
// | item                    | size           | meaning                                           |
// |-------------------------|----------------|---------------------------------------------------|
// | GridToCell              | NGRID + 1      | flow cell of a node, 0 for none                   |
// | CellVolume              | NCELL + 1      | dx·dy·dz (cm³), cast cells times their open volume |
// | CellVolumeFraction      | NCELL + 1      | open volume fraction, 1 without cut cells         |
// | CellFaceFractionX/Y/Z   | NCELL + 1      | open area of the +x/+y/+z face, 1 without cut cells |
// | CoreGasGridToCell       | NGRID + 1      | the same rule over the core-gas entities (module on) |
// | GateFaceCells           | count + 1 each | ghost nodes of gate faces that carry melt         |
// | CellState, WetFlag      | NCELL + 1 (16-bit) | 1 cast cell in the flow, -1 outside it; wet code |
//
// Gate and outlet rectangles come from the set-up file: an index outside the interior of its
// face is passed over rather than trusted to address the grid.
#pragma once

#include "compute/input/inputstate.h"
#include "compute/input/solverinput.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct GateFaceCellList {
    int32_t Count = 0; // the list keeps its own count (entries 1..Count)
    std::vector<int32_t> InnerCell, GhostCell, InnerNode, Kind, Face, Gate, I, J, K;
};

struct FlowCellStore {
    int32_t NCELL = 0;
    std::vector<int32_t> GridToCell;
    std::vector<float> CellVolume, CellVolumeFraction, CellFaceFractionX, CellFaceFractionY, CellFaceFractionZ;
    int32_t CoreGasCellCount = 0;
    std::vector<int32_t> CoreGasGridToCell;
    GateFaceCellList GateFaceCells;
    std::vector<int16_t> CellState, WetFlag;
    int32_t GridCastCellCount = 0; // cells with CellState > 0 after InitCellStates
};

extern FlowCellStore FlowCells;

// In the input driver's order. Each reads the grid of the mesh readers (MeshGrid) and the
// set-up records of `state`.
void ExtendCutCellsAtInlets(InputState& state);
void BuildGridToCell(InputState& state);
void BuildFlowCellFractions(InputState& state);
// Sets CellState and WetFlag of every flow cell from the entity materials; allocates both
// on the first call of a run (FlowCells.CellState empty).
void InitCellStates(InputState& state);
void BuildGateFaceCells(InputState& state);

// Fills the driver's steps above (and the mesh step of MakeReadMeshHook) for one run.
void InstallGridHooks(SolverInputHooks& hooks, const SolverInputArgs& args, const std::string& versionText);

}  // namespace tn::compute
