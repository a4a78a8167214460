// Test helpers of the mesher: entities with box shapes in a pool, meshes over a pool.
#pragma once

#include "setup/mesh/orthomesh.h"
#include "setup/mesh/testshapes.h"
#include "setup/model/entity/entitypool.h"

#include <memory>
#include <string>

namespace meshkit {

inline std::unique_ptr<CTriMesh> TriMesh(const testshapes::Surface& s) {
    auto m = std::make_unique<CTriMesh>();
    std::vector<TriVertex> verts;
    for (const auto& v : s.verts) {
        TriVertex tv;
        tv.p = Float3(v[0], v[1], v[2]);
        verts.push_back(tv);
    }
    std::vector<TriFace> faces;
    for (const auto& f : s.faces) {
        TriFace tf;
        for (int q = 0; q < 3; ++q)
            tf.v[q] = f[size_t(q)];
        faces.push_back(tf);
    }
    m->SetGeometry(std::move(verts), std::move(faces));
    return m;
}

// An entity of a type and part; with a box shape when `box` holds lo < hi.
inline CEntity* Add(CGeomEntityPool& pool, const std::string& name, int32_t type, int32_t part,
                    const float box[6] = nullptr) {
    std::unique_ptr<CShape> shape;
    if (box != nullptr) shape = TriMesh(testshapes::Box(box[0], box[1], box[2], box[3], box[4], box[5]));
    CEntity* e = pool.createEntity(name, std::move(shape));
    e->type = type;
    e->part = part;
    pool.sortAndRenumber();
    return e;
}

// A uniform mesh of n cells of size h per axis from the origin.
inline void Uniform(COrthoMesh& m, int nx, int ny, int nz, float h = 1.0f) {
    const float origin[3] = {0, 0, 0};
    const float ext[3] = {h * float(nx), h * float(ny), h * float(nz)};
    const float size[3] = {h, h, h};
    m.buildUniformGrid(origin, ext, size);
}

} // namespace meshkit
