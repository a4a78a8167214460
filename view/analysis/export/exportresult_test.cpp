// The result export: which members each kind of result gives, the description's sub type,
// and that failures and cancels leave the target and the user's files alone. The archive's
// bytes, the description and the packed members are checked by outside readers in
// exportresult_check.py.
#include "view/analysis/export/exportresult.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "view/results/direction.h"
#include "view/results/postrecords.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace tn::view;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

std::set<std::string> Members(const fs::path& archive) {
    std::set<std::string> names;
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    if (!z) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names.insert(zip_get_name(z, zip_uint64_t(i), 0));
    zip_close(z);
    return names;
}

std::string MemberText(const fs::path& archive, const char* name) {
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    if (!z) return {};
    std::string text;
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
        char buffer[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
        zip_fclose(f);
    }
    zip_close(z);
    return text;
}

// A result folder of a project named "cast" (not "tarnovalis": the member names must not
// follow the project's) with a plain mesh file, and a source whose view writers make small
// files and count their calls.
struct ExportFixture : ::testing::Test {
    fs::path dir =
        fs::temp_directory_path() / ("tn_export_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    CDirection tilt, centrifugal;
    CEjectPinSet pins;
    ExportResultSource source;
    std::vector<bool> fillStates;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteText((dir / "cast.rltx").string(), "010002\ncast\n");
        WriteText((dir / "cast.msh").string(), std::string(5000, 'm'));
        WriteText((dir / "cast0001.ptc").string(), "particles");
        DirectionRecord r;
        r.dir[2] = 1.0f;
        tilt.records = {r};
        centrifugal.records = {r};
        source.mainType = 0;
        source.resultType = 0;
        source.resultTypeName = "Filling Time";
        source.version = "1.2.3.4";
        source.projectFile = (dir / "cast.rltx").string();
        source.meshFile = (dir / "cast.msh").string();
        source.particleFile = (dir / "cast0001.ptc").string();
        source.tilt = &tilt;
        source.centrifugal = &centrifugal;
        source.pins = &pins;
        source.writeSnapshot = [](const std::string& p) { return WriteText(p, "jpeg"); };
        source.writeState = [](const std::string& p) { return WriteText(p, "<Tarnovalis/>"); };
        source.writeRealShape = [](const std::string& p) { return WriteText(p, "fsx"); };
        source.writeResult = [](const std::string& p) { return WriteText(p, "res"); };
        source.writeEvents = [](const std::string& p) { return WriteText(p, "010002"); };
        source.setFillStateAtEnd = [this](bool end) { fillStates.push_back(end); };
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".tnexport-", 0) == 0 || name.find(".zip") != std::string::npos ||
                name.rfind("tarnovalis.", 0) == 0)
                names.push_back(name);
        }
        return names;
    }
};

std::string DocTypeAttribute(const std::string& xml, const char* name) {
    CSafePtr<CElem> root(CElem::LoadFromString(xml));
    if (!root) return "<unreadable>";
    CElem* info = root->FindChild("ExportResultInfo");
    CElem* type = info ? info->FindChild("DocType") : nullptr;
    std::string text = "<none>";
    if (type) type->GetAttribute(name).toText(text);
    return text;
}

} // namespace

