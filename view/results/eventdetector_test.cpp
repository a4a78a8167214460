// The folder watcher on a real folder: what it reports, how fast it stops, and what happens
// when the folder goes away.
#include <gtest/gtest.h>

#include "view/results/eventdetector.h"
#include "view/results/messagetarget.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Window : public tn::view::IMessageTarget {
public:
    bool IsWindow() const override { return valid.load(); }
    void PostMessage(uint32_t message, uintptr_t w, intptr_t l) override {
        if (message == 1147 && w == 0 && l == 0) ++posted;
    }
    std::atomic<bool> valid{true};
    std::atomic<int> posted{0};
};

class Watcher : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("watch_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "existing.inf") << "start\n";
        detector.SetFolder(dir.string() + "/");
        detector.SetWatchSubtree(1);
        detector.SetTarget(&window, 1147);
    }
    void TearDown() override {
        detector.Stop();
        fs::remove_all(dir);
    }
    // Waits up to two seconds for at least `count` messages.
    bool WaitFor(int count) {
        for (int i = 0; i < 40 && window.posted.load() < count; ++i)
            std::this_thread::sleep_for(50ms);
        return window.posted.load() >= count;
    }

    fs::path dir;
    Window window;
    CEventDetector detector;
};

} // namespace

TEST_F(Watcher, NameChangesPostAndContentChangesDoNot) {
    EXPECT_EQ(detector.GetFolder(), dir.string()); // the trailing separator is cut
    EXPECT_EQ(detector.GetState(), 1);
    ASSERT_TRUE(detector.Start());
    EXPECT_EQ(detector.GetState(), 3);
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < 5; ++i)
        std::ofstream(dir / "existing.inf", std::ios::app) << "more " << i << "\n";
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(window.posted.load(), 0);

    // Several changes within one wait make one message.
    std::ofstream(dir / "a.tqr") << "x";
    std::ofstream(dir / "b.tqr") << "x";
    ASSERT_TRUE(WaitFor(1));
    std::this_thread::sleep_for(700ms);
    const int afterCreate = window.posted.load();
    EXPECT_LE(afterCreate, 2);
    fs::rename(dir / "a.tqr", dir / "c.tqr"); // as the solver puts a finished frame in place
    ASSERT_TRUE(WaitFor(afterCreate + 1));
    std::this_thread::sleep_for(700ms);
    const int afterRename = window.posted.load();
    std::ofstream(dir / "sub" / "d.tcs") << "x"; // the subtree
    ASSERT_TRUE(WaitFor(afterRename + 1));
    fs::create_directories(dir / "later");
    std::this_thread::sleep_for(700ms);
    const int afterFolder = window.posted.load();
    std::ofstream(dir / "later" / "e.tcs") << "x"; // a folder made during the watch
    EXPECT_TRUE(WaitFor(afterFolder + 1));
}

TEST_F(Watcher, StopsWithinAboutOneWait) {
    ASSERT_TRUE(detector.Start());
    std::this_thread::sleep_for(150ms);
    const auto start = std::chrono::steady_clock::now();
    detector.Stop();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 900ms);
    EXPECT_FALSE(detector.IsRunning());
    EXPECT_EQ(detector.ExitCode(), 0);
    detector.Stop();               // stopped: nothing to wait for
    ASSERT_TRUE(detector.Start()); // and it starts again
    std::ofstream(dir / "again.tqr") << "x";
    EXPECT_TRUE(WaitFor(1));
}

TEST_F(Watcher, CannotWatchWithoutFolderOrWindow) {
    CEventDetector d;
    d.SetTarget(&window, 1147);
    d.SetFolder((dir / "missing").string());
    EXPECT_EQ(d.CanWatch(), 0);
    EXPECT_FALSE(d.Start());
    d.SetFolder((dir / "existing.inf").string()); // a file is not a folder
    EXPECT_EQ(d.CanWatch(), 0);
    d.SetFolder(dir.string());
    EXPECT_EQ(d.CanWatch(), 1);
    window.valid = false;
    EXPECT_EQ(d.CanWatch(), 0);
    EXPECT_EQ(d.GetState(), 0);
}

TEST_F(Watcher, AFolderThatGoesAwayEndsTheWatch) {
    CEventDetector d;
    const fs::path inner = dir / "sub";
    d.SetFolder(inner.string());
    d.SetTarget(&window, 1147);
    ASSERT_TRUE(d.Start());
    std::this_thread::sleep_for(100ms);
    fs::remove_all(inner);
    for (int i = 0; i < 40 && d.IsRunning(); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(d.IsRunning());
    EXPECT_EQ(d.ExitCode(), 3);
}
