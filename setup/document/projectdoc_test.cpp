// The project document headless: the project file in both encodings, old versions, the
// all-or-nothing open, the lock against a second process, the model state and the save with
// its companions.
#include "setup/document/tqgeomdoc.h"

#include "setup/model/devices/initdist.h"

#include "common/io/filezif.h"
#include "common/io/savestamp.h"
#include "common/io/xmlelem.h"
#include "platform/base/fileio.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/base/victim_testutil.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/material/materialdbtest.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSetupMarker = 0x53455455;

// Stand-in for the set-up block until its writer lands: one marker word.
void InstallSetupStandIn(CTQGeomDoc& doc) {
    doc.setup.saveBlock = [](ZIF_FILE* f, float, const float*) {
        return ZifWrite(&kSetupMarker, 4, 1, f) == 1 ? 1 : 0;
    };
    doc.setup.loadBlock = [](CPrepData&, ZIF_FILE* f, float, IProgressDlg*, long long running,
                             const float*) -> long long {
        int32_t v = 0;
        if (ZifRead(&v, 4, 1, f) != 1 || v != kSetupMarker) return -1;
        return running + 4;
    };
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        char tmpl[] = "/tmp/tn_doc_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The program folder of a test: an empty folder, so no delivered materials database gives the
// model's entities their default materials.
struct NoDatabaseProgramFolder {
    TempFolder folder;
    NoDatabaseProgramFolder() { tn::SetProgramDirForTests(folder.path); }
    ~NoDatabaseProgramFolder() { tn::SetProgramDirForTests({}); }
};

CEntity* AddBox(CGeomEntityPool& pool, std::unique_ptr<CEntity> e, const char* name, int type, Float3 lo,
                Float3 hi) {
    e->name = name;
    e->type = type;
    // Coils and ingots take their box from their own parameters.
    if (hi.x > lo.x) e->boxMin = lo, e->boxMax = hi;
    e->volume = (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
    CEntity* raw = e.get();
    pool.addEntity(std::move(e));
    return raw;
}

// Cast, mould, an induction coil and an ingot; with a 4 x 3 x 2 mesh when asked.
void BuildModel(CTQGeomDoc& doc, bool withMesh) {
    CGeomEntityPool& pool = doc.entityPool();
    AddBox(pool, std::make_unique<CEntity>(), "Cast", ENTITY_CAST, {0, 0, 0}, {20, 10, 10});
    AddBox(pool, std::make_unique<CEntity>(), "Mould", ENTITY_MOLD, {0, 0, 0}, {40, 30, 20});
    AddBox(pool, std::make_unique<CEntityCoil>(), "Coil", ENTITY_NOTYPE, {0, 0, 0}, {0, 0, 0});
    AddBox(pool, std::make_unique<CEntityIHIngot>(), "Ingot", ENTITY_NOTYPE, {0, 0, 0}, {0, 0, 0});
    pool.sortAndRenumber();
    pool.updateBounds();
    if (withMesh) {
        auto mesh = std::make_unique<COrthoMesh>(&pool);
        mesh->setUniformAxis(0, 0, 10, 4);
        mesh->setUniformAxis(1, 0, 10, 3);
        mesh->setUniformAxis(2, 0, 10, 2);
        mesh->allocateCells();
        int32_t castId = 0, mouldId = 0;
        for (const auto& e : pool.entities) {
            if (e->name == "Cast") castId = e->id;
            if (e->name == "Mould") mouldId = e->id;
        }
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t j = 0; j < 3; ++j)
                for (int32_t k = 0; k < 2; ++k) mesh->setCell(i, j, k, i < 2 && j == 0 ? castId : mouldId);
        doc.model.mesh = std::move(mesh);
        doc.model.meshOutdated = false;
    }
    doc.model.modelFlags = 0x20;
    doc.model.reservedWord = 7;
    doc.updateAfterModelChange(0);
}

std::vector<uint8_t> Stream(const fs::path& p) {
    ZIF_FILE* f = ZifOpen(p, ZIF_READ, 0, 0);
    std::vector<uint8_t> out;
    if (f == nullptr) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = ZifRead(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    ZifClose(f);
    return out;
}

void WriteRaw(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

} // namespace

TEST(ProjectVersion, TextsReadAsTheWriterAndOldProgramsMeantThem) {
    const struct {
        const char* text;
        float version;
    } cases[] = {{"1.020", 1.02f}, {"v1.0", 1.0f}, {"v0.9", 0.9f}, {"v 2009 1.005", 1.005f},
                 {"1.030", 1.03f}, {"1.031", 1.031f}, {"", 0.0f},          {"abc", 0.0f},
                 {"1.009xyz", 1.009f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(GetProjectVersion(c.text), c.version) << c.text;
}

TEST(ProjectFile, RoundTripsInBothEncodingsWithTheSameStream) {
    TempFolder tmp;
    std::vector<uint8_t> streams[2];
    for (int compressed = 0; compressed < 2; ++compressed) {
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        BuildModel(doc, true);
        doc.SetCompressedFormat(compressed);
        const fs::path p = tmp.path / (compressed ? "part.gscx" : "part.gsc");
        ASSERT_EQ(doc.WriteProject(p, kProjectVersion), 1);
        EXPECT_FALSE(doc.IsModified());
        streams[compressed] = Stream(p);
        const auto& s = streams[compressed];
        ASSERT_GT(s.size(), 256u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data()), 5), "1.020");
        EXPECT_TRUE(std::all_of(s.begin() + 5, s.begin() + 256, [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(I32At(s, 256), 4); // entity count

        // Another document holding the project opens it without a lock.
        CTQGeomDoc second;
        InstallSetupStandIn(second);
        ASSERT_TRUE(second.OnOpenDocument(p));
        EXPECT_FALSE(second.IsLocked());
        second.ReleaseLock();
        doc.ReleaseLock();
        CTQGeomDoc back;
        InstallSetupStandIn(back);
        tn::SettingsStore settings(p.parent_path() / "settings.ini");
        back.settings = &settings;
        ASSERT_TRUE(back.OnOpenDocument(p));
        std::string openDir;
        settings.getString("Settings", "OpenDir", openDir);
        EXPECT_EQ(openDir, fs::absolute(p).parent_path().string());
        EXPECT_EQ(back.m_bCompressed, compressed);
        EXPECT_EQ(back.m_strVersionText, "1.020");
        ASSERT_EQ(back.entityPool().entities.size(), 4u);
        std::vector<std::pair<std::string, int>> kinds;
        for (const auto& e : back.entityPool().entities) kinds.emplace_back(e->name, e->getEntityKind());
        std::vector<std::pair<std::string, int>> want;
        for (const auto& e : doc.entityPool().entities) want.emplace_back(e->name, e->getEntityKind());
        EXPECT_EQ(kinds, want);
        ASSERT_NE(back.mesh(), nullptr);
        EXPECT_EQ(back.mesh()->cells, doc.mesh()->cells);
        EXPECT_EQ(back.model.modelFlags, 0x20);
        EXPECT_EQ(back.model.reservedWord, 7);
        EXPECT_TRUE(back.IsLocked());
        // Written again from what was read, read and written once more: the same stream (the
        // first trip may settle a coil's box from its own parameters).
        const fs::path again = tmp.path / (compressed ? "again.gscx" : "again.gsc");
        ASSERT_EQ(back.WriteProject(again, kProjectVersion), 1);
        back.ReleaseLock();
        CTQGeomDoc third;
        InstallSetupStandIn(third);
        ASSERT_TRUE(third.OnOpenDocument(again));
        const fs::path last = tmp.path / (compressed ? "last.gscx" : "last.gsc");
        ASSERT_EQ(third.WriteProject(last, kProjectVersion), 1);
        EXPECT_EQ(Stream(last), Stream(again));
    }
    EXPECT_EQ(streams[0], streams[1]);
}

// Small projects are read on the calling thread, larger ones on the reader's own: both take
// the same model.
TEST(ProjectFile, AProjectTooLargeForTheCallingThreadReadsTheSame) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, false);
    auto mesh = std::make_unique<COrthoMesh>(&doc.entityPool());
    mesh->setUniformAxis(0, 0, 0.4f, 100);
    mesh->setUniformAxis(1, 0, 0.3f, 100);
    mesh->setUniformAxis(2, 0, 2.5f, 8);
    mesh->allocateCells();
    const int32_t cast = doc.entityPool().entities[0]->id, mould = doc.entityPool().entities[1]->id;
    for (int32_t i = 0; i < 100; ++i)
        for (int32_t j = 0; j < 100; ++j)
            for (int32_t k = 0; k < 8; ++k)
                mesh->setCell(i, j, k, (i + 2 * j + 3 * k) % 5 == 0 ? cast : mould);
    doc.model.mesh = std::move(mesh);
    doc.model.meshOutdated = false;
    doc.SetCompressedFormat(0);
    const fs::path p = tmp.path / "large.gsc";
    ASSERT_EQ(doc.WriteProject(p, kProjectVersion), 1);
    doc.ReleaseLock();
    ASSERT_GT(fs::file_size(p), 256u * 1024u);
    CTQGeomDoc back;
    InstallSetupStandIn(back);
    ASSERT_TRUE(back.OnOpenDocument(p));
    ASSERT_NE(back.mesh(), nullptr);
    EXPECT_EQ(back.mesh()->cells, doc.mesh()->cells);
    EXPECT_EQ(back.entityPool().entities.size(), doc.entityPool().entities.size());
    EXPECT_EQ(back.m_strVersionText, "1.020");
}

TEST(ProjectFile, SetupBlockTravelsThroughTheProjectFileWithTheRealPersistence) {
    TempFolder tmp;
    NoDatabaseProgramFolder noDatabase;
    CTQGeomDoc doc; // the document's own set-up persistence, no stand-in
    BuildModel(doc, true);
    doc.prepData().ending->value = 42.5f;
    doc.prepData().cloneChannelsForCycles = 1;
    doc.prepData().channelModel = 1;
    doc.prepData().moldErosion->enable = true; // kept in the condition file only
    const fs::path p = tmp.path / "setup.gscx";
    ASSERT_TRUE(doc.SaveProject(p));
    ASSERT_TRUE(fs::exists(tmp.path / "setup.xml"));
    const tn::RunResult lint =
        tn::RunProcess("xmllint", {"--noout", (tmp.path / "setup.xml").string()}, std::chrono::seconds(30));
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    doc.ReleaseLock();

    CTQGeomDoc back;
    ASSERT_TRUE(back.OnOpenDocument(p));
    // The condition file was read: neither refused nor taken for one of an older version.
    for (const std::string& m : back.services->messages) {
        EXPECT_EQ(m.find("could not be read"), std::string::npos) << m;
        EXPECT_EQ(m.find("How to set the initial conditions"), std::string::npos) << m;
    }
    EXPECT_TRUE(back.prepData().moldErosion->enable);
    EXPECT_FLOAT_EQ(back.prepData().ending->value, 42.5f);
    EXPECT_EQ(back.prepData().cloneChannelsForCycles, 1);
    EXPECT_EQ(back.prepData().channelModel, 1);
    EXPECT_EQ(back.prepData().simEntityPool->size(), doc.prepData().simEntityPool->size());
    const fs::path again = tmp.path / "again.gscx";
    ASSERT_EQ(back.WriteProject(again, kProjectVersion), 1);
    back.ReleaseLock();
    CTQGeomDoc third;
    ASSERT_TRUE(third.OnOpenDocument(again));
    const fs::path last = tmp.path / "last.gscx";
    ASSERT_EQ(third.WriteProject(last, kProjectVersion), 1);
    EXPECT_TRUE(Stream(last) == Stream(again));

    // A project cut inside its set-up block is refused whole.
    auto bytes = Stream(last);
    bytes.resize(bytes.size() - 400);
    const fs::path cut = tmp.path / "cut.gsc";
    WriteRaw(cut, bytes);
    third.ReleaseLock();
    CTQGeomDoc refused;
    EXPECT_FALSE(refused.OnOpenDocument(cut));
    EXPECT_TRUE(refused.entityPool().entities.empty());
}

TEST(ConditionTemplate, DocumentCommandsAskConfirmAndKeepTheFolder) {
    TempFolder tmp;
    NoDatabaseProgramFolder noDatabase;
    CTQGeomDoc empty;
    EXPECT_EQ(empty.ExportConditionTemplate(tmp.path / "none.gst"), -1); // no mesh: nothing
    EXPECT_FALSE(fs::exists(tmp.path / "none.gst"));

    CTQGeomDoc doc;
    BuildModel(doc, true);
    const fs::path gst = tmp.path / "sub" / "part.gst";
    fs::create_directories(gst.parent_path());
    ASSERT_EQ(doc.ExportConditionTemplate(gst), 0);
    ASSERT_TRUE(fs::exists(gst));

    tn::SettingsStore settings(tmp.path / "tnsetup.xml");
    doc.SetModifiedFlag(false);
    doc.services->scriptedAnswers = {DOC_IDNO};
    doc.services->messages.clear();
    EXPECT_EQ(doc.ImportConditionTemplate(gst, &settings), -1);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(doc.services->messages.size(), 1u);
    EXPECT_EQ(doc.services->messages[0],
              "The several simulation conditions are going to be replaced by the imported conditions.\nDo you want "
              "to continue?");
    std::string folder;
    EXPECT_TRUE(settings.getString("Settings", "ImportDir", folder));
    EXPECT_EQ(folder, gst.parent_path().string() + "/");

    // The declined import refreshed nothing; the import tells the property bar to show the
    // template's conditions (it kept showing the old ones).
    EXPECT_EQ(doc.services->propertyBarRefreshes, 0);
    doc.services->messages.clear();
    EXPECT_EQ(doc.ImportConditionTemplate(gst, nullptr), 0);
    EXPECT_EQ(doc.services->propertyBarRefreshes, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.services->messages.back(), "The simulation conditions are successfully imported.");
}

TEST(ProjectFile, WithoutMeshEndsWithTheStateWords) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, false);
    doc.SetCompressedFormat(0);
    const fs::path p = tmp.path / "m.gsc";
    ASSERT_EQ(doc.WriteProject(p, kProjectVersion), 1);
    const auto s = Stream(p);
    const size_t end = s.size();
    EXPECT_EQ(I32At(s, end - 16), kSetupMarker);
    EXPECT_EQ(I32At(s, end - 12), doc.model.setupFlags);
    EXPECT_EQ(I32At(s, end - 8), 0x20);
    EXPECT_EQ(I32At(s, end - 4), 7);
}

TEST(ProjectFile, RefusedVersionsAndDamagedBodiesLeaveTheDocumentAsItWas) {
    TempFolder tmp;
    CTQGeomDoc src;
    InstallSetupStandIn(src);
    BuildModel(src, true);
    src.SetCompressedFormat(0);
    const fs::path good = tmp.path / "good.gsc";
    ASSERT_EQ(src.WriteProject(good, kProjectVersion), 1);
    const auto bytes = Stream(good);

    auto withVersion = [&](const char* text) {
        auto b = bytes;
        std::fill(b.begin(), b.begin() + 256, 0);
        std::memcpy(b.data(), text, std::strlen(text));
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"newer", withVersion("1.031"), "Could not open tnsetup data file that saved by an higher version program.\n"
                                        "You need to update the program."},
        // Every refusal names the file and what is wrong with it ("@" stands for the path).
        {"zero", withVersion(""),
         "Fail to open file @: its version text holds no version (the file is damaged or not a project file)."},
        {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.end() - 10), "Fail to open file @: its *"},
        {"short header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100),
         "Fail to open file @: the file ends in its version text."},
        {"huge count", [&] {
             auto b = bytes;
             const int32_t n = 0x7fffff00;
             std::memcpy(b.data() + 256, &n, 4);
             return b;
         }(),
         "Fail to open file @: its entity section cannot be read (the file is damaged or cut short)."},
    };
    for (const auto& c : cases) {
        const fs::path p = tmp.path / (std::string(c.name) + ".gsc");
        WriteRaw(p, c.bytes);
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        BuildModel(doc, false);
        doc.SetModifiedFlag(true);
        EXPECT_FALSE(doc.OnOpenDocument(p)) << c.name;
        EXPECT_EQ(doc.entityPool().entities.size(), 4u) << c.name;
        EXPECT_EQ(doc.mesh(), nullptr) << c.name;
        EXPECT_FALSE(doc.IsLocked()) << c.name;
        ASSERT_FALSE(doc.services->messages.empty()) << c.name;
        std::string want = c.message;
        if (const auto at = want.find('@'); at != std::string::npos) want.replace(at, 1, p.string());
        const std::string& got = doc.services->messages.back();
        if (want.back() == '*')
            EXPECT_TRUE(got.rfind(want.substr(0, want.size() - 1), 0) == 0 &&
                        got.ends_with(" cannot be read (the file is damaged or cut short)."))
                << c.name << ": " << got;
        else
            EXPECT_EQ(got, want) << c.name;
    }
    // A compressed project with bytes added at its end, and one that is not there.
    CTQGeomDoc packed;
    InstallSetupStandIn(packed);
    BuildModel(packed, true);
    const fs::path gscx = tmp.path / "appended.gscx";
    ASSERT_EQ(packed.WriteProject(gscx, kProjectVersion), 1);
    std::ofstream(gscx, std::ios::binary | std::ios::app) << "appended";
    for (const fs::path& bad : {gscx, tmp.path / "gone.gscx"}) {
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        EXPECT_FALSE(doc.OnOpenDocument(bad));
        ASSERT_FALSE(doc.services->messages.empty()) << bad;
        EXPECT_EQ(doc.services->messages.back(),
                  "Fail to open file " + bad.string() +
                      (bad == gscx ? ": its compressed container cannot be read (the file is damaged or cut short)."
                                   : ": the file does not exist."));
    }
    // "1.030" is still read.
    const fs::path p = tmp.path / "v1030.gsc";
    WriteRaw(p, withVersion("1.030"));
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    EXPECT_TRUE(doc.OnOpenDocument(p));
}

