// The triangle mesh that carries all imported geometry: a welded triangle mesh with its edges,
// area, enclosed volume, bounds, and the derived lists used for drawing and for finding the flat
// faces on the owner's box.
//
// Mesh record in the project stream (after the type code the entity writes), little-endian:
//   uint32 colour, float32[3] maximum corner, float32[3] minimum corner, then
//   version >= 1.02: int32 n, n x tagVertex (16 bytes), int32 m, m x tagTriangle (40 bytes);
//   older:           int32 m, m x (normal, positions of i0, i1, i2: 12 x float32),
//                    int32 n, n x (x, y, z, uint32 index), 3996 zero bytes.
// The older block after the triangles is read as 1000 lists (count, count x 16 bytes) and
// skipped: its triangles alone rebuild the mesh, welded by position.
#pragma once

#include "common/io/stlsolid.h"
#include "setup/model/entity/shape.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IShapeProgress;

// What one STL read found beyond its facets: why the file was refused (`error`, empty when it
// was read), what the user should know of what was read (`warnings`), and the solid's check.
struct StlReadReport {
    std::string error;
    std::vector<std::string> warnings;
    tn::stl::SolidCheck check;
};

struct tagVertex {
    Float3 p;         // x, y, z
    uint32_t tag = 0; // the vertex's own index in the vertex array
};

struct tagTriangle {
    Float3 normal;
    int32_t v[3] = {0, 0, 0};     // vertex indices i0, i1, i2 (right-hand rule)
    int32_t edges[3] = {0, 0, 0}; // edges (i0,i1), (i1,i2), (i0,i2)
    uint32_t index = 0;           // the triangle's own index (its position when read)
};

static_assert(sizeof(tagVertex) == 16 && sizeof(tagTriangle) == 40, "record layouts");

using TriVertex = tagVertex;
using TriFace = tagTriangle;

struct tagEdge {
    int32_t lower = 0;
    int32_t higher = 0;
    int32_t first = -1;
    int32_t second = -1; // -1 when only one triangle has the edge
    int32_t index = 0;
};

struct tagFacePatch {
    Float3 normal;
    Float3 centroid;
    float area = 0.0f;
};

class CTriMesh : public CShape {
public:
    CTriMesh();
    CTriMesh(const CTriMesh& other);
    CTriMesh& operator=(const CTriMesh& other);
    ~CTriMesh() override;

    // ---- record ---------------------------------------------------------------------------
    using CShape::Load;
    using CShape::Save;
    // Empties the mesh and reads the record; adds every byte read to `running`. 1 when read,
    // 0 when the stream ended early or the record names a vertex it does not hold (the mesh
    // is then left empty).
    int Load(ZIF_FILE* f, IShapeProgress* progress, long long& running, float version);
    // Writes the record; 1, or 0 when the stream failed.
    int Save(ZIF_FILE* f, float version) const;
    // The entity's call: the bytes read, or -1 for a short or damaged record.
    long long Load(ZIF_FILE* f, float version, const std::function<void(long long)>& progress);
    // Every triangle as a 50-byte binary STL facet; 0, or 1 when the stream failed.
    int WriteStlTriangles(ZIF_FILE* f) const;
    void AppendStlTriangles(std::vector<unsigned char>& out) const;

    // ---- STL reading (the facets through common/io/stl.h) -----------------------------------
    // The facets are welded, exact duplicates dropped, and every facet turned to agree with its
    // neighbours and every closed part to enclose its volume (common/io/stlsolid.h); normals
    // are computed from the vertices, the file's are not used. A corner that is no finite
    // number, or a word where a number belongs, refuses the file whole. A file cut short, a
    // binary count the file does not hold, duplicates, turned facets and an open surface are
    // read as far as they go and told in `report`.
    // 0 read, 2 failed. Runs the reader on a worker thread and waits, as under the dialog.
    static int ReadStl(CTriMesh& mesh, const std::filesystem::path& path, IShapeProgress* progress = nullptr,
                       StlReadReport* report = nullptr);
    // 0, or 11 when the file is refused or holds no readable facet.
    static int ReadStlAscii(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress, const std::string& status,
                            StlReadReport* report = nullptr);
    static int ReadStlBinary(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress, const std::string& status,
                             StlReadReport* report = nullptr);
    // Same readers over bytes in memory (fuzzing, tests); the kind is told as ReadStl tells it
    // (tn::stl::IsBinary).
    static int ReadStlBytes(CTriMesh& mesh, const unsigned char* data, std::size_t size,
                            StlReadReport* report = nullptr);
    // The preferences' importer unit (1: STL coordinates are inches); the shell mirrors it here.
    static int s_unitImporter;

