// tngrid: the mesh editor.
//   tngrid [mesh file (.mshx, .msh)] [-ignore_update]
// A mesh that cannot be opened ends it with exit status 1. Without a display there is nobody
// to edit with: it ends at once with exit status 1.
#include "common/crash/crashhandler.h"
#include "grid/app/meapp.h"
#include "grid/app/uiscript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true; // the platform chosen knows where it draws
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv) {
    InstallCrashHandler();
    if (!HasDisplay()) {
        std::fprintf(stderr, "tngrid: no display to edit the mesh on\n");
        return 1;
    }
    tn::grid::GridScript script; // a test's script of commands, when TN_UI_SCRIPT names one
    tn::grid::CMEApp app(argc, argv);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (script.Active() || (platform && std::strcmp(platform, "offscreen") == 0)) app.SetInteractive(false);
    script.Install();
    app.EndOnTerminationSignals();
    app.onStarted = [&script] { script.Start(); };
    return app.Run();
}