TEST(ProjectFile, StoredSetupCompleteIsRecomputedFromTheMaterials) {
    NoDatabaseProgramFolder noDatabase;
    TempFolder tmp;
    CTQGeomDoc src;
    InstallSetupStandIn(src);
    BuildModel(src, true);
    ASSERT_FALSE(src.prepData().allMaterialsAssigned());
    src.model.setupFlags = SETUP_COMPLETE | 1;
    const fs::path p = tmp.path / "flags.gscx";
    ASSERT_EQ(src.WriteProject(p, kProjectVersion), 1);
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    ASSERT_TRUE(doc.OnOpenDocument(p));
    EXPECT_EQ(doc.model.setupFlags, 1);
}

TEST(ProjectFile, FailedWriteKeepsTheOldProject) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, true);
    const fs::path p = tmp.path / "keep.gscx";
    ASSERT_EQ(doc.WriteProject(p, kProjectVersion), 1);
    const auto before = Stream(p);
    doc.SetModifiedFlag(true);
    doc.setup.saveBlock = [](ZIF_FILE*, float, const float*) { return 0; };
    EXPECT_EQ(doc.WriteProject(p, kProjectVersion), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Stream(p), before);
    EXPECT_TRUE(doc.IsLocked());
    // Without a set-up writer nothing is written either.
    doc.setup.saveBlock = nullptr;
    EXPECT_EQ(doc.WriteProject(p, kProjectVersion), 0);
    EXPECT_EQ(Stream(p), before);
}

