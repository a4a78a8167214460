// The launcher end over real sockets: a peer thread of this process stands for a solver (its
// process id is ours, so the peer check decides whether it counts as one this queue started).
#include "queue/core/queuetest.h"

#include "platform/base/launcher.h"
#include "queue/core/launcherhub.h"

#include <atomic>
#include <thread>

namespace tn::queue::test {
namespace {

using namespace std::chrono_literals;

struct Hub : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(hub.Listen(&why)) << why;
        hub.SetPeerCheck([this](pid_t pid) { return accept && pid == ::getpid(); });
        hub.SetReportHandler([this](const SolverReport& r) {
            reports.push_back(r);
            payloads.emplace_back(r.payload, r.payload + r.payloadLength);
            return 0;
        });
    }
    // Serves the hub until `done` holds or 5 s pass.
    template <class Done> void PumpUntil(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) hub.Pump(10ms);
    }
    CLauncherHub hub;
    std::string why;
    bool accept = true;
    std::vector<SolverReport> reports;
    std::vector<std::vector<uint8_t>> payloads;
};

TEST_F(Hub, ReportsCarryTheirConnectionAndPeerAndOddRecordsGoNoFurther) {
    EXPECT_EQ(std::filesystem::status(hub.HandleArgument()).type(), std::filesystem::file_type::socket);
    std::atomic<int> sent{0};
    std::vector<std::optional<int64_t>> replies(4);
    std::thread solver([&] {
        auto c = LauncherChannel::Connect(hub.HandleArgument());
        ASSERT_TRUE(c);
        SolverProgress p{};
        p.threads = 3;
        const std::string info = PackNotifyRecord(SOLCMD_INFO, 0, &p);
        replies[0] = c->SendCopyData(77, kLauncherMessage, info.data(), info.size());
        replies[1] = c->SendCopyData(77, kLauncherMessage, info.data(), 23); // no record at all
        replies[2] = c->SendMessage(kLauncherMessage, SOLCMD_END);           // no process id
        replies[3] = c->SendCopyData(77, 1076, info.data(), info.size());   // not ours
        sent = 1;
    });
    PumpUntil([&] { return sent.load() == 1; });
    solver.join();
    for (const auto& r : replies) EXPECT_EQ(r, std::optional<int64_t>(0));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, SOLCMD_INFO);
    EXPECT_EQ(reports[0].pid, ::getpid());
    EXPECT_EQ(reports[0].peerPid, ::getpid());
    EXPECT_EQ(reports[0].senderWindow, 77);
    EXPECT_GT(reports[0].connection, 0);
    ASSERT_EQ(payloads[0].size(), 80u);
    EXPECT_EQ(payloads[0][76], 3);
    EXPECT_EQ(reports[1].kind, SOLCMD_END);
    EXPECT_EQ(reports[1].pid, 0) << "a plain message names no process";
}

TEST_F(Hub, AConnectionFromAProcessThisQueueDidNotStartIsClosed) {
    accept = false;
    std::atomic<bool> done{false};
    std::optional<int64_t> reply = 5;
    std::thread peer([&] {
        auto c = LauncherChannel::Connect(hub.HandleArgument());
        ASSERT_TRUE(c);
        c->SetReplyTimeout(2000ms);
        const std::string rec = PackNotifyRecord(SOLCMD_END, 7, nullptr);
        reply = c->SendCopyData(0, kLauncherMessage, rec.data(), rec.size());
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    peer.join();
    EXPECT_FALSE(reply.has_value());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(hub.Connections().empty());
}

// Commands go on the named connection only; the solver's announcement sent before its reply is
// served first; a solver that does not answer is dropped.
TEST_F(Hub, CommandsGoOnTheirConnectionAndASilentPeerIsDropped) {
    std::atomic<int> stage{0};
    std::thread solver([&] {
        auto c = LauncherChannel::Connect(hub.HandleArgument());
        ASSERT_TRUE(c);
        c->SetHandler([&](const LauncherFrame& f) -> int64_t {
            NotifyRecord rec;
            EXPECT_TRUE(ReadNotifyRecord(f.data.data(), f.data.size(), rec));
            EXPECT_EQ(rec.pid, ::getpid());
            const std::string ack = PackNotifyRecord(SOLCMD_ACTION_START, 12, nullptr);
            c->SendCopyData(0, kLauncherMessage, ack.data(), ack.size());
            return rec.kind + 1000;
        });
        stage = 1;
        while (stage.load() == 1) {
            if (!c->ServePending()) return;
            std::this_thread::sleep_for(1ms);
        }
        // Stage 2: stops answering (reads nothing) until the hub gives up.
        while (stage.load() == 2) std::this_thread::sleep_for(5ms);
    });
    PumpUntil([&] { return stage.load() == 1 && !hub.Connections().empty(); });
    ASSERT_EQ(hub.Connections().size(), 1u);
    const int64_t window = hub.Connections()[0].id;
    EXPECT_EQ(hub.SendCommand(window, SOLCMD_PAUSE), std::optional<int64_t>(1052));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, SOLCMD_ACTION_START);
    EXPECT_EQ(SendSolverCommand(&hub, window + 1, SOLCMD_STOP), -1) << "no such connection";
    stage = 2;
    std::this_thread::sleep_for(20ms);
    hub.SetReplyTimeout(300ms);
    EXPECT_EQ(SendSolverCommand(&hub, window, SOLCMD_STOP), -1);
    hub.Pump(0ms);
    EXPECT_TRUE(hub.Connections().empty());
    stage = 3;
    solver.join();
}

} // namespace
} // namespace tn::queue::test
