#include "backpress/airmesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tn::air {
namespace {

template <typename T>
void Put(std::string& b, T v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A plain "010003" mesh of nx x 1 x 1 cells of 1 mm with the given entity list, the cells'
// numbers in the cell bytes or, with `wide`, in the "_ADVMSH_" block after zero bytes.
std::string MeshFile(const std::vector<int32_t>& cells, const std::vector<std::pair<int32_t, int32_t>>& records,
                     bool wide) {
    std::string b = "010003";
    const int32_t n = int32_t(cells.size()), count = int32_t(records.size());
    for (int32_t v : {0, count, 1, n, 1, 1})
        Put(b, v);
    for (int32_t i = 0; i < n + 2; ++i)
        Put(b, 1.0f);
    for (int32_t c : cells)
        b.push_back(char(wide ? 0 : c));
    Put(b, count);
    Put(b, count);
    for (const auto& [number, type] : records) {
        for (int32_t v : {number, type, 1})
            Put(b, v);
        b.append(512, '\0');
        Put(b, 0xFFFFFF);
    }
    Put(b, 0);
    b.append(12, '\0');
    if (wide) {
        b += "_ADVMSH_";
        for (int32_t c : cells)
            Put(b, c);
    }
    return b;
}

// Which cells are cast follows the list's types by entity number, however the numbers run:
// gaps, numbers far beyond the cells', numbers without record, repeats and wide numbers.
TEST(AirMesh, CastCellsFollowTheListByEntityNumber) {
    struct Case {
        const char* what;
        std::vector<int32_t> cells;
        std::vector<std::pair<int32_t, int32_t>> records; // number, type
        bool wide;
        std::vector<uint16_t> cast; // x of the cast cells
    };
    const Case cases[] = {
        {"gaps in the numbers", {1, 5, 1, 0}, {{1, 1}, {5, 2}}, false, {0, 2}},
        {"a listed number far beyond the cells'", {1, 1, 2}, {{1, 2}, {2, 1}, {60000, 1}}, false, {2}},
        {"a cell number without record", {3, 1, 200}, {{1, 1}}, false, {1}},
        {"a number listed twice: the last record", {2, 4}, {{2, 1}, {4, 1}, {2, 2}}, false, {1}},
        {"wide numbers", {300, 2, 300, -1}, {{2, 2}, {300, 1}}, true, {0, 2}},
        {"a wide number above every record", {70000, 1}, {{1, 1}}, true, {1}},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("tn_airmesh_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "m.msh").string();
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary);
            out << MeshFile(c.cells, c.records, c.wide);
        }
        CMesh mesh;
        std::string error;
        ASSERT_EQ(mesh.Read(path, error), CMesh::ReadResult::Ok) << c.what << ": " << error;
        std::vector<uint16_t> cast;
        for (const CastCell& cell : mesh.castCells)
            cast.push_back(cell.x);
        EXPECT_EQ(cast, c.cast) << c.what;
        // No record is kept for a number above every cell's.
        int32_t highest = 0;
        for (int32_t e : c.cells)
            highest = std::max(highest, e);
        EXPECT_LE(mesh.entities.GetCount(), highest) << c.what;
    }
    // A number beyond the list's count by more than the slack is still damage.
    {
        std::ofstream out(path, std::ios::binary);
        out << MeshFile({1}, {{1, 1}, {65538, 2}}, false);
    }
    CMesh mesh;
    std::string error;
    EXPECT_EQ(mesh.Read(path, error), CMesh::ReadResult::Damaged);
    EXPECT_NE(error.find("an entity number of 65538"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tn::air
