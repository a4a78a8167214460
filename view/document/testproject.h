// Small result projects for tests, written from the file layouts: a mesh, a result project
// and progress frames, with a document that records its hints.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "view/document/postdoccore.h"

namespace tn::view::test {

namespace fs = std::filesystem;

struct EntitySpec {
    int number, type, kind;
    std::string name;
};

// A grid: cell sizes per axis (graded as the test likes), the entity of each cell and the
// entity table.
struct GridSpec {
    std::vector<float> sizes[3];
    std::function<int(int, int, int)> entity;
    std::vector<EntitySpec> entities;
    int N(int a) const { return int(sizes[a].size()); }
};

// One progress frame: full-grid slots (one value per cell, x fastest) and cast-cell slots
// (one value per cast cell, z outer, y, x inner).
struct FrameSpec {
    float time = 1.0f;
    std::map<int, std::vector<float>> grid;
    std::map<int, std::vector<float>> cast;
};

template <class T> void Put(std::string& b, T v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

inline fs::path TestFolder(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("tn_render_test_" + std::to_string(::getpid())) / name;
    fs::remove_all(d);
    fs::create_directories(d / "cast_Res");
    return d;
}

// Writes <dir>/cast.msh, <dir>/cast_Res/cast.rlt and one progress frame per FrameSpec entry; returns the
// project's path.
inline std::string WriteProject(const fs::path& dir, const GridSpec& g,
                                const std::vector<FrameSpec>& frames) {
    const int nx = g.N(0), ny = g.N(1), nz = g.N(2);
    std::string mesh = "010003";
    for (int32_t v : {0, int32_t(g.entities.size()), 1, nx, ny, nz})
        Put(mesh, v);
    for (int a = 0; a < 3; ++a)
        for (float s : g.sizes[a])
            Put(mesh, s);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                mesh += char(g.entity(i, j, k));
    Put(mesh, int32_t(g.entities.size()));
    Put(mesh, int32_t(g.entities.size()));
    for (const EntitySpec& e : g.entities) {
        for (int32_t v : {e.number, e.type, e.kind})
            Put(mesh, v);
        mesh += std::string(512, '\0');
        Put(mesh, int32_t(255));
    }
    Put(mesh, int32_t(0));
    for (int a = 0; a < 3; ++a)
        Put(mesh, 0.0f);
    std::ofstream(dir / "cast.msh", std::ios::binary) << mesh;

    std::string rlt = "010002\ncast\n1\n1\n" + std::to_string(g.entities.size()) + "\n";
    for (const EntitySpec& e : g.entities)
        rlt += std::to_string(e.number) + " " + std::to_string(e.type) + " " + std::to_string(e.kind) + "\n" +
               e.name + "\n255\n";
    rlt += "$FIN_TIME_STEP= 1.0e-02\n";
    const std::string path = (dir / "cast_Res" / "cast.rlt").string();
    std::ofstream(path) << rlt;

    int n = 0;
    for (const FrameSpec& f : frames) {
        std::string b = "010002";
        Put(b, int32_t(100));
        std::string flags(100, '\0');
        for (const auto& [s, v] : f.grid)
            flags[size_t(s)] = 1;
        for (const auto& [s, v] : f.cast)
            flags[size_t(s)] = 2;
        b += flags + std::string(100, '\0');
        Put(b, int32_t(5));
        for (float v : {f.time, 0.01f, 1.0f, 0.0f})
            Put(b, v);
        for (int32_t v : {nx, ny, nz})
            Put(b, v);
        for (int s = 0; s < 100; ++s) {
            const std::vector<float>* values = nullptr;
            if (auto it = f.grid.find(s); it != f.grid.end()) values = &it->second;
            if (auto it = f.cast.find(s); it != f.cast.end()) values = &it->second;
            if (values) b.append(reinterpret_cast<const char*>(values->data()), values->size() * 4);
        }
        char name[64];
        // Frame number, then cycle: every frame of the first cycle.
        std::snprintf(name, sizeof name, "cast%04d_001.tqr", ++n);
        std::ofstream(dir / "cast_Res" / name, std::ios::binary) << b;
    }
    return path;
}

// A full-grid slot from a function of the cell.
inline std::vector<float> GridValues(const GridSpec& g, const std::function<float(int, int, int)>& f) {
    std::vector<float> v;
    for (int k = 0; k < g.N(2); ++k)
        for (int j = 0; j < g.N(1); ++j)
            for (int i = 0; i < g.N(0); ++i)
                v.push_back(f(i, j, k));
    return v;
}

// A cast-cell slot from a function of the cell (cells of type-1 entities, z outer).
inline std::vector<float> CastValues(const GridSpec& g, const std::function<float(int, int, int)>& f) {
    std::vector<float> v;
    auto cast = [&](int e) {
        for (const EntitySpec& s : g.entities)
            if (s.number == e) return s.type == 1;
        return false;
    };
    for (int k = 0; k < g.N(2); ++k)
        for (int j = 0; j < g.N(1); ++j)
            for (int i = 0; i < g.N(0); ++i)
                if (cast(g.entity(i, j, k))) v.push_back(f(i, j, k));
    return v;
}

// A document that records the hints it sends.
class TestDoc : public CPostDocCore {
public:
    void UpdateAllViews(uint32_t hint) override { hints.push_back(hint); }
    void NotifyMainFrame(int) override {}
    std::vector<uint32_t> hints;
};

} // namespace tn::view::test
