// Crash recovery across runs of tnqueue: the settings file that names the queue to restore,
// the autosaved copies of a running queue and the autostart entry that brings the program back
// after an abnormal end.
//
// While a batch runs with the option AutoStart on, three things stand together:
//   1. the queue's copy "AutoSaved<ticks>.qrd" in the application-data folder,
//   2. option.xml in the same folder naming that copy:
//        <Tarnovalis><tnqueue><LastDoc path="/home/u/.config/TarnovalisTnqueue/AutoSaved12.qrd"/>
//        </tnqueue></Tarnovalis>
//   3. the autostart entry "tnqueue.desktop" in the user's autostart folder, which starts
//      "tnqueue -autostart" at the next login.
// They go together when the batch ends or the queue is closed. After a crash they remain, and
// the next start reopens the copy (without asking when started with "-autostart").
//
// The application-data folder is $XDG_CONFIG_HOME (else ~/.config) followed by
// "TarnovalisTnqueue/"; the autostart folder is $XDG_CONFIG_HOME/autostart. Every file here is
// written beside its target and renamed over it.
#pragma once

#include <string>

namespace tn::queue {

// The application-data folder, ending in '/', created when missing; empty when it cannot be.
std::string GetAppDataFolder();
// The queue to restore; empty when option.xml or its entry is missing. For every "tnqueue"
// under the root, every "LastDoc" under it and every "path" attribute of it (names compared
// without regard to case) the value is taken; the last one wins.
std::string LoadLastDocPath();
// Writes option.xml anew naming `path` (empty: none).
bool SaveLastDocPath(const std::string& path);
// A new name for a recovery copy: "<folder>AutoSaved<ticks>.qrd" with the milliseconds since
// boot as a signed 32-bit number, chosen again while a file of that name exists.
std::string ChooseAutoSavePath();
// Deletes every "AutoSaved*.qrd" of the application-data folder.
void DeleteAutoSavedCopies();

// The autostart entry's path: "<autostart folder>/tnqueue.desktop".
std::string RecoveryShortcutPath();
// Writes the autostart entry starting `program` with "-autostart" in `program`'s folder; false
// when it cannot be written.
bool CreateRecoveryShortcut(const std::string& program);
// Deletes the entry; true when it is gone (also when there was none).
bool DeleteRecoveryShortcut();
// On: the entry for this program; off: none.
bool SetRecoveryShortcut(bool on);
// The entry's text (a desktop entry that desktop-file-validate accepts).
std::string RecoveryShortcutText(const std::string& program);

} // namespace tn::queue