TEST_F(ExportFixture, MembersFollowTheResultKind) {
    const std::set<std::string> base = {"tarnovalis.jpg", "tarnovalis.xml",  "tarnovalis.rltx",
                                        "tarnovalis.sta", "tarnovalis.mshx", "tarnovalis.fsx"};
    struct Case {
        const char* what;
        int mainType, type;
        bool events, particles, pin;
        std::set<std::string> extra;
        const char* sub;
    } cases[] = {
        {"plain final",
         0,
         0,
         false,
         false,
         false,
         {"tarnovalis.tlt", "tarnovalis.ctf", "tarnovalis.res"},
         "normal"},
        {"final with events",
         0,
         29,
         true,
         false,
         false,
         {"tarnovalis.tlt", "tarnovalis.ctf", "tarnovalis.res", "tarnovalis.tvf"},
         "event"},
        // The members follow the type first: pins, not events, for type 41.
        {"eject pins with events", 0, 41, true, false, true, {"tarnovalis.ejp"}, "event"},
        {"eject pins, none set", 0, 41, false, false, false, {}, "ejectpin"},
        {"particles",
         0,
         38,
         false,
         true,
         false,
         {"tarnovalis.tlt", "tarnovalis.ctf", "tarnovalis.ptc"},
         "particle"},
        {"particle type without particles", 0, 39, false, false, false, {}, "particle"},
        {"progress", 1, 0, true, false, false, {"tarnovalis.res"}, "single"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source.mainType = c.mainType;
        source.resultType = c.type;
        source.eventDataLoaded = c.events;
        source.particleData = c.particles;
        pins.Clear();
        if (c.pin) pins.AddPin();
        fillStates.clear();
        const fs::path archive = dir / "out.tqres";
        std::string error;
        ASSERT_EQ(ExportResultArchive(source, archive.string(), {}, &error), EXPORT_OK) << error;
        std::set<std::string> expected = base;
        expected.insert(c.extra.begin(), c.extra.end());
        EXPECT_EQ(Members(archive), expected);
        const std::string xml = MemberText(archive, "tarnovalis.xml");
        EXPECT_EQ(DocTypeAttribute(xml, "main"), c.mainType == 0 ? "final" : "progress");
        EXPECT_EQ(DocTypeAttribute(xml, "sub"), c.sub);
        EXPECT_EQ(DocTypeAttribute(xml, "result_type"), "Filling Time");
        EXPECT_EQ(DocTypeAttribute(xml, "version"), "1.2.3.4");
        // The attributes in their order.
        EXPECT_NE(xml.find("main=\"" + std::string(c.mainType == 0 ? "final" : "progress") + "\" sub=\"" +
                           c.sub + "\" result_type=\"Filling Time\" version=\"1.2.3.4\""),
                  std::string::npos)
            << xml;
        if (expected.count("tarnovalis.tvf"))
            EXPECT_EQ(fillStates, (std::vector<bool>{true, false}));
        else
            EXPECT_TRUE(fillStates.empty());
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(ExportFixture, PlainMeshIsStoredAsContainerAndMissingSourcesAreLeftOut) {
    source.cutCellFile = (dir / "cast.mif6").string(); // named but not there
    source.particleFile.clear();
    source.writeRealShape = nullptr; // never built
    const fs::path archive = dir / "out.tqres";
    ASSERT_EQ(ExportResultArchive(source, archive.string()), EXPORT_OK);
    const std::set<std::string> names = Members(archive);
    EXPECT_EQ(names.count("tarnovalis.mif6x"), 0u);
    EXPECT_EQ(names.count("tarnovalis.fsx"), 0u);
    const std::string mesh = MemberText(archive, "tarnovalis.mshx");
    ASSERT_GE(mesh.size(), 24u);
    EXPECT_EQ(mesh.substr(0, 8), "_zifile_");
    EXPECT_LT(mesh.size(), 5000u);
}

TEST_F(ExportFixture, FailuresAndCancelsKeepTheTargetAndTheUsersFiles) {
    // Files of the user with the names the export used to stage under.
    WriteText((dir / "tarnovalis.xml").string(), "mine");
    WriteText((dir / "out.zip").string(), "mine too");
    const fs::path archive = dir / "out.tqres";
    WriteText(archive.string(), "old archive");
    auto userFilesIntact = [&]() {
        EXPECT_EQ(ReadAll(dir / "tarnovalis.xml"), "mine");
        EXPECT_EQ(ReadAll(dir / "out.zip"), "mine too");
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_NE(e.path().filename().string().rfind(".tnexport-", 0), 0u) << "staging folder left";
    };

    std::string error;
    source.writeState = [](const std::string&) { return false; };
    EXPECT_EQ(ExportResultArchive(source, archive.string(), {}, &error), EXPORT_FAILED);
    EXPECT_NE(error.find("tarnovalis.sta"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(archive), "old archive");
    userFilesIntact();

    source.writeState = [](const std::string& p) { return WriteText(p, "<Tarnovalis/>"); };
    // The RealShape file cannot be written (a full disk): the export fails naming it.
    auto realShape = source.writeRealShape;
    source.writeRealShape = [](const std::string&) { return false; };
    EXPECT_EQ(ExportResultArchive(source, archive.string(), {}, &error), EXPORT_FAILED);
    EXPECT_NE(error.find("tarnovalis.fsx"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(archive), "old archive");
    source.writeRealShape = realShape;

    source.projectFile = (dir / "gone.rltx").string();
    EXPECT_EQ(ExportResultArchive(source, archive.string(), {}, &error), EXPORT_FAILED);
    EXPECT_NE(error.find("tarnovalis.rltx"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(archive), "old archive");
    source.projectFile = (dir / "cast.rltx").string();

    // Cancelled before a member, and as packing begins (the second half of the bar).
    for (int stopAt : {3, -1}) {
        int calls = 0, total = 0;
        auto progress = [&](int done, int all, const std::string&) {
            total = all;
            return stopAt < 0 ? done < all / 2 : calls++ < stopAt;
        };
        EXPECT_EQ(ExportResultArchive(source, archive.string(), progress, &error), EXPORT_CANCELLED);
        EXPECT_EQ(ReadAll(archive), "old archive");
        EXPECT_GT(total, 8);
        userFilesIntact();
    }

    source.mainType = -1;
    EXPECT_EQ(ExportResultArchive(source, (dir / "none.tqres").string(), {}, &error), EXPORT_NOTHING);
    EXPECT_FALSE(fs::exists(dir / "none.tqres"));

    // A folder that does not exist: failed, nothing made.
    source.mainType = 0;
    EXPECT_EQ(ExportResultArchive(source, (dir / "no" / "x.tqres").string(), {}, &error), EXPORT_FAILED);

    // And a good export replaces the old archive, still leaving the user's files.
    EXPECT_EQ(ExportResultArchive(source, archive.string(), {}, &error), EXPORT_OK) << error;
    EXPECT_EQ(Members(archive).count("tarnovalis.res"), 1u);
    userFilesIntact();
}

TEST(ExportSteps, CancelWhileWritingLeavesNoArchiveAndNoTemporaryFile) {
    const fs::path dir = fs::temp_directory_path() / ("tn_export_cancel_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Two members large enough that libzip reports the writing many times over.
    const std::string big(6 << 20, 'x');
    WriteText((dir / "tarnovalis.res").string(), big);
    WriteText((dir / "tarnovalis.mshx").string(), big);
    const std::vector<std::string> list = {(dir / "tarnovalis.res").string(),
                                           (dir / "tarnovalis.mshx").string()};
    const fs::path archive = dir / "out.tqres";
    auto names = [&] {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.insert(e.path().filename().string());
        return n;
    };
    const std::set<std::string> sources = names();

    struct Case {
        int stopAfter; // per mille written before Cancel
        bool oldArchive;
    };
    for (const Case c : {Case{0, false}, Case{300, false}, Case{700, true}}) {
        if (c.oldArchive) WriteText(archive.string(), "old archive");
        std::vector<std::string> seen;
        int last = -1;
        auto progress = [&](int done, int all, const std::string& member) {
            EXPECT_EQ(all, 1000);
            EXPECT_GE(done, last) << "the bar never goes back";
            last = done;
            seen.push_back(member);
            return done <= c.stopAfter;
        };
        std::string error;
        bool cancelled = false;
        EXPECT_FALSE(PackExportArchive(archive.string(), list, progress, &error, &cancelled));
        EXPECT_TRUE(cancelled) << error;
        EXPECT_EQ(error, "The export was cancelled.");
        std::set<std::string> expected = sources;
        if (c.oldArchive) {
            expected.insert("out.tqres");
            EXPECT_EQ(ReadAll(archive), "old archive");
        }
        EXPECT_EQ(names(), expected) << "stopped after " << c.stopAfter << " per mille";
        if (c.stopAfter == 700) {
            EXPECT_EQ(seen.back(), "tarnovalis.mshx") << "the second member was being written";
        }
    }
    // Not stopped, the same archive is written whole.
    int calls = 0;
    EXPECT_TRUE(
        PackExportArchive(archive.string(), list, [&](int, int, const std::string&) { return ++calls > 0; }));
    EXPECT_GT(calls, 2);
    EXPECT_EQ(Members(archive), (std::set<std::string>{"tarnovalis.res", "tarnovalis.mshx"}));
    fs::remove_all(dir);
}

TEST(ExportSteps, PackedCopyKeepsContainersAndPacksPlainFiles) {
    const fs::path dir = fs::temp_directory_path() / ("tn_export_copy_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string plain;
    for (int i = 0; i < 300000; ++i)
        plain += char('a' + i % 7);
    WriteText((dir / "plain").string(), plain);
    std::vector<char> buffer;
    ASSERT_EQ(CopyResultFilePacked((dir / "plain").string(), (dir / "packed").string(), buffer), 1);
    ZIF_FILE* in = ZifOpen(dir / "packed", ZIF_READ, 0, 0);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ZifIsCompressed(in), 1);
    std::string back(plain.size() + 10, '\0');
    back.resize(ZifRead(back.data(), 1, back.size(), in));
    ZifClose(in);
    EXPECT_EQ(back, plain);
    // A container is copied as it is.
    ASSERT_EQ(CopyResultFilePacked((dir / "packed").string(), (dir / "again").string(), buffer), 1);
    EXPECT_EQ(ReadAll(dir / "again"), ReadAll(dir / "packed"));
    EXPECT_EQ(CopyResultFilePacked((dir / "missing").string(), (dir / "none").string(), buffer), 0);
    EXPECT_FALSE(fs::exists(dir / "none"));

    EXPECT_EQ(FileNameWithExtension("C:\\a\\b\\tarnovalis.sta"), "tarnovalis.sta");
    EXPECT_EQ(FileNameWithExtension("/x/y/tarnovalis.res"), "tarnovalis.res");
    EXPECT_EQ(FileNameWithExtension("plain.txt"), "plain.txt");
    fs::remove_all(dir);
}
