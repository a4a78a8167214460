// A small mesh model written in both mesh forms for the solver's reader tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tn::compute::test {

// A small model written in both mesh forms: cells indexed (i, j, k) 0-based over the interior.
struct MeshModel {
    int nx = 2, ny = 2, nz = 2;
    std::vector<float> wx{10, 10}, wy{10, 10}, wz{10, 10};
    std::vector<int> cells; // i fastest
    struct Entity {
        int number, material, type;
        std::string typeName, name;
        int colour;
    };
    std::vector<Entity> entities{{1, 1, 1, "Cavity", "part", 0x0000FF}, {2, 2, 0, "Mould", "sand", 0x204060}};
    const char* tag = "010003";
    bool origin = true;
    float org[3] = {1.5f, -2.0f, 3.0f};
    bool advanced = true;
    int& at(int i, int j, int k) { return cells[i + nx * (j + ny * k)]; }
    MeshModel() { cells.assign(8, 2); }
    void resize(int x, int y, int z, int fill) {
        nx = x, ny = y, nz = z;
        wx.assign(x, 10), wy.assign(y, 10), wz.assign(z, 10);
        cells.assign(std::size_t(x) * y * z, fill);
    }
};

template <class T> inline void Put(std::string& s, T v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); }
inline void PutField(std::string& s, const std::string& text) {
    std::string f(256, '\0');
    std::memcpy(f.data(), text.data(), std::min<std::size_t>(text.size(), 255));
    s += f;
}

inline std::string Binary(MeshModel& m) {
    std::string s(m.tag, 6);
    Put<int32_t>(s, 0);
    Put<int32_t>(s, int32_t(m.entities.size()));
    Put<int32_t>(s, 1); // unit system: CGS
    Put<int32_t>(s, m.nx), Put<int32_t>(s, m.ny), Put<int32_t>(s, m.nz);
    for (float w : m.wx) Put(s, w);
    for (float w : m.wy) Put(s, w);
    for (float w : m.wz) Put(s, w);
    for (int i = 0; i < m.nx; ++i)
        for (int j = 0; j < m.ny; ++j)
            for (int k = 0; k < m.nz; ++k)
                s += char(m.at(i, j, k) < 256 ? m.at(i, j, k) : 0);
    Put<int32_t>(s, int32_t(m.entities.size()));
    Put<int32_t>(s, int32_t(m.entities.size()));
    for (const auto& e : m.entities) {
        Put<int32_t>(s, e.number), Put<int32_t>(s, e.material), Put<int32_t>(s, e.type);
        PutField(s, e.typeName), PutField(s, e.name);
        Put<int32_t>(s, e.colour);
    }
    if (std::strcmp(m.tag, "010003") >= 0) {
        Put<int32_t>(s, 1);
        Put<float>(s, 2.5f);
        for (float o : m.org) Put(s, o);
    }
    if (m.advanced) {
        s += "_ADVMSH_";
        for (int i = 0; i < m.nx; ++i)
            for (int j = 0; j < m.ny; ++j)
                for (int k = 0; k < m.nz; ++k)
                    Put<int32_t>(s, m.at(i, j, k));
    }
    return s;
}

inline std::string Text(MeshModel& m) {
    std::string s = "Title one\nline two\nline three\nline four\nGEOMETRY 0\nMATERIALS 2\nMM\n";
    s += std::to_string(m.nx) + " " + std::to_string(m.ny) + " " + std::to_string(m.nz) + "\n";
    char buf[64];
    for (auto* v : {&m.wx, &m.wy, &m.wz})
        for (float w : *v) {
            std::snprintf(buf, sizeof buf, "%e\n", double(w));
            s += buf;
        }
    for (int c : m.cells) s += std::to_string(c) + "\n";
    s += std::to_string(m.entities.size()) + " " + std::to_string(m.entities.size()) + "\n";
    for (const auto& e : m.entities)
        s += std::to_string(e.number) + " " + std::to_string(e.material) + " " + std::to_string(e.type) + "\n" +
             e.typeName + "\n" + e.name + "\n" + std::to_string(e.colour) + "\n";
    if (m.origin) {
        std::snprintf(buf, sizeof buf, "1\n%f %f %f\n", double(m.org[0]), double(m.org[1]), double(m.org[2]));
        s += buf;
    }
    return s;
}

} // namespace tn::compute::test
