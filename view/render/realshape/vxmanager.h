// The RealShape geometry of an open result project: the compiled entities, the padded
// cell-code grid over the result mesh and the flags of the nodes the display needs, with
// the RealShape file beside the result (".fsx" compressed, ".fse" plain; both through the
// compressed container, whose reader tells them apart).
//
// RealShape file (little-endian):
// | item          | type |
// |---------------|------|
// | tag           | int32 8193 |
// | mesh block    | vxmesh.h |
// | entityCount   | int32, then that many entity records (vxentity.h) |
// | nodeFlagCount | int32, equal to the mesh block's cellCount |
// | nodeFlags     | uint8[nodeFlagCount], 1 for a node the display needs |
//
// Writing states: nothing -> temporary file beside the target filling -> renamed over the
// target. Invariants: 1. the old file is never replaced by an incomplete one (a failed write
// leaves it as it was); 2. a load that fails changes nothing in the manager.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "view/render/realshape/vxentity.h"
#include "view/render/realshape/vxmesh.h"
#include "view/results/resultsfwd.h"

class CMesh;
class IEntityBase;

// The geometry manager lives in this namespace: the result project's own CVXManager (its
// switch and file hooks, view/results/postrecords.h) holds one of these.
namespace tn::realshape {

// Shown when the file is not one this mesh can use.
inline constexpr const char* kRealShapeOldVersion = "This file is old version. please re-build RealShape.";

class CVXManager {
public:
    static constexpr int32_t kFileTag = 8193;

    CVXManager() = default;
    virtual ~CVXManager() = default;

    void ClearEntities() { m_entities.clear(); }
    // Appends an entity made from a pool entity (index, first member of its type, colour),
    // its patch built from the triangles of all its shapes; also when it has none. Returns 1.
    int AddEntity(const IEntityBase& poolEntity);
    // Lays the grid over `mesh`, compiles every entity against it and flags the nodes the
    // display needs. 1 when done; 0 when `mesh` or `entities` is missing or memory runs out
    // (entities, grid and flags then hold no usable compile: the caller must not save).
    // `progress` (may be empty) gets (steps done, steps in all) as the compile goes on.
    int Build(const CMesh* mesh, const CEntitySet* entities,
              const std::function<void(int done, int total)>& progress = {});
    // Sets the eight corner nodes of every inner and surface cell of every entity.
    void BuildNodeFlags();

    // Writes the file through a temporary name, compressed when `packed` is 1. 1 when the
    // file is complete; 0 when it cannot be opened or a write fails (an old file stays).
    int SaveFile(const std::filesystem::path& path, int packed) const;
    // Reads the file for the open result mesh. 1 on success. 0 when it is missing or cannot
    // be opened (*message empty: nothing to say), and 0 with *message set to
    // kRealShapeOldVersion when the tag is wrong, the file was built on another mesh, or it
    // is damaged (short, counts beyond its length, indices outside their arrays, more than
    // five shells). On 0 the manager keeps what it had.
    int LoadFile(const std::filesystem::path& path, const CMesh* mesh, std::string* message = nullptr);

    int32_t m_bEnabled = 0;
    std::vector<std::unique_ptr<CVXEntity>> m_entities;
    CVXMesh m_mesh;
    std::vector<uint8_t> m_nodeFlags; // m_mesh.m_nCells bytes, or empty
};

} // namespace tn::realshape
