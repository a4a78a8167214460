// tnview: the post-processor.
// Usage: tnview [result project (.rltx, .rlt)] [-ignore_update] [-report <file.arf>]
//        tnview <result project> -statebatch <a.sta> [<b.sta> ...] [-slides [out.pptx]]
//   -statebatch: runs the saved states into movies beside them (and slides) without a window.
//   -report: makes the overview report of a saved auto report file for the project without
//   a window (offscreen): the movies the pages need, then OverviewReport_NNN/overview.pptx
//   beside the project ("slides: <path>" on stdout); exit status 0 when the report was made
//   with every page (a page refused for naming files outside its folders counts against it).
#include "common/crash/crashhandler.h"
#include "view/analysis/criteria/analysisloader.h"
#include "view/app/postapp.h"
#include "view/app/reportdlg.h"
#include "view/app/statebatch.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

int main(int argc, char** argv) {
    InstallCrashHandler();
    InstallAnalysisLayer(); // derived results 7, 8, 41, 42, 44 and the eject-pin file
    for (int i = 1; i < argc; ++i)
        if (strcasecmp(argv[i], "-statebatch") == 0) return tn::view::RunStateBatchCommandLine(argc, argv);
    std::string report, project;
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "-report") == 0 && i + 1 < argc)
            report = argv[++i];
        else if (argv[i][0] != '-' && project.empty())
            project = argv[i];
    }
    if (!report.empty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application sees the project alone: the report file is no document to open.
        std::vector<std::string> args = {argv[0], project, "-ignore_update"};
        std::vector<char*> appArgv;
        for (std::string& s : args)
            appArgv.push_back(s.data());
        appArgv.push_back(nullptr);
        int appArgc = int(args.size());
        tn::view::CTQPostApp app(appArgc, appArgv.data());
        return tn::view::RunHeadlessReport(project, report);
    }
    tn::view::CTQPostApp app(argc, argv);
    // Without a screen nobody can answer a question: messages go to the log.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "offscreen") == 0) app.SetInteractive(false);
    app.EndOnTerminationSignals();
    return app.Run();
}
