#include "platform/base/launcher.h"

#include "platform/base/otheruser_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tn {
namespace {

using namespace std::chrono_literals;

std::string SocketPath(const char* tag) {
    return "/tmp/tn_launch_" + std::to_string(::getpid()) + "_" + tag;
}

struct Pair {
    LauncherListener listener;
    std::unique_ptr<LauncherChannel> launcher, solver;
    explicit Pair(const char*) {
        EXPECT_TRUE(listener.Listen());
        std::thread t([&] { launcher = listener.Accept(5s); });
        solver = LauncherChannel::Connect(listener.path());
        t.join();
    }
};

TEST(LauncherChannel, NestedSendIsAnsweredBeforeTheOuterReply) {
    Pair p("nested");
    ASSERT_TRUE(p.launcher && p.solver);
    std::vector<std::string> order;
    // The solver's command handler announces the action (a nested send) before it replies.
    p.solver->SetHandler([&](const LauncherFrame& f) -> int64_t {
        EXPECT_EQ(f.kind, FrameKind::Message);
        EXPECT_EQ(f.dwData, 1075u);
        order.push_back("command " + std::to_string(f.wParam));
        uint8_t rec[24] = {3, 0, 0, 0, 0, 0, 0, 0, 10};
        auto r = p.solver->SendCopyData(77, 1075, rec, sizeof rec);
        EXPECT_EQ(r.value_or(-1), 1);
        order.push_back("announced");
        return 0;
    });
    p.launcher->SetHandler([&](const LauncherFrame& f) -> int64_t {
        EXPECT_EQ(f.kind, FrameKind::CopyData);
        EXPECT_EQ(f.wParam, 77);
        EXPECT_EQ(f.data.size(), 24u);
        order.push_back("report " + std::to_string(f.data[8]));
        return 1;
    });
    std::optional<int64_t> reply;
    std::thread launcherSide([&] { reply = p.launcher->SendMessage(1075, 53); });
    for (int i = 0; i < 200 && !reply && order.size() < 3; ++i) {
        p.solver->ServePending();
        std::this_thread::sleep_for(5ms);
    }
    launcherSide.join();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"command 53", "report 10", "announced"}));
}

TEST(LauncherChannel, PeerThatStopsAnsweringIsTreatedAsGone) {
    Pair p("silent");
    ASSERT_TRUE(p.solver);
    p.solver->SetReplyTimeout(200ms);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.solver->SendMessage(1075, 1).has_value()); // the launcher never reads
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_FALSE(p.solver->Live());
    EXPECT_FALSE(p.solver->SendMessage(1075, 2).has_value());
}

TEST(LauncherChannel, ClosedPeerAndGarbageEndTheChannel) {
    Pair p("garbage");
    ASSERT_TRUE(p.launcher && p.solver);
    const uint8_t junk[24] = {0xff, 0xff, 0xff, 0x7f, 9};
    ASSERT_EQ(::send(p.launcher->fd(), junk, sizeof junk, 0), 24);
    EXPECT_FALSE(p.solver->ServePending());
    EXPECT_FALSE(p.solver->Live());

    Pair q("closed");
    q.launcher->Close();
    EXPECT_FALSE(q.solver->SendMessage(1075, 51).has_value());
}

TEST(LauncherChannel, ForeignUserIsRefusedOnBothEnds) {
    LauncherListener listener;
    ASSERT_TRUE(listener.Listen());
    launcher_fault::InjectPeerUid(::geteuid() + 1);
    std::unique_ptr<LauncherChannel> accepted;
    std::thread t([&] { accepted = listener.Accept(300ms); });
    std::string why;
    auto c = LauncherChannel::Connect(listener.path(), &why);
    t.join();
    launcher_fault::ResetPeerUid();
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(why.find("another user"), std::string::npos);
    EXPECT_EQ(accepted, nullptr);
    EXPECT_EQ(LauncherChannel::Connect("/nonexistent/socket"), nullptr);
}

