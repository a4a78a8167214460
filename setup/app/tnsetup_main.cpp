// tnsetup: the pre-processor.
// Usage: tnsetup [project (.gscx, .gsc)] [-ignore_update] [-autostart]; -h or --help prints it.
#include "common/crash/crashhandler.h"
#include "platform/ui/windowscript.h"
#include "setup/app/tqgeomapp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

const char kUsage[] = "usage: tnsetup [project.gscx | project.gsc] [-ignore_update] [-autostart]\n"
                      "       tnsetup -h | --help\n"
                      "  project          the project to open (else a new one)\n"
                      "  -ignore_update   start without handing over to the updater\n"
                      "  -autostart       accepted; no effect in tnsetup\n"
                      "  -h, --help       this text\n";

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* h : {"-h", "-help", "--help", "-?"})
            if (strcasecmp(argv[i], h) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The usage goes to the terminal without opening a window.
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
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