TEST(ProjectLock, ASecondProcessCanNeitherLockNorSaveOverAnOpenProject) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, false);
    const fs::path p = tmp.path / "locked.gscx";
    ASSERT_EQ(doc.WriteProject(p, kProjectVersion), 1);
    ASSERT_TRUE(doc.IsLocked());
    const auto before = Stream(p);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 0;
        if (LockProjectFile(p) >= 0) code |= 1;
        if (!IsProjectFileLockedElsewhere(p)) code |= 2;
        CTQGeomDoc other;
        InstallSetupStandIn(other);
        BuildModel(other, true);
        if (other.WriteProject(p, kProjectVersion) != 0) code |= 4;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Stream(p), before);

    // The document's own save goes through and it holds the new file's lock again.
    EXPECT_EQ(doc.WriteProject(p, kProjectVersion), 1);
    EXPECT_TRUE(doc.IsLocked());
    EXPECT_TRUE(IsProjectFileLockedElsewhere(p));
    doc.ReleaseLock();
    EXPECT_FALSE(IsProjectFileLockedElsewhere(p));
}

// Anyone who may read a project file may hold a read lock on it. Such a lock, taken before the
// user's set-up program opens the project, never keeps it from locking and saving the project:
// the program's lock is a 0600 side file in the user's private lock folder.
TEST(ProjectLock, AnotherUsersReadLockOnTheProjectFileStopsNothing) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    TempFolder tmp;
    ASSERT_EQ(::chmod(tmp.path.c_str(), 0755), 0);
    const fs::path home = tmp.path / "home", p = home / "projects" / "shared.gscx";
    fs::create_directories(p.parent_path());
    for (const fs::path& f : {home, p.parent_path()})
        ASSERT_EQ(::chown(f.c_str(), victim->uid, victim->gid), 0);
    const auto asVictim = [&](const std::function<bool()>& action) {
        return tn::test::AsUser(*victim, [&] {
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_CONFIG_HOME");
            return action();
        });
    };
    ASSERT_TRUE(asVictim([&] {
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        BuildModel(doc, false);
        return doc.WriteProject(p, kProjectVersion) == 1;
    }));
    const tn::test::ReadLockOfOther other(p.string());
    ASSERT_TRUE(other.held());
    EXPECT_TRUE(asVictim([&] {
        if (IsProjectFileLockedElsewhere(p)) return false;
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        BuildModel(doc, true);
        if (doc.WriteProject(p, kProjectVersion) != 1 || !doc.IsLocked() || !IsProjectFileLockedElsewhere(p))
            return false;
        struct stat file {}, folder {};
        const fs::path side = ProjectLockFile(p);
        return ::lstat(side.c_str(), &file) == 0 && (file.st_mode & 0777) == 0600 &&
               ::lstat(side.parent_path().c_str(), &folder) == 0 && (folder.st_mode & 0777) == 0700;
    }));
}

