// Where shapes send what they draw. The shapes stay free of any graphics library: the 3-D
// view hands them an emitter that issues the OpenGL calls, tests hand them a recorder.
#pragma once

class IShapeEmitter {
public:
    virtual ~IShapeEmitter() = default;
    virtual void Normal(float x, float y, float z) = 0;
    virtual void Vertex(float x, float y, float z) = 0;
    // A primitive bracket (only DrawBoxFaceTriangles opens its own).
    virtual void BeginTriangles() {}
    virtual void End() {}
    // Quadric drawing of the pipe, in the current model-view matrix.
    virtual void PushMatrix() {}
    virtual void PopMatrix() {}
    virtual void TranslateMatrix(float, float, float) {}
    virtual void QuadricFill() {}
    virtual void QuadricOrientation(bool /*inside*/) {}
    virtual void Cylinder(float /*base*/, float /*top*/, float /*height*/, int /*slices*/, int /*stacks*/) {}
    virtual void Disk(float /*inner*/, float /*outer*/, int /*slices*/, int /*loops*/) {}
};
