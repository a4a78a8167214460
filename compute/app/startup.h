// Start-up of the solver: the process-wide start-up words and the main path in the settings
// store (the updater hand-over is platform/base/updater.h, shared by every program).
//
// The words are written once, before any front end or solver thread exists; afterwards only
// the command-line project flag (cleared by the solver thread) and the thread count (the
// core selection) change, and both are atomic.
#pragma once

#include "compute/app/cmdline.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace tn {
class SettingsStore;
}

namespace tn::compute {

struct StartupWordsT {
    std::string launcher; // socket path of the launcher, set only when it was live
    int interactive = 1;  // 0 with a live launcher: no questions, choices from the switches
    std::atomic<int> commandLineProject{0};
    int restartSwitch = 1;           // "-restart": resume from the restart file (not asked)
    int saveOnStop = 0;              // "-save_restart": a stopped run writes the restart file
    int saveSwitches[3] = {0, 0, 0}; // history, progress, restart file
    std::atomic<int> threadCount{0}; // 0: the OpenMP default
    std::string threadNote;          // the run-log line of a "-core" value out of range
};
extern StartupWordsT StartupWords;

// Back to the words of a fresh process (tests).
void ResetStartupWords();

// Fixes the start-up words from the command line (`launcherLive`: the "handle" socket was
// reached). Returns the project path to open, empty for none. Without a file name nothing is
// taken: "handle", "core", "restart" and the save switches are ignored. The restart and save
// switches are kept with or without a launcher: every run without a user reads them.
std::string ApplyCommandLine(const CCommandLineInfoEx& info, bool launcherLive);

// Writes the current folder to "Paths"/"MainPath" and reads it back (the main path).
std::string StoreMainPath(SettingsStore& settings);

} // namespace tn::compute
