// The state batch without a window: states saved by the program on a copy of the demo's result
// (each with settings of its own: window size, frame range, contour range, background), then
// tnview started as a process on them. Every movie has the stored range's frames at the stored
// size, and the stored settings show in its pictures; slides are made; a state of another
// project fails the run (exit status 1) and the others are still made.
#include "view/app/apptest.h"

#include "view/app/demotest.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/document/state.h"

#include <chrono>
#include <cstdlib>

namespace tn::view::test {
namespace {

struct StateBatchHeadless : AppFixture {
    std::string CopyDemo() { return CopyDemoResult(dir / "demo"); }
    static std::string Probe(const fs::path& movie) {
        return tn::RunProcess("/usr/bin/ffprobe",
                              {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                               "stream=width,height,nb_read_frames", "-of", "default=nw=1", movie.string()},
                              std::chrono::seconds(60))
            .out;
    }
    // The movie's last frame (`bytes` long) as RGB bytes, top row first.
    static std::string LastFrame(const fs::path& movie, std::size_t bytes) {
        const std::string all =
            tn::RunProcess("/usr/bin/ffmpeg",
                           {"-v", "error", "-i", movie.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                           std::chrono::seconds(60))
                .out;
        return all.size() < bytes ? std::string() : all.substr(all.size() - bytes);
    }
};

TEST_F(StateBatchHeadless, SavedStatesBecomeMoviesWithTheirSettingsAndSlides) {
    const std::string project = CopyDemo();
    ASSERT_FALSE(project.empty()) << "no demo result under " << TN_DEMO_RUN;

    // The states as the program saves them, each changed the way a user would.
    ASSERT_TRUE(Start());
    Frame().resize(1024, 768);
    Frame().show();
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    QCoreApplication::processEvents();
    auto* view = dynamic_cast<CTQPostView*>(Frame().GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Frame().SelectResult(0, 0, -1, -1), 1); // Filling Time
    CState base;
    view->GetState(base);
    ASSERT_GE(base.m_aniState.frameTotal, 4);
    const float top = Frame().ActivePostDoc()->m_legend.m_fMaximum;
    const float bottom = Frame().ActivePostDoc()->m_legend.m_fMinimum;
    ASSERT_LT(bottom, top);
    base.m_aniState.frameBegin = 1;
    base.m_aniState.frameEnd = 3;
    base.m_winState.width = 320;
    base.m_winState.height = 240;
    auto save = [&](const std::string& name, CState s) {
        const std::string path = (dir / (name + ".sta")).string();
        s.SetFilePath(path);
        EXPECT_EQ(s.SaveFile(path), 1);
        return path;
    };
    const std::string fill = save("fill", base);
    // Only the first hundredth of the filling time spread over the colours.
    CState ranged = base;
    ranged.m_contourState.maxValType = ranged.m_contourState.minValType = 2;
    ranged.m_contourState.minUser = bottom;
    ranged.m_contourState.maxUser = bottom + (top - bottom) / 100;
    const std::string narrow = save("ranged", ranged);
    // A plain dark red background in a larger window.
    CState red = base;
    red.m_prefState.colBkgnd = 0x002020C0; // RGB(192, 32, 32)
    red.m_prefState.gradBkgnd = 0;
    red.m_winState.width = 400;
    red.m_winState.height = 300;
    const std::string backdrop = save("backdrop", red);
    // A progress result over its first three frames.
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    CState progress;
    view->GetState(progress);
    progress.m_aniState.frameBegin = 1;
    progress.m_aniState.frameEnd = 3;
    progress.m_winState.width = 320;
    progress.m_winState.height = 240;
    const std::string temp = save("temp", progress);
    End();
    // The batch with the program's own settings (this test's program had its folder moved).
    fs::create_directories(dir / "batchconfig");
    setenv("XDG_CONFIG_HOME", (dir / "batchconfig").c_str(), 1);

    const std::string pptx = (dir / "batch.pptx").string();
    tn::RunResult run =
        tn::RunProcess(TN_TNVIEW, {project, "-statebatch", fill, narrow, backdrop, temp, "-slides", pptx},
                       std::chrono::minutes(4));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const struct {
        const char* name;
        int frames, width, height;
    } movies[] = {
        {"fill", 4, 320, 240}, {"ranged", 4, 320, 240}, {"backdrop", 4, 400, 300}, {"temp", 3, 320, 240}};
    for (const auto& m : movies) {
        const fs::path movie = dir / (std::string(m.name) + ".avi");
        ASSERT_TRUE(fs::exists(movie)) << m.name << "\n" << run.out << run.err;
        const std::string probe = Probe(movie);
        EXPECT_NE(probe.find("nb_read_frames=" + std::to_string(m.frames) + "\n"), std::string::npos)
            << m.name << ": " << probe;
        EXPECT_NE(probe.find("width=" + std::to_string(m.width) + "\nheight=" + std::to_string(m.height)),
                  std::string::npos)
            << m.name << ": " << probe;
    }
    // The stored settings are in the pictures: the narrow range recolours the filled casting,
    // the background colour fills the window's right edge.
    const std::string plainFrame = LastFrame(dir / "fill.avi", 320 * 240 * 3),
                      rangedFrame = LastFrame(dir / "ranged.avi", 320 * 240 * 3);
    ASSERT_EQ(plainFrame.size(), 320u * 240 * 3);
    ASSERT_EQ(rangedFrame.size(), plainFrame.size());
    int changed = 0;
    for (std::size_t i = 0; i + 2 < plainFrame.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(int(uint8_t(plainFrame[i + c])) - int(uint8_t(rangedFrame[i + c])));
        if (d > 90) ++changed;
    }
    EXPECT_GT(changed, 320 * 240 / 100) << "the contour range of the state is not in its movie";
    const std::string redFrame = LastFrame(dir / "backdrop.avi", 400 * 300 * 3);
    ASSERT_EQ(redFrame.size(), 400u * 300 * 3);
    for (int y : {20, 150, 280}) {
        const std::size_t at = (std::size_t(y) * 400 + 395) * 3;
        EXPECT_NEAR(uint8_t(redFrame[at]), 192, 16) << "row " << y;
        EXPECT_NEAR(uint8_t(redFrame[at + 1]), 32, 16) << "row " << y;
        EXPECT_NEAR(uint8_t(redFrame[at + 2]), 32, 16) << "row " << y;
    }
    const std::size_t right = (std::size_t(120) * 320 + 315) * 3;
    EXPECT_GT(std::abs(int(uint8_t(plainFrame[right])) - 192) +
                  std::abs(int(uint8_t(plainFrame[right + 1])) - 32),
              60)
        << "the other states keep their own background";

    ASSERT_TRUE(fs::exists(pptx)) << run.out << run.err;
    const std::string facts =
        tn::RunProcess("/usr/bin/python3", {TN_PPTX_READBACK, pptx}, std::chrono::seconds(60)).out;
    EXPECT_NE(facts.find("movie 4 3 ppt/media/"), std::string::npos) << facts;

    // A state of another project: the batch goes on, its exit status says a state failed.
    CState stray = base;
    stray.m_docState.path = (dir / "elsewhere.rltx").string();
    const std::string other = save("other", stray);
    fs::remove(dir / "fill.avi");
    run = tn::RunProcess(TN_TNVIEW, {project, "-statebatch", fill, other}, std::chrono::minutes(4));
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(fs::exists(dir / "fill.avi"));
    EXPECT_FALSE(fs::exists(dir / "other.avi"));
    EXPECT_NE(run.out.find("failed: " + other), std::string::npos) << run.out;
}

} // namespace
} // namespace tn::view::test