// The socket's own folder: nobody else may enter it, its name cannot be guessed, and it goes
// with the listener. The process's file mask is the same before and after.
TEST(LauncherListener, ListensInAFolderOfItsOwn) {
    namespace fs = std::filesystem;
    const mode_t mask = ::umask(022);
    std::string folder;
    {
        LauncherListener listener;
        std::string why;
        ASSERT_TRUE(listener.Listen(&why)) << why;
        EXPECT_TRUE(fs::is_socket(listener.path()));
        folder = fs::path(listener.path()).parent_path().string();
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        LauncherListener second;
        ASSERT_TRUE(second.Listen());
        EXPECT_NE(second.path(), listener.path());
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(::umask(mask), mode_t(022));
}

// Another user holds the name the launcher wanted: the listener never takes it over and says
// so; a free name gets a socket that only its user may connect to.
TEST(LauncherListener, NamedPathHeldByAnotherUserIsNotTakenOver) {
    namespace fs = std::filesystem;
    const fs::path shared = SocketPath("held");
    fs::remove_all(shared);
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit); // like /tmp
    const std::string held = (shared / "queue.sock").string();
    auto plant = [&] { return ::symlink("/nonexistent", held.c_str()) == 0; };
    ASSERT_TRUE(test::CanActAsOtherUser() ? test::AsOtherUser(plant) : plant());
    LauncherListener listener;
    std::string why;
    EXPECT_FALSE(listener.Listen(held, &why));
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_symlink(held));

    const std::string mine = (shared / "mine.sock").string();
    ASSERT_TRUE(listener.Listen(mine, &why)) << why;
    struct stat st {};
    ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::unique_ptr<LauncherChannel> accepted;
    std::thread t([&] { accepted = listener.Accept(5s); });
    auto solver = LauncherChannel::Connect(mine, &why);
    t.join();
    EXPECT_TRUE(solver && accepted) << why;
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2); // no folder left
    fs::remove_all(shared);
}

// A project deep in a long folder: its socket path is longer than a socket address holds.
TEST(LauncherChannel, SocketPathLongerThanAnAddressConnects) {
    namespace fs = std::filesystem;
    const fs::path top = SocketPath("deep");
    fs::path folder = top;
    for (int i = 0; i < 6; ++i) folder /= std::string(30, char('a' + i));
    fs::create_directories(folder);
    const std::string path = (folder / "launcher.sock").string();
    ASSERT_GT(path.size(), 200u);

    LauncherListener listener;
    std::string why;
    ASSERT_TRUE(listener.Listen(path, &why)) << why;
    EXPECT_TRUE(fs::is_socket(path));
    std::unique_ptr<LauncherChannel> launcher;
    std::thread t([&] { launcher = listener.Accept(5s); });
    auto solver = LauncherChannel::Connect(path, &why);
    t.join();
    ASSERT_TRUE(solver && launcher) << why;
    launcher->SetHandler([](const LauncherFrame& f) -> int64_t { return f.wParam + 1; });
    std::atomic<bool> answered{false};
    std::thread launcherSide([&] {
        for (int i = 0; i < 400 && !answered; ++i) {
            launcher->ServePending();
            std::this_thread::sleep_for(5ms);
        }
    });
    const auto reply = solver->SendMessage(1075, 41);
    answered = true;
    launcherSide.join();
    EXPECT_EQ(reply.value_or(-1), 42);

    // A last name that no address can hold is refused with a reason, not cut short.
    EXPECT_FALSE(LauncherListener().Listen((folder / std::string(120, 's')).string(), &why));
    EXPECT_NE(why.find("too long"), std::string::npos);
    EXPECT_EQ(LauncherChannel::Connect("/nonexistent/" + std::string(120, 'f') + "/x.sock"), nullptr);
    fs::remove_all(top);
}

} // namespace
} // namespace tn
