/*
 * Builds small mesh files in memory, runs them through the binary or text reader and checks the
 * grid, the entity tables, the result project head and the run log. The tests go through ReadMesh,
 * which reads inside a temporary project and gathers the outcome in a Read. Results land partly in
 * the InputState handed in and partly in the module-wide MeshGrid, which the next read refills, so
 * grid checks must come before another read or work on a copy. Cut-cell tests write a SideFile as
 * P.mif6 into the project before reading, because the binary reader looks for it there.
 */
#include "compute/input/meshreader.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace tn::compute;
using tn::compute::test::TempProject;
using namespace tn::compute::test;

namespace {

// Outcome of one read: the reader's verdict and message, the text it wrote to the result project,
// and the run log of the project.
struct Read {
    bool ok;
    std::string error, head, log;
};

// ctx.restarting keeps its default false, so the run log part that the tests search is written.
// The base path supplies the project title "P", and fileName is the name that error messages
// quote.
Read ReadMesh(const TempProject& p, const std::string& bytes, bool binary, InputState& s) {
    MeshReadContext ctx;
    ctx.paths = p.paths();
    ctx.versionText = "1.0";
    ctx.fileName = "P.msh";
    const auto rltPath = p.dir() / "head.rlt";
    std::FILE* rlt = std::fopen(rltPath.c_str(), "wb");
    Read r;
    r.ok = binary ? ReadBinaryMeshBytes(bytes, ctx, s, rlt, &r.error) : ReadTextMeshBytes(bytes, ctx, s, rlt, &r.error);
    // Closing flushes the buffered head to disk; reading head.rlt before this could return a short
    // or empty text.
    std::fclose(rlt);
    r.head = TempProject::Read(rltPath);
    r.log = p.Log();
    return r;
}

// The seven float32 of one side-file cell.
struct SideCell {
    // Order as stored in the file: the faces towards -x, -y, -z, +x, +y, +z, then the volume
    // fraction. The default of 1 is a fully open cell, so a test names only the cells that differ.
    float w = 1, s = 1, b = 1, e = 1, n = 1, t = 1, v = 1;
};

// Cells missing from `special` are written fully open, and its keys count interior cells from 0.
// `version` must have at least 7 characters, since that many are copied.
std::string SideFile(int nx, int ny, int nz, const std::map<std::array<int, 3>, SideCell>& special,
                     const char* version = "0001000") {
    // The layout is a 256-byte zero-filled header, 8 bytes of version, three int32 counts, 28
    // bytes per cell with k fastest, and an int32 zero. A 2x2x2 file thus takes 256 + 8 + 12 + 224
    // + 4 = 504 bytes.
    std::string s(256, '\0');
    std::memcpy(s.data(), "MESH_PARAM_INFO", 15);
    std::string v(8, '\0');
    std::memcpy(v.data(), version, 7);
    s += v;
    Put<int32_t>(s, nx), Put<int32_t>(s, ny), Put<int32_t>(s, nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const auto it = special.find({i, j, k});
                const SideCell c = it == special.end() ? SideCell{} : it->second;
                for (float f : {c.w, c.s, c.b, c.e, c.n, c.t, c.v}) Put(s, f);
            }
    Put<int32_t>(s, 0);
    return s;
}

} // namespace

