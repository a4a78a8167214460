// The program flow of tncompute, shared by the program and its scripted test double.
//
//   parse the command line -> updater hand-over (unless -ignore_update) -> launcher connection
//   -> start-up words -> "Paths"/"MainPath" -> the front end (the dialog on a display, else
//   headless) -> SOLCMD_END to a live launcher -> exit status
//
// Exit status: 0 the run completed, 1 an error or a failed start, 2 stopped or closed.
#pragma once

#include "compute/app/headless.h"

namespace tn::compute {

// The dialog front end (Qt), or null where none is linked.
using DialogFrontEnd = FrontEndResult (*)(int& argc, char** argv, const std::string& projectPath,
                                          LauncherChannel* launcher);

int TncomputeMain(int argc, char** argv, DialogFrontEnd dialog);

// 7 completed (IDOK), 9 an error, 8 otherwise.
int EndReportValue(const FrontEndResult& result);

} // namespace tn::compute