namespace {

// The same model written with an older version number: the entity section in that
// version's layout (no class words up to 1.009). No mesh: the grid block's own gates are
// the mesh module's.
std::vector<uint8_t> OldProject(const fs::path& folder, float version, const char* text, bool stripStateWords,
                                bool entities) {
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    if (entities) BuildModel(doc, false);
    doc.model.modelFlags = 0x20;
    doc.model.reservedWord = 7;
    doc.SetCompressedFormat(0);
    const fs::path p = folder / "old-src.gsc";
    EXPECT_EQ(doc.WriteProject(p, version), 1);
    auto b = Stream(p);
    if (stripStateWords) b.resize(b.size() - 12);
    std::fill(b.begin(), b.begin() + 256, 0);
    std::memcpy(b.data(), text, std::strlen(text));
    return b;
}

} // namespace

TEST(ProjectFile, OldLayoutsAreRead) {
    TempFolder tmp;
    const struct {
        const char* text;
        float version;
        bool stateWords;
    } cases[] = {{"1.009", 1.009f, true}, {"1.000", 1.0f, false}, {"v1.0", 1.0f, false}};
    for (const auto& c : cases) {
        const fs::path p = tmp.path / "old.gsc";
        // Records before 1.005 lack the origin vectors: those files are tested without entities.
        const bool entities = c.version > 1.005f;
        WriteRaw(p, OldProject(tmp.path, c.version, c.text, !c.stateWords, entities));
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        ASSERT_TRUE(doc.OnOpenDocument(p)) << c.text;
        EXPECT_FLOAT_EQ(doc.GetProjectVersion(), c.version) << c.text;
        std::vector<std::string> names;
        for (const auto& e : doc.entityPool().entities) names.push_back(e->name);
        EXPECT_EQ(names.size(), entities ? 4u : 0u) << c.text;
        if (entities) {
            EXPECT_NE(std::find(names.begin(), names.end(), "Cast"), names.end()) << c.text;
        }
        // Without state words the model flags keep their initial value.
        EXPECT_EQ(doc.model.modelFlags, c.stateWords ? 0x20 : 0) << c.text;
        EXPECT_EQ(doc.model.reservedWord, c.stateWords ? 7 : 0) << c.text;
    }
}

