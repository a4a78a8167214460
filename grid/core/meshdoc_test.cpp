// The mesh editor's document on real files: both encodings and both versions read and written
// back, the faults of damaged files, saving, conversion and the geometry beside the mesh.
#include "grid/core/meshdoc.h"

#include "grid/core/testmesh.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>

namespace tn::grid::test {
namespace {

namespace fs = std::filesystem;

struct MeshDoc : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_meshdoc_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const MeshSpec& m, int compressed) {
        EXPECT_TRUE(WriteStream(dir / name, MeshBytes(m), compressed));
        return dir / name;
    }
};

// Read, write back, compare: a file in the current version comes back byte for byte in its own
// encoding; an older one gains the version tag and an origin of 0.
TEST_F(MeshDoc, RoundTripsInBothEncodingsAndVersions) {
    struct Case {
        const char* what;
        int compressed;
        std::string tag;
        int32_t mouldFlag, mouldValue;
        std::string trailer;
    } cases[] = {
        {"compressed", 1, "010003", 0, 0, ""},
        {"plain, shell mould", 0, "010003", 1, 12, ""},
        {"compressed, save stamp", 1, "010003", 0, 0, "SAVE_STAMP=20261219T122531Z-a45da5ba"},
        {"plain, later version", 0, "010004", 0, 0, ""},
        {"plain, no origin", 0, "010002", 0, 0, ""},
        {"compressed, no origin, odd mould flag", 1, "010002", 7, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshSpec m;
        m.tag = c.tag;
        m.mouldFlag = c.mouldFlag;
        m.mouldValue = c.mouldValue;
        m.trailer = c.trailer;
        m.DefaultCells();
        m.cells[7] = 2;
        const fs::path in = Write(std::string("in") + (c.compressed ? ".mshx" : ".msh"), m, c.compressed);
        CMEDocCore doc;
        const CMEDocCore::OpenReport r = doc.Open(in);
        ASSERT_TRUE(r.opened) << r.error;
        EXPECT_EQ(doc.compressedFormat, c.compressed);
        ASSERT_EQ(doc.entities.size(), 4u);
        EXPECT_EQ(doc.entities[0].name, "Air");
        EXPECT_EQ(doc.entities[3].name, "Ingate");
        EXPECT_EQ(doc.entities[2].typeName, "MOLD");
        EXPECT_EQ(doc.entities[1].colour, 0x3050A0u);
        EXPECT_EQ(doc.unitSystem, 1);
        EXPECT_EQ(doc.grid->Cells()[7], 2);
        const bool hasOrigin = c.tag >= "010003";
        const std::array<float, 3> origin = hasOrigin ? std::array<float, 3>{-10, 20, -30.5f} : std::array<float, 3>{0, 0, 0};
        EXPECT_EQ(doc.domainOrigin, origin);
        EXPECT_EQ(doc.grid->node[2].front(), origin[2]); // the grid stands where the model is
        EXPECT_EQ(doc.grid->node[0].back(), origin[0] + 7);

        const fs::path out = dir / (std::string("out") + (c.compressed ? ".mshx" : ".msh"));
        std::string why;
        ASSERT_TRUE(doc.Save(out, &why)) << why;
        MeshSpec expected = m;
        expected.tag = "010003";
        if (!hasOrigin) expected.origin[0] = expected.origin[1] = expected.origin[2] = 0;
        if (c.mouldFlag != 1) expected.mouldFlag = 0;
        EXPECT_TRUE(StreamBytes(out) == MeshBytes(expected));
        if (c.tag == "010003") {
            EXPECT_TRUE(FileBytes(out) == FileBytes(in)) << "not the same file";
        }
        EXPECT_EQ(FileBytes(out).substr(0, 8) == "_zifile_", c.compressed == 1);
    }
}

TEST_F(MeshDoc, AValueOf300ComesBackAndItsByteIsZero) {
    MeshSpec m;
    m.entities.clear();
    for (int32_t e = 1; e <= 300; ++e)
        m.entities.push_back({e, 1, 0, "CAST", "E" + std::to_string(e), uint32_t(e)});
    m.DefaultCells();
    m.cells[11] = 300;
    CMEDocCore doc;
    ASSERT_TRUE(doc.Open(Write("big.msh", m, 0)).opened);
    EXPECT_EQ(doc.grid->Cells()[11], 300);
    ASSERT_TRUE(doc.Save(dir / "big2.msh", nullptr));
    const std::string bytes = StreamBytes(dir / "big2.msh");
    EXPECT_EQ(bytes[30 + 4 * 12 + 11], '\0');
    CMEDocCore again;
    ASSERT_TRUE(again.Open(dir / "big2.msh").opened);
    EXPECT_EQ(again.grid->Cells()[11], 300);
}

// A later file older than the origin field does not keep the previous file's origin.
TEST_F(MeshDoc, AFileWithoutOriginStartsAtZeroAfterOneWithIt) {
    MeshSpec m;
    CMEDocCore doc;
    ASSERT_TRUE(doc.Open(Write("a.mshx", m, 1)).opened);
    EXPECT_EQ(doc.grid->node[1].front(), 20.0f);
    m.tag = "010002";
    ASSERT_TRUE(doc.Open(Write("b.mshx", m, 1)).opened);
    EXPECT_EQ(doc.domainOrigin, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(doc.grid->node[1].front(), 0.0f);
}

TEST_F(MeshDoc, DamagedFilesAreRefusedAndTheDocumentKeepsWhatItHad) {
    CMEDocCore doc;
    ASSERT_TRUE(doc.Open(Write("good.mshx", MeshSpec{}, 1)).opened);
    const COrtho* kept = doc.grid.get();
    struct Case {
        const char* what;
        std::function<void(MeshSpec&)> change;
        size_t cut; // bytes taken off the end
    } cases[] = {
        {"a gap in the entity numbers", [](MeshSpec& m) { m.entities[2].number = 4; }, 0},
        {"an entity number twice", [](MeshSpec& m) { m.entities[2].number = 2; }, 0},
        {"entity number 0", [](MeshSpec& m) { m.entities[0].number = 0; }, 0},
        {"a cell beyond the table", [](MeshSpec& m) { m.DefaultCells(), m.cells[5] = 4; }, 0},
        {"a negative advanced value", [](MeshSpec& m) { m.DefaultCells(), m.cells[59] = -1; }, 0},
        {"the advanced block cut short", [](MeshSpec&) {}, 3},
        {"the file ends in the records", [](MeshSpec& m) { m.advanced = false; }, 12 + 4 + 100},
        {"no origin where the version wants one", [](MeshSpec& m) { m.advanced = false; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshSpec m;
        c.change(m);
        std::string bytes = MeshBytes(m);
        bytes.resize(bytes.size() - c.cut);
        ASSERT_TRUE(WriteStream(dir / "bad.msh", bytes, 0));
        const CMEDocCore::OpenReport r = doc.Open(dir / "bad.msh");
        EXPECT_FALSE(r.opened);
        EXPECT_NE(r.error.find("bad.msh: "), std::string::npos) << r.error;
        EXPECT_EQ(doc.grid.get(), kept);
        EXPECT_EQ(doc.entities.size(), 4u);
        EXPECT_EQ(doc.compressedFormat, 1);
    }
    // Entity counts that no file could hold: the header's or the list's.
    std::string bytes = MeshBytes(MeshSpec{});
    const size_t list = 30 + 4 * 12 + 60;
    const int32_t huge = 1 << 30;
    std::memcpy(bytes.data() + list + 4, &huge, 4);
    ASSERT_TRUE(WriteStream(dir / "count.msh", bytes, 0));
    EXPECT_FALSE(doc.Open(dir / "count.msh").opened);
    EXPECT_FALSE(doc.Open(dir / "missing.msh").opened);
}

TEST_F(MeshDoc, SavingWithoutAGridIsRefusedAndAFailedSaveKeepsTheOldFile) {
    CMEDocCore doc;
    std::string why;
    EXPECT_FALSE(doc.Save(dir / "empty.mshx", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(fs::exists(dir / "empty.mshx"));
    const fs::path file = Write("m.mshx", MeshSpec{}, 1);
    const std::string before = FileBytes(file);
    ASSERT_TRUE(doc.Open(file).opened);
    EXPECT_FALSE(doc.Save(dir / "no" / "such" / "m.mshx", &why));
    doc.Clear();
    EXPECT_FALSE(doc.Save(file, &why));
    EXPECT_TRUE(FileBytes(file) == before);
    // A grid or unit word no run takes, however it came into the document, is not written.
    struct Case {
        const char* what;
        std::function<void(CMEDocCore&)> spoil;
        const char* reason;
    } cases[] = {
        {"a NaN width", [](CMEDocCore& d) { d.grid->size[1][0] = std::nanf(""); }, "along y is not a number"},
        {"a zero width", [](CMEDocCore& d) { d.grid->size[2].back() = 0.0f; }, "along z is 0 mm"},
        {"the unit word INT_MIN", [](CMEDocCore& d) { d.unitSystem = INT32_MIN; }, "unit system is -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(doc.Open(file).opened);
        c.spoil(doc);
        EXPECT_FALSE(doc.Save(file, &why));
        EXPECT_NE(why.find(file.string() + ": not saved: "), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(FileBytes(file) == before);
    }
}

// A plain file keeps its encoding whatever its name, and looks for the plain project.
TEST_F(MeshDoc, APlainFileNamedMshxStaysPlainAndLooksForGsc) {
    const fs::path file = Write("plain.mshx", MeshSpec{}, 0);
    std::ofstream(dir / "plain.gsc") << "not a project";
    std::ofstream(dir / "plain.gscx") << "never looked at";
    CMEDocCore doc;
    const CMEDocCore::OpenReport r = doc.Open(file);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(doc.compressedFormat, 0);
    EXPECT_EQ(r.unreadableProject, (dir / "plain.gsc").string());
    EXPECT_FALSE(doc.entityPool);
    ASSERT_TRUE(doc.Save(file, nullptr));
    EXPECT_NE(FileBytes(file).substr(0, 8), "_zifile_");
    // No project beside it: no geometry and nothing to report.
    fs::remove(dir / "plain.gsc");
    const CMEDocCore::OpenReport quiet = doc.Open(file);
    EXPECT_TRUE(quiet.opened);
    EXPECT_TRUE(quiet.unreadableProject.empty());
    EXPECT_EQ(CMEDocCore::ProjectPathFor(dir / "x.msh", 1), dir / "x.gscx");
}

TEST_F(MeshDoc, ConversionDeletesTheOldFileUnlessItWasTheOneWritten) {
    CMEDocCore doc;
    const fs::path old = Write("c.msh", MeshSpec{}, 0);
    ASSERT_TRUE(doc.Open(old).opened);
    fs::path now;
    ASSERT_TRUE(doc.Convert(1, old, now, nullptr));
    EXPECT_EQ(now, dir / "c.mshx");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(FileBytes(now).substr(0, 8), "_zifile_");
    EXPECT_EQ(doc.compressedFormat, 1);
    // A compressed file named ".msh" converted to the plain form is rewritten in place: the
    // file just written must not be deleted.
    const fs::path named = Write("d.msh", MeshSpec{}, 1);
    ASSERT_TRUE(doc.Open(named).opened);
    ASSERT_EQ(doc.compressedFormat, 1);
    ASSERT_TRUE(doc.Convert(0, named, now, nullptr));
    EXPECT_EQ(now, named);
    ASSERT_TRUE(fs::exists(named));
    EXPECT_TRUE(StreamBytes(named) == MeshBytes(MeshSpec{}));
    EXPECT_NE(FileBytes(named).substr(0, 8), "_zifile_");
    // A conversion that cannot write leaves the old file and format.
    fs::create_directory(dir / "e.mshx");
    const fs::path e = Write("e.msh", MeshSpec{}, 0);
    ASSERT_TRUE(doc.Open(e).opened);
    EXPECT_FALSE(doc.Convert(1, e, now, nullptr));
    EXPECT_TRUE(fs::exists(e));
    EXPECT_EQ(doc.compressedFormat, 0);
}

TEST_F(MeshDoc, LocksAndVisibilityAreNotKeptInTheFile) {
    CMEDocCore doc;
    ASSERT_TRUE(doc.Open(Write("l.mshx", MeshSpec{}, 1)).opened);
    EXPECT_FALSE(doc.AnyLocked());
    doc.entities[2].locked = 1;
    doc.entities[1].visible = 0;
    doc.entities[1].colour = 0x123456;
    EXPECT_TRUE(doc.AnyLocked());
    ASSERT_TRUE(doc.Save(dir / "l2.mshx", nullptr));
    CMEDocCore back;
    ASSERT_TRUE(back.Open(dir / "l2.mshx").opened);
    EXPECT_FALSE(back.AnyLocked());
    EXPECT_EQ(back.entities[1].visible, 1);
    EXPECT_EQ(back.entities[1].colour, 0x123456u); // an edited colour is written
    doc.UnlockAll();
    EXPECT_FALSE(doc.AnyLocked());
}

} // namespace
} // namespace tn::grid::test
