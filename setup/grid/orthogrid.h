// COrthoMesh: the orthogonal (Cartesian) mesh every simulation runs on.
//
// Each axis a (0 x, 1 y, 2 z) has n[a] cells. The node coordinates are ascending, one more
// than the cells; the cell sizes are the node differences. Coordinates are model
// millimetres. Axis storage is 0-based (size[a][i], node[a][i]); the guard slots of the
// classic layout are answered by sizeAt/nodeAt: size -1 and n are 0, node -1 is
// origin - 1e10 (a guard far below the domain) and node n + 1 is 0.
//
// The cell array holds one int32 entity number per cell, with one layer of border cells all
// around the domain, so a neighbour lookup never leaves the array:
//
//   size  (nx+2)(ny+2)(nz+2), counted in 64 bits
//   cell (i, j, k), -1 <= i <= nx ... at  ((i+1)(ny+2) + (j+1))(nz+2) + (k+1)   (z fastest)
//
// Cell values: 0 empty space, else the entity pool's number of the entity filling the cell.
// A value above the number of entities (a damaged or imported file) has no type.
//
// | member                 | meaning                                                    |
// | mouldEntity            | entity made by generation modes 1 and 2, or null           |
// | cavityEntity           | entity made by generation mode 4, or null                  |
// | mode                   | generation mode 0..4                                       |
// | n[3]                   | nx, ny, nz; never 0 once a grid is built (0 becomes 1)     |
// | allocatedN[3]          | the counts when the arrays were allocated                  |
// | size[3], node[3]       | cell sizes (n) and node coordinates (n + 1) per axis       |
// | generationTime         | seconds the last generation took; -1 until one ends        |
// | entityPool             | the document's pool (not owned; may be null in tests)      |
// | minCoord[3], extent[3] | domain origin and size as requested                        |
// | surfaceNodes ... castParts | post-processing results (meshpost.cpp)                 |
// | domainFaceMaps[6]      | cast faces per domain face, only during post-processing    |
// | sectionPlane/Cells     | cells cut by the free section plane (drawing)              |
// | cutCellsValid          | 1 when cutCells matches the cells                          |
// | subdivision            | voxeliser resolution of the cut-cell data; 3 after reset   |
// | meshedVolumes          | meshed volume per entity number                            |
// | cells                  | entity numbers incl. the border layer                      |
// | advancedMeshEnabled    | cast threshold of sub-cell voxelisation on (1) or off      |
// | thresholdRatio         | share of sub-cells a cast entity must exceed; 0.02         |
// | cutCells               | owned cut-cell data                                        |
// | gateVertices/Faces/Patches | boundary gates of the gate finder (gatefinder.cpp)     |
//
// Ownership: the mesh owns its arrays and cutCells; it does not own the pool but owns the
// generated entities' presence in it: destroying the mesh removes mouldEntity (keeping the
// pool's template) and cavityEntity from the pool.
#pragma once

#include "common/math/vecmath.h"
#include "setup/mesh/meshparam.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CEntity;
class CGatePool;
class CGeomEntityPool;
class IProgressDlg;
class CElem;
struct ZIF_FILE;

// One cell face on a domain face as the gate finder keeps it: four corner indices into
// gateVertices (counter-clockwise seen from outside), direction 0..5 = -X, +X, -Y, +Y, -Z, +Z,
// area in square millimetres.
struct COrthoFace {
    int32_t v[4] = {0, 0, 0, 0};
    int32_t dir = 0;
    float area = 0.0f;
};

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

class COrthoMesh {
public:
    explicit COrthoMesh(CGeomEntityPool* pool = nullptr);
    COrthoMesh(COrthoMesh&&) noexcept = default;
    COrthoMesh& operator=(COrthoMesh&&) = delete;
    COrthoMesh(const COrthoMesh&) = delete;
    COrthoMesh& operator=(const COrthoMesh&) = delete;
    virtual ~COrthoMesh();

    // For a freshly constructed mesh: no entity references, counts 0, arrays empty, maps and
    // section plane zero, no cut cells (a new empty MeshParamInfo, subdivision 3).
    void reset();