TEST(ModelState, CheckMeshSizeFlagsVolumesOutsideHalfToOneAndAHalf) {
    const struct {
        float meshed;
        bool ok;
    } cases[] = {{499, false}, {500, true}, {1500, true}, {1501, false}};
    for (const auto& c : cases) {
        CTQGeomDoc doc;
        CGeomEntityPool& pool = doc.entityPool();
        AddBox(pool, std::make_unique<CEntity>(), "Cast", ENTITY_CAST, {0, 0, 0}, {10, 10, 10});
        AddBox(pool, std::make_unique<CEntity>(), "Mould", ENTITY_MOLD, {0, 0, 0}, {20, 20, 20});
        pool.sortAndRenumber();
        doc.model.mesh = std::make_unique<COrthoMesh>(&pool);
        for (const auto& e : pool.entities) doc.model.mesh->meshedVolumes[e->id] = e->type == ENTITY_CAST ? c.meshed : 1;
        EXPECT_EQ(doc.CheckMeshSize(), c.ok) << c.meshed;
        if (!c.ok) {
            ASSERT_EQ(doc.services->messages.size(), 1u);
            EXPECT_EQ(doc.services->messages[0], "Following entities may have volume mismatch problem:\nCast");
        }
    }
}

TEST(ModelState, InfoTextSetupCompleteAndEmptyEntities) {
    NoDatabaseProgramFolder noDatabase;
    CTQGeomDoc doc;
    EXPECT_EQ(doc.getModelInfoText(), "Entity Number\t0\nMesh Number\t0 (0x0x0)\n");
    doc.updateAfterModelChange(0);
    EXPECT_EQ((doc.model.setupFlags & SETUP_COMPLETE) != 0, doc.prepData().allMaterialsAssigned());
    // Entities without materials clear it; a meshed entity without cells is named.
    BuildModel(doc, true);
    EXPECT_EQ(doc.model.setupFlags & SETUP_COMPLETE, 0);
    EXPECT_EQ(doc.getModelInfoText(), "Entity Number\t4\nMesh Number\t24 (4x3x2)\n");
    ASSERT_FALSE(doc.services->messages.empty());
    EXPECT_EQ(doc.services->messages.back(), "Following entity's mesh number is zero : \nCoil\nIngot\n");
    EXPECT_FLOAT_EQ(doc.GetSleeveMeshVolume(), 0.0f);
}

TEST(ProjectSave, CompanionsAppearAndStaleOnesGo) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, true);
    auto touch = [](const fs::path& p) {
        std::ofstream(p) << "<TARNOVALIS/>\n";
        return true;
    };
    doc.setup.writeConditionXml = [&](const fs::path& file, const fs::path&) { return touch(file); };
    doc.setup.saveViewpoints = touch;
    doc.setup.writeSetupFiles = [&](const fs::path& s, const fs::path& x, const float*) { return touch(s) && touch(x); };
    doc.model.setupFlags |= SETUP_COMPLETE;
    const fs::path p = tmp.path / "gear.gscx";
    ASSERT_TRUE(doc.SaveProject(p));
    for (const char* ext : {".gscx", ".txt", ".xml", ".vpx", ".mshx", ".prpx", ".pxm"}) {
        fs::path c = p;
        EXPECT_TRUE(fs::exists(c.replace_extension(ext))) << ext;
    }
    std::ifstream txt(tmp.path / "gear.txt");
    std::string l1, l2, l3;
    std::getline(txt, l1), std::getline(txt, l2), std::getline(txt, l3);
    EXPECT_EQ(l1, "");
    EXPECT_EQ(l2, "[gear]");
    EXPECT_EQ(l3, "File Version : 1.02");

    // The set-up no longer complete: the old set-up files go.
    doc.model.setupFlags &= ~SETUP_COMPLETE;
    ASSERT_TRUE(doc.SaveProject(p));
    EXPECT_FALSE(fs::exists(tmp.path / "gear.prpx"));
    EXPECT_FALSE(fs::exists(tmp.path / "gear.pxm"));
    EXPECT_TRUE(fs::exists(tmp.path / "gear.mshx"));

    // A set-up file that cannot be written fails the save and leaves it modified.
    doc.model.setupFlags |= SETUP_COMPLETE;
    doc.setup.writeSetupFiles = [](const fs::path&, const fs::path&, const float*) { return false; };
    EXPECT_FALSE(doc.SaveProject(p));
    EXPECT_TRUE(doc.IsModified());

    // Without a mesh only the project, summary, condition and viewpoint files stay.
    doc.deleteMesh();
    ASSERT_TRUE(doc.SaveProject(p));
    EXPECT_FALSE(fs::exists(tmp.path / "gear.mshx"));
}

