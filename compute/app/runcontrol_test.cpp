// The run control against the scripted run loop, driven by the front-end logic with a
// recording view in place of the widgets. Transitions are checked through the debugger lines.
#include "compute/app/scriptedrun.h"
#include "compute/app/startup.h"
#include "compute/app/zelqwin.h"
#include "compute/state/solverstate.h"
#include "platform/base/debuglog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <unistd.h>

namespace tn::compute {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Stands in for the dialog: it keeps the last value the core set for each control and answers
// questions from a script, so a test can inspect the result without widgets.
class RecordingView : public ZelqwinView {
public:
    void EnableItem(int id, bool enable) override { enabled[id] = enable; }
    // Before the core has touched a control, Start and Save count as disabled and the others as
    // enabled.
    bool ItemEnabled(int id) override {
        auto it = enabled.find(id);
        return it == enabled.end() ? id != IDC_START && id != IDC_SAVE : it->second;
    }
    void SetItemText(int id, const std::string& text) override { texts[id] = text; }
    std::string ItemText(int id) override { return texts.count(id) ? texts[id] : id == IDC_START ? "Start" : ""; }
    void SetBar(int id, int position, const std::string& text) override {
        bars[id] = position;
        texts[id] = text;
    }
    void ShowProject(const std::string& f, const std::string& ft, const std::string&, const std::string& n) override {
        folder = f;
        folderText = ft;
        name = n;
    }
    void SetCaption(const std::string& c) override { caption = c; }
    void FillCores(int, int) override {}
    int MessageBox(const std::string& text, unsigned type, int) override {
        messages.push_back(text);
        // With no scripted answer, the default button of the question is taken: type 0x4 gives 6
        // (Yes), 0x104 gives 7 (No), and a plain notice of type 0 gives 1.
        if (answers.empty()) return (type & 0xF) == 4 ? ((type & 0x100) ? 7 : 6) : 1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    // Returning false stands for a cancelled dialog and leaves the record as it came. On
    // acceptance the three choices are copied, but ok is not touched.
    bool RunSaveDialog(SaveOptionRecord& r) override {
        ++saveDialogs;
        if (!saveOk) return false;
        r.history = save.history;
        r.progress = save.progress;
        r.restart = save.restart;
        return true;
    }
    void EndDialog(int r) override { ended = r; }

    std::map<int, bool> enabled;
    std::map<int, std::string> texts;
    std::map<int, int> bars;
    std::deque<int> answers;
    std::vector<std::string> messages;
    std::string folder, folderText, name, caption;
    SaveOptionRecord save;
    bool saveOk = true;
    int saveDialogs = 0;
    int ended = -1;
};

// Holds a core wired to a recording view and a scratch project. The test thread plays the front
// end, so the solver thread advances past a Send only while a test is pumping.
class RunControl : public ::testing::Test {
protected:
    // Also called by a test that runs several cases, so it has to bring the shared words and the
    // directory back to the start from whatever state the previous case left.
    void SetUp() override {
        ResetRunControl();
        ResetStartupWords();
        StartupWords.restartSwitch = 0; // as the command line without "-restart" leaves it
        ResetSolverThreadForTest();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("tn_rc_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "demo_Res");
        std::ofstream(dir / "demo.prpx") << "set-up";
        ResultFolder.clear();
    }
    void TearDown() override {
        // A thread a failed test left behind stops without questions.
        StartupWords.interactive = 0;
        // The exit request is set before the resume, so a paused thread finds it on waking. Close
        // then releases a thread blocked in Send; without it the join could wait forever.
        InterruptRequest = TQ_EXIT;
        SolverPause.Resume();
        FrontEnd.Close();
        JoinSolverThread();
        // Leaves the scratch directory, in case it is the current one, before deleting it.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir);
    }
    // Serves the solver thread's messages until `done` holds; false after the time limit.
    template <class Pred> bool Pump(Pred done, std::chrono::milliseconds limit = 10s) {
        // The condition is tested before each Serve, so one that already holds handles no message.
        // Queued messages are handled on this thread, which is what lets a solver thread waiting
        // in Send go on.
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            FrontEnd.Serve([&](unsigned m, intptr_t w, intptr_t l) { return core.OnSolverMessage(m, w, l); });
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // A request is outstanding until CurrentAction is back at SA_NOTHING; tests wait for this
    // before they make the next one.
    bool Idle() { return CurrentAction.load() == SA_NOTHING; }
    std::string Log() {
        std::ifstream in(dir / "demo_Res" / "demo.inf");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // True when `lines` occur in the captured text in this order.
    static bool InOrder(const std::string& text, std::initializer_list<const char*> lines) {
        std::size_t at = 0;
        for (const char* l : lines) {
            at = text.find(l, at);
            if (at == std::string::npos) {
                ADD_FAILURE() << "missing in order: " << l << "\n--- captured:\n" << text;
                return false;
            }
            // The search goes on behind the match, so a line listed twice, such as SA_EXIT, must
            // also occur twice in the text.
            at += std::strlen(l);
        }
        return true;
    }

    fs::path dir;
    RecordingView view;
    CZelqwinCore core{view};
};

// Follows an uninterrupted run: the project opens, the thread pauses before step 1, Start resumes
// it, and it ends by itself. The thread's exit value is 7 here, against 8 after a requested stop
// and 9 after a fault.
TEST_F(RunControl, OpenedInTheDialogWaitsForStartThenRunsToTheEnd) {
    scripted::Install({});
    DebugCapture capture;
    core.OnInitDialog("");
    core.OpenProject((dir / "demo.prpx").string());
    EXPECT_FALSE(view.ItemEnabled(IDC_OPEN));
    EXPECT_FALSE(view.ItemEnabled(IDC_EXIT)); // the thread is reading
    // Both parts are needed: the run state shows that the thread has paused, and the idle action
    // that the front end has handled the acknowledgement and updated its buttons.
    ASSERT_TRUE(Pump([&] { return RunState.load() == RUNMODE_PAUSE && Idle(); }));
    EXPECT_TRUE(view.ItemEnabled(IDC_START));
    EXPECT_FALSE(view.ItemEnabled(IDC_SAVE));
    EXPECT_EQ(view.ItemText(IDC_START), "Start");
    EXPECT_EQ(view.texts[IDC_END_COND], "Filling rate = 100 %");
    EXPECT_EQ(scripted::Step.load(), 0);
    core.OnSelchangeCpuCore(3); // chosen while waiting: the resume logs it
    core.OnStart();
    // Also stops on the first message, so an unexpected error box fails the comparison below at
    // once and not after the time limit.
    ASSERT_TRUE(Pump([&] { return view.ended != -1 || !view.messages.empty(); }));
    EXPECT_EQ(view.messages, std::vector<std::string>{"The Simulation is completed."});
    EXPECT_EQ(core.completed, 1);
    EXPECT_NE(Log().find("\n// Number of threads: 3\n\n"), std::string::npos);
    core.OnExit();
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(JoinSolverThread(), 7);
    InOrder(capture.text(),
            {"SA_INIT\n",
             "WM_INIT_PRJ : ZELQ_GetRunMode()(RUNMODE_RUN), ZELQ_GetInterrupt()(TQ_INIT), CURR_ACTION(SA_INIT)\n",
             "SA_RESUME\n",
             "WM_RECEIVE_ACTIVE : ZELQ_GetRunMode()(RUNMODE_RUN), ZELQ_GetInterrupt()(NO_INTERRUPT), "
             "CURR_ACTION(SA_RESUME)\n",
             "clear_memory : step 13, end of clear_memory\n",
             "WM_END_PRJ, ZELQ_GetRunMode()(RUNMODE_RUN), ZELQ_GetInterrupt()(NO_INTERRUPT), CURR_ACTION(SA_NOTHING)\n",
             "OnExit() - ZELQ_GetRunMode()(RUNMODE_NONE)", "EndDialog( IDOK )\n"});
    EXPECT_EQ(MemoryCounter.bytes.load(), 0);
}

// Checks that requests made during a pause are served without letting the run move: the step
// number noted at the pause must still hold after the save, the declined stop and the confirmed
// stop.
TEST_F(RunControl, PauseSaveWhilePausedDeclinedStopThenConfirmedStop) {
    // The script has far more steps than the test will see, so the run cannot end by itself before
    // the stop is asked for.
    scripted::Install({.steps = 100000, .stepMs = 1});
    StartupWords.commandLineProject = 1; // runs at once
    DebugCapture capture;
    core.OnInitDialog((dir / "demo.prpx").string());
    ASSERT_TRUE(Pump([&] { return Idle() && scripted::Step.load() > 2; }));
    EXPECT_EQ(view.ItemText(IDC_START), "Pause");
    EXPECT_EQ(StartupWords.commandLineProject.load(), 0);

    view.answers = {6}; // "Do you want to pause tncompute?" Yes
    core.OnStart();
    ASSERT_TRUE(Pump([&] { return Idle() && RunState.load() == RUNMODE_PAUSE; }));
    // Read only after the pause is confirmed; earlier the thread could still complete a step.
    int stepAtPause = scripted::Step.load();
    EXPECT_EQ(view.ItemText(IDC_START), "Continue");

    // Selects the history result alone, so one history write and no progress write are expected.
    view.save = {1, 0, 0, 0};
    core.OnSave();
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    EXPECT_EQ(scripted::HistoryWrites.load(), 1);
    EXPECT_EQ(scripted::ProgressWrites.load(), 0);
    EXPECT_EQ(view.messages.back(), "History Resultfile is successfully saved.");
    // Suspended again: no step runs until the stop below (checked once the thread has ended).
    EXPECT_EQ(RunState.load(), RUNMODE_PAUSE);
    EXPECT_EQ(scripted::Step.load(), stepAtPause);

    view.answers = {7}; // stop? No
    core.OnExit();
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    EXPECT_EQ(view.messages.back(), "Do you really want to stop tncompute ?");
    EXPECT_EQ(RunState.load(), RUNMODE_PAUSE);
    EXPECT_EQ(scripted::Step.load(), stepAtPause);

    // The answers are taken in the order of the questions; a single 6 would leave the second
    // question to the view's default.
    view.answers = {6, 6}; // stop? Yes; save the restart file? Yes
    core.OnExit();
    ASSERT_TRUE(Pump([&] { return view.ended != -1; }));
    EXPECT_EQ(view.ended, 2);
    EXPECT_EQ(scripted::RestartWrites.load(), 1);
    EXPECT_EQ(view.messages.back(), "The Restart file(*.mid) is successfully saved.");
    EXPECT_EQ(JoinSolverThread(), 8);
    // Paused from the pause to the stop: through the save and the declined stop no step ran.
    EXPECT_EQ(scripted::Step.load(), stepAtPause);
    EXPECT_GE(scripted::ClosedFiles.load(), 1);
    InOrder(capture.text(),
            {"SA_PAUSE\n", "WM_RECEIVE_ACTIVE : ZELQ_GetRunMode()(RUNMODE_RUN), ZELQ_GetInterrupt()(NO_INTERRUPT), CURR_ACTION(SA_PAUSE)\n",
             "SA_SAVE\n", "WM_RECEIVE_ACTIVE : ZELQ_GetRunMode()(RUNMODE_PAUSE), ZELQ_GetInterrupt()(NO_INTERRUPT), CURR_ACTION(SA_SAVE)\n",
             "SA_EXIT\n", "WM_RECEIVE_ACTIVE : ZELQ_GetRunMode()(RUNMODE_PAUSE), ZELQ_GetInterrupt()(NO_INTERRUPT), CURR_ACTION(SA_EXIT)\n",
             "SA_EXIT\n", "WM_CLOSE : ZELQ_GetRunMode()(RUNMODE_PAUSE), ZELQ_GetInterrupt()(TQ_EXIT), CURR_ACTION(SA_EXIT)\n"});
}

// A save request has to be acknowledged even when it produces nothing, otherwise CurrentAction
// would stay at SA_SAVE and the front end would accept nothing further.
TEST_F(RunControl, SaveChoicesCancelledOrEmptyWriteNothingButAreAcknowledged) {
    scripted::Install({.steps = 100000, .stepMs = 1});
    StartupWords.commandLineProject = 1;
    core.OnInitDialog((dir / "demo.prpx").string());
    ASSERT_TRUE(Pump([&] { return Idle() && scripted::Step.load() > 1; }));
    // First the dialog is cancelled, then it is accepted with no result chosen; both paths must
    // leave the three write counters at 0.
    view.saveOk = false;
    core.RequestSave();
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    view.saveOk = true;
    view.save = {0, 0, 0, 0};
    core.RequestSave();
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    EXPECT_EQ(view.saveDialogs, 2);
    EXPECT_EQ(scripted::HistoryWrites + scripted::ProgressWrites + scripted::RestartWrites, 0);
    EXPECT_TRUE(view.messages.empty());
    // The thread acknowledges before it leaves the save state, so the run goes on a moment later.
    EXPECT_TRUE(Pump([&] { return RunState.load() == RUNMODE_RUN; }, 2s));
    // A progress result saved on request refreshes the restart file at the next look.
    view.save = {0, 1, 0, 0};
    core.RequestSave();
    // Waits for the restart write too, since it comes after the acknowledgement and Idle alone
    // could hold too early.
    ASSERT_TRUE(Pump([&] { return Idle() && scripted::RestartWrites.load() == 1; }));
    EXPECT_EQ(scripted::ProgressWrites.load(), 1);
    // From here on the stop is carried out without questions, so no answers need to be scripted.
    StartupWords.interactive = 0;
    core.RequestStop();
    ASSERT_TRUE(Pump([&] { return view.ended != -1; }));
    EXPECT_EQ(JoinSolverThread(), 8);
}

// The slow input gives the stop request time to arrive before step 1. Although saveOnStop is set,
// no restart file may appear, as no step has been computed.
TEST_F(RunControl, NonInteractiveStopBeforeTheFirstStepWritesNoRestartFile) {
    scripted::Install({.steps = 100, .inputMs = 200});
    StartupWords.interactive = 0;
    StartupWords.saveOnStop = 1;
    StartupWords.commandLineProject = 1;
    core.OnInitDialog((dir / "demo.prpx").string());
    core.RequestStop(); // while the input is read
    ASSERT_TRUE(Pump([&] { return view.ended != -1; }));
    EXPECT_EQ(view.ended, 2);
    EXPECT_EQ(JoinSolverThread(), 8);
    EXPECT_EQ(scripted::RestartWrites.load(), 0);
    EXPECT_EQ(scripted::Step.load(), 0);
    EXPECT_TRUE(view.messages.empty());
}

// Runs two faults through the same path: a failing input and an exhausted memory. Each must set
// the core's error word, end the dialog with 2, reach the run log and give back all counted
// memory.
TEST_F(RunControl, RunEndingFaultsReachTheFrontEndAsErrors) {
    struct Case {
        scripted::Script script;
        const char* logged;
    } cases[] = {{{.failInput = true}, "Error: [RUN_MODE] section missing in the set-up file\n"},
                 {{.outOfMemory = true}, "Error: out of memory\n"}};
    for (const Case& c : cases) {
        // The first case has already used the thread, the words and the log, so each case starts
        // from a fresh set-up.
        SetUp();
        scripted::Install(c.script);
        StartupWords.interactive = 0;
        StartupWords.commandLineProject = 1;
        RecordingView v;
        CZelqwinCore k(v);
        k.OnInitDialog((dir / "demo.prpx").string());
        ASSERT_TRUE(Pump([&] {
            // The messages must reach k, because the predicate waits for k's own view to end.
            FrontEnd.Serve([&](unsigned m, intptr_t w, intptr_t l) { return k.OnSolverMessage(m, w, l); });
            return v.ended != -1;
        }));
        EXPECT_EQ(v.ended, 2);
        EXPECT_EQ(k.error, 1);
        EXPECT_EQ(JoinSolverThread(), 9);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_EQ(MemoryCounter.bytes.load(), 0);
        // Puts the allocation limit back to 0, so it does not carry over into the next case or a
        // later test.
        SetStateAllocLimit(0);
    }
}

// Covers rejection before any thread exists. A non-interactive run has to end with 2, as nobody
// could choose another file, while an interactive one keeps its dialog open with ended still at
// -1.
TEST_F(RunControl, WrongExtensionOrMissingFileEndsANonInteractiveRun) {
    std::ofstream(dir / "demo.txt") << "x";
    StartupWords.interactive = 0;
    core.OnInitDialog((dir / "demo.txt").string());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "Invalid file format.\n" + (dir / "demo.txt").string() +
                                    ": the solver reads a set-up file (.prpx or .prp), which tnsetup saves beside "
                                    "the project.");
    EXPECT_EQ(view.ended, 2);
    EXPECT_EQ(core.error, 1);
    EXPECT_FALSE(SolverThreadStarted());

    RecordingView v;
    CZelqwinCore k(v);
    k.OpenProject((dir / "missing.prpx").string());
    EXPECT_EQ(v.ended, 2);
    // Interactive: the dialog stays and nothing starts.
    StartupWords.interactive = 1;
    RecordingView w;
    CZelqwinCore m(w);
    m.OpenProject((dir / "missing.prpx").string());
    EXPECT_EQ(w.ended, -1);
    EXPECT_FALSE(SolverThreadStarted());
}

// The same restart file is present in both halves; only the second also has demo.inf. The question
// must therefore appear only in the second half, where Yes sets RestartRun and labels the button
// Continue.
TEST_F(RunControl, RestartQuestionNeedsBothTheRestartFileAndTheRunLog) {
    scripted::Install({.steps = 1});
    std::ofstream(dir / "demo_Res" / "demo.mid") << "010017";
    view.answers = {6};
    // OnInitDialog is not called here, so the link is opened by hand; on a closed link the
    // thread's Send would return 0 without reaching the core.
    FrontEnd.Open();
    core.OpenProject((dir / "demo.prpx").string());
    EXPECT_EQ(view.messages.size(), 0u); // no run log: not offered
    EXPECT_EQ(RestartRun, 0);
    // Drops the unused Yes, which would otherwise answer some later message.
    view.answers.clear();
    ASSERT_TRUE(Pump([&] { return Idle() && RunState.load() == RUNMODE_PAUSE; }));
    core.OnStart();
    ASSERT_TRUE(Pump([&] { return !view.messages.empty(); }));
    JoinSolverThread();

    // The first thread has been joined, so the thread record and the run words can be reset for a
    // second run in the same process.
    ResetSolverThreadForTest();
    ResetRunControl();
    scripted::Install({.steps = 1});
    std::ofstream(dir / "demo_Res" / "demo.mid") << "010017";
    std::ofstream(dir / "demo_Res" / "demo.inf") << "log";
    RecordingView v;
    CZelqwinCore k(v);
    v.answers = {6};
    FrontEnd.Open();
    k.OpenProject((dir / "demo.prpx").string());
    ASSERT_EQ(v.messages.size(), 1u);
    EXPECT_EQ(v.messages[0], "The Restart file[demo.mid] is found.\nDo you want to restart the simulation ?");
    EXPECT_EQ(RestartRun, 1);
    EXPECT_EQ(v.ItemText(IDC_START), "Continue");
    // Delivers messages to k, the core of this second half, and not to the fixture's core.
    auto serve = [&] {
        FrontEnd.Serve([&](unsigned m, intptr_t w, intptr_t l) { return k.OnSolverMessage(m, w, l); });
    };
    // The restart reader's first look waits for Start as a fresh run does.
    ASSERT_TRUE(Pump([&] { serve(); return Idle() && RunState.load() == RUNMODE_PAUSE; }));
    k.OnStart();
    ASSERT_TRUE(Pump([&] { serve(); return v.messages.size() == 2; }));
    EXPECT_EQ(JoinSolverThread(), 7);
}

// Sends 300 requests in changing order and waits for each to be acknowledged, to catch a wake-up
// lost between the acknowledgement and the pause.
TEST_F(RunControl, StressOfPauseResumeSaveAndStop) {
    scripted::Install({.steps = 1000000});
    StartupWords.interactive = 0;
    StartupWords.commandLineProject = 1;
    StartupWords.saveSwitches[0] = 1;
    core.OnInitDialog((dir / "demo.prpx").string());
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    // The fixed seed repeats the same draws in each run; the actions still depend on the run state
    // met at that moment.
    std::mt19937 random(12345);
    for (int i = 0; i < 300; ++i) {
        int state = RunState.load();
        // One draw in three toggles pause and resume, one saves, and one resumes a paused run or
        // does nothing. Saves thus fall on running and on paused states.
        switch (random() % 3) {
        case 0: state == RUNMODE_PAUSE ? core.RequestResume() : core.RequestPause(); break;
        case 1: core.RequestSave(); break;
        default: if (state == RUNMODE_PAUSE) core.RequestResume(); break;
        }
        // Every request is acknowledged: a lost resume would hang here.
        ASSERT_TRUE(Pump([&] { return Idle(); }, 10s))
            << "request " << i << " state " << RunStateName(RunState.load()) << " interrupt "
            << InterruptName(InterruptRequest.load()) << " action " << ActionName(CurrentAction.load());
        // A gap of 0 to 299 microseconds shifts the next request against the solver thread's
        // progress, so it meets the thread at different points.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
    }
    core.RequestStop();
    ASSERT_TRUE(Pump([&] { return view.ended != -1; }));
    EXPECT_EQ(JoinSolverThread(), 8);
    EXPECT_GT(scripted::HistoryWrites.load(), 0);
}

} // namespace
} // namespace tn::compute
