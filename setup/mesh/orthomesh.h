// COrthoMesh: the orthogonal mesh of a project: its grid (COrthoGrid, setup/grid/orthogrid.h,
// what the model reads) and what builds and shows it: generation from the entity pool, the
// generated mould and cavity entities, post-processing (surfaces, gate patches, cast parts),
// the cut-cell data, the project-file blocks and the drawing.
//
// | member                 | meaning                                                    |
// | mouldEntity            | entity made by generation modes 1 and 2, or null           |
// | cavityEntity           | entity made by generation mode 4, or null                  |
// | mode                   | generation mode 0..4                                       |
// | generationTime         | seconds the last generation took; -1 until one ends        |
// | entityPool             | the document's pool (not owned; may be null in tests)      |
// | surfaceNodes ... castParts | post-processing results (meshpost.cpp)                 |
// | domainFaceMaps[6]      | cast faces per domain face, only during post-processing    |
// | sectionPlane/Cells     | cells cut by the free section plane (drawing)              |
// | cutCellsValid          | 1 when cutCells matches the cells                          |
// | subdivision            | voxeliser resolution of the cut-cell data; 3 after reset   |
// | cutCells               | owned cut-cell data                                        |
//
// Ownership: the mesh owns its arrays and cutCells; it does not own the pool but owns the
// generated entities' presence in it: destroying the mesh removes mouldEntity (keeping the
// pool's template) and cavityEntity from the pool.
#pragma once

#include "common/math/vecmath.h"
#include "setup/grid/orthogrid.h"
#include "setup/mesh/meshparam.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

class CEntity;
class CGatePool;
class CGeomEntityPool;
class IProgressDlg;
class CElem;
struct ZIF_FILE;

struct SurfaceNode {
    float x = 0, y = 0, z = 0;
    int32_t index = 0;
};

struct SurfaceFace {
    uint32_t node[4] = {0, 0, 0, 0};
    int32_t direction = 0; // 0 -X, 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z
    int32_t id = 0;
    float area = 0.0f; // quad area times the open fraction of that cell face
};

struct OutlineEdge {
    uint32_t a = 0, b = 0;
    int32_t id = 0;
};

// Inclusive rows and columns of a gate patch on its domain face (-X/+X: j, k; -Y/+Y: i, k;
// -Z/+Z: i, j).
struct PatchBox {
    uint32_t firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

struct CastPartBox {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
};

// Unit normals of the six directions.
extern const float kDirectionNormals[6][3];

// An entity reference that a move hands over (the moved-from mesh no longer owns it).
class GeneratedRef {
public:
    GeneratedRef() = default;
    GeneratedRef(GeneratedRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    GeneratedRef& operator=(GeneratedRef&& o) noexcept {
        p_ = o.p_;
        o.p_ = nullptr;
        return *this;
    }
    GeneratedRef& operator=(CEntity* e) {
        p_ = e;
        return *this;
    }
    operator CEntity*() const { return p_; }
    CEntity* operator->() const { return p_; }
    CEntity* get() const { return p_; }

private:
    CEntity* p_ = nullptr;
};

class COrthoMesh : public COrthoGrid {
public:
    explicit COrthoMesh(CGeomEntityPool* pool = nullptr);
    COrthoMesh(COrthoMesh&&) noexcept = default;
    COrthoMesh& operator=(COrthoMesh&&) = delete;
    COrthoMesh(const COrthoMesh&) = delete;
    COrthoMesh& operator=(const COrthoMesh&) = delete;
    ~COrthoMesh() override;

    // For a freshly constructed mesh: no entity references, counts 0, arrays empty, maps and
    // section plane zero, no cut cells (a new empty MeshParamInfo, subdivision 3).
    void reset();

    // ---- queries --------------------------------------------------------------------------
    // The generated mould's number, -1 without one.
    int32_t getGeneratedMouldNumber() const;

    // ---- meshed volumes and areas (meshvolume.cpp, tn_setup_meshgen) ----------------------
    void computeCutCellVolumes();
    float getEntitySurfaceArea(int32_t number) const;
    float getCastVolume() const;
    float getMeshedCastingVolume() const;
    float getEntityVolumeBeyondDomain(int32_t number, int divisor) const;
    bool getContactArea(int32_t a, int32_t b, float* area, float normal[3], const float direction[3]);
    static void snapToAxis(float v[3]);

