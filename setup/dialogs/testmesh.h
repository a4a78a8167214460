// Small test geometry shared by the entity drawing, export and repair tests.
#pragma once

#include "setup/model/entity/entity.h"

#include <memory>

namespace testmesh {

inline TriFace Face(int32_t a, int32_t b, int32_t c) {
    TriFace f;
    f.v[0] = a;
    f.v[1] = b;
    f.v[2] = c;
    return f;
}

// The square -h..h in x and y at height z, wound counter-clockwise seen from +z.
inline std::unique_ptr<CTriMesh> Square(float h, float z = 0.0f) {
    auto m = std::make_unique<CTriMesh>();
    m->SetGeometry({{{-h, -h, z}, 10}, {{h, -h, z}, 11}, {{h, h, z}, 12}, {{-h, h, z}, 13}},
                   {Face(0, 1, 2), Face(0, 2, 3)});
    return m;
}

// The cube -h..h, 8 vertices and 12 triangles wound outward.
inline std::unique_ptr<CTriMesh> Cube(float h) {
    auto m = std::make_unique<CTriMesh>();
    std::vector<TriVertex> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({Float3(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h), static_cast<uint32_t>(i)});
    const int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<TriFace> f;
    for (const auto& s : q) {
        f.push_back(Face(s[0], s[1], s[2]));
        f.push_back(Face(s[0], s[2], s[3]));
    }
    m->SetGeometry(std::move(v), std::move(f));
    return m;
}

} // namespace testmesh
