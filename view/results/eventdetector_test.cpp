// The folder watcher on a real folder: what it reports, how fast it stops, and what happens
// when the folder goes away.
#include <gtest/gtest.h>

#include "view/results/eventdetector.h"
#include "view/results/messagetarget.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kDeadline = 5s;

// Polls `done` until it holds or the deadline passes; whether it held.
template <class F> bool WaitUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The target window. While `hold` is set, each message keeps the watcher's thread inside
// PostMessage until the test lets it go (Release): the test then knows exactly which changes
// the thread has taken in and which still wait in its queue.
class Window : public tn::view::IMessageTarget {
public:
    bool IsWindow() const override { return valid.load(); }
    void PostMessage(uint32_t message, uintptr_t w, intptr_t l) override {
        if (message != 1147 || w != 0 || l != 0) return;
        std::unique_lock lock(mutex_);
        ++posted;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !hold || released_ >= posted.load(); });
    }
    // Waits until at least `count` messages have come.
    bool WaitPosted(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kDeadline, [&] { return posted.load() >= count; });
    }
    // Lets the held message(s) return.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = posted.load();
        changed_.notify_all();
    }
    void Unhold() {
        std::lock_guard lock(mutex_);
        hold = false;
        changed_.notify_all();
    }

    std::atomic<bool> valid{true};
    std::atomic<int> posted{0};
    bool hold = false;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int released_ = 0;
};

std::set<int> InotifyFds() {
    std::set<int> fds;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code ignored;
        if (fs::read_symlink(e.path(), ignored).string() == "anon_inode:inotify")
            fds.insert(std::stoi(e.path().filename().string()));
    }
    return fds;
}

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
        window.Unhold();
        detector.Stop();
        fs::remove_all(dir);
    }
    // Starts the watch and finds its notification queue.
    void Start() {
        const std::set<int> before = InotifyFds();
        ASSERT_TRUE(detector.Start());
        for (int fd : InotifyFds())
            if (!before.count(fd)) queue = fd;
        ASSERT_GE(queue, 0) << "no notification queue of the watcher's own";
    }
    // Bytes of changes the watcher's thread has not read yet.
    int Queued() const {
        int n = 0;
        return ::ioctl(queue, FIONREAD, &n) == 0 ? n : -1;
    }
    // Waits for message `count` while the thread is held; it is the one for everything made so
    // far when nothing is left in the queue.
    void ExpectMessageCoversAll(int count, const char* what) {
        ASSERT_TRUE(window.WaitPosted(count)) << what;
        EXPECT_EQ(window.posted.load(), count) << what;
        EXPECT_EQ(Queued(), 0) << what << ": a message came before the change was read";
    }

    fs::path dir;
    Window window;
    CEventDetector detector;
    int queue = -1;
};

} // namespace

TEST_F(Watcher, NameChangesPostAndContentChangesDoNot) {
    EXPECT_EQ(detector.GetFolder(), dir.string()); // the trailing separator is cut
    EXPECT_EQ(detector.GetState(), 1);
    window.hold = true;
    Start();
    EXPECT_EQ(detector.GetState(), 3);

    // Content changes: once the thread has read whatever they queued, a new name follows. Its
    // message must be the first, and the thread held in it must have read the new name too.
    for (int i = 0; i < 5; ++i)
        std::ofstream(dir / "existing.inf", std::ios::app) << "more " << i << "\n";
    ASSERT_TRUE(WaitUntil([&] { return Queued() == 0; }));
    std::ofstream(dir / "marker.tqr").close();
    ExpectMessageCoversAll(1, "content changes then a new name");

    // From here each step's changes are made while the thread is held in the last message, so
    // all of them wait in the queue when it reads next: several changes within one wait make
    // one message.
    std::ofstream(dir / "a.tqr") << "x";
    std::ofstream(dir / "b.tqr") << "x";
    window.Release();
    ExpectMessageCoversAll(2, "two new names");

    fs::rename(dir / "a.tqr", dir / "c.tqr"); // as the solver puts a finished frame in place
    window.Release();
    ExpectMessageCoversAll(3, "a rename");

    std::ofstream(dir / "sub" / "d.tcs") << "x"; // the subtree
    window.Release();
    ExpectMessageCoversAll(4, "a name in a subfolder");

    // A folder made during the watch joins it.
    fs::create_directories(dir / "later");
    std::ofstream(dir / "after_later.tqr").close();
    window.Release();
    ExpectMessageCoversAll(5, "a new folder and a new name");
    std::ofstream(dir / "later" / "e.tcs") << "x";
    window.Release();
    ExpectMessageCoversAll(6, "a name in the new folder");
}

TEST_F(Watcher, StopsWithinAboutOneWait) {
    Start();
    // The thread is in its loop once it has reported a change.
    std::ofstream(dir / "first.tqr") << "x";
    ASSERT_TRUE(window.WaitPosted(1));
    const auto start = std::chrono::steady_clock::now();
    detector.Stop();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 900ms);
    EXPECT_FALSE(detector.IsRunning());
    EXPECT_EQ(detector.ExitCode(), 0);
    detector.Stop();               // stopped: nothing to wait for
    ASSERT_TRUE(detector.Start()); // and it starts again
    std::ofstream(dir / "again.tqr") << "x";
    EXPECT_TRUE(window.WaitPosted(2));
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
    ASSERT_TRUE(d.Start()); // the watch is in place when Start returns
    fs::remove_all(inner);
    EXPECT_TRUE(WaitUntil([&] { return !d.IsRunning(); }));
    EXPECT_EQ(d.ExitCode(), 3);
}
