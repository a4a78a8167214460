// The air back-pressure tool's own view of the orthogonal mesh: cell counts and sizes, the
// entity number of every cell, the entity set and the list of cast cells.
//
// Mesh file (".mshx" through the container, ".msh" plain), the fields read, in order:
// | field                          | layout                                                  |
// |--------------------------------|---------------------------------------------------------|
// | version tag                    | 6 bytes "010000", "010002" or "010003"                  |
// | header                         | int32 0, int32 entity count, int32 unit system          |
// | cell counts                    | int32 nx, ny, nz                                        |
// | cell sizes (mm)                | nx float32 along x, then ny along y, then nz along z    |
// | cells                          | one byte per cell, the entity number; x outer, z inner  |
// | entity list                    | int32 count, twice; per entity int32 number, type, kind,|
// |                                | 256-byte text, 256-byte name, int32 colour              |
// | mould record                   | int32 flag, one int32 more when the flag is 1           |
// | domain minimum                 | three 4-byte values                                     |
// | optional wide entity numbers   | 8 bytes "_ADVMSH_", then nx ny nz int32 in cell order   |
// | optional save stamp            | "SAVE_STAMP=<stamp>" after them (common/io/savestamp.h)  |
// Example: "010003" 0 2 1  2 3 4  {2 x sizes} {3 y} {4 z}  {24 cell bytes}  2 2 {2 x 528 bytes}
// 0  0 0 0  "_ADVMSH_" {24 int32}.
//
// Nothing is trusted: counts are checked against the data the file holds, sizes must be
// finite and positive, and every failure names the file and what is wrong with it.
#pragma once

#include "view/results/entityset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tn::air {

// One cast cell: zero-based indices (grids of up to 65535 cells an axis).
struct CastCell {
    uint16_t x, y, z, pad;
};

class CMesh {
public:
    CMesh();
    ~CMesh();
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    enum class ReadResult { Ok, CannotOpen, Damaged, Incompatible };
    // Reads the mesh file (packed or plain) and builds the cast cell list. On failure `error`
    // says why and the mesh is left empty. `progress` receives the console lines
    // "Mesh File Reading...\n" and "Mesh Indexing...\n" (null: none).
    ReadResult Read(const std::string& path, std::string& error,
                    void (*progress)(const char* line) = nullptr);

    int32_t nx = 0, ny = 0, nz = 0;
    std::vector<float> size[3];  // cell sizes (mm) per axis
    std::vector<float> start[3]; // cell starts, accumulated from 0; count + 1 entries
    std::vector<int32_t> entity; // entity number per cell, i + nx (j + ny k)
    CEntitySet entities{0};      // numbers up to the highest a cell names (Read)
    std::vector<CastCell> castCells; // z outermost, then y, x innermost
    std::string saveStamp;           // of the save that wrote the file; empty for older files

    int32_t EntityAt(int32_t i, int32_t j, int32_t k) const {
        return entity[std::size_t(i) + std::size_t(nx) * (std::size_t(j) + std::size_t(ny) * std::size_t(k))];
    }
    bool IsCast(int32_t entityNumber) const { return entities.TypeOf(entityNumber) == 1; }
    // Builds the cast cell list from the entity numbers and the entity set.
    void Index();

private:
    void Clear();
};

} // namespace tn::air