TEST(ProjectSave, BuiltInWritersSaveTheSetupPairAndTheTextExport) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, true);
    doc.model.setupFlags |= SETUP_COMPLETE;
    const fs::path p = tmp.path / "gear.gscx";
    ASSERT_TRUE(doc.SaveProject(p)) << (doc.services->messages.empty() ? "" : doc.services->messages.back());
    std::ifstream setup(tmp.path / "gear.prpx", std::ios::binary);
    char head[8] = {};
    setup.read(head, 8);
    EXPECT_EQ(std::string(head, 8), std::string("010008" "1\0", 8));
    CSafePtr<CElem> root(CElem::Load(tmp.path / "gear.pxm"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "TARNOVALIS");

    doc.services->scriptedAnswers = {DOC_IDNO};
    const fs::path out = tmp.path / "gear export.prp";
    ASSERT_EQ(doc.ExportAsciiPrp(out), 1);
    std::ifstream text(out);
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "010008");
}

namespace {

// The save stamp of each file the solver reads together, as the solver finds it.
struct SolverFiles {
    std::string setup, companion, mesh;
    std::vector<uint8_t> setupBytes, companionBytes, meshBytes;
};

SolverFiles ReadSolverFiles(const fs::path& dir, const std::string& name) {
    SolverFiles f;
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    f.setupBytes = bytes(dir / (name + ".prpx"));
    f.companionBytes = bytes(dir / (name + ".pxm"));
    f.meshBytes = bytes(dir / (name + ".mshx"));
    if (f.setupBytes.size() >= 264) f.setup = SaveStampFromField(reinterpret_cast<const char*>(f.setupBytes.data()) + 8);
    if (CSafePtr<CElem> root(CElem::Load(dir / (name + ".pxm"))); root)
        if (const CElemAttr* a = root->FindAttribute(kSaveStampKey)) a->GetValueText(f.companion);
    const std::vector<uint8_t> mesh = Stream(dir / (name + ".mshx"));
    const std::string text(mesh.begin(), mesh.end());
    if (const auto at = text.rfind(kSaveStampKey); at != std::string::npos) f.mesh = ParseSaveStampText(text.substr(at));
    return f;
}

// The stamp of every file of a save, by extension, as each file carries it.
std::map<std::string, std::string> SaveStamps(const fs::path& dir, const std::string& name) {
    const SolverFiles solver = ReadSolverFiles(dir, name);
    std::map<std::string, std::string> m{{".prpx", solver.setup}, {".pxm", solver.companion}, {".mshx", solver.mesh}};
    m[".gscx"] = SaveStampAtStreamEnd(dir / (name + ".gscx"));
    if (CSafePtr<CElem> root(CElem::Load(dir / (name + ".xml"))); root)
        if (const CElemAttr* a = root->FindAttribute(kSaveStampKey)) a->GetValueText(m[".xml"]);
    std::ifstream txt(dir / (name + ".txt"));
    for (std::string line; std::getline(txt, line);)
        if (line.find("Save Stamp : ") != std::string::npos) m[".txt"] = line.substr(line.find(" : ") + 3);
    return m;
}

std::string OneSave(const std::map<std::string, std::string>& stamps) {
    std::string first = stamps.begin()->second, odd;
    for (const auto& [ext, stamp] : stamps)
        if (stamp.empty() || stamp != first) odd += ext + "=" + stamp + " ";
    return odd.empty() ? first : std::string();
}

} // namespace

// The save carries the cast materials' common catalogue curve to the solver; where the cast
// materials' curves differ it writes none and tells the user why, once, not at every save.
TEST(ProjectSave, TheCastCurveGoesWithTheSetupAndWhyItIsLeftOutIsToldOnce) {
    const setuptest::MaterialDb db("docfsr", "own.tdb", R"(
INSERT INTO TB_PRP VALUES (14, 'Solid Fraction');
INSERT INTO TB_MAT VALUES (196, 1, 1, 0, '', '', 0);
INSERT INTO TB_NM VALUES (5, 196, 1, 'AlSi12');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (195, 14, 615, 0), (195, 14, 576, 0.5), (195, 14, 555, 1), (196, 14, 582, 0), (196, 14, 574, 1);
)");
    auto load = [&](int32_t id) {
        CMaterialInfo m;
        EXPECT_TRUE(m.MIAI_GetConnection(id, "Commercial Name", db.path())) << id;
        return m;
    };
    const CMaterialInfo ac4ch = load(195), alsi12 = load(196);
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, true);
    AddBox(doc.entityPool(), std::make_unique<CEntity>(), "Riser", ENTITY_CAST, {20, 0, 0}, {30, 10, 10});
    CEntity *cast = nullptr, *riser = nullptr;
    for (const auto& e : doc.entityPool().entities) {
        if (e->name == "Cast") cast = e.get();
        if (e->name == "Riser") riser = e.get();
    }
    ASSERT_TRUE(cast && riser);
    doc.model.setupFlags |= SETUP_COMPLETE;
    const fs::path project = tmp.path / "gear.gscx", fsr = tmp.path / "gear.fsr";
    const std::string told = "The cast materials AC4CH and AlSi12 differ in their solid-fraction curves; the solver "
                             "has one curve for every cast cell, so every cast cell releases its latent heat evenly "
                             "between liquidus and solidus.";
    const struct {
        const char* what;
        const CMaterialInfo& riserMaterial;
        bool written;
        std::vector<std::string> messages; // the save's
    } saves[] = {
        {"one alloy", ac4ch, true, {}},
        {"two curves: left out and told", alsi12, false, {told}},
        {"the same again: not told again", alsi12, false, {}},
        {"one alloy again", ac4ch, true, {}},
        {"two curves again: told again", alsi12, false, {told}},
    };
    for (const auto& c : saves) {
        SCOPED_TRACE(c.what);
        cast->material = ac4ch;
        riser->material = c.riserMaterial;
        doc.services->messages.clear();
        ASSERT_TRUE(doc.SaveProject(project));
        EXPECT_EQ(doc.services->messages, c.messages);
        EXPECT_EQ(fs::exists(fsr), c.written);
        if (c.written) {
            std::ifstream in(fsr);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(text.find("576.000 0.50000"), std::string::npos) << text;
        }
    }
}