    // ---- building -------------------------------------------------------------------------
    // Replaces the geometry; normals are computed from the winding, the triangles' own indices
    // are their positions (the vertices keep the indices given).
    // False (nothing changed) when a triangle names a vertex that does not exist.
    bool SetGeometry(std::vector<tagVertex> verts, std::vector<tagTriangle> faces);
    void BuildTopology(IShapeProgress* progress = nullptr);
    // Recomputes from its vertices every stored normal that is not finite or too short to
    // normalise (squared length not above 1e-7), as the readers take them from outside bytes;
    // returns how many. A degenerate triangle keeps the zero normal its vertices give.
    std::size_t RepairNormals();
    void ComputeAreaAndVolume();
    void ReleaseWeldTable();
    // Topology, area, volume and bounds again after the arrays were edited in place.
    void Rebuild();
    static Float3 ComputeTriangleNormal(const Float3& p0, const Float3& p1, const Float3& p2);
    static float TriangleArea(const Float3& p0, const Float3& p1, const Float3& p2);

    // ---- transformations ------------------------------------------------------------------
    void KeepCopy();
    void Rotate(int axis, const Float3& centre, float angle) override;
    void Translate(const Float3& offset) override;
    void Mirror(int coordinate) override;
    // Bit 4 reverses the winding, bit 2 negates the normals; 0.
    int Reverse(int flags);
    void ResetTransformation() override;
    void UpdateBounds();
    void UpdateBounds(Float3& max, Float3& min) override;

    // ---- box faces and patches ------------------------------------------------------------
    void CollectBoxFaceTriangles(const Float3& lower, const Float3& upper);
    float BoxFaceArea() const;
    int BuildFacePatches();
    int FindFacePatch(const Float3& direction, Float3& centroid, float& patchArea) const;

    // ---- emitters -------------------------------------------------------------------------
    void DrawTriangles(IShapeEmitter& out) const;
    void DrawBoxFaceTriangles(IShapeEmitter& out) const;
    void EmitEdgeVertices(IShapeEmitter& out) const;
    void DrawEdges(IShapeEmitter& out) const;
    void EmitListedEdges(IShapeEmitter& out) const;
    void DrawPoints(IShapeEmitter& out) const;
    void EmitSectionLines(IShapeEmitter& out, float a, float b, float c, float d) const;

    // ---- what the entity asks -------------------------------------------------------------
    int32_t GetTriangleCount() const override { return static_cast<int32_t>(triangles.size()); }
    float GetPickedFaceArea() const override { return BoxFaceArea(); }
    int32_t GetPickedRegionCount() const override { return static_cast<int32_t>(facePatches.size()); }
    int32_t FindFeature(const Float3& direction, Float3& point, int32_t& index) const override;

    // Welding during a read: the index of the vertex at exactly (x, y, z) as read, appending
    // it (scaled by `scale`, widening the corners when `widen`) when it is new.
    uint32_t WeldVertex(float x, float y, float z, float scale, bool widen);
    void ResetCorners();

    uint32_t colour = 0;
    std::vector<tagTriangle> triangles;
    std::vector<tagTriangle> keptTriangles;
    std::vector<tagEdge> edgeList;
    std::vector<tagVertex> vertices;
    std::vector<tagVertex> keptVertices;
    std::vector<uint32_t> boxFaces;
    std::vector<uint32_t> featureEdges;
    std::vector<uint32_t> openEdges;
    std::vector<tagFacePatch> facePatches;

private:
    tagFacePatch GrowFacePatch(std::size_t start, const std::vector<int32_t>& neighbours,
                               std::vector<char>& visited) const;
    struct WeldTable;
    std::unique_ptr<WeldTable> weld_;
};
