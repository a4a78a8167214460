#include "setup/model/entity/geomimport.h"

#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/tnboot/tnboot.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/shapeloader.h"
#include "setup/model/entity/shapeprogress.h"
#include "setup/model/entity/shapetest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace fs = std::filesystem;
using shapetest::TempDir;

namespace {

struct Messages : IShapeProgress {
    std::mutex m;
    std::vector<std::string> texts;
    std::vector<long long> positions;
    void SetMessage(const std::string& t) override {
        std::lock_guard<std::mutex> g(m);
        texts.push_back(t);
    }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    void StepIt() override {}
    void SetPos(long long p) override {
        std::lock_guard<std::mutex> g(m);
        positions.push_back(p);
    }
    void Finish(bool) override {}
};

struct Host : IImportHost {
    std::vector<int> shown;
    std::vector<std::string> shownText;
    int asked = 0;
    bool answer = true;
    int imported = 0;
    Messages progress;
    void ShowMessage(int id, const std::string& text) override {
        shown.push_back(id);
        shownText.push_back(text);
    }
    bool AskYesNo(int id, const std::string&) override {
        EXPECT_EQ(id, IDS_ENTITY_NAME_TAKEN);
        ++asked;
        return answer;
    }
    IShapeProgress* Progress() override { return &progress; }
    void OnEntityImported(CEntity&) override { ++imported; }
};

std::vector<std::string> Names(const CGeomEntityPool& pool) {
    std::vector<std::string> n;
    for (const auto& e : pool.entities)
        n.push_back(e->name);
    return n;
}

std::vector<std::string> Listing(const fs::path& d) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d))
        names.push_back(e.path().filename().string() + ":" + std::to_string(fs::file_size(e.path())));
    std::sort(names.begin(), names.end());
    return names;
}

const CTriMesh& MeshOf(const CEntity& e) {
    return dynamic_cast<const CTriMesh&>(*e.shapes.at(0));
}

class GeomImport : public ::testing::Test {
protected:
    void SetUp() override {
        CEntitySelection::Instance().clear();
        shapetest::WriteFile(dir_ / "gear.stl", shapetest::BinaryStl(shapetest::Box(10, 10, 10)));
    }
    void TearDown() override { tnboot::SetConverterPath({}); }
    // A stand-in converter that leaves a copy of `stl` as its output (or runs `body`).
    void StubConverter(const std::string& body) {
        const fs::path p = stubs_ / "stubconv";
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        tnboot::SetConverterPath(p);
    }
    TempDir dir_{"import"};
    TempDir stubs_{"importstubs"};
    CGeomEntityPool pool;
    Host host;
};

} // namespace

TEST(GeomImportNames, StepFileAndStlPath) {
    EXPECT_TRUE(IsStepFile("/m/part.stp"));
    EXPECT_TRUE(IsStepFile("/m/PART.STP"));
    EXPECT_FALSE(IsStepFile("/m/part.step"));
    EXPECT_FALSE(IsStepFile("/m/stp"));
    EXPECT_EQ(MakeStlPath("/m/a.b/part.stp"), fs::path("/m/a.b/part.stl"));
    EXPECT_EQ(MakeStlPath("/m/part"), fs::path("/m/part.stl"));
}

