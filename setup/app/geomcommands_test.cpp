// The document's geometry commands and the cycle events' upkeep through real renumbering.
#include "setup/app/tqgeomdoc.h"

#include "platform/base/settings.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/cycleevents.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/geomimport.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs a CTQGeomDoc against real files and its own entity pool. WriteBoxStl makes the input,
// DocServices supplies scriptedAnswers to the document's questions and collects the texts in
// messages, and the tests read the outcome from names, return codes, the modified flag and those
// messages. The services are declared before the document that holds their address, so they
// outlive it. A temporary folder, where used, is declared before both and is removed last.
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/tn_geomcmd_XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array.
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        // The overload with an error code does not throw, which matters in a destructor, where an
        // exception would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A binary STL of an axis-aligned box (12 facets, outward normals).
void WriteBoxStl(const fs::path& p, float x0, float y0, float z0, float s) {
    // Corners 0 to 3 go round the square at z0, and 4 to 7 repeat them at z0 + s.
    const float c[8][3] = {{x0, y0, z0},         {x0 + s, y0, z0},         {x0 + s, y0 + s, z0},         {x0, y0 + s, z0},
                           {x0, y0, z0 + s},     {x0 + s, y0, z0 + s},     {x0 + s, y0 + s, z0 + s},     {x0, y0 + s, z0 + s}};
    // The vertex order makes the normals point outward: for {0, 2, 1} the cross product of (s, s,
    // 0) and (s, 0, 0) is (0, 0, -s * s), down from the bottom face.
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::ofstream out(p, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const uint32_t n = 12;
    out.write(reinterpret_cast<const char*>(&n), 4);
    for (const auto& t : f) {
        // The stored normal is left zero, so only the vertex order tells which way a facet faces.
        const float normal[3] = {0, 0, 0};
        out.write(reinterpret_cast<const char*>(normal), 12);
        for (int v : t) out.write(reinterpret_cast<const char*>(c[v]), 12);
        const uint16_t attr = 0;
        out.write(reinterpret_cast<const char*>(&attr), 2);
    }
}

// Copies the names in pool order, so comparisons also check the order.
std::vector<std::string> Names(CTQGeomDoc& doc) {
    std::vector<std::string> out;
    for (const auto& e : doc.entityPool().entities) out.push_back(e->name);
    return out;
}

// Returns the first match or null; the pool still owns the entity.
CEntity* Named(CTQGeomDoc& doc, const std::string& name) {
    for (const auto& e : doc.entityPool().entities)
        if (e->name == name) return e.get();
    return nullptr;
}

} // namespace

