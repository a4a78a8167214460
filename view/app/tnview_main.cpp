// tnview: the post-processor.
// Usage: tnview [result project (.rltx, .rlt)] [-ignore_update]
//        tnview <result project> -statebatch <a.sta> [<b.sta> ...] [-slides [out.pptx]]
//          runs the saved states into movies beside them (and slides) without a window
#include "common/crash/crashhandler.h"
#include "view/analysis/criteria/analysisloader.h"
#include "view/app/postapp.h"
#include "view/app/statebatch.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

int main(int argc, char** argv) {
    InstallCrashHandler();
    InstallAnalysisLayer(); // derived results 7, 8, 41, 42, 44 and the eject-pin file
    for (int i = 1; i < argc; ++i)
        if (strcasecmp(argv[i], "-statebatch") == 0) return tn::view::RunStateBatchCommandLine(argc, argv);
    tn::view::CTQPostApp app(argc, argv);
    // Without a screen nobody can answer a question: messages go to the log.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "offscreen") == 0) app.SetInteractive(false);
    app.EndOnTerminationSignals();
    return app.Run();
}