TEST(GeomImportNames, NamesTakenAndRenamed) {
    CGeomEntityPool pool;
    pool.createEntity("e1", nullptr);
    EXPECT_TRUE(IsEntityNameTaken(pool, "e1"));
    EXPECT_FALSE(IsEntityNameTaken(pool, "E1"));
    EXPECT_FALSE(IsEntityNameTaken(pool, "e"));
    CGeomEntityPool empty;
    EXPECT_FALSE(IsEntityNameTaken(empty, ""));
    const std::pair<const char*, const char*> cases[] = {
        {"gear", "gear_rename_1"},
        {"gear_rename_1", "gear_rename_2"},
        {"gear_rename_9", "gear_rename_10"},
        {"gear_rename_x", "gear_rename_1"},
        {"gear_rename_2b", "gear_rename_3"},
        {"a_rename_1_rename_5", "a_rename_2"},
        {"gear_rename_-3", "gear_rename_-2"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MakeRenamedName(in), out) << in;
}

TEST_F(GeomImport, StlBecomesAClosedEntityNamedAfterTheFile) {
    ASSERT_EQ(ImportGeometryFile(pool, host, dir_ / "gear.stl"), 0);
    ASSERT_EQ(Names(pool), (std::vector<std::string>{"gear"}));
    EXPECT_EQ(host.imported, 1);
    EXPECT_FLOAT_EQ(pool.entities[0]->volume, 1000.0f);
    EXPECT_EQ(pool.entities[0]->id, 1);
    EXPECT_TRUE(MeshOf(*pool.entities[0]).openEdges.empty());
    EXPECT_TRUE(fs::exists(dir_ / "gear.stl")); // the user's STL is never deleted
    EXPECT_NE(std::find(host.progress.texts.begin(), host.progress.texts.end(),
                        "Reading and Converting gear.stl..."),
              host.progress.texts.end());
    EXPECT_NE(std::find(host.progress.texts.begin(), host.progress.texts.end(),
                        "gear.stl is successfully imported."),
              host.progress.texts.end());
}

TEST_F(GeomImport, TakenNamesAreRenamedOnlyWithConsent) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ImportGeometryFile(pool, host, dir_ / "gear.stl"), 0);
    EXPECT_EQ(Names(pool), (std::vector<std::string>{"gear", "gear_rename_1", "gear_rename_2"}));
    EXPECT_EQ(host.asked, 2);
    host.answer = false;
    EXPECT_EQ(ImportGeometryFile(pool, host, dir_ / "gear.stl"), 0);
    EXPECT_EQ(pool.entities.size(), 3u);
    EXPECT_EQ(host.imported, 3); // the declined file marks nothing modified
}

TEST_F(GeomImport, UnreadableFilesReportFailOpenFile) {
    shapetest::WriteFile(dir_ / "empty.stl", "solid nothing\nendsolid\n");
    EXPECT_EQ(ImportGeometryFile(pool, host, dir_ / "missing.stl"), 1);
    EXPECT_EQ(ImportGeometryFile(pool, host, dir_ / "empty.stl"), 1);
    EXPECT_EQ(host.shown, (std::vector<int>{IDS_FAIL_OPEN_FILE, IDS_FAIL_OPEN_FILE}));
    EXPECT_EQ(host.shownText.front(), "Fail to open file");
    EXPECT_TRUE(pool.entities.empty());
}

