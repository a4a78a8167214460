// The cast cell list with its ghost and wall extensions, the cast bounding boxes, every
// entity's cell list, volume and contact planes (with other cast entities, outlets and
// gates), contact areas, and which cast entities melt entering at a gate can reach.
//
// Contact partner values: a cast entity number, 0 for an outlet, -1 for a gate. Plane masks
// per axis: 1 the plus face touches the partner, 2 the minus face, 3 both.
#pragma once

#include "compute/input/inputstate.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tn::compute {

struct EntityCellRecord {
    int32_t PartnerCount = 0;
    std::vector<int32_t> PlaneNode;         // 1..planes
    std::vector<int32_t> PartnerPlaneCount; // 0..partners (entry 0 is 0)
    std::vector<int32_t> Cells;             // 1..CellCount (cast entities)
    int32_t CellCount = 0;
    std::vector<int16_t> Partners, PartnerSource; // 1..partners
    std::vector<int16_t> PlaneI, PlaneJ, PlaneK;  // 1..planes
    std::vector<uint8_t> PlaneMaskX, PlaneMaskY, PlaneMaskZ;
    std::vector<uint8_t> PartnerFlag;
    std::vector<uint8_t> GateType;   // 0..GateCount + GateEntityCount; 255 untouched
    float SecondVolume = 0.0f, Volume = 0.0f, InitialVolume = 0.0f;
    std::vector<float> GateEndTime;  // as GateType
    std::vector<float> Spare;        // entity -1..EntityCount at index entity + 1
    std::vector<float> ContactArea;  // entity -1..EntityCount at index entity + 1 (cm²)
    float EntityMeltVolume = 0.0f;   // gate entities: melt held at the start
    int16_t EntityLinkIndex = 0;     // gate-entity record, filter or channel of the entity
    int32_t PlaneTotal() const { return int32_t(PlaneNode.empty() ? 0 : PlaneNode.size() - 1); }
};

struct GateReach {
    int32_t Count = 0;
    std::vector<int16_t> Entities; // 1..Count, in cast-entity order
    uint8_t ReachClass = 0;        // 0 gate on entity 0, 2 reaches a sleeve or basin, else 1
};

// What the gate and outlet set-up tell about their entities (per gate 1..N, outlet 1..M).
struct ContactInputs {
    std::vector<std::vector<int32_t>> GateEntities;
    std::vector<std::array<int32_t, 3>> GateConditionType; // per axis x, y, z
    std::vector<std::vector<int32_t>> OutletEntities;
};

struct CastContactStore {
    int32_t NCASTCELLEXT = 0, NCASTCELLWALL = 0;
    int16_t CastBox[6] = {};     // max i, min i, max j, min j, max k, min k
    int16_t CastBoxCore[6] = {}; // without sleeve (4), basin (5) and gate entities (16)
    std::vector<EntityCellRecord> EntityCellList; // 0..EntityCount
    std::vector<GateReach> GateReaches;            // 1..GateCount
    std::vector<GateReach> GateEntityReaches;      // 1..GateEntityCount
};
extern CastContactStore CastContacts;

// Fills CastCellList (flowinit.h) and CastContacts. Throws RunFault for a list or index that
// does not fit the grid.
void BuildCastCellsAndContacts(const InputState& state, const ContactInputs& in);

// What the set-up's gates and outlets touch: per gate and outlet the entities of the first
// interior layer over its rectangle (0 where the face lies on no entity), and per gate the
// argument kind of each flow table (0 time, 1 filling rate ...), which says what ends its pour.
ContactInputs ContactInputsOf(const InputState& state);

}  // namespace tn::compute
