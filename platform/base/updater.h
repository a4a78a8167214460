// The hand-off to the suite's updater, shared by every main program (solver, post-processor,
// pre-processor).
//
// A program that is not told "ignore_update" asks the updater to run first: when both the
// updater program and its configuration lie beside the program's folder, the updater is
// started detached and the program ends at once, so that the updater can replace it.
// The updater runs with the user's rights at every start: it is started only when it, its
// configuration and their folder are owned by the user or root and writable by nobody else,
// and neither file is a symbolic link.
#pragma once

#include <filesystem>
#include <string>

namespace tn {

// Starts `<dir>/<updater>` with the arguments "<dir>/<config> -app <program>" (`dir` is the
// folder of `programPath`) when both files exist; 1 when it was started, else 0 and nothing
// was started. The arguments go as a vector, never through a shell. When the files exist but
// fail the ownership rule above, `refused` receives a sentence naming the file and why.
int RunUpdater(const std::filesystem::path& programPath, const std::string& updater,
               const std::string& config, std::string* refused = nullptr);

// RunUpdater with the suite's places: "../common/tnupdater" and "../common/config.xml"
// relative to the folder of `programPath`.
int LaunchUpdater(const std::filesystem::path& programPath, std::string* refused = nullptr);

} // namespace tn