TEST(MeshReader, TwoCubedBinaryMeshGridAndHeadByteForByte) {
    TempProject p("mesh222");
    MeshModel m;
    m.at(0, 0, 0) = 1;
    InputState s;
    const Read r = ReadMesh(p, Binary(m), true, s);
    ASSERT_TRUE(r.ok) << r.error;
    // Each axis gains a ghost layer at both ends, so 2 interior cells give IMAX = 4 and 4 * 4 * 4
    // = 64 nodes.
    EXPECT_EQ(MeshGrid.NGRID, 64);
    const std::vector<float> x{-1, 0, 1, 2, 3}, xc{0, -0.5f, 0.5f, 1.5f, 2.5f};
    for (int i = 0; i <= 4; ++i) EXPECT_FLOAT_EQ(MeshGrid.x[i], x[i]) << i;
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(MeshGrid.xc[i], xc[i]) << i;
    EXPECT_FLOAT_EQ(MeshGrid.dx[1], 1.0f);
    EXPECT_FLOAT_EQ(MeshGrid.dfpx[2], 1.0f);
    EXPECT_FLOAT_EQ(MeshGrid.MinDz, 1.0f);
    // Model cell (0,0,0) is grid node (2,2,2), as interior indices start at 2. Node (1,2,2) lies
    // in the ghost layer and keeps entity 0.
    EXPECT_EQ(s.Mesh.EntityOfNode[MeshGrid.ijk(2, 2, 2)], 1);
    EXPECT_EQ(s.Mesh.EntityOfNode[MeshGrid.ijk(3, 2, 2)], 2);
    EXPECT_EQ(s.Mesh.EntityOfNode[MeshGrid.ijk(1, 2, 2)], 0);
    EXPECT_EQ(s.Mesh.EntityMaterial.size(), 7u);
    EXPECT_EQ(s.Mesh.EntityMaterial[2], 2);
    EXPECT_FLOAT_EQ(s.Mesh.Origin[1], -2.0f);
    EXPECT_FALSE(s.Mesh.CutCellsRead);
    EXPECT_EQ(r.head,
              "// Tarnovalis operating File for tnview\n"
              "// including file version, project name, entities information\n"
              "// and other variables\n"
              "// Written by tncompute v1.0\n"
              "// File Version\n010002\n\n"
              "// Project Title\nP\n\n"
              "// Geometry_Type\n0\n"
              "//Unit\n1\n\n"
              "// Entity Information\n2 2\n"
              "1 1 1\npart\n255\n"
              "2 2 0\nsand\n2113632\n\n");
    // The printed list starts at x[1] = 0; the ghost coordinate x[0] = -1 is left out.
    EXPECT_NE(r.log.find(" X-MESH(cm) \n IBAR =     2  IMAX =     4 \n 0.000000e+00 "), std::string::npos) << r.log;
    EXPECT_NE(r.log.find(" 3.000000e+00 \n\n Y-MESH(cm) \n"), std::string::npos);
    EXPECT_NE(r.log.find(" Unit               : 1 \n"), std::string::npos);
    // The colour is one integer with red in the lowest byte: 2113632 = 32 * 65536 + 64 * 256 + 96,
    // printed as RGB(96,64,32).
    EXPECT_NE(r.log.find("\t\tColor : RGB(96,64,32)\n\n"), std::string::npos);
    EXPECT_NE(r.log.find("\t\tEntity Type : Mould\n\t\tEntity Name : sand\n"), std::string::npos);
}

TEST(MeshReader, XMeshBreaksLineAfterEveryTenthValue) {
    TempProject p("mesh_x");
    MeshModel m;
    m.resize(10, 1, 1, 1);
    m.entities.resize(1);
    InputState s;
    const Read r = ReadMesh(p, Binary(m), true, s);
    ASSERT_TRUE(r.ok) << r.error;
    // x[1..12]: a break after x[10], then x[11], x[12] and the closing "\n\n".
    EXPECT_NE(r.log.find(" 9.000000e+00 \n 1.000000e+01  1.100000e+01 \n\n"), std::string::npos) << r.log;
}

TEST(MeshReader, TextAndBinaryFormsOfOneModelGiveTheSameTables) {
    MeshModel m;
    m.at(0, 1, 0) = 1, m.at(1, 0, 1) = 1;
    // Widths differ from axis to axis, so a reader that mixed up two axes would disagree in x, zc
    // or dfmy.
    m.wx = {10, 20}, m.wy = {5, 10}, m.wz = {30, 10};
    InputState b, t;
    TempProject pb("mesh_fb"), pt("mesh_ft");
    const Read rb = ReadMesh(pb, Binary(m), true, b);
    // A copy is needed, because the text read below overwrites MeshGrid.
    const SolverGrid gb = MeshGrid;
    const Read rt = ReadMesh(pt, Text(m), false, t);
    ASSERT_TRUE(rb.ok && rt.ok) << rb.error << rt.error;
    EXPECT_EQ(b.Mesh.EntityOfNode, t.Mesh.EntityOfNode);
    EXPECT_EQ(gb.x, MeshGrid.x);
    EXPECT_EQ(gb.zc, MeshGrid.zc);
    EXPECT_EQ(gb.dfmy, MeshGrid.dfmy);
    EXPECT_EQ(t.Mesh.EntityMaterial.size(), 103u);
    EXPECT_EQ(t.Mesh.EntityType[1], 1);
    EXPECT_EQ(std::vector<float>(t.Mesh.Origin, t.Mesh.Origin + 3), std::vector<float>(b.Mesh.Origin, b.Mesh.Origin + 3));
    EXPECT_STREQ(MeshGrid.MeshTag, "010003");
    // The text head: lines as read, the fourth followed by an empty line; no blank in "//Geometry_Type".
    EXPECT_EQ(rt.head.substr(0, 50), "Title one\nline two\nline three\nline four\n\n// File V");
    EXPECT_NE(rt.head.find("//Geometry_Type\n0\n//Unit\n1\n\n"), std::string::npos);
    EXPECT_NE(rt.head.find("1 1 1\npart\n255\n"), std::string::npos);
    EXPECT_STREQ(MeshGrid.ResultTitle, "Title one");
    EXPECT_NE(rt.log.find(" Unit               : MM \n"), std::string::npos);

    // Without the origin lines the origin stays zero and the tag unset.
    m.origin = false;
    InputState u;
    ASSERT_TRUE(ReadMesh(pt, Text(m), false, u).ok);
    EXPECT_EQ(u.Mesh.Origin[0], 0.0f);
    // The previous read left "010003" in MeshGrid, so this also shows that a new read clears the
    // old tag.
    EXPECT_STREQ(MeshGrid.MeshTag, "");
}

