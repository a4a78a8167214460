// Small geometry for the shape, mesh and STL tests.
#pragma once

#include "setup/model/entity/trimesh.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace shapetest {

// The box [0,a]x[0,b]x[0,c], 8 vertices and 12 outward triangles.
inline CTriMesh Box(float a, float b, float c) {
    std::vector<TriVertex> v;
    for (uint32_t i = 0; i < 8; ++i)
        v.push_back({Float3(i & 1 ? a : 0.0f, i & 2 ? b : 0.0f, i & 4 ? c : 0.0f), i});
    const int f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<TriFace> t;
    for (const auto& tri : f) {
        TriFace face;
        for (int k = 0; k < 3; ++k)
            face.v[k] = tri[k];
        t.push_back(face);
    }
    CTriMesh m;
    m.SetGeometry(v, t);
    return m;
}

// A closed cylinder of radius r from z 0 to h around the z axis: side quads and two fans.
inline CTriMesh Cylinder(float r, float h, int n = 24) {
    std::vector<TriVertex> v;
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * M_PI * i / n;
            v.push_back({Float3(float(r * std::cos(a)), float(r * std::sin(a)), ring ? h : 0.0f), 0});
        }
    const int top = 2 * n, bottom = 2 * n + 1;
    v.push_back({Float3(0, 0, h), 0});
    v.push_back({Float3(0, 0, 0), 0});
    std::vector<TriFace> t;
    auto face = [&](int a, int b, int c) {
        TriFace f;
        f.v[0] = a;
        f.v[1] = b;
        f.v[2] = c;
        t.push_back(f);
    };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        face(i, j, n + j);
        face(i, n + j, n + i);
        face(top, n + i, n + j);
        face(bottom, j, i);
    }
    CTriMesh m;
    m.SetGeometry(v, t);
    return m;
}

// A folder of its own under the temporary folder, removed at the end.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("tn_shape_" + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const std::string& f) const { return path_ / f; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void PutF32(std::string& s, float f) {
    char b[4];
    std::memcpy(b, &f, 4);
    s.append(b, 4);
}
inline void PutU32(std::string& s, uint32_t u) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>(u >> (8 * i)));
}

// Binary STL of the mesh's triangles; `header` fills the first bytes of the 80-byte header and
// `count` (when not negative) replaces the facet count.
inline std::string BinaryStl(const CTriMesh& m, const std::string& header = "", long long count = -1) {
    std::string s(80, '\0');
    std::memcpy(s.data(), header.data(), std::min<std::size_t>(header.size(), 80));
    PutU32(s, count < 0 ? static_cast<uint32_t>(m.triangles.size()) : static_cast<uint32_t>(count));
    std::vector<unsigned char> facets;
    m.AppendStlTriangles(facets);
    s.append(reinterpret_cast<const char*>(facets.data()), facets.size());
    return s;
}

// ASCII STL of the mesh's triangles with `%g`-style numbers, ending with `ending`.
inline std::string AsciiStl(const CTriMesh& m, const std::string& ending = "endsolid cube\n") {
    std::string s = "solid cube\n";
    auto num = [](float f) {
        char b[32];
        std::snprintf(b, sizeof b, "%.7g", double(f));
        return std::string(b);
    };
    for (const TriFace& t : m.triangles) {
        s += "  facet normal " + num(t.normal.x) + " " + num(t.normal.y) + " " + num(t.normal.z) + "\n";
        s += "    outer loop\n";
        for (int32_t v : t.v) {
            const Float3& p = m.vertices[v].p;
            s += "      vertex " + num(p.x) + " " + num(p.y) + " " + num(p.z) + "\n";
        }
        s += "    endloop\n  endfacet\n";
    }
    return s + ending;
}

} // namespace shapetest