// A save stopped at any of its renames (the Nth fails, as a kill there would stop it) leaves,
// once the project is next opened, every file of one save: the old one when it stopped before
// its commit marker, else the new one, which the open completes. No temporary and no marker
// survive that open.
TEST(ProjectSave, ASaveStoppedAtAnyRenameIsOneWholeSaveWhenTheProjectIsNextOpened) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, true);
    doc.model.setupFlags |= SETUP_COMPLETE;
    const fs::path p = tmp.path / "gear.gscx";
    ASSERT_TRUE(doc.SaveProject(p));
    std::string before = OneSave(SaveStamps(tmp.path, "gear"));
    ASSERT_FALSE(before.empty()) << [&] {
        std::string t;
        for (const auto& [e, st] : SaveStamps(tmp.path, "gear")) t += e + "=" + st + " ";
        return t;
    }();
    int old = 0, completed = 0, saved = 0;
    // A save renames each file into its temporary, then its marker, then the seven files
    // (project file last): the last rounds fail none of them.
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        doc.SetModifiedFlag(true);
        tn::fault::Inject(tn::fault::Op::Rename, n);
        const bool ok = doc.SaveProject(p);
        tn::fault::Reset();
        EXPECT_EQ(doc.IsModified(), !ok);
        doc.ReleaseLock(); // as a killed program leaves it
        {
            CTQGeomDoc opened;
            InstallSetupStandIn(opened);
            ASSERT_TRUE(opened.OnOpenDocument(p));
            for (const std::string& m : opened.services->messages)
                EXPECT_EQ(m.find("another save"), std::string::npos) << m;
        }
        for (const auto& e : fs::directory_iterator(tmp.path)) {
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
            EXPECT_NE(e.path().extension(), ".saving") << e.path();
        }
        const std::string after = OneSave(SaveStamps(tmp.path, "gear"));
        ASSERT_FALSE(after.empty()) << "files of two saves";
        if (ok) {
            ++saved;
            EXPECT_NE(after, before);
        } else {
            ++(after == before ? old : completed);
        }
        before = after;
    }
    EXPECT_GT(saved, 0);
    EXPECT_GT(old, 0);
    EXPECT_GT(completed, 0);
}

// A commit marker is acted on only for the project's own files and this user's temporaries:
// one planted in a shared folder (or damaged) renames and removes nothing.
TEST(ProjectSave, AMarkerOfAnyOtherKindRenamesNothing) {
    TempFolder tmp;
    const fs::path p = tmp.path / "gear.gscx";
    {
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        BuildModel(doc, true);
        ASSERT_TRUE(doc.SaveProject(p));
    }
    std::ofstream(tmp.path / "gear.txt.tmp0a0a0a") << "planted";
    std::ofstream(tmp.path / "other.txt.tmp0a0a0a") << "planted";
    const std::string txt = [&] {
        std::ifstream in(tmp.path / "gear.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const struct {
        const char* name;
        std::string marker;
        bool foreign; // the marker is another user's
    } cases[] = {
        {"another project's file", "TARNOVALIS SAVE SET 1 x\nrename\tother.txt.tmp0a0a0a\tother.txt\nend\n", false},
        {"a folder part", "TARNOVALIS SAVE SET 1 x\nrename\tgear.txt.tmp0a0a0a\t../gear.txt\nend\n", false},
        {"a temporary of another name", "TARNOVALIS SAVE SET 1 x\nrename\tother.txt.tmp0a0a0a\tgear.txt\nend\n", false},
        {"cut short", "TARNOVALIS SAVE SET 1 x\nremove\tgear.xml\n", false},
        {"another user's", "TARNOVALIS SAVE SET 1 x\nrename\tgear.txt.tmp0a0a0a\tgear.txt\nend\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.foreign && ::geteuid() != 0) continue;
        const fs::path marker = tmp.path / "gear.gscx.saving";
        std::ofstream(marker) << c.marker;
        if (c.foreign) {
            ASSERT_EQ(::chown(marker.c_str(), 65534, 65534), 0);
        }
        EXPECT_FALSE(CompleteInterruptedSave(p));
        std::ifstream in(tmp.path / "gear.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), txt);
        EXPECT_TRUE(fs::exists(tmp.path / "gear.xml"));
        EXPECT_TRUE(fs::exists(tmp.path / "other.txt.tmp0a0a0a"));
        fs::remove(marker);
    }
}

// Temporaries a killed save left (one a temporary of a temporary) go when the project is next
// opened, not only at its next save; files of other projects and other names stay.
TEST(ProjectSave, OpeningTheProjectRemovesTheTemporariesOfAKilledSave) {
    TempFolder tmp;
    const fs::path p = tmp.path / "gear.gscx";
    {
        CTQGeomDoc doc;
        InstallSetupStandIn(doc);
        BuildModel(doc, true);
        ASSERT_TRUE(doc.SaveProject(p));
    }
    const char* stale[] = {"gear.mshx.tmp0a1b2c", "gear.mshx.tmp0a1b2c.tmpffee00", "gear.prpx.bak123abc",
                           "gear.xml.tmp00aa11"};
    const char* kept[] = {"other.mshx.tmp0a1b2c", "gear.notes", "gear.mshx.tmpzzzzzz"};
    for (const char* n : stale) std::ofstream(tmp.path / n) << "x";
    for (const char* n : kept) std::ofstream(tmp.path / n) << "x";
    CTQGeomDoc opened;
    InstallSetupStandIn(opened);
    ASSERT_TRUE(opened.OnOpenDocument(p));
    for (const char* n : stale) EXPECT_FALSE(fs::exists(tmp.path / n)) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(tmp.path / n)) << n;
}

TEST(ProjectSave, ConvertFormatMovesEveryFileToTheOtherFormat) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, true);
    doc.setup.writeSetupFiles = [](const fs::path& s, const fs::path& x, const float*) {
        std::ofstream(s) << "s";
        std::ofstream(x) << "x";
        return true;
    };
    doc.model.setupFlags |= SETUP_COMPLETE;
    doc.SetCompressedFormat(0);
    ASSERT_TRUE(doc.SaveProject(tmp.path / "part.gsc"));
    ASSERT_TRUE(fs::exists(tmp.path / "part.msh"));
    // The project's copy of an initial-condition result in the old format.
    std::ofstream(tmp.path / "part.tqr") << "r";
    doc.prepData().icDistribution->localCopyName = "part.tqr";
    ASSERT_EQ(doc.ConvertFormat(1), 1);
    for (const char* name : {"part.gscx", "part.mshx", "part.prpx"}) EXPECT_TRUE(fs::exists(tmp.path / name)) << name;
    for (const char* name : {"part.gsc", "part.msh", "part.prp", "part.tqr"})
        EXPECT_FALSE(fs::exists(tmp.path / name)) << name;
    for (const auto& r : doc.services->recentFiles) EXPECT_NE(r.filename(), "part.gsc");
    EXPECT_EQ(Stream(tmp.path / "part.gscx").size(), Stream(tmp.path / "part.gscx").size());
}