TEST(MeshReader, EntityAbove255ArrivesThroughTheAdvancedBlock) {
    TempProject p("mesh_adv");
    MeshModel m;
    m.entities.clear();
    for (int e = 1; e <= 300; ++e) m.entities.push_back({e, e == 300 ? 1 : 2, 0, "T", "e", 0});
    // 300 does not fit a byte cell, so the right number can only come from the int32 cells after
    // "_ADVMSH_".
    m.at(1, 1, 1) = 300;
    m.at(0, 1, 0) = 7;
    InputState s;
    ASSERT_TRUE(ReadMesh(p, Binary(m), true, s).ok);
    EXPECT_EQ(s.Mesh.EntityOfNode[MeshGrid.ijk(3, 3, 3)], 300);
    EXPECT_EQ(s.Mesh.EntityOfNode[MeshGrid.ijk(2, 3, 2)], 7);
    EXPECT_EQ(s.Mesh.EntityMaterial[300], 1);

    // Tag "010002": no origin record; the advanced block follows the entities directly.
    MeshModel old;
    old.tag = "010002";
    old.at(1, 0, 0) = 1;
    InputState o;
    ASSERT_TRUE(ReadMesh(p, Binary(old), true, o).ok);
    EXPECT_EQ(o.Mesh.Origin[0], 0.0f);
    EXPECT_EQ(o.Mesh.EntityOfNode[MeshGrid.ijk(3, 2, 2)], 1);
}

TEST(MeshReader, DamagedFilesAreRefusedNamingTheItem) {
    // The cases cut or patch the 2x2x2 model by byte offset: sizes at 18, widths at 30, cells at
    // 54, entity count at 62, material count at 66, records at 70. Size 30000 passes the per-axis
    // limit, but 30002 cubed does not fit an int.
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* item;
    } cases[] = {
        {"cut in the cells", [] { MeshModel m; return Binary(m).substr(0, 6 + 24 + 24 + 4); }, "cells"},
        {"cut in an entity record", [] { MeshModel m; return Binary(m).substr(0, 62 + 8 + 100); }, "entity count"},
        {"cell entity beyond the table", [] { MeshModel m; m.at(0, 0, 0) = 9; return Binary(m); }, "cell entity"},
        {"entity record number beyond the table", [] { MeshModel m; m.entities[1].number = 40; return Binary(m); }, "entity record"},
        {"an axis too long for int16 lists", [] { MeshModel m; m.resize(40000, 1, 1, 1); return Binary(m).substr(0, 40); }, "IBAR"},
        {"a grid beyond an int", [] { MeshModel m; std::string s = Binary(m); int32_t n = 30000; for (int a = 0; a < 3; ++a) std::memcpy(&s[18 + 4 * a], &n, 4); return s; }, "IBAR"},
        {"no advanced block with 300 entities", [] {
             // Byte cells reach only 255, so a table of 300 entities without the int32 block is
             // refused.
             MeshModel m; m.advanced = false; m.entities.clear();
             for (int e = 1; e <= 300; ++e) m.entities.push_back({e, 2, 0, "T", "e", 0});
             return Binary(m); }, "_ADVMSH_"},
        {"negative size", [] { MeshModel m; std::string s = Binary(m); int32_t n = -3; std::memcpy(&s[18], &n, 4); return s; }, "IBAR"},
        {"material count negative", [] { MeshModel m; std::string s = Binary(m); int32_t n = -1; std::memcpy(&s[66], &n, 4); return s; }, "material count"},
        {"material count beyond the file", [] { MeshModel m; std::string s = Binary(m); int32_t n = INT32_MAX; std::memcpy(&s[66], &n, 4); return s; }, "material count"},
    };
    for (const Case& c : cases) {
        TempProject p("mesh_bad");
        InputState s;
        const Read r = ReadMesh(p, c.bytes(), true, s);
        EXPECT_FALSE(r.ok) << c.what;
        // rfind with position 0 matches only at the start, so the message must begin with the
        // item. A cut inside a record is reported as "entity count", since the count is checked
        // against the remaining bytes.
        EXPECT_EQ(r.error.rfind(c.item, 0), 0u) << c.what << ": " << r.error;
        EXPECT_NE(r.log.find("ERROR: mesh file P.msh: "), std::string::npos) << c.what;
    }
    TempProject p("mesh_badt");
    MeshModel m;
    InputState s;
    const Read r = ReadMesh(p, Text(m).substr(0, 90), false, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("cells", 0), 0u) << r.error;
}