TEST_F(GeomImport, SelectionImportsInOrderConvertingStepFilesPrivately) {
    for (const char* n : {"a.stl", "c.stl"})
        fs::copy_file(dir_ / "gear.stl", dir_ / n);
    shapetest::WriteFile(dir_ / "b.stp", "ISO-10303-21;");
    StubConverter("echo 'PROGRESS 50'; cp '" + (dir_ / "gear.stl").string() + "' \"$2\"");
    const auto before = Listing(dir_.path());
    std::string importDir;
    ASSERT_TRUE(ImportGeometryFiles(
        pool, host, {dir_ / "a.stl", dir_ / "gone.stl", dir_ / "b.stp", dir_ / "c.stl"}, importDir));
    EXPECT_EQ(Names(pool), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(pool.entities[1]->volume, 1000.0f);
    EXPECT_EQ(importDir, dir_.path().string() + "/");
    // Kept in the settings file for the next import's dialog, and read back from the file.
    tn::SettingsStore store(dir_.path() / "tnsetup.xml");
    WriteImportDir(store, importDir);
    WriteImportDir(store, "");
    ASSERT_TRUE(store.save());
    tn::SettingsStore again(dir_.path() / "tnsetup.xml");
    ASSERT_EQ(again.load(), tn::SettingsStore::LoadStatus::Ok);
    EXPECT_EQ(ReadImportDir(again), importDir);
    fs::remove(dir_.path() / "tnsetup.xml");
    EXPECT_EQ(Listing(dir_.path()), before); // no b.stl beside the input, nothing removed
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(GeomImport, FailedOrStaleConversionImportsNothing) {
    shapetest::WriteFile(dir_ / "b.stp", "ISO-10303-21;");
    fs::copy_file(dir_ / "gear.stl", dir_ / "b.stl"); // an old STL of the same base name
    const auto before = Listing(dir_.path());
    for (const char* body : {"exit 4", "exit 0", "touch \"$2\""}) {
        StubConverter(body);
        std::string importDir;
        EXPECT_TRUE(ImportGeometryFiles(pool, host, {dir_ / "b.stp", dir_ / "gear.stl"}, importDir)) << body;
    }
    EXPECT_EQ(Names(pool), (std::vector<std::string>{"gear", "gear_rename_1", "gear_rename_2"}));
    EXPECT_EQ(host.shown, (std::vector<int>(3, IDS_FAIL_OPEN_FILE)));
    // A STEP file given directly (a file drop) fails the same way through the loader.
    EXPECT_EQ(ImportGeometryFile(pool, host, dir_ / "b.stp"), 1);
    EXPECT_EQ(pool.entities.size(), 3u);
    EXPECT_EQ(Listing(dir_.path()), before);
}

TEST_F(GeomImport, MissingConverterEndsTheWholeCommand) {
    fs::copy_file(dir_ / "gear.stl", dir_ / "c.stl");
    shapetest::WriteFile(dir_ / "b.stp", "ISO-10303-21;");
    tnboot::SetConverterPath(dir_ / "no-such-converter");
    std::string importDir;
    EXPECT_FALSE(
        ImportGeometryFiles(pool, host, {dir_ / "gear.stl", dir_ / "b.stp", dir_ / "c.stl"}, importDir));
    EXPECT_EQ(Names(pool), (std::vector<std::string>{"gear"}));
    EXPECT_TRUE(importDir.empty());
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(GeomImport, LoaderDeletesOnlyConvertedResults) {
    StubConverter("cp '" + (dir_ / "gear.stl").string() + "' \"$2\"");
    shapetest::WriteFile(dir_ / "part.stp", "ISO-10303-21;");
    CTriMesh m;
    CShapeLoader loader;
    Messages progress;
    ASSERT_EQ(loader.LoadWithProgress(m, dir_ / "part.stp", &progress), 0);
    EXPECT_EQ(m.triangles.size(), 12u);
    EXPECT_EQ(progress.texts.front(), "Reading and Converting part.stp...");
    EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), "part.stp is successfully imported."),
              progress.texts.end());
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_FALSE(e.path().filename().string().rfind("tnimport-", 0) == 0 &&
                     fs::exists(e.path() / "part.stl"));

    StubConverter("exit 2");
    CTriMesh failed;
    Messages p2;
    EXPECT_EQ(loader.LoadWithProgress(failed, dir_ / "part.stp", &p2), 2);
    EXPECT_NE(std::find(p2.texts.begin(), p2.texts.end(), "Failed to import part.stp."), p2.texts.end());
    EXPECT_TRUE(failed.triangles.empty());

    // Progress of the converter reaches the current dialog only while one runs.
    ForwardProgressToCurrent(40);
    SetCurrentProgress(&p2);
    ForwardProgressToCurrent(40);
    SetCurrentProgress(nullptr);
    EXPECT_EQ(p2.positions, (std::vector<long long>{40}));
}

