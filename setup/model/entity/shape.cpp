#include "setup/model/entity/shape.h"

#include "setup/model/values/blockio.h"

#include <algorithm>

CShape::~CShape() = default;

void CShape::SetDimensions(float, float, float) {}

int CShape::Load(ZIF_FILE* f, long long& running) {
    BlockReader r(f);
    const int32_t a = r.i32();
    const int32_t b = r.i32();
    const int32_t c = r.i32();
    const Float3 upper = r.vec3();
    const Float3 lower = r.vec3();
    TMatrix m;
    r.matrix(m);
    running += r.bytes();
    if (!r.ok()) return 0;
    wordA = a;
    wordB = b;
    wordC = c;
    boxMax = upper;
    boxMin = lower;
    matrix = m;
    return 1;
}

int CShape::Save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(wordA);
    w.i32(wordB);
    w.i32(wordC);
    w.vec3(boxMax);
    w.vec3(boxMin);
    w.matrix(matrix);
    return w.ok() ? 1 : 0;
}

void CShape::Draw(IShapeEmitter&) const {}

void CShape::Rotate(int, const Float3&, float) {}

void CShape::Translate(const Float3& offset) {
    boxMin = VecAdd(boxMin, offset);
    boxMax = VecAdd(boxMax, offset);
}

CSHPipe::~CSHPipe() = default;

void CSHPipe::SetDimensions(float a, float b, float length) {
    dims[0] = std::min(a, b);
    dims[1] = std::max(a, b);
    dims[2] = length;
}

int CSHPipe::Load(ZIF_FILE* f, long long& running) {
    CSHPipe read(*this);
    if (!read.CShape::Load(f, running)) return 0;
    BlockReader r(f);
    float d[3];
    for (float& v : d)
        v = r.f32();
    running += r.bytes();
    if (!r.ok()) return 0;
    std::copy(d, d + 3, read.dims);
    *this = read;
    return 1;
}

int CSHPipe::Save(ZIF_FILE* f) const {
    if (!CShape::Save(f)) return 0;
    BlockWriter w(f);
    for (float v : dims)
        w.f32(v);
    return w.ok() ? 1 : 0;
}

void CSHPipe::Draw(IShapeEmitter& out) const {
    const float r = dims[0], R = dims[1], L = dims[2];
    out.QuadricFill();
    out.PushMatrix();
    out.QuadricOrientation(false);
    out.Cylinder(R, R, L, 18, 12);
    out.PushMatrix();
    out.TranslateMatrix(0.0f, 0.0f, L);
    out.Disk(r, R, 18, 4); // the far end ring
    out.PopMatrix();
    out.QuadricOrientation(true);
    out.Cylinder(r, r, L, 18, 12);
    out.Disk(r, R, 18, 4); // the near end ring, facing -z
    out.PopMatrix();
}
