#include "kelvra/core/conproc.h"

#include "platform/base/process.h"
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <sys/wait.h>

using kelvra::CConProc;
using namespace std::chrono_literals;

namespace {

struct Owner : kelvra::IConProcOwner {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> pieces;
    std::vector<int> exits;

    void OnOutput(const std::string& text) override {
        std::lock_guard<std::mutex> hold(m);
        pieces.push_back(text);
    }
    void OnExit(int code) override {
        std::lock_guard<std::mutex> hold(m);
        exits.push_back(code);
        cv.notify_all();
    }
    bool waitExit(std::chrono::seconds limit = 30s) {
        std::unique_lock<std::mutex> hold(m);
        return cv.wait_for(hold, limit, [&] { return !exits.empty(); });
    }
    std::string text() {
        std::lock_guard<std::mutex> hold(m);
        std::string all;
        for (const std::string& p : pieces)
            all += p;
        return all;
    }
};

bool start(CConProc& run, Owner& owner, const std::string& script) {
    return run.Create(&owner, "/bin/sh", {"-c", script}) == 1 && run.Start() == 1;
}

std::string stat(pid_t pid) {
    const auto r = tn::RunProcess("ps", {"-o", "stat=", "-p", std::to_string(pid)}, 10s);
    return r.out;
}

// Waits until the child's state letter is `letter` (ps reports what the kernel has done).
bool waitStat(pid_t pid, char letter) {
    for (int i = 0; i < 200; ++i) {
        if (stat(pid).find(letter) != std::string::npos) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

} // namespace

TEST(ConProc, OutputThenTheExitLine) {
    const struct {
        const char* what;
        const char* script;
        std::string expected;
        int code;
        int state;
    } cases[] = {
        {"nothing", "exit 0", "Exit Code: 0\n", 0, CConProc::Succeeded},
        {"both streams on one pipe", "echo out; echo err >&2; exit 7", "out\nerr\nExit Code: 7\n", 7,
         CConProc::Failed},
        // Every descriptor but 0, 1 and 2 is closed in the child (3 is the listing's own),
        // even one this process inherited; its input is at end of file.
        {"no inherited descriptor", "cd /proc/$$/fd && echo *; cat; echo done", "0 1 2 3\ndone\nExit Code: 0\n", 0,
         CConProc::Succeeded},
    };
    for (const auto& c : cases) {
        Owner owner;
        pid_t pid;
        {
            CConProc run;
            EXPECT_EQ(run.GetState(), CConProc::NotStarted);
            ASSERT_TRUE(start(run, owner, c.script)) << c.what;
            pid = run.ProcessId();
            ASSERT_TRUE(owner.waitExit()) << c.what;
            EXPECT_EQ(owner.text(), c.expected) << c.what;
            EXPECT_EQ(owner.exits, std::vector<int>{c.code}) << c.what;
            EXPECT_EQ(run.GetState(), c.state) << c.what;
            EXPECT_FALSE(run.IsActive());
            EXPECT_EQ(run.Start(), 0); // one run per runner
        }
        // Reaped: no zombie is left.
        errno = 0;
        EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1) << c.what;
        EXPECT_EQ(errno, ECHILD) << c.what;
    }
}

TEST(ConProc, LongOutputArrivesInPiecesInOrder) {
    Owner owner;
    CConProc run;
    ASSERT_TRUE(start(run, owner, "seq 1 20000"));
    ASSERT_TRUE(owner.waitExit());
    std::string expected;
    for (int i = 1; i <= 20000; ++i)
        expected += std::to_string(i) + "\n";
    EXPECT_EQ(owner.text(), expected + "Exit Code: 0\n");
    EXPECT_GT(owner.pieces.size(), 2u);
    for (const std::string& p : owner.pieces)
        EXPECT_LE(p.size(), CConProc::kReadSize);
}

TEST(ConProc, Utf8CharacterSplitAcrossReads) {
    Owner owner;
    CConProc run;
    // The first two bytes of a three-byte character, a pause, then its last byte.
    ASSERT_TRUE(start(run, owner, "printf 'a\\354\\227'; sleep 0.3; printf '\\264b\\n'"));
    ASSERT_TRUE(owner.waitExit());
    EXPECT_EQ(owner.text(), "a\xec\x97\xb4" "b\nExit Code: 0\n");
    for (const std::string& p : owner.pieces)
        EXPECT_TRUE(tn::IsValidUtf8(p)) << p;
}

TEST(ConProc, PauseResumeAndTerminate) {
    Owner owner;
    CConProc run;
    ASSERT_TRUE(start(run, owner, "echo started; while :; do sleep 0.05; done"));
    const pid_t pid = run.ProcessId();
    EXPECT_EQ(run.GetState(), CConProc::Running);
    EXPECT_EQ(run.Resume(), 0);
    ASSERT_EQ(run.Suspend(), 1);
    EXPECT_EQ(run.GetState(), CConProc::Suspended);
    EXPECT_TRUE(waitStat(pid, 'T')) << stat(pid);
    ASSERT_EQ(run.Resume(), 1);
    EXPECT_EQ(run.GetState(), CConProc::Running);
    EXPECT_TRUE(waitStat(pid, 'S')) << stat(pid);
    ASSERT_EQ(run.Suspend(), 1);
    ASSERT_EQ(run.Terminate(), 1); // a stopped child too
    ASSERT_TRUE(owner.waitExit());
    EXPECT_EQ(owner.exits, std::vector<int>{CConProc::kTerminatedExitCode});
    EXPECT_NE(owner.text().find("Exit Code: 3\n"), std::string::npos);
    EXPECT_EQ(run.GetState(), CConProc::Failed);
    EXPECT_EQ(run.Terminate(), 0);
    EXPECT_EQ(run.Suspend(), 0);
}

TEST(ConProc, MissingProgramAndADestroyedRunner) {
    {
        Owner owner;
        CConProc run;
        ASSERT_EQ(run.Create(&owner, "/nonexistent/kelvra", {"x"}), 1);
        EXPECT_EQ(run.Start(), 0);
        EXPECT_NE(owner.text().find("ERROR: API    = CreateProcess.\n"), std::string::npos) << owner.text();
        EXPECT_TRUE(owner.exits.empty());
        EXPECT_EQ(run.GetState(), CConProc::NotStarted);
        EXPECT_EQ(CConProc().Create(nullptr, "/bin/sh", {}), 0);
    }
    // A runner destroyed while its child runs kills and reaps it.
    Owner owner;
    pid_t pid;
    {
        CConProc run;
        ASSERT_TRUE(start(run, owner, "sleep 30"));
        pid = run.ProcessId();
    }
    EXPECT_EQ(owner.exits, std::vector<int>{CConProc::kTerminatedExitCode});
    errno = 0;
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
