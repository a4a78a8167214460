// tnsetup: the pre-processor.
// Usage: tnsetup [project (.gscx, .gsc)] [-ignore_update] [-autostart]
#include "common/crash/crashhandler.h"
#include "platform/ui/windowscript.h"
#include "setup/app/tqgeomapp.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    InstallCrashHandler();
    tn::ui::WindowScript script; // a test's script of commands, when TN_UI_SCRIPT names one
    tn::setup::CTQGeomApp app(argc, argv);
    // Without a screen nobody can answer a question: messages go to the log.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!script.Active() && platform && std::strcmp(platform, "offscreen") == 0) app.SetInteractive(false);
    app.EndOnTerminationSignals();
    script.Start();
    return app.Run();
}