TEST(MeshReader, SideFileFacesMergeAndClosedCastCellsOpen) {
    // A 3x1x1 row: cast, cast, mould.
    MeshModel m;
    // The last argument fills the cells with entity 2, the mould; the next line turns two of them
    // into the cast part.
    m.resize(3, 1, 1, 2);
    m.at(0, 0, 0) = 1, m.at(1, 0, 0) = 1;
    std::map<std::array<int, 3>, SideCell> side;
    side[{0, 0, 0}] = {0.9f, 1, 1, 0.7f, 1, 1, 0.5f};
    side[{1, 0, 0}] = {0.6f, 1, 1, 0.4f, 0.3f, 1, 0.0f}; // closed cast cell
    side[{2, 0, 0}] = {0.2f, 1, 1, 0.8f, 1, 1, 1.0f};
    TempProject p("mesh_side");
    p.Write("P.mif6", SideFile(3, 1, 1, side));
    InputState s;
    ASSERT_TRUE(ReadMesh(p, Binary(m), true, s).ok);
    ASSERT_TRUE(s.Mesh.CutCellsRead);
    EXPECT_EQ(MeshGrid.RealFlow, 1);
    const auto& FX = MeshGrid.CutCellFaceFractionX;
    // A face is stored at the node on its lower side, so FX[a - 1] belongs to the ghost node
    // before the first cell and FX[a] is shared by a and b.
    const int a = MeshGrid.ijk(2, 2, 2), b = a + 1, c = a + 2;
    EXPECT_FLOAT_EQ(FX[a - 1], 0.9f); // i = 2 takes its own -x value
    // Both cast: min(0.7, 0.6) = 0.6, then the closing pass of b opens it to 1.
    EXPECT_FLOAT_EQ(FX[a], 1.0f);
    // The mould's own -x value of 0.2 is ignored here; the minimum is taken only between two cast
    // cells.
    EXPECT_FLOAT_EQ(FX[b], 0.4f);     // towards the mould cell: kept
    EXPECT_FLOAT_EQ(FX[c], 0.8f);
    // The closed cast cell goes from volume 0 to 1, while the partly open cell a keeps its 0.5.
    EXPECT_FLOAT_EQ(s.Mesh.CutCellVolume[b], 1.0f);
    EXPECT_FLOAT_EQ(s.Mesh.CutCellVolume[a], 0.5f);
    EXPECT_FLOAT_EQ(MeshGrid.CutCellFaceFractionY[b], 0.3f); // ghost neighbour is not cast

    // Without the closing pass (b open) the smaller of the two stands.
    side[{1, 0, 0}].v = 1.0f;
    p.Write("P.mif6", SideFile(3, 1, 1, side));
    InputState s2;
    ASSERT_TRUE(ReadMesh(p, Binary(m), true, s2).ok);
    // min(0.7, 0.6) = 0.6, now with nothing to open the face afterwards.
    EXPECT_FLOAT_EQ(MeshGrid.CutCellFaceFractionX[a], 0.6f);
}

TEST(MeshReader, SideFileOfAnotherMeshIsNotUsed) {
    MeshModel m;
    // One file has a different KBAR, one another version, and one stops after 300 of its 504
    // bytes, inside the first cell's values.
    const std::string cases[] = {SideFile(2, 2, 3, {}), SideFile(2, 2, 2, {}, "0002000"), SideFile(2, 2, 2, {}).substr(0, 300)};
    for (const std::string& bytes : cases) {
        TempProject p("mesh_sidebad");
        p.Write("P.mif6", bytes);
        InputState s;
        const Read r = ReadMesh(p, Binary(m), true, s);
        // An unusable side file does not fail the mesh: the read succeeds without cut cells, and
        // even the truncated file leaves no partial volumes behind.
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(s.Mesh.CutCellsRead);
        EXPECT_TRUE(s.Mesh.CutCellVolume.empty());
        EXPECT_NE(r.log.find("WARNING: cut-cell file P.mif6 is not used"), std::string::npos);
    }
}
