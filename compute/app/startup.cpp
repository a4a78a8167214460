#include "compute/app/startup.h"

#include "compute/app/threads.h"
#include "platform/base/settings.h"

#include <system_error>

namespace tn::compute {

StartupWordsT StartupWords;

void ResetStartupWords() {
    StartupWords.launcher.clear();
    StartupWords.interactive = 1;
    StartupWords.commandLineProject = 0;
    StartupWords.restartSwitch = 1;
    StartupWords.saveOnStop = 0;
    for (int& s : StartupWords.saveSwitches) s = 0;
    StartupWords.threadCount = 0;
    StartupWords.threadNote.clear();
}

std::string ApplyCommandLine(const CCommandLineInfoEx& info, bool launcherLive) {
    if (info.fileName.empty()) return {};
    // Never more threads than the process may use: an oversubscribed team waits on itself.
    const ThreadChoice threads = ChooseThreadCount(info.coreGiven != 0, info.coreCount, AvailableCores());
    StartupWords.threadCount = threads.threads;
    StartupWords.threadNote = threads.note;
    StartupWords.commandLineProject = 1;
    // The switches hold for every run that nobody is asked about: a launcher's, and a run
    // without a display (which the program makes non-interactive after this). A plain run
    // starts from the beginning; only "-restart" resumes.
    StartupWords.restartSwitch = info.restart;
    StartupWords.saveOnStop = info.saveRestart;
    StartupWords.saveSwitches[0] = info.saveHistory;
    StartupWords.saveSwitches[1] = info.saveProgress;
    StartupWords.saveSwitches[2] = info.saveRestartFile;
    if (!info.launcher.empty() && launcherLive) {
        StartupWords.launcher = info.launcher;
        StartupWords.interactive = 0;
    } else {
        StartupWords.interactive = 1;
        StartupWords.launcher.clear();
    }
    return info.fileName;
}

std::string StoreMainPath(SettingsStore& settings) {
    std::error_code ec;
    std::string current = std::filesystem::current_path(ec).string();
    settings.setString("Paths", "MainPath", current);
    settings.save();
    std::string back;
    settings.getString("Paths", "MainPath", back);
    return back;
}

} // namespace tn::compute
