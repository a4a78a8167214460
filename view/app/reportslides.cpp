// The report's two steps that need the running program: a state's movie recorded in the main
// window, the slides written onto the report template; and the headless report run.
#include "platform/ui/messagebox.h"
#include "view/analysis/report/reportrun.h"
#include "view/app/mainframe.h"
#include "view/app/postapp.h"
#include "view/app/reportdlg.h"
#include "view/app/reportprogress.h"
#include "view/app/statebatch.h"
#include "view/document/preference.h"
#include "view/document/state.h"
#include "view/results/resultproject.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace tn::view {

using namespace tn::ui;
namespace fs = std::filesystem;

int RecordStateVideo(const std::string& statePath) {
    CTQPostApp* app = CTQPostApp::Instance();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame) {
        AfxMessageBox(QStringLiteral("The movie of %1 cannot be recorded: no result window is open.")
                          .arg(QString::fromStdString(statePath)));
        return 0;
    }
    return RunTndossierForState(frame, statePath, 1, 1, nullptr);
}

int RenderStateAs(const std::string& statePath, const std::string& saveAs) {
    CTQPostApp* app = CTQPostApp::Instance();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame || RunTndossierForState(frame, statePath, 0, 0, &saveAs) != 1) return 0;
    CState copy;
    copy.Init();
    std::error_code ec;
    return copy.LoadFile(saveAs) == 1 && fs::exists(copy.GetMediaPath(1), ec) ? 1 : 0;
}

int RunReportSlides(CReportDoc& doc, const std::string& folder, const std::string& name,
                    std::string* savedTo) {
    if (doc.GetCount() == 0) return 0;
    if (folder.empty()) {
        AfxMessageBox(QStringLiteral("The report has no folder to be written to: save it first."));
        return 0;
    }
    // A presentation made before is the user's: a new report takes the next free name.
    const fs::path base = fs::path(folder) / (name.empty() ? std::string("AutoReport") : name);
    fs::path out = fs::path(base).concat(".pptx");
    std::error_code ec;
    for (int n = 1; fs::exists(out, ec) && n < 1000; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d.pptx", n);
        out = fs::path(base).concat(suffix);
    }
    std::string error;
    // The slides are written as the progress dialog's job, which Cancel stops between pages;
    // a stopped run writes no file (the presentation is saved only when complete).
    const std::string templatePath = CPreference::Instance().m_strTemplatePath;
    auto progress = [](int done, int total, const std::string& step) {
        const std::string text = done + 1 < total ? "Page " + std::to_string(done + 1) + " of " +
                                                        std::to_string(total - 1) + ": " + step
                                                  : "Saving " + step;
        return ReportJobProgress(done, total, text);
    };
    int written =
        RunProgressJob([&] { return WriteReportPresentation(doc, templatePath, out, &error, progress); });
    if (written == -1 && error.empty()) written = -2; // cancelled before it started
    if (written == -2) error = "The report was cancelled: no presentation was written.";
    if (written < 0) {
        TellUser(error);
        return 0;
    }
    if (savedTo) *savedTo = out.string();
    // The made presentation opens in the desktop's viewer, as a report is looked at next.
    CTQPostApp* app = CTQPostApp::Instance();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (frame && app->Interactive() && frame->openWithDesktop) frame->openWithDesktop(out.string());
    return 1;
}

int RunHeadlessReport(const std::string& projectPath, const std::string& reportPath) {
    std::error_code ec;
    if (projectPath.empty() || !fs::exists(projectPath, ec)) {
        std::cerr << "tnview: the result project " << projectPath << " does not exist\n";
        return 1;
    }
    CReportDoc doc;
    if (doc.LoadFile(reportPath) != 1) {
        std::cerr << "tnview: " << reportPath << " is no auto report file\n";
        return 1;
    }
    if (doc.GetCount() == 0) {
        std::cerr << "tnview: " << reportPath << " holds no pages\n";
        return 1;
    }
    // The videos the report still needs are recorded by the result window, drawn off-screen.
    CTQPostApp* app = CTQPostApp::Instance();
    if (!app) {
        std::cerr << "tnview: no application to run the report in\n";
        return 1;
    }
    app->SetInteractive(false);
    bool started = app->InitInstance() && app->MainFrame();
    if (started) {
        app->MainFrame()->resize(1024, 768);
        app->MainFrame()->show();
        QCoreApplication::processEvents();
        if (!app->MainFrame()->GetActiveView()) started = app->OpenDocumentFile(projectPath) != nullptr;
        QCoreApplication::processEvents();
    }
    if (!started || !theResultProject || !app->MainFrame()->GetActiveView()) {
        std::cerr << "tnview: cannot open " << projectPath << "\n";
        app->ExitInstance(1);
        return 1;
    }
    std::string saved;
    int refused = 0;
    const int made = BuildOverviewReport(doc, 0, theResultProject->GetPath(),
                                         fs::absolute(reportPath).string(), &saved, &refused);
    if (made == 1)
        std::printf("slides: %s\n", saved.c_str());
    else
        std::cerr << "tnview: the report of " << reportPath << " was not made\n";
    std::fflush(stdout);
    // Refused pages leave the report short of what was asked for.
    const int status = made == 1 && refused == 0 ? 0 : 1;
    app->ExitInstance(status);
    return status;
}

} // namespace tn::view
