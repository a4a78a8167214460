#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(Process, ArgumentsArriveIntactWithoutAShell) {
    const std::vector<std::string> args = {
        "-c", "printf '%s|' \"$@\"", "sh", "two words", "it's \"quoted\"", "$HOME", "*", ""};
    const tn::RunResult r = tn::RunProcess("/bin/sh", args, 10s);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "two words|it's \"quoted\"|$HOME|*||");
}

TEST(Process, FeedsInputAndSeparatesOutputs) {
    const tn::RunResult r = tn::RunProcess("cat", {}, 10s, "line 1\nline 2\n"); // bare name: PATH
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.out, "line 1\nline 2\n");
    const tn::RunResult e = tn::RunProcess("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, 10s);
    EXPECT_EQ(e.out, "out\n");
    EXPECT_EQ(e.err, "err\n");
    EXPECT_EQ(e.exitCode, 3);
}

// Regression: reading stdout to its end before stderr blocks once the child fills the stderr pipe.
TEST(Process, LargeOutputOnBothStreamsDoesNotDeadlock) {
    const std::string input(1 << 20, 'x'); // more than any pipe buffer, also on the way in
    const tn::RunResult r = tn::RunProcess(
        "/bin/sh", {"-c", "tee /dev/stderr | wc -c; head -c 300000 /dev/zero >&2"}, 20s, input);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::to_string(input.size()) + "\n");
    EXPECT_EQ(r.err.size(), input.size() + 300000);
}

TEST(Process, TimeLimitKillsTheChild) {
    const auto t0 = std::chrono::steady_clock::now();
    const tn::RunResult r = tn::RunProcess("sleep", {"30"}, 300ms);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
}

TEST(Process, StartFailsClearlyForMissingProgram) {
    const tn::RunResult r = tn::RunProcess("/nonexistent/program", {}, 1s);
    EXPECT_FALSE(r.started);
    EXPECT_NE(r.error.find("/nonexistent/program"), std::string::npos) << r.error;
    tn::Process p;
    std::string error;
    EXPECT_FALSE(p.start("no-such-program-tarnovalis", {}, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(p.wait(0ms), tn::Process::WaitResult::Error);
}

TEST(Process, WaitKillAndSignalExitCode) {
    tn::Process p;
    ASSERT_TRUE(p.start("sleep", {"30"}));
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.wait(50ms), tn::Process::WaitResult::Timeout);
    EXPECT_TRUE(p.kill());
    EXPECT_FALSE(p.running());
    int code = 0;
    EXPECT_EQ(p.wait(0ms, &code), tn::Process::WaitResult::Exited);
    EXPECT_EQ(code, 128 + SIGKILL);
}

TEST(Process, PipesWorkDirAndEnvironment) {
    char tmpl[] = "/tmp/tn_proc_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    tn::ProcessOptions o;
    o.pipeStdin = o.pipeStdout = true;
    o.workDir = dir;
    o.extraEnv = {"TN_TEST_VALUE=a b", "HOME=/elsewhere", "NOT_AN_ENTRY"}; // the last is ignored
    tn::Process p;
    ASSERT_TRUE(p.start("/bin/sh", {"-c", "read x; echo \"$x|$(pwd)|$TN_TEST_VALUE|$HOME\""}, o));
    ASSERT_TRUE(p.writeStdin("hello\n", 6));
    p.closeStdin();
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(p.stdoutFd(), buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    int code = -1;
    EXPECT_EQ(p.wait(10s, &code), tn::Process::WaitResult::Exited);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "hello|" + fs::canonical(dir).string() + "|a b|/elsewhere\n");
    fs::remove_all(dir);

    std::string error;
    tn::Process q;
    EXPECT_FALSE(q.start("/bin/true", {}, o, &error)); // the folder is gone
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
}

TEST(Process, WritingToAChildThatQuitDoesNotKillUs) {
    tn::Process p;
    tn::ProcessOptions o;
    o.pipeStdin = true;
    ASSERT_TRUE(p.start("/bin/true", {}, o));
    ASSERT_EQ(p.wait(10s), tn::Process::WaitResult::Exited);
    const std::string data(1 << 16, 'x');
    EXPECT_FALSE(p.writeStdin(data.data(), data.size())); // EPIPE, not SIGPIPE
}

TEST(Process, DetachedChildRunsAndLeavesNoZombie) {
    char tmpl[] = "/tmp/tn_detach_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path marker = fs::path(tmpl) / "done";
    ASSERT_TRUE(tn::StartDetached("/bin/sh", {"-c", "echo $$ > \"$1\"", "sh", marker.string()}));
    std::string pidText;
    for (int i = 0; i < 500 && pidText.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        std::ifstream(marker) >> pidText;
    }
    ASSERT_FALSE(pidText.empty());
    // Once it has exited it is reaped: /proc no longer lists it (as a zombie or otherwise).
    const fs::path proc = "/proc/" + pidText;
    for (int i = 0; i < 500 && fs::exists(proc); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(fs::exists(proc));
    std::string error;
    EXPECT_FALSE(tn::StartDetached("/nonexistent/viewer", {}, &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(tmpl);
}

// A stand-in xdg-open on PATH records what it was given.
TEST(Process, OpenWithDesktopPassesOneArgumentToXdgOpen) {
    char tmpl[] = "/tmp/tn_xdg_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const fs::path log = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << log.string() << ".tmp\"\nmv \"" << log.string()
               << ".tmp\" \"" << log.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    const bool started = tn::OpenWithDesktop("-my report.pdf");
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    std::string got;
    for (int i = 0; i < 500 && !fs::exists(log); ++i)
        std::this_thread::sleep_for(10ms);
    std::getline(std::ifstream(log), got);
    EXPECT_EQ(got, "./-my report.pdf|"); // never taken for an option
    EXPECT_FALSE(tn::OpenWithDesktop(""));
    fs::remove_all(dir);
}

TEST(Process, ProgramDirIsTheTestFolder) {
    const fs::path dir = tn::ProgramDir();
    EXPECT_TRUE(fs::exists(dir / "tn_base_tests"));
}

} // namespace
