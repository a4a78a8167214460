/*
 * Exports small test meshes to a temporary directory and checks the resulting bytes with a
 * separate reader, so a layout mistake in the writer cannot cancel itself out. The cases cover the
 * record layout, the cut of long names and the failure paths.
 */
#include "setup/dialogs/stlexport.h"
#include "setup/dialogs/testmesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An STL reader of its own, by byte offsets, independent of the writer.
struct StlFile {
    // The accessors do not check bounds, so the tests assert the file's size before they read
    // numbers from it.
    std::vector<unsigned char> bytes;
    uint32_t u32(std::size_t at) const {
        // Each byte is widened before the shift, so a top byte of 0x80 or more does not land in
        // the sign bit of an int.
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
    float f32(std::size_t at) const {
        const uint32_t u = u32(at);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    // Reads up to the first zero byte, and so depends on the header text being terminated within
    // its 80 bytes.
    std::string header() const { return std::string(reinterpret_cast<const char*>(bytes.data())); }
    // Component c of vector k (0 normal, 1..3 vertices) of triangle t.
    float at(std::size_t t, int k, int c) const { return f32(84 + 50 * t + 12 * k + 4 * c); }
};

StlFile ReadStl(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return StlFile{std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {})};
}

class StlExportTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("tn_stl_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(StlExportTest, WritesHeaderCountAndEveryTriangleOfEveryShape) {
    CEntity e;
    e.name = "Cast";
    e.addShape(testmesh::Cube(5));
    e.addShape(testmesh::Square(2, 9));
    const fs::path file = dir_ / "cast.stl";
    std::string error;
    ASSERT_TRUE(stlexport::ExportStlFile(e, file, &error)) << error;

    const StlFile stl = ReadStl(file);
    // 12 triangles of the cube and 2 of the square: 84 + 50 * 14 = 784 bytes.
    ASSERT_EQ(stl.bytes.size(), 84u + 50u * 14u);
    EXPECT_EQ(stl.header(), "Cast by tnsetup, Tarnovalis");
    for (std::size_t i = stl.header().size(); i < 80; ++i)
        EXPECT_EQ(stl.bytes[i], 0) << i;
    EXPECT_EQ(stl.u32(80), 14u);

    // Triangle by triangle as the shapes hold them, attribute bytes zero.
    std::size_t t = 0;
    // t runs on across the shapes, since the file holds one unbroken list of triangles in shape
    // order.
    for (const auto& s : e.shapes) {
        const auto& m = dynamic_cast<const CTriMesh&>(*s);
        for (const TriFace& f : m.triangles) {
            EXPECT_EQ(stl.at(t, 0, 0), f.normal.x);
            EXPECT_EQ(stl.at(t, 0, 2), f.normal.z);
            for (int k = 0; k < 3; ++k) {
                const Float3& p = m.vertices[f.v[k]].p;
                EXPECT_EQ(stl.at(t, k + 1, 0), p.x);
                EXPECT_EQ(stl.at(t, k + 1, 1), p.y);
                EXPECT_EQ(stl.at(t, k + 1, 2), p.z);
            }
            EXPECT_EQ(stl.bytes[84 + 50 * t + 48], 0);
            EXPECT_EQ(stl.bytes[84 + 50 * t + 49], 0);
            ++t;
        }
    }
    // The last triangle: the square at z 9 facing +z.
    EXPECT_EQ(stl.at(13, 0, 2), 1.0f);
    // Triangle 13, vertex 1, z lies at 84 + 650 + 12 + 8 = 754.
    EXPECT_EQ(stl.at(13, 1, 2), 9.0f);
}

TEST_F(StlExportTest, LongNamesAreCutToTheHeader) {
    struct Case {
        std::string name;
        std::string header;
    } cases[] = {
        {std::string(100, 'a'), std::string(79, 'a')},
        {std::string(60, 'b'), std::string(60, 'b') + " by tnsetup, Tarnov"},
        // A two-byte character never loses its second byte to the cut.
        {std::string(78, 'c') + "\xC3\xA9", std::string(78, 'c')},
    };
    // With 60 letters, 19 bytes of the suffix fit before the limit of 79. In the last case the
    // two-byte character would end at byte 80, so it is dropped whole and 78 bytes remain.
    for (const Case& c : cases) {
        CEntity e;
        e.name = c.name;
        e.addShape(testmesh::Square(1));
        const fs::path file = dir_ / "long.stl";
        ASSERT_TRUE(stlexport::ExportStlFile(e, file));
        const StlFile stl = ReadStl(file);
        ASSERT_EQ(stl.bytes.size(), 84u + 100u);
        EXPECT_EQ(stl.header(), c.header);
        // The last byte of the field stays zero even when the text fills the other 79.
        EXPECT_EQ(stl.bytes[79], 0);
        EXPECT_EQ(stl.u32(80), 2u);
    }
}

TEST_F(StlExportTest, EmptyEntityAndFailuresKeepTheOldFile) {
    CEntity empty;
    const fs::path file = dir_ / "empty.stl";
    ASSERT_TRUE(stlexport::ExportStlFile(empty, file));
    // An entity without shapes still gives a complete file: the 80-byte header and a count of 0.
    EXPECT_EQ(fs::file_size(file), 84u);

    std::string error;
    // The parent directory does not exist, so the export fails and has to fill in the message.
    EXPECT_FALSE(stlexport::ExportStlFile(empty, dir_ / "missing" / "x.stl", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(stlexport::exportStl(empty, nullptr));

    // A stream that refuses writes reports the failure.
    std::FILE* ro = std::fopen(file.c_str(), "rb");
    ASSERT_NE(ro, nullptr);
    EXPECT_FALSE(stlexport::exportStl(empty, ro));
    std::fclose(ro);
    // The refused write left the earlier export at its full length.
    EXPECT_EQ(fs::file_size(file), 84u);
}

} // namespace
