#include "platform/tnboot/tnboot.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TnBoot : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tn_tnboot_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "models");
        progress().clear();
    }
    void TearDown() override {
        tnboot::SetConverterPath({});
        fs::remove_all(dir_);
    }
    // A stand-in converter: a script run with the same argument vector.
    fs::path Stub(const std::string& body) {
        const fs::path p = dir_ / ("stub" + std::to_string(++stubs_));
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        tnboot::SetConverterPath(p);
        return p;
    }
    fs::path Model(const std::string& name, const std::string& text = "ISO-10303-21;") {
        const fs::path p = dir_ / "models" / name;
        std::ofstream(p) << text;
        return p;
    }
    std::vector<std::string> Listing(const fs::path& d) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d))
            names.push_back(e.path().filename().string() + ":" + std::to_string(fs::file_size(e.path())));
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<unsigned>& progress() {
        static std::vector<unsigned> p;
        return p;
    }
    static void Record(unsigned v) { progress().push_back(v); }

    fs::path dir_;
    int stubs_ = 0;
};

} // namespace

TEST_F(TnBoot, StlComesBackAsItselfAndIsKept) {
    const fs::path stl = Model("part.stl", "solid x\nendsolid\n");
    ASSERT_EQ(tnboot::initialize(stl), 0);
    fs::path result;
    int value = 0;
    bool del = true;
    EXPECT_EQ(tnboot::do_progress(&TnBoot::Record, result, value, del), 0);
    tnboot::uninitialize();
    EXPECT_EQ(result, stl);
    EXPECT_FALSE(del);
    EXPECT_FALSE(tnboot::ReleaseResult(stl)); // never the user's own file
    EXPECT_TRUE(fs::exists(stl));
}

TEST_F(TnBoot, CadExtensionsAreCaseBlind) {
    for (const char* p : {"a.stp", "a.STEP", "b.Igs", "c.iges"})
        EXPECT_TRUE(tnboot::IsCadFile(p)) << p;
    for (const char* p : {"a.stl", "a", "a.step.txt"})
        EXPECT_FALSE(tnboot::IsCadFile(p)) << p;
}

TEST_F(TnBoot, ConversionGoesToAPrivateFolderAndForwardsProgress) {
    Stub("echo 'PROGRESS 30'; echo 'some chatter'; echo 'PROGRESS 100'; printf 'solid' > \"$2\"");
    const fs::path step = Model("gear.step");
    Model("gear.stl", "the user's own STL");
    const auto before = Listing(dir_ / "models");
    ASSERT_EQ(tnboot::initialize(step), 0);
    fs::path result;
    int value = 0;
    bool del = false;
    ASSERT_EQ(tnboot::do_progress(&TnBoot::Record, result, value, del), 0);
    tnboot::uninitialize();
    EXPECT_TRUE(del);
    EXPECT_EQ(result.filename(), "gear.stl");
    EXPECT_NE(result.parent_path(), dir_ / "models");
    EXPECT_EQ(fs::file_size(result), 5u);
    EXPECT_EQ(progress(), (std::vector<unsigned>{30, 100}));
    EXPECT_EQ(Listing(dir_ / "models"), before); // the input's folder is untouched
    const fs::path folder = result.parent_path();
    EXPECT_TRUE(tnboot::ReleaseResult(result));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TnBoot, FailedRunsLeaveNothingAndImportNothing) {
    const fs::path step = Model("part.stp");
    Model("part.stl", "an old STL beside the input");
    const auto before = Listing(dir_ / "models");
    struct Case {
        const char* body;
        tnboot::ConvertStatus status;
    } cases[] = {
        {"echo 'ERROR: cannot read' >&2; exit 3", tnboot::ConvertStatus::Failed},
        {"exit 0", tnboot::ConvertStatus::Failed},                          // wrote nothing
        {": > \"$2\"; exit 0", tnboot::ConvertStatus::Failed},              // wrote an empty file
        {"printf 'solid' > \"$2\"; exit 1", tnboot::ConvertStatus::Failed}, // wrote, then failed
    };
    for (const Case& c : cases) {
        Stub(c.body);
        const tnboot::ConvertResult r = tnboot::RunCadConverter(step);
        EXPECT_EQ(r.status, c.status) << c.body;
        EXPECT_TRUE(r.stl.empty());
        ASSERT_EQ(tnboot::initialize(step), 0);
        fs::path result;
        int value = 0;
        bool del = true;
        EXPECT_NE(tnboot::do_progress(nullptr, result, value, del), 0) << c.body;
        EXPECT_TRUE(result.empty());
        tnboot::uninitialize();
    }
    EXPECT_EQ(tnboot::RunCadConverter(step).exitCode, 1);
    Stub("echo 'ERROR: cannot read the STEP file' >&2; exit 3");
    EXPECT_EQ(tnboot::RunCadConverter(step).message, "ERROR: cannot read the STEP file");
    EXPECT_EQ(Listing(dir_ / "models"), before);

    tnboot::SetConverterPath(dir_ / "missing");
    EXPECT_EQ(tnboot::RunCadConverter(step).status, tnboot::ConvertStatus::Missing);
}

TEST_F(TnBoot, RealConverterRefusesAnExistingOutputAndConvertsABox) {
    const fs::path converter = tn::ProgramDir() / "tnimport3d" / "tnsolid2tri";
    const fs::path sample = tn::ProgramDir() / "tnimport3d" / "occtsample";
    if (!fs::exists(converter) || !fs::exists(sample)) GTEST_SKIP() << "OpenCASCADE converter not built";
    const fs::path step = dir_ / "models" / "box.step";
    ASSERT_EQ(
        tn::RunProcess(sample, {"box", step.string(), "10", "20", "30"}, std::chrono::seconds(120)).exitCode,
        0);
    const fs::path taken = Model("taken.stl", "keep me");
    const tn::RunResult refused =
        tn::RunProcess(converter, {step.string(), taken.string()}, std::chrono::seconds(120));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos);
    std::ifstream in(taken);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "keep me");

    const tnboot::ConvertResult r = tnboot::RunCadConverter(step, &TnBoot::Record);
    ASSERT_EQ(r.status, tnboot::ConvertStatus::Ok) << r.message;
    EXPECT_EQ(fs::file_size(r.stl), 84u + 50u * 12u); // the box's six faces in two triangles each
    EXPECT_EQ(progress().back(), 100u);
    EXPECT_TRUE(tnboot::ReleaseResult(r.stl));

    const tn::RunResult bad =
        tn::RunProcess(converter, {taken.string(), (dir_ / "out.stl").string()}, std::chrono::seconds(120));
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("ERROR"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "out.stl"));
}