TEST(Launch, RunStartsTheSolverOnTheSetupFileFromTheProgramFolder) {
    TempFolder tmp;
    const fs::path bin = tmp.path / "bin";
    fs::create_directories(bin);
    tn::SetProgramDirForTests(bin);
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    BuildModel(doc, true);
    // Missing solver: 59476, nothing started.
    doc.setup.writeSetupFiles = [](const fs::path& s, const fs::path& x, const float*) {
        std::ofstream(s) << "s";
        std::ofstream(x) << "x";
        return true;
    };
    doc.model.setupFlags |= SETUP_COMPLETE;
    ASSERT_TRUE(doc.SaveProject(tmp.path / "model.GSCX"));
    EXPECT_EQ(doc.Run(), 0);
    EXPECT_EQ(doc.services->messages.back(), "'tncompute' could not be found\nPlease make sure if the path is correct.");

    const fs::path stub = bin / "tncompute";
    std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\npwd > cwd.txt\n";
    fs::permissions(stub, fs::perms::owner_all);
    ASSERT_EQ(doc.Run(), 1);
    ASSERT_FALSE(doc.children.empty());
    int code = -1;
    doc.children.back()->wait(std::chrono::seconds(20), &code);
    std::ifstream args(bin / "args.txt"), cwd(bin / "cwd.txt");
    std::string a1, a2, dir;
    std::getline(args, a1), std::getline(args, a2), std::getline(cwd, dir);
    EXPECT_EQ(a1, "-file");
    EXPECT_EQ(a2, (tmp.path / "model.prpx").string());
    EXPECT_EQ(fs::canonical(dir), fs::canonical(bin));

    // A modified project only offers to save.
    doc.SetModifiedFlag(true);
    doc.services->scriptedAnswers = {DOC_IDNO};
    EXPECT_EQ(doc.Run(), 0);
    tn::SetProgramDirForTests({});
}

TEST(ProjectDocument, ClosingAsksOnlyForAModifiedModelWithEntities) {
    TempFolder tmp;
    CTQGeomDoc doc;
    InstallSetupStandIn(doc);
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.SaveModified()); // no entity: no question
    EXPECT_TRUE(doc.services->messages.empty());
    BuildModel(doc, false);
    ASSERT_EQ(doc.WriteProject(tmp.path / "close.gscx", kProjectVersion), 1);
    doc.SetModifiedFlag(true);
    doc.services->scriptedAnswers = {DOC_IDCANCEL, DOC_IDNO, DOC_IDYES};
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.SaveModified()); // Yes saves
    EXPECT_FALSE(doc.IsModified());
}

TEST(Launch, ExportAsciiPrpReportsAFailedWriteAndOffersToShowTheFile) {
    TempFolder tmp;
    CTQGeomDoc doc;
    const fs::path out = tmp.path / "setup.prp";
    // A set-up that cannot be written (no mesh file name yet): 59409.
    EXPECT_EQ(doc.ExportAsciiPrp(out), 0);
    EXPECT_EQ(doc.services->messages.back().rfind("Fail to write the Simulation Condition file.", 0), 0u);
    doc.setup.writeTextSetup = [](const fs::path& p, const float*) {
        std::ofstream(p) << "[SETUP]\n";
        return true;
    };
    doc.services->scriptedAnswers = {DOC_IDNO};
    EXPECT_EQ(doc.ExportAsciiPrp(out), 1);
    EXPECT_EQ(doc.services->messages.back(), "Do you want see '" + out.string() + "' now?");
    EXPECT_TRUE(fs::exists(out));
}