TEST_F(GeomImport, ExportWritesABinaryStlThatReadsBackAndThatAdmeshAccepts) {
    ASSERT_EQ(ImportGeometryFile(pool, host, dir_ / "gear.stl"), 0);
    std::vector<CEntity*> none, one{pool.entities[0].get()};
    EXPECT_FALSE(CanExportStl(none));
    EXPECT_TRUE(CanExportStl(one));
    CEntity shapeless;
    EXPECT_FALSE(CanExportStl({&shapeless}));
    EXPECT_FALSE(CanExportStl({one[0], one[0]}));
    std::string error;
    ASSERT_TRUE(ExportEntityStl(*pool.entities[0], dir_ / "out.stl", &error)) << error;
    EXPECT_EQ(fs::file_size(dir_ / "out.stl"), 84u + 12u * 50u);
    CTriMesh back;
    ASSERT_EQ(CTriMesh::ReadStl(back, dir_ / "out.stl"), 0);
    EXPECT_FLOAT_EQ(back.volume, 1000.0f);
    EXPECT_FALSE(ExportEntityStl(*pool.entities[0], dir_ / "no-folder" / "out.stl", &error));
    EXPECT_FALSE(error.empty());

    const tn::RunResult admesh =
        tn::RunProcess("admesh", {(dir_ / "out.stl").string()}, std::chrono::seconds(60));
    if (!admesh.started) GTEST_SKIP() << "admesh is not installed";
    EXPECT_EQ(admesh.exitCode, 0) << admesh.err;
    // One closed part, every normal and winding as admesh expects them.
    for (const char* line :
         {"Number of parts       :     1", "Volume   :  1000.0", "Total disconnected facets        :     0",
          "Facets reversed       :     0", "Normals fixed         :     0"})
        EXPECT_NE(admesh.out.find(line), std::string::npos) << line << "\n" << admesh.out;
}

TEST_F(GeomImport, StepAndIgesSolidsFromOpenCascadeImportClosedWithinTheDeflection) {
    const fs::path sample = tn::ProgramDir() / "tnimport3d" / "occtsample";
    if (!fs::exists(sample) || !fs::exists(tn::ProgramDir() / "tnimport3d" / "tnsolid2tri"))
        GTEST_SKIP() << "OpenCASCADE converter not built";
    struct Case {
        const char* file;
        const char* kind;
        std::vector<std::string> dims;
        double area, volume, diagonal, radius;
    } cases[] = {
        {"box.stp", "box", {"10", "20", "30"}, 2200.0, 6000.0, std::sqrt(1400.0), 0},
        {"box.igs", "box", {"10", "20", "30"}, 2200.0, 6000.0, std::sqrt(1400.0), 0},
        {"cyl.step",
         "cylinder",
         {"10", "40"},
         2 * M_PI * 10 * 40 + 2 * M_PI * 100,
         M_PI * 100 * 40,
         std::sqrt(2000.0),
         10},
        {"cyl.iges",
         "cylinder",
         {"10", "40"},
         2 * M_PI * 10 * 40 + 2 * M_PI * 100,
         M_PI * 100 * 40,
         std::sqrt(2000.0),
         10},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{c.kind, (dir_ / c.file).string()};
        args.insert(args.end(), c.dims.begin(), c.dims.end());
        ASSERT_EQ(tn::RunProcess(sample, args, std::chrono::seconds(120)).exitCode, 0) << c.file;
    }
    const auto before = Listing(dir_.path());
    std::string importDir;
    ASSERT_TRUE(ImportGeometryFiles(pool, host, {dir_ / "box.stp"}, importDir)); // the command's road
    for (const char* f : {"box.igs", "cyl.step", "cyl.iges"})
        ASSERT_EQ(ImportGeometryFile(pool, host, dir_ / f), 0) << f; // the file drop's road
    EXPECT_EQ(Listing(dir_.path()), before);
    ASSERT_EQ(pool.entities.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        const CEntity* e = nullptr;
        for (const auto& x : pool.entities)
            if (x->creationOrder == static_cast<int32_t>(i + 1)) e = x.get();
        ASSERT_NE(e, nullptr);
        const CTriMesh& m = MeshOf(*e);
        EXPECT_TRUE(m.openEdges.empty()) << c.file;
        // Every vertex lies within the deflection (a thousandth of the diagonal) of the surface,
        // so the volume is off by at most area x deflection; the area by the chord's sag.
        const double d = c.diagonal * 1e-3;
        EXPECT_NEAR(e->volume, c.volume, c.area * d) << c.file;
        EXPECT_NEAR(e->area, c.area, c.radius > 0 ? c.area * 2 * d / c.radius : 1e-2) << c.file;
    }
    EXPECT_EQ(pool.entities[0]->name, "box");
}
