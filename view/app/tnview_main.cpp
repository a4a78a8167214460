// tnview: the post-processor.
// Usage: tnview [result project (.rltx, .rlt)] [-ignore_update] [-report <file.arf>]
//   -report: makes the overview report of a saved auto report file for the project without
//   a window (offscreen) and ends; exit status 0 when the report was made.
#include "common/crash/crashhandler.h"
#include "view/app/postapp.h"
#include "view/app/reportdlg.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

int main(int argc, char** argv) {
    InstallCrashHandler();
    std::string report, project;
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "-report") == 0 && i + 1 < argc)
            report = argv[++i];
        else if (argv[i][0] != '-' && project.empty())
            project = argv[i];
    }
    if (!report.empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    tn::view::CTQPostApp app(argc, argv);
    // Without a screen nobody can answer a question: messages go to the log.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "offscreen") == 0) app.SetInteractive(false);
    if (!report.empty()) {
        return tn::view::RunHeadlessReport(project, report);
    }
    app.EndOnTerminationSignals();
    return app.Run();
}