    // ---- generation (meshgen.cpp, tn_setup_meshgen) ---------------------------------------
    int buildUniformGrid(const float origin[3], const float extentIn[3], const float h[3]);
    int buildVariableGrid(const float origin[3], const float extentIn[3], int32_t cx, int32_t cy, int32_t cz,
                          const float* sx, const float* sy, const float* sz);
    // 1 when done; 0 when the voxeliser failed or the subdivision is out of 1..100 (the
    // caller then discards the mesh).
    int generate(int genMode, float shellThickness, int threeDirections, int subdivisionIn);
    int voxeliseEntities(const std::vector<CEntity*>& list, int subdivisionIn, int threeDirections);
    void growShellMould(int32_t number, float thickness);

    // ---- post-processing (meshpost.cpp, tn_setup_meshgen) ---------------------------------
    void buildSurface(IProgressDlg* progress);
    uint32_t getSurfaceNode(int32_t i, int32_t j, int32_t k, std::vector<int32_t>& nodeMap);
    void buildOutlineEdges(std::vector<int32_t>& nodeMap, IProgressDlg* progress);
    int collectGatePatches();
    void floodGatePatch(int face, int32_t row, int32_t column, std::vector<uint32_t>& faces, PatchBox& box);
    int findCastParts(std::vector<int32_t>& work, IProgressDlg* progress);
    void floodCastPart(int32_t i, int32_t j, int32_t k, std::vector<int32_t>& work, CastPartBox& box);
    int createGates(CGatePool& pool);
    // Entity type per number 0..count (numbers without an entity: `missing`).
    std::vector<int32_t> buildTypeTable(int32_t missing) const;

    // ---- persistence (meshfile.cpp, tn_setup_meshgen) -------------------------------------
    // The cut-cell side file goes beside `filePath`, or to `cutCellFile` when given.
    int save(ZIF_FILE* f, const std::filesystem::path& filePath, int compressed,
             const std::filesystem::path& cutCellFile = {});
    long long load(ZIF_FILE* f, const std::filesystem::path& filePath, float version, int compressed,
                   IProgressDlg* progress, long long runningBytes);
    int saveAdvMesh(ZIF_FILE* f) const;
    int loadAdvMesh(ZIF_FILE* f, IProgressDlg* progress, long long runningBytes);
    int writeMeshGrid(ZIF_FILE* f) const;
    int readMeshFileGrid(ZIF_FILE* f);

    // ---- drawing into the current GL context (meshdraw.cpp, tn_setup_meshdraw) ------------
    void DrawEntityCells(const CEntity& entity, int fastMoving, int clipEnabled, int sectionOnly,
                         uint32_t highlightColor);
    void drawEntityFaces(int32_t number) const;
    void drawEntityEdges(int32_t number) const;
    void drawEntityFaceOutlines(int32_t number) const;
    void drawEntityEdgePoints(int32_t number) const;
    void drawSegments() const;
    void updateSectionCells(const float plane[4]);
    void drawSectionCells(const float plane[4], int outline);

    GeneratedRef mouldEntity;
    GeneratedRef cavityEntity;
    int32_t mode = 0;
    float generationTime = -1.0f;
    CGeomEntityPool* entityPool = nullptr;
    std::vector<SurfaceNode> surfaceNodes;
    std::vector<std::vector<uint32_t>> entityEdges;
    std::vector<std::vector<uint32_t>> entityFaces;
    std::vector<int32_t> entityCellCounts;
    std::vector<SurfaceFace> surfaceFaces;
    std::vector<OutlineEdge> outlineEdges;
    std::vector<int32_t> domainFaceMaps[6];
    std::vector<std::vector<uint32_t>> surfaceGatePatches; // gate patches: surface face ids
    std::vector<PatchBox> gatePatchBoxes;
    std::vector<CastPartBox> castParts;
    float sectionPlane[4] = {0, 0, 0, 0};
    std::vector<int16_t> sectionCells;
    int32_t cutCellsValid = 0;
    int32_t subdivision = 3;
    std::unique_ptr<MeshParamInfo> cutCells;
};
