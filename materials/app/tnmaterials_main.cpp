// tnmaterials: the materials database program.
//   tnmaterials [-ignore_update]
// It opens the general database beside itself; user databases are opened and made from its
// menus. A file named on the command line is not opened.
#include "common/crash/crashhandler.h"
#include "materials/app/matapp.h"
#include "materials/app/uiscript.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    InstallCrashHandler();
    tnmat::UiScript script; // a test's script of commands, when TN_UI_SCRIPT names one
    tnmat::CTQDBaseApp app(argc, argv);
    // Without a screen nobody can answer a question: messages go to the log (or to the script,
    // which also keeps the splash window away).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (script.Active() || (platform && std::strcmp(platform, "offscreen") == 0)) app.SetInteractive(false);
    script.Install();
    app.EndOnTerminationSignals();
    app.onStarted = [&script] { script.Start(); };
    return app.Run();
}
