#include "compute/app/tncompute_main.h"

#include "common/crash/crashhandler.h"
#include "compute/app/headless.h"
#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "platform/base/fileio.h"
#include "platform/base/launcher.h"
#include "platform/base/launcherrecords.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/base/updater.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace tn::compute {

int EndReportValue(const FrontEndResult& result) {
    if (result.dialogResult == 1) return 7;
    return result.error ? 9 : 8;
}

namespace {

// One line into the run log (<folder>/<name>_Res/<name>.inf) of a run that ends before it
// starts; the result folder is made for it when missing. No link at the log is followed.
void LogBeforeRun(const std::string& projectFile, const std::string& line) {
    std::error_code ec;
    const std::filesystem::path project = std::filesystem::absolute(PathFromText(projectFile), ec);
    if (ec || project.stem().empty()) return;
    const std::string name = project.stem().string();
    const std::filesystem::path folder = project.parent_path() / (name + "_Res");
    if (std::filesystem::is_directory(project.parent_path(), ec)) MakeFolders(folder);
    if (std::FILE* f = OpenInPlace(folder / (name + ".inf"), "a")) {
        std::fprintf(f, "\n%s\n", line.c_str());
        std::fclose(f);
    }
}

} // namespace

int TncomputeMain(int argc, char** argv, DialogFrontEnd dialog) {
    InstallCrashHandler();
    std::vector<std::string> args(argv + 1, argv + argc);
    CCommandLineInfoEx info = ParseSolverCommandLine(args);

    std::filesystem::path self = ProgramDir() / "tncompute";
    std::string updaterRefused;
    if (!info.ignoreUpdate && LaunchUpdater(self, &updaterRefused) == 1) return 0;
    if (!updaterRefused.empty()) std::fprintf(stderr, "tncompute: %s\n", updaterRefused.c_str());

    std::unique_ptr<LauncherChannel> launcher;
    if (!info.fileName.empty() && !info.launcher.empty()) {
        std::string why;
        launcher = LauncherChannel::Connect(info.launcher, &why);
        if (!launcher) {
            // Without its launcher nobody could pause or stop the run, and whoever holds the
            // socket's name instead would go unnoticed: the run does not start.
            const std::string line = "tncompute: the launcher " + info.launcher + " cannot be reached (" +
                                     why + "); the run does not start without it.";
            std::fprintf(stderr, "%s\n", line.c_str());
            LogBeforeRun(info.fileName, "Error: " + line);
            return 1;
        }
        // A crash under the launcher must end the process for the launcher to see, not wait in
        // a box for a person who is not there.
        SetCrashUnattended(true);
        if (const char* limit = std::getenv("TARNOVALIS_LAUNCHER_TIMEOUT_MS"); limit && std::atoi(limit) > 0)
            launcher->SetReplyTimeout(std::chrono::milliseconds(std::atoi(limit)));
    }
    std::string project = ApplyCommandLine(info, launcher != nullptr);

    SettingsStore settings(SettingsStore::DefaultPath("tncompute"));
    settings.load();
    StoreMainPath(settings);

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool headless = !dialog || ((!display || !*display) && (!wayland || !*wayland));
    if (!headless && HomeFolder().empty()) {
        // The window keeps its settings in the home folder, never in a folder others share.
        std::fprintf(stderr,
                     "tncompute: the user has no home folder (HOME is not set and the user has no entry in "
                     "the user database); the window does not start.\n");
        return 1;
    }
    FrontEndResult result;
    if (headless) {
        StartupWords.interactive = 0; // nobody could answer a question
        result = RunHeadless(project, launcher.get());
    } else if (StopSignalled()) {
        // Stopped while the program started: no window, nothing of the project read or written.
        std::fprintf(stderr, "tncompute: %s: the run was stopped before its first step.\n", project.c_str());
        result = {2, 0};
    } else {
        // A launcher's run takes a stop signal as its Exit button, as without a display; a
        // person's window ends by it as any program does.
        if (StartupWords.interactive) DropStopSignals();
        result = dialog(argc, argv, project, launcher.get());
    }

    if (launcher && launcher->Live()) {
        // The dialog no longer exists: the report goes without a sender.
        std::string rec = PackNotifyRecord(SOLCMD_END, EndReportValue(result), nullptr);
        launcher->SendCopyData(0, kLauncherMessage, rec.data(), rec.size());
    }
    switch (EndReportValue(result)) {
    case 7: return 0;
    case 9: return 1;
    default: return 2;
    }
}

} // namespace tn::compute
