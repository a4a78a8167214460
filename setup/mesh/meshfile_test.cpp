/*
 * Checks that a mesh survives being written and read back in its three stored forms: the grid
 * block with its advanced block, the whole mesh file, and an XML element. The tests write into a
 * temporary directory, compare sizes and raw bytes with hand-computed offsets, then load into
 * another mesh and compare cells. Model supplies the small mesh that the file tests start from,
 * and Walker steps through bytes in file order. Refusals are provoked by changing bytes of a good
 * file, or by loading it beside a model with other counts or entities.
 */
#include "setup/mesh/meshfile.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "platform/base/usermsg.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshgen.h"
#include "setup/mesh/meshtestkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;
using meshkit::Add;

namespace {

struct TempDir {
    fs::path dir;
    TempDir() {
        // Process id and object address together keep the directories of parallel runs, and of two
        // objects alive at once, apart.
        dir = fs::temp_directory_path() / ("tn_meshfile_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
};

// Length and data both come through the Zif calls, so a packed file yields its unpacked content;
// the comparison of the two encodings relies on that.
std::vector<uint8_t> Bytes(const fs::path& p) {
    ZIF_FILE* f = ZifOpen(p, 1, 0, 0);
    std::vector<uint8_t> b(size_t(ZifGetLength(f)));
    ZifRead(b.data(), 1, b.size(), f);
    ZifClose(f);
    return b;
}

// Reads little-endian fields from a byte vector, walking forward.
struct Walker {
    // Held by reference, so the vector has to outlive the walker.
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    template <class T>
    T get() {
        T v;
        EXPECT_LE(pos + sizeof(T), b.size());
        // Copied instead of read through a cast pointer because fields need not be aligned: after
        // six opening characters, the first int32 starts at byte 6.
        std::memcpy(&v, b.data() + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
    std::string text(size_t n) {
        std::string s(reinterpret_cast<const char*>(b.data() + pos), n);
        pos += n;
        return s;
    }
};

// A 2 x 3 x 4 mesh over a pool of `entities` entities (the first CAST), cell (1, 2, 3)
// holding the last entity's number.
struct Model {
    // The order of these members matters: the pool takes the address of data and the mesh that of
    // the pool, and destruction runs the other way round.
    CMeshData data;
    CGeomEntityPool pool{&data};
    COrthoMesh mesh{&pool};
    explicit Model(int entities = 3) {
        for (int e = 0; e < entities; ++e)
            Add(pool, "e" + std::to_string(e), e == 0 ? ENTITY_CAST : ENTITY_MOLD, e == 0 ? PART_CAVITY : PART_NONE);
        const float origin[3] = {1, 2, 3}, ext[3] = {2, 3, 4}, h[3] = {1, 1, 1};
        mesh.buildUniformGrid(origin, ext, h);
        // Fills the layers z = 0 and z = 1 with entity 1: 2 * 3 * 2 = 12 unit cells, the 12.0 that
        // the volume checks expect.
        mesh.fillBox(0, 0, 0, 2, 3, 2, 1);
        // This cell comes last in the file, so tests find it in the last byte of the grid block
        // and the last int32 of the advanced block. With 300 entities its number is too large for
        // a byte.
        mesh.setCell(1, 2, 3, entities);
        data.domainMin = Float3(1, 2, 3);
    }
};

} // namespace

TEST(MeshFile, GridAndAdvancedBlocksHaveTheirSizesAndValues) {
    TempDir t;
    tn::UserMessageRecorder rec;
    Model m(300);
    const fs::path p = t.dir / "part.gsc";
    ZIF_FILE* f = ZifOpen(p, 2, 0, 0);
    ASSERT_EQ(m.mesh.save(f, p, 0), 1);
    int64_t grid = 0;
    ZifClose(f);
    grid = int64_t(fs::file_size(p));
    // 48 bytes of header, 2 + 3 + 4 = 9 float sizes (36 bytes) and 24 cells of one byte make 108.
    EXPECT_EQ(grid, 108);
    // The first pass measured the grid block alone; the file is now written again from the start
    // with both blocks.
    f = ZifOpen(p, 2, 0, 0);
    m.mesh.save(f, p, 0);
    ASSERT_EQ(m.mesh.saveAdvMesh(f), 1);
    ZifClose(f);
    // The advanced block adds its 8-character tag and 24 int32 cells: 8 + 96 = 104.
    EXPECT_EQ(fs::file_size(p), 108u + 104u);
    const auto b = Bytes(p);
    // Cell (1, 2, 3) is the last byte of the grid block: 300 does not fit and is written 0.
    EXPECT_EQ(b[107], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 108), 8), "_ADVMSH_");
    int32_t last;
    std::memcpy(&last, b.data() + b.size() - 4, 4);
    EXPECT_EQ(last, 300);
    EXPECT_FALSE(fs::exists(t.dir / "part.mif6")); // no cut cells: no side file

    COrthoMesh back(&m.pool);
    f = ZifOpen(p, 1, 0, 0);
    // The result is the offset passed in last plus the 108 bytes of the grid block. The advanced
    // block is not counted, though the 300 found below can only come from it.
    EXPECT_EQ(back.load(f, p, 1.02f, 0, nullptr, 256), 256 + 108);
    ZifClose(f);
    EXPECT_EQ(back.cellAt(1, 2, 3), 300);
    EXPECT_EQ(back.cellAt(0, 0, 0), 1);
    // An index outside the grid reads as 0, not as an error.
    EXPECT_EQ(back.cellAt(-1, 0, 0), 0);
    // The z nodes start at the origin 3 and four unit cells follow, so the last one lies at 7.
    EXPECT_EQ(back.node[2][4], 7.0f);
    EXPECT_EQ(back.extent[1], 3.0f);
    EXPECT_EQ(back.getEntityVolume(1), 12.0f);
    EXPECT_FALSE(back.surfaceFaces.empty());
}

TEST(MeshFile, GeneratedEntitiesAndVersionGates) {
    TempDir t;
    Model m;
    CEntity* mould = m.pool.createGeneratedEntity("Mold(Generated)", Float3(), Float3(1, 1, 1));
    m.mesh.mouldEntity = mould;
    // One unit cell for the generated mould, which gives the volume of 1 checked after loading.
    m.mesh.setCell(0, 0, 3, mould->id);
    const fs::path p = t.dir / "g.gsc";
    ZIF_FILE* f = ZifOpen(p, 2, 0, 0);
    m.mesh.save(f, p, 0);
    m.mesh.saveAdvMesh(f);
    ZifClose(f);
    COrthoMesh back(&m.pool);
    f = ZifOpen(p, 1, 0, 0);
    ASSERT_GT(back.load(f, p, 1.02f, 0, nullptr, 0), 0);
    ZifClose(f);
    EXPECT_EQ(back.mouldEntity.get(), mould);
    EXPECT_EQ(back.cavityEntity.get(), nullptr);
    // Loading writes the volume into the entity in the shared pool, not just into the mesh.
    EXPECT_EQ(mould->volume, 1.0f);
    back.mouldEntity = nullptr; // the original mesh owns it

    // A 1.007 block has no cavity serial: the writer's -1 is taken as the first size.
    auto b = Bytes(p);
    // Bytes 44 to 47 end the 48-byte header. Without them the sizes start at byte 44, where a load
    // told 1.007 looks for them.
    b.erase(b.begin() + 44, b.begin() + 48);
    const fs::path old = t.dir / "old.gsc";
    std::ofstream(old, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    COrthoMesh o(&m.pool);
    f = ZifOpen(old, 1, 0, 0);
    ASSERT_GT(o.load(f, old, 1.007f, 0, nullptr, 0), 0);
    ZifClose(f);
    EXPECT_EQ(o.cavityEntity.get(), nullptr);
    EXPECT_EQ(o.cellAt(1, 2, 3), 3);
    o.mouldEntity = nullptr;
}

TEST(MeshFile, DamagedGridBlocksAreRefused) {
    TempDir t;
    tn::UserMessageRecorder rec;
    // With 300 entities the byte cells cannot hold all numbers, so a load cannot fall back on the
    // grid block when the advanced block is missing or bad.
    Model m(300);
    const fs::path p = t.dir / "d.gsc";
    ZIF_FILE* f = ZifOpen(p, 2, 0, 0);
    m.mesh.save(f, p, 0);
    m.mesh.saveAdvMesh(f);
    ZifClose(f);
    const auto good = Bytes(p);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Offsets 28 and 32 are count fields of the header. Cutting to 60 bytes leaves three of the
    // nine sizes, and cutting to 108 leaves a whole grid block with nothing after it.
    const Case cases[] = {
        {"counts beyond the stream",
         [](std::vector<uint8_t>& b) {
             const uint32_t big = 0x40000000;
             std::memcpy(b.data() + 28, &big, 4);
         }},
        {"zero count", [](std::vector<uint8_t>& b) { std::memset(b.data() + 32, 0, 4); }},
        {"short", [](std::vector<uint8_t>& b) { b.resize(60); }},
        {"advanced block missing with 300 entities", [](std::vector<uint8_t>& b) { b.resize(108); }},
        {"advanced value above the entity count",
         [](std::vector<uint8_t>& b) {
             // One above the 300 entities, the smallest number that has to be refused.
             const int32_t v = 301;
             std::memcpy(b.data() + b.size() - 4, &v, 4);
         }},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy, so a failure points to one kind of damage.
        auto b = good;
        c.damage(b);
        const fs::path q = t.dir / "bad.gsc";
        std::ofstream(q, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
        COrthoMesh back(&m.pool);
        f = ZifOpen(q, 1, 0, 0);
        // A refused advanced block leaves the bytes, which with 300 entities is damage.
        EXPECT_EQ(back.load(f, q, 1.02f, 0, nullptr, 0), -1) << c.name;
        ZifClose(f);
    }
    // A byte value above the entity count (a small model) is damage too.
    Model small(2);
    auto b = good;
    // Cells start at byte 84, so this is the seventh of them, and 9 exceeds the two entities of
    // the small model.
    b[90] = 9; // a cell byte: the sizes end at 48 + 36
    const fs::path q = t.dir / "bad2.gsc";
    std::ofstream(q, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    COrthoMesh back(&small.pool);
    f = ZifOpen(q, 1, 0, 0);
    EXPECT_EQ(back.load(f, q, 1.02f, 0, nullptr, 0), -1);
    ZifClose(f);
}

TEST(MeshFile, SideFileTravelsWithTheGridBlock) {
    TempDir t;
    for (int compressed = 0; compressed < 2; ++compressed) {
        Model m;
        m.mesh.cutCells->reset(2, 3, 4);
        // In each column of four cells only the first has v[6] below 1. The load gives back six
        // records, one for each of the 2 * 3 columns, not 24.
        CutCellRecord col[4];
        for (auto& r : col)
            r.v[6] = 1.0f;
        col[0].v[6] = 0.5f;
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 3; ++y)
                m.mesh.cutCells->addColumn(col, x, y, 4);
        m.mesh.subdivision = 4;
        const fs::path p = t.dir / (compressed ? "s.gscx" : "s.gsc");
        ZIF_FILE* f = ZifOpen(p, 2, compressed, 0);
        m.mesh.save(f, p, compressed);
        m.mesh.saveAdvMesh(f);
        ZifClose(f);
        // The side file takes the grid file's name, and its extension gains an x when the grid
        // file is compressed.
        EXPECT_TRUE(fs::exists(t.dir / (compressed ? "s.mif6x" : "s.mif6")));
        COrthoMesh back(&m.pool);
        f = ZifOpen(p, 1, 0, 0);
        ASSERT_GT(back.load(f, p, 1.02f, compressed, nullptr, 0), 0);
        ZifClose(f);
        EXPECT_EQ(back.cutCellsValid, 1);
        EXPECT_EQ(back.subdivision, 4);
        EXPECT_EQ(back.cutCells->records.size(), 6u);
        // Column (x, y) cells z = 0 hold half the cast: 6 cells of entity 1 at half volume.
        EXPECT_NEAR(back.getEntityVolume(1), 12.0f - 6 * 0.5f, 1e-5);
    }
}

TEST(MeshFile, MeshFileWalksToItsEndAndBothEncodingsAgree) {
    TempDir t;
    for (int shell = 0; shell < 2; ++shell) {
        Model m;
        m.data.liveMould.mouldType = shell;
        m.data.liveMould.shellThickness = 2.5f;
        const fs::path plain = t.dir / "m.msh", packed = t.dir / "m.mshx";
        ASSERT_TRUE(WriteMeshFile(plain, 0, m.mesh, m.pool, m.data, 1));
        ASSERT_TRUE(WriteMeshFile(packed, 1, m.mesh, m.pool, m.data, 1));
        const auto b = Bytes(plain);
        // The packed file must unpack to the very bytes of the plain one, so the walk below covers
        // both.
        EXPECT_EQ(Bytes(packed), b);
        {
            ZIF_FILE* f = ZifOpen(packed, 1, 0, 0);
            EXPECT_EQ(ZifIsCompressed(f), 1);
            ZifClose(f);
        }
        Walker w{b};
        EXPECT_EQ(w.text(6), "010003");
        EXPECT_EQ(w.get<int32_t>(), 0);
        EXPECT_EQ(w.get<int32_t>(), 3);
        EXPECT_EQ(w.get<int32_t>(), 1);
        const uint32_t nx = w.get<uint32_t>(), ny = w.get<uint32_t>(), nz = w.get<uint32_t>();
        EXPECT_EQ(nx * ny * nz, 24u);
        for (uint32_t i = 0; i < nx + ny + nz; ++i)
            EXPECT_EQ(w.get<float>(), 1.0f);
        // One byte per cell, 24 in all; the values are checked later through the import.
        w.pos += nx * ny * nz;
        const int32_t count = w.get<int32_t>();
        EXPECT_EQ(count, 3);
        EXPECT_EQ(w.get<int32_t>(), 3);
        for (int e = 0; e < count; ++e) {
            // Entity records are 528 bytes long, with the number at the start and the name at 268.
            // Positions are set from the record's start, so the fields between are skipped
            // unchecked.
            const size_t start = w.pos;
            EXPECT_EQ(w.get<int32_t>(), e + 1);
            w.pos = start + 268;
            EXPECT_EQ(w.text(2), "e" + std::to_string(e));
            w.pos = start + 528;
        }
        EXPECT_EQ(w.get<int32_t>(), shell);
        // The thickness is present for the shell type only, which shifts all that follows by four
        // bytes.
        if (shell == 1) {
            EXPECT_EQ(w.get<float>(), 2.5f);
        }
        EXPECT_EQ(w.get<float>(), 1.0f);
        EXPECT_EQ(w.get<float>(), 2.0f);
        EXPECT_EQ(w.get<float>(), 3.0f);
        EXPECT_EQ(w.text(8), "_ADVMSH_");
        w.pos += 4 * 24;
        // Ending exactly at the size shows that no field was missed and nothing trails the
        // advanced block.
        EXPECT_EQ(w.pos, b.size());

        // Import into a mesh of the same counts: the cells come back, the advanced block read.
        Model target;
        // Cleared first, so that the cells found after the import must have come from the file.
        target.mesh.fillCells(0);
        MeshDocument doc;
        doc.entityPool = &target.pool;
        doc.mesh = std::make_unique<COrthoMesh>(std::move(target.mesh));
        int updates = 0;
        // Adds 10 for true and 1 for false, so a total of 1 proves a single call with false.
        doc.updateAfterModelChange = [&updates](bool flag) { updates += flag ? 10 : 1; };
        ZIF_FILE* f = ZifOpen(packed, 1, 0, 0);
        EXPECT_EQ(ReadMeshFileIntoDocument(doc, f), 0);
        ZifClose(f);
        EXPECT_EQ(doc.mesh->cellAt(1, 2, 3), 3);
        EXPECT_EQ(doc.mesh->cellAt(0, 0, 0), 1);
        EXPECT_EQ(updates, 1);
        EXPECT_TRUE(doc.modified);
        doc.mesh->entityPool = nullptr;
    }
}

TEST(MeshFile, ImportIsRefusedForOtherCountsOrEntities) {
    TempDir t;
    Model m;
    const fs::path p = t.dir / "m.msh";
    ASSERT_TRUE(WriteMeshFile(p, 0, m.mesh, m.pool, m.data, 0));
    tn::UserMessageRecorder rec;
    // Counts 2 x 3 x 5 against 2 x 3 x 4.
    Model other;
    COrthoMesh bigger(&other.pool);
    meshkit::Uniform(bigger, 2, 3, 5);
    ZIF_FILE* f = ZifOpen(p, 1, 0, 0);
    // Skips the six characters and three int32 values, 6 + 12 = 18, to stand on the counts where
    // the grid reader begins.
    ZifSeek(f, 18, 0);
    EXPECT_EQ(bigger.readMeshFileGrid(f), 1);
    ZifClose(f);
    EXPECT_EQ(rec.ids(), std::vector<unsigned>{61610});
    EXPECT_EQ(bigger.cellAt(0, 0, 0), 0);
    // One entity more in the model: nothing changes and no message.
    Model four(4);
    MeshDocument doc;
    doc.entityPool = &four.pool;
    doc.mesh = std::make_unique<COrthoMesh>(std::move(four.mesh));
    f = ZifOpen(p, 1, 0, 0);
    EXPECT_EQ(ReadMeshFileIntoDocument(doc, f), 1);
    ZifClose(f);
    EXPECT_FALSE(doc.modified);
    // Still the one message from the count mismatch above: the entity mismatch is told by the
    // return value alone.
    EXPECT_EQ(rec.ids().size(), 1u);
    doc.mesh->entityPool = nullptr;
}

TEST(MeshFile, AdvancedMeshInfoInTheConditionXml) {
    TempDir t;
    COrthoMesh m;
    m.advancedMeshEnabled = 1;
    // 0.125 is a power of two and exact in binary, so the value can be compared for equality after
    // the trip through text.
    m.thresholdRatio = 0.125f;
    CElem root("CONDITION");
    ASSERT_EQ(WriteAdvMeshInfoXml(m, &root), 1);
    const fs::path p = t.dir / "c.xml";
    ASSERT_TRUE(root.Save(p));
    // Needs xmllint on the search path; the quotes keep a path with spaces in one piece.
    const std::string cmd = "xmllint --noout '" + p.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    COrthoMesh back;
    ASSERT_EQ(ReadAdvMeshInfoXml(back, root.FindChild("ADV_MESH_INFO")), 1);
    EXPECT_EQ(back.advancedMeshEnabled, 1);
    EXPECT_EQ(back.thresholdRatio, 0.125f);
    CElem bare("ADV_MESH_INFO");
    XmlSetFlagAttr(&bare, "ENABLE", 1);
    ASSERT_EQ(ReadAdvMeshInfoXml(back, &bare), 1);
    EXPECT_EQ(back.thresholdRatio, 0.0f); // missing: 0, not the 0.02 of a new mesh
    CElem wrong("OTHER");
    // The element's name is checked, and a different one is refused with 0.
    EXPECT_EQ(ReadAdvMeshInfoXml(back, &wrong), 0);
}
