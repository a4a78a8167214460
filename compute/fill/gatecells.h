// Gate cell set-up: head gates become velocity gates, every gate opens, its condition is
// evaluated, the cast cells behind each gate face are counted and their inflow summed, the
// ghost nodes of gate and outlet faces take the entity behind them, and each gate and outlet
// lists the entities it feeds. Runs in the input driver before the grid-to-cell map is built
// and again at the start of every further cycle (everything is recounted from zero).
//
// Reads (InputState): Inflow.Gates[g] (Direction, Extent = first/second low, first/second
// high cell numbers counted from 1), Inflow.Conditions[g] (FlowKind 0 velocity, 1 pressure,
// 2 head; Flow tables; DirectPouring circle in cm), Inflow.Faces[d].Symmetric,
// Hpdc.Outlets[o].Extent[1..5], Process.VolumeGates[v].FlowKind, Run.BodyForce (gravity),
// Run.CycleNumber, Mesh.EntityOfNode/EntityMaterial/EntityCount; the grid MeshGrid (widths,
// cell centres, cut-cell face fractions) and, after the first cycle, FlowCells' face fractions.
//
// Failure: a gate or outlet whose index box leaves the interior of its face ends the run with
// RunFault("gate <g>: ...") / ("outlet <o>: ..."), which the solver thread writes to the run
// log; nothing is half-applied for that gate (the box is checked before any node is visited).
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

struct InputState;

struct GateSetupState {
    int32_t NGATECELL = 0;
    float INFLOW_RATE = 0.0f; // cm3/s, positive into the domain
    uint8_t GATE_PRESSURE = 0;
    std::vector<std::vector<int16_t>> GateEntityList;   // per gate 1..NGATE: entities 1..count ascending
    std::vector<std::vector<int16_t>> OutletEntityList; // per outlet 1..NOUTLET, likewise
    std::vector<int16_t> VolGateInflowOn;               // per volume gate 1..NVOLGATE
    std::vector<int16_t> VolGateEndFlag;                // per volume gate: 1 once filling has ended
};
extern GateSetupState GateSetup;

void InitGateCells(InputState& state);
// Shuts every gate and volume gate (end of filling, or inflow stopped under rotation).
void CloseGates();
// Opens or shuts gate g (1-based); a gate number outside the gates is ignored.
void SetGateOpen(int g, uint8_t open);
// A head gate g: the table of its face's normal component turns from heads (cm) into inflow
// velocities sqrt(2·|g|·|h|) (Torricelli), signed into the domain; the gate becomes a velocity gate.
void ConvertHeadToVelocity(InputState& state, int g);

} // namespace tn::compute
