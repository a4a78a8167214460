#include "platform/ui/commandline.h"

#include <gtest/gtest.h>

using namespace tn::ui;

namespace {

const CommandLineSwitch kSolverSwitches[] = {
    {"file", true}, {"handle", true}, {"core", true}, {"restart", false}};

struct Case {
    std::vector<std::string> args;
    bool ignoreUpdate, autostart;
    std::string file;
    std::map<std::string, std::string> switches;
};

TEST(CommandLine, SwitchesAreCaseBlindUnknownOnesDroppedFileKept) {
    const Case cases[] = {
        {{}, false, false, "", {}},
        {{"-IGNORE_UPDATE", "-AutoStart"}, true, true, "", {}},
        {{"-verbose", "model.gscx"}, false, false, "model.gscx", {}},
        // '/' starts a path, not a switch; backslashes become '/'.
        {{"/home/u/a.prpx"}, false, false, "/home/u/a.prpx", {}},
        {{"C:\\work\\a.gsc", "second.gsc"}, false, false, "C:/work/a.gsc", {}},
        {{"-File", "x.prpx", "-handle", "/tmp/sock", "-core", "4", "-Restart"},
         false,
         false,
         "",
         {{"file", "x.prpx"}, {"handle", "/tmp/sock"}, {"core", "4"}, {"restart", ""}}},
        // A value switch at the end has an empty value; "-" alone is not a switch.
        {{"-core"}, false, false, "", {{"core", ""}}},
        {{"-"}, false, false, "-", {}},
    };
    for (const Case& c : cases) {
        CommandLineInfo info = ParseCommandLine(c.args, kSolverSwitches);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        EXPECT_EQ(info.ignoreUpdate, c.ignoreUpdate);
        EXPECT_EQ(info.autostart, c.autostart);
        EXPECT_EQ(info.fileName, c.file);
        EXPECT_EQ(info.switches, c.switches);
    }
}

TEST(CommandLine, ProgramWithoutOwnSwitchesDropsThem) {
    CommandLineInfo info = ParseCommandLine({"-file", "x.prpx", "-autostart"});
    EXPECT_FALSE(info.Has("file"));
    EXPECT_EQ(info.fileName, "x.prpx"); // the value word is then an ordinary file word
    EXPECT_TRUE(info.autostart);
}

} // namespace

#include "platform/ui/application.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

class StartFails : public Application {
public:
    using Application::Application;
    int initCalls = 0;

protected:
    bool InitInstance() override {
        ++initCalls;
        // The solver started by the batch runner has nobody to answer its boxes.
        SetInteractive(!CommandLine().Has("handle"));
        return AfxMessageBox("Set-up file missing", MB_OKCANCEL, IDCANCEL) == IDOK;
    }
};

TEST(Application, ParsesItsCommandLineAndRunsWithoutAUser) {
    static char a0[] = "tnsolver", a1[] = "-FILE", a2[] = "run.prpx", a3[] = "-handle", a4[] = "/tmp/s",
                a5[] = "-x";
    static char* argv[] = {a0, a1, a2, a3, a4, a5, nullptr};
    int argc = 6;
    StartFails app(argc, argv, "tnsolver", kSolverSwitches);
    EXPECT_EQ(Application::Instance(), &app);
    EXPECT_EQ(app.CommandLine().Value("file"), "run.prpx");
    EXPECT_TRUE(app.CommandLine().fileName.empty());
    EXPECT_EQ(app.Run(), 1); // the unattended answer (Cancel) ended the start-up
    EXPECT_EQ(app.initCalls, 1);
    EXPECT_FALSE(app.Interactive());
}

class SignalledWhileStarting : public Application {
public:
    using Application::Application;
    QWidget* window = nullptr;
    int exitResult = -1;

protected:
    bool InitInstance() override {
        window = new QWidget;
        window->show();
        // Should the main loop run after all, it ends with 99 instead of hanging the test.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        ::raise(SIGTERM);
        // A progress dialog's event loop during start-up takes the signal.
        for (int i = 0; i < 200 && window->isVisible(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        window->show(); // start-up goes on and shows its window
        return true;
    }
    int ExitInstance(int loopResult) override {
        exitResult = loopResult;
        return loopResult;
    }
};

TEST(Application, ATerminationSignalDuringStartUpEndsTheProgramOnceStarted) {
    static char a0[] = "tnview";
    static char* argv[] = {a0, nullptr};
    int argc = 1;
    SignalledWhileStarting app(argc, argv, "tnview", {});
    app.EndOnTerminationSignals();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.exitResult, 0) << "99: the main loop ran and had to be ended";
    EXPECT_FALSE(app.window->isVisible()) << "closed as the user would close it";
    delete app.window;
}

} // namespace
