// The solver's command line.
//
// Tokens: a word starting with '-' is a switch (matched case-blind, the '-' removed); any
// other word is a value or a path ('/' starts a path; '\\' separators become '/').
//
//   switch          field                  value word after it
//   file            fileName               the set-up file (an empty word empties it)
//   handle          launcher               the launcher's socket path
//   core            coreCount, coreGiven   thread count, read with the C atoi rules
//   restart, save_restart, save_tqf, save_tqr, save_mid, ignore_update, autostart: flags
//
// Every switch clears a pending value first, so "-file -handle x" leaves the path empty and
// takes x as the launcher. Unknown switches are dropped. A plain word with nothing pending
// becomes the file name when none was given yet.
#pragma once

#include <string>
#include <vector>

namespace tn::compute {

struct CCommandLineInfoEx {
    std::string fileName;
    int ignoreUpdate = 0;
    int autostart = 0; // kept, not read
    std::string launcher;
    int pending = 0; // 1 after "file", 2 after "handle", 8 after "core"
    int restart = 0;
    int saveRestart = 0;
    int saveHistory = 0;
    int saveProgress = 0;
    int saveRestartFile = 0;
    int coreCount = 0;
    int coreGiven = 0; // 1 once a "core" value was read

    void ParseParam(const std::string& param, bool isFlag, bool isLast);
};

// Parses the words after the program name.
CCommandLineInfoEx ParseSolverCommandLine(const std::vector<std::string>& args);

// The C runtime's atoi rules for a decimal text: leading blanks, an optional sign, digits up to
// the first other character; 0 when there are none; clamped to the int range.
int WToI(const std::string& text);

} // namespace tn::compute
