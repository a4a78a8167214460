// Pouring basin: the cast entity of type 5 that feeds the cavity. The set-up places an initial
// melt content by gravity with its hydrostatic pressure and closes the basin's own gates; each
// step tracks the fill level, switches the basin's gates by control type, decides whether the
// basin still feeds and whether the poured melt has come to rest.
//
// Control types: 1 constant level (refilled by the melt balance), 2 filled at set-up then
// drains, 3 filled through its gates up to the target then shut for good, 4 gates switched off
// above the target level and on again below 0.9 of it.
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

struct BasinState {
    float BASIN_FILL_TARGET = 0.0f;
    float BASIN_CAPACITY = 0.0f;
    int BASIN_IMIN = 0, BASIN_IMAX = 0, BASIN_JMIN = 0, BASIN_JMAX = 0, BASIN_KMIN = 0, BASIN_KMAX = 0;
    int BASIN_LEVEL_I = 0, BASIN_LEVEL_J = 0, BASIN_LEVEL_K = 0;
    int BASIN_PREFILLED = 0, BASIN_GATES_SHUT = 0, BASIN_SHORT = 0;
    int BasinInletClosed = 0; // 1 once the basin's own gates were closed for good
    int SettleLevelI = 0, SettleLevelJ = 0, SettleLevelK = 0;
    float PREF = 1013250.0f;
    // Per gate 1..NGATE + NVOLGATE: what ends its pour (0 time, 1 filling rate, -1 the gate does
    // not feed the basin) and when (1e10: never).
    std::vector<int> GateEndKind{0};
    std::vector<float> GateEndAt{0.0f};
    std::vector<uint8_t> Taken; // scratch of the level fills, per flow cell
};
extern BasinState Basin;

void InitPouringBasin();
// The set-up of a heat-only run: the melt is placed at rest from the start.
void InitPouringBasinHeatOnly();
// Level fills (target volume in, volume filled out) and their surface trims.
float FillBasinLevel(float target);
float FillPouringBasin(float target);
void CheckBasinPour(float target);
float FindSettleLevel(float volume, int imin, int imax, int jmin, int jmax, int kmin, int kmax);
float TrimBasinSurface();
float AdjustPouringBasinVolume();
void CloseBasinGateFaces();
// Closes the gates among an entity's contact regions (face codes 4 in their boxes become 0,
// their inflow switch off) and empties the volume gates beside it. resetFlow: the emptied
// cells also lose their velocities and become empty surface cells (with clearCellCentred their
// cell-centred velocities too); without it only F and its start copy are cleared.
void CloseGatesOfEntity(int entity, bool clearCellCentred, bool resetFlow = true);
void UpdatePouringBasin();
// After a restart: the basin's own gates closed again when BasinInletClosed, or switched off
// when the level had switched them off (BASIN_GATES_SHUT).
void RestoreBasinGates();

} // namespace tn::compute
