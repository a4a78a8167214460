// tnview: the post-processor. Usage: tnview [result project (.rltx, .rlt)] [-ignore_update]
#include "common/crash/crashhandler.h"
#include "view/analysis/criteria/analysisloader.h"
#include "view/app/postapp.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    InstallCrashHandler();
    InstallAnalysisLayer(); // derived results 7, 8, 41, 42, 44 and the eject-pin file
    tn::view::CTQPostApp app(argc, argv);
    // Without a screen nobody can answer a question: messages go to the log.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "offscreen") == 0) app.SetInteractive(false);
    app.EndOnTerminationSignals();
    return app.Run();
}
