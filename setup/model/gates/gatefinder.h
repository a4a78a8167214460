// The boundary gates of a grid: every connected patch of cell faces on a domain face whose
// cells belong to CAST entities becomes a CGate of the pool, in the order of the domain faces
// (-X, +X, -Y, +Y, -Z, +Z) and of the scan within each. The gates point into the grid's gate
// arrays (vertices, faces, one face list per gate), which this rebuilds: the grid must outlive
// the gates, and the pool is made anew whenever the grid changes.
#pragma once

#include "setup/model/gates/gate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGatePool;
class CGeomEntityPool;
class COrthoGrid;

// Whether an entity number is a CAST entity; its part (PART_...) into `part` when given.
using GateCastLookup = std::function<bool(int32_t entity, int32_t* part)>;

// Clears the pool and the grid's gate arrays and finds the gates; returns the gate count (0
// for an inconsistent grid or an empty lookup). A gate whose cells include one of part GATE
// is marked attached.
int FindGates(COrthoGrid& grid, CGatePool& pool, const GateCastLookup& isCast);
// The same with the entity pool's types and parts.
int FindGates(COrthoGrid& grid, CGatePool& pool, const CGeomEntityPool& entities);

// A gate the user set up (an inlet or an outlet), kept while the mesh under it is made anew:
// its conditions as a copy without mesh references, and the box of its faces' corners.
struct KeptGate {
    CGate gate{0, 0};
    Float3 lo, hi;
};
// The pool's inlets and outlets, appended to `kept`.
void KeepGates(const CGatePool& pool, std::vector<KeptGate>& kept);
// Puts each kept gate's name, status and conditions on the unused gate of `pool` that lies on
// the same domain face, under one of the same CAST entities, where its faces overlap the kept
// box most (in the face's plane). Returns "name (dir)" of every kept gate found nowhere.
std::vector<std::string> RestoreGates(const std::vector<KeptGate>& kept, CGatePool& pool);
