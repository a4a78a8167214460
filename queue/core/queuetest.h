// What the batch runner's core tests share: a queue document that records what the queue asks
// of it, a launcher end that records commands, set-up files that tnstream reads, and a log
// display that keeps the log's text.
#pragma once

#include "platform/base/process.h"
#include "platform/tnjoblog/joblog.h"
#include "queue/core/options.h"
#include "queue/core/tnqueue.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tn::queue::test {

namespace fs = std::filesystem;

class LogText : public CLogInterface {
public:
    LogText() { theLog.SetDisplay(this); }
    ~LogText() override { theLog.SetDisplay(nullptr); }
    void AppendText(const std::string& t) override { text += t; }
    std::string text;
};

class RecordingLink : public ISolverLink {
public:
    std::string HandleArgument() const override { return handle; }
    std::optional<int64_t> SendCommand(int64_t window, int64_t command) override {
        commands.emplace_back(window, command);
        return window ? std::optional<int64_t>(0) : std::nullopt;
    }
    std::string handle = "/tmp/tnqueue-test/launcher.sock";
    std::vector<std::pair<int64_t, int64_t>> commands;
};

class TestQueue : public CTnqueue {
public:
    TestQueue() { link = &recorder; }
    ~TestQueue() override {
        for (auto& t : tasks)
            if (t->processInfo.process) t->processInfo.process->kill();
        Clear();
    }
    void Refresh() override { ++refreshes; }
    void SetModified(bool m) override {
        if (m) AutoSave(true);
        modified = m;
    }
    void AutoSave(bool keep) override { autoSaves.push_back(keep); }
    void OnTaskAdded(CSolverProcess* t) override { added.push_back(t); }
    void SetSchedulerTimer(int ms) override {
        timerMs = ms;
        timerId = ms ? 1234 : 0;
    }
    void UpdateAllViews(void*, uint32_t, void*) override {}
    void FreezeViews(bool) override {}
    bool IsUnattended() const override { return true; }
    bool IsTimerRunning() const override { return timerId != 0; }

    // A task for `path` put straight into the queue (no set-up file is read).
    CSolverProcess* Put(const std::string& path, int cores = 4) {
        tasks.push_back(std::make_unique<CSolverProcess>(this, path));
        tasks.back()->coresRequested = cores;
        return tasks.back().get();
    }
    // A report as the task's own solver sends it on its own connection.
    int Report(CSolverProcess* t, int64_t kind, int64_t value, const SolverProgress* info = nullptr,
               int payloadLength = -1) {
        SolverReport r;
        r.kind = kind;
        r.value = value;
        r.pid = t->processInfo.pid;
        r.peerPid = t->processInfo.pid;
        r.connection = 100 + IndexOf(t);
        r.payload = reinterpret_cast<const uint8_t*>(info);
        r.payloadLength = info ? (payloadLength < 0 ? int32_t(sizeof *info) : payloadLength) : 0;
        return OnSolverCommand(r);
    }
    int Progress(CSolverProcess* t, int threads, float filling = 0) {
        SolverProgress p{};
        p.threads = threads;
        p.filling = filling;
        return Report(t, SOLCMD_INFO, 0, &p);
    }

    RecordingLink recorder;
    int refreshes = 0;
    bool modified = false;
    std::vector<bool> autoSaves;
    std::vector<CSolverProcess*> added;
    int timerMs = -1;
};

// Options and program facts back to the defaults a test starts from.
inline void ResetOptions(int processors = 8) {
    theOption() = COption{};
    theQueueGlobals() = QueueGlobals{};
    theQueueGlobals().processorCount = processors;
    theQueueGlobals().maxCoresPerTask = processors;
}

// A folder of the test's own, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               ("tnqueue_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// A golden set-up file of the pre-processor's tests copied into `folder` under `name`, with a
// small mesh beside it; `runLog` becomes its run log when given. Returns the set-up's path.
inline std::string MakeSetup(const fs::path& folder, const std::string& golden, const std::string& name,
                             const std::string& runLog = {}) {
    fs::create_directories(folder);
    std::ifstream in(std::string(TN_GOLDEN_DIR) + "/" + golden + ".prpx", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GT(bytes.size(), 264u) << golden;
    // The mesh name the set-up names, then this copy's own.
    std::string meshName = name + ".mshx";
    std::memset(bytes.data() + 8, 0, 256);
    std::memcpy(bytes.data() + 8, meshName.data(), meshName.size());
    const fs::path setup = folder / (name + ".prpx");
    std::ofstream(setup, std::ios::binary) << bytes;
    // A 3 x 3 x 3 mesh of mould cells around one cast cell.
    std::string m = "010003";
    auto i32 = [&](int32_t v) { m.append(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [&](float v) { m.append(reinterpret_cast<const char*>(&v), 4); };
    i32(0), i32(2), i32(1), i32(3), i32(3), i32(3);
    for (int a = 0; a < 9; ++a) f32(10.0f);
    std::string cells(27, '\2');
    cells[13] = '\1';
    m += cells;
    i32(2), i32(2);
    for (int e = 1; e <= 2; ++e) {
        i32(e), i32(e), i32(1);
        m.append(512, '\0');
        i32(0);
    }
    i32(0), f32(0), f32(0), f32(0);
    std::ofstream(folder / meshName, std::ios::binary) << m;
    if (!runLog.empty()) {
        fs::create_directories(folder / (name + "_Res"));
        std::ofstream(folder / (name + "_Res") / (name + ".inf")) << runLog;
    }
    return setup.string();
}

// A run log whose last line reports `filling` and `solid` percent at `time` s after 1h 2m 5s.
inline std::string RunLog(float time, float filling, float solid) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "     123    1.00000e-03    %.5e    12     345    %.3f       0       0     %.3f    1h   2m   5s   "
                  "0.000e+00\n",
                  time, filling, solid);
    return "   cycle     t_step            Time       iter(F)  all(F)   FR(%)   iter(H) all(H)   SF(%)    Cal.Time"
           "        Flowin\n" +
           std::string(line);
}

} // namespace tn::queue::test
