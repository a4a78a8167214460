// The state batch without a window: tnview started as a process on a copy of the demo's result
// with three saved states (a movie each and their slides), and once more with a state of
// another project (exit status 1, its movie and slide missing, the others made).
#include "platform/base/process.h"
#include "view/app/core/state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tn::view::test {
namespace {

TEST(StateBatchHeadless, DemoStatesBecomeMoviesAndSlidesWithoutAWindow) {
    const fs::path dir = fs::temp_directory_path() / ("tn_statebatch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "demo");
    fs::copy(fs::path(TN_DEMO_RUN), dir / "demo", fs::copy_options::recursive);
    std::string project;
    for (const char* e : {".rltx", ".rlt"})
        if (fs::exists(dir / "demo" / "demo_Res" / ("demo" + std::string(e))))
            project = (dir / "demo" / "demo_Res" / ("demo" + std::string(e))).string();
    ASSERT_FALSE(project.empty()) << "no demo result under " << TN_DEMO_RUN;

    auto state = [&](const std::string& name, int type, const std::string& result) {
        CState s;
        s.m_docState.path = result;
        s.m_resState.mainType = 0;
        s.m_resState.resType = type;
        s.m_aniState.frameBegin = 1;
        s.m_aniState.frameEnd = 3;
        s.m_winState.width = 320;
        s.m_winState.height = 240;
        const std::string path = (dir / (name + ".sta")).string();
        s.SetFilePath(path);
        EXPECT_EQ(s.SaveFile(path), 1);
        return path;
    };
    const std::string a = state("fill", 0, project), b = state("solid", 1, project),
                      c = state("temp", 2, project);
    const std::string pptx = (dir / "batch.pptx").string();
    std::vector<std::string> args = {project, "-statebatch", a, b, c, "-slides", pptx};
    tn::RunResult run = tn::RunProcess(TN_TNVIEW, args, std::chrono::minutes(4));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const char* name : {"fill", "solid", "temp"}) {
        const fs::path movie = dir / (std::string(name) + ".avi");
        ASSERT_TRUE(fs::exists(movie)) << name << "\n" << run.out << run.err;
        const tn::RunResult probe =
            tn::RunProcess("/usr/bin/ffprobe",
                           {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                            "default=nw=1", movie.string()},
                           std::chrono::seconds(60));
        EXPECT_NE(probe.out.find("nb_read_frames=4"), std::string::npos) << name << ": " << probe.out;
    }
    ASSERT_TRUE(fs::exists(pptx)) << run.out << run.err;
    const std::string facts =
        tn::RunProcess("/usr/bin/python3", {TN_PPTX_READBACK, pptx}, std::chrono::seconds(60)).out;
    EXPECT_NE(facts.find("movie 3 3 ppt/media/"), std::string::npos) << facts;

    // A state of another project: the batch goes on, its exit status says a state failed.
    const std::string other = state("other", 0, (dir / "elsewhere.rltx").string());
    fs::remove(dir / "fill.avi");
    run = tn::RunProcess(TN_TNVIEW, {project, "-statebatch", a, other}, std::chrono::minutes(4));
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(fs::exists(dir / "fill.avi"));
    EXPECT_FALSE(fs::exists(dir / "other.avi"));
    EXPECT_NE(run.out.find("failed: " + other), std::string::npos) << run.out;
    fs::remove_all(dir);
}

} // namespace
} // namespace tn::view::test
