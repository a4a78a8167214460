// Shapes: the geometry an entity holds. A shape has a type code (0 base, 1 triangle mesh
// CTriMesh, 2 pipe CSHPipe), three carried words, an OpenGL column-major matrix and a range.
//
// Common shape record (CShape::Save / CShape::Load), 100 bytes, little-endian:
// | offset | bytes | content                          |
// | 0      | 4     | word A (int32)                   |
// | 4      | 4     | word B (int32)                   |
// | 8      | 4     | word C (int32)                   |
// | 12     | 12    | upper corner (3 x float32)       |
// | 24     | 12    | lower corner (3 x float32)       |
// | 36     | 64    | matrix (16 x float32)            |
// Pipe record: the common record, then inner radius, outer radius, length (3 x float32): 112.
// The triangle mesh writes a record of its own (trimesh.h).
//
// Loads add every byte they read to the caller's running count and return 1, or 0 when the
// stream ended early (the shape then keeps what it had).
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/entity/shapeemit.h"

#include <cstdint>

struct ZIF_FILE;

constexpr int32_t kShapeBase = 0;
constexpr int32_t kShapeTriMesh = 1;
constexpr int32_t kShapePipe = 2;
constexpr int kShapeRecordSize = 100;
constexpr int kPipeRecordSize = 112;

class CShape {
public:
    CShape() = default;
    CShape(const CShape&) = default;
    CShape& operator=(const CShape&) = default;
    virtual ~CShape();

    virtual void SetDimensions(float a, float b, float c);
    virtual int Load(ZIF_FILE* f, long long& running);
    virtual int Save(ZIF_FILE* f) const;
    virtual void Draw(IShapeEmitter& out) const;
    // Axis 0 x, 1 y, 2 z; the angle in degrees.
    virtual void Rotate(int axis, const Float3& centre, float angle);
    virtual void Translate(const Float3& offset);

    // What the entity asks of any shape (the triangle mesh answers; a plain shape or a pipe
    // has no triangles and keeps these empty).
    virtual void Mirror(int /*coordinate*/) {}
    virtual void ResetTransformation() {}
    // Recomputes the range from the geometry and hands it out.
    virtual void UpdateBounds(Float3& max, Float3& min) {
        max = boxMax;
        min = boxMin;
    }
    virtual int32_t GetTriangleCount() const { return 0; }
    // Area of the faces lying on the owner's box, and the number of connected patches of them.
    virtual float GetPickedFaceArea() const { return 0.0f; }
    virtual int32_t GetPickedRegionCount() const { return 0; }
    // The face patch facing `direction` most closely: 1 with its centroid and index, else 0.
    virtual int32_t FindFeature(const Float3& /*direction*/, Float3& /*point*/, int32_t& /*index*/) const {
        return 0;
    }

    int32_t kind = kShapeBase; // the type code
    int32_t wordA = 0;
    TMatrix matrix;
    int32_t wordB = 0;
    int32_t wordC = 0;
    Float3 boxMin; // lower corner
    Float3 boxMax; // upper corner

    // In memory only: the entity that made the shape and the merge that moved it (a merge is
    // undone shape by shape), area and volume, and the selection names of the vertices.
    int32_t ownerStamp = 0;
    int32_t mergeNumber = 0;
    float area = 0.0f;
    float volume = 0.0f;
    int32_t firstName = 0;
    int32_t lastName = 0;
};

// A hollow cylinder along the local z axis, drawn as quadrics; the coil entity shows a cooling
// coil with it.
class CSHPipe : public CShape {
public:
    CSHPipe() { kind = kShapePipe; }
    ~CSHPipe() override;

    // Inner radius = the smaller of a and b, outer radius = the larger, length = c.
    void SetDimensions(float a, float b, float length) override;
    int Load(ZIF_FILE* f, long long& running) override;
    int Save(ZIF_FILE* f) const override;
    void Draw(IShapeEmitter& out) const override;

    float dims[3] = {0.0f, 0.0f, 0.0f}; // inner radius, outer radius, length
    float innerRadius() const { return dims[0]; }
    float outerRadius() const { return dims[1]; }
    float length() const { return dims[2]; }
};