TEST(GeometryCommands, ImportTwiceRenamesOnYesAndSkipsOnNo) {
    TempDir dir;
    WriteBoxStl(dir.path / "gear.stl", 0, 0, 0, 10);
    DocServices services;
    CTQGeomDoc doc(&services);
    EXPECT_EQ(doc.ImportGeometryFile(dir.path / "gear.stl"), 0);
    ASSERT_EQ(Names(doc), (std::vector<std::string>{"gear"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.IsEntityNameTaken("gear"));

    doc.SetModifiedFlag(false);
    // No is not a failure: the call still returns 0, but adds nothing and leaves the project
    // unmodified.
    services.scriptedAnswers = {DOC_IDNO};
    EXPECT_EQ(doc.ImportGeometryFile(dir.path / "gear.stl"), 0);
    EXPECT_EQ(Names(doc).size(), 1u);
    EXPECT_FALSE(doc.IsModified());

    services.scriptedAnswers = {DOC_IDYES};
    EXPECT_EQ(doc.ImportGeometryFile(dir.path / "gear.stl"), 0);
    // On this import both "gear" and "gear_rename_1" are taken, so the number goes up to 2. One
    // Yes is enough, as the question is asked once for each import.
    services.scriptedAnswers = {DOC_IDYES};
    EXPECT_EQ(doc.ImportGeometryFile(dir.path / "gear.stl"), 0);
    EXPECT_NE(Named(doc, "gear_rename_1"), nullptr);
    EXPECT_NE(Named(doc, "gear_rename_2"), nullptr);
    EXPECT_EQ(services.messages.back(), kEntityNameTakenText);

    services.messages.clear();
    EXPECT_EQ(doc.ImportGeometryFile(dir.path / "missing.stl"), 1);
    EXPECT_EQ(services.messages, (std::vector<std::string>{kFailOpenFileText}));
}

TEST(GeometryCommands, ImportKeepsTheLastFolderAndExportWritesOneEntity) {
    TempDir dir;
    fs::create_directories(dir.path / "a");
    fs::create_directories(dir.path / "c");
    WriteBoxStl(dir.path / "a" / "cast.stl", 0, 0, 0, 10);
    WriteBoxStl(dir.path / "c" / "mould.stl", -5, -5, -5, 20);
    tn::SettingsStore settings(dir.path / "settings.ini");
    DocServices services;
    CTQGeomDoc doc(&services);
    // The missing file in the middle neither stops the one behind it nor makes the result false.
    // The folder remembered is that of the last file, stored with a trailing slash.
    EXPECT_TRUE(doc.OnImport({dir.path / "a" / "cast.stl", dir.path / "nothere.stl", dir.path / "c" / "mould.stl"}, &settings));
    EXPECT_EQ(Names(doc).size(), 2u);
    EXPECT_EQ(ReadImportDir(settings), (dir.path / "c").string() + "/");

    CEntity* cast = Named(doc, "cast");
    CEntity* mould = Named(doc, "mould");
    ASSERT_TRUE(cast && mould);
    // Export takes exactly one entity; none or two give -1, and no file is created.
    EXPECT_EQ(doc.OnExportStl({}, dir.path / "x.stl"), -1);
    EXPECT_EQ(doc.OnExportStl({cast, mould}, dir.path / "x.stl"), -1);
    EXPECT_FALSE(fs::exists(dir.path / "x.stl"));
    EXPECT_EQ(doc.OnExportStl({cast}, dir.path / "x.stl"), 0);
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes for each facet, so the box
    // takes 84 + 600 = 684 bytes.
    EXPECT_EQ(fs::file_size(dir.path / "x.stl"), 84u + 50u * 12u);
}

TEST(GeometryCommands, RenumberingMovesEventsAndDeletionDropsTheirTargets) {
    DocServices services;
    CTQGeomDoc doc(&services);
    CGeomEntityPool& pool = doc.entityPool();
    // Entities need no geometry here, hence the null mesh. The type is set after creation, so the
    // ids are read only after sortAndRenumber has ordered the pool.
    const auto add = [&](const char* name, int type) {
        CEntity* e = pool.createEntity(name, nullptr);
        e->type = type;
        return e;
    };
    add("Cast", ENTITY_CAST);
    CEntity* moving = add("MouldA", ENTITY_MOLD);
    CEntity* gone = add("Insert", ENTITY_INSERTED);
    add("MouldB", ENTITY_MOLD);
    pool.sortAndRenumber();
    ASSERT_TRUE(doc.prepData().cycle);
    CCycle& cycle = *doc.prepData().cycle;
    // Events hold entity ids, not pointers, so their targets have to be rewritten whenever the
    // pool is renumbered.
    const int32_t a = moving->id, b = Named(doc, "MouldB")->id, ins = gone->id;
    auto open = std::make_unique<CCycEvt>(CYCEVT_DIE_OPEN);
    open->targets = {a, b};
    auto close = std::make_unique<CCycEvt>(CYCEVT_DIE_CLOSE);
    close->targets = {ins};
    auto spray = std::make_unique<CCycEvt>(CYCEVT_SPRAY);
    spray->targets = {b};
    cycle.events.push_back(std::move(open));
    cycle.events.push_back(std::move(close));
    cycle.events.push_back(std::move(spray));

    // The insert goes: the Die Close event loses its only target and is deleted after the
    // message; the moulds behind it move down and the events follow them.
    pool.removeEntity(gone);
    pool.sortAndRenumber();
    // The ids read before are out of date after the removal, so they are looked up again by name.
    const int32_t a2 = Named(doc, "MouldA")->id, b2 = Named(doc, "MouldB")->id;
    ASSERT_EQ(cycle.events.size(), 2u);
    // The remaining events keep their order: Die Open goes from {a, b} to {a2, b2}, and Spray
    // moves from the third place to the second with {b2}.
    EXPECT_EQ(cycle.events[0]->targets, (std::vector<int32_t>{a2, b2}));
    EXPECT_EQ(cycle.events[1]->targets, (std::vector<int32_t>{b2}));
    EXPECT_EQ(services.messages, (std::vector<std::string>{kInvalidCycleEventText}));
}

TEST(GeometryCommands, WithAMeshImportAsksForATemplateNotGeometry) {
    TempDir dir;
    WriteBoxStl(dir.path / "cast.stl", 0, 0, 0, 10);
    DocServices services;
    CTQGeomDoc doc(&services);
    ASSERT_EQ(doc.ImportGeometryFile(dir.path / "cast.stl"), 0);
    // Set after the first import, because a mesh changes what OnImport does with the same file: it
    // asks about replacing conditions and, on No, adds no entity.
    doc.model.mesh = std::make_unique<COrthoMesh>(&doc.entityPool());
    services.messages.clear();
    services.scriptedAnswers = {DOC_IDNO};
    doc.OnImport({dir.path / "cast.stl"}, nullptr);
    EXPECT_EQ(Names(doc).size(), 1u);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("replaced by the imported conditions"), std::string::npos);
    // Import Mesh asks first; No changes nothing.
    services.scriptedAnswers = {DOC_IDNO};
    EXPECT_EQ(doc.OnImportMesh(dir.path / "none.mshx"), -1);
}