    // ---- grid storage -------------------------------------------------------------------
    // Frees the arrays, takes the counts (0 becomes 1) and allocates zeroed sizes, nodes and
    // cells. On failure (the cell array cannot be allocated, or its size does not fit in
    // memory) shows message 59418 "Fail to allocate memory." and returns 0 with the counts
    // set and `cells` empty; else 1. Fills no coordinates.
    int allocateGrid(int32_t nx, int32_t ny, int32_t nz);
    // Every cell, border included, becomes `value`.
    void fillCells(int32_t value);
    // Sets x[0] = origin and accumulates the nodes from the sizes (all axes).
    void accumulateNodes();

    // Sets the nodes of one axis and derives its count, sizes, minimum and extent. false
    // (nothing changed) for a bad axis, fewer than two nodes or nodes not strictly ascending.
    // The cell array is not touched: call allocateCells once all three axes are set.
    bool setAxis(int axis, const std::vector<float>& nodes);
    bool setUniformAxis(int axis, float minimum, float cellSize, int32_t count);
    // (Re)creates the cell array for the current counts with every cell 0.
    void allocateCells();
    // Empties the grid (counts 0, arrays empty, gate data cleared).
    void clear();

    int32_t nx() const { return n[0]; }
    int32_t ny() const { return n[1]; }
    int32_t nz() const { return n[2]; }
    // Interior cells nx ny nz and the array size (nx+2)(ny+2)(nz+2), both in 64 bits.
    uint64_t interiorCellCount() const { return uint64_t(n[0]) * uint64_t(n[1]) * uint64_t(n[2]); }
    size_t cellArraySize() const;
    bool isConsistent() const;
    bool hasCells() const { return !cells.empty(); }

    size_t cellIndex(int32_t i, int32_t j, int32_t k) const {
        return (size_t(i + 1) * size_t(n[1] + 2) + size_t(j + 1)) * size_t(n[2] + 2) + size_t(k + 1);
    }
    int32_t cellAt(int32_t i, int32_t j, int32_t k) const { return cells[cellIndex(i, j, k)]; }
    void setCell(int32_t i, int32_t j, int32_t k, int32_t entity);
    void fillBox(int32_t i0, int32_t j0, int32_t k0, int32_t i1, int32_t j1, int32_t k1, int32_t entity);
    // Guarded axis values (see the file comment), i from -1 to n (sizes) or n + 1 (nodes).
    float sizeAt(int axis, int32_t i) const {
        return (i < 0 || i >= n[axis]) ? 0.0f : size[axis][size_t(i)];
    }
    float nodeAt(int axis, int32_t i) const {
        if (i < 0) return minCoord[axis] - 1e10f;
        if (i > n[axis]) return 0.0f;
        return node[axis][size_t(i)];
    }

    // ---- queries --------------------------------------------------------------------------
    // The generated mould's number, -1 without one.
    int32_t getGeneratedMouldNumber() const;
    // meshedVolumes entry of the number, 0 when it has none.
    float getEntityVolume(int32_t number) const;
    // Over the interior cells holding the number: min and max of their lower nodes; without
    // cells the minimum stays 3.4028235e38 and the maximum -3.4028235e38 per component.
    void getEntityCellBounds(int32_t number, float mn[3], float mx[3]) const;
    // Smallest and largest cell size per axis. true.
    bool getCellSizeRange(float smallest[3], float largest[3]) const;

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
    int save(ZIF_FILE* f, const std::filesystem::path& filePath, int compressed);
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

    // ---- gate finder (gatefinder.cpp, tn_setup_gates) --------------------------------------
    using CastLookup = std::function<bool(int32_t entity, int32_t* part)>;
    int findGates(CGatePool& pool, const CastLookup& isCast);
    int findGates(CGatePool& pool, const CGeomEntityPool& entities);

    GeneratedRef mouldEntity;
    GeneratedRef cavityEntity;
    int32_t mode = 0;
    int32_t n[3] = {0, 0, 0};
    int32_t allocatedN[3] = {0, 0, 0};
    std::vector<float> size[3];
    std::vector<float> node[3];
    float generationTime = -1.0f;
    CGeomEntityPool* entityPool = nullptr;
    float minCoord[3] = {0.0f, 0.0f, 0.0f};
    float extent[3] = {0.0f, 0.0f, 0.0f};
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
    std::map<int32_t, float> meshedVolumes;
    std::vector<int32_t> cells;
    int32_t advancedMeshEnabled = 0;
    float thresholdRatio = 0.02f;
    std::unique_ptr<MeshParamInfo> cutCells;

    std::vector<Float3> gateVertices;
    std::vector<COrthoFace> gateFaces;
    std::vector<std::vector<int32_t>> gatePatches;
};
