// tnview: the post-processor (`tnview --help` prints the usage, see view/app/tnviewargs.h).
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
#include "view/app/tnviewargs.h"
#include "view/app/tnviewscript.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using tn::view::TnviewCommandLine;
    const TnviewCommandLine line = tn::view::ParseTnviewCommandLine(argc, argv);
    if (line.mode == TnviewCommandLine::Mode::Help) {
        std::fputs(tn::view::TnviewUsage(), stdout);
        return 0;
    }
    if (line.mode == TnviewCommandLine::Mode::Refused) {
        std::fprintf(stderr, "tnview: %s\n%s", line.refused.c_str(), tn::view::TnviewUsage());
        return 2;
    }
    if (!line.project.empty()) {
        if (const std::string why = tn::view::CannotOpenReason(line.project); !why.empty()) {
            std::fprintf(stderr, "cannot open %s: %s\n", line.project.c_str(), why.c_str());
            return 1;
        }
    }
    InstallCrashHandler();
    InstallAnalysisLayer(); // derived results 7, 8, 41, 42, 44 and the eject-pin file
    if (line.mode == TnviewCommandLine::Mode::StateBatch)
        return tn::view::RunStateBatchCommandLine(argv[0], line);
    if (line.mode == TnviewCommandLine::Mode::Report) {
        // No window is shown, whatever the environment names.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application sees the project alone: the report file is no document to open.
        std::vector<std::string> args = {argv[0], line.project, "-ignore_update"};
        std::vector<char*> appArgv;
        for (std::string& s : args)
            appArgv.push_back(s.data());
        appArgv.push_back(nullptr);
        int appArgc = int(args.size());
        tn::view::CTQPostApp app(appArgc, appArgv.data());
        return tn::view::RunHeadlessReport(line.project, line.report);
    }
    tn::view::TnviewScript script; // a test's script of commands, when TN_UI_SCRIPT names one
    tn::view::CTQPostApp app(argc, argv);
    // Without a screen nobody can answer a question: messages go to the log.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!script.Active() && platform && std::strcmp(platform, "offscreen") == 0) {
        app.SetInteractive(false);
        app.LogMessagesToConsole();
    }
    app.EndOnTerminationSignals();
    script.Start();
    return app.Run();
}
