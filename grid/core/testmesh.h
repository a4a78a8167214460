// Mesh files for the mesh editor's tests, put together byte by byte from the file layout
// (meshdoc.h) rather than by the editor's own writer, so a writer and a reader that agree on
// a wrong layout still fail.
#pragma once

#include "common/io/filezif.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tn::grid::test {

struct MeshSpec {
    std::string tag = "010003";
    int32_t unit = 1;
    // Graded differently along each axis, so a size or stride from the wrong axis shows.
    std::vector<float> size[3] = {{1, 2, 4}, {3, 5, 7, 9}, {0.5f, 1.5f, 2.5f, 3.5f, 4.5f}};
    // i outer, k fastest; filled by the constructor's default pattern when left empty.
    std::vector<int32_t> cells;
    struct Entity {
        int32_t number, mainType, subType;
        std::string typeName, name;
        uint32_t colour;
    };
    std::vector<Entity> entities = {{1, 1, 1, "CAST", "Plate", 0x3050A0}, {2, 2, 0, "MOLD", "Sand", 0xAAAAAA},
                                    {3, 1, 2, "CAST", "Ingate", 0x10C020}};
    int32_t mouldFlag = 0, mouldValue = 0;
    float origin[3] = {-10, 20, -30.5f};
    bool advanced = true;
    std::string trailer; // bytes after the advanced-mesh block

    int32_t n(int a) const { return int32_t(size[a].size()); }
    int64_t count() const { return int64_t(n(0)) * n(1) * n(2); }
    // Every entity and air somewhere: (i + 2j + 3k) mod 4.
    void DefaultCells() {
        cells.clear();
        for (int32_t i = 0; i < n(0); ++i)
            for (int32_t j = 0; j < n(1); ++j)
                for (int32_t k = 0; k < n(2); ++k)
                    cells.push_back((i + 2 * j + 3 * k) % 4);
    }
};

inline void Put(std::string& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}
inline void PutI32(std::string& out, int32_t v) {
    Put(out, &v, 4);
}

// The stream bytes of the mesh file.
inline std::string MeshBytes(MeshSpec m) {
    if (m.cells.empty()) m.DefaultCells();
    std::string out = m.tag.substr(0, 6);
    PutI32(out, 0);
    PutI32(out, int32_t(m.entities.size()));
    PutI32(out, m.unit);
    for (int a = 0; a < 3; ++a)
        PutI32(out, m.n(a));
    for (int a = 0; a < 3; ++a)
        Put(out, m.size[a].data(), 4 * m.size[a].size());
    for (int32_t v : m.cells)
        out += char(v >= 0 && v <= 255 ? v : 0);
    PutI32(out, int32_t(m.entities.size()));
    PutI32(out, int32_t(m.entities.size()));
    for (const MeshSpec::Entity& e : m.entities) {
        char record[528] = {};
        std::memcpy(record, &e.number, 4);
        std::memcpy(record + 4, &e.mainType, 4);
        std::memcpy(record + 8, &e.subType, 4);
        std::memcpy(record + 12, e.typeName.data(), std::min<size_t>(e.typeName.size(), 255));
        std::memcpy(record + 268, e.name.data(), std::min<size_t>(e.name.size(), 255));
        std::memcpy(record + 524, &e.colour, 4);
        Put(out, record, sizeof record);
    }
    PutI32(out, m.mouldFlag);
    if (m.mouldFlag == 1) PutI32(out, m.mouldValue);
    if (m.tag.compare(0, 6, "010003") >= 0) Put(out, m.origin, 12);
    if (m.advanced) {
        out += "_ADVMSH_";
        Put(out, m.cells.data(), 4 * m.cells.size());
    }
    out += m.trailer;
    return out;
}

// Writes the stream as a compressed container (compressed 1) or as plain bytes.
inline bool WriteStream(const std::filesystem::path& path, const std::string& bytes, int compressed) {
    if (compressed != 1) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return true;
    }
    ZIF_FILE* f = ZifOpen(path, ZIF_WRITE, 1, 0);
    if (!f) return false;
    const bool ok = ZifWrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return ZifClose(f) == 0 && ok;
}

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stream bytes of a file of either encoding.
inline std::string StreamBytes(const std::filesystem::path& path) {
    ZIF_FILE* f = ZifOpen(path, ZIF_READ, 0, 0);
    if (!f) return {};
    std::string out;
    char buffer[65536];
    for (size_t n; (n = ZifRead(buffer, 1, sizeof buffer, f)) > 0;)
        out.append(buffer, n);
    ZifClose(f);
    return out;
}

} // namespace tn::grid::test
