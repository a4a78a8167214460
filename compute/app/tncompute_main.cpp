#include "compute/app/tncompute_main.h"

#include "common/crash/crashhandler.h"
#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "platform/base/launcher.h"
#include "platform/base/launcherrecords.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/base/updater.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tn::compute {

int EndReportValue(const FrontEndResult& result) {
    if (result.dialogResult == 1) return 7;
    return result.error ? 9 : 8;
}

int TncomputeMain(int argc, char** argv, DialogFrontEnd dialog) {
    InstallCrashHandler();
    std::vector<std::string> args(argv + 1, argv + argc);
    CCommandLineInfoEx info = ParseSolverCommandLine(args);

    std::filesystem::path self = ProgramDir() / "tncompute";
    if (!info.ignoreUpdate && LaunchUpdater(self) == 1) return 0;

    std::unique_ptr<LauncherChannel> launcher;
    if (!info.fileName.empty() && !info.launcher.empty()) {
        std::string why;
        launcher = LauncherChannel::Connect(info.launcher, &why);
        if (!launcher) std::fprintf(stderr, "tncompute: launcher %s not reached: %s\n", info.launcher.c_str(), why.c_str());
        if (const char* limit = std::getenv("TARNOVALIS_LAUNCHER_TIMEOUT_MS"); launcher && limit && std::atoi(limit) > 0)
            launcher->SetReplyTimeout(std::chrono::milliseconds(std::atoi(limit)));
    }
    std::string project = ApplyCommandLine(info, launcher != nullptr);

    SettingsStore settings(SettingsStore::DefaultPath("tncompute"));
    settings.load();
    StoreMainPath(settings);

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool headless = !dialog || ((!display || !*display) && (!wayland || !*wayland));
    FrontEndResult result;
    if (headless) {
        StartupWords.interactive = 0; // nobody could answer a question
        result = RunHeadless(project, launcher.get());
    } else {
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
