// Shapes: the geometry an entity is made of, with their project-file records.
//
// A shape is a triangle surface (kind 1, CTriMesh) or a pipe (kind 2, CSHPipe). Each remembers
// the creation stamp of the entity it was made for and the merge under which it was moved, so
// that a merge can be undone shape by shape. Transformations act on the geometry itself; the
// untransformed geometry is kept until ResetTransformation brings it back.
//
// Triangle-surface record (written the same way for every file version):
// | field            | type                       | meaning                              |
// | shapeValue       | int32                      | kept from file to file               |
// | boxMax, boxMin   | float32[3] each            | bounds                               |
// | vertex count n   | int32                      |                                      |
// | n vertices       | 16 bytes: float32 x, y, z, int32 tag                              |
// | triangle count m | int32                      |                                      |
// | m triangles      | 40 bytes: int32 v[3], float32 normal[3], int32 adjacent[3],       |
// |                  | int32 flags (bit 0x1: picked)                                     |
// Pipe record: int32 shapeValue, float32[3] boxMax, float32[3] boxMin, float32 inner radius,
// outer radius, length, float32[16] transformation (OpenGL column order).
//
// Loading returns the bytes read, or -1 for a short or damaged record (a triangle naming a
// vertex that does not exist, a negative count); the shape is then left as it was.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/values/blockio.h"

#include <cstdint>
#include <vector>

struct ZIF_FILE;

constexpr int32_t kShapeTriMesh = 1;
constexpr int32_t kShapePipe = 2;

class CShape {
public:
    CShape() = default;
    CShape(const CShape&) = default;
    CShape& operator=(const CShape&) = default;
    virtual ~CShape();

    // Reads the shape's own record (after the kind the entity reads); see the file comment.
    virtual long long Load(ZIF_FILE* f, float version, const ReadProgress& progress) = 0;
    // 1, or 0 when the stream failed.
    virtual int Save(ZIF_FILE* f, float version) const = 0;
    // Rotates the geometry by `angle` degrees about the axis through `centre`.
    virtual void Rotate(const Float3& axis, const Float3& centre, float angle) = 0;
    virtual void Translate(const Float3& offset) = 0;
    // Mirrors about coordinate plane 0 (YZ), 1 (XZ) or 2 (XY); other values change nothing.
    virtual void Mirror(int plane) = 0;
    virtual void ResetTransformation() = 0;
    // Recomputes area, volume and box from the geometry and hands the box out.
    virtual void UpdateBounds(Float3& max, Float3& min) = 0;
    virtual int32_t GetTriangleCount() const { return 0; }
    // Area of the picked faces and the number of connected picked regions.
    virtual float GetPickedFaceArea() const { return 0.0f; }
    virtual int32_t GetPickedRegionCount() const { return 0; }
    // The stored feature whose direction makes the smallest angle with `direction`: 1 with
    // its point and index, 0 when the shape keeps no features.
    virtual int32_t FindFeature(const Float3& direction, Float3& point, int32_t& index) const;

    int32_t kind = 0;
    int32_t ownerStamp = 0;
    int32_t mergeNumber = 0;
    int32_t shapeValue = 0;
    Float3 boxMax;
    Float3 boxMin;
    float area = 0.0f;
    float volume = 0.0f;
    TMatrix matrix;
    int32_t firstName = 0; // selection names of the points (picking)
    int32_t lastName = 0;
};

struct TriVertex {
    Float3 p;
    int32_t tag = 0;
};

struct TriFace {
    int32_t v[3] = {0, 0, 0};
    Float3 normal;
    int32_t adjacent[3] = {-1, -1, -1};
    int32_t flags = 0;
};

constexpr int32_t kFacePicked = 0x1;

// A direction with the point where the surface shows it (an imported part's flat faces).
struct ShapeFeature {
    Float3 direction;
    Float3 point;
};

class CTriMesh : public CShape {
public:
    CTriMesh() { kind = kShapeTriMesh; }
    CTriMesh(const CTriMesh&) = default;
    ~CTriMesh() override;

    long long Load(ZIF_FILE* f, float version, const ReadProgress& progress) override;
    long long BuildTopology(ZIF_FILE* f, float version, const ReadProgress& progress) {
        return Load(f, version, progress);
    }
    int Save(ZIF_FILE* f, float version) const override;
    void Rotate(const Float3& axis, const Float3& centre, float angle) override;
    void Translate(const Float3& offset) override;
    void Mirror(int plane) override;
    void ResetTransformation() override;
    void UpdateBounds(Float3& max, Float3& min) override;
    int32_t GetTriangleCount() const override { return static_cast<int32_t>(triangles.size()); }
    float GetPickedFaceArea() const override;
    int32_t GetPickedRegionCount() const override;
    int32_t FindFeature(const Float3& direction, Float3& point, int32_t& index) const override;

    // Replaces the geometry (import); triangles must name existing vertices (false otherwise,
    // nothing changed). Normals are computed from the winding.
    bool SetGeometry(std::vector<TriVertex> verts, std::vector<TriFace> faces);

    std::vector<TriVertex> vertices;
    std::vector<TriFace> triangles;
    std::vector<ShapeFeature> features;

private:
    void keepOriginal();
    void recompute();

    bool transformed_ = false;
    std::vector<TriVertex> originalVertices_;
    std::vector<TriFace> originalTriangles_;
};

class CSHPipe : public CShape {
public:
    CSHPipe() { kind = kShapePipe; }
    ~CSHPipe() override;

    long long Load(ZIF_FILE* f, float version, const ReadProgress& progress) override;
    int Save(ZIF_FILE* f, float version) const override;
    // The pipe moves through its matrix; its dimensions never change.
    void Rotate(const Float3& axis, const Float3& centre, float angle) override;
    void Translate(const Float3& offset) override;
    void Mirror(int plane) override;
    void ResetTransformation() override;
    void UpdateBounds(Float3& max, Float3& min) override;

    // The three dimension values, consecutive as the record holds them.
    float dims[3] = {0.0f, 0.0f, 0.0f}; // inner radius, outer radius, length
    float innerRadius() const { return dims[0]; }
    float outerRadius() const { return dims[1]; }
    float length() const { return dims[2]; }
};
