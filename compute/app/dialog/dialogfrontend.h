// The dialog front end of tncompute (Qt): runs the main dialog modally on a display.
#pragma once

#include "compute/app/headless.h"

namespace tn::compute {

FrontEndResult RunDialogFrontEnd(int& argc, char** argv, const std::string& projectPath, LauncherChannel* launcher);

} // namespace tn::compute
